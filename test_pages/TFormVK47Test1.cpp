#include "TFormVK47Test1.h"

#include "VKTestPollers.h"

#include "TPollingVK47.h"
#include "DipSwitch8.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Enter in an address box goes to the page's key handler, as the unit's address is set only then.
template <class Page> class EnterFilter : public QObject
{
public:
    explicit EnterFilter(Page *page) : QObject(page), m_page(page) {}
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
    Page *m_page;
};
} // namespace

TFormVK47Test1::TFormVK47Test1(QWidget *parent) : TVKTestPageForm(parent)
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
    SEIndirizzo->installEventFilter(new EnterFilter<TFormVK47Test1>(this));
    connect(SEIndirizzo, &QSpinBox::valueChanged, this, &TFormVK47Test1::VKRefreshDip);
    VKRefreshDip();
}

TFormVK47Test1::~TFormVK47Test1() = default;

void TFormVK47Test1::VKRefreshDip()
{
    ImgDip->setValue(SEIndirizzo->value());
}

void TFormVK47Test1::SEIndirizzoKeyPress(QObject *, int Key)
{
    if (Key != 13 || SEIndirizzo->value() >= 256)
        return;
    if (TVKStrumMBus *s = ActiveStrum())
        s->SetAddress(uint16_t(SEIndirizzo->value()));
    VKRefreshDip();
}

void TFormVK47Test1::GoOffLine()
{
    VKRefreshDip();
    if (PortaSeriale)
        if (TVKStrumMBus *s = PortaSeriale->fGetVKStrum(StrumSlot))
            SEIndirizzo->setValue(s->ID);
    SessionOffLine();
    Simulation = false;
    OnLine = false;
    ShowOnLine(false);
}

bool TFormVK47Test1::SearchUnit()
{
    return PortaSeriale && PortaSeriale->VKSetSerialPort47();
}

IVKTestPoller &TFormVK47Test1::Poller()
{
    return VKVK47PollerInstance();
}
