#include "TFormTALIXZelTest1.h"

#include "BusyIndicator.h"
#include "TFormSecurity.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKChart.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKLazyPanel.h"
#include "VKLiveStepGuard.h"
#include "VKSignalLed.h"
#include "VKMsgBox.h"
#include "VKNameBinderWidgets.h"
#include "VKScanner.h"
#include "VKTalixZelPoller.h"
#include "VKOpenUrl.h"
#include "VKRichText.h"
#include "VKTalixCLinks.h"
#include "VKTalixCSExOverride.h"
#include "VKToolOpeners.h"
#include "VKUnitWordsTalixC.h"
#include "VKUtils.h"
#include "VKWait.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <thread>

using namespace VKTalixC;

TFormTALIXZelTest1 *FormTALIXZelTest1 = nullptr;
TFormTALIXZelTest1 *FormTalixC2PHTest1 = nullptr;
TFormTALIXZelTest1 *FormTalixC3PHTest1 = nullptr;
TFormTALIXZelTest1 *FormTaleXTest1 = nullptr;
TFormTALIXZelTest1 *FormTaleX3PHTest1 = nullptr;

const char *const TFormTALIXZelTest1::FiringPageNames[8] = {"OPFiringZC",    "OPFiringSC", "OPFiringBF",
                                                             "OPFiringBF_S",  "OPFiringBF_DT", "OPFiringPA",
                                                             "OPFiringPA_S",  "OPFiringHC"};
const char *const TFormTALIXZelTest1::FeedbackPageNames[7] = {"OPFeedV2", "OPFeedV",  "OPFeedI",  "OPFeedP",
                                                              "OPFeedI2", "OPFeedNo", "OPFeedExt"};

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

constexpr uint32_t clScannerNormal = 0xA3DCA6;
constexpr uint32_t clGreen = 0x008000;
constexpr uint32_t clRed = 0x0000FF;
constexpr uint32_t clLimitNormal = 0x0080FF;
constexpr uint32_t clButtonOn = 0xF5B49C;
constexpr uint32_t clButtonOff = 0xF5D8CA;
constexpr uint32_t clPage = 0xFDEADA;
constexpr uint32_t clPopup = 0xFAF1E9;

void setText(QLabel *l, const QString &t)
{
    if (l && l->text() != t)
        l->setText(t);
}

void setText(QAbstractButton *b, const QString &t)
{
    if (b && b->text() != t)
        b->setText(t);
}

void setText(QLineEdit *e, const QString &t)
{
    if (e && e->text() != t)
        e->setText(t);
}

// Property of the controls a page never shows, whatever its refresh would make of them.
constexpr const char *kHiddenForGood = "vkHiddenForGood";

void setVis(QWidget *w, bool v)
{
    if (!w)
        return;
    if (v && w->property(kHiddenForGood).toBool())
        v = false;
    // What the unit's state shows and hides keeps its room, so that nothing around it moves
    // between off line, on line and a unit that stopped answering.
    if (!w->property(kHiddenForGood).toBool() && !w->sizePolicy().retainSizeWhenHidden()) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }
    if (w->isHidden() == v)
        w->setVisible(v);
}

// The selector buttons show a switch in one of its two positions.
QString switchText(int image)
{
    return image == 1 ? LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("SwitchOn"), QStringLiteral("ON"))
                      : LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("SwitchOff"), QStringLiteral("OFF"));
}

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QIcon markerIcon()
{
    static QIcon icon = [] {
        QPixmap pm(10, 10);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 128, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 8, 8);
        return QIcon(pm);
    }();
    return icon;
}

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
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(name + QStringLiteral("Button"));
    l->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

// ---------------------------------------------------------------------------------------------
// Creation

TFormTALIXZelTest1::TFormTALIXZelTest1(QWidget *parent, IVKTestPoller *poller)
    : TFormTALIXZelTest1(parent, poller, TVKTalixZelVariant::ForC())
{
}

TFormTALIXZelTest1::TFormTALIXZelTest1(QWidget *parent, IVKTestPoller *poller, const TVKTalixZelVariant &variant)
    : TVKTestPageForm(parent, Frame::Own),
      m_variant(variant),
      m_poller(poller ? *poller : VKTalixZelPollerInstance()),
      m_logic(Session()),
      m_binder(*this, VKNameBinder::Config{200, variant.checkSuffixes})
{
    setObjectName(QStringLiteral("FormTALIXZelTest1"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VKBgr(clPage));
    setPalette(pal);
    setAutoFillBackground(true);

    buildForm();
    buildPopups();
    applyVariantControls();

    connect(&VKFormSecurity(), &TFormSecurity::LevelChanged, this, [this] { RefreshComponentAccessLevel(); });
    // The on-line row (address, search, tools) and the log-in stay usable while values are stale.
    SetLinkValueArea(SBTalixZEL->widget());
    KeepUsableWhenStale(m_onlineGroup);
    // The pop-ups' contents (firing and control modes, bake-out, ports) write to the unit too;
    // their Close buttons stay usable.
    for (TVKTestPopup *p : {SPFiring, SPFeedBack, SPBakeOut, SPSerialCom})
        AddLinkValueArea(p->Body());

    // FormCreate
    lblSecurity->setText(VKFormSecurity().GetStringLevel());
    m_baseCLHeight = lblCLRef->sizeHint().height() + TBCurrentLimit->sizeHint().height();
    m_baseCLHeight += m_baseCLHeight / 10;
    T1.start();
    const QString key = m_logic.ModelKey();
    // The customer's logo is for the TALIX C and TaleX models only.
    const QString logo = !IsTalixCKey(key) && !IsTaleXKey(key)
        ? QString()
        : VKGetIniValue(QStringLiteral("CUSTOMER"),
                        IsTaleXKey(key) ? QStringLiteral("TaleXTest1Logo") : QStringLiteral("TalixCTest1Logo"));
    if (!logo.isEmpty()) {
        const QString path = QFileInfo(logo).isAbsolute() ? logo : VKApplicationPath + logo;
        QPixmap pm;
        if (QFileInfo::exists(path) && pm.load(path))
            ImgTalixTest1->setPixmap(pm.scaledToHeight(48, Qt::SmoothTransformation));
    }
    for (QGroupBox *g : {PanInput1, PanInput2, PanDI1, PanDI2, PanRetransmission, PanDo1})
        g->setChecked(false);
    VKLanguage();
    OPComm->setCurrentIndex(0);
    // The pop-ups are child windows of the page: their controls are bound with the rest.
    m_binder.Bind(this);
    setText(lblMonSize, m_logic.Text(QStringLiteral("MonUnitSize")));
    setText(lblMonInput1, m_logic.Text(QStringLiteral("MonInput1Type")));
    setText(lblMonInput2, m_logic.Text(QStringLiteral("MonInput2Type")));
    setText(lblMonAux, m_logic.Text(QStringLiteral("MonAuxV")));
    setText(lblMaxVolt, m_logic.Text(QStringLiteral("MonMaxVolt")));
    VKOptionVisualization();
    // Until a unit has said it has them, the fuse and fan lights are not known to be there.
    if (m_variant.absentLightsGreyed) {
        showLight(LedFUSE_HP, lblLedFuse, false);
        showLight(LedANEM_HP, lblLedAnem, false);
    }
    SetOnlineState(false);
}

TVKTestSession::Profile TFormTALIXZelTest1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    p.tickMs = 100;
    // Off line the unit's configuration is locked again and the port closed.
    p.relockRegister = VKTalixC_RegWriteLock;
    p.relockWord = 0;
    p.disconnectOnOffline = true;
    p.checkModel = [this] { return CheckUnitFirst(); };
    return p;
}

void TFormTALIXZelTest1::HideForGood(QWidget *w)
{
    if (!w)
        return;
    w->setProperty(kHiddenForGood, true);
    w->hide();
}

void TFormTALIXZelTest1::applyVariantControls()
{
    QList<QWidget *> roots{this};
    for (TVKTestPopup *p : {SPFiring, SPFeedBack, SPBakeOut, SPSerialCom})
        roots << p;
    auto find = [&](const QString &name) -> QWidget * {
        for (QWidget *r : roots)
            if (QWidget *w = r->objectName() == name ? r : r->findChild<QWidget *>(name))
                return w;
        return nullptr;
    };
    for (const QString &name : m_variant.hiddenForGood)
        HideForGood(find(name));
    // Controls the page lacks lose their names: neither the binder nor a caption finds them.
    for (const QString &name : m_variant.absent)
        if (QWidget *w = find(name)) {
            HideForGood(w);
            w->setObjectName(QStringLiteral("absent_") + name);
        }
    if (!m_variant.feedbackTabs.isEmpty())
        for (int i = 0; i < OPFeedback->count(); ++i)
            OPFeedback->setTabVisible(i, m_variant.feedbackTabs.contains(i));
    LedTH->setOnColour(VKBgr(m_variant.thermalLedColour));
}

TFormTALIXZelTest1::~TFormTALIXZelTest1()
{
    if (OnLine)
        Session().GoOffLine();
    // The controls go after the page's members: nothing they signal while closing may reach
    // the page any more.
    for (QObject *c : findChildren<QObject *>())
        QObject::disconnect(c, nullptr, this, nullptr);
    QObject::disconnect(&Session(), nullptr, this, nullptr);
    for (TFormTALIXZelTest1 **g : {&FormTALIXZelTest1, &FormTalixC2PHTest1, &FormTalixC3PHTest1, &FormTaleXTest1,
                                   &FormTaleX3PHTest1})
        if (*g == this)
            *g = nullptr;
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
    SEIndirizzo = named(new VKBoundSpinEdit(nullptr, false), QStringLiteral("SEIndirizzo"));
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
    lblIlim = makeLabel(QStringLiteral("lblIlim"), QStringLiteral("I lim"));
    _LEDCurrenttLimitReal = makeLabel(QStringLiteral("_LEDCurrenttLimitReal"), QString());
    cl->addWidget(lblIlim);
    cl->addWidget(_LEDCurrenttLimitReal);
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
    LedILim = led(QStringLiteral("LedILim"), QStringLiteral("I lim"));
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

    auto comboRow = [](QGridLayout *gl, int row, int n, const QString &writer) {
        auto *cb = named(new VKBoundCombo, QStringLiteral("CBPar%1").arg(n));
        cb->setProperty("vkWriter", writer);
        auto *cap = makeLabel(QStringLiteral("lblCapCBPar%1").arg(n), QStringLiteral("-"));
        cap->setBuddy(cb);
        gl->addWidget(cap, row, 0);
        gl->addWidget(cb, row, 1);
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
    sl->addWidget(lblExtInput, 0, 0);
    sl->addWidget(GBInpSelVK64N, 0, 2);
    sl->addWidget(lblInputSelection, 1, 0);
    sl->addWidget(GBInp1_2_Selection, 1, 2);
    sl->addWidget(lblcurrentLimitSel, 2, 0);
    sl->addWidget(GBCurLimSel, 2, 2);
    sl->addWidget(v116, 3, 2, 1, 2);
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
        se->setProperty("vkNoExit", true);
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
    // Readings that grow with the unit's totals break into lines rather than widen the column.
    for (QLabel *e : {lblEnergy1_1, lblEnergy1_2, lblEnergy2_1, lblEnergy3_1})
        e->setWordWrap(true);
    l->addWidget(lblEnergy1_1, 0, 0);
    l->addWidget(lblEnergy1_2, 0, 1);
    l->addWidget(lblEnergy2_1, 1, 0);
    l->addWidget(lblEnergy3_1, 1, 1);
    l->addWidget(AdvToolButton6, 2, 1);
    // Two equal columns, whatever the readings say: the reset button stays under the pointer.
    l->setColumnStretch(0, 1);
    l->setColumnStretch(1, 1);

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

    connect(OPFiring->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        m_logic.OPFiringTabClick(index, cbFirDT_SR->isChecked(), cbFirHC_SR->isChecked(), OPFiring->currentIndex());
    });
    connect(OPFeedback->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        m_logic.OPFeedbackTabClick(index);
        if (index == ControlTabExternal)
            SBTalixZEL->widget()->update();
    });
    connect(cbFirDT_SR, &QCheckBox::clicked, this, [this](bool c) { m_logic.cbFirDT_SRClick(c); });
    connect(cbFirHC_SR, &QCheckBox::clicked, this, [this](bool c) { m_logic.cbFirHC_SRClick(c); });
    connect(txtNumBurst_BF, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtNumBurstChange(v); });
    connect(txtNumBurst_BFS, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtNumBurstChange(v); });
    connect(txtNumBurst_BFDT, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtNumBurstChange(v); });
    connect(txtZC_TC, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtZC_TCChange(v); });
    connect(txtBurstDT, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtBurstDTChange(v); });
    connect(CBCom2Enable, &QCheckBox::clicked, this, [this](bool c) {
        if (!m_logic.CBCom2EnableClick(c)) {
            QSignalBlocker b(CBCom2Enable);
            CBCom2Enable->setChecked(!c);
        }
    });
    connect(txtHostName, &QLineEdit::returnPressed, this, [this] { SendHostName(txtHostName->text()); });
    connect(txtHostName, &QLineEdit::textEdited, this, [this] { txtHostNameKeyPress(); });
    connect(txtHostNameBtn, &QToolButton::clicked, this, &TFormTALIXZelTest1::txtHostNameClickBtn);
    connect(OPComm->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) { OPCommTabClick(index); });
}

void TFormTALIXZelTest1::SendHostName(const QString &text) { m_logic.SendHostName(text); }

void TFormTALIXZelTest1::txtHostNameKeyPress()
{
    // The unit keeps 16 characters; the field stops at 15, pasted text too.
    if (txtHostName->text().size() > HostNameFieldLength) {
        txtHostName->setText(txtHostName->text().left(HostNameFieldLength));
        txtHostName->setCursorPosition(HostNameFieldLength);
    }
}

void TFormTALIXZelTest1::txtHostNameClickBtn() { SendHostName(txtHostName->text()); }

void TFormTALIXZelTest1::OPCommTabClick(int index)
{
    if (index != 1)
        return;
    const VKTalixC::ModbusTcpLines lines = m_logic.ModbusTcpLines();
    const std::pair<QLabel *, QString> set[] = {
        {txtModbusTCP_IP, lines.ip}, {txtModbusTCP_SM, lines.mask}, {txtModbusTCP_GTW, lines.gateway}};
    for (const auto &[label, markup] : set) {
        label->clear();
        label->setText(VKRichText::toQtHtml(markup));
    }
}

void TFormTALIXZelTest1::txtModbusTCPClick()
{
    const QUrl url = m_logic.ModbusTcpUrl();
    if (url.isEmpty())
        return;   // an address that is not four octets 0..255 opens nothing
    VKOpenUrl(url);
}

void TFormTALIXZelTest1::connectCommands()
{
    connect(SEIndirizzo, &VKBoundSpinEdit::enterPressed, this, &TFormTALIXZelTest1::SEIndirizzoCommit);
    connect(SEIndirizzo, &VKBoundSpinEdit::arrowStep, this, &TFormTALIXZelTest1::SEIndirizzoCommit);
    connect(TBEnable, &QToolButton::clicked, this, [this](bool down) { m_logic.TBEnableClick(down); });
    connect(GBInpSelVK64N, &QToolButton::clicked, this,
            [this] { setButtonState(GBInpSelVK64N, m_logic.GBInpSelClick(buttonImage(GBInpSelVK64N)), false); });
    connect(GBCurLimSel, &QToolButton::clicked, this, [this] { m_logic.GBCurLimSelClick(buttonImage(GBCurLimSel)); });
    connect(GBInp1_2_Selection, &QToolButton::clicked, this,
            [this] { m_logic.GBInp1_2_SelectionClick(buttonImage(GBInp1_2_Selection)); });
    // The refresh moves the sliders with their signals blocked: a change that arrives is the user's.
    // A step is the user's only while the slider has the focus and no message is open.
    VKLiveStepGuard *pwGuard = GuardLiveStep(SBPw);
    VKLiveStepGuard *limitGuard = GuardLiveStep(TBCurrentLimit);
    connect(SBPw, &QSlider::valueChanged, this, [this, pwGuard](int v) {
        if (pwGuard->Allowed())
            m_logic.SBPwChange(v);
    });
    connect(TBCurrentLimit, &QSlider::valueChanged, this, [this, limitGuard](int v) {
        if (limitGuard->Allowed())
            m_logic.TBCurrentLimitChange(v);
    });
    auto pw = [this](int pct) {
        m_logic.GBPWClick(pct);
        GBInpSelVK64N->setFocus();
    };
    connect(GBPW0, &QPushButton::clicked, this, [pw] { pw(0); });
    connect(GBPW50, &QPushButton::clicked, this, [pw] { pw(50); });
    connect(GBPW100, &QPushButton::clicked, this, [pw] { pw(100); });
    connect(btnRefComp, &QPushButton::clicked, this, [this] {
        // Toggles between the compact and the normal reference panel.
        m_refCompact = !m_refCompact;
        setVis(lblInpRef, !m_refCompact);
        SBPw->setFixedWidth(m_refCompact ? 120 : QWIDGETSIZE_MAX);
        if (!m_refCompact)
            SBPw->setMinimumWidth(0);
        btnRefComp->setText(m_refCompact ? QStringLiteral(">") : QStringLiteral("<"));
    });
    // Ranges first: a value moved by setting them must not reach the writers.
    txtLoadVoltage->setKeyboardTracking(false);
    txtLoadVoltage->setRange(1, 1000);
    txtLoadCurrent->setPrecision(1);
    connect(txtLoadVoltage, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtLoadVoltageCommit(v); });
    // Enter with an empty text sends the parameter's own value again.
    connect(txtLoadCurrent, &VKBoundSpinEdit::enterPressed, this, [this] {
        m_logic.txtLoadCurrentCommit(txtLoadCurrent->textEmpty() ? std::nullopt
                                                                 : std::optional<double>(txtLoadCurrent->value()));
    });
    connect(txtLoadCurrent, &VKBoundSpinEdit::arrowStep, this,
            [this] { m_logic.txtLoadCurrentCommit(txtLoadCurrent->value()); });
    connect(txtLoadCurrent, &VKBoundSpinEdit::editExit, this, [this] {
        if (txtLoadCurrent->editPending() && !txtLoadCurrent->textEmpty())
            m_logic.txtLoadCurrentCommit(txtLoadCurrent->value());
        txtLoadCurrent->clearEditPending();
    });
    connect(CBLoadNeutralConnected, &QCheckBox::clicked, this,
            [this](bool c) { m_logic.CBLoadNeutralConnectedClick(c); });
    connect(AdvToolButton6, &QPushButton::clicked, this, [this] { m_logic.ResetEnergyClick(); });
    connect(SS_WriteEnabled, &QCheckBox::clicked, this, [this](bool c) { m_logic.SS_WriteEnabledChanged(c); });
    connect(CBClEnable, &QCheckBox::clicked, this, [this](bool c) {
        const bool shown = m_logic.CBClEnableClick(c);
        if (CBClEnable->isChecked() != shown) {
            QSignalBlocker b(CBClEnable);
            CBClEnable->setChecked(shown);
        }
    });
    connect(TBFiring, &QToolButton::clicked, this, [this] { openPopup(SPFiring, TBFiring, true); });
    connect(TBFeedBack, &QToolButton::clicked, this, [this] { openPopup(SPFeedBack, TBFeedBack, true); });
    connect(TBSerialCom, &QToolButton::clicked, this, [this] {
        std::optional<QString> name;
        if (!m_logic.SerialComClick(&name))
            return;
        if (name)
            setText(txtPrifinetName, *name);
        openPopup(SPSerialCom, TBSerialCom, false);
    });
    connect(TBBakeout, &QToolButton::clicked, this, [this] { openPopup(SPBakeOut, TBBakeout, false); });
    connect(TBSaveImg, &QToolButton::clicked, this, [this] { VKSaveFormImg(window()); });
    connect(TBFastTune, &QToolButton::clicked, this, &TFormTALIXZelTest1::TBFastTuneClick);
    connect(TBFastTune2, &QToolButton::clicked, this, &TFormTALIXZelTest1::TBFastTune2Click);
    connect(TBLoadAnalyze, &QToolButton::clicked, this, &TFormTALIXZelTest1::TBLoadAnalyzeClick);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TFormTALIXZelTest1::PrepareOnLine() { SEIndirizzo->setValueQuiet(m_logic.UnitAddress()); }

void TFormTALIXZelTest1::OnLineChanged(bool on)
{
    if (on) {
        scanner->setActiveColour(VKBgr(clScannerNormal));
        scanner->setActiveColour(VKBgr(clGreen));
    }
}

void TFormTALIXZelTest1::SecurityLabelClicked()
{
    VKFormSecurity().Execute();
    RefreshComponentAccessLevel();
}

bool TFormTALIXZelTest1::CheckInitialValue()
{
    const TVKTalixZelOnLine ramp = m_logic.SafetyRampPreset(m_variant);
    QSignalBlocker b1(cbFirHC_SR), b2(cbFirDT_SR);
    if (ramp.hcSafetyRamp)
        cbFirHC_SR->setChecked(*ramp.hcSafetyRamp);
    if (ramp.dtSafetyRamp)
        cbFirDT_SR->setChecked(*ramp.dtSafetyRamp);
    // The unit passed its check before the thread was made: only now is it unlocked.
    if (!m_logic.UnlockUnit())
        return false;
    CheckModel(-1);
    const TVKTalixZelOnLine o = m_logic.OnLineScales(m_variant);
    if (o.voltageMax) {
        _DMVoltage->setMaximum(*o.voltageMax);
        _DMVoltage->setMaxText(QString::number(*o.voltageMax) + u'V');
    }
    if (o.extendedBoxes)
        for (const char *n : {"ChkBPar34f", "ChkBPar34g"})
            setVis(m_binder.Widget(QString::fromLatin1(n)), *o.extendedBoxes);
    return true;
}

bool TFormTALIXZelTest1::CheckUnitFirst()
{
    return m_logic.CheckUnitFirst(m_variant, [this] { GoOffLine(); });
}

bool TFormTALIXZelTest1::CheckOnline(int opt1) { return Session().CheckOnline(opt1); }


void TFormTALIXZelTest1::SEIndirizzoCommit()
{
    if (!m_logic.AddressCommit(SEIndirizzo->value()))
        SEIndirizzo->setValueQuiet(m_logic.UnitAddress());
}

void TFormTALIXZelTest1::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_variant.refreshAccessOnShow)
        RefreshComponentAccessLevel();
    VKLanguage();
    CheckModel(-1);
    // Off line the box says which address the search will use, not an empty 0.
    if (!IsOnLine())
        SEIndirizzo->setValueQuiet(m_logic.UnitAddress());
    GBOnLine->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Refresh

void TFormTALIXZelTest1::_tmrPollingTimer()
{
    RefreshComponentAccessLevel();
    VKOptionVisualization();
    VKRefreshTestValue();
    VKRefreshEnergy();
    VKBlinking();
    scanner->setActiveColour(VKBgr(Session().LinkError() ? clRed : clScannerNormal));
}

void TFormTALIXZelTest1::VKBlinking()
{
    if (T1.elapsed() > 1000) {
        bBlinksts = !bBlinksts;
        T1.restart();
    }
}

void TFormTALIXZelTest1::RefreshComponentAccessLevel()
{
    const TVKTalixZelAccess a = m_logic.Access(m_variant);
    // The level text is a language lookup: only asked again when the level or model changed.
    const QString model = m_logic.ModelKey();
    if (a.level != m_shownLevel || model != m_shownLevelModel) {
        m_shownLevel = a.level;
        m_shownLevelModel = model;
        setText(lblSecurity, VKFormSecurity().GetStringLevel());
    }
    setVis(pnlPI, a.piPanel);
    setVis(TBFastTune, a.fastTune);
    setVis(SBCurrentLinitPnl, a.currentLimitPanel);
}

void TFormTALIXZelTest1::showLight(QWidget *led, QWidget *caption, bool present)
{
    for (QWidget *w : {led, caption}) {
        if (!m_variant.absentLightsGreyed) {
            setVis(w, present);
            continue;
        }
        if (!w)
            continue;
        setVis(w, true);
        // The page's own greying, not one that a greyed panel around it passes down.
        if (w->testAttribute(Qt::WA_ForceDisabled) == present)
            w->setEnabled(present);
    }
}

void TFormTALIXZelTest1::VKOptionVisualization()
{
    const TVKTalixZelOptions o = m_logic.Options(m_variant);
    showLight(LedHB, lblHB, o.hb);
    setVis(m_binder.Widget(QStringLiteral("ChkBPar34")), o.hb);
    setVis(m_binder.Widget(QStringLiteral("ChkBPar34a")), o.hb);
    setVis(m_binder.Widget(QStringLiteral("ChkBPar34b")), o.currentLimitAlarm);
    setVis(SPTotalizer, o.totaliser);
    setVis(PanRetransmission, o.retransmission);
    if (!o.fieldbusTabs) {
        for (int tab : {1, 2})
            if (OPComm->isTabVisible(tab))
                OPComm->setTabVisible(tab, false);
    }
    setVis(pmlDo1DWPar, o.do1Watchdog);
    setVis(pmlDo1HBPar, o.do1HeatBreak);
    setText(lblSN, o.serialNumber);
}

void TFormTALIXZelTest1::VKRefreshTestValue()
{
    m_binder.Refresh();
    m_view = m_logic.BuildView(bBlinksts, m_binder.Texts(), m_variant);
    setVis(m_binder.Widget(QStringLiteral("ChkBPar34d")), m_view.extendedUnit);
    if (m_logic.UnitTypeChanged())
        CheckModel(0);
    applyView(m_view);
    applyVariantView(m_view);
    VKWaitHide();
}

void TFormTALIXZelTest1::applyView(const TVKTalixZelView &v)
{
    using V = TVKTalixZelVariant;
    const V &var = m_variant;
    // Write-enable slider
    if (var.writeEnableSlider) {
        setVis(SS_WriteEnabled, v.writeEnableVisible);
        if (SS_WriteEnabled->isChecked() != v.writeEnableOn) {
            QSignalBlocker b(SS_WriteEnabled);
            SS_WriteEnabled->setChecked(v.writeEnableOn);
        }
    }
    // Communication panels
    if (!CBCom2Enable->hasFocus() && CBCom2Enable->isChecked() != v.com2Checked) {
        QSignalBlocker b(CBCom2Enable);
        CBCom2Enable->setChecked(v.com2Checked);
    }
    if (QWidget *cb45 = m_binder.Widget(QStringLiteral("CBPar45")))
        cb45->setEnabled(v.com2BaudEnabled);
    if (OPComm->isTabVisible(1) != v.com2TabVisible)
        OPComm->setTabVisible(1, v.com2TabVisible);
    if (OPComm->isTabVisible(2) != v.wifiTabVisible)
        OPComm->setTabVisible(2, v.wifiTabVisible);
    setVis(pnlCom2Profibus, v.profibusPanel);
    setVis(pnlCom2ProfNet, v.profinetPanel);
    setVis(pnlCom2ModbusTCP, v.modbusTcpPanel);
    setVis(pnlCom2MODBUS, v.modbusRtuPanel);
    setText(AEWiFiAddress, v.wifiAddress);
    if (!txtHostName->hasFocus())
        setText(txtHostName, v.hostName);

    // Editors of the firing pages and the load
    auto spinTo = [](QAbstractSpinBox *s, double value) {
        if (s->hasFocus())
            return;
        QSignalBlocker b(s);
        if (auto *i = qobject_cast<QSpinBox *>(s)) {
            if (i->value() != int(value))
                i->setValue(int(value));
        } else if (auto *d = qobject_cast<QDoubleSpinBox *>(s)) {
            if (d->value() != value)
                d->setValue(value);
        }
    };
    for (QSpinBox *s : {txtNumBurst_BF, txtNumBurst_BFS, txtNumBurst_BFDT})
        spinTo(s, v.burst);
    spinTo(txtZC_TC, v.zcCycle);
    spinTo(txtBurstDT, v.delayTrigger);
    spinTo(txtLoadVoltage, v.loadVoltage);
    if (txtLoadCurrent->singleStep() != v.loadCurrentStep)
        txtLoadCurrent->setSingleStep(v.loadCurrentStep);
    if (txtLoadCurrent->precision() != v.loadCurrentDecimals)
        txtLoadCurrent->setPrecision(v.loadCurrentDecimals);
    if (!txtLoadCurrent->hasFocus() && txtLoadCurrent->value() != v.loadCurrent)
        txtLoadCurrent->setValueQuiet(v.loadCurrent);

    // Gauges
    if (var.voltageGauge != V::VoltageGauge::None) {
        _DMVoltage->setPosition(v.voltage);
        if (v.voltageScaled) {
            _DMVoltage->setMaximum(v.voltageMax);
            _DMVoltage->setMaxText(v.voltageMaxText);
        }
    }
    setText(LEDCurrent1, v.currentText);
    if (var.currentGauge != V::CurrentGauge::None) {
        _DMCurrent->setPosition(v.current);
        if (v.threePhaseCurrent) {
            _DMCurrent->setExtraNeedle(1, v.current2);
            _DMCurrent->setExtraNeedle(2, v.current3);
        }
        _DMCurrent->setMaximum(v.currentMax);
        _DMCurrent->setMaxText(v.currentMaxText);
        if (var.currentSplit)
            _DMCurrent->setSplitPosition(v.currentSplit);
    }
    if (var.outputGauge != V::OutputGauge::None)
        _DMReadPower->setPosition(v.output);
    // Reference, rescaling, current limit
    if (var.singleReference && !SBPw->hasFocus() && !SBPw->isSliderDown() && SBPw->value() != v.setPoint) {
        QSignalBlocker b(SBPw);
        SBPw->setValue(v.setPoint);
    }
    if (var.rescaleWarning) {
        setVis(lblSE16, v.rescaleWarning);
        if (QWidget *se16 = m_binder.Widget(QStringLiteral("SE16"))) {
            const QString style = v.rescaleWarning ? QStringLiteral("background: red;") : QString();
            if (se16->styleSheet() != style)
                se16->setStyleSheet(style);
        }
    }
    if (var.currentLimitDisplay) {
        setText(_LEDCurrenttLimitReal, v.currentLimitRealText);
        setText(lblCurrenttLimit, v.currentLimitText);
    }
    if (var.currentLimitSlider && !TBCurrentLimit->hasFocus() && !TBCurrentLimit->isSliderDown()
        && TBCurrentLimit->value() != v.currentLimitPercent) {
        QSignalBlocker b(TBCurrentLimit);
        TBCurrentLimit->setValue(v.currentLimitPercent);
    }
    // Command buttons
    setButtonState(GBDI1, v.di1, false);
    setButtonState(GBDI2, v.di2, false);
    if (var.singleReference) {
        if (TBEnable->isChecked() != v.enabled) {
            QSignalBlocker b(TBEnable);
            TBEnable->setChecked(v.enabled);
        }
        setText(TBEnable, v.enableCaption);
        setButtonState(GBInpSelVK64N, v.referenceFromPage, false);
        for (QWidget *w : std::initializer_list<QWidget *>{SBPw, GBPW0, GBPW50, GBPW100})
            setVis(w, v.referenceFromPage);
        setButtonState(GBInp1_2_Selection, v.input2Selected, true);
    }
    if (var.currentLimitSlider) {
        setButtonState(GBCurLimSel, v.currentLimitFromPage, false);
        setVis(TBCurrentLimit, v.currentLimitFromPage);
    }
    // Input 2 and a repaint when its function or input 1 changed
    RefreshInput2();
    if (v.repaint)
        SBTalixZEL->widget()->update();
    // Firing monitor
    if (v.firingWordChanged)
        clearTabMarks(OPFiring, v.firingPage ? *v.firingPage : -1);
    if (v.firingLabel)
        setText(lblMonFiring_, *v.firingLabel);
    if (v.firingPage)
        markTab(OPFiring, *v.firingPage);
    if (!v.firingForced) {
        if (v.hcSafetyRamp && !cbFirHC_SR->hasFocus() && cbFirHC_SR->isChecked() != *v.hcSafetyRamp) {
            QSignalBlocker b(cbFirHC_SR);
            cbFirHC_SR->setChecked(*v.hcSafetyRamp);
        }
        if (v.dtSafetyRamp && !cbFirDT_SR->hasFocus() && cbFirDT_SR->isChecked() != *v.dtSafetyRamp) {
            QSignalBlocker b(cbFirDT_SR);
            cbFirDT_SR->setChecked(*v.dtSafetyRamp);
        }
        if (!CBLoadNeutralConnected->hasFocus() && CBLoadNeutralConnected->isChecked() != v.neutral) {
            QSignalBlocker b(CBLoadNeutralConnected);
            CBLoadNeutralConnected->setChecked(v.neutral);
        }
        clearTabMarks(OPFeedback, v.controlPage ? *v.controlPage : -1);
        if (v.controlLabel)
            setText(lblMonFeedback, *v.controlLabel);
        if (v.controlPage)
            markTab(OPFeedback, *v.controlPage);
        if (v.requestText)
            setText(lblInputRequest, *v.requestText);
    }
    // Captions and monitor labels
    LEDDi1->setCaption(v.di1Caption);
    LEDDi2->setCaption(v.di2Caption);
    setText(lblMonSize, v.monSize);
    setText(lblMonInput1, v.monInput1);
    setText(lblMonInput2, v.monInput2);
    setText(lblMonAux, v.monAux);
    setText(lblMaxVolt, v.monMaxVolt);
    setText(lblDtaLog, v.monDataLog);
    if (var.lineVoltageLabel)
        setText(lblMonVLine, v.monVLine);
    // Lights
    LEDDi1->setOn(v.lights.di1);
    LEDDi2->setOn(v.lights.di2);
    LedON->setOn(v.lights.on);
    LedSC->setOn(v.lights.sc);
    LedHB->setOn(v.lights.hb);
    if (var.fuseFanMemoryLeds) {
        LedFUSE_HP->setOn(v.lights.fuse);
        LedANEM_HP->setOn(v.lights.fan);
        LedTH_Mem->setOn(v.lights.thMemory);
        showLight(LedFUSE_HP, lblLedFuse, v.lights.fuseAndFanShown);
        showLight(LedANEM_HP, lblLedAnem, v.lights.fuseAndFanShown);
    }
    if (v.thermalColour)
        LedTH->setOnColour(VKBgr(*v.thermalColour));
    LedTH->setOn(v.lights.th);
    if (var.singleReference)
        LedRUN->setOn(v.lights.run);
    if (var.bakeoutLed)
        LedBakeout->setOn(v.bakeoutLed);
    if (var.currentLimitColours) {
        _DMCurrent->setSplitColour(VKBgr(v.currentLimitActive ? clRed : clLimitNormal));
        const QString sliderStyle = v.currentLimitActive
            ? QStringLiteral("QSlider::sub-page:horizontal { background: #FF0000; }")
            : QStringLiteral("QSlider::sub-page:horizontal { background: #008000; }");
        if (TBCurrentLimit->styleSheet() != sliderStyle)
            TBCurrentLimit->setStyleSheet(sliderStyle);
        LedILim->setOn(v.currentLimitActive);
    }
    // A new current-limit option reloads the input 2 list
    if (var.input2 && v.reloadInput2List)
        reloadCombo116();
}

void TFormTALIXZelTest1::reloadCombo116()
{
    auto *cb = qobject_cast<VKBoundCombo *>(m_binder.Widget(QStringLiteral("CBPar116")));
    if (!cb)
        return;
    QSignalBlocker b(cb);
    cb->clear();
    cb->addItems(m_logic.Input2Items());
}

void TFormTALIXZelTest1::VKRefreshEnergy()
{
    setText(lblEnergy1_1, m_view.energyPower);
    setText(lblEnergy1_2, m_view.energyPower2);
    setText(lblEnergy2_1, m_view.energyCosPhi);
    setText(lblEnergy3_1, m_view.energyTotal);
    if (!SPTotalizer->isHidden())
        addEnergyPoint(m_view.powerValue);
}

void TFormTALIXZelTest1::addEnergyPoint(double value)
{
    // The chart takes one point per interval (the mean of the ticks in it): redrawing the line
    // on every tick would cost more than the rest of the refresh together.
    if (!m_energyPanel->Content())
        return;
    m_energySum += value;
    ++m_energyCount;
    if (m_energyChartTimer.isValid() && m_energyChartTimer.elapsed() < EnergyChartIntervalMs)
        return;
    m_energyChartTimer.start();
    const double mean = m_energySum / m_energyCount;
    m_energySum = 0;
    m_energyCount = 0;
    const qint64 t = QDateTime::currentMSecsSinceEpoch();
    m_series->append(double(t), mean);
    // Only the minute on show is kept: a page left on line for days must not grow without end.
    const double oldest = double(t - 60 * 1000);
    int drop = 0;
    const int n = m_series->count();
    while (drop < n && (m_series->at(drop).x() < oldest || n - drop > EnergyChartMaxPoints))
        ++drop;
    if (drop > 0)
        m_series->removePoints(0, drop);
    double maxY = 0;
    for (int i = 0; i < m_series->count(); ++i)
        maxY = std::max(maxY, m_series->at(i).y());
    m_axisY->setMax(maxY > 10 ? maxY * 1.2 : 12);
    if (double(t) > m_axisX->max())
        m_axisX->setRange(double(t - 60 * 1000), double(t));
}

void TFormTALIXZelTest1::CheckModel(int ForzaRefresh)
{
    if (!m_logic.LayoutDue(ForzaRefresh))
        return;
    const Layout l = m_logic.UnitLayout(m_variant, VKA_OpenMode);
    setVis(CBLoadNeutralConnected, l.neutralBox);
    if (l.refreshInput2)
        RefreshInput2();
    for (int i = 0; i < FiringPageCount; ++i)
        if (l.firingTabs[i] && OPFiring->isTabVisible(i) != *l.firingTabs[i])
            OPFiring->setTabVisible(i, *l.firingTabs[i]);
    auto opt = [](QWidget *w, const std::optional<bool> &v) {
        if (v)
            setVis(w, *v);
    };
    opt(m_binder.Widget(QStringLiteral("SE25b")), l.se25b);
    opt(SBCurrentLinit, l.currentLimitPanel);
    opt(pnlCurrentLinitRef, l.currentLimitRef);
    opt(LedILim, l.ledILim);
    opt(lblIlim, l.ledILim);
    // The light's own caption goes with it: a caption with no light beside it reads as a fault.
    opt(findChild<QLabel *>(QStringLiteral("lblLedILim")), l.ledILim);
    opt(pnlZEL3phAmp, l.threePhaseAmps);
    opt(SPTitle, l.title);
    opt(cbFirDT_SR, l.safetyRampBoxes);
    opt(cbFirHC_SR, l.safetyRampBoxes);
    if (l.extraNeedleOpacity)
        _DMCurrent->setExtraOpacity(*l.extraNeedleOpacity);
    if (l.mainNeedleColour)
        _DMCurrent->setNeedleColour(VKBgr(*l.mainNeedleColour));
}

void TFormTALIXZelTest1::RefreshInput2()
{
    if (!m_variant.input2)
        return;
    const Input2Layout l = m_logic.Input2();
    if (l.currentLimitPanel)
        setVis(SBCurrentLinit, *l.currentLimitPanel);
    setVis(lblcurrentLimitSel, l.currentLimitSelector);
    setVis(GBCurLimSel, l.currentLimitSelector);
    setVis(PanInput2, true);
    setVis(m_binder.Widget(QStringLiteral("lblValPar116")), l.input2Value);
    setVis(GBInp1_2_Selection, l.inputSelection);
    WriteAI();
}

void TFormTALIXZelTest1::WriteAI()
{
    if (!imgAI || !m_variant.routing)
        return;
    RoutingGeometry g;
    g.panel = imgAI->rect();
    g.selector = GBInpSelVK64N->geometry();
    g.input12 = GBInp1_2_Selection->geometry();
    g.currentLimit = GBCurLimSel->geometry();
    g.input12Shown = !GBInp1_2_Selection->isHidden();
    g.currentLimitShown = !GBCurLimSel->isHidden();
    if (const QWidget *v = m_binder.Widget(QStringLiteral("lblValPar116")); v && v->parentWidget() == imgAI) {
        g.value116 = v->geometry();
        g.value116Shown = !v->isHidden();
    }
    int captions = 0;
    for (const QWidget *w : std::initializer_list<const QWidget *>{lblExtInput, lblInputSelection, lblcurrentLimitSel})
        captions = std::max(captions, w->geometry().right());
    g.wayLeft = std::min(captions + 6, g.selector.left());
    imgAI->SetLines(RoutingLines(g, m_logic.Input2Function()));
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

// ---------------------------------------------------------------------------------------------
// Tools

void TFormTALIXZelTest1::TBFastTuneClick()
{
    if (!CheckOnline(0))
        return;
    RefreshComponentAccessLevel();
    m_logic.ServiceUnlock();
    VKOpenTool(TVKTool::Tune);
}

void TFormTALIXZelTest1::TBFastTune2Click()
{
    if (CheckOnline(1))
        VKOpenTool(TVKTool::FastSet);
}

void TFormTALIXZelTest1::TBLoadAnalyzeClick()
{
    VKOpenTool(TVKTool::Scope);
}

// ---------------------------------------------------------------------------------------------
// Small helpers of the form

void TFormTALIXZelTest1::setButtonState(QToolButton *b, int val, bool reverse)
{
    if (val != 0 && val != 1)
        return;
    const int image = reverse ? 1 - val : val;
    if (b->property("imageIndex").toInt() == image && !b->styleSheet().isEmpty())
        return;
    b->setProperty("imageIndex", image);
    b->setText(switchText(image));
    const QColor c = VKBgr(val ? clButtonOn : clButtonOff);
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; %2 }")
                         .arg(c.name(), image == 1 ? QStringLiteral("font-weight: bold;") : QString()));
}

int TFormTALIXZelTest1::buttonImage(const QToolButton *b) { return b->property("imageIndex").toInt(); }

void TFormTALIXZelTest1::markTab(QTabWidget *pager, int page)
{
    if (page < 0 || page >= pager->count())
        return;
    if (pager->currentIndex() != page) {
        QSignalBlocker b(pager);
        pager->setCurrentIndex(page);
    }
    if (pager->tabIcon(page).isNull())
        pager->setTabIcon(page, markerIcon());
}

void TFormTALIXZelTest1::clearTabMarks(QTabWidget *pager, int keep)
{
    for (int i = 0; i < pager->count(); ++i)
        if (i != keep && !pager->tabIcon(i).isNull())
            pager->setTabIcon(i, QIcon());
}

void TFormTALIXZelTest1::openPopup(TVKTestPopup *p, QWidget *below, bool checkOnline)
{
    if (checkOnline && !CheckOnline(1))
        return;
    p->adjustSize();
    const QPoint at = below->mapToGlobal(QPoint(below->width() / 2 - p->width() / 2, below->height()));
    p->move(at);
    p->show();
    p->raise();
}

bool TFormTALIXZelTest1::eventFilter(QObject *o, QEvent *e)
{
    // Ctrl+Alt+left click on the firing pager shows or hides the tabs the unit type keeps hidden.
    if ((o == OPFiring || (OPFiring && o == OPFiring->tabBar())) && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::LeftButton && me->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
            VKA_OpenMode = !VKA_OpenMode;
            CheckModel(-1);
            return true;
        }
    }
    if ((o == LedTH || o == LedFUSE_HP || o == LedTH_Mem || o == LedANEM_HP)
        && (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)) {
        if (const QString hint = m_logic.ThermalHint(); !hint.isEmpty())
            LedTH->setToolTip(hint);
    }
    return TVKTestPageForm::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// Binder host

TVKValue *TFormTALIXZelTest1::BinderParam(int n) const { return Session().Par(n); }
uint16_t TFormTALIXZelTest1::BinderImageWord(int n) const { return Session().Word(n); }
QString TFormTALIXZelTest1::BinderTabName() const { return m_logic.TabName(); }
bool TFormTALIXZelTest1::ThreadExists() const { return Session().ThreadExists(); }
void TFormTALIXZelTest1::PollWrite(int par, uint16_t value) { Session().PollWrite(par, value); }
void TFormTALIXZelTest1::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    Session().PollWriteAndDelay(par, value, delayMs);
}
void TFormTALIXZelTest1::ForceWrite(int par, uint16_t value) { Session().ForceWrite(par, value); }
bool TFormTALIXZelTest1::ChekWriteFromFieldBus() { return m_logic.ChekWriteFromFieldBus(); }
bool TFormTALIXZelTest1::TestLevel(uint16_t need) { return VKFormSecurity().TestLevel(need); }

void TFormTALIXZelTest1::OverrideSpin(const QString &name, VKBoundSpinEdit *spin)
{
    if (m_variant.retransmissionScale)
        VKTalixCSExOverride(name, spin, Session().Recipe());
}

bool TFormTALIXZelTest1::ComboShownText(int n, QString *text) { return m_logic.Input2ComboText(n, text); }

// ---------------------------------------------------------------------------------------------
// Texts

void TFormTALIXZelTest1::VKLanguage()
{
    m_binder.Texts().Clear();
    m_shownLevel = -1;
    auto t = [this](const char *key) { return m_logic.Text(QString::fromLatin1(key)); };
    SPStrum->setTitle(t("Title"));
    setText(TBEnable, t(TBEnable->isChecked() ? "TBEnable_Disable" : "TBEnable_Enable"));
    setText(lblExtInput, t("lblExtInput"));
    setText(lblInputSelection, t("lblInputSelection"));
    setText(lblCommsAddress, t("Address"));
    setText(lblMonVoltage, t("MonVoltage"));
    setText(lblMonPower, t("MonPower"));
    setText(lblMonCurrentR, t("MonCurrentR"));
    setText(lblInputRequest, t("InputRequest"));
    setText(lblMonFiring_, t("MonFiring"));
    setText(TBFiring, t("MonFiring"));
    setText(lblMonFeedback, t("MonFeedback"));
    setText(TBFeedBack, t("MonFeedback"));
    for (QToolButton *b : {TBSerialCom, TBLoadAnalyze, TBFastTune2, TBSaveImg, TBBakeout})
        setText(b, m_logic.Text(b->objectName()));
    for (const char *n : {"lblInput1_Type", "lblInput2_Type", "lblInput2_Function"})
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(n)))
            setText(l, t(n));
    PanInput1->setTitle(t("lblInput1_Title"));
    PanInput2->setTitle(t("lblInput2_Title"));
    PanRetransmission->setTitle(t("PanRetransmission"));
    SPTotalizer->setTitle(t("SPTotalizer"));
    setText(SS_WriteEnabled, t("SS_WriteEnabled"));
    // Captions keyed by the control's own name.
    for (QWidget *root : std::initializer_list<QWidget *>{this, SPFiring})
        for (const char *n : {"lblInpRef", "lblFirZC", "lblFirSC", "lblFirBF", "lblFirBF_S", "lblFirBF_DT",
                              "lblFirPA_S", "lblFirPA", "lblFirHC", "lblCLRef"})
            if (auto *l = root->findChild<QLabel *>(QString::fromLatin1(n)))
                setText(l, t(n));
    setText(cbFirDT_SR, t("cbFirDT_SR"));
    setText(cbFirHC_SR, t("cbFirHC_SR"));
    setText(GBOnLine, t("OnLine"));
    static const char *const fireKeys[8] = {"FiringZC", "FiringSC", "FiringBF", "FiringBF_S",
                                            "FiringBF_DT", nullptr, "FiringPA_S", "FiringHC"};
    for (int i = 0; i < 8; ++i)
        if (fireKeys[i])
            OPFiring->setTabText(i, t(fireKeys[i]));
    setText(lblCurrentLimit, LNG_GetStringName(m_logic.TabName(), static_cast<uint16_t>(RegCurrentLimit)));
    setText(lblcurrentLimitSel, t("lblCurrentLimit"));
    setText(lblLoadVoltage, t("lblLoadVoltage"));
    setText(lblLoadCurrent, t("lblLoadCurrent"));
    setText(lblTuneLoad, t("lblTuneLoad"));
    static const std::pair<const char *, const char *> feed[] = {{"lblFeedV2", "pnlFeedV2"}, {"lblFeedV", "pnlFeedV"},
                                                                 {"lblFeedI", "pnlFeedI"},   {"lblFeedP", "pnlFeedP"},
                                                                 {"lblFeedNO", "pnlFeedNO"}, {"lblFeedExt", "pnlFeedExt"}};
    for (const auto &f : feed)
        if (auto *l = SPFeedBack->findChild<QLabel *>(QString::fromLatin1(f.first)))
            setText(l, t(f.second));
    if (!m_variant.languageKeysNotSet.contains(QStringLiteral("LedANEM_HP")))
        setText(lblLedAnem, t("LedANEM_HP"));
    // The status LEDs' captions; the limit's caption beside the reference says the same.
    for (const char *n : {"LedTH_Mem", "LedILim", "LedFUSE_HP"}) {
        const QString key = QString::fromLatin1(n);
        QLabel *l = key == u"LedFUSE_HP" ? lblLedFuse : findChild<QLabel *>(QStringLiteral("lbl") + key);
        if (l && !m_variant.languageKeysNotSet.contains(key))
            setText(l, t(n));
    }
    if (lblIlim)
        setText(lblIlim, t("LedILim"));
    setText(txtHostNameBtn, t("txtHostNameBtn"));
    // The module's link texts (what a click opens comes from the registers, not from here).
    for (QLabel *l : {HTMLabel1, HTMLabel2, HTMLabel3})
        setText(l, QStringLiteral("<a href=\"module\">") + t(l->objectName().toLatin1().constData()).toHtmlEscaped()
                       + QStringLiteral("</a>"));
}

// ---------------------------------------------------------------------------------------------
// Instances

TFormTALIXZelTest1 *TVKTalixZelTestPage(const QString &key, QWidget *parent)
{
    TFormTALIXZelTest1 **slot = key == u"TALIXC"      ? &FormTALIXZelTest1
        : key == u"TALIXC2PH"                          ? &FormTalixC2PHTest1
        : key == u"TALIXC3PH"                          ? &FormTalixC3PHTest1
        : key == u"TALEX"                              ? &FormTaleXTest1
        : key == u"TALEX3PH"                           ? &FormTaleX3PHTest1
                                                       : nullptr;
    if (!slot)
        return nullptr;
    if (!*slot) {
        *slot = new TFormTALIXZelTest1(parent);
        (*slot)->setObjectName(key == u"TALIXC" ? QStringLiteral("FormTALIXZelTest1")
                                                : QStringLiteral("Form%1Test1").arg(key));
    }
    return *slot;
}
