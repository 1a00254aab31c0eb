// The zone page's writers: which control's action reaches which handler, and what each handler
// takes from the controls before the logic class decides and writes.
#include "TFormTalixPCTest1.h"

#include "VKFuncLang.h"
#include "VKNameBinderWidgets.h"
#include "VKSignalLed.h"

#include "VKWheelPolicy.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

using namespace VKTalixPC;

namespace {

// Reads the control's "Tag" property as an int. A null object, or one without the property, gives
// 0, because an invalid QVariant converts to 0.
int tagOf(const QObject *o) { return o ? o->property("Tag").toInt() : 0; }

// The page's captions are keyed by their English words, the pop-up's too.
QAction *makeAction(QWidget *owner, const char *name, const QString &caption, int tag)
{
    // The caption is both the lookup key and the fallback text in the "TEST_ZONE" group. The owner
    // becomes the action's Qt parent. The Tag stored here is what tagOf reads back when the action
    // fires.
    auto *a = new QAction(LNG_Text(QStringLiteral("TEST_ZONE"), caption, caption), owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setProperty("Tag", tag);
    return a;
}

} // namespace

// Connects every control's user action to its handler. The combos, grids and the fieldbus button
// may be absent on some pages and are checked for null. The spin edits, check boxes (when they
// write), LEDs, mode and calibration buttons, SGTabel, CBSpSource and CBChSelection are used
// directly, so the form must have built them before this runs.
void TFormTalixPCTest1::connectCommands()
{
    // ---- spin edits ----
    const QList<VKBoundSpinEdit *> spins = {
        SEPowerLimit, SELoadVoltage, SEFixPower1, SEFixPower2, SEFixPower3, SENumOfZone, SEMbSlaveAdd,
        SEMbMasteSpConst, SECtrlKComp, SECtrlFilterI, SECtrlKLim, SECtrlCty1, SECalRealValue, SECalActA_1_8,
        SECalActA_9_16, SECalActA_17_24, SEDemoKComp, SEDemoFilterI, SEDemoKLim, SEDemoCty1};
    // Each spin edit has three ways to write: Enter, an arrow step and leaving the field. The
    // event filter on the inner editor lets eventFilter see the typing, and the "zoneSpin"
    // property marks the editor as one of these.
    for (VKBoundSpinEdit *e : spins) {
        // Typing off line is told at once (Enter goes through enterPressed).
        e->editor()->installEventFilter(this);
        e->editor()->setProperty("zoneSpin", true);
        connect(e, &VKBoundSpinEdit::enterPressed, this, [this, e] { SEFixPowerKeyPress(e); });
        connect(e, &VKBoundSpinEdit::arrowStep, this, [this, e] { SEFixPowerDownUpClick(e); });
        // Typed text is committed by moving on to another control of the page as well.
        connect(e, &VKBoundSpinEdit::editExit, this, [this, e] { SEFixPowerExit(e); });
    }

    // ---- combos: the user's choice only ----
    for (QComboBox *c : {CBDI1, CBDI2, CBDI3, CBDI4, CBDO1, CBSpSouce, SEMbSlaveBaud, SEMbSlaveParity, SEMbSlaveTable,
                         SEMbMasterBaud, SEMbMasterParity, CBCompType, CBCtrlType, CBCtrlSyncMode, CBCOmpDistr,
                         CBChSelection, CBDemoType, CBDemoCompType, CBCtrlPhase, CBLoadConn}) {
        // QComboBox::activated fires only on a user's choice, not when the code sets the index. A
        // refresh that updates a combo therefore never writes.
        if (c)
            connect(c, &QComboBox::activated, this, [this, c](int i) { CBDIChange(c, i); });
    }
    // On pages whose configuration does not let the check boxes write, clicking them only toggles
    // the box.
    if (m_config.checkBoxesWrite) {
        for (QCheckBox *c : {SEMbSlaveEnab, SEMbMasterEnab, CBDEMOEnabComp})
            connect(c, &QCheckBox::clicked, this, [this, c] { SESendBoolClick(c); });
    }

    // ---- grids ----
    for (QTableView *g : {SGTabel, SGTabelAlm, SGMBMaster}) {
        if (!g)
            continue;
        // Editing starts on a double click, the edit key or any typed key.
        g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
        // Moving to another cell re-evaluates which copy actions are enabled, based on that cell's
        // edit rule.
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, g] { updateCopyActions(g); });
    }
    SGTabel->horizontalHeader()->setSectionsClickable(true);
    // A click on a zone-grid column header goes to SGTabelFixedCellClick, where only column 1
    // opens the set-point source panel.
    connect(SGTabel->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormTalixPCTest1::SGTabelFixedCellClick);
    // The pop-up takes the focus while it is open: the grid the user was on is the one before it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus leaving the application gives a null widget, and that keeps the last grid.
        if (!now)
            return;
        // A cell editor is a child of the grid, so focus inside it still counts as the grid. Focus
        // moving into a QMenu (the pop-up) leaves the grid unchanged. Example: the user is on an
        // SGTabelAlm cell and right-clicks, so the grid stays Limit.
        if (now == SGTabel || SGTabel->isAncestorOf(now))
            m_focusedGrid = CopyGrid::Zone;
        else if (SGTabelAlm && (now == SGTabelAlm || SGTabelAlm->isAncestorOf(now)))
            m_focusedGrid = CopyGrid::Limit;
        else if (!qobject_cast<QMenu *>(now))
            m_focusedGrid = CopyGrid::None;
    });

    // ---- pop-up popMacro ----
    QList<QAction *> copies;
    // The copy actions come from the page configuration, so each model shows only its own ranges.
    for (const TVKZonePageConfig::CopyAction &c : m_config.copyActions) {
        QAction *a = makeAction(this, c.name, QString::fromLatin1(c.caption), c.tag);
        copies << a;
        const QString n = a->objectName();
        // Known names are stored in their member pointer. An action with another name still goes
        // into the pop-up but has no member, so updateCopyActions cannot reach it.
        QAction **slot = n == u"actCopyAll" ? &actCopyAll : n == u"actCopy1_8" ? &actCopy1_8
                       : n == u"actCopy9_16" ? &actCopy9_16 : n == u"actCopy17_24" ? &actCopy17_24
                       : n == u"actAll0" ? &actAll0 : n == u"actAll100" ? &actAll100
                       : n == u"actCopy1_4" ? &actCopy1_4 : n == u"actCopy4_8" ? &actCopy4_8 : nullptr;
        if (slot)
            *slot = a;
    }
    actShowSPMan = makeAction(this, "actShowSPMan", QStringLiteral("SP Source"), 0);
    // Actions whose range has no raw part start disabled until a cell is chosen. The set-all
    // actions stay enabled.
    for (QAction *a : copies) {
        connect(a, &QAction::triggered, this, [this, a] { actCopyExecute(tagOf(a)); });
        // Enabled by the edit rule of the cell asked last (the set-all actions always).
        if (!CopyActionRange(tagOf(a), m_config.threePhase).raw)
            a->setEnabled(false);
    }
    connect(actShowSPMan, &QAction::triggered, this, &TFormTalixPCTest1::actShowSPManExecute);
    // One separator and one set of actions are shared by both grids. Enabling an action for one
    // grid therefore enables it for the other.
    auto *sep = new QAction(this);
    sep->setSeparator(true);
    for (QTableView *g : {SGTabel, SGTabelAlm}) {
        if (!g)
            continue;
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
        g->addActions(copies);
        g->addAction(sep);
        g->addAction(actShowSPMan);
    }

    // ---- set-point source ----
    connect(CBSpSource, &QComboBox::currentIndexChanged, this, &TFormTalixPCTest1::CBSpSourceChange);
    connect(MBtnUSB, &QPushButton::clicked, this, &TFormTalixPCTest1::MBtnUSBClick);
    connect(MBtnRemote, &QPushButton::clicked, this, &TFormTalixPCTest1::MBtnRemoteClick);
    connect(MBtnSPManClose, &QPushButton::clicked, this, &TFormTalixPCTest1::MBtnSPManCloseClick);
    for (VKSignalLed *l : {ldStsSpOnTheFly_KB, ldStsSpOnTheFly_USB, ldStsSpOnTheFly_SLV, ldStsSpOnTheFly_SRV}) {
        // Clicks on the set-point source LEDs are handled in eventFilter. The hand cursor shows
        // that the LEDs can be clicked.
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }

    // ---- modes ----
    for (QToolButton *b : {TBSetupEdit, TBMBSlaveEdit, TBMBMasterEdit, TBExpertEdit})
        connect(b, &QToolButton::clicked, this, &TFormTalixPCTest1::TBSetupEditClick);
    // The four Done buttons and the "Yes" of the setup-mode frame all take the SetupDone path. The
    // four Edit buttons all share SetupEdit.
    for (QToolButton *b : {TBSetupDone, TBMBSlaveDone, TBMBMasterDone, TBExpertDone})
        connect(b, &QToolButton::clicked, this, &TFormTalixPCTest1::TBSetupDoneClick);
    connect(btnSetupModeYes, &QPushButton::clicked, this, &TFormTalixPCTest1::TBSetupDoneClick);
    connect(TBCalibEdit, &QToolButton::clicked, this, &TFormTalixPCTest1::TBCalibEditClick);
    connect(TBCalibDone, &QToolButton::clicked, this, &TFormTalixPCTest1::TBCalibDoneClick);
    connect(btnOptr, &QPushButton::clicked, this, &TFormTalixPCTest1::btnOptrClick);
    connect(btnConfig, &QPushButton::clicked, this, &TFormTalixPCTest1::btnConfigClick);
    connect(btnCalib, &QPushButton::clicked, this, &TFormTalixPCTest1::btnCalibClick);
    connect(btnDefRT, &QPushButton::clicked, this, &TFormTalixPCTest1::btnDefRTClick);
    connect(btnDefConf, &QPushButton::clicked, this, &TFormTalixPCTest1::btnDefConfClick);
    connect(btnDefCalib, &QPushButton::clicked, this, &TFormTalixPCTest1::btnDefCalibClick);

    // ---- calibration ----
    for (QRadioButton *r : {RBCalGrp1_8, AdvOfficeRadioButton1, AdvOfficeRadioButton2})
        connect(r, &QRadioButton::clicked, this, [this, r] { RBCalGrpClick(tagOf(r)); });
    // All calibration send buttons share one handler, which tells them apart by their Tag.
    for (QPushButton *b : {SendVCal, btnCalLow1_8, btnCalHigh1_8, btnCalLow9_16, btnCalHigh9_16, btnCalLow17_24,
                           btnCalHigh17_24})
        connect(b, &QPushButton::clicked, this, [this, b] { btnCalCurrentClick(b); });
    // The channel list stays disabled until RBCalGrpClick fills it.
    CBChSelection->setEnabled(false);

    if (TBConfFielbus)
        connect(TBConfFielbus, &QToolButton::clicked, this, &TFormTalixPCTest1::TBConfFielbusClick);
}

// ---- spin edits and combos ------------------------------------------------------------------

void TFormTalixPCTest1::SEFixPowerKeyPress(VKBoundSpinEdit *e)
{
    if (!e)
        return;
    // The checks short-circuit in order. A refused write (WriteAllowed(true), unlike the silent
    // false used on exit), an empty field or a failed write all end the edit.
    if (!m_logic.WriteAllowed(true) || e->textEmpty() || !spinWrite(e))
        VKWheelPolicy::EndEdits(e);   // not written: the field shows the unit's value
}

void TFormTalixPCTest1::SEFixPowerDownUpClick(VKBoundSpinEdit *e)
{
    if (!e)
        return;
    // Off line, even a step on an unfocused edit ends its edit.
    if (!m_logic.WriteAllowed(true)) {
        VKWheelPolicy::EndEdits(e);
        return;
    }
    // A refresh or a click on an edit that is not the user's does not write.
    if (!e->hasFocus() || e->textEmpty())
        return;
    // A failed write also ends the edit, so the field goes back to the unit's value.
    if (!spinWrite(e))
        VKWheelPolicy::EndEdits(e);
}

void TFormTalixPCTest1::SEFixPowerExit(VKBoundSpinEdit *e)
{
    // Written when left for another control of the page after the user typed into it; silent off
    // line. Text left otherwise was dropped before this.
    if (!e || !e->editPending())
        return;
    // The typed text is turned into the value before it is read. The pending flag is cleared
    // first, so a second exit of the same edit does not write again.
    e->interpretText();
    e->clearEditPending();
    if (!m_logic.WriteAllowed(false) || e->textEmpty() || !spinWrite(e))
        VKWheelPolicy::EndEdits(e);
}

// The slave address has its own writer. Every other edit writes through its Tag register with its
// value and precision.
bool TFormTalixPCTest1::spinWrite(VKBoundSpinEdit *e)
{
    if (e == SEMbSlaveAdd)
        return m_logic.SlaveAddressWrite(e->value());
    return m_logic.SpinWrite(tagOf(e), e->value(), e->precision());
}

void TFormTalixPCTest1::CBDIChange(QComboBox *c, int index)
{
    // The calibration channel list writes the chosen index as a channel. Every other combo writes
    // its index to its Tag register.
    if (c == CBChSelection)
        m_logic.ChannelWrite(index);
    else if (c)
        m_logic.ComboWrite(tagOf(c), index);
}

void TFormTalixPCTest1::SESendBoolClick(QCheckBox *c)
{
    if (!c)
        return;
    // Example: the user ticks a box so isChecked() is true, but nothing was written, so the box is
    // set back to false. The blocker keeps this revert from emitting the box's signals.
    if (!m_logic.SESendBoolClick(tagOf(c), c->isChecked())) {
        // Nothing was written: the box goes back to what the unit has.
        QSignalBlocker b(c);
        c->setChecked(!c->isChecked());
    }
}

// ---- grids and copies ---------------------------------------------------------------------------

void TFormTalixPCTest1::updateCopyActions(QTableView *grid)
{
    // The Modbus master grid has no copy actions, and a cleared current index changes nothing.
    const QModelIndex i = grid ? grid->currentIndex() : QModelIndex();
    if (!i.isValid() || grid == SGMBMaster)
        return;
    // The logic's rows start at 1: the grid's first row 0 is asked as row 1.
    const int row = i.row() + 1, col = i.column();
    const bool editable = grid == SGTabelAlm ? m_logic.CanEditLimitCell(row, col) : m_logic.CanEditCell(row, col);
    // The set-all actions are left out of this list, so a cell's edit rule never disables them.
    for (QAction *a : {actCopyAll, actCopy1_8, actCopy9_16, actCopy17_24, actCopy1_4, actCopy4_8})
        if (a)
            a->setEnabled(editable);
}

void TFormTalixPCTest1::actCopyExecute(int tag)
{
    // The 24-zone pages copy over the zone grid; the 2/3PH page over the grid that has the focus.
    const CopyGrid grid = m_config.threePhase ? m_focusedGrid : CopyGrid::Zone;
    QTableView *view = grid == CopyGrid::Limit ? SGTabelAlm : grid == CopyGrid::Zone ? SGTabel : nullptr;
    if (!view)
        return;
    const QModelIndex i = view->currentIndex();
    if (!i.isValid())
        return;
    const TVKZoneGridModel *model = grid == CopyGrid::Limit ? m_logic.SGTabelAlm() : &m_logic.SGTabel();
    // ShownValue takes the same 1-based row. An empty result means the cell shows no number.
    const std::optional<double> v = model->ShownValue(i.row() + 1, i.column());
    const CopyRange range = CopyActionRange(tag, m_config.threePhase);
    // A copy needs a number in the current cell; the set-all actions do not.
    if (!v && !range.raw)
        return;
    // A set-all action with no number in the cell still runs, and 0.0 is passed as its value.
    m_logic.actCopyExecute(tag, grid, i.column(), v.value_or(0.0));
}

void TFormTalixPCTest1::actShowSPManExecute() { SP_SPMan->show(); }

void TFormTalixPCTest1::ldStsSpSelectClick() { SP_SPMan->show(); }

void TFormTalixPCTest1::SGTabelFixedCellClick(int column)
{
    // Only column 1's header opens the set-point source panel.
    if (column == 1)
        SP_SPMan->show();
}

// ---- set-point source -------------------------------------------------------------------------

void TFormTalixPCTest1::CBSpSourceChange(int index)
{
    // The grid is repainted at once instead of waiting for the zone-by-zone tick. The USB button
    // takes the chosen source's caption.
    m_logic.CBSpSourceChange(index);
    SGTabel->viewport()->update();
    MBtnUSB->setText(CBSpSource->itemText(index));
}

void TFormTalixPCTest1::MBtnUSBClick() { m_logic.MBtnUSBClick(); }

void TFormTalixPCTest1::MBtnRemoteClick() { m_logic.MBtnRemoteClick(); }

void TFormTalixPCTest1::MBtnSPManCloseClick() { SP_SPMan->hide(); }

// ---- modes and defaults -----------------------------------------------------------------------

void TFormTalixPCTest1::modeClick(TVKTalixPCPage::ModeButton b)
{
    // ModeClick gives nothing when no change applies. Only the set-up or calibration state it
    // returns is applied to the controls.
    if (const auto a = m_logic.ModeClick(b)) {
        if (a->setupSts)
            SetupSts(*a->setupSts);
        if (a->calibSts)
            CalibSts(*a->calibSts);
    }
}

void TFormTalixPCTest1::TBSetupEditClick() { modeClick(TVKTalixPCPage::ModeButton::SetupEdit); }
void TFormTalixPCTest1::TBSetupDoneClick() { modeClick(TVKTalixPCPage::ModeButton::SetupDone); }
void TFormTalixPCTest1::TBCalibEditClick() { modeClick(TVKTalixPCPage::ModeButton::CalibEdit); }
void TFormTalixPCTest1::TBCalibDoneClick() { modeClick(TVKTalixPCPage::ModeButton::CalibDone); }
void TFormTalixPCTest1::btnOptrClick() { modeClick(TVKTalixPCPage::ModeButton::Optr); }
void TFormTalixPCTest1::btnConfigClick() { modeClick(TVKTalixPCPage::ModeButton::Config); }
void TFormTalixPCTest1::btnCalibClick() { modeClick(TVKTalixPCPage::ModeButton::Calib); }

// Each default button passes its own register to the same logic call.
void TFormTalixPCTest1::btnDefRTClick() { m_logic.DefaultClick(RegDefaultRT); }
void TFormTalixPCTest1::btnDefConfClick() { m_logic.DefaultClick(RegDefaultConfig); }
void TFormTalixPCTest1::btnDefCalibClick() { m_logic.DefaultClick(RegDefaultCalib); }

// ---- calibration ------------------------------------------------------------------------------

void TFormTalixPCTest1::RBCalGrpClick(int tag)
{
    QGroupBox *panels[] = {pnlCh1_8, pnlCh9_16, pnlCh17_24};
    // Tags 1 to 3 show the matching channel group and hide the other two. Any other tag hides all
    // three.
    for (int g = 0; g < 3; ++g)
        panels[g]->setVisible(g + 1 == tag);
    // An empty list leaves the channel combo as it was, disabled if it was never filled.
    QStringList items = m_logic.RBCalGrpClick(tag);
    if (items.isEmpty())
        return;
    // "All channels" in the user's words; the channels keep their names.
    for (QString &item : items)
        item = LNG_Text(QStringLiteral("TEST_ZONE"), item, item);
    // Filling the list is not a choice: nothing is written until the user picks a channel.
    QSignalBlocker b(CBChSelection);
    // Signals are blocked, so clearing, filling and selecting the second entry (index 1) write no
    // channel.
    CBChSelection->clear();
    CBChSelection->addItems(items);
    CBChSelection->setCurrentIndex(1);
    CBChSelection->setEnabled(true);
}

void TFormTalixPCTest1::btnCalCurrentClick(QPushButton *b)
{
    if (!b)
        return;
    // Text typed into the real-value edit is interpreted before being read. Whether the logic uses
    // the value is decided by the hasText flag.
    const bool hasText = !SECalRealValue->textEmpty();
    if (hasText)
        SECalRealValue->interpretText();
    m_logic.btnCalCurrentClick(tagOf(b), hasText, SECalRealValue->value(), SECalRealValue->precision());
}

// ---- other ------------------------------------------------------------------------------------

void TFormTalixPCTest1::TBConfFielbusClick() { m_logic.TBConfFielbusClick(); }

void TFormTalixPCTest1::CBSetupClick()
{
    // The check box's state goes straight into the logic. The grid model is then redrawn and the
    // view repainted, so the cells show the change before the next tick.
    m_logic.SetPwLoad = CBSetup->isChecked();
    m_logic.SGTabel().Redraw();
    SGTabel->viewport()->update();
}
