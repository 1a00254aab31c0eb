// The SOLVARA and VK58E TEST page against a simulated unit on a pseudo-terminal.
#include "LiveRig.h"
#include "QtPrinters.h"

#include "FormVK47SimpleSetValue.h"
#include "TFormSV3PHTest1.h"
#include "UnitSolvara.h"
#include "VKGauge.h"
#include "VKNameBinderWidgets.h"
#include "VKScanner.h"
#include "VKSignalLed.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SolvaraRig : public LiveRig
{
public:
    explicit SolvaraRig(const std::string &pageKey = "SOLVARA3PH") : LiveRig(pageKey)
    {
        solvara = dynamic_cast<SolvaraUnit *>(unit.get());
        page = std::make_unique<TFormSV3PHTest1>();
    }
    ~SolvaraRig()
    {
        TFormVK47SimpleSetValue::setResponder(nullptr);
        OptCalConfirm = false;
        page.reset();
    }

    // Goes on line and waits for the first refresh of the page.
    bool onLine()
    {
        page->GoOnLine();
        return page->IsOnLine() && waitFor([&] { return page->lblSerch->text().startsWith(QStringLiteral("Ver:")); });
    }
    // Sets unit registers (as the unit's own inputs would) and lets the measurements follow.
    void set(int reg, uint16_t v)
    {
        sim.model.setReg(reg, v);
        if (solvara)
            solvara->recompute();
    }
    // Register writes (fc 6) in the trace after request seq mark, in order.
    std::vector<std::pair<int, uint16_t>> writesAfter(size_t mark)
    {
        std::vector<std::pair<int, uint16_t>> out;
        for (const SimRequest &r : trace())
            if (r.seq > mark && r.function == 6 && !r.values.empty())
                out.emplace_back(r.address, r.values[0]);
        return out;
    }
    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }

    SolvaraUnit *solvara = nullptr;
    std::unique_ptr<TFormSV3PHTest1> page;
};

using Writes = std::vector<std::pair<int, uint16_t>>;

} // namespace

TEST(SolvaraPage, OnLineTheGaugesFollowTheUnitAndItsRatings)
{
    SolvaraRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk && rig.solvara) << rig.sim.error();
    ASSERT_TRUE(rig.onLine()) << rig.messageTexts().join('|').toStdString();
    TFormSV3PHTest1 &p = *rig.page;
    EXPECT_EQ(p.lblSerch->text(), QStringLiteral("Ver:212"));
    EXPECT_EQ(PollingSV != nullptr, true);

    // Ratings of a SOLVARA 3PH: 400 V line, 100 A, 400 V for the power (69,200 VA).
    EXPECT_EQ(p._DMMisLine->maximum(), 400);
    EXPECT_EQ(p._DMMisLine->maxText(), QStringLiteral("400V"));
    EXPECT_EQ(p._DMMisVoltage->maxText(), QStringLiteral("400V"));
    EXPECT_EQ(p._DMMis->maxText(), QStringLiteral("69kW"));
    EXPECT_EQ(p._DMMisR->maxText(), QStringLiteral("100A"));
    EXPECT_EQ(p._DMMisT->maximum(), 100);

    // Running at 50 %: half the line voltage on the load, 40 A.
    EXPECT_EQ(p._DMPw->position(), 50);
    EXPECT_EQ(p._DMMisLine->position(), 400);
    EXPECT_EQ(p._DMMisVoltage->position(), 200);
    EXPECT_EQ(p._DMMisR->position(), 40);
    EXPECT_EQ(p._DMMisT->position(), 40);
    EXPECT_EQ(p._DMAmpLimit->position(), 100);
    EXPECT_TRUE(p.btnStartStop->isChecked());

    // The reference comes from the external input: the gauge follows register 8 and the slider hides.
    rig.set(3, 0);
    rig.set(1, 0x0011);
    rig.set(98, 1);
    ASSERT_TRUE(rig.waitFor([&] { return p._DMPw->position() == 30; }));
    ASSERT_TRUE(rig.waitFor([&] { return p.ldAL1_01->isOn() && p.ldAL1_10->isOn(); }));
    ASSERT_TRUE(rig.waitFor([&] { return !p.pnlStarN->isHidden() && p.pnlStar->isHidden(); }));
    EXPECT_FALSE(p.SBPw->isEnabled());
    // The current follows in the same or the next poll of its block.
    EXPECT_TRUE(rig.waitFor([&] { return p._DMMisR->position() == 24; })) << p._DMMisR->position();

    // The limit from RS485 at 20 % caps the current at 20 A and the unit reports it.
    rig.set(3, 1);
    rig.set(91, 200);
    ASSERT_TRUE(rig.waitFor([&] {
        return !p.ldCurLim->isHidden() && p._DMAmpLimit->position() == 20 && p._DMMisR->position() == 20;
    }));
    // The split follows the limit gauge as the refresh before it left it: one tick later.
    ASSERT_TRUE(rig.waitFor([&] { return p._DMMisR->splitPosition() == 20; }));   // 20 % of 100 A
    EXPECT_EQ(p._DMMisR->splitColour(), QColor(255, 0, 0));

    // A unit that stops answering reddens the scanner, also when the link falls before the page's
    // next refresh: the first unanswered poll, then the link check at once.
    ASSERT_NE(p.Scanner->activeColour(), QColor(255, 0, 0));
    rig.sim.model.silent = true;
    ASSERT_TRUE(WaitFirstNoAnswerUnserved(p.Session().Strum()));
    p.Session().CheckLink();
    EXPECT_EQ(p.Scanner->activeColour(), QColor(255, 0, 0));
    rig.sim.model.silent = false;
    p.GoOffLine();
    EXPECT_EQ(PollingSV, nullptr);
}

// Rows that come and go with the unit's state or the "Command" button keep their place, greyed:
// nothing below them moves under the user's mouse.
TEST(SolvaraPage, CommandAndExternalReferenceLeaveThePageInPlace)
{
    SolvaraRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk && rig.solvara) << rig.sim.error();
    TFormSV3PHTest1 &p = *rig.page;
    p.resize(1280, 800);
    p.show();
    ASSERT_TRUE(rig.onLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitFor([&] { return p.SBPw->isEnabled(); }));
    const std::initializer_list<QWidget *> below{p.SPStrum, p.GBInput, p.GBPW50, p.GBCurLimit, p.SECurrentLimit, p.GBLoad};
    auto geometry = [&] {
        QApplication::processEvents();
        std::vector<QRect> out;
        for (QWidget *w : below)
            out.emplace_back(w->mapTo(&p, QPoint(0, 0)), w->size());
        return out;
    };
    const std::vector<QRect> before = geometry();
    EXPECT_FALSE(p.VrAniButton5->isEnabled());
    p.ofRemote->click();
    EXPECT_TRUE(p.VrAniButton5->isEnabled());
    EXPECT_TRUE(p.btnStartStop->isEnabled());
    EXPECT_EQ(geometry(), before);

    // The reference moves to the external input: the set-point row stays, greyed.
    rig.set(3, 0);
    rig.set(1, 0x0011);
    rig.set(98, 1);
    ASSERT_TRUE(rig.waitFor([&] { return !p.SBPw->isEnabled(); }));
    for (QWidget *w : {static_cast<QWidget *>(p.SBPw), static_cast<QWidget *>(p.GBPW50)}) {
        EXPECT_FALSE(w->isHidden());
        EXPECT_FALSE(w->isEnabled());
    }
    EXPECT_EQ(geometry(), before);
    p.ofRemote->click();
    EXPECT_FALSE(p.VrAniButton5->isEnabled());
    EXPECT_EQ(geometry(), before);
}

TEST(SolvaraPage, ModelCheckMasksTheHighByteAndRefusesAnotherModel)
{
    {
        SolvaraRig rig;
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(121, 0x0045);
        const int model0 = rig.recipe()->Par(121)->BinVal();
        ASSERT_NE(model0, 0x0045);
        rig.page->GoOnLine();
        EXPECT_FALSE(rig.page->IsOnLine());
        EXPECT_EQ(PollingSV, nullptr);
        ASSERT_EQ(rig.messages.size(), 1u);
        EXPECT_TRUE(rig.messages[0].text.contains(QStringLiteral("(Par121) Actual Model  = <B>0045</B>Hex")))
            << rig.messages[0].text.toStdString();
        // The refused unit's word is not taken into the recipe.
        EXPECT_EQ(rig.recipe()->Par(121)->BinVal(), model0);
    }
    {
        SolvaraRig rig;
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(121, 0xFF00);
        rig.page->GoOnLine();
        EXPECT_TRUE(rig.page->IsOnLine());
        EXPECT_TRUE(rig.messages.empty());
        EXPECT_EQ(rig.recipe()->Par(121)->BinVal(), 0xFF00);
    }
    {
        // No answer to the model read: refused, not taken on the stale word.
        SolvaraRig rig;
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setException(3, 121, 2);
        rig.page->GoOnLine();
        EXPECT_FALSE(rig.page->IsOnLine());
        EXPECT_EQ(PollingSV, nullptr);
    }
}

TEST(SolvaraPage, LayoutPerModel)
{
    {
        SolvaraRig rig("SOLVARA1PH");
        TFormSV3PHTest1 &p = *rig.page;
        EXPECT_TRUE(p.GBAmpR->isHidden());
        EXPECT_TRUE(p.GBAmpT->isHidden());
        EXPECT_FALSE(p.GBAmpS->isHidden());
        EXPECT_TRUE(p.ldAL2_04->isHidden());
        EXPECT_FALSE(p.ldAL1_10->isHidden());
        p.FormShow();
        EXPECT_FALSE(p.pnl1PH->isHidden());
        EXPECT_TRUE(p.pnlStar->isHidden());
        ASSERT_TRUE(rig.onLine());
        EXPECT_EQ(p._DMMisS->maxText(), QStringLiteral("25A"));   // 25.0 A rated
        EXPECT_FALSE(p.pnl1PH->isHidden());
    }
    {
        SolvaraRig rig("VK58E3PH");
        TFormSV3PHTest1 &p = *rig.page;
        EXPECT_FALSE(p.GBAmpR->isHidden());
        EXPECT_FALSE(p.ldAL2_04->isHidden());
        for (QWidget *w : std::initializer_list<QWidget *>{p.ldDOut[3], p.ldDIn[2], p.ldDIn[3], p.ldAL1_10})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        for (const char *key : {"Title", "MonPhR", "DIn_x1", "AlmCrti", "RemoteKey"})
            EXPECT_NE(p.Logic().Text(QString::fromLatin1(key)), QStringLiteral("-")) << key;
    }
}

TEST(SolvaraPage, CommandsThroughTheThread)
{
    SolvaraRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.onLine());
    TVKSolvaraPage &l = rig.page->Logic();
    l.GBPWClick(100);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(4) == 1000; }));
    l.SBPwChange(255);   // tenths: 25.5 %
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(4) == 255; }));
    l.SECurrentLimitCommit(42.5);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(91) == 425; }));
    l.GBCurLimSelClick();   // from RS485 to the analogue input
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(90) == 0; }));
    l.GBInpSelClick();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(3) == 0; }));
}

TEST(SolvaraPage, StartStopWritesInOrderAndLeavesSerialCommandsAsFound)
{
    SolvaraRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // A read that fails stops the command (as it must): a time-out a busy machine keeps.
    rig.port.VKComSetting.Ser_TimeOut = 1000;
    ASSERT_TRUE(rig.onLine());
    const struct { uint16_t r5, r45; Writes writes; uint16_t end45; } cases[] = {
        {0, 1, {{5, 1}, {45, 0}, {5, 0}}, 0},
        {0, 0, {{5, 1}, {45, 1}, {5, 0}}, 1},
        {1, 1, {{45, 0}}, 0},
        {1, 0, {{45, 1}}, 1},
        {3, 1, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r5 << "/" << c.r45);
        rig.sim.model.setReg(5, c.r5);
        rig.sim.model.setReg(45, c.r45);
        const size_t mark = rig.sim.requests();
        rig.page->Logic().StartStopClick();
        EXPECT_EQ(rig.writesAfter(mark), c.writes);
        EXPECT_EQ(rig.sim.model.reg(5), c.r5);
        EXPECT_EQ(rig.sim.model.reg(45), c.end45);
        EXPECT_NE(PollingSV, nullptr);   // polling goes on
    }
    EXPECT_TRUE(rig.messages.empty());

    // A failed read of 45: nothing is written, the user is told.
    rig.sim.model.setReg(5, 0);
    rig.sim.model.setException(3, 45, 4);
    const size_t mark = rig.sim.requests();
    rig.page->Logic().StartStopClick();
    EXPECT_TRUE(rig.writesAfter(mark).empty());
    EXPECT_EQ(rig.lastMessage(), LNG_GetString(QStringLiteral("TESTSV3PH"), QStringLiteral("StartStopReadFailed")));
    rig.sim.model.clearExceptions();

    // Taken off line during the first pause: serial commands go back to 0 and no thread returns.
    rig.sim.model.setReg(45, 1);
    QTimer::singleShot(30, rig.page.get(), [&] { rig.page->GoOffLine(); });
    const size_t mark2 = rig.sim.requests();
    rig.page->Logic().StartStopClick();
    EXPECT_EQ(rig.writesAfter(mark2), (Writes{{5, 1}, {5, 0}}));
    EXPECT_EQ(PollingSV, nullptr);
    EXPECT_FALSE(rig.page->IsOnLine());
}

TEST(SolvaraPage, ResetPulseConfirmationAndFailingClear)
{
    SolvaraRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // The clear is tried a second time when its answer does not come in time, as it must be: with
    // the rig's short time-out a busy machine that serves the unit late would count that retry
    // here. What is counted is the retry of a clear the unit refuses.
    rig.port.VKComSetting.Ser_TimeOut = 1000;
    ASSERT_TRUE(rig.onLine());
    OptCalConfirm = true;

    rig.answer = VKResNo;
    size_t mark = rig.sim.requests();
    rig.page->Logic().ResetClick();
    EXPECT_TRUE(rig.writesAfter(mark).empty());
    EXPECT_EQ(rig.lastMessage(), LNG_GetString(QStringLiteral("TESTSV3PH"), QStringLiteral("DoCalibration")));

    rig.answer = VKResYes;
    rig.sim.model.setReg(1, 0x0021);
    rig.sim.model.setReg(2, 0x0002);
    mark = rig.sim.requests();
    rig.page->Logic().ResetClick();
    EXPECT_EQ(rig.writesAfter(mark), (Writes{{47, 1}, {47, 0}}));
    EXPECT_EQ(rig.sim.model.reg(1), 0);
    EXPECT_EQ(rig.sim.model.reg(2), 0);
    EXPECT_NE(PollingSV, nullptr);

    // The unit stops taking the clear once the command is raised: one retry, then the message.
    rig.sim.trace().setListener([&](const SimRequest &r) {
        if (r.function == 6 && r.address == 47 && !r.values.empty() && r.values[0] == 1)
            rig.sim.model.setException(6, 47, 4);
    });
    mark = rig.sim.requests();
    const size_t shown = rig.messages.size();
    rig.page->Logic().ResetClick();
    rig.sim.trace().setListener(nullptr);
    rig.sim.model.clearExceptions();
    // The raise, then the clear and its retry (refused ones carry no values in the trace).
    int writes47 = 0;
    for (const SimRequest &r : rig.trace())
        if (r.seq > mark && r.function == 6 && r.address == 47)
            ++writes47;
    EXPECT_EQ(writes47, 3);
    EXPECT_EQ(rig.writesAfter(mark), (Writes{{47, 1}}));
    ASSERT_EQ(rig.messages.size(), shown + 2);   // the question, then the failure
    EXPECT_EQ(rig.lastMessage(), LNG_GetString(QStringLiteral("TESTSV3PH"), QStringLiteral("ResetFailed")));
    EXPECT_EQ(rig.messages.back().colour, VKclAlarm);
}

TEST(SolvaraPage, SetValueWritesOnlyAChangedValueOnOk)
{
    SolvaraRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    int opened = 0;
    bool ok = true;
    int option = 3;
    TFormVK47SimpleSetValue::setResponder([&](TFormVK47SimpleSetValue &d) {
        ++opened;
        d.PnlSwitchItemsClick(option);
        if (ok)
            d.BitBtn1Click();
        else
            d.BitBtn2Click();
    });

    // Off line: the dialog does not open.
    EXPECT_FALSE(rig.page->Logic().SpecialClick(70, QStringLiteral("Feed-back")));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(rig.lastMessage(), LNG_GetString(QStringLiteral("EXPERTSV3PH"), QStringLiteral("BeOnLine")));

    ASSERT_TRUE(rig.onLine());
    size_t mark = rig.sim.requests();
    EXPECT_TRUE(rig.page->Logic().SpecialClick(70, QStringLiteral("Feed-back")));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(rig.writesAfter(mark), (Writes{{70, 3}}));
    EXPECT_EQ(rig.sim.model.reg(70), 3);
    EXPECT_NE(PollingSV, nullptr);

    // Cancel after choosing another value, and OK on the value the unit has: nothing written.
    ok = false;
    option = 0;
    mark = rig.sim.requests();
    EXPECT_FALSE(rig.page->Logic().SpecialClick(70, QStringLiteral("Feed-back")));
    ok = true;
    option = 3;
    EXPECT_FALSE(rig.page->Logic().SpecialClick(70, QStringLiteral("Feed-back")));
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(rig.writesAfter(mark).empty());

    // A read-only parameter (serial commands) is refused before the dialog opens.
    EXPECT_FALSE(rig.page->Logic().SpecialClick(5, QStringLiteral("Auto/Mano")));
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(rig.lastMessage(), LNG_GetString(QStringLiteral("EXPERTSV3PH"), QStringLiteral("ReadOnly")));
    EXPECT_TRUE(rig.writesAfter(mark).empty());
}

TEST(SolvaraPage, AddressRangeAndOffLineCommandsSendNothing)
{
    SolvaraRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKSolvaraPage &l = rig.page->Logic();
    const QString range = LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressRange"));
    for (double a : {0.0, 248.0, 255.0}) {
        EXPECT_FALSE(l.AddressCommit(a)) << a;
        EXPECT_EQ(rig.lastMessage(), range);
    }
    EXPECT_EQ(rig.strum()->ID, 1);
    EXPECT_TRUE(l.AddressCommit(247));
    EXPECT_EQ(rig.strum()->ID, 247);
    EXPECT_TRUE(l.AddressCommit(1));

    const size_t shown = rig.messages.size();
    l.GBPWClick(50);
    l.SBPwChange(300);
    l.GBInpSelClick();
    l.GBCurLimSelClick();
    l.SBCurrentLimitChange(500);
    l.SECurrentLimitCommit(50);
    l.ResetClick();
    l.StartStopClick();
    EXPECT_EQ(rig.sim.requests(), 0u);
    ASSERT_EQ(rig.messages.size(), shown + 2);   // RESET and START/STOP say so
    EXPECT_EQ(rig.lastMessage(), LNG_GetString(QStringLiteral("EXPERTSV3PH"), QStringLiteral("BeOnLine")));
    EXPECT_EQ(rig.messages.back().colour, VKclInfo);
}
