#pragma once
// Wait box shown during searches, going on line and transfers; long operations poll bCancel.
#include <QDialog>
#include <QString>
#include <atomic>

class QLabel;
class QPushButton;
class BusyIndicator;

class TFormWait2;
extern TFormWait2 *FormWait2;

// Cancel flag of the wait box, readable where no box exists (tests, tools).
extern std::atomic<bool> VKWaitCancel;
void VKWaitShow(const QString &text);   // shows FormWait2 when it exists; clears the cancel flag
void VKWaitHide();

// Borderless box on top: a text, a turning indicator and Cancel. Cancel only raises bCancel; the
// running operation notices it at its next check. Showing the box clears bCancel (a Cancel of an
// earlier operation must not stop the next one); hiding keeps it; closing clears it.
class TFormWait2 : public QDialog
{
    Q_OBJECT
public:
    explicit TFormWait2(QWidget *parent = nullptr);
    ~TFormWait2() override;

    void Show(const QString &text);
    std::atomic<bool> &bCancel = VKWaitCancel;

    QLabel *lblMessage = nullptr;
    BusyIndicator *scanner = nullptr;
    QPushButton *TBFiring = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
};
