/*
 * Holds the program's one wait box and the cancel flag that long operations poll. VKWaitShow and
 * VKWaitHide reach the box through the global FormWait2 pointer, and do nothing when it is null.
 * The box's bCancel is a reference to VKWaitCancel, so its Cancel button and any code without a
 * box share one flag. Showing the box and closing it clear the flag; hiding it keeps it.
 */
#include "VKWait.h"
#include "VKFuncLang.h"
#include "BusyIndicator.h"
#include "VKWindowPlacement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

TFormWait2 *FormWait2 = nullptr;
std::atomic<bool> VKWaitCancel{false};

void VKWaitShow(const QString &text)
{
    // Cleared even when no box exists, so an earlier Cancel cannot stop this operation.
    VKWaitCancel = false;
    if (FormWait2)
        FormWait2->Show(text);
}

void VKWaitHide()
{
    if (FormWait2)
        FormWait2->hide();
}

TFormWait2::TFormWait2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormWait2"));
    setModal(false);
    setFixedSize(299, 107);
    VKWindowPlacement::SetPlace(this, VKWindowPlacement::Place::OnScreen);

    scanner = new BusyIndicator(this);
    // Offsets are measured from the panel's corner at (13, 8), where paintEvent draws the rounded
    // panel.
    scanner->setGeometry(13 + 115, 8 + 6, 41, 41);
    scanner->setInterval(100);
    scanner->setEnabled(false);

    lblMessage = new QLabel(this);
    lblMessage->setGeometry(13 + 5, 8 + 50, 265, 25);
    lblMessage->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(21);
    lblMessage->setFont(f);

    TBFiring = new QPushButton(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("Cancel"), QStringLiteral("Cancel")), this);
    TBFiring->setGeometry(13 + 200, 8 + 8, 65, 17);
    TBFiring->setAutoDefault(false);
    // Raising the flag is all Cancel does; the running operation sees it at its next check.
    connect(TBFiring, &QPushButton::clicked, this, [this] { bCancel = true; });
}

TFormWait2::~TFormWait2()
{
    // Nulls the global pointer so that VKWaitShow and VKWaitHide never reach a deleted box.
    if (FormWait2 == this)
        FormWait2 = nullptr;
}

void TFormWait2::Show(const QString &text)
{
    bCancel = false;
    // Also when it is still up from the last wait (moved under a transfer window meanwhile).
    VKWindowPlacement::PlaceNow(this);
    show();
    raise();
    // Set after show(): on a hidden box, showEvent runs inside show() and writes the generic wait
    // text, which this line replaces.
    lblMessage->setText(text);
}

void TFormWait2::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    lblMessage->setText(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("Wait"), QStringLiteral("WAIT...")));
    scanner->setEnabled(true);
    scanner->start();
}

void TFormWait2::closeEvent(QCloseEvent *e)
{
    scanner->stop();
    scanner->setEnabled(false);
    bCancel = false;
    QDialog::closeEvent(e);
}

void TFormWait2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The corners outside the rounded panel take the window colour too: a see-through window
    // shows black where no compositor draws what lies beneath.
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.setBrush(palette().color(QPalette::Window));
    p.drawRoundedRect(QRectF(13.5, 8.5, 273, 89), 12, 12);
}
