// The fast-settings wizard's pages, buttons, connection step and send sequence against a unit
// link of the test's own (no port): what the user may do on each page, and what the wizard asks
// of the unit.
#include "TFormWitzFastSet.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "TVKWizardFrame.h"
#include "VKBallon.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKParamListDelegate.h"
#include "VKUnitIdentity.h"
#include "VKWitzFastSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QTextBrowser>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <functional>
#include <set>
#include <vector>
#include "WaitUntil.h"

namespace {

class FakeLink : public IVKFastSetLink
{
public:
    bool thread = false;
    bool found = true;
    bool readOk = true;
    uint16_t modelCode = 0x0007;
    std::map<int, uint16_t> words;
    std::set<int> refused;      // parameters whose writes the unit refuses
    std::set<int> unanswered;   // parameters whose writes get no answer
    int searches = 0, reads = 0, identityChecks = 0;
    std::vector<std::pair<int, uint16_t>> forced, direct;

    bool ThreadRunning() const override { return thread; }
    std::function<void()> duringSearch;
    bool Search() override
    {
        ++searches;
        if (duringSearch)
            duringSearch();
        return found;
    }
    bool LastFailed() const override { return !found; }
    bool ReadBlocks() override
    {
        ++reads;
        return readOk;
    }
    uint16_t Word(int n) const override
    {
        auto it = words.find(n);
        return it == words.end() ? 0 : it->second;
    }
    uint16_t ModelCode() const override { return modelCode; }
    TVKSendLedger::Outcome outcome(int par) const
    {
        if (unanswered.count(par))
            return TVKSendLedger::Outcome::NoAnswer;
        return refused.count(par) ? TVKSendLedger::Outcome::Refused : TVKSendLedger::Outcome::Confirmed;
    }
    TVKSendLedger::Outcome ForceWrite(int par, uint16_t value) override
    {
        forced.emplace_back(par, value);
        return outcome(par);
    }
    TVKSendLedger::Outcome DirectWrite(int par, uint16_t value) override
    {
        direct.emplace_back(par, value);
        return outcome(par);
    }
    // The unit's words as they are now, judged as the TEST page judges them.
    TVKUnitIdentity CheckIdentity(const QString &model, const QString &display) override
    {
        ++identityChecks;
        return VKUnitIdentityFromWords(model, display, Word(121), Word(36), false);
    }
};

struct FastSetWizard : testing::Test {
    QTemporaryDir dir;
    TVKRecipesSV3PH rec;
    FakeLink link;
    std::unique_ptr<TVKWitzFastSet> w;
    std::vector<VKMsgShown> messages;
    std::vector<std::pair<QString, QString>> balloons;

    TLNGLang2System *mainBefore = nullptr;

    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        // No language table, whatever a test before left: the texts are the built-in ones and a
        // unit is named as the registry names it.
        mainBefore = LNG_MainTable();
        LNG_SetMainTable(nullptr);
        LNG_SetModelTable(nullptr, 0);
        OptUnitNotFound = false;
        OptTALIXUnChkModel = false;
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages.push_back(m);
            return VKResOk;
        });
        rec.SizeParams(161);
        rec.MaxNumPar = 160;
        rec.Model = QStringLiteral("TALIXC");
        rec.ModelDisplay = QStringLiteral("TALIX C 1PH");
        rec.Par(17)->VKInit("017", 1023, 0, 1023, 0, 1000, "%", 1, false, true, 400, true);
        rec.Par(18)->VKInit("018", 3, 0, 99, 0, 99, "Sw", 0, false, true, 1, true);
        rec.Par(36)->VKInit("036", 7, 7, 10, 7, 10, "Sw", 0, true, true, 500, true);
        rec.Par(37)->VKInit("037", 400, 1, 1000, 1, 1000, "V", 0, false, true, 11, true);
        rec.Par(38)->VKInit("038", 100, 10, 10000, 10, 10000, "A", 1, false, true, 11, true);
        rec.Par(41)->VKInit("041", 0, 0, 65535, 0, 65535, "V", 0, true, true, 500, true);
        rec.Par(62)->VKInit("062", 0, 0, 65535, 0, 65535, "A", 0, true, true, 500, true);
        // The unit: type 7, 40 A, load 230 V 12.0 A.
        link.words = {{36, 7}, {37, 230}, {38, 120}, {41, 480}, {62, 40}, {121, 7}, {18, 3}};
        w = std::make_unique<TVKWitzFastSet>(&link);
        QObject::connect(w.get(), &TVKWizardLogic::balloonRequested,
                         [this](const QString &a, const QString &t) { balloons.emplace_back(a, t); });
    }
    void TearDown() override
    {
        TVKMsg::setResponder(nullptr);
        LNG_SetModelTable(nullptr, 0);
        LNG_SetMainTable(mainBefore);
    }

    void open(bool disclaimer)
    {
        w->FormShow(&rec);
        w->DisclaimerFileName = dir.filePath(QStringLiteral("Disclaimer.txt"));
        if (disclaimer) {
            QFile f(w->DisclaimerFileName);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<B>Use at your own risk</B>\n");
        }
    }
    // Runs the send sequence to its end with a clock of the test's: the pauses asked for.
    std::vector<int> sendAll()
    {
        std::vector<int> pauses;
        w->SetScheduler([&](int ms) { pauses.push_back(ms); });
        w->SendClick();
        for (int guard = 0; w->Sending() && guard < 1000; ++guard)
            w->SendTick();
        return pauses;
    }
    static TVKWizardLogic::Buttons buttons(bool next, bool back, bool finish)
    {
        TVKWizardLogic::Buttons b;
        b.next = next;
        b.back = back;
        b.finish = finish;
        b.cancel = true;
        return b;
    }
};

// The disclaimer is read in the language of the texts where a file in that language stands
// beside "Disclaimer.txt" ("Disclaimer3.txt" for German), else from "Disclaimer.txt".
TEST_F(FastSetWizard, DisclaimerInTheLanguageOfTheTexts)
{
    open(true);
    QFile german(dir.filePath(QStringLiteral("Disclaimer3.txt")));
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.write("<B>Auf eigene Gefahr</B>\n");
    german.close();
    TLNGLang2System texts{QStringLiteral("MAIN")};
    TLNGLang2System *main = LNG_MainTable();
    LNG_SetMainTable(&texts);
    texts.ChangeLang(3);
    EXPECT_EQ(w->DisclaimerLines(), QStringList{"<B>Auf eigene Gefahr</B>"});
    texts.ChangeLang(2);
    EXPECT_EQ(w->DisclaimerLines(), QStringList{"<B>Use at your own risk</B>"});
    LNG_SetMainTable(main);
}

TEST_F(FastSetWizard, PagesWithAndWithoutTheDisclaimerAndNextWrapsToStart)
{
    for (bool disclaimer : {true, false}) {
        SCOPED_TRACE(disclaimer ? "with disclaimer" : "without disclaimer");
        open(disclaimer);
        EXPECT_EQ(w->ActivePage(), TVKWitzFastSet::PgStart);
        std::vector<int> steps;
        for (const auto &s : w->Steps())
            steps.push_back(s.page);
        EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 10}));

        std::vector<int> path;
        for (int i = 0; i < 5; ++i) {
            w->Next();
            path.push_back(w->ActivePage());
        }
        const std::vector<int> expected = disclaimer ? std::vector<int>{1, 2, 3, 10, 0} : std::vector<int>{1, 3, 10, 0, 1};
        EXPECT_EQ(path, expected);

        w->GoTo(TVKWitzFastSet::PgSend);
        w->Back();
        EXPECT_EQ(w->ActivePage(), disclaimer ? TVKWitzFastSet::PgDisclaimer : TVKWitzFastSet::PgLoad);
        w->Cancel();
        w->Closed();
        QFile::remove(w->DisclaimerFileName);
    }
}

TEST_F(FastSetWizard, ButtonRulesPerPage)
{
    open(true);
    EXPECT_EQ(w->CurrentButtons(), buttons(true, false, false));   // START
    w->Next();
    // Load Connection: Next only once the unit is connected and checked; the balloon points at Connect.
    EXPECT_EQ(w->CurrentButtons(), buttons(false, true, false));
    ASSERT_FALSE(balloons.empty());
    EXPECT_EQ(balloons.back().first, QStringLiteral("GBConnect"));
    w->GBConnectClick();
    EXPECT_TRUE(w->SM_Step1);
    EXPECT_EQ(w->CurrentButtons(), buttons(true, true, false));
    EXPECT_EQ(balloons.back().first, QStringLiteral("APAppPager"));
    w->Next();
    // Disclaimer: Next only while accepted.
    EXPECT_EQ(w->CurrentButtons(), buttons(false, true, false));
    EXPECT_EQ(w->HelpSection(TVKWitzFastSet::PgDisclaimer), QStringLiteral("HELP_TALIXC_WitZFastTune_Disclaimer"));
    w->SetDisclaimerAccepted(true);
    EXPECT_EQ(w->CurrentButtons(), buttons(true, true, false));
    w->Next();
    // Send after accepting: only the send button leads on.
    EXPECT_EQ(w->CurrentButtons(), buttons(false, true, false));
    EXPECT_EQ(w->HelpSection(TVKWitzFastSet::PgSend), QStringLiteral("HELP_TALIXC_WitZFastTune_Sendconfig"));
    w->SetDisclaimerAccepted(false);
    EXPECT_EQ(w->CurrentButtons(), buttons(true, true, false));
    w->Next();
    EXPECT_EQ(w->ActivePage(), TVKWitzFastSet::PgEnd);
    EXPECT_EQ(w->CurrentButtons(), buttons(false, false, true));

    // Back to START: the connection step is blocked again until it runs again.
    w->Next();
    EXPECT_EQ(w->ActivePage(), TVKWitzFastSet::PgStart);
    EXPECT_FALSE(w->SM_Step1);
}

TEST_F(FastSetWizard, FinishClearsTheAcceptanceAndClosingResetsTheConnection)
{
    open(true);
    w->Next();
    w->GBConnectClick();
    w->LoadTypeSelected(2);
    ASSERT_NE(w->FastTuneTab(), nullptr);
    w->SetDisclaimerAccepted(true);
    w->Finish();
    EXPECT_EQ(w->LastButtonPressed(), TVKWizardLogic::BtnFinish);
    EXPECT_EQ(w->ActivePage(), TVKWitzFastSet::PgStart);
    EXPECT_FALSE(w->DisclaimerAccepted);
    EXPECT_FALSE(w->AppPagerVisible);
    w->Closed();
    EXPECT_FALSE(w->bUnitConnected);
    EXPECT_FALSE(w->SM_Step1);
    EXPECT_FALSE(w->LoadEditsEnabled);
    EXPECT_EQ(w->FastTuneTab(), nullptr);
    EXPECT_EQ(w->Grid().rowCount(), 0);
    EXPECT_TRUE(w->UnitDescription.isEmpty());
    EXPECT_TRUE(w->lblSerch.isEmpty());

    // Cancel keeps the acceptance (only Finish clears it) but resets the rest the same way.
    open(true);
    w->Next();
    w->GBConnectClick();
    w->SetDisclaimerAccepted(true);
    w->Cancel();
    EXPECT_EQ(w->LastButtonPressed(), TVKWitzFastSet::BtnCancel);
    w->Closed();
    EXPECT_TRUE(w->DisclaimerAccepted);
    EXPECT_FALSE(w->bUnitConnected);
}

TEST_F(FastSetWizard, WithTheThreadRunningTheFirstVisitConnectsWithoutSearchOrRead)
{
    link.thread = true;
    open(false);
    EXPECT_FALSE(w->ConnectShown());
    w->Next();
    EXPECT_TRUE(w->bUnitConnected);
    EXPECT_TRUE(w->SM_Step1);
    EXPECT_TRUE(w->AppPagerVisible);
    EXPECT_EQ(link.searches, 0);
    EXPECT_EQ(link.reads, 0);
    EXPECT_TRUE(messages.empty());
    ASSERT_FALSE(w->UnitDescription.isEmpty());
    EXPECT_TRUE(w->UnitDescription[0].contains(QStringLiteral("Model: TALIX C 1PH")));
}

TEST_F(FastSetWizard, ConnectionCopiesTheUnitIntoTheRecipeAndShowsItsGroups)
{
    open(false);
    w->Next();
    // While the search runs the page says so, spins, and Connect cannot start another one.
    QString label;
    bool spinning = false, connectOffered = true;
    link.duringSearch = [&] {
        label = w->lblSerch;
        spinning = w->Searching;
        connectOffered = w->ConnectEnabled;
    };
    w->GBConnectClick();
    EXPECT_EQ(label, QStringLiteral("Searching..."));
    EXPECT_TRUE(spinning);
    EXPECT_FALSE(connectOffered);
    EXPECT_FALSE(w->Searching);
    EXPECT_TRUE(w->ConnectEnabled);
    EXPECT_EQ(link.searches, 1);
    EXPECT_EQ(link.reads, 1);
    EXPECT_EQ(w->lblSerch, QStringLiteral("Found"));
    // The unit's words go into the wizard's copy; the recipe keeps its own.
    ASSERT_NE(w->WorkingRecipe(), nullptr);
    EXPECT_EQ(w->WorkingRecipe()->Par(37)->RecBinVal, 230);
    EXPECT_EQ(w->WorkingRecipe()->Par(38)->RecBinVal, 120);
    EXPECT_EQ(rec.Par(37)->RecBinVal, 400);
    EXPECT_EQ(rec.Par(38)->RecBinVal, 100);
    EXPECT_DOUBLE_EQ(w->LoadValue(38), 12.0);
    const std::array<bool, 8> groups{true, true, true, false, false, false, false, true};
    EXPECT_EQ(w->GroupVisible, groups);
    EXPECT_EQ(w->FirstGroup, 0);
    ASSERT_EQ(w->UnitDescription.size(), 3);
    EXPECT_TRUE(w->UnitDescription[1].startsWith(QStringLiteral("1 phase unit with<BR> Unit Voltage: <b>480V</b>")))
        << w->UnitDescription[1].toStdString();
    EXPECT_TRUE(w->UnitDescription[1].contains(QStringLiteral(" Load Current: <b>12.0A</b>")));

    // The first click on a group selector after connecting brings the third balloon, once.
    const size_t before = balloons.size();
    w->GroupClicked(1);
    w->GroupClicked(2);
    EXPECT_EQ(balloons.size(), before + 1);
}

// At Connect a unit word is taken up to its parameter's limits, both included; a word beyond
// either is not (the copy keeps the recipe's value, so what Finish may keep opens again).
TEST_F(FastSetWizard, ConnectTakesAUnitWordAtEitherLimitAndNoneBeyond)
{
    struct Case {
        uint16_t voltage, current;   // the unit's registers 37 (1..1000) and 38 (10..10000)
        uint16_t keptVoltage, keptCurrent;
    } cases[] = {
        {1000, 10, 1000, 10},    // the maximum of one, the minimum of the other
        {1, 10000, 1, 10000},    // and the other way round
        {1001, 9, 400, 100},     // one step beyond: the recipe's 400 V and 10.0 A stay
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.voltage) + " V, " + std::to_string(c.current));
        link.words[37] = c.voltage;
        link.words[38] = c.current;
        open(false);
        w->Next();
        w->GBConnectClick();
        ASSERT_TRUE(w->SM_Step1);
        EXPECT_EQ(w->WorkingRecipe()->Par(37)->RecBinVal, c.keptVoltage);
        EXPECT_EQ(w->WorkingRecipe()->Par(38)->RecBinVal, c.keptCurrent);
        EXPECT_EQ(w->LoadRaw(37), c.keptVoltage);
        EXPECT_EQ(w->LoadRaw(38), c.keptCurrent);
        w->Cancel();
        w->Closed();
    }
}

TEST_F(FastSetWizard, GroupsAndFirstGroupPerUnitType)
{
    struct Case {
        uint16_t type;
        std::array<bool, 8> groups;
        int first;
    } cases[] = {
        {7, {true, true, true, false, false, false, false, true}, 0},
        {8, {false, false, false, true, false, false, false, false}, 3},
        {9, {false, false, false, false, true, false, false, false}, 4},
        {10, {false, false, false, false, true, true, true, false}, 5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TVKWitzFastSet::GroupsForType(c.type), c.groups) << c.type;
        EXPECT_EQ(TVKWitzFastSet::FirstGroupForType(c.type), c.first) << c.type;
    }
}

TEST_F(FastSetWizard, LoadCurrentTypedInTheWizardRebuildsTheProposal)
{
    open(false);
    w->Next();
    w->GBConnectClick();
    w->LoadTypeSelected(2);   // recipe rows: 12.0 A of 40 A -> 33.0 -> 330
    ASSERT_NE(w->FastTuneTab(), nullptr);
    EXPECT_EQ(w->FastTuneTab()->Vals.back().ParNum, 17);
    EXPECT_EQ(w->FastTuneTab()->Vals.back().Val, 330);
    // Outside 1.0 .. 1000.0 a committed value is not taken.
    EXPECT_FALSE(w->LoadValueCommitted(38, 1000.5));
    EXPECT_TRUE(w->LoadValueCommitted(38, 10.0));
    EXPECT_EQ(w->LoadRaw(38), 100);
    EXPECT_EQ(w->FastTuneTab()->Vals.back().Val, 280);
    // Type 4 takes the unit's register instead of the typed current.
    w->LoadTypeSelected(4);
    EXPECT_EQ(w->FastTuneTab()->Vals.back().Val, 330);
    // The header item empties the table.
    w->LoadTypeSelected(0);
    EXPECT_EQ(w->FastTuneTab()->CountVals, 0);
    EXPECT_FALSE(w->bAppSelected);
}

TEST_F(FastSetWizard, GridCaptionsBeforeALoadTypeAndTheSummaryOfWhatIsSent)
{
    auto row = [](const char *section, const char *key, const char *text) {
        TLNGRecord r;
        r.Section = section;
        r.Key = key;
        r.Tpy = "txt";
        for (QString &l : r.Ln)
            l = QString::fromUtf8(text);
        return r;
    };
    TLNGLang2System texts{QStringLiteral("MAIN")};
    texts.SetRows({row("TALIXC", "Col1", "Par"), row("TALIXC", "Col2", "Name"), row("TALIXC", "Col3", "Description"),
                   row("TALIXC", "017", "CLIMCurrent limit"), row("TALIXC", "037", "VLOALoad voltage"),
                   row("TALIXC", "038", "ILOALoad current"), row("WitzNew", "Col_OnUnit", "On Unit Parameters"),
                   row("WitzNew", "Col_Suggest", "Suggest Parameters"), row("WitzNew", "Col_UM", "Unit"),
                   row("WitzNew", "Step3_SumLoad", "Load type:"), row("WitzNew", "Step3_SumValues", "Values:"),
                   row("WitzNew", "Step3_SumNotConnected", "No unit connected"),
                   row("WitzNew", "Col_NoName", "(no name in the parameter list)")});
    texts.ChangeLang(2);
    TLNGLang2System *main = LNG_MainTable(), *model = LNG_ModelTable();
    const int dimension = LNG_ParNameDimension();
    LNG_SetMainTable(&texts);
    LNG_SetModelTable(&texts, 4);
    rec.TabName = QStringLiteral("TALIXC");

    open(false);
    // Every column has its caption as soon as the wizard shows, before any load type is chosen.
    const QStringList heads{"", "Par", "Name", "Description", "On Unit Parameters", "Suggest Parameters", "Unit"};
    auto headers = [&] {
        QStringList h;
        for (int c = 0; c < w->Grid().columnCount(); ++c)
            h << w->Grid().headerData(c, Qt::Horizontal).toString();
        return h;
    };
    EXPECT_EQ(headers(), heads);
    EXPECT_EQ(w->SendSummary(), QStringList{"No unit connected"});

    w->Next();
    w->GBConnectClick();
    w->LoadTypeSelected(2, QStringLiteral("Quarz lamp Infrared Short waveform"));   // 12.0 A of 40 A -> 330
    EXPECT_EQ(headers(), heads);
    const QStringList sum = w->SendSummary();
    EXPECT_TRUE(sum.contains("Load type: <b>Quarz lamp Infrared Short waveform</b>")) << sum.join('\n').toStdString();
    EXPECT_TRUE(sum.contains("<b>Values:</b>"));
    // Raw 330 of 1023 for 0..100.0 %: 32.3 % against the unit's 0.0; it changes, so it stands out.
    EXPECT_TRUE(sum.contains("P017 Current limit: 0.0 &rarr; <b><Font color=\"clRed\">32.3 %</Font></b>"))
        << sum.join('\n').toStdString();
    // Register 65 has no name in the model's table: the line says so instead of standing bare.
    EXPECT_TRUE(std::any_of(sum.begin(), sum.end(), [](const QString &l) {
        return l.startsWith("P065 (no name in the parameter list): ");
    })) << sum.join('\n').toStdString();
    // The load voltage and current the wizard holds are sent last.
    ASSERT_GE(sum.size(), 2);
    EXPECT_EQ(sum[sum.size() - 2], "P037 Load voltage: <b>230 V</b>");
    EXPECT_EQ(sum.last(), "P038 Load current: <b>12.0 A</b>");
    LNG_SetModelTable(model, dimension);
    LNG_SetMainTable(main);
}

TEST_F(FastSetWizard, OpeningAndCancellingLeavesTheRecipeAsItWas)
{
    // Live values that differ from the recipe, as a running thread would have left them.
    rec.Par(38)->SetBinVal(250);
    rec.Par(62)->SetBinVal(63);
    rec.Par(37)->SetBinVal(380);
    std::vector<uint16_t> before;
    for (int n = 0; n <= 160; ++n)
        before.push_back(rec.Par(n)->RecBinVal);
    link.thread = true;
    open(true);
    EXPECT_EQ(w->LoadRaw(38), 250);
    EXPECT_EQ(w->LoadRaw(62), 63);
    w->Next();
    w->Next();
    w->Cancel();
    w->Closed();
    std::vector<uint16_t> after;
    for (int n = 0; n <= 160; ++n)
        after.push_back(rec.Par(n)->RecBinVal);
    EXPECT_EQ(after, before);
}

TEST_F(FastSetWizard, RefusedUnitTypeShowsTheErrorAndKeepsTheStepBlocked)
{
    struct Case {
        const char *model;
        uint16_t type;
        uint16_t code;   // register 121
        bool passes;
        const char *required;
        const char *found = "";   // the model the description names (the registry's names here)
    } cases[] = {
        {"TALIXC", 7, 0x0007, true, ""},
        {"TALIXC", 8, 0x0007, false, "0007", "TALIX C 2PH"},
        {"TALIXC", 7, 0x0009, false, "0007", "TALIX S"},
        {"TALIXC3PH", 10, 0x0007, true, ""},
        {"TALIXC3PH", 11, 0x0007, false, "0009 or 000A"},   // a type of no model
        {"TALEX3PH", 8, 0x0008, true, ""},
        {"TALEX3PH", 10, 0x0008, false, "0008 or 0009", "TALEX 1x3"},
        {"TALIXS", 3, 0x0009, true, ""},   // no type test
        {"TALIXS", 7, 0x0007, false, "", "TALIX C"},
        // As its TEST page: a TALIX S is a unit reporting 0009, not any unit at all.
        {"TALIXS", 7, 0x0000, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " type " + std::to_string(c.type));
        messages.clear();
        rec.Model = QLatin1String(c.model);
        link.words[36] = c.type;
        link.words[121] = c.code;
        open(false);
        // A refused unit changes nothing in the recipe, not even its unit type. (The recipe's
        // load differs from the unit's, so a unit taken changes it.)
        rec.Par(37)->RecBinVal = 400;
        rec.Par(38)->RecBinVal = 100;
        std::vector<uint16_t> before;
        for (int n = 0; n <= rec.MaxNumPar; ++n)
            before.push_back(rec.Par(n)->RecBinVal);
        rec.VKChange(false);
        w->Next();
        w->GBConnectClick();
        std::vector<uint16_t> after;
        for (int n = 0; n <= rec.MaxNumPar; ++n)
            after.push_back(rec.Par(n)->RecBinVal);
        // Connecting changes no recipe value, passed or not: a unit that passes gives its settings
        // to the wizard's copy only.
        EXPECT_EQ(after, before);
        EXPECT_FALSE(rec.Change);
        EXPECT_EQ(w->WorkingRecipe()->Par(37)->RecBinVal == 230, c.passes);
        EXPECT_EQ(w->SM_Step1, c.passes);
        EXPECT_EQ(w->CurrentButtons().next, c.passes);
        EXPECT_EQ(w->AppPagerVisible, c.passes);
        if (c.passes) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(w->UnitDescription.size(), 5);
            EXPECT_TRUE(w->UnitDescription[0].contains(QStringLiteral("ERROR")));
            EXPECT_TRUE(w->UnitDescription[3].contains(QStringLiteral("Type required  = <B>") + QLatin1String(c.required) +
                                                       QStringLiteral("</B>Hex")))
                << w->UnitDescription[3].toStdString();
            // The unit found, by its model name where a model reports these words.
            if (*c.found)
                EXPECT_TRUE(w->UnitDescription[4].contains(QStringLiteral("<B>%1</B>").arg(QLatin1String(c.found))))
                    << w->UnitDescription[4].toStdString();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].kind, VKbtOk);
            const QString type = QStringLiteral("%1").arg(c.type, 4, 16, QLatin1Char('0')).toUpper();
            EXPECT_TRUE(messages[0].text.contains(QStringLiteral("(Par036) Actual Type = <B>") + type + QStringLiteral("</B>Hex")))
                << messages[0].text.toStdString();
        }
        w->Cancel();
        w->Closed();
    }
}

TEST_F(FastSetWizard, FailedConnectionReadFailsTheCheckAndChangesNoRecipeValue)
{
    link.readOk = false;
    const uint16_t before = rec.Par(37)->RecBinVal;
    open(false);
    w->Next();
    w->GBConnectClick();
    EXPECT_FALSE(w->SM_Step1);
    EXPECT_FALSE(w->bUnitConnected);
    EXPECT_EQ(rec.Par(37)->RecBinVal, before);
    ASSERT_FALSE(w->UnitDescription.isEmpty());
    EXPECT_TRUE(w->UnitDescription[0].contains(QStringLiteral("ERROR")));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(FastSetWizard, SendWithTheThreadForcesEachWriteWithItsCompanionAndPauses)
{
    link.thread = true;
    // The thread keeps the live values current: the wizard sends the load values it showed.
    rec.Par(37)->SetBinVal(230);
    rec.Par(38)->SetBinVal(120);
    open(false);
    w->Next();
    w->LoadTypeSelected(1);
    w->GoTo(TVKWitzFastSet::PgSend);
    const std::vector<int> pauses = sendAll();
    std::vector<std::pair<int, uint16_t>> expected = {{18, 3}, {19, 0}, {20, 8}, {22, 45}, {23, 1}, {25, 0}, {28, 50},
                                                      {29, 20}, {52, 0}, {65, 0}, {17, 1023}, {136, 1023},
                                                      {37, 230}, {38, 120}};
    EXPECT_EQ(link.forced, expected);
    EXPECT_TRUE(link.direct.empty());
    // 0 to start; one pause after each of the ten plain entries; three around the companion; one
    // before each of 37 and 38.
    std::vector<int> expectedPauses{0};
    expectedPauses.insert(expectedPauses.end(), 10, 200);
    expectedPauses.insert(expectedPauses.end(), {200, 200, 200, 200, 200});
    EXPECT_EQ(pauses, expectedPauses);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].colour, VKclInfo);
    EXPECT_EQ(w->ActivePage(), TVKWitzFastSet::PgEnd);
    EXPECT_TRUE(w->SendReport().isEmpty());
}

TEST_F(FastSetWizard, UnconfirmedWritesGiveTheRedReportNeverTheSuccessText)
{
    link.thread = true;
    link.refused = {20, 136};
    open(false);
    w->Next();
    w->LoadTypeSelected(1);
    w->GoTo(TVKWitzFastSet::PgSend);
    sendAll();
    // Refused values are listed and the others still go.
    EXPECT_EQ(w->SendLedger().Refused(), (std::vector<int>{20, 136}));
    EXPECT_EQ(w->SendLedger().ConfirmedCount(), 12);
    EXPECT_EQ(link.forced.size(), 14u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_FALSE(w->SendReport().isEmpty());
    // Asked again, the whole sequence goes out again, from its first entry.
    const auto firstSend = link.forced;
    link.refused.clear();
    link.forced.clear();
    messages.clear();
    w->GoTo(TVKWitzFastSet::PgSend);
    sendAll();
    EXPECT_EQ(link.forced, firstSend);
    EXPECT_TRUE(w->SendLedger().NotWritten().empty());
    EXPECT_TRUE(w->SendReport().isEmpty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].colour, VKclInfo);

    // Without the thread: unlocked first, locked again after, and one box for the whole send.
    messages.clear();
    link.refused = {20, 136};
    link.thread = false;
    link.forced.clear();
    open(false);
    w->Next();
    w->GBConnectClick();
    w->LoadTypeSelected(7);
    sendAll();
    ASSERT_GE(link.direct.size(), 2u);
    EXPECT_EQ(link.direct.front(), std::make_pair(1, uint16_t(0xA55A)));
    EXPECT_EQ(link.direct.back(), std::make_pair(1, uint16_t(0)));
    EXPECT_TRUE(link.forced.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].colour, VKclAlarm);
}

TEST_F(FastSetWizard, ClosingDuringTheSendStopsItAndLocksTheUnitAgain)
{
    open(false);
    w->Next();
    w->GBConnectClick();
    w->LoadTypeSelected(7);
    w->SetScheduler([](int) {});
    w->SendClick();
    w->SendTick();   // unlock and the first entry
    ASSERT_TRUE(w->Sending());
    w->Cancel();
    w->Closed();
    EXPECT_FALSE(w->Sending());
    EXPECT_EQ(link.direct.back(), std::make_pair(1, uint16_t(0)));
    EXPECT_TRUE(messages.empty());
}

// The program's own texts for the send's end (main table and the fragments it reads).
struct ProgramTexts {
    ProgramTexts()
    {
        QVector<TLNGRecord> all;
        for (const char *f : {"MAIN.csv", "MAIN.transfer.csv", "MAIN.witznew.csv", "MAIN.send.csv"}) {
            QVector<TLNGRecord> rows;
            QString error;
            EXPECT_TRUE(lngcsv::ReadFile(QStringLiteral(AMPORA_FIXTURES "/../../data/lng/") + QLatin1String(f), &rows, &error))
                << error.toStdString();
            all += rows;
        }
        table.SetRows(all);
        table.ChangeLang(2);
        previous = LNG_MainTable();
        LNG_SetMainTable(&table);
    }
    ~ProgramTexts() { LNG_SetMainTable(previous); }
    TLNGLang2System table{QStringLiteral("MAIN")};
    TLNGLang2System *previous = nullptr;
};

// A send the unit stops answering at 20: nothing after it but the lock word; one box; the End
// page's headline, its report and the step bar say it went partly, not "Fast settings done".
TEST_F(FastSetWizard, APartlySentSendSaysSoOnTheEndPageAndItsStep)
{
    ProgramTexts texts;
    link.unanswered = {20};
    PActiveRec = &rec;
    TFormWitzFastSet form(nullptr, &link);
    form.VKShow();
    TVKWitzFastSet &logic = form.Logic();
    logic.DisclaimerFileName = dir.filePath(QStringLiteral("none.txt"));
    logic.Next();
    logic.GBConnectClick();
    logic.LoadTypeSelected(7);
    logic.GoTo(TVKWitzFastSet::PgSend);
    logic.SetScheduler([](int) {});
    logic.SendClick();
    for (int guard = 0; logic.Sending() && guard < 1000; ++guard)
        logic.SendTick();
    const std::vector<std::pair<int, uint16_t>> sent{{1, 0xA55A}, {18, 3}, {19, 0}, {20, 8}, {1, 0}};
    EXPECT_EQ(link.direct, sent);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_EQ(messages[0].text.toStdString(),
              "Partly sent: 2 of 14 parameters written; the unit now holds a mix of the old and the new recipe<br>The "
              "unit stopped answering: the send stopped and wrote nothing more.<br>Not written: P020, P022, P023, P025, "
              "P028, P029, P052, P065, P017, P136, P037, P038");
    EXPECT_EQ(logic.ActivePage(), TVKWitzFastSet::PgEnd);
    EXPECT_EQ(form.lblEnd->text(), "Fast settings partly sent: below is what was not written. Press Finish to close.");
    EXPECT_EQ(form.lblEndReport->text(), messages[0].text);
    // Steps: START, Load Connection, Disclaimer, Send, End. The Send step is marked, and the End
    // step says what the send did.
    ASSERT_EQ(form.Frame->StepControl->StepCount(), 5);
    EXPECT_EQ(form.Frame->StepControl->StepState(1), TVKStepBar::State::Done);
    EXPECT_EQ(form.Frame->StepControl->StepState(3), TVKStepBar::State::Failed);
    EXPECT_FALSE(form.Frame->StepControl->StepText(3).contains(QStringLiteral("&#10003;")));
    EXPECT_TRUE(form.Frame->StepControl->StepText(4).contains(QStringLiteral("Partly sent")));
    form.Frame->BtnCancel->click();
    PActiveRec = nullptr;
}

// The Send page lists every register the send writes: the companion of the current limit and,
// where the wizard unlocks the unit itself, the lock word too.
TEST_F(FastSetWizard, TheSummaryNamesEveryRegisterTheSendWrites)
{
    ProgramTexts texts;
    open(false);
    w->Next();
    w->GBConnectClick();
    w->LoadTypeSelected(2);
    const QStringList sum = w->SendSummary();
    auto line = [&sum](const QString &start) {
        for (const QString &l : sum)
            if (l.startsWith(start))
                return true;
        return false;
    };
    EXPECT_TRUE(line(QStringLiteral("P001: configuration unlocked before the writes and locked again after them")));
    EXPECT_TRUE(line(QStringLiteral("P017 "))) << sum.join('\n').toStdString();
    EXPECT_TRUE(line(QStringLiteral("P136 "))) << sum.join('\n').toStdString();
    sendAll();
    std::set<int> written;
    for (const auto &[reg, value] : link.direct)
        written.insert(reg);
    for (int reg : written)
        EXPECT_TRUE(line(QStringLiteral("P%1").arg(reg, 3, 10, QLatin1Char('0')))) << "register " << reg;
}

TEST_F(FastSetWizard, FormShowsThePagesAndButtonsOfTheLogic)
{
    PActiveRec = &rec;
    TFormWitzFastSet form(nullptr, &link);
    form.VKShow();
    form.Logic().DisclaimerFileName = dir.filePath(QStringLiteral("none.txt"));
    EXPECT_EQ(form.Frame->OPMain->currentIndex(), 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("TALIX C 1PH"));
    form.Frame->BtnNext->click();
    EXPECT_EQ(form.Frame->OPMain->currentIndex(), 1);
    EXPECT_TRUE(form.Frame->BtnNext->isHidden());
    EXPECT_FALSE(form.GBConnect->isHidden());
    EXPECT_TRUE(form.APAppPager->isHidden());
    form.GBConnect->click();
    EXPECT_FALSE(form.Frame->BtnNext->isHidden());
    EXPECT_FALSE(form.APAppPager->isHidden());
    EXPECT_EQ(form.APAppPager->count(), 4);   // type 7
    EXPECT_TRUE(form.SE38->isEnabled());
    EXPECT_DOUBLE_EQ(form.SE38->value(), 12.0);
    // The balloon pointing at the groups belongs to the modal wizard, so the toolkit lets its
    // close button take the click rather than blocking it.
    TFormBallon *balloon = nullptr;
    ASSERT_TRUE(ampora_test::waitUntil([&] {
        balloon = form.findChild<TFormBallon *>();
        return balloon && balloon->isVisible();
    }));
    QToolButton *x = balloon->closeButton();
    QTest::mouseClick(balloon->windowHandle(), Qt::LeftButton, {}, x->mapTo(balloon, x->rect().center()));
    EXPECT_TRUE(ampora_test::waitUntil([&] { return !balloon->isVisible(); }));
    form.Frame->BtnNext->click();
    EXPECT_EQ(form.Frame->OPMain->currentIndex(), 3);   // no disclaimer file
    form.Frame->BtnCancel->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Logic().ActivePage(), 0);
    EXPECT_FALSE(form.Logic().bUnitConnected);
    PActiveRec = nullptr;
}

// The disclaimer's pop-up menu reloads the file: a text changed on disk since the wizard showed
// it is shown at the user's word.
TEST_F(FastSetWizard, TheDisclaimersMenuReloadsItsFile)
{
    PActiveRec = &rec;
    TFormWitzFastSet form(nullptr, &link);
    const QString file = dir.filePath(QStringLiteral("mine.txt"));
    const auto write = [&](const char *text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write("First terms\n");
    form.Logic().DisclaimerFileName = file;
    ASSERT_EQ(form.LBDisclamer->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction *> menu = form.LBDisclamer->actions();
    ASSERT_EQ(menu.size(), 1);
    menu[0]->trigger();
    EXPECT_TRUE(form.LBDisclamer->toPlainText().contains(QStringLiteral("First terms")));
    write("Second terms\n");
    menu[0]->trigger();
    EXPECT_TRUE(form.LBDisclamer->toPlainText().contains(QStringLiteral("Second terms")));
    EXPECT_FALSE(form.LBDisclamer->toPlainText().contains(QStringLiteral("First terms")));
    PActiveRec = nullptr;
}

// Step Load Connection after Connect: the balloon that points at the groups lies over them. A click
// at its "x", sent to the window that lies at that point, never opens the group under it: while
// the balloon is up the balloon takes it, and when the balloon has just closed itself (its time up,
// the pointer elsewhere) the click aimed at it is not handed to the group either. The user's next
// click there opens the group.
TEST_F(FastSetWizard, TheBalloonsXNeverOpensTheGroupUnderIt)
{
    PActiveRec = &rec;
    TFormWitzFastSet form(nullptr, &link);
    form.resize(1100, 700);
    form.VKShow();
    form.Logic().DisclaimerFileName = dir.filePath(QStringLiteral("none.txt"));
    form.Frame->BtnNext->click();
    form.GBConnect->click();
    ASSERT_FALSE(form.APAppPager->isHidden());
    for (const bool closedItself : {false, true}) {
        TFormBallon *balloon = nullptr;
        if (closedItself) {
            // Shown again, as a later hint shows it.
            balloon = form.findChild<TFormBallon *>();
            ASSERT_NE(balloon, nullptr);
            balloon->VKShow(balloon->x(), balloon->y(), BubbleWidget::TopLeft, QStringLiteral("Choose the group again"));
        }
        ASSERT_TRUE(ampora_test::waitUntil([&] {
            balloon = form.findChild<TFormBallon *>();
            return balloon && balloon->isVisible();
        }));
        QToolButton *x = balloon->closeButton();
        const QPoint at = x->mapToGlobal(x->rect().center());
        QWidget *under = form.childAt(form.mapFromGlobal(at));
        auto *header = qobject_cast<QAbstractButton *>(under);
        ASSERT_NE(header, nullptr) << "a group's header lies under the x: "
                                   << (under ? under->metaObject()->className() : "nothing");
        const int group = form.APAppPager->currentIndex();
        auto clickAt = [&](const QPoint &global) {
            QWidget *top = balloon->isVisible() && balloon->geometry().contains(global) ? static_cast<QWidget *>(balloon)
                                                                                       : &form;
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, top->mapFromGlobal(global));
        };
        if (closedItself) {
            QTest::mouseMove(form.GBConnect, QPoint(5, 5));
            balloon->TimerHide.start(1);
            ASSERT_TRUE(ampora_test::waitUntil([&] { return !balloon->isVisible(); }, 5000));
        }
        clickAt(at);
        EXPECT_FALSE(balloon->isVisible());
        EXPECT_EQ(form.APAppPager->currentIndex(), group) << (closedItself ? "closed itself" : "up");
        if (closedItself) {
            clickAt(at);
            EXPECT_NE(form.APAppPager->currentIndex(), group) << "the header takes the user's next click";
        }
    }
    form.Frame->BtnCancel->click();
    PActiveRec = nullptr;
}

} // namespace

// A header longer than the design's column (German "Vorgeschlagene Parameter") is shown whole.
TEST_F(FastSetWizard, GridColumnsAreAsWideAsTheirHeaders)
{
    TLNGRecord suggest;
    suggest.Section = "WitzNew";
    suggest.Key = "Col_Suggest";
    suggest.Tpy = "txt";
    for (QString &l : suggest.Ln)
        l = QStringLiteral("Vorgeschlagene Parameter der Schnelleinstellung");
    TLNGLang2System texts{QStringLiteral("MAIN")};
    texts.SetRows({suggest});
    TLNGLang2System *main = LNG_MainTable();
    LNG_SetMainTable(&texts);
    PActiveRec = &rec;
    TFormWitzFastSet form(nullptr, &link);
    form.VKShow();
    const int column = 5;
    const QString header = form.Logic().Grid().headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(header, suggest.Ln[1]);
    const QFontMetrics fm = form.ValsTabelle->horizontalHeader()->fontMetrics();
    EXPECT_GE(form.ValsTabelle->columnWidth(column), fm.horizontalAdvance(header) + 8);
    form.Frame->BtnCancel->click();
    LNG_SetMainTable(main);
}
