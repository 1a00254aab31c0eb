// The zone pages' commands against the simulated unit over the pseudo-terminal, checked on the
// unit's trace: copies as one multiple-register write with the thread out of the way, grid and
// master entries, mode buttons, calibration, defaults, set-point source, the not-on-line guard;
// the PC 2/3PH, PN and PN2 differences.
#include "ZonePageRig.h"

#include "VKNameBinderWidgets.h"
#include "VKSignalLed.h"
#include "VKToolOpeners.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Trace = std::vector<SimRequest>;

std::vector<SimRequest> writesSince(const Trace &t, size_t mark)
{
    std::vector<SimRequest> out;
    for (size_t i = mark; i < t.size(); ++i)
        if (t[i].function == 6 || t[i].function == 16)
            out.push_back(t[i]);
    return out;
}

// Index of the first single write of `value` to `reg` at or after `from`; -1 none.
int findWrite(const Trace &t, int reg, int value, size_t from = 0)
{
    for (size_t i = from; i < t.size(); ++i)
        if (t[i].function == 6 && t[i].address == reg && (value < 0 || (!t[i].values.empty() && t[i].values[0] == value)))
            return static_cast<int>(i);
    return -1;
}

template <class Rig> bool waitWrite(Rig &rig, int reg, int value, size_t from, int ms = 3000)
{
    return rig.sim.trace().waitFor([&](const Trace &t) { return findWrite(t, reg, value, from) >= 0; }, ms);
}

// On line with one cycle shown.
template <class Page> bool goOnLine(ZonePageRig<Page> &rig)
{
    rig.clickOnLine();
    return rig.page->IsOnLine() && rig.waitCycles(1);
}

} // namespace

TEST(TalixPCCommands, CopiesAreOneBlockWriteWithTheThreadFreedAndBack)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(goOnLine(rig));
    auto &page = *rig.page;
    auto &grid = page.Logic().SGTabel();

    struct Case {
        const char *name;
        int tag, column, zones, row;
        uint16_t cellRaw;          // what the unit shows in the current cell
        int first;                 // expected FC16 start, 0: no write
        std::vector<uint16_t> words;
    };
    const Case cases[] = {
        {"Set All 100, SP, 10 zones", 5, 1, 10, 1, 500, 100,
         {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Copy in Loop 9 to 16, SP, 12 zones", 2, 1, 12, 3, 425, 108, {425, 425, 425, 425, 0, 0, 0, 0}},
        {"Copy All, Low A", 0, 5, 24, 2, 33, 221, std::vector<uint16_t>(24, 33)},
        {"Copy in Loop 1 to 8, Pw Load", 1, 7, 24, 4, 61, 124, std::vector<uint16_t>(8, 61)},
        {"Copy in Loop 17 to 24, High A, 20 zones", 3, 6, 20, 1, 120, 213, {120, 120, 120, 120, 0, 0, 0, 0}},
        {"% Out has no block", 0, 2, 24, 1, 0, 0, {}},
    };
    const int cellReg[] = {0, 100, 260, 550, 526, 221, 197, 124};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rig.sim.model.setReg(VKTalixPC_RegZoneCount, static_cast<uint16_t>(c.zones));
        ASSERT_TRUE(rig.waitFor([&] { return grid.rowCount() == c.zones; }));
        if (c.first) {
            rig.sim.model.setReg(cellReg[c.column] + c.row - 1, c.cellRaw);
            const QString shown = QString::number(c.cellRaw / 10.0, 'f', 1);
            ASSERT_TRUE(rig.waitFor([&] { return grid.Text(c.row, c.column) == shown; }));
        }
        page.SGTabel->setCurrentIndex(grid.index(c.row - 1, c.column));
        const size_t mark = rig.sim.requests();
        page.actCopyExecute(c.tag);
        ASSERT_NE(PollingTalixPC, nullptr) << "the thread is back";
        if (!c.first) {
            rig.waitCycles(1);
            EXPECT_TRUE(writesSince(rig.trace(), mark).empty());
            continue;
        }
        ASSERT_TRUE(rig.sim.trace().waitFor([&](const Trace &t) { return t.size() > mark + 2; }, 2000));
        const Trace t = rig.trace();
        const auto w = writesSince(t, mark);
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0].function, 16);
        EXPECT_EQ(w[0].address, c.first);
        EXPECT_EQ(w[0].values, c.words);
        // A new thread starts its cycle from the first block right after the write.
        const size_t at = static_cast<size_t>(w[0].seq - t.front().seq);
        ASSERT_LT(at + 1, t.size());
        EXPECT_EQ(t[at + 1].function, 3);
        EXPECT_EQ(t[at + 1].address, 100);
        EXPECT_EQ(t[at + 1].count, 64);
        // The row the user is on shows what was written once the new thread has read it.
        if (c.row >= c.first - cellReg[c.column] + 1 && c.row <= c.first - cellReg[c.column] + int(c.words.size())) {
            const uint16_t written = c.words[c.row - (c.first - cellReg[c.column] + 1)];
            const QString shown = QString::number(written / 10.0, 'f', 1);
            EXPECT_TRUE(rig.waitFor([&] { return grid.Text(c.row, c.column) == shown; }))
                << grid.Text(c.row, c.column).toStdString() << " / " << shown.toStdString();
        }
    }
}

TEST(TalixPCCommands, ACopyTakenOffLineOrRefusedLeavesNoWriteOrGetsTheThreadBack)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(goOnLine(rig));
    auto &page = *rig.page;
    page.SGTabel->setCurrentIndex(page.Logic().SGTabel().index(0, 1));

    // The unit refuses the block write: InError, and the thread comes back while on line.
    rig.sim.model.setException(16, -1, 4);
    size_t mark = rig.sim.requests();
    EXPECT_FALSE(page.Logic().actCopyExecute(5, VKTalixPC::CopyGrid::Zone, 1, 0));
    const auto refused = writesSince(rig.trace(), mark);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].exception, 4);
    EXPECT_NE(PollingTalixPC, nullptr);
    EXPECT_TRUE(page.IsOnLine());
    rig.sim.model.clearExceptions();

    // Taken off line inside the operation: nothing written, and no thread comes back.
    page.Logic().BeforeDirectWrite = [&] { page.GoOffLine(); };
    mark = rig.sim.requests();
    EXPECT_FALSE(page.Logic().actCopyExecute(5, VKTalixPC::CopyGrid::Zone, 1, 0));
    EXPECT_EQ(PollingTalixPC, nullptr);
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_TRUE(writesSince(rig.trace(), mark).empty());
}

TEST(TalixPCCommands, GridAndMasterEntriesAreCheckedThenWritten)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // Set points come from the programming port: SP cells take entries.
    rig.unit.setSpSourceFlags(true, false, false, false);
    ASSERT_TRUE(goOnLine(rig));
    auto &page = *rig.page;
    auto &grid = page.Logic().SGTabel();
    auto &master = page.Logic().SGMBMaster();
    ASSERT_TRUE(grid.flags(grid.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.flags(grid.index(0, 7)) & Qt::ItemIsEditable) << "Pw Load only with Set PW Load";
    EXPECT_FALSE(grid.flags(grid.index(0, 2)) & Qt::ItemIsEditable);

    struct Case {
        const char *name;
        TVKZoneGridModel *model;
        int row, column;
        const char *text;
        int reg, value;            // expected write; reg 0: refused with the message
    };
    const Case cases[] = {
        {"SP 99.99 truncated", &grid, 3, 1, "99.99", 102, 999},
        {"SP 100.05 out of range", &grid, 3, 1, "100.05", 0, 0},
        {"Low A with a comma", &grid, 5, 5, "12,5", 225, 125},
        {"High A not a number", &grid, 5, 6, "abc", 0, 0},
        {"High A 999.9", &grid, 24, 6, "999.9", 220, 9999},
        {"High A negative", &grid, 1, 6, "-0.1", 0, 0},
        {"ID 255", &master, 2, 1, "255", 304, 255},
        {"ID 256", &master, 2, 1, "256", 0, 0},
        {"Par Num 9999", &master, 24, 2, "9999", 349, 9999},
        {"Par Num not an integer", &master, 24, 2, "12.5", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rig.messages.clear();
        const size_t mark = rig.sim.requests();
        const QString before = c.model->Text(c.row, c.column);
        const bool stays = c.model->setData(c.model->index(c.row - 1, c.column), QString::fromLatin1(c.text));
        if (c.reg) {
            EXPECT_TRUE(stays);
            EXPECT_TRUE(rig.messages.empty());
            EXPECT_TRUE(waitWrite(rig, c.reg, c.value, mark));
        } else {
            EXPECT_FALSE(stays);
            EXPECT_EQ(c.model->Text(c.row, c.column), before) << "the cell keeps its content";
            ASSERT_EQ(rig.messages.size(), 1u);
            EXPECT_TRUE(rig.messages[0].text.contains("Wrong Value"));
            EXPECT_TRUE(rig.messages[0].text.contains("Input error"));
            EXPECT_EQ(rig.messages[0].colour, VKclAlarm);
        }
    }
    // Only the accepted entries reached the unit.
    rig.waitCycles(1);
    std::vector<int> written;
    for (const SimRequest &r : writesSince(rig.trace(), 0))
        written.push_back(r.address);
    EXPECT_EQ(written, (std::vector<int>{102, 225, 220, 304, 349}));

    // "Set PW Load" makes Pw Load take an entry; off line an entry stays and nothing is written.
    page.CBSetup->setChecked(true);
    EXPECT_TRUE(grid.flags(grid.index(0, 7)) & Qt::ItemIsEditable);
    page.GoOffLine();
    const size_t mark = rig.sim.requests();
    rig.messages.clear();
    EXPECT_TRUE(grid.setData(grid.index(1, 7), QStringLiteral("5.5")));
    EXPECT_EQ(grid.Text(2, 7), "5.5");
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_EQ(rig.sim.requests(), mark);
}

TEST(TalixPCCommands, ModeButtonsWriteTheirCodesAndTheEnablesFollowTheUnit)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(goOnLine(rig));
    auto &page = *rig.page;
    EXPECT_TRUE(page.TBSetupEdit->isEnabled());
    EXPECT_FALSE(page.TBSetupDone->isEnabled());
    EXPECT_FALSE(page.SENumOfZone->isEnabled());

    // Edit: 90, the set-up controls follow once the unit reports configuration mode.
    QApplication::processEvents();
    const QPoint gridAt = page.SGTabel->mapTo(&page, QPoint(0, 0));
    const QPoint limitAt = page.SEPowerLimit->mapTo(&page, QPoint(0, 0));
    size_t mark = rig.sim.requests();
    page.TBSetupEdit->click();
    ASSERT_TRUE(waitWrite(rig, 503, 90, mark));
    ASSERT_TRUE(rig.waitFor([&] { return page.TBSetupDone->isEnabled(); }));
    // Its notice stands in room of its own: the grid and the power limit stay where they were,
    // and it covers none of the page's controls.
    QApplication::processEvents();
    EXPECT_EQ(page.SGTabel->mapTo(&page, QPoint(0, 0)), gridAt);
    EXPECT_EQ(page.SEPowerLimit->mapTo(&page, QPoint(0, 0)), limitAt);
    const QRect notice(page.SPSetupMode->mapTo(&page, QPoint(0, 0)), page.SPSetupMode->size());
    for (QWidget *w : page.findChildren<QWidget *>()) {
        if (w == page.SPSetupMode || page.SPSetupMode->isAncestorOf(w) || w->isAncestorOf(page.SPSetupMode)
            || w->objectName().isEmpty() || !w->isVisibleTo(&page))
            continue;
        if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QComboBox *>(w))
            continue;
        EXPECT_FALSE(notice.intersects(QRect(w->mapTo(&page, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
    }
    EXPECT_TRUE(page.SENumOfZone->isEnabled());
    EXPECT_TRUE(page.btnDefConf->isEnabled());
    EXPECT_FALSE(page.TBSetupEdit->isEnabled());
    EXPECT_FALSE(page.TBCalibEdit->isEnabled());
    EXPECT_FALSE(page.SGTabel->isEnabled()) << "the grid works in mode 0 only";
    EXPECT_TRUE(page.SPSetupMode->isVisibleTo(&page));

    // Done: 165, controls off at once, 503 read back after 1500 ms.
    mark = rig.sim.requests();
    page.TBSetupDone->click();
    EXPECT_FALSE(page.SENumOfZone->isEnabled());
    ASSERT_TRUE(waitWrite(rig, 503, 165, mark));
    ASSERT_TRUE(rig.sim.trace().waitFor(
        [&](const Trace &t) {
            const int w = findWrite(t, 503, 165, mark);
            for (size_t i = w + 1; i < t.size(); ++i)
                if (t[i].function == 3 && t[i].address == 503 && t[i].count == 1)
                    return true;
            return false;
        },
        4000));
    {
        const Trace t = rig.trace();
        const int w = findWrite(t, 503, 165, mark);
        size_t back = w + 1;
        while (!(t[back].function == 3 && t[back].address == 503 && t[back].count == 1))
            ++back;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t[back].time - t[w].time).count();
        EXPECT_GE(ms, 1400) << "read back after the delay";
        // The thread waits: nothing else goes out between the write and its read-back.
        EXPECT_EQ(back, static_cast<size_t>(w) + 1);
    }
    ASSERT_TRUE(rig.waitFor([&] { return page.TBSetupEdit->isEnabled(); }));

    // Each button's code.
    struct Case { const char *name; std::function<void()> click; int code; };
    const Case cases[] = {
        {"Calib Edit", [&] { page.TBCalibEditClick(); }, 170},
        {"Calib Done", [&] { page.TBCalibDoneClick(); }, 165},
        {"Config Mode", [&] { page.btnConfigClick(); }, 90},
        {"Operative Mode", [&] { page.btnOptrClick(); }, 165},
        {"MODBUS Slave Edit",
         [&] {
             ASSERT_TRUE(rig.waitFor([&] { return page.TBMBSlaveEdit->isEnabled(); }));
             page.TBMBSlaveEdit->click();
         },
         90},
        {"Yes of the notice", [&] { page.btnSetupModeYes->click(); }, 165},
        {"Calib Mode", [&] { page.btnCalibClick(); }, 170},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mark = rig.sim.requests();
        c.click();
        EXPECT_TRUE(waitWrite(rig, 503, c.code, mark, 4000));
        // The next button waits for this one's read-back (one mailbox slot).
        ASSERT_TRUE(rig.sim.trace().waitFor(
            [&](const Trace &t) {
                const int w = findWrite(t, 503, c.code, mark);
                return w >= 0 && static_cast<size_t>(w) + 1 < t.size();
            },
            4000));
    }
    // Calibration mode as the unit reports it: calibration controls on, set-up edit off.
    rig.sim.model.setReg(503, 4);
    ASSERT_TRUE(rig.waitFor([&] { return page.TBCalibDone->isEnabled(); }));
    EXPECT_TRUE(page.SECalRealValue->isEnabled());
    EXPECT_TRUE(page.btnCalLow1_8->isEnabled());
    EXPECT_FALSE(page.btnConfig->isEnabled());
    EXPECT_TRUE(page.btnOptr->isEnabled());
    rig.sim.model.setReg(503, 0);
    ASSERT_TRUE(rig.waitFor([&] { return !page.TBCalibDone->isEnabled(); }));
    EXPECT_FALSE(page.SECalRealValue->isEnabled());
    EXPECT_FALSE(page.SPSetupMode->isVisibleTo(&page));
}

TEST(TalixPCCommands, CalibrationDefaultsAndSetPointSource)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(goOnLine(rig));
    auto &page = *rig.page;

    // A channel group refills the channel list and writes nothing.
    size_t mark = rig.sim.requests();
    page.AdvOfficeRadioButton1->click();
    EXPECT_EQ(page.CBChSelection->count(), 9);
    EXPECT_EQ(page.CBChSelection->currentText(), "Ch09");
    EXPECT_TRUE(page.CBChSelection->isEnabled());
    EXPECT_FALSE(page.pnlCh9_16->isHidden());
    EXPECT_TRUE(page.pnlCh1_8->isHidden());

    // Choosing "Ch10" writes channel 10 of the register's list.
    page.CBDIChange(page.CBChSelection, 2);
    ASSERT_TRUE(waitWrite(rig, 2013, LNG_GetStringItemValue(rig.recipe()->TabName, "2013", 10), mark));
    EXPECT_EQ(LNG_GetStringItem(rig.recipe()->TabName, "2013", 10), "Ch10");
    const auto channelWrites = writesSince(rig.trace(), mark);
    ASSERT_EQ(channelWrites.size(), 1u) << "choosing the group wrote nothing";
    mark = rig.sim.requests();

    // With a real voltage: 914 first, then the command; the unit stores its raw measure.
    page.SECalRealValue->setValueQuiet(230);
    page.btnCalLow9_16->setEnabled(true);
    page.btnCalLow9_16->click();
    ASSERT_TRUE(waitWrite(rig, 904, 1, mark));
    {
        const Trace t = rig.trace();
        const int v = findWrite(t, 914, 230, mark);
        ASSERT_GE(v, 0);
        EXPECT_LT(v, findWrite(t, 904, 1, mark));
    }
    EXPECT_NE(PollingTalixPC, nullptr);
    EXPECT_TRUE(rig.waitFor([&] { return page.txtRowLow_9_16->text() == "120"; }));
    // Empty box: only the command.
    page.SECalRealValue->editor()->clear();
    mark = rig.sim.requests();
    page.SendVCal->setEnabled(true);
    page.SendVCal->click();
    ASSERT_TRUE(waitWrite(rig, 913, 1, mark));
    EXPECT_EQ(writesSince(rig.trace(), mark).size(), 1u);

    // "DoDefault": No writes nothing, Yes writes the button's register.
    rig.messages.clear();
    rig.answer = VKResNo;
    mark = rig.sim.requests();
    page.btnDefConfClick();
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].kind, VKbtYesNo);
    EXPECT_EQ(rig.messages[0].colour, VKclInfo);
    EXPECT_EQ(rig.messages[0].text, LNG_GetString("TEST_TalixPC", "DoDefault"));
    EXPECT_NE(rig.messages[0].text, "-");
    rig.answer = VKResYes;
    page.btnDefCalibClick();
    ASSERT_TRUE(waitWrite(rig, 926, 1, mark));
    EXPECT_EQ(findWrite(rig.trace(), 358, -1, mark), -1);

    // Set points from the PC: the button writes the flag of the chosen connection.
    struct Case { int entry; int reg; };
    for (const Case c : {Case{1, 288}, Case{0, 287}}) {
        SCOPED_TRACE(c.reg);
        page.CBSpSource->setCurrentIndex(c.entry);
        EXPECT_EQ(page.MBtnUSB->text(), page.CBSpSource->itemText(c.entry));
        mark = rig.sim.requests();
        page.MBtnUSB->click();
        ASSERT_TRUE(waitWrite(rig, c.reg, 1, mark));
        // The unit no longer takes them from the keyboard.
        ASSERT_TRUE(rig.waitFor([&] {
            return page.MBtnUSB->isChecked() && page.Logic().CanEditCell(1, 1) && !page.ldStsSpOnTheFly_KB->isOn();
        }));
        mark = rig.sim.requests();
        page.MBtnRemote->click();
        ASSERT_TRUE(waitWrite(rig, c.reg, 0, mark));
        ASSERT_TRUE(rig.waitFor([&] {
            return page.MBtnRemote->isChecked() && !page.Logic().CanEditCell(1, 1) && page.ldStsSpOnTheFly_KB->isOn();
        }));
    }
}

TEST(TalixPCCommands, WritersOffLineShowTheMessageOrStaySilent)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    auto &page = *rig.page;
    page.PTOptionsTabSlideIn(0);
    const QString text = LNG_GetString("MSG", "ClickOnline");
    EXPECT_NE(text, "-");

    // Enter, an arrow, a combo choice: the message, red.
    page.SEFixPowerKeyPress(page.SEPowerLimit);
    page.SEFixPowerDownUpClick(page.SELoadVoltage);
    page.CBDIChange(page.CBDI1, 1);
    // A key typed into a spin edit off line.
    QTest::keyClick(page.SECtrlKLim->editor(), Qt::Key_5);
    ASSERT_EQ(rig.messages.size(), 4u);
    for (const auto &m : rig.messages) {
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(m.colour, VKclAlarm);
        EXPECT_EQ(m.kind, VKbtOk);
    }
    // The other writers: nothing.
    rig.messages.clear();
    page.TBSetupEditClick();
    page.btnCalibClick();
    page.MBtnUSBClick();
    page.actCopyExecute(5);
    page.btnCalCurrentClick(page.SendVCal);
    page.SECalActA_1_8->clearEditPending();
    page.SEFixPowerExit(page.SECalActA_1_8);
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_EQ(rig.sim.requests(), 0u) << "nothing said to the unit";
}

TEST(TalixPCCommands, SpinEditsAndCombosWriteOnTheUsersCommitOnly)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(goOnLine(rig));
    auto &page = *rig.page;
    page.PTOptionsTabSlideIn(0);
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

    // Enter on a one-decimal edit: value x 10.
    size_t mark = rig.sim.requests();
    page.SEPowerLimit->setFocus();
    page.SEPowerLimit->setValueQuiet(62.5);
    QTest::keyClick(page.SEPowerLimit, Qt::Key_Return);
    ASSERT_TRUE(waitWrite(rig, 247, 625, mark));
    // An arrow on an edit without the focus writes nothing; with the focus it writes.
    mark = rig.sim.requests();
    page.SELoadVoltage->clearFocus();
    page.SEFixPowerDownUpClick(page.SELoadVoltage);
    page.PTOptionsTabSlideIn(page.PTOptions->indexOf(page.TPMBSlave));
    page.SEMbSlaveAdd->setEnabled(true);
    page.SEMbSlaveAdd->setValueQuiet(17);
    page.SEMbSlaveAdd->setFocus();
    ASSERT_TRUE(rig.waitFor([&] { return page.SEMbSlaveAdd->hasFocus(); }));
    page.SEFixPowerDownUpClick(page.SEMbSlaveAdd);
    ASSERT_TRUE(waitWrite(rig, 351, 17, mark));
    EXPECT_EQ(findWrite(rig.trace(), 457, -1, mark), -1);
    // A slave address outside 1..247 is refused with its message.
    rig.messages.clear();
    page.SEMbSlaveAdd->setValueQuiet(250);
    page.SEFixPowerKeyPress(page.SEMbSlaveAdd);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text,
              QStringLiteral("Not an address:&nbsp;<B>250</B><br>The address must be from 1 to 247"));
    // An actual-current edit writes when left after an edit, not when merely left.
    page.PTOptionsTabSlideIn(page.PTOptions->indexOf(page.TPCalibration));
    page.RBCalGrpClick(1);
    mark = rig.sim.requests();
    page.SECalActA_1_8->setEnabled(true);
    page.SECalActA_1_8->setFocus();
    ASSERT_TRUE(page.SECalActA_1_8->hasFocus());
    page.GBOnLine->setFocus();
    page.SECalActA_1_8->setEnabled(true);
    page.SECalActA_1_8->setFocus();
    page.SECalActA_1_8->editor()->selectAll();
    QTest::keyClicks(page.SECalActA_1_8->editor(), "4.5");
    QTest::keyClick(page.SECalActA_1_8, Qt::Key_Tab);   // on to the next control of the page
    ASSERT_TRUE(waitWrite(rig, 903, 45, mark));
    EXPECT_EQ(writesSince(rig.trace(), mark).size(), 1u) << "leaving without an edit writes nothing";
    // A combo writes the value of the chosen entry of its list; the entry the unit holds already
    // writes nothing (looked at after a cycle).
    const QString tab = rig.recipe()->TabName;
    const int held = LNG_GetIndexItem(tab, "575", rig.sim.model.reg(575));
    ASSERT_GE(held, 0);
    mark = rig.sim.requests();
    page.CBDIChange(page.CBDI2, held);
    ASSERT_TRUE(rig.waitCycles(1));
    EXPECT_EQ(findWrite(rig.trace(), 575, -1, mark), -1);
    const int other = held == 2 ? 1 : 2;
    page.CBDIChange(page.CBDI2, other);
    ASSERT_TRUE(waitWrite(rig, 575, LNG_GetStringItemValue(tab, "575", other), mark));
    // A refresh that moves a combo writes nothing.
    mark = rig.sim.requests();
    rig.sim.model.setReg(576, 1);
    ASSERT_TRUE(rig.waitFor([&] { return page.CBDI3->currentIndex() == LNG_GetIndexItem(tab, "576", 1); }));
    rig.waitCycles(1);
    EXPECT_TRUE(writesSince(rig.trace(), mark).empty());
}

TEST(TalixPCCommands, BusConfigurationOpensTheFieldbusPageWhenItsOpenerIsThere)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.unitOk);
    int opened = 0;
    EXPECT_FALSE(rig.page->Logic().TBConfFielbusClick()) << "no opener: nothing";
    VKSetToolOpener(TVKTool::Gatrel, [&] { ++opened; });
    rig.page->TBConfFielbus->setEnabled(true);
    rig.page->TBConfFielbus->click();
    VKSetToolOpener(TVKTool::Gatrel, {});
    EXPECT_EQ(opened, 1);
}

// ---- PC 2/3PH ---------------------------------------------------------------------------------

TEST(TalixPC3PHCommands, LimitGridMarkersWritesCopiesAndCheckBoxes)
{
    ZonePageRig<TFormTalixPC3PHTest1> rig("TALIXPCRST");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(goOnLine(rig));
    auto &page = *rig.page;
    TVKZoneGridModel &lim = *page.Logic().SGTabelAlm();
    EXPECT_EQ(lim.rowCount(), 8);
    EXPECT_EQ(page.Logic().SGTabel().rowCount(), 8);
    EXPECT_EQ(page.actCopy1_8, nullptr);
    EXPECT_EQ(page.actAll100, nullptr);
    EXPECT_EQ(page.actCopy4_8->text(), "Copy in Loop 4 to 8");
    EXPECT_EQ(page.TBConfFielbus, nullptr);
    EXPECT_EQ(page.Logic().SGMBMaster().columnCount(), 3);
    EXPECT_EQ(page.AdvOfficeRadioButton1->text(), "Ch 1-8 L2");
    EXPECT_EQ(page.pnlCh17_24->title(), "Current Ransformer Ch 1-8 L3");
    page.RBCalGrpClick(2);
    EXPECT_EQ(page.CBChSelection->itemText(1), "Ch01 L2");
    // The phase combos are set-up controls: off in operative mode.
    EXPECT_FALSE(page.CBCtrlPhase->isEnabled());
    EXPECT_FALSE(page.CBLoadConn->isEnabled());

    // Per-phase markers: 253 = $0101 is L2 low (yellow) and L2 high (red) of zone 1.
    rig.unit.setAlarmWord(1, 0x0101);
    ASSERT_TRUE(rig.waitFor([&] {
        return lim.MarkerAt(1, 3) == TVKZoneGridModel::Marker::Alarm && lim.MarkerAt(1, 4) == TVKZoneGridModel::Marker::Error;
    }));
    EXPECT_EQ(lim.MarkerAt(1, 1), TVKZoneGridModel::Marker::None);
    EXPECT_EQ(page.Logic().SGTabel().MarkerAt(1, 5), TVKZoneGridModel::Marker::None);

    // A limit entry writes its phase register; the zone grid takes no limits.
    size_t mark = rig.sim.requests();
    EXPECT_TRUE(lim.setData(lim.index(1, 4), QStringLiteral("7.5")));
    ASSERT_TRUE(waitWrite(rig, 206, 75, mark));
    EXPECT_FALSE(lim.setData(lim.index(1, 1), QStringLiteral("1000")));
    EXPECT_FALSE(page.Logic().SGTabel().flags(page.Logic().SGTabel().index(0, 5)) & Qt::ItemIsEditable);

    // Copy over the grid that had the focus: the limit grid's column 4 with 6 zones.
    rig.sim.model.setReg(VKTalixPC_RegZoneCount, 6);
    ASSERT_TRUE(rig.waitFor([&] { return lim.rowCount() == 6; }));
    rig.sim.model.setReg(205, 75);
    ASSERT_TRUE(rig.waitFor([&] { return lim.Text(1, 4) == "7.5"; }));
    page.SGTabelAlm->setCurrentIndex(lim.index(0, 4));
    page.SetFocusedGrid(VKTalixPC::CopyGrid::Limit);
    mark = rig.sim.requests();
    page.actCopyAll->trigger();
    ASSERT_TRUE(rig.sim.trace().waitFor([&](const Trace &t) { return !writesSince(t, mark).empty(); }, 2000));
    auto w = writesSince(rig.trace(), mark);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].function, 16);
    EXPECT_EQ(w[0].address, 205);
    EXPECT_EQ(w[0].values, (std::vector<uint16_t>{75, 75, 75, 75, 75, 75, 0, 0}));
    // No grid focused: nothing written and the thread keeps running.
    TPollingTalixPC3PH *thread = PollingTalixPC3PH;
    page.SetFocusedGrid(VKTalixPC::CopyGrid::None);
    mark = rig.sim.requests();
    page.actCopyExecute(0);
    EXPECT_EQ(PollingTalixPC3PH, thread);
    rig.waitCycles(1);
    EXPECT_TRUE(writesSince(rig.trace(), mark).empty());

    // The check boxes write 1 or 0; "Enable Comp" is register 524.
    mark = rig.sim.requests();
    page.CBDEMOEnabComp->setChecked(false);
    page.SESendBoolClick(page.CBDEMOEnabComp);   // as a click that left it unticked
    ASSERT_TRUE(waitWrite(rig, 524, 0, mark));
    mark = rig.sim.requests();
    page.CBDEMOEnabComp->setChecked(true);
    page.SESendBoolClick(page.CBDEMOEnabComp);
    ASSERT_TRUE(waitWrite(rig, 524, 1, mark));
    // Off line: the message, nothing written, the box back as it was.
    page.GoOffLine();
    rig.messages.clear();
    mark = rig.sim.requests();
    page.SEMbSlaveEnab->setChecked(!page.SEMbSlaveEnab->isChecked());
    const bool clicked = page.SEMbSlaveEnab->isChecked();
    page.SESendBoolClick(page.SEMbSlaveEnab);
    EXPECT_EQ(page.SEMbSlaveEnab->isChecked(), !clicked);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text, LNG_GetString("MSG", "ClickOnline"));
    EXPECT_EQ(rig.sim.requests(), mark);
}

// ---- PN and PN2 -------------------------------------------------------------------------------

TEST(TalixPNCommands, PCAndPNShareOneThreadAndEitherGoingOffLineFreesIt)
{
    ZonePageRig<TFormTalixPNTest1> rig("TALIXPN");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(goOnLine(rig));
    ASSERT_NE(PollingTalixPC, nullptr);
    EXPECT_EQ(rig.page->lblSecurity->isVisibleTo(rig.page.get()), false);
    EXPECT_EQ(rig.page->PTOptions->indexOf(rig.page->TPExpert), -1);
    // The PN page writes through the shared thread.
    size_t mark = rig.sim.requests();
    rig.page->btnOptrClick();
    ASSERT_TRUE(waitWrite(rig, 503, 165, mark));

    TFormTalixPCTest1 pc;
    pc.GoOffLine();
    EXPECT_EQ(PollingTalixPC, nullptr);
    EXPECT_FALSE(rig.page->IsOnLine());
    // The PN page now finds no thread: its writers say so.
    rig.messages.clear();
    rig.page->CBDIChange(rig.page->CBDO1, 0);
    ASSERT_EQ(rig.messages.size(), 1u);
}

TEST(TalixPNCommands, PN2ReadsItsModeGoingOnLineAndAZoneCountWriteResizesTheGrids)
{
    ZonePageRig<TFormTalixPN2Test1> rig("TALIXPN2");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(503, VKTalixPC_ModeConfig);
    ASSERT_TRUE(goOnLine(rig));
    auto &page = *rig.page;
    // The thread never reads 503: the mode came from the direct read going on line.
    EXPECT_TRUE(rig.waitFor([&] { return page.TBSetupDone->isEnabled(); }));
    EXPECT_TRUE(page.SENumOfZone->isEnabled());
    auto &grid = page.Logic().SGTabel();
    const int before = grid.rowCount();
    ASSERT_NE(before, 12);

    size_t mark = rig.sim.requests();
    page.SENumOfZone->setValueQuiet(12);
    page.SEFixPowerKeyPress(page.SENumOfZone);
    ASSERT_TRUE(waitWrite(rig, 525, 12, mark));
    EXPECT_TRUE(rig.waitFor([&] { return grid.rowCount() == 12 && page.Logic().SGMBMaster().rowCount() == 12; }));
    // The mode written is read back too.
    mark = rig.sim.requests();
    page.TBSetupDone->click();
    ASSERT_TRUE(waitWrite(rig, 503, 165, mark));
    EXPECT_TRUE(rig.waitFor([&] { return page.TBSetupEdit->isEnabled(); }, 4000));
}
