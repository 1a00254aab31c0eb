// The TALIX PC zone page against the simulated unit over the pseudo-terminal: going on line (the
// direct read of the model code before the thread, a wrong model, code 0, no unit), a running
// thread reused, going off line twice, live values in the grid and focused controls left alone.
#include "ZonePageRig.h"

#include "VKNameBinderWidgets.h"
#include "VKScanner.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

int firstIndex(const std::vector<SimRequest> &t, int fn, int address, int count = -1)
{
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].function == fn && t[i].address == address && (count < 0 || t[i].count == count))
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(TalixPCPage, GoesOnLineAfterTheModelReadAndShowsTheZones)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_NE(PollingTalixPC, nullptr) << rig.messageTexts().join(" | ").toStdString() << " model: " << rig.page->lblModel->text().toStdString();
    EXPECT_TRUE(rig.page->IsOnLine());
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('\n').toStdString();
    // Register 1000 is read directly before the thread reads its first block.
    ASSERT_TRUE(rig.sim.trace().waitFor(
        [](const std::vector<SimRequest> &t) { return firstIndex(t, 3, 100, 64) >= 0; }, 3000));
    const auto t = rig.trace();
    const int model = firstIndex(t, 3, 1000, 1);
    ASSERT_GE(model, 0);
    EXPECT_LT(model, firstIndex(t, 3, 100, 64));

    // One cycle after the first full read: the grid shows the unit.
    ASSERT_TRUE(rig.waitCycles(2));
    auto &g = rig.page->Logic().SGTabel();
    EXPECT_EQ(g.rowCount(), 24);
    EXPECT_EQ(g.Text(1, 1), QString::number(rig.sim.model.reg(100) / 10.0, 'f', 1));
    EXPECT_EQ(g.Text(24, 7), QString::number(rig.sim.model.reg(147) / 10.0, 'f', 1));
    EXPECT_EQ(rig.page->Logic().SGMBMaster().Text(2, 1), "2");
    EXPECT_EQ(rig.page->lblModel->text(), "Model : TALIX-PC 1PH");
    EXPECT_EQ(rig.page->lblVersion->text(), "Fw Version : 4.00");
    EXPECT_TRUE(rig.page->lblModOut3->text().contains("OK"));

    // A change on the unit reaches its cell.
    rig.sim.model.setReg(105, 777);
    EXPECT_TRUE(rig.waitFor([&] { return g.Text(6, 1) == "77.7"; }, 3000));
    // Alarm and master error set on the unit show as markers.
    rig.unit.setAlarmWord(0, 0x0002);
    rig.unit.setMasterErrors(0x0001, 0);
    EXPECT_TRUE(rig.waitFor([&] {
        return g.MarkerAt(2, 5) == TVKZoneGridModel::Marker::Alarm
            && rig.page->Logic().SGMBMaster().MarkerAt(1, 3) == TVKZoneGridModel::Marker::Error;
    }));

    // The scanner turns a light green segment with a green one behind it; both red once the unit
    // stops answering.
    EXPECT_EQ(rig.page->scanner->activeColour(), QColor(0xA6, 0xDC, 0xA3));
    EXPECT_EQ(rig.page->scanner->transitionColour(), QColor(0x00, 0x80, 0x00));
    // Also when the link falls before the page's next refresh: the link check right after the
    // first unanswered poll.
    rig.sim.model.silent = true;
    ASSERT_TRUE(WaitFirstNoAnswerUnserved(rig.page->Session().Strum()));
    rig.page->Session().CheckLink();
    EXPECT_EQ(rig.page->scanner->activeColour(), QColor(0xFF, 0, 0));
    EXPECT_EQ(rig.page->scanner->transitionColour(), QColor(0xFF, 0, 0));
    // Back: both segments in their own colours again.
    rig.sim.model.silent = false;
    EXPECT_TRUE(rig.waitFor([&] {
        return rig.page->scanner->activeColour() == QColor(0xA6, 0xDC, 0xA3)
            && rig.page->scanner->transitionColour() == QColor(0x00, 0x80, 0x00);
    }, 10000));
}

TEST(TalixPCPage, AWrongModelIsRefusedWithItsMessageAndCodeZeroPasses)
{
    {
        ZonePageRig<> rig;
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(1000, 0x7063);
        rig.clickOnLine();
        EXPECT_EQ(PollingTalixPC, nullptr);
        EXPECT_FALSE(rig.page->IsOnLine());
        ASSERT_EQ(rig.messages.size(), 1u);
        const QString text = rig.messages[0].text;
        EXPECT_TRUE(text.startsWith(LNG_GetString("MSG", "TST_No_Valid_UnitType") + " <B>")) << text.toStdString();
        EXPECT_TRUE(text.contains("(Par121) Actual Model  = <B>7063</B>Hex")) << text.toStdString();
        EXPECT_TRUE(text.contains(" --> Model required  = <B>" + rig.recipe()->ActiveRev + "</B>Hex<BR>"));
        EXPECT_EQ(rig.messages[0].colour, VKclInfo);
        EXPECT_FALSE(rig.page->GBOnLine->isChecked()) << "a refused unit leaves the page off line, and the button says so";
    }
    {
        ZonePageRig<> rig;
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(1000, 0);
        rig.clickOnLine();
        EXPECT_NE(PollingTalixPC, nullptr);
        EXPECT_TRUE(rig.messages.empty());
    }
}

TEST(TalixPCPage, AUnitWithNoModelCodeAfterAReopenIsNotTakenForTheOneThatWasThere)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    const QString link = rig.dir.filePath(QStringLiteral("unit"));
    ASSERT_TRUE(rig.sim.pty()->makeLink(link.toStdString()));
    rig.port.VKComSetting.Ser_PortNumber = link;
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitCycles(1));

    // The device goes away; what answers when it is back reports no model code.
    rig.sim.pty()->stop();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Link() == TVKLinkState::PortLost; }, 5000));
    rig.sim.model.setReg(1000, 0);
    const size_t mark = rig.traceMark();
    ASSERT_TRUE(rig.sim.startPty());
    ASSERT_TRUE(rig.sim.pty()->makeLink(link.toStdString()));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.page->IsOnLine(); }, 10000));
    EXPECT_EQ(PollingTalixPC, nullptr);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.contains("(Par121) Actual Model  = <B>0000</B>Hex"))
        << rig.messages[0].text.toStdString();
    const auto t = rig.trace();
    ASSERT_GT(t.size(), mark);
    for (size_t i = mark; i < t.size(); ++i)
        EXPECT_EQ(t[i].function, 3) << "only the model code is read from it, at " << i;
}

TEST(TalixPCPage, TheSameUnitAnsweringAgainAfterASilenceIsTakenBackWithoutAWord)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitCycles(1));

    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Link() == TVKLinkState::NoAnswer; }, 5000));
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Link() == TVKLinkState::Live || !rig.page->IsOnLine(); }, 5000));
    EXPECT_TRUE(rig.page->IsOnLine());
    EXPECT_NE(PollingTalixPC, nullptr);
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
}

TEST(TalixPCPage, NoUnitStopsTheSearch)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.silent = true;
    rig.clickOnLine();
    EXPECT_EQ(PollingTalixPC, nullptr);
    EXPECT_EQ(rig.page->lblModel->text(), "-- NOT Found --");
    // No direct read of the model code either: the search found nobody.
    for (const SimRequest &r : rig.trace())
        EXPECT_NE(r.address, 1000);
}

TEST(TalixPCPage, ARunningThreadIsReusedFromZoneOneAndOffLineTwiceFreesOnce)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_NE(PollingTalixPC, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Logic().IdxScan > 3; }));
    TPollingTalixPC *thread = PollingTalixPC;
    rig.page->GoOnLine();
    EXPECT_EQ(PollingTalixPC, thread) << "the running thread is reused";
    EXPECT_EQ(rig.page->Logic().IdxScan, 0);
    EXPECT_TRUE(rig.page->Logic().FirstScan);

    rig.page->GoOffLine();
    EXPECT_EQ(PollingTalixPC, nullptr);
    EXPECT_FALSE(rig.page->TBSetupEdit->isEnabled());
    EXPECT_FALSE(rig.page->scanner->isRunning());
    EXPECT_TRUE(rig.port.Connected) << "the zone pages leave the port open";
    const size_t mark = rig.sim.requests();
    rig.page->GoOffLine();
    QCoreApplication::processEvents();   // no thread is left: whatever it posted has run now
    EXPECT_EQ(rig.sim.requests(), mark) << "the second GoOffLine talks to nobody";
    // Ticks off line do nothing.
    const uint16_t idx = rig.page->Logic().IdxScan;
    rig.page->tmrRefreshTimer();
    EXPECT_EQ(rig.page->Logic().IdxScan, idx);
}

TEST(TalixPCPage, TheTickLeavesAFocusedControlAlone)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.page.get()));
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitCycles(1));
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->SEPowerLimit->value() == 80.0; }));
    rig.page->PTOptionsTabSlideIn(0);
    rig.page->SEPowerLimit->setFocus(Qt::MouseFocusReason);   // as the user's click gives it
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->SEPowerLimit->hasFocus(); }));
    // The power limit reaches the recipe first; the load voltage shown afterwards proves that a
    // refresh ran with the new limit at hand (both are shown by the same refresh).
    rig.sim.model.setReg(247, 500);
    ASSERT_TRUE(rig.waitFor([&] { return rig.recipe()->Par(247)->BinVal() == 500; }));
    rig.sim.model.setReg(457, 230);
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->SELoadVoltage->value() == 230; }));
    EXPECT_EQ(rig.page->SEPowerLimit->value(), 80.0) << "focused: untouched";
    EXPECT_TRUE(rig.writesTo(247).empty());
    rig.page->GBOnLine->setFocus();
    EXPECT_TRUE(rig.waitFor([&] { return rig.page->SEPowerLimit->value() == 50.0; }));
}

TEST(TalixPCPage, CombosAreFilledFromTheirValueListsAndExpertPanelsFollowTheLevel)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.unitOk);
    const QString tab = rig.recipe()->TabName;
    EXPECT_EQ(rig.page->CBDI1->count(), LNG_GetStringItems(tab, "574").size());
    EXPECT_GT(rig.page->CBDI1->count(), 3);
    EXPECT_EQ(rig.page->CBSpSouce->itemText(3), LNG_GetStringItem(tab, "365", 3));
    // Level 0 at the start: no Expert and DEMO panels.
    EXPECT_EQ(rig.page->PTOptions->indexOf(rig.page->TPExpert), -1);
    EXPECT_EQ(rig.page->PTOptions->indexOf(rig.page->TPDemo), -1);
    VKFormSecurity().Recipe().SetSecurityActualLevel(1);
    rig.page->RefreshComponentAccessLevel(false);
    EXPECT_EQ(rig.page->PTOptions->indexOf(rig.page->TPExpert), 3);
    EXPECT_EQ(rig.page->PTOptions->indexOf(rig.page->TPDemo), 5);
    VKFormSecurity().Recipe().SetSecurityActualLevel(0);
    rig.page->RefreshComponentAccessLevel(false);
    EXPECT_EQ(rig.page->PTOptions->count(), 4);
}

TEST(TalixPCPage, TheOtherZonePagesGoOnLineWithTheirThreads)
{
    struct Case {
        const char *model;
        std::function<TFormTalixPCTest1 *()> make;
        std::function<bool()> threadRuns;
        const char *modelText;
        const char *title;   // the PN pages' own heading
    };
    const Case cases[] = {
        {"TALIXPCRST", [] { return new TFormTalixPC3PHTest1; }, [] { return PollingTalixPC3PH != nullptr; },
         "Model : TALIX-PC 2/3PH", nullptr},
        {"TALIXPN", [] { return new TFormTalixPNTest1; }, [] { return PollingTalixPC != nullptr; },
         "Model : TALIX-PN 1PH", "TALIX PN"},
        // The PN2 thread does not read 1000: the label shows the recipe's code ($7063 in its table).
        {"TALIXPN2", [] { return new TFormTalixPN2Test1; }, [] { return PollingTalixPN2 != nullptr; },
         "Model : TALIX-PN", "TALIX PN2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        LiveRig rig(c.model);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        std::unique_ptr<TFormTalixPCTest1> page(c.make());
        if (c.title) {
            ASSERT_NE(page->lblTalixPN, nullptr);
            EXPECT_EQ(page->lblTalixPN->text(), QString::fromLatin1(c.title));
        }
        page->GoOffLine();
        EXPECT_EQ(rig.sim.requests(), 0u) << "never on line: nothing said to the unit";
        page->GoOnLine();
        EXPECT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(c.threadRuns());
        EXPECT_TRUE(rig.waitFor([&] { return page->lblModel->text() == c.modelText; }))
            << page->lblModel->text().toStdString();
        page->GoOffLine();
        EXPECT_FALSE(c.threadRuns());
        EXPECT_TRUE(rig.port.Connected);
    }
}

TEST(TalixPCPage, ThePN2PageFindsAndReadsAUnitAtTheAddressTypedInItsBox)
{
    ZonePageRig<TFormTalixPN2Test1> rig("TALIXPN2");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.address = 5;
    rig.sim.model.setReg(105, 777);
    QSpinBox *box = rig.page->SEIndirizzo;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("5"));
    ASSERT_EQ(box->value(), 5);

    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    EXPECT_NE(PollingTalixPN2, nullptr);
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
    // A value of the unit reaches its cell: the thread reads it at address 5.
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Logic().SGTabel().Text(6, 1) == "77.7"; }, 4000));
    rig.sim.model.setReg(105, 555);
    EXPECT_TRUE(rig.waitFor([&] { return rig.page->Logic().SGTabel().Text(6, 1) == "55.5"; }, 4000));
    for (const SimRequest &r : rig.trace())
        if (r.answered)
            EXPECT_EQ(r.slave, 5);
}

TEST(TalixPCPage, PicturesOfOneModelShareOneDrawingAndKeepTheirOwnHoverAreas)
{
    // Pages of one model show the same drawing; a second page must still get every hint, and
    // another model's page its own name.
    TVKHotSpotImage first, second, other;
    EXPECT_EQ(first.pixmap().cacheKey(), second.pixmap().cacheKey());
    other.ShowModel(QStringLiteral("TALIX PN2"));
    EXPECT_NE(other.pixmap().cacheKey(), first.pixmap().cacheKey());
    EXPECT_NE(other.pixmap().toImage(), first.pixmap().toImage());
    for (TVKHotSpotImage *img : {&first, &second}) {
        QStringList hints;
        for (const auto &spot : img->HotSpots)
            hints << img->HintAt(spot.area.center());
        hints.sort();
        EXPECT_EQ(hints, QStringList({"CT - Ch 1- 8 ", "CT - Ch 17- 24 ", "CT - Ch 9- 16 ", "Ch 1- 8  Ouput",
                                      "Ch 17- 24  Ouput", "Ch 9- 16  Ouput", "DI & DO"}));
    }
}
