// The Expert table against the simulated unit over the pty, one family thread after the other: an
// edit reaches the unit with the family's request, a set-value answer is written once and
// confirmed, and off line nothing reaches the line.
#include "LiveRig.h"
#include "QtPrinters.h"

#include "TFormDownUpload.h"
#include "TFormExpertSV3PH.h"
#include "TVKValue.h"
#include "UnitTalixC.h"
#include "VKUnitWordsTalixC.h"
#include "VKExpertDelegate.h"
#include "VKExpertTable.h"
#include "VKTalixZelPoller.h"
#include "VKTestPollers.h"
#include "VKTestSession.h"
#include "WheelTurn.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct Family { const char *key; TVKExpertTable::Page page; };

class ExpertTablePty : public ::testing::TestWithParam<Family>
{
};

// First writable number row whose value can move inside its range.
int numberRow(TVKExpertTable &t, double *value)
{
    for (int r = 0; r < t.Rows(); ++r) {
        if (!t.CanEdit(r, TVKExpertTable::ColValue))
            continue;
        const TVKExpertTable::EditorRule e = t.EditorFor(r);
        if (e.kind != TVKExpertTable::EditorKind::IntSpin && e.kind != TVKExpertTable::EditorKind::DecSpin)
            continue;
        if (e.max <= e.min)
            continue;
        *value = e.value == e.max ? e.min : e.max;
        return r;
    }
    return -1;
}

TEST_P(ExpertTablePty, EditsReachTheUnitThroughTheFamilysThreadOnlyOnLine)
{
    const Family f = GetParam();
    LiveRig rig(f.key);
    ASSERT_TRUE(rig.unitOk && rig.ptyOk) << rig.sim.error();
    IVKTestPoller *poller = VKExpertPollerFor(QString::fromLatin1(f.key));
    ASSERT_NE(poller, nullptr);
    TVKTestSession::Profile profile;
    profile.disconnectOnOffline = false;
    TVKTestSession session(*poller, profile);
    ASSERT_TRUE(session.GoOnLine());
    ASSERT_TRUE(poller->Exists());
    // The TALIX C takes configuration writes once its TEST page has unlocked it.
    if (TalixCUnit::LocksConfiguration(f.key))
        ASSERT_TRUE(poller->ForceWrite(1, VKTalixC_WriteUnlockWord));

    TVKExpertTable t(f.page);
    t.SetRecipe(rig.recipe());
    t.VKReadLabel();
    double value = 0;
    const int row = numberRow(t, &value);
    ASSERT_GE(row, 0);
    const int n = t.ParNumOfRow(row);
    const TVKExpertTable::EditorRule editor = t.EditorFor(row);
    const QString typed = QString::number(value, 'f', editor.decimals);
    ASSERT_TRUE(t.CellValidate(row, typed)) << n << " " << typed.toStdString();
    // Bounds well above what a loaded machine needs: the waits end at the event, not at the bound.
    constexpr int kBoundMs = 20000;
    // The unit takes the typed value: its read-back shows it, and the word went as a write.
    TVKValue *p = rig.recipe()->Par(n);
    ASSERT_TRUE(rig.waitFor([&] { return std::fabs(double(p->UMReadValue()) - value) < 1e-6; }, kBoundMs))
        << f.key << " P" << n;
    const uint16_t raw = p->BinVal();
    ASSERT_EQ(rig.sim.model.reg(n), raw);
    const std::vector<uint16_t> written = rig.writesTo(n);
    EXPECT_NE(std::find(written.begin(), written.end(), raw), written.end()) << f.key << " P" << n;

    // Set-value dialog: one confirmed write of the answer.
    const uint16_t answer = uint16_t(raw == rig.recipe()->Par(n)->Min ? rig.recipe()->Par(n)->Max : rig.recipe()->Par(n)->Min);
    t.SetValueAsker([&](const QString &, const TVKValue &, TVKRecipes *) { return std::optional<uint16_t>(answer); });
    ASSERT_TRUE(rig.waitFor([&] { return rig.strum()->Par[n].AsWord() == raw; }, kBoundMs));
    EXPECT_TRUE(t.SetValueClick(row));
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(n) == answer; }, kBoundMs));

    // Off line: "BeOnLine" and nothing on the line.
    session.GoOffLine();
    ASSERT_FALSE(poller->Exists());
    const size_t before = rig.sim.requests();
    rig.messages.clear();
    EXPECT_FALSE(t.CellValidate(row, typed));
    EXPECT_FALSE(t.SetValueClick(row));
    EXPECT_EQ(rig.sim.requests(), before);
    ASSERT_EQ(rig.messages.size(), 2u);
    EXPECT_EQ(rig.messages[0].colour, VKclInfo);
    EXPECT_NE(rig.messages[0].text, "-");
}

INSTANTIATE_TEST_SUITE_P(Threads, ExpertTablePty,
                         ::testing::Values(Family{"SOLVARA3PH", TVKExpertTable::Page::SV3PH},
                                           Family{"TALIXHP", TVKExpertTable::Page::SV3PH},
                                           Family{"TALIXPC", TVKExpertTable::Page::SV3PH},
                                           Family{"TALIXPCRST", TVKExpertTable::Page::SV3PH},
                                           Family{"TALIXPN2", TVKExpertTable::Page::SV3PH},
                                           Family{"TALIXC", TVKExpertTable::Page::SV3PH},
                                           Family{"TALEX1x3", TVKExpertTable::Page::SV3PH},
                                           Family{"TALIXM", TVKExpertTable::Page::TALIX}),
                         [](const auto &info) { return std::string(info.param.key); });

TEST(ExpertTablePtyText, TwoTypedCharactersReachTheUnitAsOneWord)
{
    LiveRig rig("SOLVARA3PH");
    ASSERT_TRUE(rig.unitOk && rig.ptyOk) << rig.sim.error();
    TVKTestSession::Profile profile;
    profile.disconnectOnOffline = false;
    TVKTestSession session(VKSVPollerInstance(), profile);
    ASSERT_TRUE(session.GoOnLine());
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    t.SetRecipe(rig.recipe());
    t.VKReadLabel();
    double ignored = 0;
    const int row = numberRow(t, &ignored);
    ASSERT_GE(row, 0);
    const int n = t.ParNumOfRow(row);
    TVKValue *p = rig.recipe()->Par(n);
    const QString um = p->UM;
    p->UM = QStringLiteral("txt");
    EXPECT_TRUE(t.CellValidate(row, "xy"));
    EXPECT_TRUE(rig.waitFor([&] {
        const std::vector<uint16_t> w = rig.writesTo(n);
        return std::find(w.begin(), w.end(), uint16_t(0x5859)) != w.end();
    }));
    p->UM = um;
}

// The host name's registers are text cells of the C family's table, two characters a register: a
// character the unit cannot hold (one byte, printable ASCII) refuses the cell with one message
// naming it, and nothing is written; the cell keeps showing what the unit holds.
TEST(ExpertTablePtyText, CharactersTheUnitCannotHoldAreRefusedAndNamed)
{
    LiveRig rig("TALIXC");
    ASSERT_TRUE(rig.unitOk && rig.ptyOk) << rig.sim.error();
    rig.sim.model.setReg(83, 0x4142);   // "AB"
    TVKTestSession::Profile profile;
    profile.disconnectOnOffline = false;
    TVKTestSession session(VKTalixZelPollerInstance(), profile);
    ASSERT_TRUE(session.GoOnLine());
    ASSERT_TRUE(VKTalixZelPollerInstance().ForceWrite(1, VKTalixC_WriteUnlockWord));
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    t.SetRecipe(rig.recipe());
    t.VKReadLabel();
    const int row = t.RowOfPar(83);
    ASSERT_GE(row, 0);
    ASSERT_EQ(t.EditorFor(row).kind, TVKExpertTable::EditorKind::Text);
    ASSERT_TRUE(rig.waitFor([&] {
        t.RefreshTick();
        return t.Cell(row, TVKExpertTable::ColValue) == "AB";
    }));
    for (const QString &typed : {QStringLiteral("\u00FC"), QStringLiteral("a\u20AC")}) {
        SCOPED_TRACE(typed.toStdString());
        rig.messages.clear();
        EXPECT_FALSE(t.CellValidate(row, typed));
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_EQ(rig.writesTo(83), std::vector<uint16_t>{});
        ASSERT_EQ(rig.messages.size(), 1u);
        // The one that cannot go is named ("a" can).
        const QString bad = typed.right(1).toUpper();
        EXPECT_TRUE(rig.messages[0].text.contains(bad) || rig.messages[0].text.contains(typed.right(1)))
            << rig.messages[0].text.toStdString();
        t.RefreshTick();
        EXPECT_EQ(t.Cell(row, TVKExpertTable::ColValue), "AB");
    }
    EXPECT_EQ(rig.sim.model.reg(83), 0x4142);
    // Two it can hold go as one word.
    rig.messages.clear();
    EXPECT_TRUE(t.CellValidate(row, "c-"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(83) == 0x432D; }));
    EXPECT_TRUE(rig.messages.empty());
    session.GoOffLine();
}

// Off line after the recipe was read from the unit: the read fills the register words (and the
// recipe), not what the last poll left in the parameters. Every column of a row says the same
// word: the value beside "1F4 / 500" is 50.0 Hz, never a value of another reading.
TEST(ExpertTableOffLine, AfterAReadTheValueAndTheWordColumnsShowOneWord)
{
    LiveRig rig("TALIXC");
    ASSERT_TRUE(rig.unitOk && rig.ptyOk) << rig.sim.error();
    rig.sim.model.setReg(9, 500);   // line frequency, tenths of Hz
    rig.sim.model.setReg(2, 1);     // serial write enabled
    ASSERT_TRUE(VKFormDownUpload()->VKUpload()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(VKFormDownUpload()->UploadTaken()) << rig.messageTexts().join('|').toStdString();
    delete FormDownUpload;

    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    t.SetRecipe(rig.recipe());
    t.VKReadLabel();
    t.RefreshTick();
    const int r9 = t.RowOfPar(9), r2 = t.RowOfPar(2);
    ASSERT_GE(r9, 0);
    ASSERT_GE(r2, 0);
    EXPECT_EQ(t.Cell(r9, TVKExpertTable::ColHex), "1F4");
    EXPECT_EQ(t.Cell(r9, TVKExpertTable::ColDec), "500");
    EXPECT_EQ(t.Cell(r9, TVKExpertTable::ColValue), "50.0");
    EXPECT_EQ(t.Cell(r2, TVKExpertTable::ColDec), "1");
    EXPECT_EQ(t.Cell(r2, TVKExpertTable::ColValue), "On");
    // The unit changes behind the page off line: nothing is read, the row stays one word.
    rig.sim.model.setReg(9, 499);
    t.RefreshTick();
    EXPECT_EQ(t.Cell(r9, TVKExpertTable::ColValue), "50.0");
    EXPECT_EQ(t.Cell(r9, TVKExpertTable::ColDec), "500");
}

// The set point's one guard reaches the Expert table of the C family: while the unit takes its set
// points from the fieldbus and writing from the serial line is not enabled, a set point typed in
// its cell or given in the set-value dialog is refused with the TEST page's message and nothing is
// written; other registers are written as ever. Once serial writing is enabled the set point goes.
TEST(ExpertTableSetPoint, TheFieldbusGuardRefusesEverySetPointAsTheTestPageDoes)
{
    const char *const fieldbusOwns = "Set points come from the fieldbus: writing from the serial line is not enabled";
    struct Case {
        const char *model;
        std::vector<int> setPoints;
    } cases[] = {{"TALIXC", {15}}, {"TALEX1x3", {15, 68, 69}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        LiveRig rig(c.model);
        ASSERT_TRUE(rig.unitOk && rig.ptyOk) << rig.sim.error();
        rig.sim.model.setReg(5, 0x0002);   // a Profibus module ...
        rig.sim.model.setReg(2, 0);        // ... and serial writing not enabled
        TVKTestSession::Profile profile;
        profile.disconnectOnOffline = false;
        TVKTestSession session(VKTalixZelPollerInstance(), profile);
        ASSERT_TRUE(session.GoOnLine());
        if (TalixCUnit::LocksConfiguration(c.model))
            ASSERT_TRUE(VKTalixZelPollerInstance().ForceWrite(1, VKTalixC_WriteUnlockWord));
        TVKExpertTable t(TVKExpertTable::Page::SV3PH);
        t.SetRecipe(rig.recipe());
        t.VKReadLabel();
        ASSERT_TRUE(rig.waitFor([&] { return rig.strum()->Par[5].AsWord() == 2 && rig.strum()->Par[2].AsWord() == 0; }));
        int asked = 0;
        t.SetValueAsker([&](const QString &, const TVKValue &, TVKRecipes *) {
            ++asked;
            return std::optional<uint16_t>(uint16_t(700));
        });
        for (int reg : c.setPoints) {
            SCOPED_TRACE(reg);
            const int row = t.RowOfPar(reg);
            ASSERT_GE(row, 0);
            rig.messages.clear();
            EXPECT_FALSE(t.CellValidate(row, "50"));
            EXPECT_FALSE(t.SetValueClick(row));
            ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
            EXPECT_EQ(rig.writesTo(reg), std::vector<uint16_t>{});
            EXPECT_EQ(rig.messageTexts(), QStringList(2, QString::fromLatin1(fieldbusOwns)));
        }
        EXPECT_EQ(asked, 0) << "the dialog opened for a set point it could not write";
        // Not a set point: written as ever.
        const int burst = t.RowOfPar(20);
        ASSERT_GE(burst, 0);
        rig.messages.clear();
        EXPECT_TRUE(t.CellValidate(burst, "9"));
        EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(20) == 9; }));
        EXPECT_TRUE(rig.messages.empty());
        // Serial writing enabled: the set point goes.
        rig.sim.model.setReg(2, 1);
        ASSERT_TRUE(rig.waitFor([&] { return rig.strum()->Par[2].AsWord() == 1; }));
        const int sp = t.RowOfPar(c.setPoints.back());
        EXPECT_TRUE(t.CellValidate(sp, "50"));
        EXPECT_TRUE(rig.waitFor([&] { return !rig.writesTo(c.setPoints.back()).empty(); }));
        session.GoOffLine();
    }
}

// The Expert table on line, as the user works it: a cell editor opened by a click takes the
// focus, and neither that nor the wheel is a commit. The number reaches the unit once, on Enter;
// Escape leaves the unit as it was. "Nothing written" is read from the trace only after the unit
// has answered two more polls, by which time a posted write would have been on the line.
class ExpertCellEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.unitOk && rig.ptyOk) << rig.sim.error();
        TVKTestSession::Profile profile;
        profile.disconnectOnOffline = false;
        session = std::make_unique<TVKTestSession>(VKSVPollerInstance(), profile);
        ASSERT_TRUE(session->GoOnLine());
        page = std::make_unique<TFormExpertSV3PH>(rig.recipe());
        page->resize(1000, 600);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        ASSERT_GT(page->Table().Rows(), 0);
    }
    void TearDown() override
    {
        page.reset();
        if (session)
            session->GoOffLine();
    }
    // Waits until the thread has read parameter n's register from the unit and the grid shows it:
    // an editor opened before would start from the recipe's value, not the unit's. The thread
    // fills the recipe and the image (whose word the cell shows) one after the other: both must
    // hold the unit's.
    bool shownFromTheUnit(int n)
    {
        const int row = page->Table().RowOfPar(n);
        return rig.waitFor([&] {
            const uint16_t unit = rig.sim.model.reg(n);
            if (rig.recipe()->Par(n)->BinVal() != unit || page->Table().Word(n) != unit)
                return false;
            page->tmrFrefreshTabTimer();
            return page->Table().CanOpenEditor(row);
        });
    }
    // Opens the value cell of parameter n as a click does; the editor of type E, focused.
    template <class E> E *open(int n)
    {
        const int row = page->Table().RowOfPar(n);
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->TabellaStrum->model());
        const QModelIndex idx = proxy->mapFromSource(page->Table().index(row, TVKExpertTable::ColValue));
        page->TabellaStrum->scrollTo(idx);
        // Selecting the cell opens its editor (the grid edits on any trigger).
        page->TabellaStrum->setCurrentIndex(idx);
        QApplication::processEvents();
        auto *e = page->TabellaStrum->findChild<E *>();
        if (e && !e->hasFocus())
            return nullptr;
        return e;
    }
    // True when the unit has answered two more polls without a write anywhere since mark.
    bool nothingWrittenSince(size_t mark)
    {
        if (!rig.waitPolled(rig.traceMark()))
            return false;
        const std::vector<SimRequest> t = rig.trace();
        for (size_t i = mark; i < t.size(); ++i)
            if (t[i].function == 5 || t[i].function == 6 || t[i].function == 15 || t[i].function == 16) {
                ADD_FAILURE() << "fc " << t[i].function << " to register " << t[i].address;
                return false;
            }
        return true;
    }

    LiveRig rig{"SOLVARA3PH"};
    std::unique_ptr<TVKTestSession> session;
    std::unique_ptr<TFormExpertSV3PH> page;
};

TEST_F(ExpertCellEditor, NumberReachesTheUnitOnceOnEnterAndNeverOnWheelArrowsOrEscape)
{
    const int n = 4;
    const uint16_t before = rig.sim.model.reg(n);
    ASSERT_TRUE(shownFromTheUnit(n));
    auto *box = open<QAbstractSpinBox>(n);
    ASSERT_NE(box, nullptr) << "P004 opens a focused spin editor";
    const QString opened = box->text();
    const size_t mark = rig.traceMark();

    TurnWheel(box, 1);
    TurnWheel(box, 1);
    EXPECT_EQ(box->text(), opened) << "the wheel changes no editor";
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    const QString stepped = box->text();
    EXPECT_NE(stepped, opened) << "the arrows move the number in the cell";
    EXPECT_TRUE(nothingWrittenSince(mark)) << "neither the wheel nor an arrow wrote";

    QPointer<QAbstractSpinBox> escaped(box);
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(rig.waitFor([&] { return escaped.isNull(); })) << "Escape closed the editor";
    EXPECT_TRUE(nothingWrittenSince(mark)) << "Escape wrote nothing";
    EXPECT_EQ(rig.sim.model.reg(n), before);
    EXPECT_TRUE(rig.writesTo(n).empty());
    // The cell shows the unit's value, not the number the arrows had reached.
    page->tmrFrefreshTabTimer();
    const int row = page->Table().RowOfPar(n);
    EXPECT_TRUE(rig.waitFor([&] { return page->Table().Cell(row, TVKExpertTable::ColValue) == opened; }))
        << page->Table().Cell(row, TVKExpertTable::ColValue).toStdString();

    // Stepped twice and committed: one write, of the number shown at Enter.
    page->TabellaStrum->setCurrentIndex(QModelIndex());
    box = open<QAbstractSpinBox>(n);
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->text(), stepped);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(rig.waitFor([&] { return !rig.writesTo(n).empty(); }, 20000));
    const size_t committed = rig.traceMark();
    ASSERT_TRUE(rig.waitPolled(committed));
    const std::vector<uint16_t> writes = rig.writesTo(n);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0], before);
    EXPECT_EQ(rig.sim.model.reg(n), writes[0]);
}

// Typed text in a cell editor: a click on another cell of the table writes it once; leaving the
// page (a tab switch hides it) drops it, nothing written.
TEST_F(ExpertCellEditor, TypedNumberIsWrittenByAMoveToAnotherCellAndDroppedWhenThePageIsLeft)
{
    const int n = 4;
    const int row = page->Table().RowOfPar(n);
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->TabellaStrum->model());
    // A number one step away from the unit's, as the user types it.
    auto typeStep = [&](QAbstractSpinBox *box) {
        QString typed;
        if (auto *i = qobject_cast<QSpinBox *>(box))
            typed = i->locale().toString(i->value() < i->maximum() ? i->value() + i->singleStep() : i->value() - i->singleStep());
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(box))
            typed = d->locale().toString(d->value() < d->maximum() ? d->value() + d->singleStep() : d->value() - d->singleStep(),
                                         'f', d->decimals());
        box->selectAll();
        QTest::keyClicks(box, typed);
        return !typed.isEmpty();
    };
    ASSERT_TRUE(shownFromTheUnit(n));
    const uint16_t before = rig.sim.model.reg(n);
    auto *box = open<QAbstractSpinBox>(n);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(typeStep(box));
    const QModelIndex other = proxy->mapFromSource(page->Table().index(row + 1, TVKExpertTable::ColNum));
    QTest::mouseClick(page->TabellaStrum->viewport(), Qt::LeftButton, {},
                      page->TabellaStrum->visualRect(other).center());
    ASSERT_TRUE(rig.waitFor([&] { return !rig.writesTo(n).empty(); }, 20000));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    ASSERT_EQ(rig.writesTo(n).size(), 1u);
    const uint16_t committed = rig.sim.model.reg(n);
    EXPECT_NE(committed, before);

    page->TabellaStrum->setCurrentIndex(QModelIndex());
    ASSERT_TRUE(shownFromTheUnit(n));
    box = open<QAbstractSpinBox>(n);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(typeStep(box));
    const size_t mark = rig.traceMark();
    page->hide();
    EXPECT_TRUE(nothingWrittenSince(mark)) << "the page left: the typed number is dropped";
    EXPECT_EQ(rig.sim.model.reg(n), committed);
}

TEST_F(ExpertCellEditor, ListEditorOpenedByAClickTakesNoWheel)
{
    const int n = 3;
    const uint16_t before = rig.sim.model.reg(n);
    ASSERT_TRUE(shownFromTheUnit(n));
    auto *list = open<QComboBox>(n);
    ASSERT_NE(list, nullptr) << "P003 opens a focused list editor";
    const int current = list->currentIndex();
    const size_t mark = rig.traceMark();
    TurnWheel(list, -1);
    TurnWheel(list, 1);
    TurnWheel(list, 1);
    EXPECT_EQ(list->currentIndex(), current);
    EXPECT_TRUE(nothingWrittenSince(mark));
    EXPECT_EQ(rig.sim.model.reg(n), before);
    QTest::keyClick(list, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(nothingWrittenSince(mark));
}

} // namespace

// The VK47/VK64 pages probe their unit when they go on line and stay still without an answer.
TEST(ExpertTablePtyVK, PageRefreshesOnlyAfterTheUnitAnsweredItsProbe)
{
    for (const char *key : {"VK47", "VK64"}) {
        LiveRig rig(key);
        ASSERT_TRUE(rig.unitOk && rig.ptyOk) << rig.sim.error();
        rig.sim.model.silent = true;
        TFormExpertSV3PH silent(rig.recipe());
        silent.GoOnLine();
        EXPECT_FALSE(silent.OnLine) << key;
        EXPECT_FALSE(silent.RefreshRunning()) << key;
        EXPECT_EQ(silent.Table().Rows(), 0);   // rows come with the first showing

        rig.sim.model.silent = false;
        TFormExpertSV3PH page(rig.recipe());
        page.VKReadLabel();
        EXPECT_EQ(page.Table().Rows(), 16) << key;
        page.GoOnLine();
        EXPECT_TRUE(page.OnLine) << key;
        EXPECT_TRUE(page.RefreshRunning()) << key;

        // Showing the page is what takes it on line.
        TFormExpertSV3PH shown(rig.recipe());
        shown.show();
        EXPECT_TRUE(shown.OnLine) << key;
        EXPECT_TRUE(shown.RefreshRunning()) << key;
    }
}

// The unit on the line is swapped for another model while it is silent. When the line answers
// again the family's thread reads its blocks before the identity is read again (the sim refuses
// the single reads of the model code until then): the table shows none of those values, before
// the unit is refused or after, shows its values as not current, and writes nothing meanwhile.
struct Swap {
    const char *key;          // the page's model and the unit's before the silence
    const char *other;        // the unit after it
    TVKExpertTable::Page page;
    int block;                // first register of a block the family's thread reads
};

class ExpertTablePtyIdentity : public ::testing::TestWithParam<Swap>
{
};

TEST_P(ExpertTablePtyIdentity, AUnitSwappedDuringASilenceShowsNoneOfItsValues)
{
    const Swap &sw = GetParam();
    LiveRig rig(sw.key);
    ASSERT_TRUE(rig.unitOk && rig.ptyOk) << rig.sim.error();
    IVKTestPoller *poller = VKExpertPollerFor(QString::fromLatin1(sw.key));
    ASSERT_NE(poller, nullptr);
    TVKTestSession::Profile profile;
    profile.disconnectOnOffline = false;
    // The TEST page's check: the model code register against the page's model.
    profile.checkModel = [&] { return rig.strum() && rig.strum()->Check121(); };
    TVKTestSession session(*poller, profile);
    ASSERT_TRUE(session.GoOnLine());
    // Short only for the silence, so that it is told soon.
    ASSERT_NE(rig.port.MBMaster(), nullptr);
    rig.port.MBMaster()->setTimeout(40);

    TVKExpertTable t(sw.page);
    t.SetRecipe(rig.recipe());
    t.VKReadLabel();
    ASSERT_GT(t.Rows(), 0);
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 12));
    t.RefreshTick();
    auto colour = [&] { return t.data(t.index(0, TVKExpertTable::ColValue), Qt::ForegroundRole).value<QColor>(); };
    EXPECT_NE(colour(), QColor(Qt::gray));
    auto cells = [&] {
        QStringList s;
        for (int r = 0; r < t.Rows(); ++r)
            for (int c : {TVKExpertTable::ColValue, TVKExpertTable::ColHex, TVKExpertTable::ColDec, TVKExpertTable::ColBin})
                s << t.Cell(r, c);
        return s;
    };

    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return session.Link() == TVKLinkState::NoAnswer; }));
    t.RefreshTick();
    const QStringList before = cells();

    // A unit of the other model, every register of its table a little off the first unit's.
    rig.unit.reset();
    rig.unit = SimMakeUnit(rig.sim.model, sw.other);
    ASSERT_NE(rig.unit, nullptr);
    const uint16_t code = rig.sim.model.reg(121);
    for (int reg = 1; reg < 160; ++reg)
        rig.sim.model.setReg(reg, static_cast<uint16_t>(rig.sim.model.reg(reg) + 7));
    rig.sim.model.setReg(121, code);
    rig.sim.model.setException(3, 121, 4);
    const size_t mark = rig.traceMark();
    rig.sim.model.silent = false;
    // The thread has read one of the new unit's blocks twice.
    ASSERT_TRUE(rig.waitFor([&] {
        int n = 0;
        const std::vector<SimRequest> tr = rig.trace();
        for (size_t i = mark; i < tr.size(); ++i)
            if (tr[i].function == 3 && tr[i].address == sw.block && tr[i].answered && !tr[i].exception)
                ++n;
        return n >= 2;
    }, 5000));
    t.RefreshTick();
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(colour(), QColor(Qt::gray));
    // An edit meanwhile reaches no unit: the thread runs, but the unit it reads is not checked.
    rig.messages.clear();
    double value = 0;
    const int row = numberRow(t, &value);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(t.CellValidate(row, QString::number(value, 'f', t.EditorFor(row).decimals)));
    ASSERT_EQ(rig.messages.size(), 1u);
    // Nor does a cell editor open on what the unit sent (a double-click on the cell asks the
    // delegate for one), and the editor a row would start from is what the row shows.
    {
        TVKExpertDelegate delegate(&t);
        QWidget parent;
        for (int r = 0; r < t.Rows(); ++r) {
            if (!t.CanEdit(r, TVKExpertTable::ColValue))
                continue;
            std::unique_ptr<QWidget> editor(
                delegate.createEditor(&parent, QStyleOptionViewItem(), t.index(r, TVKExpertTable::ColValue)));
            EXPECT_EQ(editor.get(), nullptr) << "row " << r;
            const TVKExpertTable::EditorRule rule = t.EditorFor(r);
            if (rule.kind == TVKExpertTable::EditorKind::IntSpin || rule.kind == TVKExpertTable::EditorKind::DecSpin)
                EXPECT_EQ(TVKExpertTable::FormatNumber(rule.value, rule.decimals), t.Cell(r, TVKExpertTable::ColValue))
                    << "row " << r;
        }
    }
    EXPECT_EQ(rig.messages[0].text, LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_LinkNoAnswer")));

    rig.sim.model.clearExceptions();
    ASSERT_TRUE(rig.waitFor([&] { return !session.OnLine(); }, 5000));
    t.RefreshTick();
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(colour(), QColor(Qt::gray));
    const std::vector<SimRequest> tr = rig.trace();
    for (size_t i = mark; i < tr.size(); ++i)
        EXPECT_FALSE(tr[i].function == 6 || tr[i].function == 16) << "a write reached the unit: register " << tr[i].address;

    // The right unit back and the page on line again: it passes the check, and its values show.
    rig.unit.reset();
    rig.unit = SimMakeUnit(rig.sim.model, sw.key);
    ASSERT_NE(rig.unit, nullptr);
    ASSERT_TRUE(session.GoOnLine());
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 12));
    t.RefreshTick();
    EXPECT_NE(colour(), QColor(Qt::gray));
}

INSTANTIATE_TEST_SUITE_P(Families, ExpertTablePtyIdentity,
                         ::testing::Values(Swap{"SOLVARA3PH", "VK58E3PH", TVKExpertTable::Page::SV3PH, 31},
                                           Swap{"TALIXM", "TALIXCL", TVKExpertTable::Page::TALIX, 30}),
                         [](const auto &info) { return std::string(info.param.key); });
