/*
 * Builds a modal dialog with a plain-text box above a right-aligned OK/Cancel row, and hands out
 * one shared instance of it. Edit fills the box, runs the dialog's event loop and copies the text
 * back only on accept.
 */
#include "TVKMemoEditor.h"
#include "VKFuncLang.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TVKMemoEditor::TVKMemoEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MemoEditor"));
    setWindowTitle(LNG_Text(QStringLiteral("WINDOWS"), QStringLiteral("MemoEditor"), QStringLiteral("Memo Editor")));
    setModal(true);
    resize(420, 300);
    auto *root = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    root->addWidget(Memo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnCancel = new QPushButton(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("Cancel"), QStringLiteral("Cancel")), this);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TVKMemoEditor::Edit(QString &text)
{
    Memo->setPlainText(text);
    // exec blocks until OK (accept) or Cancel, Escape or the close button (reject); only the first
    // copies the text back.
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        text = Memo->toPlainText();
    Memo->clear();
    return ok;
}

TVKMemoEditor *VKFormMemoEditor()
{
    // QPointer turns null if the dialog is ever deleted, so the next call builds a new one instead
    // of returning a dangling pointer.
    static QPointer<TVKMemoEditor> editor;
    if (!editor)
        editor = new TVKMemoEditor();
    return editor;
}
