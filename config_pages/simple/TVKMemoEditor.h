#pragma once
// "Memo Editor": a modal multi-line editor with OK and Cancel, used for the recipe notes of the
// list Simple pages. Created once and kept.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TVKMemoEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TVKMemoEditor(QWidget *parent = nullptr);

    // Loads text, shows the editor modally and, on OK, gives the edited text back in text.
    // The editor's lines are cleared afterwards either way.
    bool Edit(QString &text);

    QPlainTextEdit *Memo = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;
};

// The editor, created on first use.
TVKMemoEditor *VKFormMemoEditor();
