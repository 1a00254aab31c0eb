/*
 * Builds, in code, a tuning window for a TALIX unit, in a C kind and an S kind. Each control
 * carries a binder-style name such as ATxtParN, SEn or CBParN, and m_binder ties it to a parameter
 * of a test session that borrows the TEST page's polling thread. User commands go to the
 * TVKTalixZelTune logic object. Every refresh takes a view from that logic and copies it onto the
 * widgets with applyView, followed by the binder's own Refresh. The constructor must build the
 * widgets before binding, captions and texts, because those steps find the controls by name. Each
 * kind keeps its one open window in a global pointer, which openPage reuses and which close or
 * destruction clears.
 */
#include "TFormTalixZelTune.h"

#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKNameBinderWidgets.h"
#include "VKRichText.h"
#include "VKSignalLed.h"
#include "VKTalixCRegs.h"
#include "VKTalixCSExOverride.h"
#include "VKTalixZelPoller.h"
#include "VKUnitWordsTalixC.h"
#include "TFormSecurity.h"

#include "VKWheelPolicy.h"

#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// The open window of each kind, or null when there is none. openPage reuses the window these point
// at, and closeEvent and the destructors reset them.
TFormTalixZelTune *FormTalixZelTune = nullptr;
TFormTalixSTune *FormTalixSTune = nullptr;

namespace {

// Every control gets its name here. Both the binder and findChild locate controls by name, so a
// name must follow the binder's pattern exactly.
template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QLabel *label(const QString &name, const QString &text = QString())
{
    return named(new QLabel(text), name);
}

// Changes the widget only when its visibility relative to its parent differs from the wanted
// state. As a result the 10 ms refresh does not re-show or re-hide widgets on every tick, and a
// control on a hidden tab still counts as visible. A null widget, such as a label findChild did
// not find, is ignored.
void setVis(QWidget *w, bool on)
{
    if (w && w->isVisibleTo(w->parentWidget()) != on)
        w->setVisible(on);
}

// Like setVis: the widget is touched only on a change, and a null widget is skipped.
void setEn(QWidget *w, bool on)
{
    if (w && w->isEnabled() != on)
        w->setEnabled(on);
}

// Signals are blocked so that a check set by the refresh does not reach toggled handlers as though
// the user had made it. The button must not be null.
void setChecked(QAbstractButton *b, bool on)
{
    if (b->isChecked() == on)
        return;
    QSignalBlocker block(b);
    b->setChecked(on);
}

// Language keys of the pages' captions, in their order.
const char *const PageKeys[TunePageCount] = {
    "TunePageRetransmission", "TunePageInput1",  "TunePageInput2",  "TunePageDigital",
    "TunePageLog",            "TunePageSerial",  "TunePageWatchDog", "TunePageWiFi",
    "TunePageDisplay",        "TunePageSaveRestore", "TunePagePasswords"};

// Starting width only; the layout's minimum size can make the window wider.
constexpr int PageWidth = 856;
// Refresh interval. tmrRefreshTimer stops the timer while a tick runs, so the gap is counted from
// the end of each tick.
constexpr int RefreshMs = 10;

} // namespace

// The C kind. It claims FormTalixZelTune only when no C window is registered yet, so a second C
// window made directly leaves the global on the first.
TFormTalixZelTune::TFormTalixZelTune(QWidget *parent) : TFormTalixZelTune(parent, TVKTuneKind::C)
{
    setObjectName(QStringLiteral("FormTalixZelTune"));
    if (!FormTalixZelTune)
        FormTalixZelTune = this;
}

// m_logic receives *m_session, so m_session has to be constructed first; class members are
// initialised in their declaration order.
TFormTalixZelTune::TFormTalixZelTune(QWidget *parent, TVKTuneKind kind)
    : QWidget(parent, Qt::Window),
      m_kind(kind),
      m_session(std::make_unique<TVKTestSession>(VKTalixZelPollerInstance(), [] {
          TVKTestSession::Profile p;
          p.borrowsThread = true;   // the thread of the TEST page that opened it
          return p;
      }())),
      m_logic(std::make_unique<TVKTalixZelTune>(kind, *m_session, VKTalixZelPollerInstance())),
      m_binder(*this, VKNameBinder::Config{})
{
    // Closing deletes the window. closeEvent has already cleared the global, so the next opener
    // creates a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    // Its fields write to the unit: a held gesture writes once, typed text only when committed,
    // and a write that does not reach the unit leaves the fields showing the unit's values.
    VKWheelPolicy::MarkLive(this);
    // When the session refuses a write, the pending edits end and the fields show the unit's
    // values again.
    connect(m_session.get(), &TVKTestSession::writeRefused, this, [this] { VKWheelPolicy::EndEdits(this); });
    // The steps run in this order: widgets first, then binding by name, captions from the bound
    // entries, texts and title, and finally the first view. The refresh timer is only set up here;
    // FormShow starts it.
    buildForm();
    // FormCreate: the options pager on its first page, the controls bound, the title.
    OPOptions->setCurrentIndex(TunePageRetransmission);
    m_binder.Bind(this);
    bindCaptions();
    VKLanguage();
    // The recipe can be null, and then the title begins with a blank.
    const TVKRecipes *r = m_session->Recipe();
    lblTitle->setText((r ? r->ModelDisplay : QString()) + QLatin1Char(' ')
                      + LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("TuneTitle"), QStringLiteral("Tune")));
    setWindowTitle(lblTitle->text());
    connectCommands();
    tmrRefresh.setInterval(RefreshMs);
    connect(&tmrRefresh, &QTimer::timeout, this, &TFormTalixZelTune::tmrRefreshTimer);
    applyView(m_logic->BuildView());
}

// When the S kind is destroyed, this base destructor also runs; its comparison fails for an S
// window, and the derived destructor has already cleared FormTalixSTune.
TFormTalixZelTune::~TFormTalixZelTune()
{
    tmrRefresh.stop();
    if (FormTalixZelTune == this)
        FormTalixZelTune = nullptr;
}

// Delegates to the two-argument constructor, which leaves FormTalixZelTune untouched, so only
// FormTalixSTune is claimed.
TFormTalixSTune::TFormTalixSTune(QWidget *parent) : TFormTalixZelTune(parent, TVKTuneKind::S)
{
    setObjectName(QStringLiteral("FormTalixSTune"));
    // The over-temperature light of the TALIX S is aqua.
    LedTH->setOnColour(QColor(0, 255, 255));
    if (!FormTalixSTune)
        FormTalixSTune = this;
}

TFormTalixSTune::~TFormTalixSTune()
{
    if (FormTalixSTune == this)
        FormTalixSTune = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Layout

void TFormTalixZelTune::buildForm()
{
    // The layout's minimum size stands above this one: longer texts (Italian) widen the page.
    resize(PageWidth, 640);
    // The vertical layout holds the title, a top row with measurements and temperature/unit data
    // side by side, the options pager, and the OK row.
    auto *main = new QVBoxLayout(this);
    lblTitle = label(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    lblTitle->setFont(tf);
    main->addWidget(lblTitle);

    // A read-only value: caption (the long name), the value, its unit (the binder's label).
    auto readOnly = [](QGridLayout *g, int row, const QString &name, int col = 0) {
        // The caption is named lblCap plus the value's name and the unit label lblUM plus the same
        // name; bindCaptions and applyView find both through these prefixes. The three widgets
        // fill columns col to col+2.
        auto *cap = label(QStringLiteral("lblCap") + name);
        auto *ed = named(new QLineEdit, name);
        ed->setReadOnly(true);
        ed->setFocusPolicy(Qt::NoFocus);
        ed->setMinimumWidth(64);
        ed->setMaximumWidth(90);
        auto *um = label(QStringLiteral("lblUM") + name);
        g->addWidget(cap, row, col);
        g->addWidget(ed, row, col + 1);
        g->addWidget(um, row, col + 2);
        return ed;
    };
    auto spin = [](QGridLayout *g, int row, int n, bool isFloat, int col = 0) {
        // The caption stays "-" until it is set from elsewhere. It is the spin edit's buddy, so
        // its mnemonic moves the focus to the spin edit, and bindCaptions can hide it through the
        // lblCap prefix.
        auto *se = named(new VKBoundSpinEdit(nullptr, isFloat), QStringLiteral("SE%1").arg(n));
        se->setMinimumWidth(90);
        auto *cap = label(QStringLiteral("lblCapSE%1").arg(n), QStringLiteral("-"));
        cap->setBuddy(se);
        g->addWidget(cap, row, col);
        g->addWidget(se, row, col + 1);
        return se;
    };
    auto combo = [](QGridLayout *g, int row, int n, int col = 0) {
        // Built the same way as spin, with the name CBParN and the caption lblCapCBParN; the
        // vkWriter property is set to "force" on every combo.
        auto *cb = named(new VKBoundCombo, QStringLiteral("CBPar%1").arg(n));
        cb->setProperty("vkWriter", QStringLiteral("force"));
        cb->setMinimumWidth(160);
        auto *cap = label(QStringLiteral("lblCapCBPar%1").arg(n), QStringLiteral("-"));
        cap->setBuddy(cb);
        g->addWidget(cap, row, col);
        g->addWidget(cb, row, col + 1);
        return cb;
    };

    auto *top = new QHBoxLayout;
    main->addLayout(top);
    // Measurements, always shown.
    auto *meas = named(new QGroupBox, QStringLiteral("GBMeasures"));
    auto *mg = new QGridLayout(meas);
    // The output current once: a second field with the same value under the same caption only
    // leaves the user looking for a difference that is not there.
    const char *const measNames[] = {"ATxtPar10", "ATxtPar37", "ATxtPar38", "ATxtPar137", "ATxtPar138", "ATxtPar15",
                                     "ATxtPar148", "ATxtPar46", "ATxtPar9", "ATxtPar43", "ATxtPar11", "ATxtPar47"};
    // i counts only the fields actually placed, and a skipped name does not advance it. Rows are i
    // / 2 and columns (i % 2) * 3, so the third placed value (i = 2) goes to row 1, column 0, and
    // the fourth goes to row 1, column 3.
    int i = 0;
    for (const char *n : measNames) {
        // Two columns without gaps: a value the unit's table does not describe takes no place.
        const QString name = QString::fromLatin1(n);
        int par = 0;
        // The parameter number comes from the name; a name that does not parse, or a parameter the
        // unit does not describe, gets no field at all.
        if (!VKNameBinder::ParseName(name, nullptr, &par, nullptr) || !described(par))
            continue;
        readOnly(mg, i / 2, name, (i % 2) * 3);
        ++i;
    }
    // Measurements and the right-hand column share the width 3 to 2.
    top->addWidget(meas, 3);

    auto *right = new QVBoxLayout;
    top->addLayout(right, 2);
    auto *temp = named(new QGroupBox, QStringLiteral("GBTemperature"));
    auto *tg = new QGridLayout(temp);
    // Red is the default colour of the over-temperature light; the S kind changes it afterwards.
    LedTH = named(new VKSignalLed(nullptr, QColor(255, 0, 0)), QStringLiteral("LedTH"));
    tg->addWidget(LedTH, 0, 0, 1, 3);
    spin(tg, 1, 128, true);
    readOnly(tg, 2, QStringLiteral("ATxtPar127"));
    right->addWidget(temp);
    auto *unit = named(new QGroupBox, QStringLiteral("GBUnitData"));
    auto *ug = new QGridLayout(unit);
    combo(ug, 0, 36);
    spin(ug, 1, 62, true);
    spin(ug, 2, 41, true);
    spin(ug, 3, 39, true);
    spin(ug, 4, 67, true);
    spin(ug, 5, 42, true);
    right->addWidget(unit);

    OPOptions = named(new QTabWidget, QStringLiteral("OPOptions"));
    // Eleven pages on a page of this width: narrow tabs, so that all of them show.
    OPOptions->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    main->addWidget(OPOptions, 1);
    // The tab is named after its language key with the first four characters dropped, so
    // "TunePageLog" becomes "PageLog". Tabs are appended as each block below runs, and the blocks
    // follow PageKeys order, so a tab's index equals its TunePage value. setCurrentIndex,
    // setTabText and setTabVisible all depend on that match.
    auto page = [this](int index) {
        auto *w = named(new QWidget, QString::fromLatin1(PageKeys[index]).mid(4));
        pages[index] = w;
        OPOptions->addTab(w, QString());
        return w;
    };
    // Stretching column 3 keeps the caption, value and unit columns packed at the left.
    auto grid = [](QWidget *w) {
        auto *g = new QGridLayout(w);
        g->setColumnStretch(3, 1);
        return g;
    };

    {   // Retransmission
        auto *g = grid(page(TunePageRetransmission));
        combo(g, 0, 68);
        combo(g, 1, 69);
        spin(g, 2, 124, true);
        g->setRowStretch(3, 1);
    }
    // Fills an input page: the input-type combo, one read-only row per calibration value, and a
    // button row of zero, span and result placed under the values. The button pointers are passed
    // by reference so the members are set. number becomes part of the object names.
    auto inputPage = [&](int index, int inputType, std::initializer_list<int> cal, QPushButton *&zero,
                         QPushButton *&spanBtn, QLabel *&result, int number) {
        auto *g = grid(page(index));
        combo(g, 0, inputType);
        int row = 1;
        for (int n : cal)
            readOnly(g, row++, QStringLiteral("ATxtPar%1").arg(n));
        auto *buttons = new QHBoxLayout;
        zero = named(new QPushButton(QStringLiteral("Cal 0")), QStringLiteral("btnCal0Inp%1").arg(number));
        spanBtn = named(new QPushButton(QStringLiteral("Cal Span")), QStringLiteral("btnCalSpanInp%1").arg(number));
        result = label(QStringLiteral("lblResInp%1").arg(number));
        QFont f = result->font();
        f.setBold(true);
        result->setFont(f);
        buttons->addWidget(zero);
        buttons->addWidget(spanBtn);
        buttons->addWidget(result);
        buttons->addStretch();
        g->addLayout(buttons, row, 0, 1, 4);
        g->setRowStretch(row + 1, 1);
    };
    // Input 1 uses type combo CBPar44 and values 106–109, 129 and 130; Input 2 uses CBPar105 and
    // values 112–115, 110 and 111.
    inputPage(TunePageInput1, 44, {106, 107, 108, 109, 129, 130}, btnCal0Inp1, btnCalSpanInp1, lblResInp1, 1);
    inputPage(TunePageInput2, 105, {112, 113, 114, 115, 110, 111}, btnCal0Inp2, btnCalSpanInp2, lblResInp2, 2);
    {   // Digital I/O
        auto *g = grid(page(TunePageDigital));
        combo(g, 0, 32);
        combo(g, 1, 33);
        combo(g, 2, 34);
        g->setRowStretch(3, 1);
    }
    // Creates each button with its parent, stores it through the pointer, and adds it to the
    // group; a QButtonGroup is exclusive by default, so checking one unchecks the others.
    auto radioRow = [](QWidget *parent, QButtonGroup *group, std::initializer_list<std::pair<QRadioButton **, const char *>> list) {
        auto *row = new QHBoxLayout;
        for (const auto &[ptr, name] : list) {
            *ptr = named(new QRadioButton(parent), QString::fromLatin1(name));
            group->addButton(*ptr);
            row->addWidget(*ptr);
        }
        row->addStretch();
        return row;
    };
    {   // Log
        QWidget *w = page(TunePageLog);
        auto *v = new QVBoxLayout(w);
        v->addLayout(radioRow(w, new QButtonGroup(w), {{&rbLogNone, "rbLogNone"}, {&rbLogOn, "rbLogOn"}}));
        // applyView shows this panel only while logging is on.
        pnlLog = named(new QWidget, QStringLiteral("pnlLog"));
        auto *g = grid(pnlLog);
        combo(g, 0, 139);
        spin(g, 1, 70, false);
        v->addWidget(pnlLog);
        v->addStretch();
    }
    {   // Serial / fieldbus
        QWidget *w = page(TunePageSerial);
        auto *v = new QVBoxLayout(w);
        auto *head = new QHBoxLayout;
        CBCom2Enable = named(new QCheckBox, QStringLiteral("CBCom2Enable"));
        head->addWidget(CBCom2Enable);
        head->addLayout(radioRow(w, new QButtonGroup(w),
                                 {{&rbPortNone, "rbPortNone"}, {&rbPortFieldBus, "rbPortFieldBus"}, {&rbPortRS485, "rbPortRS485"}}));
        v->addLayout(head);
        auto *vg = new QGridLayout;
        readOnly(vg, 0, QStringLiteral("ATxtPar103"));
        vg->setColumnStretch(3, 1);
        v->addLayout(vg);
        auto *panels = new QGridLayout;
        pnlProfibus = named(new QGroupBox, QStringLiteral("pnlProfibus"));
        // This spin edit is placed on the Profibus panel's own grid, and the spin lambda names it
        // SE122.
        auto *se122 = spin(grid(pnlProfibus), 0, 122, false);
        se122->setProperty("vkArrowUpEdits", true);
        pnlModbusTCP = named(new QGroupBox, QStringLiteral("pnlModbusTCP"));
        auto *tl = new QVBoxLayout(pnlModbusTCP);
        // Every address is a rich-text label whose links respond to both mouse and keyboard, and a
        // link on any of the three calls ModbusTcpClick. The object names are assigned after the
        // loop, once each pointer has been set.
        for (QLabel **l : {&txtModbusTCP_IP, &txtModbusTCP_SM, &txtModbusTCP_GTW}) {
            *l = new QLabel(QStringLiteral("-"));
            (*l)->setTextFormat(Qt::RichText);
            (*l)->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            connect(*l, &QLabel::linkActivated, this, [this] { m_logic->ModbusTcpClick(); });
            tl->addWidget(*l);
        }
        txtModbusTCP_IP->setObjectName(QStringLiteral("txtModbusTCP_IP"));
        txtModbusTCP_SM->setObjectName(QStringLiteral("txtModbusTCP_SM"));
        txtModbusTCP_GTW->setObjectName(QStringLiteral("txtModbusTCP_GTW"));
        pnlProfinet = named(new QGroupBox, QStringLiteral("pnlProfinet"));
        auto *pl = new QHBoxLayout(pnlProfinet);
        pl->addWidget(label(QStringLiteral("lblProfinetName")));
        txtProfinetName = named(new QLineEdit, QStringLiteral("txtProfinetName"));
        txtProfinetName->setReadOnly(true);
        pl->addWidget(txtProfinetName);
        pnlModbusRTU = named(new QGroupBox, QStringLiteral("pnlModbusRTU"));
        combo(grid(pnlModbusRTU), 0, 45);
        panels->addWidget(pnlProfibus, 0, 0);
        panels->addWidget(pnlModbusRTU, 0, 1);
        panels->addWidget(pnlModbusTCP, 1, 0);
        panels->addWidget(pnlProfinet, 1, 1);
        v->addLayout(panels);
        v->addStretch();
    }
    {   // Communication watchdog
        auto *g = grid(page(TunePageWatchDog));
        spin(g, 0, 143, true);
        combo(g, 1, 142);
        g->setRowStretch(2, 1);
    }
    {   // WiFi
        QWidget *w = page(TunePageWiFi);
        auto *v = new QVBoxLayout(w);
        v->addLayout(radioRow(w, new QButtonGroup(w), {{&rbWiFiNone, "rbWiFiNone"}, {&rbWiFiOn, "rbWiFiOn"}}));
        auto *g = new QGridLayout;
        combo(g, 0, 120);
        g->setColumnStretch(3, 1);
        v->addLayout(g);
        pnlWiFi = named(new QWidget, QStringLiteral("pnlWiFi"));
        auto *wl = new QHBoxLayout(pnlWiFi);
        wl->addWidget(label(QStringLiteral("lblWiFiAddress")));
        AEWiFiAddress = named(new QLineEdit, QStringLiteral("AEWiFiAddress"));
        AEWiFiAddress->setReadOnly(true);
        AEWiFiAddress->setMaximumWidth(160);
        wl->addWidget(AEWiFiAddress);
        wl->addStretch();
        v->addWidget(pnlWiFi);
        v->addStretch();
    }
    {   // Display
        auto *g = grid(page(TunePageDisplay));
        combo(g, 0, 60);
        g->setRowStretch(1, 1);
    }
    {   // Save / restore
        QWidget *w = page(TunePageSaveRestore);
        auto *v = new QVBoxLayout(w);
        auto *row = new QHBoxLayout;
        btnSave = named(new QPushButton, QStringLiteral("btnSave"));
        btnRestore = named(new QPushButton, QStringLiteral("btnRestore"));
        row->addWidget(btnSave);
        row->addWidget(btnRestore);
        row->addStretch();
        v->addLayout(row);
        pnlFactory = named(new QGroupBox, QStringLiteral("pnlFactory"));
        auto *fl = new QHBoxLayout(pnlFactory);
        btnFactory = named(new QPushButton, QStringLiteral("btnFactory"));
        fl->addWidget(btnFactory);
        fl->addStretch();
        v->addWidget(pnlFactory);
        v->addStretch();
    }
    {   // Passwords: write-only fields, empty until the user types a new one.
        auto *g = grid(page(TunePagePasswords));
        // Four rows of caption, masked field and set button; the log-in note below them is shown
        // when none of the rows is visible.
        for (int k = 0; k < 4; ++k) {
            lblPass[k] = label(QStringLiteral("lblPass%1").arg(k + 1));
            mebPass[k] = named(new QLineEdit, QStringLiteral("mebPass%1").arg(k + 1));
            mebPass[k]->setEchoMode(QLineEdit::Password);
            mebPass[k]->setMaximumWidth(200);
            btnPass[k] = named(new QPushButton, QStringLiteral("btnPass%1").arg(k + 1));
            g->addWidget(lblPass[k], k, 0);
            g->addWidget(mebPass[k], k, 1);
            g->addWidget(btnPass[k], k, 2);
        }
        lblPassLogIn = label(QStringLiteral("lblPassLogIn"));
        lblPassLogIn->setWordWrap(true);
        g->addWidget(lblPassLogIn, 4, 0, 1, 3);
        g->setRowStretch(5, 1);
    }

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = named(new QPushButton(QStringLiteral("OK")), QStringLiteral("btnOK"));
    bottom->addWidget(btnOK);
    main->addLayout(bottom);
}

// True only when the session holds the parameter and its NumPar text, after trimming, parses to
// the same number. For example, n = 37 with NumPar " 37 " gives true, and a parameter whose NumPar
// reads 38 gives false.
bool TFormTalixZelTune::described(int n) const
{
    const TVKValue *p = m_session->Par(n);
    return p && p->NumPar.trimmed().toInt() == n;
}

// Combos are looked up by their tag; every other kind uses its number. p is fetched first but read
// only after described has confirmed it is not null.
void TFormTalixZelTune::bindCaptions()
{
    const QString tab = m_logic->TabName();
    for (const VKNameBinder::Entry &e : m_binder.Entries()) {
        TVKValue *p = BinderParam(e.kind == VKNameBinder::Kind::CBPar ? e.tag : e.n);
        QWidget *w = e.widget.data();
        if (!w)
            continue;
        // A control of a parameter the unit's table does not describe stays out of sight.
        if (!described(e.kind == VKNameBinder::Kind::CBPar ? e.tag : e.n)) {
            // The control, the binder's label and the lblCap caption are all hidden, so an
            // undescribed parameter leaves no empty row behind.
            w->hide();
            if (e.label)
                e.label->hide();
            if (auto *cap = findChild<QLabel *>(QStringLiteral("lblCap") + e.name))
                cap->hide();
            continue;
        }
        // Read-only values take their caption from the language table of the logic's tab. The unit
        // label is left empty for "-", "Sw" and ".".
        if (e.kind == VKNameBinder::Kind::ATxt) {
            if (auto *cap = findChild<QLabel *>(QStringLiteral("lblCap") + e.name))
                cap->setText(LNG_GetStringName(tab, static_cast<uint16_t>(e.n)));
            // The unit beside the value; none for plain numbers and lists.
            const QString um = p->UM.trimmed();
            if (auto *l = findChild<QLabel *>(QStringLiteral("lblUM") + e.name))
                l->setText(um == u"-" || um == u"Sw" || um == u"." ? QString() : um);
        } else if (e.kind == VKNameBinder::Kind::SE || e.kind == VKNameBinder::Kind::SEb) {
            // Precision and step of the parameter's decimals (the binder keeps the precision).
            auto *sp = static_cast<VKBoundSpinEdit *>(w);
            // A float spin edit steps by one unit of its last decimal: 2 decimals give a step of
            // 0.01, and 0 decimals give 1.
            const int d = p->UMDecRead();
            sp->setPrecision(d);
            QSignalBlocker b(sp);
            sp->setSingleStep(sp->isFloat() ? 1.0 / std::pow(10.0, d) : 1.0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Texts

void TFormTalixZelTune::VKLanguage()
{
    // Every text comes from m_logic->Text. The findChild calls expect the group boxes and labels
    // that buildForm created under these exact names.
    auto t = [this](const char *key) { return m_logic->Text(QString::fromLatin1(key)); };
    for (int i = 0; i < TunePageCount; ++i)
        OPOptions->setTabText(i, t(PageKeys[i]));
    findChild<QGroupBox *>(QStringLiteral("GBMeasures"))->setTitle(t("TuneMeasures"));
    findChild<QGroupBox *>(QStringLiteral("GBTemperature"))->setTitle(t("TuneTemperature"));
    findChild<QGroupBox *>(QStringLiteral("GBUnitData"))->setTitle(t("TuneUnitData"));
    LedTH->setCaption(t("TuneLedTH"));
    for (QPushButton *b : {btnCal0Inp1, btnCal0Inp2})
        b->setText(t("TuneCal0"));
    for (QPushButton *b : {btnCalSpanInp1, btnCalSpanInp2})
        b->setText(t("TuneCalSpan"));
    for (QRadioButton *b : {rbLogNone, rbPortNone, rbWiFiNone})
        b->setText(t("TuneNone"));
    rbLogOn->setText(t("TuneLog"));
    rbPortFieldBus->setText(t("TuneFieldBus"));
    rbPortRS485->setText(t("TuneRS485"));
    rbWiFiOn->setText(t("TuneWiFi"));
    CBCom2Enable->setText(t("TuneEnable"));
    pnlProfibus->setTitle(t("TuneProfibus"));
    pnlModbusTCP->setTitle(t("TuneModbusTCP"));
    pnlProfinet->setTitle(t("TuneProfinet"));
    pnlModbusRTU->setTitle(t("TuneModbusRTU"));
    findChild<QLabel *>(QStringLiteral("lblProfinetName"))->setText(t("TuneName"));
    findChild<QLabel *>(QStringLiteral("lblWiFiAddress"))->setText(t("TuneIP"));
    btnSave->setText(t("TuneSave"));
    btnRestore->setText(t("TuneRestore"));
    pnlFactory->setTitle(t("TuneFactoryPanel"));
    btnFactory->setText(t("TuneFactory"));
    for (int k = 0; k < 4; ++k) {
        // Each password row has its own caption key, TunePass1 to TunePass4, while all four
        // buttons share one text.
        lblPass[k]->setText(m_logic->Text(QStringLiteral("TunePass%1").arg(k + 1)));
        btnPass[k]->setText(t("TuneSetPass"));
    }
    lblPassLogIn->setText(t("TunePassLogIn"));
    btnOK->setText(t("TuneOK"));
}

// ---------------------------------------------------------------------------------------------
// Commands

void TFormTalixZelTune::connectCommands()
{
    using R = TVKTalixZelTune::Radio;
    // Links each radio button to the logic's radio value. clicked fires only on user clicks, so
    // the refresh, which sets the buttons with signals blocked, never triggers a command.
    const std::pair<QRadioButton *, R> radios[] = {
        {rbPortNone, R::PortNone}, {rbPortFieldBus, R::PortFieldbus}, {rbPortRS485, R::PortRs485},
        {rbWiFiNone, R::WiFiNone}, {rbWiFiOn, R::WiFiOn},             {rbLogNone, R::LogNone},
        {rbLogOn, R::LogOn}};
    // clicked() comes from the user only; the refresh sets the buttons with their signals blocked.
    for (const auto &[button, r] : radios)
        connect(button, &QRadioButton::clicked, this, [this, r = r] { radio(r); });
    connect(CBCom2Enable, &QCheckBox::clicked, this, [this](bool c) {
        // When the logic refuses, the box goes back to what the unit holds: checked exactly when
        // the Com2 function word is non-zero. When it accepts and the serial page is open, the
        // Profinet name is read again.
        if (!m_logic->Com2EnableClick(c)) {
            setChecked(CBCom2Enable, BinderImageWord(VKTalixC::RegCom2Function) != 0);
            return;
        }
        if (OPOptions->currentIndex() == TunePageSerial)
            refreshProfinetName();
    });
    // The first argument is the input number and the second chooses span (true) or zero (false).
    connect(btnCal0Inp1, &QPushButton::clicked, this, [this] { m_logic->CalibrateClick(1, false); });
    connect(btnCalSpanInp1, &QPushButton::clicked, this, [this] { m_logic->CalibrateClick(1, true); });
    connect(btnCal0Inp2, &QPushButton::clicked, this, [this] { m_logic->CalibrateClick(2, false); });
    connect(btnCalSpanInp2, &QPushButton::clicked, this, [this] { m_logic->CalibrateClick(2, true); });
    connect(btnSave, &QPushButton::clicked, this, [this] { m_logic->SaveClick(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { m_logic->RestoreClick(); });
    connect(btnFactory, &QPushButton::clicked, this, [this] { m_logic->FactoryDefaultClick(); });
    for (int k = 0; k < 4; ++k) {
        // Both the button and Return in the field send the password, and the field is emptied at
        // once afterwards.
        auto set = [this, k] {
            m_logic->PasswordSet(k + 1, mebPass[k]->text());
            mebPass[k]->clear();   // write-only: nothing of it stays on the page
        };
        connect(btnPass[k], &QPushButton::clicked, this, set);
        connect(mebPass[k], &QLineEdit::returnPressed, this, set);
    }
    // tabBarClicked passes the index that was clicked, before the page changes. The name is read
    // only for the serial tab; a click outside any tab gives -1 and is ignored.
    connect(OPOptions->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == TunePageSerial)
            refreshProfinetName();
    });
    // OK closes the window, which runs closeEvent and, through WA_DeleteOnClose, deletes it.
    connect(btnOK, &QPushButton::clicked, this, &QWidget::close);
}

void TFormTalixZelTune::radio(TVKTalixZelTune::Radio r)
{
    // enableVisible is set only when the click changes whether "Enable" should be shown. Otherwise
    // the box keeps its current visibility.
    const TVKTalixZelTune::RadioResult res = m_logic->RadioClick(r);
    if (res.enableVisible)
        CBCom2Enable->setVisible(*res.enableVisible);
    // The buttons show the unit's word again (a refused click included).
    applyView(m_logic->BuildView());
}

void TFormTalixZelTune::refreshProfinetName()
{
    // The text changes only when a name was read, so a failed read leaves the previous name in
    // place.
    if (const std::optional<QString> name = m_logic->ReadProfinetName())
        txtProfinetName->setText(*name);
}

// ---------------------------------------------------------------------------------------------
// Showing, refresh, closing

void TFormTalixZelTune::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Spontaneous shows, such as the window system restoring the window, do not run FormShow. Only
    // a show requested by the program resets the page, the passwords and the focus.
    if (!e->spontaneous())
        FormShow();
}

void TFormTalixZelTune::FormShow()
{
    // The timer starts only here, so no refresh runs before the window has been shown.
    tmrRefresh.start();
    applyView(m_logic->BuildView());
    // Level 1 opens on Input 1, factory level and above open on Retransmission, and any other
    // level keeps the current page.
    const int level = TVKTalixZelTune::Level();
    if (level == SecurityLevel_1)
        OPOptions->setCurrentIndex(TunePageInput1);
    else if (level >= SecurityLevel_Fact)
        OPOptions->setCurrentIndex(TunePageRetransmission);
    // "Enable" belongs to a second port in use.
    CBCom2Enable->setVisible((BinderImageWord(VKTalixC::RegOptions) & 3u) != 0);
    for (QLineEdit *p : mebPass)
        p->clear();
    // No editor starts with the focus: a focused editor is not refreshed.
    btnOK->setFocus();
}

// Clears whichever global points at this window, so the next opener builds a new window instead of
// reusing one about to be deleted.
void TFormTalixZelTune::closeEvent(QCloseEvent *e)
{
    tmrRefresh.stop();
    if (FormTalixZelTune == this)
        FormTalixZelTune = nullptr;
    if (FormTalixSTune == this)
        FormTalixSTune = nullptr;
    QWidget::closeEvent(e);
}

void TFormTalixZelTune::tmrRefreshTimer()
{
    // m_inTick guards against a new tick starting while BuildView or the binder refresh is still
    // running.
    if (m_inTick)
        return;
    m_inTick = true;
    // The timer restarts only if it was running when the tick began.
    const bool running = tmrRefresh.isActive();
    tmrRefresh.stop();
    applyView(m_logic->BuildView());
    m_binder.Refresh();
    if (running)
        tmrRefresh.start();
    m_inTick = false;
}

// Keeps a copy of the view in m_view, then moves every field of the view onto its widget. Each
// setter changes a widget only when it differs, which keeps the 10 ms ticks inexpensive.
void TFormTalixZelTune::applyView(const TVKTalixZelTuneView &v)
{
    m_view = v;
    const TVKTalixZelTuneAccess &a = v.access;
    // Access levels first: a log-in while the page is open takes effect at once.
    for (int i = 0; i < TunePageCount; ++i)
        if (OPOptions->isTabVisible(i) != a.pageVisible[i])
            OPOptions->setTabVisible(i, a.pageVisible[i]);
    auto enable = [this](const char *name, bool on) {
        if (QWidget *w = m_binder.Widget(QString::fromLatin1(name)))
            setEn(w, on);
    };
    // Only controls the binder knows by these names are enabled or disabled; a name without a
    // widget is skipped.
    enable("SE128", a.se128Enabled);
    for (const char *n : {"CBPar36", "SE62", "SE41", "SE39"})
        enable(n, a.unitDataEnabled);
    for (const char *n : {"SE67", "SE42"})
        enable(n, a.adjustEnabled);
    for (QPushButton *b : {btnCal0Inp1, btnCalSpanInp1, btnCal0Inp2, btnCalSpanInp2})
        setEn(b, a.calEnabled);
    setEn(btnSave, a.saveEnabled);
    setEn(btnRestore, a.restoreEnabled);
    setEn(pnlFactory, a.factoryEnabled);
    for (int k = 0; k < 4; ++k) {
        setVis(lblPass[k], a.passwordVisible[k]);
        setVis(mebPass[k], a.passwordVisible[k]);
        setVis(btnPass[k], a.passwordVisible[k]);
    }
    const auto &pw = a.passwordVisible;
    // The log-in note appears only when none of the four password rows is visible.
    setVis(lblPassLogIn, std::none_of(std::begin(pw), std::end(pw), [](bool b) { return b; }));
    // The temperature row is shown or hidden only when both its field and the temperature
    // parameter exist.
    if (QWidget *w = m_binder.Widget(QStringLiteral("ATxtPar127")); w && BinderParam(VKTalixC::RegTemperature)) {
        setVis(w, v.temperatureVisible);
        for (const char *n : {"lblCapATxtPar127", "lblUMATxtPar127"})
            setVis(findChild<QLabel *>(QString::fromLatin1(n)), v.temperatureVisible);
    }

    LedTH->setOn(v.ledTH);
    if (v.resInp1 && lblResInp1->text() != *v.resInp1)
        lblResInp1->setText(*v.resInp1);
    if (v.resInp2 && lblResInp2->text() != *v.resInp2)
        lblResInp2->setText(*v.resInp2);

    // The check box is not updated while it has the focus, so the refresh does not overwrite the
    // user's click.
    if (!CBCom2Enable->hasFocus())
        setChecked(CBCom2Enable, v.com2Checked);
    setVis(pnlProfibus, v.profibus);
    setVis(pnlProfinet, v.profinet);
    setVis(pnlModbusTCP, v.modbusTcp);
    setVis(pnlModbusRTU, v.modbusRtu);
    // Fieldbus is checked only when None is not, and RS485 only when Fieldbus is not.
    setChecked(rbPortNone, v.portNone);
    setChecked(rbPortFieldBus, v.portFieldbus && !v.portNone);
    setChecked(rbPortRS485, v.portRs485 && !v.portFieldbus);

    // The address labels are rebuilt only when the unit's address differs from what was put there.
    const std::pair<QLabel *, std::pair<QString *, const QString *>> addr[] = {
        {txtModbusTCP_IP, {&sBufModbusTCP_IP, &v.addresses.ip}},
        {txtModbusTCP_SM, {&sBufModbusTCP_SM, &v.addresses.mask}},
        {txtModbusTCP_GTW, {&sBufModbusTCP_GTW, &v.addresses.gateway}}};
    // Each label keeps the last address it was given in its sBuf member and is rebuilt only when
    // the address changes, so the tick does not reset the label on every run.
    for (const auto &[l, buf] : addr) {
        if (*buf.first == *buf.second)
            continue;
        *buf.first = *buf.second;
        l->setText(VKRichText::toQtHtml(*buf.second));
    }

    setVis(pnlWiFi, v.wifiPanel);
    // The WiFi combo and its caption are shown only while WiFi is on.
    if (QWidget *w = m_binder.Widget(QStringLiteral("CBPar120"))) {
        setVis(w, v.wifiOn);
        setVis(findChild<QLabel *>(QStringLiteral("lblCapCBPar120")), v.wifiOn);
    }
    setChecked(rbWiFiOn, v.wifiOn);
    setChecked(rbWiFiNone, !v.wifiOn);
    if (AEWiFiAddress->text() != v.wifiAddress)
        AEWiFiAddress->setText(v.wifiAddress);
    setVis(pnlLog, v.logOn);
    setChecked(rbLogOn, v.logOn);
    setChecked(rbLogNone, !v.logOn);
    // SE70 and its caption follow se70Visible; applyView never changes their enabled state.
    if (QWidget *w = m_binder.Widget(QStringLiteral("SE70"))) {
        setVis(w, v.se70Visible);
        setVis(findChild<QLabel *>(QStringLiteral("lblCapSE70")), v.se70Visible);
    }
}

// ---------------------------------------------------------------------------------------------
// Binder host

TVKValue *TFormTalixZelTune::BinderParam(int n) const { return m_session->Par(n); }
// The binder's host calls forward to the test session, so reads and writes all pass through the
// borrowed polling thread.
uint16_t TFormTalixZelTune::BinderImageWord(int n) const { return m_session->Word(n); }
QString TFormTalixZelTune::BinderTabName() const { return m_logic->TabName(); }
bool TFormTalixZelTune::CheckOnline(int opt1) { return m_session->CheckOnline(opt1); }
bool TFormTalixZelTune::ThreadExists() const { return m_session->ThreadExists(); }
void TFormTalixZelTune::PollWrite(int par, uint16_t value) { m_session->PollWrite(par, value); }
void TFormTalixZelTune::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    m_session->PollWriteAndDelay(par, value, delayMs);
}
void TFormTalixZelTune::ForceWrite(int par, uint16_t value) { m_session->ForceWrite(par, value); }
// The access check is made by the security form, not by the session.
bool TFormTalixZelTune::TestLevel(uint16_t need) { return VKFormSecurity().TestLevel(need); }
void TFormTalixZelTune::OverrideSpin(const QString &name, VKBoundSpinEdit *spin)
{
    // The spin edit's override also takes into account the session's recipe, which may be null.
    VKTalixCSExOverride(name, spin, m_session->Recipe());
}

// ---------------------------------------------------------------------------------------------
// Openers

namespace {
// When global is null, new F() creates a parentless window, and its constructor sets global. An
// existing window is shown, raised and activated instead of being built again.
template <class F> void openPage(F *&global)
{
    if (!global)
        new F();   // the constructor sets the global; released when closed
    global->show();
    global->raise();
    global->activateWindow();
}
} // namespace

void VKOpenTalixZelTune() { openPage(FormTalixZelTune); }
void VKOpenTalixSTune() { openPage(FormTalixSTune); }
