// The VK58M (VK47) topic pages with value editors: firing type, firing options, output parameters
// and heater break. Rule tables, the editors' commit rule, the Send box, and that showing a page
// stores nothing.
#include "SimUnit.h"
#include "TFormVK47SimpleTopics.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "UnitVK.h"
#include "VK47SimpleTopics.h"
#include "VK47VK64BuiltIn.h"
#include "VKFuncLang.h"
#include "VKGuidedRules.h"
#include "VKMsgBox.h"
#include "VKParamListDelegate.h"
#include "VKSimpleTransfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace R = VKGuidedRules;
namespace T = VK47Topics;

namespace {

// Fixture for the VK47 topic pages: a recipe filled from the built-in VK47 tables, and a message
// responder that records every message instead of showing it.
class VK47Values : public ::testing::Test
{
protected:
    TVKRecipesVK47 rec;
    QList<VKMsgShown> messages;

    void SetUp() override
    {
        // The C locale makes the decimal point '.', which the typed "2.5" and the range hints
        // below rely on.
        QLocale::setDefault(QLocale::c());
        // Every message is logged and answered OK at once, so a range message never blocks a test
        // and its text can still be checked.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return VKResOk;
        });
        VKLoadBuiltInVK47(rec);
        rec.TabSimpleName = "SIMPLE_VK47";
        // Cleared after loading so each test starts unchanged, and a later true can only come from
        // the page under test.
        rec.Change = false;
    }
    // Drops the responder so later suites get ordinary message boxes again.
    void TearDown() override { TVKMsg::setResponder(nullptr); }

    // Flattens every raw word the four pages edit, the heater-break size index, the set-current
    // enable flag and scale, and the changed flag into one vector. A single EXPECT_EQ then shows
    // whether opening or refreshing a page wrote anything.
    std::vector<int> snapshot() const
    {
        std::vector<int> v;
        for (TVKValue *p : {rec.LoadType.get(), rec.Phases.get(), rec.ControllType.get(), rec.FiringType.get(),
                            rec.FiringOpt.get(), rec.NumBurst.get(), rec.SoftStart.get(), rec.DelayTrig.get(),
                            rec.PowerScal.get(), rec.SsrOn.get(), rec.CycleTime.get(), rec.HBSet.get(),
                            rec.HBSens.get(), rec.HBDelay.get()})
            v.push_back(p->RecBinVal);
        v.push_back(rec.HBCT);
        v.push_back(rec.HBSet->Enabled);
        v.push_back(int(rec.HBSet->UMMax));
        v.push_back(rec.Change);
        return v;
    }
};

} // namespace

TEST(VK47Rules, FiringDefaultsAndEnableTables)
{
    // Per firing type (1 ZC, 2 SC, 3 BF, 4 PA, in the order of the tables below): the expected
    // cycle time in ms, soft start in ms and SSR-on percent. -1 is what the rules are expected to
    // return for that field and type.
    const struct { int type, cycle, soft, ssr; } defaults[] = {
        {1, 3000, -1, -1}, {2, 12000, 20, 100}, {3, 12000, 20, 100}, {4, -1, -1, 100}};
    for (const auto &c : defaults) {
        const auto d = R::VK47FiringDefaults(c.type);
        EXPECT_EQ(d.cycleTimeMs, c.cycle) << c.type;
        EXPECT_EQ(d.softStartMs, c.soft) << c.type;
        EXPECT_EQ(d.ssrOnPercent, c.ssr) << c.type;
    }
    // ZC, SC, BF, PA by command type and phase count.
    const struct { int cmd, phases; std::array<bool, 4> on; } firing[] = {
        {3, 1, {true, false, false, false}}, {3, 3, {true, false, false, false}},
        {1, 1, {false, true, true, true}},   {2, 1, {false, true, true, true}},
        {1, 2, {false, false, true, false}}, {2, 3, {false, false, true, false}},
    };
    for (const auto &c : firing)
        EXPECT_EQ(R::VK47FiringEnabled(c.cmd, c.phases), c.on) << c.cmd << "/" << c.phases;
    // None, soft start, delay trigger by firing type.
    const struct { int type; std::array<bool, 3> on; } opt[] = {
        {1, {true, true, true}}, {2, {true, false, false}}, {3, {true, true, true}}, {4, {true, true, true}}};
    for (const auto &c : opt)
        EXPECT_EQ(R::VK47FiringOptEnabled(c.type), c.on) << c.type;
}

TEST(VK47Rules, HeaterBreakSizeTable)
{
    // The 22 sizes in amps, index 0..21, and the set-current full scale each size sets.
    const int sizes[] = {15, 25, 35, 45, 55, 60, 75, 90, 100, 110, 125, 150, 200, 225, 275, 300, 350, 400, 450, 500, 600, 700};
    const int full[] = {250, 250, 500, 500, 500, 1000, 1000, 1000, 1000, 1000, 1500,
                        2000, 2500, 2500, 4000, 4000, 4000, 4000, 8000, 8000, 8000, 8000};
    for (int i = 0; i < 22; ++i) {
        const auto s = R::VK47HBSize(i);
        EXPECT_TRUE(s.listed) << i;
        EXPECT_EQ(s.sizeA, sizes[i]) << i;
        EXPECT_EQ(s.umMax, full[i]) << i;
    }
    // Indexes off the list are reported unlisted and fall back to a full scale of 250, the same as
    // index 0.
    for (int other : {-1, 22, 99}) {
        EXPECT_FALSE(R::VK47HBSize(other).listed) << other;
        EXPECT_EQ(R::VK47HBSize(other).umMax, 250) << other;
    }
}

TEST_F(VK47Values, FiringTypeChoiceSetsDefaultsAndOpeningKeepsStoredValues)
{
    // Command 1 on one phase: the enable table allows BF but not ZC.
    rec.ControllType->RecBinVal = 1;
    rec.Phases->RecBinVal = 1;
    rec.FiringType->RecBinVal = 3;
    // 5000 ms is not BF's 12000 ms default, so the snapshot shows whether opening the page
    // reapplied the defaults.
    rec.CycleTime->UMWriteRecValue(5000);
    rec.Change = false;
    const auto before = snapshot();
    TFormVK47SimpleFiringType page(rec);
    page.RefreshData();
    page.show();
    EXPECT_EQ(snapshot(), before);   // BF stored, 5000 ms kept
    EXPECT_TRUE(page.Option(3)->isChecked());
    EXPECT_TRUE(page.Editor(T::Burst)->isEnabled());
    EXPECT_FALSE(page.Option(1)->isEnabled());

    // ZC is disabled for this command. Enabling it by hand lets the click reach the page's choice
    // handler.
    page.Option(1)->setEnabled(true);   // as if the command allowed ZC
    page.Option(1)->click();
    EXPECT_EQ(rec.FiringType->RecBinVal, 1);
    // Choosing ZC applies its 3000 ms cycle time. The burst editor, enabled while BF was chosen,
    // is disabled.
    EXPECT_EQ(rec.CycleTime->UMReadRecValue(), 3000);
    EXPECT_FALSE(page.Editor(T::Burst)->isEnabled());
    page.Option(2)->click();
    EXPECT_EQ(rec.CycleTime->UMReadRecValue(), 12000);
    // Raw 2 is 20 ms: the range 0..2550 ms over raw 0..255 gives 10 ms per raw step.
    EXPECT_EQ(rec.SoftStart->RecBinVal, 2);   // 20 ms
    EXPECT_EQ(rec.SsrOn->UMReadRecValue(), 100);
    EXPECT_TRUE(rec.Change);

    // PA stored with two phases: shown checked, cannot be chosen.
    rec.Phases->RecBinVal = 2;
    // Command 1 with two phases allows only BF, so a stored PA is shown checked yet disabled.
    rec.FiringType->RecBinVal = 4;
    page.RefreshData();
    EXPECT_TRUE(page.Option(4)->isChecked());
    EXPECT_FALSE(page.Option(4)->isEnabled());
    EXPECT_TRUE(page.Option(3)->isEnabled());
}

// On enter an editor hints its range: minimum, " - ", maximum and the unit directly behind (as
// stored, in its fixed width).
TEST_F(VK47Values, EditorsHintTheirRangeAndUnit)
{
    const std::pair<T::Editor, const char *> cases[] = {
        {T::SoftStart, "0 - 2550msec"},
        {T::PowerScal, "0 - 100%"},
        {T::CycleTime, "0 - 12750msec"},
    };
    // Hints are compared after trimmed() because the fixed width can pad them. The cycle time's
    // 12750 ms maximum is 255 raw steps of 50 ms.
    for (const auto &[editor, hint] : cases)
        EXPECT_EQ(T::EditorHint(editor, rec).trimmed(), QString::fromLatin1(hint)) << int(editor);
}

TEST_F(VK47Values, EditorsStoreOnCommitOnly)
{
    // Firing type 1 with option 2 (soft start) makes the soft-start editor the active one. Both
    // pages edit the same recipe.
    rec.FiringType->RecBinVal = 1;
    rec.FiringOpt->RecBinVal = 2;
    TFormVK47SimpleFiringOpt opt(rec);
    opt.RefreshData();
    opt.show();
    TFormVK47SimpleOutPar out(rec);
    out.RefreshData();
    out.show();
    struct Case {
        const char *what;
        TVKStepDoubleSpinBox *ed;
        const char *typed;   // typed text (nullptr: an arrow step up)
        bool enter;
        TVKValue *p;
        int raw;             // raw afterwards
        bool message;        // the red range message
    };
    // The starting raws, expected to stay where a typed value is not committed or is refused.
    const uint16_t soft0 = rec.SoftStart->RecBinVal, ssr0 = rec.SsrOn->RecBinVal;
    // The cases run in order on the same editors. "7" without Enter leaves the raw as it was, and
    // "5" with Enter stores raw 5. SSR 101 is refused with the message and the raw is kept. Power
    // scaling stays at raw 255 although "50" is typed and Enter pressed.
    const Case cases[] = {
        {"soft start typed, no Enter", opt.Editor(T::SoftStart), "7", false, rec.SoftStart.get(), soft0, false},
        {"soft start typed and Enter: raw steps", opt.Editor(T::SoftStart), "5", true, rec.SoftStart.get(), 5, false},
        {"SSR just above the range", out.Editor(T::SsrOn), "101", true, rec.SsrOn.get(), ssr0, true},
        {"SSR arrow step", out.Editor(T::SsrOn), nullptr, false, rec.SsrOn.get(), 0, false},
        {"power scaling takes no typing", out.Editor(T::PowerScal), "50", true, rec.PowerScal.get(), 255, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        rec.Change = false;
        // Taken before typing so a refusal can be checked to leave the box showing what it showed.
        const QString shownBefore = c.ed->text();
        if (c.typed) {
            c.ed->selectAll();
            QTest::keyClicks(c.ed, c.typed);
            if (c.enter)
                QTest::keyClick(c.ed, Qt::Key_Return);
        } else {
            // In the arrow case the editor is given a maximum of 100 and put at 98, so one step up
            // lands on 99.
            c.ed->setMaximum(100);
            c.ed->setValue(98);
            c.ed->stepBy(1);
        }
        if (c.typed)
            EXPECT_EQ(c.p->RecBinVal, c.raw);
        else
            EXPECT_NEAR(double(c.p->UMReadRecValue()), 99.0, 0.5);   // 99 % in raw steps of 100/255
        // Only the refused SSR case may raise a message; a message from any other case fails here.
        EXPECT_EQ(!messages.isEmpty(), c.message);
        if (c.message) {
            EXPECT_EQ(messages[0].text, QStringLiteral("Must be between 0 and 100"));
            EXPECT_EQ(c.ed->text(), shownBefore) << "the box shows what the recipe holds";
        }
    }

    // Delay trigger with one decimal, stored through the conversion.
    rec.FiringOpt->RecBinVal = 3;
    opt.RefreshData();
    TVKStepDoubleSpinBox *dt = opt.Editor(T::DelayTrig);
    ASSERT_TRUE(dt->isEnabled());
    dt->selectAll();
    QTest::keyClicks(dt, "2.5");
    QTest::keyClick(dt, Qt::Key_Return);
    // 2.5 with one decimal is stored as raw 25, that is 2.5 × 10.
    EXPECT_EQ(rec.DelayTrig->RecBinVal, 25);
    EXPECT_TRUE(rec.Change);
}

TEST_F(VK47Values, SendBoxAndSizes)
{
    // Size index 10 is 125 A in the size table.
    rec.HBCT = 10;
    TFormVK47SimpleHB page(rec);
    page.RefreshData();
    page.show();
    EXPECT_EQ(page.VKSetRurspan->currentText(), "125A");
    // While the Send box is unticked, the set-current editor and Item1Nota2 are disabled, and
    // refreshing leaves Change false.
    EXPECT_FALSE(page.CBSetCur->isChecked());
    EXPECT_FALSE(page.Editor(T::HBSet)->isEnabled());
    EXPECT_FALSE(page.Item1Nota2->isEnabled());
    EXPECT_FALSE(rec.Change);

    // Each click toggles HBSet's Enabled flag, marks the recipe changed, and enables or disables
    // the editor and Item1Nota2 with it.
    page.CBSetCur->click();
    EXPECT_TRUE(rec.HBSet->Enabled);
    EXPECT_TRUE(rec.Change);
    EXPECT_TRUE(page.Editor(T::HBSet)->isEnabled());
    EXPECT_TRUE(page.Item1Nota2->isEnabled());
    rec.Change = false;
    page.CBSetCur->click();
    EXPECT_FALSE(rec.HBSet->Enabled);
    EXPECT_TRUE(rec.Change);
    EXPECT_FALSE(page.Editor(T::HBSet)->isEnabled());

    // Size 600 A: full scale 8000, index 20; the editor takes 600 on enter.
    page.VKSetRurspanChange(20);
    EXPECT_EQ(int(rec.HBSet->UMMax), 8000);
    EXPECT_EQ(rec.HBCT, 20);
    EXPECT_EQ(T::EditorMaximum(T::HBSet, rec, 600), 600);
    // A stored size outside the list selects nothing and changes nothing when shown.
    rec.HBCT = 30;
    rec.Change = false;
    TFormVK47SimpleHB again(rec);
    again.RefreshData();
    EXPECT_EQ(again.VKSetRurspan->currentIndex(), -1);
    EXPECT_EQ(rec.HBCT, 30);
    EXPECT_FALSE(rec.Change);
}

// New brings the set current's scale back to its default (25 A) and keeps the size index: the page
// shows the size and applies its scale, so the list and the limit agree (125 A: 100 A is taken).
TEST_F(VK47Values, SizeShownAndSetCurrentLimitAgreeAfterNew)
{
    // A scale of 250 is left on a recipe whose size index is 10 (125 A). The page is expected to
    // correct it to 1500 from the size table.
    rec.HBCT = 10;
    rec.HBSet->UMMax = 250;
    rec.HBSet->Enabled = true;
    rec.Change = false;
    TFormVK47SimpleHB page(rec);
    page.RefreshData();
    EXPECT_EQ(page.VKSetRurspan->currentText(), "125A");
    // Refreshing applies the scale of the shown size but leaves Change false, so showing the page
    // does not mark the recipe.
    EXPECT_EQ(int(rec.HBSet->UMMax), 1500);
    EXPECT_EQ(rec.HBCT, 10);
    EXPECT_FALSE(rec.Change);
    messages.clear();
    // 100 A is within the 125 A size, so Commit accepts it without a range message and it reads
    // back exactly.
    EXPECT_TRUE(T::Commit(T::HBSet, rec, 100));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_DOUBLE_EQ(double(rec.HBSet->UMReadRecValue()), 100.0);
}

TEST_F(VK47Values, ShowingEachPageChangesNoRawValue)
{
    // Raws whose shown (rounded) value would store back as another raw.
    rec.PowerScal->RecBinVal = 200;
    rec.CycleTime->RecBinVal = 241;
    rec.HBDelay->RecBinVal = 7;
    rec.HBSens->RecBinVal = 33;
    rec.SoftStart->RecBinVal = 9;
    rec.DelayTrig->RecBinVal = 12;
    rec.HBSet->RecBinVal = 37;
    rec.HBSet->Enabled = true;
    rec.FiringOpt->RecBinVal = 2;
    rec.HBCT = 3;
    rec.HBSet->UMMax = 500;   // the scale of size 55 A, as choosing it left it
    rec.Change = false;
    const auto before = snapshot();
    {
        TFormVK47SimpleFiringType a(rec);
        TFormVK47SimpleFiringOpt b(rec);
        TFormVK47SimpleOutPar c(rec);
        TFormVK47SimpleHB d(rec);
        for (QWidget *w : std::initializer_list<QWidget *>{&a, &b, &c, &d}) {
            // Each of the four pages is a TVKTopicPage, which is what lets the cast reach
            // RefreshData.
            static_cast<TVKTopicPage *>(w)->RefreshData();
            w->show();
            w->close();
        }
    }
    EXPECT_EQ(snapshot(), before);
}
