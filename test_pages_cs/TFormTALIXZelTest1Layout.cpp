// The C-family TEST page's controls and their places: the head row, the three columns and the
// pop-up panels. What they do is wired in TFormTALIXZelTest1.cpp.
#include "TFormTALIXZelTest1.h"

#include "TVKAddressSpin.h"
#include "TFormTALIXZelTest1ColoursSetters.h"

#include "VKChart.h"
#include "VKGauge.h"
#include "VKLazyPanel.h"
#include "VKNameBinderWidgets.h"
#include "VKScanner.h"
#include "VKSignalLed.h"
#include "VKWheelPolicy.h"
#include "BusyIndicator.h"

#include <QCheckBox>
#include <algorithm>
#include <utility>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace VKTalixC;
using namespace VKTalixZelForm;

namespace {

// Lays its widgets out in a row and carries the ones that do not fit over to the next row, so a
// head row of buttons with long captions never makes the page wider than the window.
class FlowRow : public QLayout
{
public:
    explicit FlowRow(int spacing) { setSpacing(spacing); setContentsMargins(0, 0, 0, 0); }
    ~FlowRow() override { while (QLayoutItem *i = takeAt(0)) delete i; }
    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem *takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &r) override { QLayout::setGeometry(r); place(r, true); }
    // Wanted: all in one row. Needed: room for the widest button.
    QSize sizeHint() const override
    {
        int w = 0, h = 0;
        for (QLayoutItem *i : m_items) {
            if (i->isEmpty())
                continue;
            w += (w ? spacing() : 0) + i->sizeHint().width();
            h = qMax(h, i->sizeHint().height());
        }
        return {w, h};
    }
    QSize minimumSize() const override
    {
        QSize s;
        for (QLayoutItem *i : m_items)
            if (!i->isEmpty())
                s = s.expandedTo(i->sizeHint());
        return s;
    }

private:
    // Rows are right-aligned, as the buttons stood at the row's end before; returns the height.
    int place(const QRect &r, bool apply) const
    {
        int y = r.y(), rowH = 0;
        QList<QLayoutItem *> row;
        int rowW = 0;
        auto flush = [&] {
            int x = r.right() + 1 - rowW;
            for (QLayoutItem *i : row) {
                if (apply)
                    i->setGeometry(QRect(QPoint(x, y), i->sizeHint()));
                x += i->sizeHint().width() + spacing();
            }
            if (!row.isEmpty())
                y += rowH + spacing();
            row.clear();
            rowW = rowH = 0;
        };
        for (QLayoutItem *i : m_items) {
            if (i->isEmpty())
                continue;
            const QSize s = i->sizeHint();
            if (!row.isEmpty() && rowW + spacing() + s.width() > r.width())
                flush();
            rowW += (row.isEmpty() ? 0 : spacing()) + s.width();
            rowH = qMax(rowH, s.height());
            row.append(i);
        }
        flush();
        return qMax(0, y - spacing() - r.y());
    }
    QList<QLayoutItem *> m_items;
};

// A group that folds away its body when its check box is cleared.
QGroupBox *collapsible(const QString &name, const QString &title, QWidget *body)
{
    auto *g = named(new QGroupBox(title), name);
    g->setCheckable(true);
    g->setChecked(true);
    auto *l = new QVBoxLayout(g);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(body);
    QObject::connect(g, &QGroupBox::toggled, body, &QWidget::setVisible);
    return g;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pop-up

TVKTestPopup::TVKTestPopup(const QString &name, QWidget *page)
    : QDialog(page, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(name);
    setModal(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VKBgr(clPopup));
    setPalette(pal);
    setAutoFillBackground(true);
    auto *l = new QVBoxLayout(this);
    m_body = new QWidget(this);
    l->addWidget(m_body);
    m_close = new QPushButton(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("Close"), QStringLiteral("Close")), this);
    m_close->setObjectName(name + QStringLiteral("Button"));
    l->addWidget(m_close, 0, Qt::AlignRight);
    // Enter commits the box it is typed in (a name, a number): a dialog would also take it as a
    // click on its default button and close the panel under the user's next entry.
    m_close->setAutoDefault(false);
    m_close->setDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // Closing the panel drops what was typed in it; the click on Close does not commit it.
    VKWheelPolicy::MarkEndsEdits(m_close);
}

void TFormTALIXZelTest1::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    SBTalixZEL = named(new QScrollArea(this), QStringLiteral("SBTalixZEL"));
    SBTalixZEL->setWidgetResizable(true);
    SBTalixZEL->setFrameShape(QFrame::NoFrame);
    // The scroll bar coming and going as the page grows would shift every column sideways.
    SBTalixZEL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(SBTalixZEL);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("SBTalixZELContent"));
    SBTalixZEL->setWidget(content);
    auto *grid = new QGridLayout(content);
    // The page is never made smaller than its controls need: squeezed, they would move (and
    // shrink) with every text the unit's state puts in them.
    grid->setSizeConstraint(QLayout::SetMinimumSize);

    // On-line group and tool buttons.
    auto *onlineGroup = named(new QGroupBox, QStringLiteral("AdvSmoothPanel4"));
    auto *ol = new QHBoxLayout(onlineGroup);
    GBOnLine->setText(QStringLiteral("OnLine"));
    lblCommsAddress = makeLabel(QStringLiteral("lblCommsAddress"), QStringLiteral("Address"));
    SEIndirizzo = named(new TVKAddressSpin, QStringLiteral("SEIndirizzo"));
    SetAddressBox(SEIndirizzo, [this] { return Session().Strum(); });
    lblCommsAddress->setBuddy(SEIndirizzo);
    ol->addWidget(GBOnLine);
    ol->addWidget(scanner);
    ol->addWidget(CPSearch);
    ol->addWidget(lblSerch);
    ol->addSpacing(12);
    ol->addWidget(lblCommsAddress);
    ol->addWidget(SEIndirizzo);
    ol->addSpacing(12);
    // The tool buttons share what is left of the row and wrap when their captions need more.
    auto *tools = new FlowRow(ol->spacing() < 0 ? 6 : ol->spacing());
    ol->addLayout(tools, 1);
    auto tool = [&](const QString &name) {
        auto *b = named(new QToolButton, name);
        b->setText(name);
        b->setFocusPolicy(Qt::StrongFocus);
        tools->addWidget(b);
        return b;
    };
    TBFiring = tool(QStringLiteral("TBFiring"));
    TBFeedBack = tool(QStringLiteral("TBFeedBack"));
    TBSerialCom = tool(QStringLiteral("TBSerialCom"));
    TBLoadAnalyze = tool(QStringLiteral("TBLoadAnalyze"));
    TBSaveImg = tool(QStringLiteral("TBSaveImg"));
    TBFastTune2 = tool(QStringLiteral("TBFastTune2"));
    grid->addWidget(onlineGroup, 0, 0, 1, 3);
    m_onlineGroup = onlineGroup;

    grid->addWidget(buildMonitor(), 1, 0, 2, 1);
    grid->addWidget(buildStatus(), 1, 1);
    auto *right = new QWidget;
    right->setObjectName(QStringLiteral("pnlRightColumn"));
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(buildInputs());
    rl->addWidget(buildOutputs());
    rl->addWidget(buildReference());
    rl->addStretch();
    grid->addWidget(right, 1, 2, 2, 1);
    grid->addWidget(buildTotaliser(), 2, 1);
    // The narrow middle column breaks its longer readings into two lines: each has the room of
    // two from the start, so that a reading that grows moves nothing below it.
    for (QWidget *panel : {static_cast<QWidget *>(AdvSmoothPanel1), static_cast<QWidget *>(SPTotalizer)})
        for (QLabel *l : panel->findChildren<QLabel *>())
            if (l->wordWrap())
                l->setMinimumHeight(2 * l->fontMetrics().lineSpacing());
    grid->setRowStretch(3, 1);
    // The three columns share the width in fixed parts rather than each taking what its texts
    // ask for: a read-out that says more on line, or nothing on a silent unit, moves nothing.
    grid->setColumnStretch(0, 10);
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(2, 7);
    connectCommands();
}

QWidget *TFormTALIXZelTest1::buildMonitor()
{
    SPStrum = named(new QGroupBox(QStringLiteral("Title")), QStringLiteral("SPStrum"));
    auto *l = new QGridLayout(SPStrum);
    SPTitle = named(new QWidget, QStringLiteral("SPTitle"));
    auto *tl = new QHBoxLayout(SPTitle);
    tl->setContentsMargins(0, 0, 0, 0);
    ImgTalixTest1 = makeLabel(QStringLiteral("ImgTalixTest1"), QString());
    tl->addWidget(ImgTalixTest1);
    // The link's word has its room here, beside the picture: in the head row it would take the
    // tool buttons' width whenever a unit stops answering.
    tl->addWidget(lblLink, 1);
    l->addWidget(SPTitle, 0, 0, 1, 3);

    auto gauge = [&](const QString &name, const QString &labelName, QLabel *&label, int col) {
        auto *g = named(new VKGauge, name);
        label = makeLabel(labelName, labelName);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);   // the longer captions of some languages break, never cut
        l->addWidget(label, 1, col);
        l->addWidget(g, 2, col);
        return g;
    };
    _DMVoltage = gauge(QStringLiteral("_DMVoltage"), QStringLiteral("lblMonVoltage"), lblMonVoltage, 0);
    _DMCurrent = gauge(QStringLiteral("_DMCurrent"), QStringLiteral("lblMonCurrentR"), lblMonCurrentR, 1);
    _DMReadPower = gauge(QStringLiteral("_DMReadPower"), QStringLiteral("lblMonPower"), lblMonPower, 2);
    _DMReadPower->setMaximum(100);
    _DMReadPower->setMaxText(QStringLiteral("100%"));

    auto atxt = [&](int n) {
        auto *e = named(new QLineEdit, QStringLiteral("ATxtPar%1").arg(n));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *u = makeLabel(QStringLiteral("lblATxtPar%1").arg(n), QString());
        u->setBuddy(e);
        return std::make_pair(e, u);
    };
    int row = 3;
    for (int n : {10, 12, 15}) {
        auto [e, u] = atxt(n);
        // The unit stands right beside its value.
        auto *pair = new QWidget;
        auto *pl = new QHBoxLayout(pair);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(4);
        pl->addWidget(e, 1);
        pl->addWidget(u);
        l->addWidget(pair, row, n == 10 ? 0 : n == 12 ? 2 : 1);
    }
    LEDCurrent1 = named(new QLineEdit, QStringLiteral("LEDCurrent1"));
    LEDCurrent1->setReadOnly(true);
    LEDCurrent1->setFocusPolicy(Qt::NoFocus);
    row += 1;
    l->addWidget(LEDCurrent1, row, 1);

    pnlZEL3phAmp = named(new QWidget, QStringLiteral("pnlZEL3phAmp"));
    auto *pl = new QHBoxLayout(pnlZEL3phAmp);
    pl->setContentsMargins(0, 0, 0, 0);
    for (int n : {54, 55, 56}) {
        auto [e, u] = atxt(n);
        pl->addWidget(e);
        pl->addWidget(u);
    }
    l->addWidget(pnlZEL3phAmp, ++row, 0, 1, 3);

    pnlCurrentLinitRef = named(new QWidget, QStringLiteral("pnlCurrentLinitRef"));
    auto *cl = new QHBoxLayout(pnlCurrentLinitRef);
    cl->setContentsMargins(0, 0, 0, 0);
    // The limit in amperes says what it is: the light's "I lim" caption belongs to the light.
    lblIlimRef = makeLabel(QStringLiteral("lblIlimRef"), QStringLiteral("Current limit (A)"));
    _LEDCurrenttLimitReal = makeLabel(QStringLiteral("_LEDCurrenttLimitReal"), QString());
    cl->addWidget(lblIlimRef);
    cl->addWidget(_LEDCurrenttLimitReal);
    cl->addStretch(1);
    l->addWidget(pnlCurrentLinitRef, ++row, 0, 1, 3);

    // Rescaling and the main settings.
    auto *se16 = named(new VKBoundSpinEdit(nullptr, false), QStringLiteral("SE16"));
    se16->setProperty("vkWriter", QStringLiteral("rescale"));
    auto *lbl16 = makeLabel(QStringLiteral("lblCapSE16"), QStringLiteral("-"));
    lbl16->setBuddy(se16);
    lblSE16 = makeLabel(QStringLiteral("lblSE16"), QStringLiteral("  %1  ").arg(LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("ValueVeryLow"), QStringLiteral("Value is very low"))));
    lblSE16->setStyleSheet(QStringLiteral("color: red;"));
    // A warning about a value read from the unit: none before the first reading, and its place
    // stays so the row does not jump when it comes.
    QSizePolicy keep16 = lblSE16->sizePolicy();
    keep16.setRetainSizeWhenHidden(true);
    lblSE16->setSizePolicy(keep16);
    lblSE16->hide();
    l->addWidget(lbl16, ++row, 0);
    l->addWidget(se16, row, 1);
    l->addWidget(lblSE16, row, 2);

    // Soft start and ramps have tenths of a second: float editors show them (0.1 s is not "0").
    auto *se23 = named(new VKBoundSpinEdit(nullptr, true), QStringLiteral("SE23"));
    auto *lbl23 = makeLabel(QStringLiteral("lblCapSE23"), QStringLiteral("-"));
    lbl23->setBuddy(se23);
    l->addWidget(lbl23, ++row, 0);
    l->addWidget(se23, row, 1);

    txtLoadVoltage = named(new QSpinBox, QStringLiteral("txtLoadVoltage"));
    txtLoadCurrent = named(new VKBoundSpinEdit(nullptr, true), QStringLiteral("txtLoadCurrent"));
    lblLoadVoltage = makeLabel(QStringLiteral("lblLoadVoltage"), QStringLiteral("lblLoadVoltage"));
    lblLoadCurrent = makeLabel(QStringLiteral("lblLoadCurrent"), QStringLiteral("lblLoadCurrent"));
    lblTuneLoad = makeLabel(QStringLiteral("lblTuneLoad"), QStringLiteral("lblTuneLoad"));
    l->addWidget(lblTuneLoad, ++row, 0, 1, 3);
    l->addWidget(lblLoadVoltage, ++row, 0);
    l->addWidget(txtLoadVoltage, row, 1);
    l->addWidget(lblLoadCurrent, ++row, 0);
    l->addWidget(txtLoadCurrent, row, 1);

    CBLoadNeutralConnected = named(new QCheckBox(LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("NeutralConnected"), QStringLiteral("Neutral connected"))), QStringLiteral("CBLoadNeutralConnected"));
    l->addWidget(CBLoadNeutralConnected, ++row, 0, 1, 2);
    SS_WriteEnabled = named(new QCheckBox(QStringLiteral("Write enabled")), QStringLiteral("SS_WriteEnabled"));
    l->addWidget(SS_WriteEnabled, ++row, 0, 1, 2);

    auto *tools = new QHBoxLayout;
    TBBakeout = named(new QToolButton, QStringLiteral("TBBakeout"));
    TBBakeout->setText(QStringLiteral("TBBakeout"));
    TBFastTune = named(new QToolButton, QStringLiteral("TBFastTune"));
    TBFastTune->setText(LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("FastTune"), QStringLiteral("Fast Tune")));
    lblSecurity->setCursor(Qt::PointingHandCursor);
    tools->addWidget(TBBakeout);
    tools->addWidget(TBFastTune);
    tools->addWidget(lblSecurity);
    tools->addStretch();
    l->addLayout(tools, ++row, 0, 1, 3);
    // Height the columns beside it give the panel goes below its controls, not between them.
    l->setRowStretch(++row, 1);
    return SPStrum;
}

QWidget *TFormTALIXZelTest1::buildStatus()
{
    AdvSmoothPanel1 = named(new QGroupBox, QStringLiteral("AdvSmoothPanel1"));
    auto *l = new QGridLayout(AdvSmoothPanel1);
    int row = 0;
    auto led = [&](const QString &name, const QString &caption, QLabel **lbl = nullptr,
                   const QString &lblName = QString()) {
        auto *d = named(new VKSignalLed, name);
        l->addWidget(d, row, 0);
        QLabel *c = makeLabel(lblName.isEmpty() ? QStringLiteral("lbl") + name : lblName, caption);
        l->addWidget(c, row, 1);
        if (lbl)
            *lbl = c;
        ++row;
        return d;
    };
    LedRUN = led(QStringLiteral("LedRUN"), QStringLiteral("RUN"));
    LedON = led(QStringLiteral("LedON"), QStringLiteral("ON"));
    LedSC = led(QStringLiteral("LedSC"), QStringLiteral("SC"));
    LedHB = led(QStringLiteral("LedHB"), QStringLiteral("HB"), &lblHB, QStringLiteral("lblHB"));
    LedTH = led(QStringLiteral("LedTH"), QStringLiteral("TH"));
    LedTH_Mem = led(QStringLiteral("LedTH_Mem"), QStringLiteral("TH mem"));
    LedILim = led(QStringLiteral("LedILim"), QStringLiteral("I lim"), &lblIlim, QStringLiteral("lblIlim"));
    LedFUSE_HP = led(QStringLiteral("LedFUSE_HP"), QStringLiteral("Fuse"), &lblLedFuse, QStringLiteral("lblLedFuse"));
    LedANEM_HP = led(QStringLiteral("LedANEM_HP"), QStringLiteral("Fan"), &lblLedAnem, QStringLiteral("lblLedAnem"));
    LedBakeout = led(QStringLiteral("LedBakeout"), QStringLiteral("Bake-out"));
    LedSC->setOnColour(Qt::red);
    LedHB->setOnColour(Qt::red);
    LedTH->setOnColour(Qt::red);
    LedTH_Mem->setOnColour(QColor(255, 128, 0));
    LedILim->setOnColour(QColor(255, 128, 0));
    LedFUSE_HP->setOnColour(Qt::red);
    LedANEM_HP->setOnColour(Qt::red);
    LedBakeout->setOnColour(QColor(255, 160, 0));
    for (VKSignalLed *d : {LedTH, LedFUSE_HP, LedTH_Mem, LedANEM_HP}) {
        d->setMouseTracking(true);
        d->installEventFilter(this);
    }

    TBEnable = named(new QToolButton, QStringLiteral("TBEnable"));
    TBEnable->setCheckable(true);
    TBEnable->setFocusPolicy(Qt::StrongFocus);
    l->addWidget(TBEnable, row++, 0, 1, 2);

    auto mon = [&](const QString &name) {
        // Empty until the refresh or the language texts fill it: no design name ever shows.
        QLabel *m = makeLabel(name, QString());
        // A long reading breaks into lines instead of widening the column when it arrives.
        m->setWordWrap(true);
        l->addWidget(m, row++, 0, 1, 2);
        return m;
    };
    lblMonSize = mon(QStringLiteral("lblMonSize"));
    lblMaxVolt = mon(QStringLiteral("lblMaxVolt"));
    lblMonAux = mon(QStringLiteral("lblMonAux"));
    lblMonVLine = mon(QStringLiteral("lblMonVLine"));
    lblMonInput1 = mon(QStringLiteral("lblMonInput1"));
    lblMonInput2 = mon(QStringLiteral("lblMonInput2"));
    lblMonFiring_ = mon(QStringLiteral("lblMonFiring_"));
    lblMonFeedback = mon(QStringLiteral("lblMonFeedback"));
    lblInputRequest = mon(QStringLiteral("lblInputRequest"));
    lblDtaLog = mon(QStringLiteral("lblDtaLog"));
    lblSN = mon(QStringLiteral("lblSN"));

    auto diPanel = [&](const QString &name, int n, VKSignalLed *&led, QToolButton *&btn) {
        auto *body = new QWidget;
        auto *bl = new QGridLayout(body);
        bl->setContentsMargins(0, 0, 0, 0);
        auto *cb = named(new VKBoundCombo, QStringLiteral("CBPar%1").arg(n));
        cb->setProperty("vkWriter", QStringLiteral("secure"));
        auto *cap = makeLabel(QStringLiteral("lblCapCBPar%1").arg(n), QStringLiteral("-"));
        cap->setBuddy(cb);
        auto *val = makeLabel(QStringLiteral("lblValPar%1").arg(n), QString());
        led = named(new VKSignalLed, n == 32 ? QStringLiteral("LEDDi1") : QStringLiteral("LEDDi2"));
        btn = named(new QToolButton, n == 32 ? QStringLiteral("GBDI1") : QStringLiteral("GBDI2"));
        btn->setText(n == 32 ? QStringLiteral("DI1") : QStringLiteral("DI2"));
        btn->setEnabled(false);
        bl->addWidget(cap, 0, 0, 1, 2);
        bl->addWidget(cb, 1, 0, 1, 2);
        bl->addWidget(led, 2, 0);
        bl->addWidget(btn, 2, 1);
        bl->addWidget(val, 3, 0, 1, 2);
        QGroupBox *g = collapsible(name, name == u"PanDI1" ? QStringLiteral("DI1") : QStringLiteral("DI2"), body);
        l->addWidget(g, row++, 0, 1, 2);
        return g;
    };
    PanDI1 = diPanel(QStringLiteral("PanDI1"), 32, LEDDi1, GBDI1);
    PanDI2 = diPanel(QStringLiteral("PanDI2"), 33, LEDDi2, GBDI2);
    l->setRowStretch(row, 1);
    return AdvSmoothPanel1;
}

QWidget *TFormTALIXZelTest1::buildInputs()
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);

    // The panel's own label above each list names it (the input's type, its function): a caption
    // of the list's own would say the same again.
    auto comboRow = [](QGridLayout *gl, int row, int n, const QString &writer) {
        auto *cb = named(new VKBoundCombo, QStringLiteral("CBPar%1").arg(n));
        cb->setProperty("vkWriter", writer);
        gl->addWidget(cb, row, 0, 1, 2);
        return cb;
    };
    auto atxtRow = [](QGridLayout *gl, int row, int n) {
        auto *e = named(new QLineEdit, QStringLiteral("ATxtPar%1").arg(n));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *u = makeLabel(QStringLiteral("lblATxtPar%1").arg(n), QString());
        u->setBuddy(e);
        gl->addWidget(e, row, 0);
        gl->addWidget(u, row, 1);
    };

    auto *b1 = new QWidget;
    auto *g1 = new QGridLayout(b1);
    g1->addWidget(makeLabel(QStringLiteral("lblInput1_Type"), QStringLiteral("lblInput1_Type")), 0, 0, 1, 2);
    comboRow(g1, 1, 44, QStringLiteral("secure"));
    atxtRow(g1, 2, 138);
    PanInput1 = collapsible(QStringLiteral("PanInput1"), QStringLiteral("lblInput1_Title"), b1);
    l->addWidget(PanInput1);

    auto *b2 = new QWidget;
    auto *g2 = new QGridLayout(b2);
    g2->addWidget(makeLabel(QStringLiteral("lblInput2_Type"), QStringLiteral("lblInput2_Type")), 0, 0, 1, 2);
    comboRow(g2, 1, 105, QStringLiteral("secure"));
    g2->addWidget(makeLabel(QStringLiteral("lblInput2_Function"), QStringLiteral("lblInput2_Function")), 2, 0, 1, 2);
    comboRow(g2, 3, 116, QStringLiteral("secure"));
    atxtRow(g2, 4, 137);
    CBClEnable = named(new QCheckBox(QStringLiteral("CL")), QStringLiteral("CBClEnable"));
    g2->addWidget(CBClEnable, 5, 0, 1, 2);
    PanInput2 = collapsible(QStringLiteral("PanInput2"), QStringLiteral("lblInput2_Title"), b2);
    l->addWidget(PanInput2);

    auto *sel = imgAI = named(new VKRoutingPanel, QStringLiteral("imgAI1"));
    auto *sl = new QGridLayout(sel);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setColumnMinimumWidth(1, 60);   // the lines run here, between the captions and the buttons
    sl->setColumnMinimumWidth(3, 24);   // and leave the selectors to the right
    auto selButton = [&](const QString &name) {
        auto *b = named(new QToolButton, name);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setProperty("imageIndex", 0);
        // The size of its boldest look (the state's colours come with a frame and, on, a bold
        // caption), for both words: the switch and its neighbours stay put as it turns.
        b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid gray; font-weight: bold; }"));
        QSize size;
        for (int image : {0, 1}) {
            b->setText(switchText(image));
            size = size.expandedTo(b->sizeHint());
        }
        b->setStyleSheet(QString());
        b->setFixedSize(size.expandedTo(b->sizeHint()));
        b->setText(switchText(0));
        return b;
    };
    lblExtInput = makeLabel(QStringLiteral("lblExtInput"), QStringLiteral("lblExtInput"));
    lblInputSelection = makeLabel(QStringLiteral("lblInputSelection"), QStringLiteral("lblInputSelection"));
    GBInpSelVK64N = selButton(QStringLiteral("GBInpSelVK64N"));
    GBInp1_2_Selection = selButton(QStringLiteral("GBInp1_2_Selection"));
    GBCurLimSel = selButton(QStringLiteral("GBCurLimSel"));
    lblcurrentLimitSel = makeLabel(QStringLiteral("lblcurrentLimitSel"), QStringLiteral("lblCurrentLimit"));
    auto *v116 = makeLabel(QStringLiteral("lblValPar116"), QString());
    // The unit's control mode in words, long in some modes: it breaks into lines in the room of
    // its column, two from the start, and never widens the column (which would move the page).
    v116->setWordWrap(true);
    v116->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v116->setMinimumHeight(2 * v116->fontMetrics().lineSpacing());
    sl->addWidget(lblExtInput, 0, 0);
    sl->addWidget(GBInpSelVK64N, 0, 2);
    sl->addWidget(lblInputSelection, 1, 0);
    sl->addWidget(GBInp1_2_Selection, 1, 2);
    sl->addWidget(lblcurrentLimitSel, 2, 0);
    sl->addWidget(GBCurLimSel, 2, 2);
    sl->addWidget(v116, 3, 0, 1, 4);
    imgAI->OnResized = [this] { WriteAI(); };
    l->addWidget(sel);
    return box;
}

QWidget *TFormTALIXZelTest1::buildOutputs()
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);

    auto *rb = new QWidget;
    auto *rg = new QGridLayout(rb);
    int row = 0;
    for (int n : {68, 69}) {
        auto *cb = named(new VKBoundCombo, QStringLiteral("CBPar%1").arg(n));
        cb->setProperty("vkWriter", QStringLiteral("secure"));
        auto *cap = makeLabel(QStringLiteral("lblCapCBPar%1").arg(n), QStringLiteral("-"));
        cap->setBuddy(cb);
        rg->addWidget(cap, row, 0);
        rg->addWidget(cb, row++, 1);
    }
    auto *se124 = named(new VKBoundSpinEdit(nullptr, true), QStringLiteral("SE124"));
    se124->setProperty("vkWriter", QStringLiteral("00x"));
    auto *cap124 = makeLabel(QStringLiteral("lblCapSE124"), QStringLiteral("-"));
    cap124->setBuddy(se124);
    rg->addWidget(cap124, row, 0);
    rg->addWidget(se124, row, 1);
    PanRetransmission = collapsible(QStringLiteral("PanRetransmission"), QStringLiteral("Retransmission"), rb);
    l->addWidget(PanRetransmission);

    auto *db = new QWidget;
    auto *dg = new QGridLayout(db);
    const std::pair<const char *, int> boxes[] = {{"ChkBPar34", 0},  {"ChkBPar34a", 1}, {"ChkBPar34b", 2},
                                                  {"ChkBPar34c", 4}, {"ChkBPar34d", 7}, {"ChkBPar34f", 9},
                                                  {"ChkBPar34g", 6}};
    static const char *const captions[] = {"HB", "SC", "Current limit", "Watchdog", "Fan", "Run", "Fan alarm"};
    row = 0;
    for (size_t i = 0; i < std::size(boxes); ++i) {
        auto *c = named(new QCheckBox(QString::fromLatin1(captions[i])), QString::fromLatin1(boxes[i].first));
        c->setProperty("vkTag", boxes[i].second);
        dg->addWidget(c, row++, 0);
    }
    auto *thermal = named(new QCheckBox(QStringLiteral("Thermal")), QStringLiteral("ChkBPar34xxxxx"));
    thermal->setChecked(true);
    thermal->setEnabled(false);
    dg->addWidget(thermal, row++, 0);
    pmlDo1HBPar = named(new QWidget, QStringLiteral("pmlDo1HBPar"));
    auto *hl = new QGridLayout(pmlDo1HBPar);
    hl->setContentsMargins(0, 0, 0, 0);
    int hr = 0;
    for (int n : {28, 29}) {
        auto *se = named(new VKBoundSpinEdit(nullptr, true), QStringLiteral("SE%1").arg(n));
        se->setProperty("vkWriter", QStringLiteral("00x"));
        auto *cap = makeLabel(QStringLiteral("lblCapSE%1").arg(n), QStringLiteral("-"));
        // A long parameter name (German ones above all) breaks into lines; left whole it would
        // make the column, and the page, wider than the window.
        cap->setWordWrap(true);
        cap->setBuddy(se);
        hl->addWidget(cap, hr, 0);
        hl->addWidget(se, hr++, 1);
    }
    dg->addWidget(pmlDo1HBPar, row++, 0);
    pmlDo1DWPar = named(new QWidget, QStringLiteral("pmlDo1DWPar"));
    auto *dwl = new QHBoxLayout(pmlDo1DWPar);
    dwl->setContentsMargins(0, 0, 0, 0);
    dwl->addWidget(makeLabel(QStringLiteral("lblDo1DW"), QStringLiteral("Watchdog: COM1 time")));
    dg->addWidget(pmlDo1DWPar, row++, 0);
    PanDo1 = collapsible(QStringLiteral("PanDo1"), QStringLiteral("DO1"), db);
    l->addWidget(PanDo1);
    return box;
}

QWidget *TFormTALIXZelTest1::buildReference()
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);

    SPReference = named(new QGroupBox, QStringLiteral("SPReference"));
    auto *rl = new QGridLayout(SPReference);
    lblInpRef = makeLabel(QStringLiteral("lblInpRef"), QStringLiteral("lblInpRef"));
    SBPw = named(new QSlider(Qt::Horizontal), QStringLiteral("SBPw"));
    SBPw->setRange(0, 1023);
    SBPw->setFocusPolicy(Qt::StrongFocus);
    GBPW0 = named(new QPushButton(QStringLiteral("0%")), QStringLiteral("GBPW0"));
    GBPW50 = named(new QPushButton(QStringLiteral("50%")), QStringLiteral("GBPW50"));
    GBPW100 = named(new QPushButton(QStringLiteral("100%")), QStringLiteral("GBPW100"));
    btnRefComp = named(new QPushButton(QStringLiteral("<")), QStringLiteral("btnRefComp"));
    // Short captions: the buttons share the column's width instead of asking the style's
    // minimum button width each.
    for (QPushButton *b : {GBPW0, GBPW50, GBPW100, btnRefComp})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    rl->addWidget(lblInpRef, 0, 0, 1, 4);
    rl->addWidget(SBPw, 1, 0, 1, 4);
    rl->addWidget(GBPW0, 2, 0);
    rl->addWidget(GBPW50, 2, 1);
    rl->addWidget(GBPW100, 2, 2);
    rl->addWidget(btnRefComp, 2, 3);
    l->addWidget(SPReference);

    SBCurrentLinit = named(new QGroupBox, QStringLiteral("SBCurrentLinit"));
    auto *cl = new QGridLayout(SBCurrentLinit);
    lblCLRef = makeLabel(QStringLiteral("lblCLRef"), QStringLiteral("lblCLRef"));
    lblCurrentLimit = makeLabel(QStringLiteral("lblCurrentLimit"), QStringLiteral("lblCurrentLimit"));
    TBCurrentLimit = named(new QSlider(Qt::Horizontal), QStringLiteral("TBCurrentLimit"));
    TBCurrentLimit->setRange(0, 100);
    TBCurrentLimit->setFocusPolicy(Qt::StrongFocus);
    lblCurrenttLimit = makeLabel(QStringLiteral("lblCurrenttLimit"), QString());
    lblCLRef->setWordWrap(true);
    lblCurrentLimit->setWordWrap(true);
    cl->addWidget(lblCLRef, 0, 0);
    cl->addWidget(lblCurrentLimit, 0, 1);
    cl->addWidget(TBCurrentLimit, 1, 0);
    cl->addWidget(lblCurrenttLimit, 1, 1);
    SBCurrentLinitPnl = named(new QWidget, QStringLiteral("SBCurrentLinitPnl"));
    auto *pl = new QGridLayout(SBCurrentLinitPnl);
    pl->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (int n : {63, 64}) {
        auto *se = named(new VKBoundSpinEdit(nullptr, false), QStringLiteral("SE%1").arg(n));
        se->setProperty("vkWriter", QStringLiteral("00x"));
        auto *cap = makeLabel(QStringLiteral("lblCapSE%1").arg(n), QStringLiteral("-"));
        // A long parameter name (German ones above all) breaks into lines; left whole it would
        // make the column, and the page, wider than the window.
        cap->setWordWrap(true);
        cap->setBuddy(se);
        pl->addWidget(cap, row, 0);
        pl->addWidget(se, row++, 1);
    }
    auto *peak = named(new QCheckBox(QStringLiteral("Peak")), QStringLiteral("ChkBPar52"));
    peak->setProperty("vkTag", 0);
    pl->addWidget(peak, row, 0, 1, 2);
    SBCurrentLinitPnl->hide();
    cl->addWidget(SBCurrentLinitPnl, 2, 0, 1, 2);
    l->addWidget(SBCurrentLinit);
    return box;
}

QWidget *TFormTALIXZelTest1::buildTotaliser()
{
    SPTotalizer = named(new QGroupBox(LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("Energy"), QStringLiteral("Energy"))), QStringLiteral("SPTotalizer"));
    auto *l = new QGridLayout(SPTotalizer);
    lblEnergy1_1 = makeLabel(QStringLiteral("lblEnergy1_1"), QString());
    lblEnergy1_2 = makeLabel(QStringLiteral("lblEnergy1_2"), QString());
    lblEnergy2_1 = makeLabel(QStringLiteral("lblEnergy2_1"), QString());
    lblEnergy3_1 = makeLabel(QStringLiteral("lblEnergy3_1"), QString());
    AdvToolButton6 = named(new QPushButton(LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("ResetTot"), QStringLiteral("Reset Tot"))), QStringLiteral("AdvToolButton6"));
    // Readings that grow with the unit's totals break into lines rather than widen the column;
    // nor does a reading's longest word ask for room: the panel is as wide off line, with no
    // totals, as on line, so the middle column of the page keeps its width and nothing beside it
    // moves when the unit's totals come in.
    for (QLabel *e : {lblEnergy1_1, lblEnergy1_2, lblEnergy2_1, lblEnergy3_1}) {
        e->setWordWrap(true);
        QSizePolicy p = e->sizePolicy();
        p.setHorizontalPolicy(QSizePolicy::Ignored);
        e->setSizePolicy(p);
    }
    l->addWidget(lblEnergy1_1, 0, 0);
    l->addWidget(lblEnergy1_2, 0, 1);
    l->addWidget(lblEnergy2_1, 1, 0);
    l->addWidget(lblEnergy3_1, 1, 1);
    l->addWidget(AdvToolButton6, 2, 1);
    // Two equal columns, whatever the readings say: the reset button stays under the pointer.
    l->setColumnStretch(0, 1);
    l->setColumnStretch(1, 1);
    // The first column has the room of the longest word its readings can hold (a caption, or a
    // power of five digits) from the start; the second has the button's.
    int word = lblEnergy1_1->fontMetrics().horizontalAdvance(QStringLiteral("-00000.0"));
    for (const auto &[key, builtIn] : {std::pair{"Power", "Power:"}, std::pair{"CosPhi", "CosPhi:"}})
        for (const QString &w : LNG_Text(QStringLiteral("TEST_ZEL"), QLatin1String(key), QLatin1String(builtIn)).split(QLatin1Char(' ')))
            word = std::max(word, lblEnergy1_1->fontMetrics().horizontalAdvance(w));
    l->setColumnMinimumWidth(0, word);

    // The chart is the heaviest part of the panel, and the panel shows only on the units with the
    // energy option: it is built when the panel first appears (or takes its first point).
    m_energyPanel = new VKLazyPanel([this](QWidget *) { return buildEnergyChart(); });
    m_energyPanel->setObjectName(QStringLiteral("pnlEnergyChart"));
    m_energyPanel->setMinimumHeight(140);
    l->addWidget(m_energyPanel, 3, 0, 1, 2);
    return SPTotalizer;
}

QWidget *TFormTALIXZelTest1::buildEnergyChart()
{
    EnergyChart = VKChart::Create();
    EnergyChart->setLegendVisible(false);
    m_axisX = EnergyChart->addAxis(VKChart::AxisKind::DateTime, Qt::AlignBottom);
    m_axisX->setLabelFormat(QStringLiteral("hh:mm:ss"));
    // Few, small time labels: the default five do not fit the panel's width and are elided.
    m_axisX->setTickCount(2);
    QFont axisFont = m_axisX->labelsFont();
    axisFont.setPointSizeF(std::max(6.0, axisFont.pointSizeF() - 1));
    m_axisX->setLabelsFont(axisFont);
    EnergyChart->setMargins(QMargins(4, 4, 4, 4));
    m_axisY = EnergyChart->addAxis(VKChart::AxisKind::Value, Qt::AlignLeft);
    m_axisY->setLabelsFont(axisFont);
    m_axisY->setRange(0, 12);
    m_series = EnergyChart->addSeries(VKChart::SeriesKind::Line, m_axisX, m_axisY);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_axisX->setRange(double(now), double(now + 60 * 1000));
    QWidget *w = named(EnergyChart->widget(), QStringLiteral("EnergyChart"));
    w->setMinimumHeight(140);
    return w;
}

void TFormTALIXZelTest1::buildPopups()
{
    auto spin = [](const QString &name) {
        auto *s = named(new QSpinBox, name);
        s->setKeyboardTracking(false);
        s->setRange(0, 65535);
        return s;
    };

    // Firing modes.
    SPFiring = new TVKTestPopup(QStringLiteral("SPFiring"), this);
    auto *fl = new QVBoxLayout(SPFiring->Body());
    OPFiring = named(new QTabWidget, QStringLiteral("OPFiring"));
    // The pop-up takes the width of every tab: none hides behind scroll arrows.
    OPFiring->setUsesScrollButtons(false);
    OPFiring->tabBar()->installEventFilter(this);
    OPFiring->installEventFilter(this);
    static const char *const fireLabels[8] = {"lblFirZC", "lblFirSC",   "lblFirBF", "lblFirBF_S",
                                              "lblFirBF_DT", "lblFirPA", "lblFirPA_S", "lblFirHC"};
    static const char *const fireTabs[8] = {"ZC", "SC", "BF", "BF S", "BF DT", "PA", "PA S", "HC"};
    for (int i = 0; i < 8; ++i) {
        auto *page = named(new QWidget, QString::fromLatin1(FiringPageNames[i]));
        auto *pl = new QGridLayout(page);
        pl->addWidget(makeLabel(QString::fromLatin1(fireLabels[i]), QString::fromLatin1(fireLabels[i])), 0, 0, 1, 2);
        OPFiring->addTab(page, QString::fromLatin1(fireTabs[i]));
    }
    auto pageGrid = [&](int i) { return static_cast<QGridLayout *>(OPFiring->widget(i)->layout()); };
    txtZC_TC = spin(QStringLiteral("txtZC_TC"));
    txtZC_TC->setRange(1, 255);
    pageGrid(PageZC)->addWidget(txtZC_TC, 1, 0);
    auto *se25b = named(new VKBoundSpinEdit(nullptr, true), QStringLiteral("SE25b"));
    auto *cap25b = makeLabel(QStringLiteral("lblCapSE25b"), QStringLiteral("-"));
    cap25b->setBuddy(se25b);
    pageGrid(PageZC)->addWidget(cap25b, 2, 0);
    pageGrid(PageZC)->addWidget(se25b, 2, 1);
    txtNumBurst_BF = spin(QStringLiteral("txtNumBurst_BF"));
    txtNumBurst_BF->setRange(1, 255);
    pageGrid(PageBF)->addWidget(txtNumBurst_BF, 1, 0);
    txtNumBurst_BFS = spin(QStringLiteral("txtNumBurst_BFS"));
    txtNumBurst_BFS->setRange(1, 255);
    pageGrid(PageBF_S)->addWidget(txtNumBurst_BFS, 1, 0);
    auto *se25 = named(new VKBoundSpinEdit(nullptr, true), QStringLiteral("SE25"));
    auto *cap25 = makeLabel(QStringLiteral("lblCapSE25"), QStringLiteral("-"));
    cap25->setBuddy(se25);
    pageGrid(PageBF_S)->addWidget(cap25, 2, 0);
    pageGrid(PageBF_S)->addWidget(se25, 2, 1);
    txtNumBurst_BFDT = spin(QStringLiteral("txtNumBurst_BFDT"));
    txtNumBurst_BFDT->setRange(1, 255);
    txtBurstDT = spin(QStringLiteral("txtBurstDT"));
    txtBurstDT->setRange(0, 180);
    cbFirDT_SR = named(new QCheckBox(QStringLiteral("Safety Ramp")), QStringLiteral("cbFirDT_SR"));
    pageGrid(PageBF_DT)->addWidget(txtNumBurst_BFDT, 1, 0);
    pageGrid(PageBF_DT)->addWidget(txtBurstDT, 1, 1);
    pageGrid(PageBF_DT)->addWidget(cbFirDT_SR, 2, 0, 1, 2);
    cbFirHC_SR = named(new QCheckBox(QStringLiteral("Safety Ramp")), QStringLiteral("cbFirHC_SR"));
    pageGrid(PageHC)->addWidget(cbFirHC_SR, 1, 0, 1, 2);
    fl->addWidget(OPFiring);

    // Control modes and the PI gains.
    SPFeedBack = new TVKTestPopup(QStringLiteral("SPFeedBack"), this);
    auto *bl = new QVBoxLayout(SPFeedBack->Body());
    auto *pnlFBControl = named(new QWidget, QStringLiteral("pnlFBControl"));
    auto *fbl = new QVBoxLayout(pnlFBControl);
    OPFeedback = named(new QTabWidget, QStringLiteral("OPFeedback"));
    OPFeedback->setUsesScrollButtons(false);
    static const char *const fbLabels[7] = {"lblFeedV2", "lblFeedV",  "lblFeedI",  "lblFeedP",
                                            "lblFeedI2", "lblFeedNO", "lblFeedExt"};
    static const char *const fbTabs[7] = {"V2", "V", "I", "VxI", "I2", "NO", "Ext"};
    for (int i = 0; i < 7; ++i) {
        auto *page = named(new QWidget, QString::fromLatin1(FeedbackPageNames[i]));
        auto *pl = new QVBoxLayout(page);
        pl->addWidget(makeLabel(QString::fromLatin1(fbLabels[i]), QString::fromLatin1(fbLabels[i])));
        OPFeedback->addTab(page, QString::fromLatin1(fbTabs[i]));
    }
    fbl->addWidget(OPFeedback);
    pnlPI = named(new QWidget, QStringLiteral("pnlPI"));
    auto *pil = new QGridLayout(pnlPI);
    int row = 0;
    for (int n : {26, 27}) {
        auto *se = named(new VKBoundSpinEdit(nullptr, false), QStringLiteral("SE%1").arg(n));
        se->setProperty("vkWriter", QStringLiteral("00x"));
        auto *cap = makeLabel(QStringLiteral("lblCapSE%1").arg(n), QStringLiteral("-"));
        // A long parameter name (German ones above all) breaks into lines; left whole it would
        // make the column, and the page, wider than the window.
        cap->setWordWrap(true);
        cap->setBuddy(se);
        pil->addWidget(cap, row, 0);
        pil->addWidget(se, row++, 1);
    }
    fbl->addWidget(pnlPI);
    bl->addWidget(pnlFBControl);

    // Bake-out.
    SPBakeOut = new TVKTestPopup(QStringLiteral("SPBakeOut"), this);
    auto *kl = new QGridLayout(SPBakeOut->Body());
    row = 0;
    for (int n : {144, 145, 146}) {
        auto *se = named(new VKBoundSpinEdit(nullptr, false), QStringLiteral("SE%1").arg(n));
        auto *cap = makeLabel(QStringLiteral("lblCapSE%1").arg(n), QStringLiteral("-"));
        // A long parameter name (German ones above all) breaks into lines; left whole it would
        // make the column, and the page, wider than the window.
        cap->setWordWrap(true);
        cap->setBuddy(se);
        kl->addWidget(cap, row, 0);
        kl->addWidget(se, row++, 1);
    }
    auto *cb140 = named(new VKBoundCombo, QStringLiteral("CBPar140"));
    auto *cap140 = makeLabel(QStringLiteral("lblCapCBPar140"), QStringLiteral("-"));
    cap140->setBuddy(cb140);
    kl->addWidget(cap140, row, 0);
    kl->addWidget(cb140, row, 1);

    // Serial ports, fieldbus and WiFi.
    SPSerialCom = new TVKTestPopup(QStringLiteral("SPSerialCom"), this);
    auto *sl = new QVBoxLayout(SPSerialCom->Body());
    OPComm = named(new QTabWidget, QStringLiteral("OPComm"));
    auto *com1 = named(new QWidget, QStringLiteral("OPCommCom1"));
    auto *c1 = new QGridLayout(com1);
    auto comboIn = [](QGridLayout *gl, int r, int n) {
        auto *cb = named(new VKBoundCombo, QStringLiteral("CBPar%1").arg(n));
        auto *cap = makeLabel(QStringLiteral("lblCapCBPar%1").arg(n), QStringLiteral("-"));
        cap->setBuddy(cb);
        gl->addWidget(cap, r, 0);
        gl->addWidget(cb, r, 1);
        return cb;
    };
    auto spinIn = [](QGridLayout *gl, int r, int n, bool isFloat, const QString &writer) {
        auto *se = named(new VKBoundSpinEdit(nullptr, isFloat), QStringLiteral("SE%1").arg(n));
        if (!writer.isEmpty())
            se->setProperty("vkWriter", writer);
        auto *cap = makeLabel(QStringLiteral("lblCapSE%1").arg(n), QStringLiteral("-"));
        // A long parameter name (German ones above all) breaks into lines; left whole it would
        // make the column, and the page, wider than the window.
        cap->setWordWrap(true);
        cap->setBuddy(se);
        gl->addWidget(cap, r, 0);
        gl->addWidget(se, r, 1);
        return se;
    };
    comboIn(c1, 0, 30);
    spinIn(c1, 1, 31, false, QString());
    spinIn(c1, 2, 143, true, QStringLiteral("00x"));
    OPComm->addTab(com1, QStringLiteral("COM1"));

    auto *com2 = named(new QWidget, QStringLiteral("OPCommCom2"));
    auto *c2 = new QGridLayout(com2);
    CBCom2Enable = named(new QCheckBox(QStringLiteral("COM2")), QStringLiteral("CBCom2Enable"));
    auto *a103 = named(new QLineEdit, QStringLiteral("ATxtPar103"));
    a103->setReadOnly(true);
    a103->setFocusPolicy(Qt::NoFocus);
    c2->addWidget(CBCom2Enable, 0, 0);
    c2->addWidget(a103, 0, 1);
    pnlCom2MODBUS = named(new QWidget, QStringLiteral("pnlCom2MODBUS"));
    comboIn(new QGridLayout(pnlCom2MODBUS), 0, 45);
    pnlCom2Profibus = named(new QWidget, QStringLiteral("pnlCom2Profibus"));
    spinIn(new QGridLayout(pnlCom2Profibus), 0, 122, false, QString());
    pnlCom2ProfNet = named(new QWidget, QStringLiteral("pnlCom2ProfNet"));
    auto *pnl = new QHBoxLayout(pnlCom2ProfNet);
    txtPrifinetName = named(new QLineEdit, QStringLiteral("txtPrifinetName"));
    txtPrifinetName->setReadOnly(true);
    pnl->addWidget(makeLabel(QStringLiteral("lblProfinetName"), QStringLiteral("Profinet name")));
    pnl->addWidget(txtPrifinetName);
    pnlCom2ModbusTCP = named(new QWidget, QStringLiteral("pnlCom2ModbusTCP"));
    auto *tcl = new QVBoxLayout(pnlCom2ModbusTCP);
    // Every label of the panel is a link to the module's web page.
    auto linkLabel = [this](const char *n) {
        QLabel *l = makeLabel(QString::fromLatin1(n), QString());
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(l, &QLabel::linkActivated, this, [this] { txtModbusTCPClick(); });
        return l;
    };
    HTMLabel1 = linkLabel("HTMLabel1");
    tcl->addWidget(HTMLabel1);
    txtModbusTCP_IP = linkLabel("txtModbusTCP_IP");
    txtModbusTCP_SM = linkLabel("txtModbusTCP_SM");
    txtModbusTCP_GTW = linkLabel("txtModbusTCP_GTW");
    for (QLabel *l : {txtModbusTCP_IP, txtModbusTCP_SM, txtModbusTCP_GTW})
        tcl->addWidget(l);
    HTMLabel2 = linkLabel("HTMLabel2");
    tcl->addWidget(HTMLabel2);
    int r2 = 1;
    for (QWidget *w : {pnlCom2MODBUS, pnlCom2Profibus, pnlCom2ProfNet, pnlCom2ModbusTCP})
        c2->addWidget(w, r2++, 0, 1, 2);
    HTMLabel3 = linkLabel("HTMLabel3");
    c2->addWidget(HTMLabel3, r2, 0, 1, 2);
    OPComm->addTab(com2, QStringLiteral("COM2"));

    auto *wifi = named(new QWidget, QStringLiteral("OPCommWiFi"));
    auto *wl = new QGridLayout(wifi);
    comboIn(wl, 0, 120);
    txtHostName = named(new QLineEdit, QStringLiteral("txtHostName"));
    txtHostName->setMaxLength(15);
    txtHostNameBtn = named(new QToolButton, QStringLiteral("txtHostNameBtn"));
    txtHostNameBtn->setText(QStringLiteral("Send"));
    auto *hostRow = new QHBoxLayout;
    hostRow->setContentsMargins(0, 0, 0, 0);
    hostRow->addWidget(txtHostName, 1);
    hostRow->addWidget(txtHostNameBtn);
    AEWiFiAddress = named(new QLineEdit, QStringLiteral("AEWiFiAddress"));
    AEWiFiAddress->setReadOnly(true);
    wl->addWidget(makeLabel(QStringLiteral("lblHostName"), QStringLiteral("Host name")), 1, 0);
    wl->addLayout(hostRow, 1, 1);
    wl->addWidget(makeLabel(QStringLiteral("lblWiFiAddress"), QStringLiteral("IP")), 2, 0);
    wl->addWidget(AEWiFiAddress, 2, 1);
    OPComm->addTab(wifi, QStringLiteral("WiFi"));
    sl->addWidget(OPComm);
}

void VKRoutingPanel::SetLines(const QVector<QLine> &lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    update();
}

void VKRoutingPanel::resizeEvent(QResizeEvent *)
{
    if (OnResized)
        OnResized();
}

void VKRoutingPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    p.drawLines(m_lines);
}
