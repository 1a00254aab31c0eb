#include "TFormVK64Test1.h"

#include "VKTestPollers.h"
#include "TFormVK47Test1.h"

#include "TPollingVK64.h"
#include "DipSwitch8.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValueBuff.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
class EnterFilter : public QObject
{
public:
    explicit EnterFilter(TFormVK64Test1 *page) : QObject(page), m_page(page) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                m_page->SEIndirizzoKeyPress(o, 13);
        }
        return false;
    }

private:
    TFormVK64Test1 *m_page;
};
} // namespace

TFormVK64Test1::TFormVK64Test1(QWidget *parent) : TVKTestPageForm(parent)
{
    auto *row = new QHBoxLayout;
    SEIndirizzo = new QSpinBox(PanBody);
    SEIndirizzo->setObjectName(QStringLiteral("SEIndirizzo"));
    SEIndirizzo->setRange(1, 255);
    ImgDip = new DipSwitch8(PanBody);
    ImgDip->setObjectName(QStringLiteral("ImgDip"));
    // Shows the address only; the address box sets it.
    ImgDip->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImgDip->setFocusPolicy(Qt::NoFocus);
    row->addWidget(SEIndirizzo);
    row->addWidget(ImgDip);
    row->addStretch(1);
    BodyLayout->insertLayout(1, row);
    lblValues = new QLabel(PanBody);
    lblValues->setObjectName(QStringLiteral("lblValues"));
    lblValues->setFont(QFont(QStringLiteral("monospace")));
    BodyLayout->insertWidget(2, lblValues);
    SEIndirizzo->installEventFilter(new EnterFilter(this));
    connect(SEIndirizzo, &QSpinBox::valueChanged, this, &TFormVK64Test1::VKRefreshDip);
    tmrAverage.setObjectName(QStringLiteral("tmrAverage"));
    FormCreate();
    VKRefreshDip();
}

TFormVK64Test1::~TFormVK64Test1()
{
    // A thread still bound to these buffers must end before they go.
    if (PollingVK64 && VKPollVK64Page() == this)
        VKFreePolling(PollingVK64);
    if (VKPollVK64Page() == this)
        VKPollSetVK64Page(nullptr);
}

void TFormVK64Test1::FormCreate()
{
    for (auto *b : {&VKVal124, &VKVal001L, &VKVal005L, &VKVal127L, &VKVal006L, &VKVal128L, &VKVal125L, &VKVal001H,
                    &VKVal005H, &VKVal127H, &VKVal006H, &VKVal128H, &VKVal125H})
        if (!*b)
            *b = std::make_unique<TVKValueBuff>(10);
    VKPollSetVK64Page(this);
}

TVK64Buffers TFormVK64Test1::VK64Buffers() const
{
    return {VKVal124.get(),  VKVal001L.get(), VKVal005L.get(), VKVal127L.get(), VKVal006L.get(),
            VKVal128L.get(), VKVal125L.get(), VKVal001H.get(), VKVal005H.get(), VKVal127H.get(),
            VKVal006H.get(), VKVal128H.get(), VKVal125H.get()};
}

void TFormVK64Test1::VKRefreshTestValue()
{
    const struct { const char *name; const TVKValueBuff *b; } rows[] = {
        {"124", VKVal124.get()},  {"001L", VKVal001L.get()}, {"005L", VKVal005L.get()}, {"127L", VKVal127L.get()},
        {"006L", VKVal006L.get()}, {"128L", VKVal128L.get()}, {"125L", VKVal125L.get()}, {"001H", VKVal001H.get()},
        {"005H", VKVal005H.get()}, {"127H", VKVal127H.get()}, {"006H", VKVal006H.get()}, {"128H", VKVal128H.get()},
        {"125H", VKVal125H.get()},
    };
    QStringList lines;
    for (const auto &r : rows)
        lines << QStringLiteral("%1: %2").arg(QLatin1String(r.name)).arg(r.b->Average());
    if (PortaSeriale)
        if (TVKStrumMBus *s = PortaSeriale->fGetVKStrum(StrumSlot))
            lines << QStringLiteral("126: %1").arg(s->ParVal[126].load());
    lblValues->setText(lines.join(QLatin1Char('\n')));
}

void TFormVK64Test1::VKRefreshDip()
{
    ImgDip->setValue(SEIndirizzo->value());
}

void TFormVK64Test1::SEIndirizzoKeyPress(QObject *, int Key)
{
    if (Key != 13 || SEIndirizzo->value() >= 256)
        return;
    if (TVKStrumMBus *s = ActiveStrum())
        s->SetAddress(uint16_t(SEIndirizzo->value()));
    VKRefreshDip();
}

void TFormVK64Test1::GoOffLine()
{
    VKRefreshDip();
    if (PortaSeriale)
        if (TVKStrumMBus *s = PortaSeriale->fGetVKStrum(StrumSlot))
            SEIndirizzo->setValue(s->ID);
    SessionOffLine();
    Simulation = false;
    OnLine = false;
    ShowOnLine(false);
    tmrAverage.stop();
}

bool TFormVK64Test1::SearchUnit()
{
    // The thread made after the search samples into this page's buffers.
    VKPollSetVK64Page(this);
    return PortaSeriale && PortaSeriale->VKSetSerialPort64();
}

IVKTestPoller &TFormVK64Test1::Poller()
{
    return VKVK64PollerInstance();
}
