// Every control of a family's TEST page, found from the page itself while it is on line against
// the simulated unit, with its pop-ups, panels and folds opened. Each control that can change a
// value is driven as a user drives it, through Qt's own events, and the unit's trace says what
// reached the unit:
// - opening a pop-up, a panel, a fold or a page of a tool box, and the page's refresh, write
//   nothing (also the refresh that follows the unit's registers being put back behind its back);
// - a list's current item is the one it shows; choosing what a control shows (the list's item,
//   the current tab, the checked radio button, a click on a slider's handle) writes nothing;
// - a held key, and a slider's track held, write the first step at once and the value at the
//   release once; a click on a slider's groove or a spin box's arrow writes its one step once and
//   leaves nothing stepping; a click on a check box writes at once, from either state of its bit;
// - what each of them writes is the register, bit, byte or coil that the family's register map
//   names for it, and a button that switches a state of the unit writes the other state from
//   each (the tables below, taken from the maps);
// - every case runs twice: the gestures delivered at once, and queued as a window system queues
//   them (a handler that waits for its write meets the rest of its gesture inside the wait);
// - typed text (spin boxes, text fields, grid cells) left by a way that drops it (the page
//   hidden, its panel closed, Escape in a cell, going off line by the button or by the program)
//   writes nothing, and the field shows the unit's value again;
// - once the unit's registers are put back behind the page's back, the control shows the unit's
//   value again.
// The unit's address writes nothing to the unit whatever is done with it; the on-line button and
// the commands that hold no value are opened and refreshed only. A control of a kind the sweep
// cannot drive fails it, and so does a pop-up window the family's table does not name.
#include "HeldGesture.h"
#include "LiveRig.h"
#include "QtPrinters.h"
#include "test_family_pages.h"

#include "DipSwitch8.h"
#include "TVKAddressSpin.h"
#include "ITestPage.h"
#include "TVKTestPageForm.h"
#include "VKTestSession.h"
#include "VKLinkView.h"
#include "VKNameBinderWidgets.h"
#include "VKSlidePanels.h"
#include "VKWheelPolicy.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include "WaitUntil.h"

namespace {

// What a family's page has that the sweep cannot tell from its widgets.
struct SweepTable {
    const char *model;
    // A control whose click opens a pop-up of the page (a window or a panel laid over it), and
    // the pop-up's name.
    std::vector<std::pair<const char *, const char *>> popups;
    // Controls that choose what the page shows: they never write.
    std::vector<const char *> views;
    // Tab widgets whose tabs only turn pages.
    std::vector<const char *> pagers;
    // The access level that reaches every control.
    int level = SecurityLevel_4;
    // A button that puts the unit into a mode in which more controls of its panel can be used
    // (the set-up of a zone unit), and the button that ends the mode.
    std::vector<std::pair<const char *, const char *>> modes = {};
    // Registers the unit holds before the page goes on line, so that controls which only a unit
    // state frees can be reached (the master table, used with the set point from the master).
    std::vector<std::pair<int, uint16_t>> unit = {};
    // Unit states (registers set behind the page's back) in which the page shows controls it
    // hides otherwise (the fields of each firing mode): swept again in each.
    std::vector<std::vector<std::pair<int, uint16_t>>> states = {};
};

// What a control writes, as the family's register map names it: "46" register 46 (any word),
// "2.0" bit 0 of register 2 (the other bits as the unit holds them), "125h" / "125l" the high or
// low byte of register 125 (the other byte as the unit holds it), "c57" coil 57; several targets
// separated by spaces when one value takes more than one register; "~123" a register that may be
// written along (a write-enable word), which alone does not count.
struct Target {
    const char *control;
    const char *writes;
};

// A button that switches a state of the unit: from each state of the bit it reads, its click writes
// the other ("c53" the coil takes the new state, "14.2" the bit of the register does).
struct Toggle {
    const char *button;
    int stateReg;
    int stateBit;
    const char *writes;
};

const std::vector<std::pair<const char *, const char *>> kTalixCPopups = {
    {"TBFiring", "SPFiring"}, {"TBFeedBack", "SPFeedBack"}, {"TBSerialCom", "SPSerialCom"}, {"TBBakeout", "SPBakeOut"}};
const std::vector<std::pair<const char *, const char *>> kZonePopups = {{"ldStsSpOnTheFly_KB", "SP_SPMan"}};
// The set-point source the grid edits, the load set-up shown, the calibration group shown.
const std::vector<const char *> kZoneViews = {"CBSpSource", "CBSetup", "RBCalGrp1_8", "AdvOfficeRadioButton1",
                                              "AdvOfficeRadioButton2"};

const std::vector<std::pair<const char *, const char *>> kZoneModes = {
    {"TBSetupEdit", "TBSetupDone"}, {"TBMBSlaveEdit", "TBMBSlaveDone"}, {"TBMBMasterEdit", "TBMBMasterDone"},
    {"TBExpertEdit", "TBExpertDone"}, {"TBCalibEdit", "TBCalibDone"}};

// Firing modes BF, BF+S, BF+DT, PA+S, half cycle, ZC (register 18) of the C family's firing pop-up.
const std::vector<std::vector<std::pair<int, uint16_t>>> kTalixCFiring = {
    {{18, 3}}, {{18, 19}}, {{18, 35}}, {{18, 20}}, {{18, 10}}, {{18, 1}}};

// Set point from the Modbus master: the master table and its settings can be used.
const std::vector<std::pair<int, uint16_t>> kZoneUnit = {{365, 3}};

const SweepTable kTables[] = {
    // The unit's size and supply voltage: the scales the page reads the unit's words on.
    {"VK47", {}, {"AdvComboBox1"}, {}},
    {"VK64", {}, {"ComboBox2", "AdvComboBox2"}, {}},
    {"SOLVARA3PH", {}, {}, {}},
    // Firing modes BF, BF+S, BF+DT, PA+S, ZC (register 18): each shows its own fields.
    {"TALIXM", {}, {}, {}, SecurityLevel_4, {}, {}, {{{18, 3}}, {{18, 19}}, {{18, 35}}, {{18, 20}}, {{18, 1}}}},
    {"TALIXHP", {}, {}, {}},
    {"TALIXPC", kZonePopups, kZoneViews, {}, SecurityLevel_4, kZoneModes, kZoneUnit},
    {"TALIXPCRST", kZonePopups, kZoneViews, {}, SecurityLevel_4, kZoneModes, kZoneUnit},
    {"TALIXPN", kZonePopups, kZoneViews, {}, SecurityLevel_4, kZoneModes, kZoneUnit},
    // Its thread reads none of the registers its set-up panels write (they show the recipe's
    // values until written): they are not held to the unit's value.
    {"TALIXPN2", kZonePopups, kZoneViews, {}},
    {"TALIXC", kTalixCPopups, {}, {"OPComm"}, SecurityLevel_4, {}, {}, kTalixCFiring},
    {"TALIXS", kTalixCPopups, {}, {"OPComm"}, SecurityLevel_TalixS, {}, {}, kTalixCFiring},
    {"TALEX1x3", kTalixCPopups, {}, {"OPComm"}, SecurityLevel_4, {}, {}, kTalixCFiring},
};

const SweepTable &tableOf(const char *model)
{
    for (const SweepTable &t : kTables)
        if (QLatin1String(t.model) == QLatin1String(model))
            return t;
    static const SweepTable none{"", {}, {}, {}, SecurityLevel_4};
    return none;
}

// Filled in per family below the sweep's tables.
const std::vector<Target> &targetsOf(const char *model);
const std::vector<Toggle> &togglesOf(const char *model);

struct Dest {
    bool coil = false;
    bool along = false;   // may be written along with the others
    int address = 0;
    int bit = -1;         // -1: the whole word
    uint16_t kept = 0;    // the bits of the word a write leaves as the unit holds them
};

std::vector<Dest> parseTargets(const char *mapped)
{
    std::vector<Dest> out;
    for (const QString &t : QString::fromLatin1(mapped).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        Dest d;
        QString a = t;
        if (a.startsWith(QLatin1Char('~'))) {
            d.along = true;
            a = a.mid(1);
        }
        if (a.startsWith(QLatin1Char('c'))) {
            d.coil = true;
            a = a.mid(1);
        }
        if (a.endsWith(QLatin1Char('h'))) {
            d.kept = 0x00FF;
            a.chop(1);
        } else if (a.endsWith(QLatin1Char('l'))) {
            d.kept = 0xFF00;
            a.chop(1);
        }
        const QStringList parts = a.split(QLatin1Char('.'));
        d.address = parts[0].toInt();
        if (parts.size() > 1) {
            d.bit = parts[1].toInt();
            d.kept = uint16_t(~(1u << d.bit));
        }
        out.push_back(d);
    }
    return out;
}

bool named(const QWidget *w, const std::vector<const char *> &names)
{
    for (const char *n : names)
        if (w->objectName() == QLatin1String(n))
            return true;
    return false;
}

enum class Kind {
    Part,      // a piece of another control, a scroll bar, a read-out
    Address,   // the unit's address
    Command,   // the on-line button, a command holding no value, a switch whose click is the command
    Opener,    // opens a pop-up
    Pager,     // turns a page: a tab of pages, a tool box's page, a slide panel's handle
    View,      // chooses what the page shows
    Display,   // shows a value of the unit that the page does not let the user change
    Fold,      // a group that folds its contents away
    Spin,
    Slider,
    List,
    Check,
    Radio,
    Tab,
    Line,
    Grid,
    Unknown,
};

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Part: return "part";
    case Kind::Address: return "address";
    case Kind::Command: return "command";
    case Kind::Opener: return "opener";
    case Kind::Pager: return "pager";
    case Kind::View: return "view";
    case Kind::Display: return "display";
    case Kind::Fold: return "fold";
    case Kind::Spin: return "spin box";
    case Kind::Slider: return "slider";
    case Kind::List: return "list";
    case Kind::Check: return "check box";
    case Kind::Radio: return "radio button";
    case Kind::Tab: return "tab bar";
    case Kind::Line: return "text field";
    case Kind::Grid: return "grid";
    case Kind::Unknown: return "unknown";
    }
    return "";
}

bool isWrite(const SimRequest &r) { return r.function == 5 || r.function == 6 || r.function == 15 || r.function == 16; }

std::string describe(const SimRequest &r)
{
    std::ostringstream s;
    s << "fc" << r.function << "@" << r.address << "=";
    for (uint16_t v : r.values)
        s << v << ",";
    return s.str();
}

// The cells of a grid the user can type into, one per column (the first one the grid shows).
std::vector<QModelIndex> editableCells(QAbstractItemView *view)
{
    std::vector<QModelIndex> out;
    QAbstractItemModel *m = view->model();
    if (!m || view->editTriggers() == QAbstractItemView::NoEditTriggers)
        return out;
    for (int c = 0; c < m->columnCount(); ++c)
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, c);
            const Qt::ItemFlags f = m->flags(i);
            if ((f & Qt::ItemIsEditable) && (f & Qt::ItemIsEnabled)
                && view->viewport()->rect().contains(view->visualRect(i))) {
                out.push_back(i);
                break;
            }
        }
    return out;
}

Kind kindOf(QWidget *w, TVKTestPageForm *page, const SweepTable &t)
{
    if (qobject_cast<QScrollBar *>(w) || qobject_cast<QHeaderView *>(w))
        return Kind::Part;
    // The pieces of a control: the text field of a spin box or list, the scroll arrows of a tab
    // bar, whatever lies in a grid's cells.
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (VKWheelPolicy::Governs(p) || qobject_cast<QAbstractItemView *>(p))
            return Kind::Part;
    // The inside of a view that only shows (a chart).
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea *>(p) && !qobject_cast<QScrollArea *>(p))
            return Kind::Part;
    if (qstrcmp(w->metaObject()->className(), "QTableCornerButton") == 0)
        return Kind::Part;
    if (qstrcmp(w->metaObject()->className(), "QToolBoxButton") == 0)
        return Kind::Pager;
    if (auto *tab = qobject_cast<QTabBar *>(w))
        if (auto *pager = qobject_cast<QTabWidget *>(tab->parentWidget()); pager && named(pager, t.pagers))
            return Kind::Pager;
    for (VKSlidePanels *panels : page->findChildren<VKSlidePanels *>())
        for (int i = 0; i < panels->count(); ++i)
            if (w == panels->handle(i) || w == panels->lockButton(i))
                return Kind::Pager;
    for (const auto &[opener, popup] : t.popups)
        if (w->objectName() == QLatin1String(opener))
            return Kind::Opener;
    const QString name = w->objectName();
    // The box of the address the page talks to; a unit's own address setting (written to the
    // unit) is a value like any other, and keeps the address rule besides.
    if (qobject_cast<TVKAddressSpin *>(w) || name.contains(QLatin1String("Indirizzo")) || qobject_cast<DipSwitch8 *>(w))
        return Kind::Address;
    if (named(w, t.views))
        return Kind::View;
    if (w->property("vkWriter").toString() == QLatin1String("none"))
        return Kind::Display;
    if (w == page->GBOnLine)
        return Kind::Command;
    if (auto *g = qobject_cast<QGroupBox *>(w); g && g->isCheckable())
        return Kind::Fold;
    if (qobject_cast<QCheckBox *>(w))
        return Kind::Check;
    if (qobject_cast<QRadioButton *>(w))
        return Kind::Radio;
    // A link or a button that holds no value.
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w))
        return Kind::Command;
    if (qobject_cast<QAbstractSpinBox *>(w))
        return Kind::Spin;
    if (qobject_cast<QAbstractSlider *>(w))
        return Kind::Slider;
    if (qobject_cast<QComboBox *>(w))
        return Kind::List;
    if (qobject_cast<QTabBar *>(w))
        return Kind::Tab;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->isReadOnly() || e->focusPolicy() == Qt::NoFocus ? Kind::Part : Kind::Line;
    if (auto *view = qobject_cast<QAbstractItemView *>(w))
        return editableCells(view).empty() ? Kind::Part : Kind::Grid;
    // A widget that takes the focus is something the user works; scrolling areas and the
    // containers of other controls excepted.
    if (qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QTabWidget *>(w) || qobject_cast<QToolBox *>(w)
        || qobject_cast<QDialog *>(w) || (w->focusPolicy() & Qt::ClickFocus) == 0)
        return Kind::Part;
    return Kind::Unknown;
}

// The middle of a folding group's check box.
QPoint foldBoxAt(QGroupBox *g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = Qt::Alignment(g->alignment());
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox;
    if (!g->title().isEmpty())
        opt.subControls |= QStyle::SC_GroupBoxLabel;
    opt.state |= g->isChecked() ? QStyle::State_On : QStyle::State_Off;
    opt.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, g).center();
}

// Where a click toggles a check box or radio button: its indicator (a box stretched wide by its
// layout takes no click in the empty part).
QPoint clickAt(QAbstractButton *b)
{
    const bool radio = qobject_cast<QRadioButton *>(b) != nullptr;
    if (!radio && !qobject_cast<QCheckBox *>(b))
        return b->rect().center();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    return b->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, b)
        .center();
}

bool bringIntoView(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(w, 0, 0);
    return w->isVisible();
}

bool activate(QWidget *w)
{
    QWidget *win = w->window();
    if (!QTest::qWaitForWindowExposed(win))
        return false;
    auto active = [win] { return QApplication::activeWindow() == win; };
    if (active())
        return true;
    // A window shown again keeps the window system's focus it had when it was hidden, and is not
    // told it is active until another window has been: one is shown for a moment.
    if (QGuiApplication::focusWindow() != win->windowHandle()) {
        win->activateWindow();
        if (ampora_test::waitUntil(active, 1000))
            return true;
    }
    QWidget other;
    other.setGeometry(0, 0, 10, 10);
    other.show();
    other.activateWindow();
    (void)ampora_test::waitUntil([&other] { return QApplication::activeWindow() == &other; }, 1000);
    other.hide();
    win->activateWindow();
    return ampora_test::waitUntil(active);
}

// The tab a step key moves a tab bar to (the next one shown and usable that way), or -1.
int tabTo(const QTabBar *t, Qt::Key key)
{
    const int step = key == Qt::Key_Right ? 1 : -1;
    for (int i = t->currentIndex() + step; i >= 0 && i < t->count(); i += step)
        if (t->isTabVisible(i) && t->isTabEnabled(i))
            return i;
    return -1;
}

// The number a spin box shows, one step away towards the inside of its range.
QString stepAway(QAbstractSpinBox *box)
{
    if (auto *i = qobject_cast<QSpinBox *>(box))
        return QString::number(i->value() - i->singleStep() >= i->minimum() ? i->value() - i->singleStep()
                                                                             : i->value() + i->singleStep());
    auto *d = static_cast<QDoubleSpinBox *>(box);
    // A step the box can show at its decimals.
    const double step = std::max(d->singleStep(), std::pow(10.0, -d->decimals()));
    const double v = d->value() - step >= d->minimum() ? d->value() - step : d->value() + step;
    return QString::number(v, 'f', d->decimals());
}

// What a control shows, compared before and after.
QString shownOf(QWidget *w)
{
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return s->text();
    if (auto *s = qobject_cast<QAbstractSlider *>(w))
        return QString::number(s->value());
    if (auto *b = qobject_cast<VKBoundCombo *>(w))
        return b->shownText();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *t = qobject_cast<QTabBar *>(w))
        return QString::number(t->currentIndex());
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear");
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return {};
}

enum class Way { PageHidden, PanelClosed, Escape, TakenOffLine, OffLineButton };

const char *wayName(Way w)
{
    switch (w) {
    case Way::PageHidden: return "page hidden";
    case Way::PanelClosed: return "panel closed";
    case Way::Escape: return "Escape";
    case Way::TakenOffLine: return "taken off line";
    case Way::OffLineButton: return "off-line button";
    }
    return "";
}

class Sweep
{
public:
    Sweep(LiveRig &rig, FamilyPageOnLine &on, const SweepTable &table, Delivery how)
        : rig(rig), on(on), table(table), page(dynamic_cast<TVKTestPageForm *>(on.form.get())), how(how)
    {
    }

    void Run();

    // A spin box of the page that sets the unit's own Modbus address, by its name or its label.
    static bool setsUnitAddress(QWidget *w)
    {
        static const QRegularExpression re(QStringLiteral("indirizzo|address|adresse|slaveadd"),
                                           QRegularExpression::CaseInsensitiveOption);
        if (!qobject_cast<QAbstractSpinBox *>(w) || w->objectName().contains(QLatin1String("Profibus"), Qt::CaseInsensitive))
            return false;
        if (re.match(w->objectName()).hasMatch())
            return true;
        for (QLabel *l : w->window()->findChildren<QLabel *>())
            if (l->buddy() == w && re.match(l->text()).hasMatch() && !l->text().contains(QLatin1String("Profibus"), Qt::CaseInsensitive))
                return true;
        return false;
    }
    void unitAddressRule(QAbstractSpinBox *box);

private:
    // ---- the unit's trace ----
    std::vector<SimRequest> writesSince(size_t mark)
    {
        std::vector<SimRequest> out;
        const std::vector<SimRequest> t = rig.trace();
        for (size_t i = mark; i < t.size(); ++i)
            if (isWrite(t[i]))
                out.push_back(t[i]);
        return out;
    }
    static std::string list(const std::vector<SimRequest> &w)
    {
        std::string s;
        for (const SimRequest &r : w)
            s += describe(r) + " ";
        return s;
    }
    // Two more polls answered (anything posted before has reached the line), then no write
    // since mark.
    void expectQuiet(size_t mark, const QString &what)
    {
        if (page->IsOnLine())
            EXPECT_TRUE(rig.waitPolled(rig.traceMark())) << what.toStdString();
        const std::vector<SimRequest> w = writesSince(mark);
        EXPECT_TRUE(w.empty()) << what.toStdString() << " wrote " << list(w) << " (the control before: "
                               << (swept.size() > 1 ? swept[swept.size() - 2].toStdString() : std::string()) << ")";
    }
    // The writes since mark, once two more polls have brought none (a write table goes out a word
    // at a time between polls).
    std::vector<SimRequest> settled(size_t mark)
    {
        std::vector<SimRequest> w = writesSince(mark);
        for (int i = 0; i < 20; ++i) {
            if (!rig.waitPolled(rig.traceMark()))
                break;
            std::vector<SimRequest> now = writesSince(mark);
            if (now.size() == w.size())
                break;
            w = std::move(now);
        }
        return w;
    }
    bool waitWrite(size_t mark, int ms = 2000)
    {
        return rig.waitFor([&] { return !writesSince(mark).empty(); }, ms);
    }

    // ---- the unit and the page ----
    void snapshot()
    {
        regs.resize(UnitModel::RegisterSpace);
        for (int i = 0; i < UnitModel::RegisterSpace; ++i)
            regs[size_t(i)] = rig.sim.model.reg(i);
        coils.resize(2000);
        for (int i = 0; i < 2000; ++i)
            coils[size_t(i)] = rig.sim.model.coil(i);
    }
    // The unit's registers and coils as they were, put back behind the page's back; the control
    // then shows the unit's value again, and that refresh writes nothing.
    void putBack(QWidget *w, const QString &shown, const QString &what)
    {
        EXPECT_TRUE(rig.waitPolled(rig.traceMark())) << what.toStdString();
        // The user moves on: a control that keeps the focus is still the user's, not the refresh's.
        if (QWidget *f = QApplication::focusWidget(); f && (f == w || w->isAncestorOf(f)))
            f->clearFocus();
        rig.sim.model.setRegs(0, regs);
        for (int i = 0; i < 2000; ++i)
            if (rig.sim.model.coil(i) != bool(coils[size_t(i)]))
                rig.sim.model.setCoil(i, coils[size_t(i)]);
        const size_t mark = rig.traceMark();
        auto back = [&] { return shownOf(w) == shown; };
        if (!rig.waitFor(back, 2000)) {
            // A register the page reads only as it goes on line (and after its own write): shown
            // once the page has been off line and on line again.
            activate(page->GBOnLine);
            QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
            EXPECT_TRUE(onLine() && reopen(w)) << what.toStdString();
            EXPECT_TRUE(rig.waitFor(back, 3000)) << what.toStdString() << ": shows " << shownOf(w).toStdString()
                                                 << ", the unit's value is " << shown.toStdString();
            return;
        }
        expectQuiet(mark, what + QStringLiteral(": the refresh after the unit's registers were put back"));
    }
    // On line again by the button, as the user goes.
    bool onLine()
    {
        if (!page->IsOnLine()) {
            // The button shows the page off line: the click is to go on line.
            EXPECT_FALSE(page->GBOnLine->isChecked()) << "the on-line button shows an off-line page on line";
            activate(page->GBOnLine);
            QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
        }
        return page->IsOnLine()
               && rig.waitFor([this] { return !on.link->Stale() && !page->Session().AwaitingFirstRead(); })
               && rig.waitPolled(rig.traceMark());
    }
    // The page's writes when it goes off line with nothing typed.
    std::vector<std::string> offLineWrites(bool byButton)
    {
        const size_t mark = rig.traceMark();
        if (byButton) {
            activate(page->GBOnLine);
            QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
        } else {
            page->GoOffLine();
        }
        std::vector<std::string> out;
        for (const SimRequest &r : writesSince(mark))
            out.push_back(describe(r));
        return out;
    }

    // ---- the walk ----
    // Every control of root's windows now shown and usable that has not been swept yet.
    QWidget *nextControl()
    {
        QList<QWidget *> all{page};
        all += page->findChildren<QWidget *>();
        for (QWidget *w : all) {
            if (done.count(w) || !w->isVisible() || !w->isEnabled() || behindClosedPanel(w))
                continue;
            done.insert(w);
            return w;
        }
        return nullptr;
    }
    // A slide panel out of sight keeps its contents shown: they are out of the user's reach.
    bool behindClosedPanel(QWidget *w) const
    {
        int index = 0;
        VKSlidePanels *panels = slidePanelOf(w, &index);
        return panels && !(panels->isOpen() && panels->currentIndex() == index);
    }
    void sweepAll()
    {
        while (QWidget *w = nextControl())
            sweepOne(w);
    }
    void sweepOne(QWidget *w);
    QString nameOf(QWidget *w) const
    {
        QString n = w->objectName();
        if (auto *tab = qobject_cast<QTabBar *>(w); tab && tab->parentWidget())
            n = tab->parentWidget()->objectName();
        return QStringLiteral("%1 (%2, %3)").arg(n, QString::fromLatin1(w->metaObject()->className()),
                                                  QString::fromLatin1(kindName(kind)));
    }

    // ---- the checks ----
    std::vector<uint16_t> unitWords() const
    {
        std::vector<uint16_t> out(UnitModel::RegisterSpace);
        for (int i = 0; i < UnitModel::RegisterSpace; ++i)
            out[size_t(i)] = rig.sim.model.reg(i);
        return out;
    }
    QString controlName(QWidget *w) const
    {
        if (auto *tab = qobject_cast<QTabBar *>(w); tab && qobject_cast<QTabWidget *>(tab->parentWidget()))
            return tab->parentWidget()->objectName();
        return w->objectName();
    }
    const char *targetOf(QWidget *w) const
    {
        const QString n = controlName(w);
        for (const Target &t : targetsOf(table.model))
            if (n == QLatin1String(t.control))
                return t.writes;
        return nullptr;
    }
    // The page has read the unit's words of the registers w writes (a gesture on another control
    // of the same register, put back behind the page's back, may not have been read yet: the
    // page reads its blocks in turn), and a refresh has shown them.
    void showsTheUnit(QWidget *w)
    {
        const char *mapped = targetOf(w);
        if (!mapped || !page->IsOnLine())
            return;
        for (const Dest &d : parseTargets(mapped)) {
            if (d.coil || d.along)
                continue;
            EXPECT_TRUE(rig.waitFor([&] { return page->Session().Word(d.address) == rig.sim.model.reg(d.address); }, 5000))
                << nameOf(w).toStdString() << ": the page never read register " << d.address;
        }
        page->Session().TickNow();
    }
    // What one action of the user on w wrote (unit words before it: before) against the register,
    // bit or coil the family's map names for w.
    void expectTarget(QWidget *w, const std::vector<SimRequest> &writes, const std::vector<uint16_t> &before,
                      const QString &what);
    // A click on a slider's groove or a spin box's arrow: one step, written once, at once, and
    // nothing left stepping the control.
    void clickStep(QWidget *w);
    void toggleBothWays(QAbstractButton *b, const Toggle &t);
    void choosingTheShownValue(QWidget *w);
    void heldGesture(QWidget *w, bool track);
    void clickWritesAtOnce(QAbstractButton *b);
    void typedText(QWidget *w);
    void typedCell(QAbstractItemView *view, const QModelIndex &cell);
    // Leaves typed text by way (typed since mark) and checks what reached the unit and what the
    // field then shows.
    void leave(QWidget *w, Way way, size_t mark, const std::function<QWidget *()> &field,
               const std::function<QString()> &shown, const QString &original, const QString &what);
    std::vector<Way> waysFor(QWidget *w, bool cell) const;
    bool reopen(QWidget *w);
    bool failed(QWidget *w, const char *why)
    {
        ADD_FAILURE() << nameOf(w).toStdString() << ": " << why;
        return false;
    }
    QWidget *popupOf(QWidget *w) const;
    VKSlidePanels *slidePanelOf(QWidget *w, int *index) const;
    void openPopups();
    void openSlidePanels();
    void sweepInMode(QWidget *panel, QAbstractButton *edit, QAbstractButton *end);
    bool modeBack(QWidget *w);
    // The panels in a mode while their controls are swept, with the button that entered it: a
    // way out that ends the mode is followed by entering it again.
    std::map<QWidget *, QAbstractButton *> modeOf;

    LiveRig &rig;
    FamilyPageOnLine &on;
    const SweepTable &table;
    TVKTestPageForm *page;
    Delivery how;
    Kind kind = Kind::Part;
    std::set<QWidget *> done;
    std::map<QWidget *, int> revisits;
    std::vector<uint16_t> regs;
    std::vector<uint8_t> coils;
    std::vector<std::string> offByButton, offByProgram;
    QStringList swept;
};

// The pop-up window (or panel laid over the page) that holds w, if any.
QWidget *Sweep::popupOf(QWidget *w) const
{
    for (const auto &[opener, popup] : table.popups)
        for (QWidget *p = w; p; p = p->parentWidget())
            if (p->objectName() == QLatin1String(popup))
                return p;
    return nullptr;
}

VKSlidePanels *Sweep::slidePanelOf(QWidget *w, int *index) const
{
    for (VKSlidePanels *panels : page->findChildren<VKSlidePanels *>())
        for (int i = 0; i < panels->count(); ++i)
            if (QWidget *c = panels->widget(i); c && (c == w || c->isAncestorOf(w))) {
                *index = i;
                return panels;
            }
    return nullptr;
}

std::vector<Way> Sweep::waysFor(QWidget *w, bool cell) const
{
    std::vector<Way> ways{Way::PageHidden};
    int index = 0;
    if (popupOf(w) || slidePanelOf(w, &index))
        ways.push_back(Way::PanelClosed);
    if (cell)
        ways.push_back(Way::Escape);
    ways.push_back(Way::TakenOffLine);
    ways.push_back(Way::OffLineButton);
    return ways;
}

// Brings w back in sight after a way out: the page on line and shown, its pop-up or panel open.
bool Sweep::reopen(QWidget *w)
{
    if (!page->isVisible()) {
        page->show();
        if (!activate(page))
            return failed(w, "the page is not the active window again");
    }
    if (!onLine())
        return failed(w, "the page does not go on line again");
    if (QWidget *popup = popupOf(w); popup && !popup->isVisible()) {
        for (const auto &[opener, name] : table.popups)
            if (popup->objectName() == QLatin1String(name))
                if (QWidget *o = page->findChild<QWidget *>(QLatin1String(opener))) {
                    bringIntoView(o);
                    QTest::mouseClick(o, Qt::LeftButton, {}, o->rect().center());
                }
        if (!rig.waitFor([popup] { return popup->isVisible(); }))
            return failed(w, "its pop-up does not open again");
    }
    int index = 0;
    if (VKSlidePanels *panels = slidePanelOf(w, &index); panels && !(panels->isOpen() && panels->currentIndex() == index)) {
        QTest::mouseClick(panels->handle(index), Qt::LeftButton);
        if (!rig.waitFor([&] { return panels->isOpen() && panels->geometry() == panels->place(true); }))
            return failed(w, "its panel does not open again");
    }
    if (!bringIntoView(w))
        return failed(w, "it is not shown again");
    if (!modeBack(w))
        return false;
    if (!activate(w))
        return failed(w, "its window is not the active one again");
    return true;
}

void Sweep::leave(QWidget *w, Way way, size_t mark, const std::function<QWidget *()> &field,
                  const std::function<QString()> &shown, const QString &original, const QString &what)
{
    std::vector<std::string> expected;
    switch (way) {
    case Way::PageHidden:
        page->hide();
        break;
    case Way::PanelClosed:
        if (QWidget *popup = popupOf(w)) {
            QPushButton *closer = nullptr;
            for (QPushButton *b : popup->findChildren<QPushButton *>())
                if (b->property("vkEndsEdits").toBool())
                    closer = b;
            if (!closer) {
                ADD_FAILURE() << what.toStdString() << ": the pop-up has no Close button";
                return;
            }
            activate(closer);
            QTest::mouseClick(closer, Qt::LeftButton);
            EXPECT_FALSE(popup->isVisible()) << what.toStdString();
        } else {
            int index = 0;
            VKSlidePanels *panels = slidePanelOf(w, &index);
            activate(panels->handle(index));
            QTest::mouseClick(panels->handle(index), Qt::LeftButton);
            EXPECT_FALSE(panels->isOpen()) << what.toStdString();
        }
        break;
    case Way::Escape:
        if (QWidget *f = field())
            QTest::keyClick(f, Qt::Key_Escape);
        break;
    case Way::TakenOffLine:
        page->GoOffLine();
        expected = offByProgram;
        break;
    case Way::OffLineButton:
        activate(page->GBOnLine);
        QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
        EXPECT_FALSE(page->IsOnLine()) << what.toStdString();
        expected = offByButton;
        break;
    }
    if (page->IsOnLine())
        EXPECT_TRUE(rig.waitPolled(rig.traceMark())) << what.toStdString();
    std::vector<std::string> wrote;
    for (const SimRequest &r : writesSince(mark))
        wrote.push_back(describe(r));
    EXPECT_EQ(wrote, expected) << what.toStdString() << ", left by " << wayName(way) << ": typed text reached the unit";
    EXPECT_EQ(shown().toStdString(), original.toStdString()) << what.toStdString() << ", left by " << wayName(way)
                                 << ": the field does not show the unit's value";
}

void Sweep::typedText(QWidget *w)
{
    auto *box = qobject_cast<QAbstractSpinBox *>(w);
    QLineEdit *edit = box ? box->findChild<QLineEdit *>() : qobject_cast<QLineEdit *>(w);
    const QString what = nameOf(w);
    const QString original = shownOf(w);
    const QString typed = box ? stepAway(box) : original == QLatin1String("abc") ? QStringLiteral("abd") : QStringLiteral("abc");
    for (Way way : waysFor(w, false)) {
        if (!reopen(w)) {
            ADD_FAILURE() << what.toStdString() << ": not usable again before " << wayName(way);
            return;
        }
        ASSERT_EQ(shownOf(w).toStdString(), original.toStdString()) << what.toStdString();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        if (!w->hasFocus() && !edit->hasFocus()) {
            ADD_FAILURE() << what.toStdString() << ": a click does not give it the focus";
            return;
        }
        const size_t mark = rig.traceMark();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        EXPECT_NE(shownOf(w).toStdString(), original.toStdString()) << what.toStdString() << ": takes no typed text";
        if (way == Way::PageHidden)   // typing alone writes nothing (after the first way, in what it writes)
            expectQuiet(mark, what + QStringLiteral(": typing"));
        leave(w, way, mark, [edit] { return edit; }, [w] { return shownOf(w); }, original, what);
    }
    reopen(w);
}

void Sweep::typedCell(QAbstractItemView *view, const QModelIndex &cell)
{
    const QString what = QStringLiteral("%1 cell %2,%3").arg(view->objectName()).arg(cell.row() + 1).arg(cell.column());
    auto text = [cell] { return cell.data(Qt::DisplayRole).toString(); };
    EXPECT_TRUE(rig.waitFor([&] { return !text().isEmpty(); })) << what.toStdString() << ": shows no value";
    const QString original = text();
    const QString typed = original.trimmed() == QLatin1String("1") || original.startsWith(QLatin1String("1.0"))
                              ? QStringLiteral("2")
                              : QStringLiteral("1");
    for (Way way : waysFor(view, true)) {
        if (!reopen(view)) {
            ADD_FAILURE() << what.toStdString() << ": not usable again before " << wayName(way);
            return;
        }
        ASSERT_EQ(text().toStdString(), original.toStdString()) << what.toStdString();
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QWidget *editor = nullptr;
        if (!rig.waitFor([&] { return (editor = view->indexWidget(cell)) != nullptr && editor->hasFocus(); })) {
            ADD_FAILURE() << what.toStdString() << ": a double click opens no editor";
            return;
        }
        const size_t mark = rig.traceMark();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        if (way == Way::PageHidden)
            expectQuiet(mark, what + QStringLiteral(": typing"));
        QPointer<QWidget> ed(editor);
        leave(view, way, mark, [ed]() -> QWidget * { return ed.data(); }, text, original, what);
        EXPECT_TRUE(rig.waitFor([&] { return view->indexWidget(cell) == nullptr; }))
            << what.toStdString() << ", left by " << wayName(way) << ": the editor stays open";
    }
    reopen(view);
}

void Sweep::choosingTheShownValue(QWidget *w)
{
    const QString what = nameOf(w);
    const QString before = shownOf(w);
    activate(w);
    const size_t mark = rig.traceMark();
    if (auto *list = qobject_cast<QComboBox *>(w)) {
        QTest::mouseClick(list, Qt::LeftButton);
        if (!rig.waitFor([list] { return list->view()->isVisible(); })) {
            ADD_FAILURE() << what.toStdString() << ": a click does not open the list";
            return;
        }
        QTest::keyClick(list->view(), Qt::Key_Return);
        EXPECT_TRUE(rig.waitFor([list] { return !list->view()->isVisible(); })) << what.toStdString();
    } else if (auto *tab = qobject_cast<QTabBar *>(w)) {
        if (!tab->isTabVisible(tab->currentIndex()))
            return;   // no tab shows as chosen
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tabRect(tab->currentIndex()).center());
    } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
        if (!radio->isChecked())
            return;
        QTest::mouseClick(radio, Qt::LeftButton, {}, clickAt(radio));
    } else if (auto *slider = qobject_cast<QSlider *>(w)) {
        const QRect handle = SliderHandleRect(slider);
        PressAt(slider, handle.center());
        ReleaseAt(slider, handle.center());
    }
    expectQuiet(mark, what + QStringLiteral(": choosing the value it shows"));
    EXPECT_EQ(shownOf(w).toStdString(), before.toStdString()) << what.toStdString() << ": choosing what it shows changed it";
}

void Sweep::heldGesture(QWidget *w, bool track)
{
    const QString what = nameOf(w) + (track ? QStringLiteral(", its track held") : QStringLiteral(", a key held"));
    showsTheUnit(w);
    const QString shown = shownOf(w);
    // Towards the inside of the control's range: the first way, then the other if the page
    // refused the step (a value outside its parameter's range).
    bool canUp = false, canDown = false;   // the ways the control can step
    if (auto *s = qobject_cast<QAbstractSlider *>(w))
        canUp = s->value() < s->maximum(), canDown = s->value() > s->minimum();
    else if (auto *c = qobject_cast<QComboBox *>(w))
        canUp = c->currentIndex() < c->count() - 1, canDown = c->currentIndex() > 0;
    else if (auto *t = qobject_cast<QTabBar *>(w))
        canUp = tabTo(t, Qt::Key_Right) >= 0, canDown = tabTo(t, Qt::Key_Left) >= 0;
    else if (auto *i = qobject_cast<QSpinBox *>(w))
        canUp = i->value() < i->maximum(), canDown = i->value() > i->minimum();
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        canUp = d->value() < d->maximum(), canDown = d->value() > d->minimum();
    if (!canUp && !canDown)
        return;   // nowhere to step to
    bool up = canUp;
    for (int attempt = 0; attempt < 2; ++attempt, up = !up) {
        if (!reopen(w)) {
            ADD_FAILURE() << what.toStdString() << ": not usable";
            return;
        }
        w->setFocus(Qt::MouseFocusReason);
        if (!rig.waitFor([w] { return w->hasFocus(); })) {
            QWidget *f = QApplication::focusWidget();
            ADD_FAILURE() << what.toStdString() << ": does not take the focus (it is on "
                          << (f ? f->objectName().toStdString() : std::string("nothing")) << ")";
            return;
        }
        const std::vector<uint16_t> before = unitWords();
        const size_t mark = rig.traceMark();
        const size_t messages = rig.messages.size();
        Qt::Key key = qobject_cast<QTabBar *>(w) ? (up ? Qt::Key_Right : Qt::Key_Left)
                      : qobject_cast<QComboBox *>(w) ? (up ? Qt::Key_Down : Qt::Key_Up)
                                                     : (up ? Qt::Key_Up : Qt::Key_Down);
        if (how == Delivery::Queued && !track) {
            // Pressed, repeated three times and let go, all queued together: the first step's
            // write meets the rest of the gesture inside its wait.
            GestureEvents held(how);
            held.key(w, key, true);
            for (int i = 0; i < 3; ++i) {
                held.key(w, key, false, true);
                held.key(w, key, true, true);
            }
            held.key(w, key, false);
            EXPECT_TRUE(held.deliver()) << what.toStdString() << ": the gesture was not delivered";
            EXPECT_TRUE(rig.waitFor([w] { return !VKWheelPolicy::Held(w); })) << what.toStdString();
            const std::vector<SimRequest> all = settled(mark);
            if (all.empty() && attempt == 0 && rig.messages.size() > messages && canUp && canDown) {
                putBack(w, shown, what);
                continue;   // refused this way: the other way
            }
            std::map<int, int> perRegister;
            for (const SimRequest &r : all)
                for (int a = r.address; a < r.address + std::max<int>(1, int(r.values.size())); ++a)
                    ++perRegister[a];
            int most = 0;
            for (const auto &[reg, n] : perRegister)
                most = std::max(most, n);
            // The first step, and the value at the release once (none when the repeats could not
            // move it on).
            EXPECT_TRUE(!all.empty() && most <= 2) << what.toStdString() << " (queued) wrote " << list(all)
                                                   << rig.messageTexts().mid(int(messages)).join(QLatin1Char('|')).toStdString();
            expectTarget(w, all, before, what);
            putBack(w, shown, what);
            return;
        }
        QPoint press;
        if (track) {
            press = SliderTrackAt(static_cast<QSlider *>(w), up);
            PressAt(w, press);
        } else {
            HoldKey(w, key, 0);
        }
        if (!waitWrite(mark)) {
            if (track)
                ReleaseAt(w, press);
            else
                ReleaseKey(w, key);
            rig.waitFor([w] { return !VKWheelPolicy::Held(w); }, 3000);
            if (attempt == 0 && rig.messages.size() > messages && canUp && canDown) {
                putBack(w, shown, what);
                continue;   // refused this way: the other way
            }
            ADD_FAILURE() << what.toStdString() << ": its first step writes nothing ("
                          << rig.messageTexts().mid(int(messages)).join(QLatin1Char('|')).toStdString() << ")";
            putBack(w, shown, what);
            return;
        }
        const std::vector<SimRequest> step = settled(mark);
        const QString first = shownOf(w);
        // Held: the control moves on, nothing more reaches the unit.
        if (track) {
            rig.waitFor([&] { return shownOf(w) != first; }, 3000);
        } else {
            for (int i = 0; i < 3; ++i)
                RepeatKey(w, key, 1);
        }
        EXPECT_TRUE(rig.waitPolled(rig.traceMark())) << what.toStdString();
        EXPECT_EQ(writesSince(mark).size(), step.size()) << what.toStdString() << ": the repeats wrote "
                                                          << list(writesSince(mark));
        const bool moved = shownOf(w) != first;
        if (track)
            ReleaseAt(w, press);
        else
            ReleaseKey(w, key);
        EXPECT_TRUE(rig.waitFor([w] { return !VKWheelPolicy::Held(w); })) << what.toStdString();
        settled(mark);
        // The value at the release, once: each register it takes written once (what one value
        // writes depends on the value: a mode may take a word of its own).
        const std::vector<SimRequest> all = writesSince(mark);
        const std::vector<SimRequest> released(all.begin() + long(std::min(step.size(), all.size())), all.end());
        std::map<int, int> perRegister;
        for (const SimRequest &r : released)
            for (int a = r.address; a < r.address + std::max<int>(1, int(r.values.size())); ++a)
                ++perRegister[a];
        int most = 0;
        for (const auto &[reg, n] : perRegister)
            most = std::max(most, n);
        EXPECT_TRUE(moved ? !released.empty() && most == 1 : released.empty())
            << what.toStdString() << ": the first step wrote " << list(step) << "; at the release "
            << (moved ? "the control had moved on" : "the control stood where the first step left it")
            << " and wrote " << list(released);
        expectTarget(w, all, before, what);
        putBack(w, shown, what);
        return;
    }
}

void Sweep::clickWritesAtOnce(QAbstractButton *b)
{
    const QString what = nameOf(b);
    const QString shown = shownOf(b);
    // From each of its two states: the unit's word or coil as it is, then with the bit the box
    // shows turned the other way behind the page's back.
    const char *mapped = targetOf(b);
    const std::vector<Dest> dests = mapped ? parseTargets(mapped) : std::vector<Dest>{};
    for (int turn = 0; turn < 2; ++turn) {
        QString from = shown;
        if (turn == 1) {
            if (dests.size() != 1 || (!dests[0].coil && dests[0].bit < 0))
                break;   // no single bit or coil to turn
            const Dest &d = dests[0];
            if (d.coil)
                rig.sim.model.setCoil(d.address, !rig.sim.model.coil(d.address));
            else
                rig.sim.model.setReg(d.address, uint16_t(rig.sim.model.reg(d.address) ^ (1u << d.bit)));
            if (!rig.waitFor([&] { return shownOf(b) != shown; })) {
                ADD_FAILURE() << what.toStdString() << ": does not show the unit's bit " << mapped << " turned";
                putBack(b, shown, what);
                return;
            }
            from = shownOf(b);
        }
        if (!reopen(b))
            return;
        activate(b);
        const std::vector<uint16_t> before = unitWords();
        const size_t mark = rig.traceMark();
        const int messages = int(rig.messages.size());
        EXPECT_TRUE(ClickAt(b, clickAt(b), how)) << what.toStdString() << ": the click was not delivered";
        EXPECT_TRUE(waitWrite(mark)) << what.toStdString() << " (" << from.toStdString() << "): a click writes nothing ("
                                     << rig.messageTexts().mid(messages).join(QLatin1Char('|')).toStdString() << ")";
        const std::vector<SimRequest> wrote = settled(mark);
        expectTarget(b, wrote, before, what + QStringLiteral(" from ") + from);
        for (const SimRequest &r : wrote)
            if ((r.function == 5 || r.function == 15) && !dests.empty() && dests[0].coil && r.address == dests[0].address)
                EXPECT_EQ(!r.values.empty() && r.values[0] != 0, from != QLatin1String("checked"))
                    << what.toStdString() << " from " << from.toStdString() << " wrote " << describe(r);
        putBack(b, shown, what);
    }
}

void Sweep::expectTarget(QWidget *w, const std::vector<SimRequest> &writes, const std::vector<uint16_t> &before,
                         const QString &what)
{
    if (writes.empty())
        return;
    const char *mapped = targetOf(w);
    if (!mapped) {
        ADD_FAILURE() << what.toStdString() << " [" << controlName(w).toStdString() << "] wrote " << list(writes)
                      << ": the family's register map names nothing it writes";
        return;
    }
    const std::vector<Dest> dests = parseTargets(mapped);
    bool hit = false;
    for (const SimRequest &r : writes) {
        const bool coil = r.function == 5 || r.function == 15;
        const int n = std::max<int>(1, int(r.values.size()));
        for (int i = 0; i < n; ++i) {
            const int a = r.address + i;
            const uint16_t v = r.values.empty() ? 0 : r.values[size_t(i)];
            const Dest *d = nullptr;
            for (const Dest &x : dests)
                if (x.coil == coil && x.address == a)
                    d = &x;
            if (!d) {
                ADD_FAILURE() << what.toStdString() << " wrote " << describe(r) << ": its register map names " << mapped;
                continue;
            }
            hit = hit || !d->along;
            if (!coil && d->kept && a < int(before.size())) {
                const uint16_t changed = uint16_t(v ^ before[size_t(a)]);
                EXPECT_EQ(changed & d->kept, 0)
                    << what.toStdString() << " wrote " << v << " over the unit's " << before[size_t(a)] << ": its map names "
                    << mapped;
            }
        }
    }
    EXPECT_TRUE(hit) << what.toStdString() << " wrote " << list(writes) << ": its register map names " << mapped;
}

void Sweep::clickStep(QWidget *w)
{
    const QString what = nameOf(w) + QStringLiteral(", a click on its ")
                         + (qobject_cast<QSlider *>(w) ? QStringLiteral("groove") : QStringLiteral("arrow")) + QStringLiteral(" (")
                         + QString::fromLatin1(DeliveryName(how)) + QStringLiteral(")");
    // What the gesture before wrote has landed, and the control shows the unit's words.
    settled(rig.traceMark());
    showsTheUnit(w);
    const QString shown = shownOf(w);
    bool canUp = false, canDown = false;
    if (auto *s = qobject_cast<QAbstractSlider *>(w))
        canUp = s->value() < s->maximum(), canDown = s->value() > s->minimum();
    else if (auto *i = qobject_cast<QSpinBox *>(w))
        canUp = i->value() < i->maximum(), canDown = i->value() > i->minimum();
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        canUp = d->value() < d->maximum(), canDown = d->value() > d->minimum();
    if (!canUp && !canDown)
        return;
    bool up = canUp;
    for (int attempt = 0; attempt < 2; ++attempt, up = !up) {
        if (!reopen(w))
            return;
        const QPoint at = qobject_cast<QSlider *>(w) ? SliderTrackAt(static_cast<QSlider *>(w), up)
                                                     : SpinArrowAt(static_cast<QAbstractSpinBox *>(w), up);
        const std::vector<uint16_t> before = unitWords();
        const size_t mark = rig.traceMark();
        const size_t messages = rig.messages.size();
        EXPECT_TRUE(ClickAt(w, at, how)) << what.toStdString() << ": the click was not delivered";
        if (!waitWrite(mark)) {
            rig.waitFor([w] { return !VKWheelPolicy::Held(w); }, 3000);
            putBack(w, shown, what);
            if (attempt == 0 && rig.messages.size() > messages && canUp && canDown)
                continue;   // refused this way: the other way
            ADD_FAILURE() << what.toStdString() << ": writes nothing ("
                          << rig.messageTexts().mid(int(messages)).join(QLatin1Char('|')).toStdString() << ")";
            return;
        }
        // Released: nothing left that would step it on (no timer of its own: its repeat runs on one).
        EXPECT_TRUE(rig.waitFor([&] {
            return !VKWheelPolicy::Held(w) && QAbstractEventDispatcher::instance()->registeredTimers(w).isEmpty();
        })) << what.toStdString() << ": goes on stepping after the release";
        const QString stepped = shownOf(w);
        // One step from where it was; on a machine too busy to hand the release over before the
        // control's repeat began, the click was held: its first step and the value at the release.
        bool oneStep = false;
        if (auto *s = qobject_cast<QAbstractSlider *>(w))
            oneStep = std::abs(s->value() - shown.toInt()) <= s->pageStep();
        else if (auto *box = qobject_cast<QAbstractSpinBox *>(w)) {
            const double step = qobject_cast<QDoubleSpinBox *>(w) ? static_cast<QDoubleSpinBox *>(w)->singleStep()
                                                                 : double(static_cast<QSpinBox *>(w)->singleStep());
            oneStep = std::abs(box->locale().toDouble(stepped) - box->locale().toDouble(shown)) <= step * 1.001;
        }
        const std::vector<SimRequest> wrote = settled(mark);
        std::map<int, int> perRegister;
        for (const SimRequest &r : wrote)
            for (int a = r.address; a < r.address + std::max<int>(1, int(r.values.size())); ++a)
                ++perRegister[a];
        int most = 0;
        for (const auto &[reg, n] : perRegister)
            most = std::max(most, n);
        EXPECT_TRUE(oneStep ? most == 1 : most <= 2)
            << what.toStdString() << " wrote " << list(wrote) << " going from " << shown.toStdString() << " to "
            << stepped.toStdString();
        EXPECT_EQ(shownOf(w).toStdString(), stepped.toStdString()) << what.toStdString() << ": moved on after its step";
        expectTarget(w, wrote, before, what);
        putBack(w, shown, what);
        return;
    }
}

void Sweep::toggleBothWays(QAbstractButton *b, const Toggle &t)
{
    const QString what = nameOf(b);
    const std::vector<Dest> dests = parseTargets(t.writes);
    ASSERT_EQ(dests.size(), 1u) << t.writes;
    const Dest &d = dests[0];
    const uint16_t original = rig.sim.model.reg(t.stateReg);
    for (bool on : {false, true}) {
        SCOPED_TRACE(what.toStdString() + (on ? " from the state on" : " from the state off"));
        // Only the bit that counts set or clear: a click that reads another bit reads it clear.
        const uint16_t state = on ? uint16_t(1u << t.stateBit) : uint16_t(0);
        rig.sim.model.setReg(t.stateReg, state);
        // The page has read it (its image and its parameter), and a refresh has shown it.
        EXPECT_TRUE(rig.waitFor([&] { return page->Session().Word(t.stateReg) == state; }, 5000))
            << "the page never read the unit's state";
        EXPECT_TRUE(rig.waitPolled(rig.traceMark()));
        // And a refresh has shown it (the click acts on what the button shows). A poll that a
        // busy machine answered late may keep a refresh from showing anything for a moment.
        const auto shows = [&] {
            page->Session().TickNow();
            if (b->property("imageIndex").isValid())   // the picture of the state: 1 on, 0 off
                return b->property("imageIndex").toInt() == int(on);
            return !b->isCheckable() || b->isChecked() == on;
        };
        EXPECT_TRUE(rig.waitFor(shows)) << "does not show the unit's state";
        if (!reopen(b))
            return;
        activate(b);
        const std::vector<uint16_t> before = unitWords();
        const size_t mark = rig.traceMark();
        // Sent to the button itself: the refresh that showed the state may move the page's
        // buttons (the reference panel comes and goes with it).
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_TRUE(waitWrite(mark)) << "a click writes nothing (" << rig.messageTexts().join('|').toStdString() << ")";
        const std::vector<SimRequest> wrote = settled(mark);
        bool written = false;
        for (const SimRequest &r : wrote) {
            const bool coil = r.function == 5 || r.function == 15;
            if (coil != d.coil || r.address != d.address || r.values.empty())
                continue;
            written = true;
            const bool now = coil ? r.values[0] != 0 : (r.values[0] >> d.bit) & 1u;
            EXPECT_EQ(now, !on) << describe(r) << " (the page's word " << t.stateReg << ": " << before[size_t(t.stateReg)]
                                << ", the button shows " << b->property("imageIndex").toString().toStdString() << ")";
            if (!coil)
                EXPECT_EQ(uint16_t(r.values[0] & ~(1u << d.bit)), uint16_t(before[size_t(d.address)] & ~(1u << d.bit)))
                    << describe(r) << ": bits other than " << t.writes << " changed";
        }
        EXPECT_TRUE(written) << "wrote " << list(wrote) << ", its map names " << t.writes;
        rig.sim.model.setRegs(0, regs);
        for (int i = 0; i < 2000; ++i)
            if (rig.sim.model.coil(i) != bool(coils[size_t(i)]))
                rig.sim.model.setCoil(i, coils[size_t(i)]);
    }
    rig.sim.model.setReg(t.stateReg, original);
    EXPECT_TRUE(rig.waitPolled(rig.traceMark()));
}

void Sweep::sweepOne(QWidget *w)
{
    kind = kindOf(w, page, table);
    if (kind == Kind::Part)
        return;
    const QString what = nameOf(w);
    swept << what;
    if (!bringIntoView(w) || !modeBack(w))
        return;
    const bool value = kind == Kind::Spin || kind == Kind::Slider || kind == Kind::List || kind == Kind::Tab
                       || kind == Kind::Check || kind == Kind::Radio || kind == Kind::Line || kind == Kind::Grid;
    // Shown for a moment by the state the control before left (that state is put back): taken
    // up again if it comes back.
    if (value && (!rig.waitPolled(rig.traceMark(), 1) || !w->isVisible() || !w->isEnabled())) {
        if (++revisits[w] < 3)
            done.erase(w);
        swept.removeLast();
        return;
    }
    switch (kind) {
    case Kind::Unknown:
        ADD_FAILURE() << what.toStdString() << " in " << w->parentWidget()->metaObject()->className() << " "
                      << w->parentWidget()->objectName().toStdString() << ": a control the sweep cannot drive";
        return;
    case Kind::Command:
        for (const Toggle &t : togglesOf(table.model))
            if (w->objectName() == QLatin1String(t.button))
                if (auto *b = qobject_cast<QAbstractButton *>(w))
                    toggleBothWays(b, t);
        return;
    case Kind::Opener:
        return;   // opened and refreshed with the page
    case Kind::Address:
        if (auto *box = qobject_cast<QAbstractSpinBox *>(w)) {
            // Typed again as it stands and entered: the page talks to the same unit, nothing written.
            activate(box);
            QLineEdit *edit = box->findChild<QLineEdit *>();
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
            const QString text = box->text();
            const size_t mark = rig.traceMark();
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
            expectQuiet(mark, what + QStringLiteral(": its own address typed and entered"));
            EXPECT_EQ(box->text(), text) << what.toStdString();
        }
        return;
    case Kind::Pager: {
        // A page turned writes nothing; every page is swept.
        if (auto *tab = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tab->count(); ++i) {
                if (!tab->isTabVisible(i) || !tab->isTabEnabled(i))
                    continue;
                const size_t mark = rig.traceMark();
                QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tabRect(i).center());
                expectQuiet(mark, what + QStringLiteral(": a page turned"));
                sweepAll();
                reopen(tab);
            }
        } else if (qstrcmp(w->metaObject()->className(), "QToolBoxButton") == 0) {
            const size_t mark = rig.traceMark();
            QTest::mouseClick(w, Qt::LeftButton);
            expectQuiet(mark, what + QStringLiteral(": a page turned"));
            sweepAll();
        }
        return;
    }
    case Kind::View: {
        // What the page shows changes, the unit hears nothing.
        const size_t mark = rig.traceMark();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (qobject_cast<QRadioButton *>(b) && !b->isChecked())
                return;
            QTest::mouseClick(b, Qt::LeftButton, {}, clickAt(b));
            if (b->isCheckable() && !qobject_cast<QRadioButton *>(b))
                QTest::mouseClick(b, Qt::LeftButton, {}, clickAt(b));
        } else {
            choosingTheShownValue(w);
        }
        expectQuiet(mark, what + QStringLiteral(": choosing what the page shows"));
        return;
    }
    case Kind::Display: {
        // Worked as the user works it: nothing reaches the unit, and it shows the unit's value again.
        const QString shown = shownOf(w);
        activate(w);
        const size_t mark = rig.traceMark();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            QTest::mouseClick(b, Qt::LeftButton, {}, clickAt(b));
        } else {
            w->setFocus(Qt::MouseFocusReason);
            const Qt::Key key = qobject_cast<QComboBox *>(w) ? Qt::Key_Down : qobject_cast<QTabBar *>(w) ? Qt::Key_Right : Qt::Key_Up;
            HoldKey(w, key, 2);
            ReleaseKey(w, key);
            rig.waitFor([w] { return !VKWheelPolicy::Held(w); }, 3000);
        }
        expectQuiet(mark, what + QStringLiteral(": worked by the user"));
        EXPECT_TRUE(rig.waitFor([&] { return shownOf(w) == shown; }))
            << what.toStdString() << ": shows " << shownOf(w).toStdString() << ", the unit's value is " << shown.toStdString();
        return;
    }
    case Kind::Fold: {
        // Folded and unfolded by its box, as the user does: the unit hears nothing.
        auto *g = static_cast<QGroupBox *>(w);
        activate(g);
        const size_t mark = rig.traceMark();
        const int clicks = g->isChecked() ? 2 : 1;
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(g, Qt::LeftButton, {}, foldBoxAt(g));
        EXPECT_TRUE(g->isChecked()) << what.toStdString() << ": its box does not unfold it";
        expectQuiet(mark, what + QStringLiteral(": folded and unfolded"));
        return;
    }
    case Kind::List:
        if (how == Delivery::Queued) {
            heldGesture(w, false);
            return;
        }
        if (auto *b = qobject_cast<VKBoundCombo *>(w)) {
            if (b->currentIndex() >= 0)
                EXPECT_EQ(b->shownText().toStdString(), b->currentText().toStdString())
                    << what.toStdString() << ": its current item is not the one it shows";
            else
                EXPECT_EQ(b->findText(b->shownText()), -1) << what.toStdString() << ": shows an item that is not current";
        }
        choosingTheShownValue(w);
        heldGesture(w, false);
        return;
    case Kind::Tab:
        if (how == Delivery::AtOnce)
            choosingTheShownValue(w);
        heldGesture(w, false);
        return;
    case Kind::Radio:
        if (how == Delivery::AtOnce)
            choosingTheShownValue(w);
        return;
    case Kind::Slider:
        if (how == Delivery::AtOnce)
            choosingTheShownValue(w);
        if (qobject_cast<QSlider *>(w))
            clickStep(w);
        heldGesture(w, false);
        if (qobject_cast<QSlider *>(w) && how == Delivery::AtOnce)
            heldGesture(w, true);
        return;
    case Kind::Spin:
        clickStep(w);
        heldGesture(w, false);
        if (how == Delivery::Queued)
            return;   // typed text is what the user types, key by key, whatever the delivery
        typedText(w);
        if (setsUnitAddress(w))
            unitAddressRule(static_cast<QAbstractSpinBox *>(w));
        return;
    case Kind::Check:
        clickWritesAtOnce(static_cast<QAbstractButton *>(w));
        return;
    case Kind::Line:
        if (how == Delivery::AtOnce)
            typedText(w);
        return;
    case Kind::Grid: {
        if (how == Delivery::Queued)
            return;
        auto *view = static_cast<QAbstractItemView *>(w);
        for (const QModelIndex &cell : editableCells(view))
            typedCell(view, cell);
        return;
    }
    case Kind::Part:
        return;
    }
}

void Sweep::unitAddressRule(QAbstractSpinBox *box)
{
    // The unit's own slave address is 1..247 whatever its parameter allows: a text beyond is
    // refused with the address message when entered, and nothing reaches the unit.
    const QString what = nameOf(box);
    QLineEdit *edit = box->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    for (const char *typed : {"248", "255", "0"}) {
        SCOPED_TRACE(what.toStdString() + " typed " + typed);
        if (!activate(box))
            return;
        const QString shown = box->text();
        rig.messages.clear();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        const size_t mark = rig.traceMark();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        const bool taken = edit->text() == QString::fromLatin1(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        expectQuiet(mark, what + QStringLiteral(": an address out of 1..247 entered"));
        if (taken) {
            const QString said = rig.messageTexts().join('|');
            EXPECT_TRUE(said.contains(QLatin1String("The address must be from 1 to 247"))) << said.toStdString();
        }
        EXPECT_TRUE(rig.waitFor([&] { return box->text() == shown; })) << "shows " << box->text().toStdString();
    }
    rig.messages.clear();
}

void Sweep::openPopups()
{
    for (const auto &[opener, name] : table.popups) {
        QWidget *o = page->findChild<QWidget *>(QLatin1String(opener));
        QWidget *popup = page->findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(popup) << name;
        if (!o || !o->isVisibleTo(page) || !o->isEnabled())
            continue;   // not on this model's page
        bringIntoView(o);
        const size_t mark = rig.traceMark();
        QTest::mouseClick(o, Qt::LeftButton, {}, o->rect().center());
        ASSERT_TRUE(rig.waitFor([popup] { return popup->isVisible(); })) << name;
        expectQuiet(mark, QStringLiteral("opening %1").arg(QLatin1String(name)));
        sweepAll();
        // Closed again as the user closes it: a pop-up laid over the page would hide the rest.
        if (popup->isWindow())
            popup->close();
        else
            popup->hide();
    }
    // Every pop-up window of the page is one the sweep opens.
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->isWindow() && qobject_cast<QDialog *>(w)) {
            bool known = false;
            for (const auto &[opener, name] : table.popups)
                known = known || w->objectName() == QLatin1String(name);
            EXPECT_TRUE(known) << w->objectName().toStdString() << ": a pop-up the family's table does not open";
        }
}

bool Sweep::modeBack(QWidget *w)
{
    // The unit left the mode (a way out took the page off line): entered again as the user would,
    // its write on the line before anything the sweep checks begins. Its Edit button can be used
    // only while the unit is out of the mode.
    for (const auto &[panel, edit] : modeOf)
        if (panel->isAncestorOf(w) && edit->isEnabled() && edit->isVisible()) {
            const size_t mark = rig.traceMark();
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
            if (!waitWrite(mark))
                return failed(w, "entering its panel's mode again wrote nothing");
            settled(mark);
            // The page frees the panel's controls once it has read the unit in the mode, which
            // may be a refresh after the write's own polls.
            if (!rig.waitFor([w] { return w->isEnabled(); }))
                return failed(w, "it is not usable in its panel's mode");
        }
    return true;
}

void Sweep::sweepInMode(QWidget *panel, QAbstractButton *edit, QAbstractButton *end)
{
    // The mode is the unit's: entering it writes, and the controls it frees are swept as the
    // others were (those swept while they could not be used are taken up again).
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    settled(rig.traceMark());
    ASSERT_TRUE(rig.waitFor([edit] { return !edit->isEnabled(); })) << edit->objectName().toStdString()
                                                                      << ": the page never showed the unit in its mode";
    // The unit's registers are put back as they are in the mode: a put-back must not end it
    // behind the page's back (the page would grey the panel under the next gesture).
    const std::vector<uint16_t> outerRegs = regs;
    const std::vector<uint8_t> outerCoils = coils;
    snapshot();
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        done.erase(w);
        revisits.erase(w);
    }
    done.insert(edit);
    if (end)
        done.insert(end);
    modeOf[panel] = edit;
    sweepAll();
    modeOf.erase(panel);
    regs = outerRegs;
    coils = outerCoils;
    if (end && end->isVisible() && end->isEnabled()) {
        QTest::mouseClick(end, Qt::LeftButton, {}, end->rect().center());
        settled(rig.traceMark());
    }
}

void Sweep::openSlidePanels()
{
    for (VKSlidePanels *panels : page->findChildren<VKSlidePanels *>())
        for (int i = 0; i < panels->count(); ++i) {
            QToolButton *handle = panels->handle(i);
            if (!handle || !handle->isVisible() || !handle->isEnabled())
                continue;
            const size_t mark = rig.traceMark();
            QTest::mouseClick(handle, Qt::LeftButton);
            ASSERT_TRUE(rig.waitFor([&] { return panels->isOpen() && panels->geometry() == panels->place(true); }))
                << handle->objectName().toStdString();
            expectQuiet(mark, QStringLiteral("opening panel %1").arg(handle->text()));
            sweepAll();
            for (const auto &[edit, end] : table.modes) {
                auto *e = page->findChild<QAbstractButton *>(QLatin1String(edit));
                if (e && panels->widget(i)->isAncestorOf(e) && e->isVisible() && e->isEnabled())
                    sweepInMode(panels->widget(i), e, page->findChild<QAbstractButton *>(QLatin1String(end)));
            }
            if (panels->isOpen() && panels->currentIndex() == i)
                QTest::mouseClick(handle, Qt::LeftButton);
        }
}

void Sweep::Run()
{
    ASSERT_NE(page, nullptr);
    // Taken on line by the program: its button shows it, as after the user's click.
    EXPECT_EQ(page->GBOnLine->isChecked(), page->IsOnLine());
    // The page on line, as it was opened: its refresh writes nothing.
    size_t mark = rig.traceMark();
    expectQuiet(mark, QStringLiteral("the page's refresh"));
    // Every block the page reads has come at least once (the zone pages read theirs in turns).
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 30));
    expectQuiet(mark, QStringLiteral("the page's refresh"));
    // What going off line writes with nothing typed, by the button and by the program.
    offByButton = offLineWrites(true);
    ASSERT_TRUE(onLine()) << rig.messageTexts().join('|').toStdString();
    offByProgram = offLineWrites(false);
    ASSERT_TRUE(onLine()) << rig.messageTexts().join('|').toStdString();
    snapshot();
    done.insert(page);
    sweepAll();
    openPopups();
    openSlidePanels();
    for (const auto &state : table.states) {
        // The unit in another mode: what the page shows for it is swept (the rest was already).
        for (const auto &[reg, value] : state)
            rig.sim.model.setReg(reg, value);
        ASSERT_TRUE(rig.waitFor([&] {
            for (const auto &[reg, value] : state)
                if (page->Session().Word(reg) != value)
                    return false;
            return true;
        })) << "the page never read the unit's mode";
        page->Session().TickNow();
        snapshot();
        sweepAll();
        openPopups();
    }
    EXPECT_FALSE(swept.isEmpty());
}

// The zone units share one register map: every control of the page's panels names its register there.
const std::vector<Target> kZoneTargets = {
    {"SEPowerLimit", "247"}, {"SELoadVoltage", "457"}, {"SENumOfZone", "525"}, {"CBSpSouce", "365"},
    {"CBDO1", "155"}, {"CBDI1", "574"}, {"CBDI2", "575"}, {"CBDI3", "576"}, {"CBDI4", "577"},
    {"SEFixPower1", "158"}, {"SEFixPower2", "159"}, {"SEFixPower3", "160"}, {"SECtrlCty1", "148"},
    {"SEDemoCty1", "148"}, {"SECtrlKLim", "172"}, {"SEDemoKLim", "172"}, {"CBCtrlSyncMode", "301"},
    {"SEMbSlaveEnab", "350"}, {"SEMbSlaveAdd", "351"}, {"SEMbSlaveBaud", "352"}, {"SEMbSlaveParity", "353"},
    {"SEMbMasterEnab", "354"}, {"SEMbMasterBaud", "355"}, {"SEMbMasterParity", "356"},
    {"SECtrlFilterI", "450"}, {"SEDemoFilterI", "450"}, {"SEMbMasteSpConst", "451"}, {"SEMbSlaveTable", "453"},
    {"CBCtrlType", "523"}, {"CBDemoType", "523"}, {"CBCompType", "524"}, {"CBDemoCompType", "524"},
    {"CBCOmpDistr", "654"}, {"SECalActA_1_8", "903"}, {"SECalActA_9_16", "907"}, {"SECalActA_17_24", "911"},
    {"SECalRealValue", "914"}, {"SECtrlKComp", "2010"}, {"SEDemoKComp", "2010"}, {"CBChSelection", "2013"}
};

// The C family (TALIX C, TALIX S, TaleX 1x3): a name-bound control names its parameter (SE23,
// CBPar30, ChkBPar52: bit 0 of 52); the page's own controls as the map gives them.
const std::vector<Target> kCFamilyTargets = {
    {"SBPw", "15"}, {"SE15", "15"}, {"SE16", "16"}, {"OPFiring", "18"}, {"OPFeedback", "19 ~116"},
    {"txtNumBurst_BF", "20"}, {"txtNumBurst_BFS", "20"}, {"txtNumBurst_BFDT", "20"}, {"txtBurstDT", "22"},
    {"SE23", "23"}, {"txtZC_TC", "24"}, {"SE25", "25"}, {"SE26", "26"}, {"SE27", "27"}, {"SE28", "28"},
    {"SE29", "29"}, {"CBPar30", "30"}, {"SE31", "31"}, {"CBPar32", "32"}, {"CBPar33", "33"},
    {"ChkBPar34", "34.0"}, {"ChkBPar34a", "34.1"}, {"ChkBPar34b", "34.2"}, {"ChkBPar34c", "34.4"},
    {"ChkBPar34d", "34.7"}, {"ChkBPar34f", "34.9"}, {"ChkBPar34g", "34.6"}, {"txtLoadVoltage", "37"},
    {"txtLoadCurrent", "38"}, {"CBPar44", "44"}, {"CBPar45", "45"}, {"ChkBPar52", "52.0"}, {"SE63", "63"},
    {"SE64", "64"}, {"CBPar68", "68"}, {"SE68", "68"}, {"CBPar69", "69"}, {"SE69", "69"}, {"SBPw1", "15"},
    {"SBPw2", "68"}, {"SBPw3", "69"}, {"CBClEnable", "101.0"}, {"CBPar105", "105"}, {"CBPar116", "116"},
    {"CBCom2Enable", "119"}, {"CBPar120", "120"}, {"SE122", "122"}, {"SE124", "124"}, {"CBPar140", "140"},
    {"SE143", "143"}, {"SE144", "144"}, {"SE145", "145"}, {"SE146", "146"}, {"TBCurrentLimit", "17"},
    {"SE17", "17"}, {"SE25b", "25"}, {"cbFirDT_SR", "18.6"}, {"cbFirHC_SR", "18.6"}
};

// Each family's controls and what its register map says they write.
const std::map<std::string, std::vector<Target>> kTargets = {
    {"TALIXHP",
     {{"SE1", "1"},          {"ChkBPar2_Bit0", "2.0"}, {"SE3", "3"},       {"CBPar4", "4"},
      {"CBPar5", "5"},       {"ChkBPar6_Bit0", "6.0"}, {"SE7", "7"},       {"CBPar8", "8"},
      {"CBPar9", "9"},       {"SE17", "17"}, {"SE25b", "25"}, {"cbFirDT_SR", "18.6"}, {"cbFirHC_SR", "18.6"},           {"SE21", "21"},     {"SE25", "25"},
      {"SE29", "29"},        {"SE35", "35"},           {"SE38", "38"},     {"CBPar42", "42"},
      {"SE45", "45"},        {"SE46", "46"},           {"SBPw", "46"},     {"SE47", "47"},
      {"CBPar52", "52"},     {"SE53", "53"},           {"SE54", "54"},     {"Se55", "55"},
      {"Se56", "56"},        {"CBPar57", "57"},        {"SE65", "65"},     {"SE66", "66"},
      {"CBPar69", "69"},     {"SE70", "70"},           {"CBPar71", "71"},  {"CBPar72", "72"},
      {"SE73", "73"},        {"SE76", "76"},           {"SE77", "77"},     {"CBPar74", "74"},
      {"SE75", "75"},        {"CBPar78", "78"},        {"CBPar78b", "78"}, {"CBPar79", "79"},
      {"CBPar80", "80"},     {"CBPar81", "81"},        {"Se82", "82"},     {"CBPar83", "83"},
      {"CBPar95", "95"},     {"CBPar96", "96"},        {"ChkBPar131_Bit0", "131.0"}, {"ChkBPar132_Bit0", "132.0"},
      {"ChkBPar133_Bit0", "133.0"}, {"ChkBPar134_Bit0", "134.0"}, {"ChkBPar135_Bit0", "135.0"},
      {"ChkBPar136_Bit0", "136.0"}, {"ChkBPar138_Bit0", "138.0"}, {"ChkBPar139_Bit0", "139.0"},
      {"ChkBPar140_Bit0", "140.0"}, {"CBPar141", "141"},  {"CBPar149", "149"}, {"CBBumpless", "c57"}}},
    // Reference 15, rescaling 16, firing mode 18, feedback mode 19, bursts 20, load voltage 37 and
    // current 38, current limit 17.
    {"TALIXM",
     {{"SBPw", "15"}, {"SERescaling", "16"}, {"TBCurrentLimit", "17"}, {"txtPACurrentLimit", "17"},
      {"OPFiring", "18"}, {"OPFeedback", "19"}, {"txtNumBurst_BF", "20"}, {"txtNumBurst_BFS", "20"},
      {"txtNumBurst_BFDT", "20"}, {"txtBurstDT", "22"}, {"txtNumBurst_BFr", "23"}, {"txtPASoftStart", "23"},
      {"txtZC_TC", "24"}, {"txtProp", "26"}, {"txtInt", "27"}, {"txtLoadVoltage", "37"}, {"txtLoadCurrent", "38"}}},
    // The byte registers: the internal reference 5, rescaling 6, current limit 7; the words that
    // share bytes (feedback or firing, soft start, gains, bursts, delay) go behind the write-enable
    // word 123.
    {"VK64",
     {{"SBPw", "5l"}, {"SERescaling", "6"}, {"SBCurrentLimit", "7l"}, {"OPFeedback", "125l ~123"},
      {"SE_SoftS", "125h ~123"}, {"txtProp", "128h ~123"}, {"txtInt", "128l ~123"}}},
    {"VK47",
     {{"SBPw", "5"}, {"SERescaling", "6"}, {"OPFiring", "125l 127h ~123"}, {"CBSoftStart", "125.4 ~123"},
      {"SE_SoftS", "125h ~123"}, {"txtDelayTrig", "124l ~123"}, {"txtNumBurst", "126l ~123"}}},
    {"SOLVARA3PH", {{"SBPw", "4"}, {"SBCurrentLimit", "91"}, {"SECurrentLimit", "91"}}},
    {"TALIXPC", kZoneTargets},
    {"TALIXPCRST", kZoneTargets},
    {"TALIXPN", kZoneTargets},
    {"TALIXPN2", kZoneTargets},
    {"TALIXC", kCFamilyTargets},
    {"TALIXS", kCFamilyTargets},
    {"TALEX1x3", kCFamilyTargets},
};

// Buttons that switch a state of the unit, from its register map.
const std::map<std::string, std::vector<Toggle>> kToggles = {
    // Coil 53 enable and 54 calibration mode take the inverse of bits 0 and 1 of the status word
    // 115; the reference source 84 goes from 0 (analogue) to 1 (serial line) and back.
    {"TALIXHP", {{"GBEnable", 115, 0, "c53"}, {"GBCal", 115, 1, "c54"}, {"GBInpSel", 84, 0, "84.0"}}},
    // The command word 14: bit 1 reference from the serial line, bit 2 enable, bit 4 current limit
    // from the serial line; each button writes the word with its own bit turned.
    {"TALIXM", {{"GBInpSel", 14, 1, "14.1"}, {"GBEnable", 14, 2, "14.2"}, {"GBCurLimSel", 14, 4, "14.4"}}},
    {"TALIXC", {{"GBInpSelVK64N", 14, 1, "14.1"}, {"TBEnable", 14, 2, "14.2"}, {"GBCurLimSel", 14, 4, "14.4"}}},
    {"TALIXS", {{"GBInpSelVK64N", 14, 1, "14.1"}, {"TBEnable", 14, 2, "14.2"}, {"GBCurLimSel", 14, 4, "14.4"}}},
    // Register 4: bit 1 reference source, bit 2 enable, bit 4 current-limit source.
    {"VK64", {{"GBInpSel", 4, 1, "4.1"}, {"GBEnable", 4, 2, "4.2"}, {"GBCurLimSel", 4, 4, "4.4"}}},
    {"VK47", {{"GBInpSel", 4, 1, "4.1"}, {"GBEnable", 4, 2, "4.2"}}},
    // Reference source 3 and current-limit source 90: 0 external or analogue, 1 RS485.
    {"SOLVARA3PH", {{"GBInpSel", 3, 0, "3.0"}, {"GBCurLimSel", 90, 0, "90.0"}}},
};

const std::vector<Target> &targetsOf(const char *model)
{
    static const std::vector<Target> none;
    const auto it = kTargets.find(model);
    return it == kTargets.end() ? none : it->second;
}

const std::vector<Toggle> &togglesOf(const char *model)
{
    static const std::vector<Toggle> none;
    const auto it = kToggles.find(model);
    return it == kToggles.end() ? none : it->second;
}

class PageSweep : public ::testing::TestWithParam<std::tuple<FamilyPage, Delivery>>
{
};

} // namespace

TEST_P(PageSweep, EveryControlWritesOnlyWhatTheUserSettledOnAndShowsTheUnitsValue)
{
    const FamilyPage &c = std::get<0>(GetParam());
    const Delivery how = std::get<1>(GetParam());
    LiveRig rig(c.model);
    // Logged in at the highest level: every control the page has is there to be used.
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(tableOf(c.model).level);
    for (const auto &[reg, value] : tableOf(c.model).unit)
        rig.sim.model.setReg(reg, value);
    FamilyPageOnLine on;
    ASSERT_TRUE(TakeFamilyPageOnLine(rig, c, on, true));
    Sweep(rig, on, tableOf(c.model), how).Run();
    on.page->GoOffLine();
    on.form.reset();
    LiveRigFreeThreads();
}

// Each family twice, its gestures delivered at once and queued: two cases that run side by side.
INSTANTIATE_TEST_SUITE_P(Families, PageSweep,
                         ::testing::Combine(::testing::ValuesIn(kFamilyPages),
                                            ::testing::Values(Delivery::AtOnce, Delivery::Queued)),
                         [](const ::testing::TestParamInfo<std::tuple<FamilyPage, Delivery>> &i) {
                             return std::string(std::get<0>(i.param).model)
                                    + (std::get<1>(i.param) == Delivery::Queued ? "_Queued" : "_AtOnce");
                         });
