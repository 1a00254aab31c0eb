#include "VKMsgBox.h"
#include "VKFuncLang.h"
#include "VKMessageHold.h"
#include "VKRichText.h"
#include "VKWindowPlacement.h"

#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <utility>

const QColor VKclInfo(0x00, 0x00, 0x80);
const QColor VKclAlarm(0xFF, 0x00, 0x00);
TVKMsg *VKMsg = nullptr;

namespace {
TVKMsg::Responder &theResponder()
{
    static TVKMsg::Responder r;
    return r;
}
} // namespace

void TVKMsg::setResponder(Responder r) { theResponder() = std::move(r); }
const TVKMsg::Responder &TVKMsg::responder() { return theResponder(); }

TVKMsg::TVKMsg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("VKMsg"));
    VKWindowPlacement::SetPlace(this, VKWindowPlacement::Place::OnScreen);
    setAutoFillBackground(true);
    panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette pp = panel->palette();
    pp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(pp);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    panel->setFont(f);

    // The text sits on white in a scrolling pane: a box as large as the screen still shows every
    // line, the rest by the scroll bars or the wheel.
    scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(true);
    QPalette tp = scroll->palette();
    tp.setColor(QPalette::Window, Qt::white);
    scroll->setPalette(tp);
    scroll->viewport()->setPalette(tp);
    scroll->viewport()->setAutoFillBackground(true);
    txt = new QLabel;
    txt->setTextFormat(Qt::RichText);
    txt->setWordWrap(true);
    txt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txt->setAutoFillBackground(true);
    txt->setPalette(tp);
    txt->setMargin(2);   // the longest line does not touch the frame
    scroll->setWidget(txt);

    BtnYes = new QPushButton(tr("&Yes"), panel);
    BtnNo = new QPushButton(tr("&No"), panel);
    btnOk = new QPushButton(QStringLiteral("OK"), panel);
    BtnCancel = new QPushButton(tr("Cancel"), panel);
    fitToText(QGuiApplication::primaryScreen());
    for (QPushButton *b : {BtnYes, BtnNo, btnOk, BtnCancel})
        b->setAutoDefault(false);

    connect(BtnYes, &QPushButton::clicked, this, [this] {
        VKResult = VKResYes;
        done(VKResYes);
    });
    connect(BtnNo, &QPushButton::clicked, this, [this] {
        VKResult = VKResNo;
        done(VKResNo);
    });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        VKResult = VKResOk;
        done(VKResOk);
    });
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        VKResult = VKResCancel;
        done(VKResCancel);
    });
    // A notice closed by the user makes room for the next one held for after a question.
    connect(this, &QDialog::finished, this, [this] {
        if (!m_asking)
            QMetaObject::invokeMethod(this, [this] { showNextNotice(); }, Qt::QueuedConnection);
    });
}

TVKMsg::~TVKMsg()
{
    if (VKMsg == this)
        VKMsg = nullptr;
}

void TVKMsg::prepare(const QString &text, const QColor &colour, int kind)
{
    m_text = text;
    m_colour = colour;
    txt->setText(VKRichText::toQtHtml(text));
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    // The buttons speak the language chosen at start, which may be set after the box was built.
    BtnYes->setText(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("Yes"), QStringLiteral("&Yes")));
    BtnNo->setText(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("No"), QStringLiteral("&No")));
    BtnCancel->setText(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("Cancel"), QStringLiteral("Cancel")));
    btnOk->setVisible(kind == VKbtOk);
    BtnYes->setVisible(kind != VKbtOk);
    BtnNo->setVisible(kind != VKbtOk);
    BtnCancel->setVisible(kind == VKbtYesNoCancel);
    btnOk->setDefault(kind == VKbtOk);
    BtnYes->setDefault(kind != VKbtOk);
    // Whatever closes the box without a button leaves this answer.
    VKResult = kind == VKbtOk ? VKResOk : kind == VKbtYesNoCancel ? VKResCancel : VKResNo;
    fitToText(QGuiApplication::primaryScreen());
    // Also when a box still up takes the next notice: it is centred at its new size.
    VKWindowPlacement::PlaceNow(this);
}

namespace {
// The box of one line of text: its text pane and what surrounds it (frame, panel, button row).
constexpr int kTextWidth = 397;
constexpr int kTextHeight = 69;
constexpr int kAroundWidth = 420 - kTextWidth;
constexpr int kAroundHeight = 117 - kTextHeight;
} // namespace

void TVKMsg::fitToText(const QScreen *screen)
{
    // The largest text pane the screen leaves room for, never below the one-line box.
    QSize room(kTextWidth, kTextHeight);
    if (screen)
        room = room.expandedTo(screen->availableGeometry().size() - QSize(kAroundWidth, kAroundHeight));
    // As wide as its longest line, so a line breaks only where the screen ends.
    txt->setWordWrap(false);
    const int longest = txt->sizeHint().width();
    txt->setWordWrap(true);
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    int w = qBound(kTextWidth, longest, room.width());
    int h = txt->heightForWidth(w);
    if (h > room.height()) {
        // Taller than the screen: it scrolls, and the bar takes its width beside the text.
        w = qBound(kTextWidth, longest + bar, room.width());
        h = room.height();
    } else {
        // A word longer than the screen is wide scrolls sideways, under the text.
        if (txt->minimumSizeHint().width() > w)
            h = qMin(h + bar, room.height());
        h = qMax(h, kTextHeight);
    }
    setFixedSize(w + kAroundWidth, h + kAroundHeight);
    panel->setGeometry(4, 4, width() - 7, height() - 7);
    scroll->setGeometry(4, 4, w, h);
    const int row = h + 7;
    BtnYes->setGeometry(4, row, 75, 25);
    BtnNo->setGeometry(84, row + 1, 75, 25);
    btnOk->setGeometry(panel->width() - 81, row + 1, 75, 25);
    BtnCancel->setGeometry(panel->width() - 81, row + 1, 75, 25);
}

void TVKMsg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (BtnYes->isVisible())
        BtnYes->setFocus();
    else
        btnOk->setFocus();
}

int TVKMsg::VKShow(const QString &text, const QColor &colour, int kind)
{
    return VKShow(text, colour, true, kind);
}

int TVKMsg::VKShow(const QString &text, const QColor &colour, bool modal, int kind)
{
    if (const auto &r = responder()) {
        m_text = text;
        m_colour = colour;
        VKResult = r({text, colour, kind, modal});
        return modal ? VKResult : 0;
    }
    // Hiding or refilling a box that is waiting for its answer would end it with the new
    // message's default. A question raised meanwhile is asked in a box of its own on top; a
    // notice waits until the open box has its answer.
    if (m_asking) {
        if (!modal) {
            m_waiting.append({text, colour, kind, false});
            return 0;
        }
        return askInOwnBox(text, colour, kind);
    }
    // A notice still up is not in the way of a question: both stay on screen.
    if (isVisible() && modal)
        return askInOwnBox(text, colour, kind);
    prepare(text, colour, kind);
    if (!modal) {
        setModal(false);
        show();
        raise();
        return 0;
    }
    setModal(true);
    m_asking = true;
    exec();
    m_asking = false;
    const int answer = VKResult;
    // Every notice raised meanwhile is seen, in the order raised: the first now, each next one
    // when the one before is closed (a red failure must not be replaced unseen by a later notice).
    m_afterAnswer += std::exchange(m_waiting, {});
    showNextNotice();
    VKResult = answer;
    return answer;
}

void TVKMsg::showNextNotice()
{
    if (m_afterAnswer.isEmpty() || m_asking)
        return;
    const VKMsgShown m = m_afterAnswer.takeFirst();
    VKShow(m.text, m.colour, false, m.kind);
}

void TVKMsg::VKCloseNotice()
{
    if (isVisible() && !m_asking) {
        hide();
        showNextNotice();
    }
}

int TVKMsg::askInOwnBox(const QString &text, const QColor &colour, int kind)
{
    TVKMsg own(parentWidget());
    return own.VKShow(text, colour, true, kind);
}

namespace {
bool g_holding = false;
int g_busyDepth = 0;
QList<VKMsgShown> &heldMessages()
{
    static QList<VKMsgShown> q;
    return q;
}
} // namespace

void VKHoldMessages(bool hold) { g_holding = hold; }
QList<VKMsgShown> VKHeldMessages() { return heldMessages(); }
void VKDropHeldMessages() { heldMessages().clear(); }

VKMessageHoldWhileBusy::VKMessageHoldWhileBusy() { ++g_busyDepth; }

VKMessageHoldWhileBusy::~VKMessageHoldWhileBusy()
{
    --g_busyDepth;
    if (g_busyDepth == 0 && !g_holding)
        VKShowHeldMessages();
}

void VKShowHeldMessages()
{
    // Taken first: a message raised while one of these is up is queued or shown on its own.
    const QList<VKMsgShown> queue = std::exchange(heldMessages(), {});
    for (const VKMsgShown &m : queue)
        VKShowMsg(m.text, m.colour, m.kind);
}

namespace {
VKMessageCapture *g_capture = nullptr;
} // namespace

VKMessageCapture::VKMessageCapture() : m_outer(std::exchange(g_capture, this)) {}

VKMessageCapture::~VKMessageCapture()
{
    g_capture = m_outer;
    if (!m_dropped)
        for (const VKMsgShown &m : std::exchange(m_kept, {}))
            VKShowMsg(m.text, m.colour, m.kind);
}

void VKMessageCapture::Drop()
{
    m_dropped = true;
    m_kept.clear();
}

bool VKMessageCapture::Keep(const VKMsgShown &m)
{
    if (!g_capture)
        return false;
    if (!g_capture->m_dropped)
        g_capture->m_kept.append(m);
    return true;
}

int VKShowMsg(const QString &text, const QColor &colour, int kind)
{
    if (kind == VKbtOk && VKMessageCapture::Keep({text, colour, kind, true}))
        return VKResOk;
    if ((g_holding || g_busyDepth > 0) && kind == VKbtOk) {
        heldMessages().append({text, colour, kind, true});
        return VKResOk;
    }
    if (VKMsg)
        return VKMsg->VKShow(text, colour, kind);
    // No box (tools, tests without a main window): the responder answers, or the log takes the
    // text and the safe answer is given.
    if (const auto &r = TVKMsg::responder())
        return r({text, colour, kind, true});
    qWarning().noquote() << "message:" << text;
    return kind == VKbtOk ? VKResOk : kind == VKbtYesNoCancel ? VKResCancel : VKResNo;
}

int VKShowPlainMsg(const QString &plain, const QColor &colour, int kind)
{
    return VKShowMsg(VKRichText::escape(plain).replace(QLatin1Char('\n'), QStringLiteral("<BR>")), colour, kind);
}
