// The VK64 TEST page against a simulated VK64 over the pty, and the byte codecs it shares with the
// VK47 page.
#include "LiveRig.h"
#include "QtPrinters.h"

#include "DipSwitch8.h"
#include "TFormSecurity.h"
#include "TFormVK64Test1.h"
#include "TVKValueBuff.h"
#include "UnitVK.h"
#include "VKByteRegs.h"
#include "VKMarkedPager.h"
#include "VKSignalLed.h"
#include "VKWait.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace VKByteRegs;

namespace {

// Checks the pure helpers of VKByteRegs with no unit attached. It covers merging one byte into a
// 16-bit register, percent and span scaling, the unit-size and voltage span tables, feedback
// decode and encode, the guarded table sequence and the power read-back.
TEST(VKByteRegsCodec, MergePercentSpanAndFeedback)
{
    // MergeHigh replaces the high byte and keeps the low one: 10 is 0x0A, so 0x0120 becomes
    // 0x0A20.
    EXPECT_EQ(MergeHigh(0x0120, 10), 0x0A20);   // soft start 10 on 125 = $0120
    EXPECT_EQ(MergeLow(0x1232, 0x50), 0x1250);
    // Only the low 8 bits of the new value are used, so 0x1FF puts 0xFF in the high byte and
    // 0xFFFF stays 0xFFFF.
    EXPECT_EQ(MergeHigh(0xFFFF, 0x1FF), 0xFFFF);  // only 8 bits taken
    // The expected bytes are 255 x pct / 100 with the fraction dropped: 50 gives 127.5, so 127,
    // and 1 gives 2.55, so 2.
    const struct { int pct, byte; } pct[] = {{0, 0}, {50, 127}, {100, 255}, {1, 2}};
    for (auto c : pct)
        EXPECT_EQ(PercentToByte(c.pct), c.byte) << c.pct;
    EXPECT_EQ(ByteToPercent(255), 100);
    // 128 x 100 / 255 is about 50.2, which yields 50; 255 maps back to the full 100.
    EXPECT_EQ(ByteToPercent(128), 50);
    EXPECT_DOUBLE_EQ(ByteToSpan(255, 50), 50.0);

    const struct { int index, span; } sizes[] = {{-1, 25}, {0, 25}, {1, 25}, {2, 50}, {4, 50}, {5, 100},
                                                 {9, 100}, {10, 150}, {11, 200}, {12, 250}, {13, 250},
                                                 {14, 400}, {17, 400}, {18, 800}, {21, 800}};
    for (auto c : sizes)
        EXPECT_EQ(CTSpanForSize(c.index), c.span) << c.index;
    EXPECT_EQ(VSpanForVoltage(0), 265);
    EXPECT_EQ(VSpanForVoltage(1), 550);

    // The high byte plays no part, so 0x1420 decodes like 0x0020. Patterns with no mapping, here
    // 0x0060 and 0x0010, give an empty result, which the loop shows as -1.
    const struct { uint16_t reg; int tab; } fb[] = {{0x0000, 0}, {0x1420, 1}, {0x0040, 2}, {0x0080, 3},
                                                   {0x0021, 1}, {0x0041, 1}, {0x0060, -1}, {0x0010, -1}};
    for (auto c : fb) {
        const auto f = DecodeFeedback(c.reg);
        EXPECT_EQ(f ? int(*f) : -1, c.tab) << c.reg;
    }
    EXPECT_EQ(FeedbackWord(0x1421, Feedback::I), 0x1441);   // high byte and bit 0 kept

    // A guarded table write is three steps: the enable word to 123, the value to the target
    // register, then a final step that is not a write.
    const auto t = GuardedTable(128, 0x1234, true);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].write);
    EXPECT_EQ(t[0].par, 123);
    EXPECT_EQ(t[1].par, 128);
    EXPECT_EQ(t[1].value, 0x1234);
    EXPECT_FALSE(t[2].write);
    // The read-back is value x 100 / divisor: 50 x 100 / 200 = 25, and a divisor of 0 is treated
    // as 1, which gives 5000.
    EXPECT_DOUBLE_EQ(PowerReadBack(50, 0), 5000.0);   // divisor 0 taken as 1
    EXPECT_DOUBLE_EQ(PowerReadBack(50, 200), 25.0);
}

// Each switch i weighs 2^i. Switches 0 and 2 give 1 + 4 = 5; switches 3, 6 and 7 give 8 + 64 + 128
// = 200. Valid addresses run from 1 to 247.
TEST(VKByteRegsCodec, DipBitsAndAddressRange)
{
    int bits[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(DipAddress(bits), 5);
    int all[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DipAddress(all), 0);
    int high[8] = {0, 0, 0, 1, 0, 0, 1, 1};
    EXPECT_EQ(DipAddress(high), 200) << "the top switch counts 128";
    EXPECT_FALSE(AddressValid(0));
    EXPECT_TRUE(AddressValid(1));
    EXPECT_TRUE(AddressValid(247));
    EXPECT_FALSE(AddressValid(248));
}

// A partly filled buffer averages only the samples it holds: (100 + 110 + 120) / 3 = 110. An empty
// buffer averages to 0.
TEST(VKByteRegsCodec, AveragesOverTheLastTenSamples)
{
    TVKValueBuff under(10);
    for (uint16_t v : {100, 110, 120})
        under.Add(v);
    EXPECT_EQ(under.Average(), 110);
    TVKValueBuff over(10);
    for (uint16_t v = 1; v <= 11; ++v)
        over.Add(v);
    // With eleven samples in ten slots, the first one drops out, so 2..11 sum to 65. 65 / 10 =
    // 6.5, which the integer result cuts to 6.
    EXPECT_EQ(over.Average(), 6);
    over.FiltEnab = false;
    // With the filter off, Average returns the latest sample instead of the mean.
    EXPECT_EQ(over.Average(), 11);
    TVKValueBuff none(10);
    EXPECT_EQ(none.Average(), 0);
}

// Builds the live rig for a VK64 unit and sets AutoBaud for Dev1 to 1 in its constructor, so the
// option is in place before any page is built.
struct VK64Rig : LiveRig {
    VK64Rig(const std::string &unitKey = "") : LiveRig("VK64", unitKey)
    {
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    }
};

// Reads register n from the simulator's model, which is what the unit holds rather than what the
// page shows.
uint16_t unitReg(LiveRig &rig, int n) { return rig.sim.model.reg(n); }

TEST(VK64Page, GoesOnLineShowsTheUnitAndGoesOffLine)
{
    VK64Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK64Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitFor([&] { return !page.IsStale(); })) << "the page never showed the unit's values";
    EXPECT_NE(PollingVK64, nullptr);
    // On line the button says so by colour: green; grey again off line; its caption bold in both.
    EXPECT_EQ(ButtonFace(page.GBOnLine), QColor(0x00, 0x80, 0x00));
    EXPECT_TRUE(page.GBOnLine->font().bold());
    EXPECT_TRUE(page.tmrMedie.isActive());

    // Values follow the unit: soft start, gains, feedback.
    rig.sim.model.setReg(125, VKUnit::pack(20, 0x40));
    rig.sim.model.setReg(128, VKUnit::pack(18, 50));
    ASSERT_TRUE(rig.waitFor([&] { return page.lblFeedBack->text() == "Feed-Back: I"; }));
    EXPECT_EQ(page.OPFeedback->currentIndex(), 2);
    EXPECT_EQ(page.OPFeedback->markedIndex(), 2);   // the unit's feedback carries the mark
    EXPECT_EQ(page.SE_SoftS->value(), 20);
    // 20 soft-start steps of 50 ms each give 1000 msec.
    EXPECT_EQ(page.txtFiringOpt->text(), "1000 msec");
    EXPECT_EQ(page.txtProp->value(), 18);
    EXPECT_EQ(page.txtInt->value(), 50);
    // The pattern 0x21 decodes as V, and while the unit reports it the feedback tabs are disabled.
    rig.sim.model.setReg(125, VKUnit::pack(20, 0x21));   // changed to V by the unit
    ASSERT_TRUE(rig.waitFor([&] { return !page.OPFeedback->isEnabled(); }));
    EXPECT_EQ(page.lblFeedBack->text(), "Feed-Back: V");
    // 0x60 decodes to nothing: the label keeps the last known V, and the tabs are enabled again.
    rig.sim.model.setReg(125, VKUnit::pack(20, 0x60));   // unknown: stays as it was
    ASSERT_TRUE(rig.waitFor([&] { return page.OPFeedback->isEnabled(); }));
    EXPECT_EQ(page.lblFeedBack->text(), "Feed-Back: V");

    rig.sim.model.setReg(3, 0x07);
    ASSERT_TRUE(rig.waitFor([&] { return page.LedRed->isOn() && page.LedYellow->isOn(); }));

    page.GoOffLine();
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_EQ(PollingVK64, nullptr);
    EXPECT_FALSE(page.tmrMedie.isActive());
    EXPECT_EQ(ButtonFace(page.GBOnLine), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(page.GBOnLine->font().bold());
}

// The reference moving to the external input and the internal limit going off grey their rows
// instead of taking them away: the rows below stay where the user aims.
TEST(VK64Page, ReferenceAndLimitRowsStayInPlaceGreyed)
{
    VK64Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK64Test1 page;
    page.resize(1280, 800);
    page.show();
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine()) << rig.messageTexts().join('|').toStdString();
    // Register 4 bits as this test uses them: 0x02 is the serial reference, 0x04 is enable and
    // 0x10 is the internal limit, so 0x16 sets all three.
    rig.sim.model.setReg(4, 0x16);   // serial reference, enabled, internal limit
    // The source buttons show what the page last read; only then do the rows' states say anything.
    const auto shows = [&](bool serial, bool enabled, bool internalLimit) {
        return page.GBInpSel->isChecked() == serial && page.GBEnable->isChecked() == enabled
               && page.GBCurLimSel->isChecked() == internalLimit;
    };
    ASSERT_TRUE(rig.waitFor([&] { return shows(true, true, true); }));
    EXPECT_TRUE(page.SBPw->isEnabled());
    EXPECT_TRUE(page.SBCurrentLimit->isEnabled());
    // The source buttons themselves keep their width while their captions follow the unit.
    const std::initializer_list<QWidget *> below{page.GBInpSel,   page.GBEnable,    page.GBCurLimSel,
                                                 page.GBPW50,     page.SERescaling, page.ComboBox2,
                                                 page.OPFeedback, page.txtInt,      page.SEIndirizzo};
    // Processes events first so any pending relayout has happened, then records each widget's
    // rectangle in page coordinates.
    auto geometry = [&] {
        QApplication::processEvents();
        std::vector<QRect> out;
        for (QWidget *w : below)
            out.emplace_back(w->mapTo(&page, QPoint(0, 0)), w->size());
        return out;
    };
    const std::vector<QRect> before = geometry();
    // 0x04 keeps only enable: the reference goes external and the internal limit turns off.
    rig.sim.model.setReg(4, 0x04);   // external reference, no internal limit
    ASSERT_TRUE(rig.waitFor([&] { return shows(false, true, false); }));
    // Every reference and limit widget must stay shown but disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{page.SBPw, page.GBPW0, page.GBPW50, page.GBPW100,
                                                       page.SBCurrentLimit, page.lblCurLim}) {
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    // No widget below may have moved or changed size.
    EXPECT_EQ(geometry(), before);
    // Serial reference but not enabled: the presets work, the slider waits for the enable.
    rig.sim.model.setReg(4, 0x02);
    ASSERT_TRUE(rig.waitFor([&] { return shows(true, false, false); }));
    EXPECT_TRUE(page.GBPW50->isEnabled());
    EXPECT_FALSE(page.SBPw->isEnabled());
    page.GoOffLine();
}

TEST(VK64Page, AccessLevelLabelShowsTheLevel)
{
    VK64Rig rig;
    TFormVK64Test1 page;
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(3);
    page.VKLanguage();
    EXPECT_EQ(page.lblSecurity->text(), "Security Level: 3");
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(0);
}

// A choice equal to the current one writes nothing: a click on the feedback the unit has.
TEST(VK64Page, AClickOnTheUnitsFeedbackWritesNothing)
{
    VK64Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK64Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    // The page has shown a whole reading of the unit, its feedback included.
    ASSERT_TRUE(rig.waitFor([&] { return !page.Session().AwaitingFirstRead(); }));
    const int current = page.OPFeedback->markedIndex();
    ASSERT_GE(current, 0);
    const size_t mark = rig.traceMark();
    page.OPFeedbackClick(current);
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const auto tr = rig.trace();
    for (size_t i = mark; i < tr.size(); ++i)
        EXPECT_FALSE(tr[i].function == 6 || tr[i].function == 16) << "register " << tr[i].address;
    EXPECT_EQ(page.OPFeedback->markedIndex(), current);
}

TEST(VK64Page, TableWritesAreLedByTheEnableWord)
{
    VK64Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK64Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    // 18 is the proportional gain the simulator starts with.
    ASSERT_TRUE(rig.waitFor([&] { return page.txtProp->value() == 18; }));

    page.txtProp->setValue(40);
    page.txtPropEnter();
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 128) == VKUnit::pack(40, 50); }));
    // Tab 3 encodes the 0x80 pattern in the low byte of 125.
    page.OPFeedbackClick(3);
    ASSERT_TRUE(rig.waitFor([&] { return (unitReg(rig, 125) & 0xFF) == 0x80; }));
    EXPECT_EQ(unitReg(rig, 125) >> 8, 20);   // soft start kept

    // Every write to 124-128 came right after the enable word.
    const auto tr = rig.trace();
    int guarded = 0;
    for (size_t i = 0; i < tr.size(); ++i) {
        const SimRequest &r = tr[i];
        if ((r.function == 6 || r.function == 16) && r.address >= 124 && r.address <= 128) {
            ++guarded;
            // The write before it (its read-back may lie between) is the enable word.
            size_t j = i;
            while (j > 0 && tr[j - 1].function != 6 && tr[j - 1].function != 16)
                --j;
            ASSERT_GT(j, 0u);
            EXPECT_EQ(tr[j - 1].address, 123);
            ASSERT_FALSE(tr[j - 1].values.empty());
            EXPECT_EQ(tr[j - 1].values[0], 0x5A17);
            EXPECT_EQ(r.note.find("refused"), std::string::npos) << r.note;
        }
    }
    // Exactly two table writes: the gain to 128 and the feedback to 125.
    EXPECT_EQ(guarded, 2);
}

TEST(VK64Page, EnterInAGainWritesOnceWithTheTypedValue)
{
    VK64Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormVK64Test1 page;
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return page.txtProp->value() == 18 && !page.IsStale(); }));
    page.txtProp->setFocus();
    page.txtProp->selectAll();
    QTest::keyClicks(page.txtProp, "40");
    QTest::keyClick(page.txtProp, Qt::Key_Return);
    ASSERT_TRUE(rig.waitFor([&] { return unitReg(rig, 128) == VKUnit::pack(40, 50); }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const auto w = rig.writesTo(128);
    // A single write shows Enter sent the typed 40, not the old 18 first.
    ASSERT_EQ(w.size(), 1u);   // not the old value first
    EXPECT_EQ(w[0], VKUnit::pack(40, 50));
    page.GoOffLine();
}

TEST(VK64Page, PulsesSetAndClearWithTheThreadStopped)
{
    VK64Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // With confirmation on, GBCalibClick asks, and rig.answer supplies the reply. The flag is
    // cleared at the end because it is global.
    OptCalConfirm = true;
    TFormVK64Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());

    rig.answer = VKResNo;
    size_t before = rig.writesTo(4).size();
    page.GBCalibClick();
    EXPECT_EQ(rig.writesTo(4).size(), before);   // "No": nothing sent
    EXPECT_NE(PollingVK64, nullptr);

    rig.answer = VKResYes;
    page.GBCalibClick();
    // The writes are counted right after the click with no wait, so both the set and the clear of
    // bit 0 go out before GBCalibClick returns.
    auto w = rig.writesTo(4);
    ASSERT_EQ(w.size(), before + 2);
    EXPECT_TRUE(w[before] & 1);
    EXPECT_FALSE(w[before + 1] & 1);
    EXPECT_NE(PollingVK64, nullptr);

    // Calibrating: a reset only restarts the thread.
    ASSERT_TRUE(rig.waitFor([&] { return page.LedGreen->isOn() && page.LedRed->isOn(); }));
    before = rig.writesTo(4).size();
    // Register 3 = 0x08 is set during calibration; a reset then sends no write to 4.
    rig.sim.model.setReg(3, 0x08);
    ASSERT_TRUE(rig.waitFor([&] { return page.LedRed->isOn(); }));
    page.GBResetClick();
    EXPECT_EQ(rig.writesTo(4).size(), before);
    EXPECT_NE(PollingVK64, nullptr);

    rig.sim.model.setReg(3, 0x03);
    ASSERT_TRUE(rig.waitFor([&] { return !page.LedGreen->isOn() && page.LedRed->isOn(); }));
    // With alarms 0x03 up, the reset pulses bit 3, value 8, set then cleared.
    page.GBResetClick();
    w = rig.writesTo(4);
    ASSERT_EQ(w.size(), before + 2);
    EXPECT_TRUE(w[before] & 8);
    EXPECT_FALSE(w[before + 1] & 8);
    EXPECT_EQ(unitReg(rig, 3) & 0x03, 0);   // the unit cleared its alarms
    OptCalConfirm = false;
}

TEST(VK64Page, OffLineDuringAPulseLeavesNoThread)
{
    VK64Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    OptCalConfirm = false;
    TFormVK64Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    // The check follows GBCalibClick directly, so the timer must fire while that call is still
    // running. The test expects no thread afterwards and the clear of bit 0 still sent.
    QTimer::singleShot(100, &page, [&] { page.GoOffLine(); });
    page.GBCalibClick();
    EXPECT_EQ(PollingVK64, nullptr);
    const auto w = rig.writesTo(4);
    ASSERT_GE(w.size(), 2u);
    EXPECT_FALSE(w.back() & 1);   // the clear is still sent
}

TEST(VK64Page, SpansReachTheTrendScope)
{
    VK64Rig rig;
    TFormVK64Test1 page;
    // The page registers itself as the VK64 page the trend scope polls, from construction and
    // without going on line.
    IPollVK64Page *seen = VKPollVK64Page();
    ASSERT_EQ(seen, &page);
    EXPECT_DOUBLE_EQ(seen->ScopeVSpan(), 265);
    EXPECT_DOUBLE_EQ(seen->ScopeCTSpan(), 25);
    // Combo changes reach the scope spans at once: 480V gives 550, and 125A gives 150.
    page.AdvComboBox2->setCurrentIndex(1);   // 480V
    page.ComboBox2->setCurrentIndex(10);     // 125A
    EXPECT_DOUBLE_EQ(seen->ScopeVSpan(), 550);
    EXPECT_DOUBLE_EQ(seen->ScopeCTSpan(), 150);
}

TEST(VK64Page, CalibrationShowsTheWaitBoxAndSoftStartFollowsTheRecipeStep)
{
    VK64Rig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormWait2 wait;
    // The wait box is a global; it is reset to nullptr at the end because the local is destroyed.
    FormWait2 = &wait;
    TFormVK64Test1 page;
    page.GoOnLine();
    ASSERT_TRUE(page.IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return page.txtFiringOpt->text() == "1000 msec"; }));   // 20 x 50 ms
    EXPECT_FALSE(wait.isVisible());

    // 0x0C in register 3 marks calibration in progress; 0x04 ends it.
    rig.sim.model.setReg(3, 0x0C);   // the unit calibrates
    ASSERT_TRUE(rig.waitFor([&] { return wait.isVisible(); }));
    EXPECT_EQ(wait.lblMessage->text(), "Calibration in progress...");
    rig.sim.model.setReg(3, 0x04);
    ASSERT_TRUE(rig.waitFor([&] { return !wait.isVisible(); }));

    // The step is the recipe's soft-start full scale over its raw maximum.
    auto *rec = dynamic_cast<TVKRecipesVK64 *>(rig.recipe());
    ASSERT_NE(rec, nullptr);
    const long double keep = rec->SoftStart->UMMax;
    rec->SoftStart->UMMax = 5100;   // 20 ms a step
    ASSERT_TRUE(rig.waitFor([&] { return page.txtFiringOpt->text() == "400 msec"; }));
    rec->SoftStart->UMMax = keep;
    page.GoOffLine();
    FormWait2 = nullptr;
}

} // namespace
