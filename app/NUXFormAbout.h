#pragma once
// About box: program name, version and up to seven customer lines, all from the settings file's
// [CUSTOMER] section, read afresh at every opening. It frees itself on close.
#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TNUXFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TNUXFormAbout(QWidget *parent = nullptr);
    ~TNUXFormAbout() override;

    // Fills the controls from the settings and the build's version (what showing the box does).
    void FormShow();
    static QString VersionText();   // "Ver:" + the program's version

    QLabel *lVersion = nullptr;
    QLabel *RLTitle = nullptr;
    QLabel *AdvReflectionImage1 = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QPushButton *GBScope = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
};

extern QPointer<TNUXFormAbout> NUXFormAbout;
// Creates the box when none exists and shows it modally (tests close it from a timer).
void VKShowAbout(QWidget *parent = nullptr);
