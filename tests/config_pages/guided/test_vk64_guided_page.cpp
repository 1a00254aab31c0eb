// The guided VK64 Simple page and its eight topic pages: the rule tables (sizes, feedback presets,
// soft start), the Send boxes, that showing a page stores nothing and an edit marks the recipe,
// New, the note, the read dialog against the simulated unit and a send of edited pages.
#include "FormTalReport.h"
#include "IVKSimpleMainPage.h"
#include "SimUnit.h"
#include "TFormSimpleDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TFormVK47SimpleMain.h"
#include "TFormVK64SimpleMain.h"
#include "TFormVK64SimpleTopics.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKGuidedSimplePage.h"
#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "UnitVK.h"
#include "VK47VK64BuiltIn.h"
#include "VK64SimpleTopics.h"
#include "VKFuncLang.h"
#include "VKGuidedRules.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKParamListDelegate.h"
#include "VKSimplePageHost.h"
#include "VKSimpleTransfer.h"
#include "VKUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using G = TVKGuidedSimplePage;
namespace R = VKGuidedRules;
namespace T = VK64Topics;

namespace {

// The source root lies two levels above the fixtures directory and holds data/lng, where SetUp
// reads the language tables.
QString sourceDir() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).absolutePath(); }

// Fixture with a default VK64 recipe made active, a VK47 recipe beside it, and real language
// texts. Its page host only logs each action to calls, so tests can check what a page asked,
// showed or triggered, and in which order.
class VK64Page : public ::testing::Test
{
protected:
    TVKRecipesVK64 rec;
    TVKRecipesVK47 rec47;
    TLNGLang2System texts{QStringLiteral("MAIN")};
    QStringList calls;
    // The answer given to any message that is not OK-only; it also decides whether editNotes
    // accepts. Tests set it to Cancel or Yes before a click.
    int answer = VKResYes;
    QMap<QString, bool> tabs;
    // The note text editNotes hands back. It has two lines so the test can check the line break
    // survives a save and a read.
    QString edited = QStringLiteral("first line\nsecond line");
    QTemporaryDir dir;
    // VKActiveRecipe is global; its value is kept here and restored in TearDown.
    QString savedActive;

    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        savedActive = VKActiveRecipe;
        // The ini file lives in the temporary directory, so settings written by a test never reach
        // another run.
        OPT_InitFile(dir.filePath("NUXAPP.ini"));
        VKPutIniBool("Dev1", "AutoBaud", true);
        QVector<TLNGRecord> all;
        // All six tables are merged into one set of rows before they become the main table. Tests
        // look up expected texts with LNG_GetString from the same table, so they match whichever
        // language 2 is.
        for (const char *f : {"MAIN.csv", "MAIN.vksend.csv", "MAIN.unsaved.csv", "VK64_.csv", "VK64_.report.csv",
                              "VK64_.simple.csv"}) {
            QVector<TLNGRecord> rows;
            QString error;
            EXPECT_TRUE(lngcsv::ReadFile(sourceDir() + "/data/lng/" + f, &rows, &error)) << error.toStdString();
            all += rows;
        }
        texts.SetRows(all);
        texts.ChangeLang(2);
        LNG_SetMainTable(&texts);
        // Each message is logged as "msg:" plus its text. OK-only boxes get OK, and any other gets
        // answer.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            calls << "msg:" + m.text;
            return m.kind == VKbtOk ? VKResOk : answer;
        });
        // The built-in loader picks the VK64 or VK47 tables by the recipe's dynamic type. A recipe
        // of neither type is left as it is.
        VKSetBuiltInLoader([](TVKRecipes &r) {
            if (auto *vk = dynamic_cast<TVKRecipesVK64 *>(&r))
                VKLoadBuiltInVK64(*vk);
            if (auto *vk = dynamic_cast<TVKRecipesVK47 *>(&r))
                VKLoadBuiltInVK47(*vk);
        });
        rec.TabSimpleName = "SIMPLE_VK64";
        rec.ModelDisplay = "VK64";
        // ActiveRev feeds the version text "Rev: B764 (P121)" that the New test checks.
        rec.ActiveRev = "B764";
        rec.VKLoadDefault();
        rec.Name = "Old";
        // Starts unchanged so a later true comes from the page or action under test.
        rec.Change = false;
        rec47.TabSimpleName = "SIMPLE_VK47";
        rec47.VKLoadDefault();
        // Both global recipe pointers and the active recipe point at the fixture's objects;
        // TearDown sets them back to null.
        VKRecipeVK64 = &rec;
        VKRecipeVK47 = &rec47;
        VKActiveRecipe = "VK64";
        VKSetActiveRecipe(&rec);

        TVKSimplePageHost h;
        h.actOpen = [this](TVKRecipes &) {
            calls << "open";
            return true;
        };
        h.actClose = [this](TVKRecipes &r) {
            calls << "close";
            r.MenuType = 1;   // as the real Close: the recipe leaves its page
        };
        h.actSave = [this](TVKRecipes &r) {
            calls << "save";
            // Saving clears the changed flag through VKChange, so a saved recipe reads as
            // unchanged.
            r.VKChange(false);
        };
        h.actSaveAs = [this](TVKRecipes &) { calls << "saveas"; };
        h.enableClose = [this](bool e) { calls << QStringLiteral("enableClose:%1").arg(e); };
        h.setAllOffline = [this] { calls << "offline"; };
        h.setTabVisible = [this](const QString &name, bool v) { tabs[name] = v; };
        h.runSimpleUploadDialog = [this] {
            calls << "upload";
            return true;
        };
        h.runSimpleDownloadDialog = [this] { calls << "download"; };
        h.printReport = [this](bool ro) { calls << QStringLiteral("print:%1").arg(ro); };
        h.editNotes = [this](QString &t) {
            calls << "notes:" + t;
            t = edited;
            // The edited text is handed back in every case, but the edit counts as accepted only
            // when answer is Yes.
            return answer == VKResYes;
        };
        // The upload test later takes this host with VKSimplePageHost(), replaces its upload
        // dialog and installs it again.
        VKSetSimplePageHost(h);
    }
    void TearDown() override
    {
        // Clears in roughly the reverse of SetUp. The upload forms may have been left by the
        // upload test, and PortaSeriale may point at a port that has already gone out of scope.
        VKSetSimplePageHost({});
        VKSetBuiltInLoader(nullptr);
        TVKMsg::setResponder(nullptr);
        VKSetActiveRecipe(nullptr);
        VKFreeForm(FormSimpleUpLoad);
        VKFreeForm(FormSimpleDownLoad);
        VKRecipeVK64 = nullptr;
        VKRecipeVK47 = nullptr;
        VKActiveRecipe = savedActive;
        PortaSeriale = nullptr;
        LNG_SetMainTable(nullptr);
        delete FormTalReport;
        FormTalReport = nullptr;
        OPT_Free();
    }
    // Every raw word and flag the topic pages edit, and the changed flag.
    std::vector<int> snapshot() const
    {
        std::vector<int> v;
        for (TVKValue *p : {rec.LoadType.get(), rec.Phases.get(), rec.ControllType.get(), rec.SoftStart.get(),
                            rec.SetVoltage.get(), rec.SetCurrent.get(), rec.SetPower.get(), rec.HBSens.get(),
                            rec.HBDelay.get(), rec.Prop.get(), rec.Itegral.get(), rec.FeedBack.get()})
            v.push_back(p->RecBinVal);
        v.push_back(int(rec.SetVoltage->UMMax));
        v.push_back(int(rec.SetCurrent->UMMax));
        for (int x : {int(rec.SetVoltageIdx), int(rec.SetVoltageLabel), int(rec.SetCurrentIdx),
                      int(rec.SetCurrentLabel), int(rec.SetSend), int(rec.PISend), int(rec.Change)})
            v.push_back(x);
        return v;
    }
};

} // namespace

TEST(VK64Rules, VoltageAndCurrentSizeTables)
{
    // Per voltage index: whether it is listed, its full scale and its label. Indexes 3 and -1 fall
    // off the three-entry list, and their scale and label are not checked.
    const struct { int index; bool listed; int umMax, label; } volts[] = {
        {0, true, 265, 240}, {1, true, 550, 480}, {2, true, 690, 600}, {3, false, 0, 0}, {-1, false, 0, 0}};
    for (const auto &c : volts) {
        const auto s = R::VK64VoltageSize(c.index);
        EXPECT_EQ(s.listed, c.listed) << c.index;
        if (c.listed) {
            EXPECT_EQ(s.umMax, c.umMax) << c.index;
            EXPECT_EQ(s.label, c.label) << c.index;
        }
    }
    // A sample of the 22 current sizes: index, size in amps and full scale. Indexes 22 and -1 are
    // past the list.
    const struct { int index, sizeA, n; } amps[] = {
        {0, 15, 25},    {1, 25, 25},    {2, 35, 50},    {4, 55, 50},    {5, 60, 100},   {9, 110, 100},
        {10, 125, 150}, {11, 150, 200}, {12, 200, 250}, {13, 225, 250}, {14, 275, 400}, {17, 400, 400},
        {18, 450, 800}, {21, 700, 800}};
    for (const auto &c : amps) {
        const auto s = R::VK64CurrentSize(c.index);
        EXPECT_TRUE(s.listed) << c.index;
        EXPECT_EQ(s.sizeA, c.sizeA) << c.index;
        EXPECT_EQ(s.fullScale, c.n) << c.index;
    }
    EXPECT_FALSE(R::VK64CurrentSize(22).listed);
    EXPECT_FALSE(R::VK64CurrentSize(-1).listed);
    // The labels of the lists are the recipe unit's.
    EXPECT_EQ(VK64LabelVoltage.size(), 3);
    EXPECT_EQ(VK64LabelCurrent.size(), 22);
}

TEST(VK64Rules, FeedBackPresetsAndSoftStartClamp)
{
    // Per feedback tag 1..4: the stored code and the preset proportional and integral gains. Only
    // tag 2 presets Prop 22. The tag lookup returns 0 for any code outside the four.
    const struct { int tag, code, prop, integral; } fb[] = {{1, 0, 18, 50}, {2, 32, 22, 50}, {3, 64, 18, 50}, {4, 128, 18, 50}};
    for (const auto &c : fb) {
        const auto f = R::VK64FeedBack(c.tag);
        EXPECT_EQ(f.code, c.code);
        EXPECT_EQ(f.prop, c.prop);
        EXPECT_EQ(f.integral, c.integral);
        EXPECT_EQ(R::VK64FeedBackTag(c.code), c.tag);
    }
    for (int other : {1, 16, 96, 255})
        EXPECT_EQ(R::VK64FeedBackTag(other), 0) << other;
    // Soft start is clamped into 1..255: 300 gives 255, and both 0 and -5 give 1.
    const struct { int in, out; } clamp[] = {{300, 255}, {255, 255}, {0, 1}, {-5, 1}, {1, 1}, {120, 120}};
    for (const auto &c : clamp)
        EXPECT_EQ(R::VK64SoftStartClamp(c.in), c.out) << c.in;
    EXPECT_EQ(R::VK64PhasesAfterLoad(2), 2);
    // One phase enables only the first phase option; two phases enable only the second.
    EXPECT_EQ(R::VK64PhasesEnabled(1), (std::array<bool, 2>{true, false}));
    EXPECT_EQ(R::VK64PhasesEnabled(2), (std::array<bool, 2>{false, true}));
}

TEST_F(VK64Page, SizesScaleTheShownValueAndKeepTheRaw)
{
    TFormVK64SimpleTuning page(rec);
    // The page is shown before the raws are set, so RefreshData must bring it up to date.
    page.show();
    rec.SetVoltage->RecBinVal = 221;
    rec.SetCurrent->RecBinVal = 200;
    page.RefreshData();
    EXPECT_EQ(page.txtVoltage->value(), 477);   // 480 V size: 221 of 255 of 550 V
    EXPECT_EQ(page.txtPower->text(), QString::number(477 * int(page.txtCurrent->value())));

    struct Case { int index; int umMax, editorMax, label, shown; };
    // Each row gives the index, scale, editor maximum, label and shown value for raw 221. 221/255
    // of 265 is 229.7, shown as 230; of 690 it is 598. Index 7 is off the list and follows index 2
    // with the same scale and label, yet 7 itself is stored as the index.
    const Case volts[] = {{0, 265, 265, 240, 230}, {2, 690, 690, 600, 598}, {7, 690, 690, 600, 598}};
    for (const Case &c : volts) {
        SCOPED_TRACE(c.index);
        page.CBVoltageChange(c.index);
        EXPECT_EQ(rec.SetVoltageIdx, c.index);
        EXPECT_EQ(int(rec.SetVoltage->UMMax), c.umMax);
        EXPECT_EQ(int(page.txtVoltage->maximum()), c.editorMax);
        EXPECT_EQ(rec.SetVoltageLabel, c.label);
        EXPECT_EQ(page.txtVoltage->value(), c.shown);
        // Changing the size rescales only what is shown; the raw stays 221.
        EXPECT_EQ(rec.SetVoltage->RecBinVal, 221);
        EXPECT_EQ(page.txtPower->text(), QString::number(c.shown * int(page.txtCurrent->value())));
    }
    // Current size 125 A: full scale 150 x 10 (one decimal), editor maximum 125.
    const Case amps[] = {{10, 1500, 125, 125, 118}, {0, 250, 15, 15, 20}, {30, 250, 15, 15, 20}};
    for (const Case &c : amps) {
        SCOPED_TRACE(c.index);
        page.CBCurrentChange(c.index);
        EXPECT_EQ(rec.SetCurrentIdx, c.index);
        EXPECT_EQ(int(rec.SetCurrent->UMMax), c.umMax);
        EXPECT_EQ(int(page.txtCurrent->maximum()), c.editorMax);
        EXPECT_EQ(rec.SetCurrentLabel, c.label);
        EXPECT_EQ(rec.SetCurrent->RecBinVal, 200);
    }
    // The size choices mark the recipe changed even though no raw moved.
    EXPECT_TRUE(rec.Change);

    // The power follows the editors too, and is never stored.
    const uint16_t power = rec.SetPower->RecBinVal;
    // Ticking the Send box enables the editors; while it is unticked they are disabled.
    page.CBSetSend->click();
    page.txtVoltage->setFocus();
    page.txtVoltage->selectAll();
    QTest::keyClicks(page.txtVoltage, "200");
    // The power text is voltage × current and follows the typing before Enter commits it.
    EXPECT_EQ(page.txtPower->text(), QString::number(200 * int(page.txtCurrent->value())));
    QTest::keyClick(page.txtVoltage, Qt::Key_Return);
    EXPECT_EQ(T::EditorShown(T::Voltage, rec), 200);
    // The power is computed for display only; its raw stays as it was.
    EXPECT_EQ(rec.SetPower->RecBinVal, power);
}

// The soft-start box shows what the recipe holds: a typed value is stored when committed (Enter,
// leaving the box); one outside 1..255 is refused with the range message, never clamped, and the
// box shows the recipe's value again.
TEST_F(VK64Page, SoftStartStoresWhatIsCommittedAndRefusesWhatIsOutOfRange)
{
    TFormVK64SimpleFiringType page(rec);
    page.show();
    page.activateWindow();
    // Focus changes reach only an active window, and the Leave cases depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    EXPECT_EQ(page.SE_SoftS->value(), 20);
    EXPECT_EQ(page.lblFiringOptValue->text(), rec.SoftStart->UMReadRecText() + " msec");
    page.SE_SoftS->setFocus();
    // Arrow keys commit at once: up stores 21 and marks the recipe, and down goes back to 20.
    QTest::keyClick(page.SE_SoftS, Qt::Key_Up);
    EXPECT_EQ(rec.SoftStart->RecBinVal, 21);
    EXPECT_TRUE(rec.Change);
    QTest::keyClick(page.SE_SoftS, Qt::Key_Down);
    ASSERT_EQ(rec.SoftStart->RecBinVal, 20);

    // Parented to the page so it is destroyed with it. Focusing it is how the box is left.
    auto *elsewhere = new QLineEdit(&page);   // where the focus goes when the box is left
    elsewhere->show();
    enum Commit { Enter, Leave, None };
    struct Case { const char *typed; Commit commit; int stored; const char *message; };
    // The cases run in order on the same box. 9999 and 0 are refused whether committed by Enter or
    // by leaving, and 20 is kept. 120 with Enter is stored. 77 without a commit is not. 88 is
    // stored by leaving the box.
    const Case cases[] = {{"9999", Enter, 20, "Must be between 1 and 255"},
                          {"9999", Leave, 20, "Must be between 1 and 255"},
                          {"0", Enter, 20, "Must be between 1 and 255"},
                          {"120", Enter, 120, nullptr},
                          {"77", None, 120, nullptr},
                          {"88", Leave, 88, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = rec.SoftStart->RecBinVal;
        rec.Change = false;
        calls.clear();
        page.SE_SoftS->setFocus();
        page.SE_SoftS->selectAll();
        QTest::keyClicks(page.SE_SoftS, c.typed);
        if (c.commit == Enter)
            QTest::keyClick(page.SE_SoftS, Qt::Key_Return);
        else if (c.commit == Leave)
            elsewhere->setFocus();
        EXPECT_EQ(rec.SoftStart->RecBinVal, c.stored);
        // Change must become true exactly when the stored raw moves.
        EXPECT_EQ(rec.Change, c.stored != before);
        // After uncommitted typing the box still shows 77, so the display checks are skipped.
        if (c.commit == None)
            continue;
        if (c.message) {
            // The range message arrives through the event loop rather than during the key click.
            // Events are processed for up to two seconds until it is logged.
            QDeadlineTimer deadline(2000);
            while (calls.isEmpty() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_EQ(calls, QStringList{QStringLiteral("msg:") + c.message});
        }
        // After a refusal, the box value, its text and the label all show the recipe's value
        // again, not the typed one.
        EXPECT_EQ(page.SE_SoftS->value(), c.stored);
        EXPECT_EQ(page.SE_SoftS->text(), QString::number(c.stored));
        EXPECT_EQ(page.lblFiringOptValue->text(), rec.SoftStart->UMReadRecText() + " msec");
    }
    // A last pass of events confirms that no message was queued late by the cases.
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(VK64Page, SendBoxesEnableTheirControlsAndPagesShowTheSameStateAgain)
{
    {
        TFormVK64SimpleTuning page(rec);
        page.show();
        EXPECT_FALSE(page.CBSetSend->isChecked());
        // With Send unticked, every size control, both editors and the power are disabled.
        for (QWidget *w : std::initializer_list<QWidget *>{page.lblVoltage, page.CBVoltage, page.txtVoltage,
                                                           page.lblVoltageSize, page.lblVoltageValue, page.lblCurrent,
                                                           page.CBCurrent, page.lblCurrentSize, page.lblCurrentValue,
                                                           page.txtCurrent, page.lblPower, page.txtPower})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        page.CBSetSend->click();
        EXPECT_TRUE(rec.SetSend);
        EXPECT_TRUE(page.txtPower->isEnabled());
        EXPECT_TRUE(page.CBCurrent->isEnabled());
        page.CBVoltageChange(2);
        // Voltage index 2 and current index 12 are chosen so the reopened page can be checked to
        // show them.
        page.CBCurrentChange(12);
    }
    {
        TFormVK64SimpleTuning again(rec);
        again.show();
        EXPECT_TRUE(again.CBSetSend->isChecked());
        EXPECT_TRUE(again.txtVoltage->isEnabled());
        EXPECT_EQ(again.CBVoltage->currentIndex(), 2);
        EXPECT_EQ(again.CBCurrent->currentIndex(), 12);
        // Current index 12 is 200 A, so the editor maximum is 200.
        EXPECT_EQ(int(again.txtCurrent->maximum()), 200);
    }
    {
        TFormVK64SimplePI pi(rec);
        pi.show();
        EXPECT_FALSE(pi.Editor(T::Prop)->isEnabled());
        pi.CBPISend->click();
        EXPECT_TRUE(rec.PISend);
        EXPECT_TRUE(pi.Editor(T::Prop)->isEnabled());
        EXPECT_TRUE(pi.Editor(T::Integral)->isEnabled());
    }
    // Feedback V by hand presets the gains; gains edited on the PI page survive reopening it.
    {
        TFormVK64SimpleFeedBack fb(rec);
        fb.show();
        // Option 2 stores code 32 and presets Prop 22 and Integral 50, the tag 2 row of the
        // feedback table.
        fb.Option(2)->click();
        EXPECT_EQ(rec.FeedBack->RecBinVal, 32);
        EXPECT_EQ(rec.Prop->RecBinVal, 22);
        EXPECT_EQ(rec.Itegral->RecBinVal, 50);
    }
    {
        TFormVK64SimplePI pi(rec);
        pi.show();
        auto *prop = pi.Editor(T::Prop);
        prop->setFocus();
        prop->selectAll();
        QTest::keyClicks(prop, "40");
        QTest::keyClick(prop, Qt::Key_Return);
        EXPECT_EQ(rec.Prop->RecBinVal, 40);
    }
    // Reopening with code 32 stored checks option 2 but does not apply the preset again, so Prop
    // keeps the 40 typed on the PI page.
    TFormVK64SimpleFeedBack fb(rec);
    fb.show();
    EXPECT_TRUE(fb.Option(2)->isChecked());
    EXPECT_EQ(rec.Prop->RecBinVal, 40);
    // A stored code outside the four selects none.
    rec.FeedBack->RecBinVal = 16;
    fb.RefreshData();
    for (int tag = 1; tag <= 4; ++tag)
        EXPECT_FALSE(fb.Option(tag)->isChecked()) << tag;
}

TEST_F(VK64Page, ShowingEachPageChangesNothingAndAnEditMarksTheRecipe)
{
    TFormVK64SimpleMain form(&rec);
    // New runs first so its defaults cannot overwrite the raws set next.
    form.Page.New();
    // Raws where rounding would move them, and a stored state a handler would change.
    rec.LoadType->RecBinVal = 1;
    rec.Phases->RecBinVal = 2;
    rec.SetVoltage->RecBinVal = 221;
    rec.SetCurrent->RecBinVal = 199;
    rec.HBSens->RecBinVal = 37;
    rec.HBDelay->RecBinVal = 3;
    rec.Prop->RecBinVal = 33;
    rec.Itegral->RecBinVal = 99;
    rec.FeedBack->RecBinVal = 64;
    rec.SetSend = true;
    rec.PISend = true;
    rec.Change = false;
    const auto before = snapshot();
    // Docking and showing each of the eight topics in turn must leave the snapshot as it was.
    for (int item = G::PLItem1; item <= G::PLItem8; ++item) {
        form.ClickItem(G::Item(item));
        QWidget *page = form.DockedTopic();
        ASSERT_NE(page, nullptr) << item;
        page->show();
        EXPECT_EQ(snapshot(), before) << G::TopicOf(G::Item(item));
    }
    // Clicking item 1 undocks the last page, the PI page, which must store nothing as it goes.
    form.ClickItem(G::PLItem1);   // leaves the PI page
    EXPECT_EQ(snapshot(), before);

    // One user edit on each page marks the recipe changed.
    using Edit = std::function<void()>;
    // The global form pointers hold the docked pages. Each lambda reads its pointer only after its
    // topic has been clicked.
    const std::pair<int, Edit> edits[] = {
        {1, [] { FormVK64SimpleLoad->Option(2)->click(); }},
        {2, [] { FormVK64SimplePhases->Option(2)->click(); }},
        {3, [] { FormVK64SimpleCommandType->Option(1)->click(); }},
        {4, [] { FormVK64SimpleFiringType->SE_SoftS->stepBy(1); }},
        {5, [] { FormVK64SimpleTuning->CBSetSend->click(); }},
        {6, [] { FormVK64SimpleFeedBack->Option(4)->click(); }},
        {7, [] { FormVK64SimpleHB->Editor(T::HBSens)->stepBy(1); }},
        {8, [] { FormVK64SimplePI->Editor(T::Integral)->stepBy(1); }},
    };
    for (const auto &[topic, edit] : edits) {
        SCOPED_TRACE(topic);
        form.ClickItem(G::Item(G::PLItem1 + topic - 1));
        form.DockedTopic()->show();
        rec.Change = false;
        edit();
        EXPECT_TRUE(rec.Change);
    }
    EXPECT_EQ(rec.LoadType->RecBinVal, 2);
    EXPECT_EQ(rec.Phases->RecBinVal, 2);   // the load set it
    // Option 4 is tag 4, code 128.
    EXPECT_EQ(rec.FeedBack->RecBinVal, 128);
    EXPECT_EQ(rec.HBSens->RecBinVal, 38);   // 0..100 % over 0..100 raw: one step up from 37
}

TEST_F(VK64Page, NewAsksOnlyOnALoadedRecipeFreesTheTopicAndLeavesTheVK47PageAlone)
{
    TFormVK64SimpleMain form(&rec);
    TFormVK47SimpleMain form47(&rec47);
    // The VK47 page also gets an empty tree, so its MenuType can be checked to stay 1 while the
    // VK64 page runs New.
    form47.Page.VKInitEmpityTree();
    EXPECT_EQ(form.Page.VersionText(), "Rev: B764 (P121)");
    EXPECT_EQ(form.lblVersion->text(), "Rev: B764 (P121)");
    form.Page.VKInitEmpityTree();
    calls.clear();
    // On a recipe not yet loaded, New asks nothing: it only enables Close and puts the VK64 recipe
    // on its page (MenuType 2).
    form.ClickItem(G::PLNew);
    EXPECT_EQ(calls, QStringList{"enableClose:1"});
    EXPECT_EQ(rec.MenuType, 2);
    EXPECT_EQ(rec47.MenuType, 1);
    form.ClickItem(G::PLItem5);
    ASSERT_NE(FormVK64SimpleTuning, nullptr);
    // A value different from the default of 20 that a later New restores.
    rec.HBSens->RecBinVal = 99;

    // The new recipe, changed and never saved, is offered for saving before it goes: the one
    // question New asks. Cancel keeps it.
    answer = VKResCancel;
    calls.clear();
    form.ClickItem(G::PLNew);
    EXPECT_EQ(calls, QStringList{"msg:" + LNG_GetString("MSG", "REC_Ask_Save") + "<BR><B>VK64 (new)</B>"});
    EXPECT_EQ(rec.HBSens->RecBinVal, 99);
    // The docked Tuning page is freed even when Cancel keeps the recipe.
    EXPECT_EQ(FormVK64SimpleTuning, nullptr);   // freed by New

    answer = VKResYes;
    calls.clear();
    form.ClickItem(G::PLNew);
    // With Yes, actSave runs right after the question. The defaults then come back (HBSens 20) and
    // no topic stays docked.
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.mid(0, 2),
              QStringList({"msg:" + LNG_GetString("MSG", "REC_Ask_Save") + "<BR><B>VK64 (new)</B>", "save"}));
    EXPECT_EQ(rec.HBSens->RecBinVal, 20);
    EXPECT_EQ(form.DockedTopic(), nullptr);
    EXPECT_EQ(rec47.MenuType, 1);
    // The VK47 page's New still loads without asking.
    calls.clear();
    form47.ClickItem(G::PLNew);
    // The VK47 page's New raises no message at all.
    EXPECT_FALSE(calls.join(' ').contains("msg:"));
}

TEST_F(VK64Page, ATwoLineNoteSurvivesSaveAndOpen)
{
    TFormVK64SimpleMain form(&rec);
    form.Page.New();
    // The note box is read-only; edits go through NoteClick and the host's editNotes, which here
    // returns the two-line text.
    EXPECT_TRUE(form.VKNote->isReadOnly());
    form.Page.NoteClick();
    EXPECT_EQ(rec.Notes, edited);
    const QString file = dir.filePath("two.r64");
    ASSERT_TRUE(VKRecipeSave(rec, file));
    rec.Notes.clear();
    // VKRecipeRead reports success as 1, and the note must come back with its line break.
    ASSERT_EQ(VKRecipeRead(rec, file), 1);
    EXPECT_EQ(rec.Notes, edited);
}

TEST_F(VK64Page, UploadThroughTheReadDialogOnTheSimulator)
{
    TFormVK64SimpleMain form(&rec);
    form.Page.New();
    form.ClickItem(G::PLItem7);
    ASSERT_NE(FormVK64SimpleHB, nullptr);

    // The simulated unit answers the port through a loopback, and both instrument slots use
    // address 1.
    SimUnit unit("VK64");
    ASSERT_TRUE(VKUnit(unit.model).apply("VK64"));
    TVKSerPortMBus port;
    port.SetMasterFactory(unit.loopbackFactory());
    port.VKAddInstruments();
    for (int slot : {0, 1})
        port.VKStrum(slot)->SetAddress(1);
    PortaSeriale = &port;
    unit.model.setReg(126, 0x2A3C);   // heater-break sensitivity 42, delay 60

    bool ok = false;
    TFormSimpleUpLoad *used = nullptr;
    TVKSimplePageHost h = VKSimplePageHost();
    // A copy of the installed host whose upload opens the real read dialog. With ok false it
    // cancels. Otherwise it runs the read with no delay between steps and reports whether the
    // dialog was accepted.
    h.runSimpleUploadDialog = [&] {
        calls << "upload";
        TFormSimpleUpLoad *d = VKFormSimpleUpLoad();
        used = d;
        d->show();
        if (!ok) {
            d->GBCancel->click();
            return false;
        }
        VKSimpleTransfer().SetDelay([](int, bool) {});
        d->btnSendRec->click();
        VKSimpleTransfer().SetDelay(nullptr);
        return d->result() == QDialog::Accepted;
    };
    VKSetSimplePageHost(h);

    // Cancel: page, topic and recipe as they were; the dialog stays for the next Upload.
    rec.VKChange(false);   // saved: the upload asks nothing
    const auto before = snapshot();
    const QString summary = form.Page.Summary();
    form.ClickItem(G::PLUpload);
    // After the cancelled read, the snapshot, the docked HB page and the summary are unchanged,
    // and the dialog is kept.
    EXPECT_EQ(snapshot(), before);
    EXPECT_NE(FormVK64SimpleHB, nullptr);
    EXPECT_EQ(form.Page.Summary(), summary);
    ASSERT_NE(FormSimpleUpLoad, nullptr);
    TFormSimpleUpLoad *first = used;

    ok = true;
    form.ClickItem(G::PLUpload);
    // The second Upload uses the dialog the cancel kept.
    EXPECT_EQ(used, first);   // reused
    EXPECT_EQ(VKSimpleTransfer().LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_EQ(rec.HBSens->RecBinVal, 42);
    EXPECT_EQ(FormVK64SimpleHB, nullptr);   // NascondiPannelli after the read
    EXPECT_EQ(FormSimpleUpLoad, nullptr);   // freed after OK
    // After the read the heater-break item shows as to do, and the summary now contains the read
    // sensitivity 42.
    EXPECT_EQ(form.Page.ItemImage(G::PLItem7), G::ImageToDo);
    EXPECT_NE(form.Page.Summary(), summary);
    EXPECT_TRUE(form.Page.Summary().contains("42"));
}

TEST_F(VK64Page, EditedPagesAreWhatASendWrites)
{
    TFormVK64SimpleMain form(&rec);
    form.Page.New();
    form.ClickItem(G::PLItem4);
    form.DockedTopic()->show();
    FormVK64SimpleFiringType->SE_SoftS->stepBy(1);   // 21
    form.ClickItem(G::PLItem6);
    form.DockedTopic()->show();
    FormVK64SimpleFeedBack->Option(2)->click();   // 32, Prop 22, Itegral 50
    form.ClickItem(G::PLItem5);
    form.DockedTopic()->show();
    FormVK64SimpleTuning->CBSetSend->click();
    // Set directly on the raws; the send packs them into register 2 as 0x3040.
    rec.SetVoltage->RecBinVal = 0x40;
    rec.SetCurrent->RecBinVal = 0x30;

    SimUnit unit("VK64");
    ASSERT_TRUE(VKUnit(unit.model).apply("VK64"));
    TVKSerPortMBus port;
    port.SetMasterFactory(unit.loopbackFactory());
    port.VKAddInstruments();
    for (int slot : {0, 1})
        port.VKStrum(slot)->SetAddress(1);
    TVKSimpleTransfer engine;
    // A delay that does nothing, so Tick runs the steps back to back.
    engine.SetDelay([](int, bool) {});
    // The send must start. The loop then ticks until it stops, at most 1000 times, so a stuck send
    // cannot hang the test.
    ASSERT_TRUE(engine.BeginSend64(rec, port, false, false));
    for (int guard = 0; engine.Running() && guard < 1000; ++guard)
        engine.Tick();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    // Function 6 writes one register. Only answered writes are kept, and the last value for each
    // address wins.
    std::map<int, int> writes;
    for (const SimRequest &r : unit.trace().entries())
        if (r.function == 6 && r.answered)
            writes[r.address] = r.values.at(0);
    // High byte 0x15 is soft start 21; low byte 0x20 is feedback code 32.
    EXPECT_EQ(writes[125], 0x1520);   // soft start 21, feedback 32
    // 0x16 is 22 and 0x32 is 50.
    EXPECT_EQ(writes[128], 0x1632);   // Prop 22, Itegral 50
    EXPECT_EQ(writes[2], 0x3040);     // set current, set voltage (SetSend ticked)
    // count on a map is 0 or 1, so this checks that register 127 was written at least once.
    EXPECT_EQ(writes.count(127), 1u);
}
