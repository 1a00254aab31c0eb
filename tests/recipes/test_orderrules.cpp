// Dependency rules (which parameters a controlling value shows) and the order code.
#include "VKDependentDefaults.h"
#include "VKOrderCode.h"
#include "test_transfer_support.h"

#include <map>
#include <set>

using namespace rectest;

namespace {

// A recipe of the model with parameters 0..count-1, all shown.
std::unique_ptr<TVKRecipesSV3PH> blankRecipe(const QString &model, int count = 600)
{
    // Sizes the table to count slots and sets MaxNumPar to count - 1, so the check loop over
    // 0..MaxNumPar visits every slot and no other. With the default 600 that is P0 to P599, enough
    // for the last zone parameter P573; with 400 it stops at P399.
    auto r = std::make_unique<TVKRecipesSV3PH>();
    r->Model = model;
    r->MaxNumPar = static_cast<uint16_t>(count - 1);
    r->SizeParams(count);
    // Every parameter starts enabled and shown, so after a rule any hidden parameter was hidden
    // either by the case's hiddenBefore or by the rule itself.
    for (int i = 0; i < count; ++i) {
        r->Par(i)->Enabled = true;
        r->Par(i)->Show = true;
    }
    return r;
}

// One row of the rule table. The recipe is built for model, the values are written and
// hiddenBefore is applied. Then the rule for trigger runs, and every parameter's Show is compared
// with the expected sets.
struct RuleCase
{
    const char *what;
    const char *model;
    std::map<int, uint16_t> values;   // recipe values before the rule
    std::set<int> hiddenBefore;       // every other parameter starts shown
    // The parameter whose change is reported. It need not be one of those in values, as in the
    // cases where trigger 5 or 120 is decided by the value of P116.
    uint16_t trigger;
    std::set<int> shown;              // expected shown afterwards
    std::set<int> hidden;             // expected hidden afterwards; all others keep their state
};

// Inclusive at both ends: range(71, 90) holds twenty numbers, 71 and 90 among them.
std::set<int> range(int first, int last)
{
    std::set<int> s;
    for (int i = first; i <= last; ++i)
        s.insert(i);
    return s;
}

// Takes the left set by value, so joining a range with a few extra numbers leaves both operands
// untouched.
std::set<int> operator+(std::set<int> a, const std::set<int> &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Collects nine parameters for each zone index i in [from, to): seven at fixed offsets, plus the
// pair 302 + 2i and 303 + 2i. For i = 0 that is 100, 260, 550, 526, 221, 197, 124, 302 and 303.
// For i = 23 the pair is 348 and 349, so zones(0, 24) covers P302 to P349 in pairs.
std::set<int> zones(int from, int to)
{
    std::set<int> s;
    for (int i = from; i < to; ++i)
        for (int n : {100 + i, 260 + i, 550 + i, 526 + i, 221 + i, 197 + i, 124 + i, 302 + 2 * i, 303 + 2 * i})
            s.insert(n);
    return s;
}

} // namespace

TEST(DependentDefaults, RulesShowAndHideTheirDependentsOnly)
{
    // Each rule is spread over several models of its family, SOLVARA and VK58E, TALIXC and TALEX,
    // with their phase suffixes. The last two rows name models for which the trigger changes
    // nothing at all.
    const RuleCase cases[] = {
        {"SV P3 0", "SOLVARA3PH", {{3, 0}}, {}, 3, {}, {4}},
        {"SV P3 1", "SOLVARA1PH", {{3, 1}}, {4}, 3, {4}, {}},
        {"SV P3 other", "SOLVARA3PH", {{3, 2}}, {4}, 3, {}, {4}},
        {"SV P23 0, P83 1: nested rule hides P84", "SOLVARA3PH", {{23, 0}, {83, 1}}, {83}, 23, {83}, {84, 85}},
        {"SV P23 2, P83 4", "VK58E2PH", {{23, 2}, {83, 4}}, {83, 84, 85}, 23, {83, 84, 85}, {}},
        {"SV P23 1", "SOLVARA2PH", {{23, 1}}, {}, 23, {}, {83, 84, 85}},
        {"SV P83 4 while P83 hidden", "SOLVARA3PH", {{83, 4}}, {83, 84}, 83, {}, {83, 84}},
        {"SV P90", "SOLVARA3PH", {{90, 0}}, {}, 90, {}, {91}},
        {"SV P122 only on the VK58E", "SOLVARA3PH", {{122, 150}}, {113}, 122, {}, {113}},
        {"VK58E P122 above 100", "VK58E3PH", {{122, 101}}, {113}, 122, {113}, {}},
        {"VK58E P122 100", "VK58E3PH", {{122, 100}}, {}, 122, {}, {113}},
        {"M P18 1", "TALIXM", {{18, 1}}, {19, 24}, 18, {19, 24}, {17, 20, 22, 23}},
        {"M3PH P18 19", "TALIXM3PH", {{18, 19}}, {}, 18, {19, 20, 23}, {17, 22, 24}},
        {"M P18 35", "TALIXM", {{18, 35}}, {}, 18, {19, 20, 22}, {17, 23, 24}},
        {"M P18 5 unlisted", "TALIXM", {{18, 5}}, {19}, 18, {}, {19}},
        {"CL P18 20", "TALIXCL", {{18, 20}}, {17, 19}, 18, {17, 19, 23}, {20, 22, 24}},
        {"CL P18 35", "TALIXCL", {{18, 35}}, {}, 18, {19, 20, 22}, {17, 23, 24}},
        {"C P116 2 trigger 5", "TALIXC", {{116, 2}}, range(71, 90), 5, range(71, 90), {122}},
        {"C P116 1 trigger 5", "TALEX", {{116, 1}}, {122}, 5, {122}, range(71, 90)},
        {"C P116 3 trigger 5 changes nothing", "TALIXC", {{116, 3}}, {122, 80}, 5, {}, {122, 80}},
        {"C P18 99", "TALIXC2PH", {{18, 99}}, {20, 22}, 18, {19, 20, 22}, {24}},
        {"C P18 74", "TALEX3PH", {{18, 74}}, {19}, 18, {19}, {20, 22, 24}},
        {"C P116 2 trigger 116", "TALIXC3PH", {{116, 2}}, {61}, 116, {61}, {}},
        {"C trigger 120 decided by P116", "TALIXC", {{116, 1}, {120, 0}}, range(94, 97), 120, range(94, 97), {}},
        {"PC P354 0", "TALIXPC", {{354, 0}}, {}, 354, {}, range(302, 349) + std::set<int>{451, 355, 356}},
        {"PCRST P354 1", "TALIXPCRST", {{354, 1}}, range(302, 349), 354, range(302, 349), {}},
        {"PC P525 8", "TALIXPC", {{525, 8}}, {}, 525, zones(0, 8), zones(8, 24)},
        {"PC P525 24", "TALIXPC", {{525, 24}}, zones(0, 24), 525, zones(0, 24), {}},
        // Every range of a rule, at both ends and no further: the check below keeps every parameter
        // outside the expected sets as it was, so a range one short or one long at either end fails.
        {"C P116 0 trigger 5 hides P71 to P90", "TALIXC", {{116, 0}}, {}, 5, {}, range(71, 90) + std::set<int>{122}},
        {"C P116 4 trigger 5 hides P71 to P90", "TALIXC3PH", {{116, 4}}, {}, 5, {}, range(71, 90) + std::set<int>{122}},
        {"C P116 1 trigger 5 hides P71 to P90", "TALIXC2PH", {{116, 1}}, {122}, 5, {122}, range(71, 90)},
        {"C P116 2 trigger 5 shows P71 to P90", "TALEX3PH", {{116, 2}}, range(71, 90), 5, range(71, 90), {122}},
        {"C trigger 120 P116 0 hides P94 to P97", "TALIXC2PH", {{116, 0}, {120, 1}}, {}, 120, {}, range(94, 97)},
        {"C trigger 120 P116 1 shows P94 to P97", "TALEX", {{116, 1}}, range(94, 97), 120, range(94, 97), {}},
        {"C trigger 120 P116 2 changes nothing", "TALIXC", {{116, 2}}, {94, 97}, 120, {}, {94, 97}},
        {"C P116 0 trigger 116 hides P61", "TALEX", {{116, 0}}, {}, 116, {}, {61}},
        {"C P116 1 trigger 116 hides P61", "TALIXC", {{116, 1}}, {}, 116, {}, {61}},
        {"PC P354 1 shows P302 to P349, P451, P355 and P356", "TALIXPC", {{354, 1}},
         range(302, 349) + std::set<int>{451, 355, 356}, 354, range(302, 349) + std::set<int>{451, 355, 356}, {}},
        {"PCRST P354 0 hides P302 to P349, P451, P355 and P356", "TALIXPCRST", {{354, 0}}, {}, 354, {},
         range(302, 349) + std::set<int>{451, 355, 356}},
        {"PC P525 1: zone 0 only", "TALIXPC", {{525, 1}}, {}, 525, zones(0, 1), zones(1, 24)},
        {"PCRST P525 23: all but the last zone", "TALIXPCRST", {{525, 23}}, zones(0, 24), 525, zones(0, 23), zones(23, 24)},
        {"SV P83 2 shown shows P84", "SOLVARA1PH", {{83, 2}}, {84}, 83, {84}, {}},
        {"SV P83 1 hides P84", "VK58E2PH", {{83, 1}}, {}, 83, {}, {84}},
        {"SV P90 1 shows P91", "SOLVARA2PH", {{90, 1}}, {91}, 90, {91}, {}},
        {"M P18 2", "TALIXM", {{18, 2}}, {}, 18, {19}, {17, 20, 22, 23, 24}},
        {"M3PH P18 4", "TALIXM3PH", {{18, 4}}, {}, 18, {19}, {17, 20, 22, 23, 24}},
        {"M P18 3", "TALIXM", {{18, 3}}, {20}, 18, {19, 20}, {17, 22, 23, 24}},
        {"M P18 20", "TALIXM", {{18, 20}}, {23}, 18, {19, 23}, {17, 20, 22, 24}},
        {"CL P18 4", "TALIXCL", {{18, 4}}, {17, 23}, 18, {17, 19, 23}, {20, 22, 24}},
        {"C P18 1", "TALIXC", {{18, 1}}, {19, 24}, 18, {19, 24}, {20, 22}},
        {"C P18 2", "TALIXC", {{18, 2}}, {}, 18, {19}, {20, 22, 24}},
        {"C P18 4", "TALIXC2PH", {{18, 4}}, {}, 18, {19}, {20, 22, 24}},
        {"C P18 10", "TALIXC3PH", {{18, 10}}, {}, 18, {19}, {20, 22, 24}},
        {"C P18 20", "TALEX", {{18, 20}}, {}, 18, {19}, {20, 22, 24}},
        {"C P18 3", "TALIXC", {{18, 3}}, {20}, 18, {19, 20}, {22, 24}},
        {"C P18 19", "TALEX3PH", {{18, 19}}, {20}, 18, {19, 20}, {22, 24}},
        {"C P18 35", "TALIXC", {{18, 35}}, {22}, 18, {19, 20, 22}, {24}},
        {"HP has no rules", "TALIXHP", {{18, 1}}, {}, 18, {}, {}},
        {"PN has no rules", "TALIXPN", {{525, 1}}, {}, 525, {}, {}},
    };
    for (const RuleCase &c : cases) {
        // Labels every failure below with the case's name, since one loop runs all of them.
        SCOPED_TRACE(c.what);
        // A fresh recipe for each case keeps one case's Show changes from leaking into the next.
        auto rec = blankRecipe(QString::fromLatin1(c.model));
        for (int n : c.hiddenBefore)
            rec->Par(n)->Show = false;
        // Values go into RecBinVal directly, so the two-argument rule call below reads the value
        // already stored instead of being handed one.
        for (const auto &[n, v] : c.values)
            rec->Par(n)->RecBinVal = v;
        VKSetDefForModify(*rec, c.trigger);
        // Every parameter is compared, not only the listed ones, so a rule that touches anything
        // outside shown and hidden fails the case. The expected state starts from hiddenBefore;
        // shown then forces true and hidden forces false, so a number in both ends up hidden.
        // Example: 'SV P83 4 while P83 hidden' starts P83 and P84 hidden and lists both in hidden,
        // so both must stay hidden.
        for (int i = 0; i <= rec->MaxNumPar; ++i) {
            bool want = !c.hiddenBefore.count(i);
            if (c.shown.count(i))
                want = true;
            if (c.hidden.count(i))
                want = false;
            EXPECT_EQ(rec->Par(i)->Show, want) << "P" << i;
        }
    }
}

// P525 is the zone count. A zero passed through the member form is stored as 1, so only zone 0 is
// shown. P100 and P303 belong to zone 0. P101 and P304 are zone 1, and P573 (550 + 23) is in the
// last zone; all three are hidden.
TEST(DependentDefaults, ZoneCountOfZeroBecomesOneAndShortTablesAreSafe)
{
    auto rec = blankRecipe("TALIXPC");
    rec->VKSetDefForModify(525, 0);
    EXPECT_EQ(rec->Par(525)->RecBinVal, 1);
    EXPECT_TRUE(rec->Par(100)->Show);
    EXPECT_TRUE(rec->Par(303)->Show);
    EXPECT_FALSE(rec->Par(101)->Show);
    EXPECT_FALSE(rec->Par(304)->Show);
    EXPECT_FALSE(rec->Par(573)->Show);

    // Tables shorter than the rule assumes: the parameters they lack are skipped.
    auto shortRec = blankRecipe("TALIXPC", 400);
    // With 400 slots MaxNumPar is 399, so P525 and every zone parameter from P526 up lie past the
    // table, and the call must return without reaching them. P101, in zone 1, lies inside the
    // three zones asked for and is checked as shown afterwards.
    VKSetDefForModify(*shortRec, 525, 3);   // the controlling parameter itself is missing
    // P354 lies inside the table, so value 0 hides P302 to P349 as in the full-size case. P451,
    // which the same rule names, lies past P399 and is skipped.
    VKSetDefForModify(*shortRec, 354, 0);
    EXPECT_FALSE(shortRec->Par(302)->Show);
    EXPECT_TRUE(shortRec->Par(101)->Show);
    // VKHasDependentRule answers by model and parameter alone. P122 has a rule on the VK58E models
    // and none on SOLVARA3PH, matching the 'only on the VK58E' cases above.
    EXPECT_TRUE(VKHasDependentRule("TALIXPC", 525));
    EXPECT_FALSE(VKHasDependentRule("SOLVARA3PH", 122));
    EXPECT_TRUE(VKHasDependentRule("VK58E2PH", 122));
}

namespace {

// Builds one SOLVARA3PH recipe with live values and a language table of order-code texts. The
// table is installed as the global model table for the length of each test.
class OrderCode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rec = shippedRecipe(QStringLiteral("SOLVARA3PH"));
        // Sizes the table to 207 slots so that P200 to P206, which the order code reads, exist.
        ExtendTo(207);
        QVector<TLNGRecord> rows;
        // Adds a text row under section and key, with the text in Ln[1] only. The order code keeps
        // just the first word of such a text, so '60A (sixty amps)' becomes 60A.
        auto txt = [&](const char *section, const QString &key, const char *text) {
            TLNGRecord r;
            r.Section = section;
            r.Key = key;
            r.Tpy = "txt";
            r.Ln[1] = text;
            rows << r;
        };
        // The key suffix after the underscore is the live value that selects the text. The prefix
        // before Code comes from P121: 61 picks M3PH keys and 62 picks E3PH keys, as the end of
        // the first test shows.
        txt("SIMPLESV3PH", "M3PHCode2_1", "60A (sixty amps)");
        txt("SIMPLESV3PH", "M3PHCode6_0", "STD");
        txt("SIMPLESV3PH", "M3PHCode7_2", "FAN fitted");
        txt("SIMPLESV3PH", "E3PHCode7_2", "NOFAN");
        // P202 to P205 are never set here, so the first test reads them at 0 and finds this 'X Y'
        // text in cells 10 to 13.
        for (int k = 10; k <= 13; ++k)
            txt("SIMPLESV3PH", QStringLiteral("M3PHCode%1_0").arg(k), "X Y");
        // Cells 10 to 13, each with its own word for the value its own parameter will hold.
        txt("SIMPLESV3PH", "M3PHCode10_3", "Alpha ten");
        txt("SIMPLESV3PH", "M3PHCode11_5", "Bravo eleven");
        txt("SIMPLESV3PH", "M3PHCode12_7", "Charlie twelve");
        txt("SIMPLESV3PH", "M3PHCode13_9", "Delta thirteen");
        // Expert texts are keyed by the parameter's trimmed number plus the value. P98 at 1 gives
        // cell 5 the word RS485. P70 at 0 finds a blank text, so cell 9 is empty.
        txt("EXPERTSV3PH", rec->Par(98)->NumPar.trimmed() + "_1", "RS485 serial");
        txt("EXPERTSV3PH", rec->Par(70)->NumPar.trimmed() + "_0", "  ");
        // model must outlive the global pointer set here. TearDown clears the pointer before the
        // fixture destroys model.
        model.SetRows(rows);
        model.ChangeLang(2);
        LNG_SetModelTable(&model, 4);
        // SetBinVal writes the live value, which is what the order code reads.
        setLive(121, 61);
        setLive(200, 1);
        setLive(206, 2);
        setLive(98, 1);
        // With these values, P23 at 1 and P24 at 3, cell 8 reads 'S + PA', as checked below.
        setLive(23, 1);
        setLive(24, 3);
        setLive(70, 0);
    }
    void TearDown() override { LNG_SetModelTable(nullptr, 0); }

    void ExtendTo(int count) { rec->SizeParams(count); }
    void setLive(int n, uint16_t v) { rec->Par(n)->SetBinVal(v); }
    QStringList cells(const QString &code, const QString &sep) { return code.split(sep); }

    MessageLog log;
    std::unique_ptr<TVKRecipesSV3PH> rec;
    TLNGLang2System model{QStringLiteral("SOLVARA3PH_013D")};
};

} // namespace

TEST_F(OrderCode, FourteenCellsFromLiveValuesAndFirstWords)
{
    // An empty separator gives cells joined by ' / ', which is why the result is split on that
    // string.
    const QString code = VKComponiCodice(*rec, QString());
    const QStringList c = code.split(" / ");
    ASSERT_EQ(c.size(), 14) << code.toStdString();
    EXPECT_EQ(c[0], "SOLVARA3PH - 3PH");   // 61 is 3D in hex
    EXPECT_EQ(c[1], "60A");
    // Cell 2 is P119's value text followed by its trimmed unit.
    EXPECT_EQ(c[2], rec->Par(119)->UMReadText() + rec->Par(119)->UM.trimmed());
    EXPECT_EQ(c[5], "RS485");
    EXPECT_EQ(c[6], "STD");
    EXPECT_EQ(c[7], "FAN");
    EXPECT_EQ(c[8], "S + PA");
    EXPECT_EQ(c[9], "");     // a blank text has no first word
    EXPECT_EQ(c[10], "X");
    EXPECT_EQ(c[13], "X");
    // The call also stores each cell in OrderCode. An HTML twin wraps each cell in a link whose
    // href is an underscore and the cell index.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(rec->OrderCode[i], c[i]);
    EXPECT_EQ(rec->OrderCodeHTML[7], "<A href=\"_7\">FAN</A>");
    EXPECT_EQ(rec->OrderCodeHTML[13], "<A href=\"_13\">X</A>");
    // Both forms put the separator only between cells: 14 cells, 13 separators.
    EXPECT_EQ(VKComponiCodiceHTML(*rec, "|").count('|'), 13);

    // The report's separator: 13 backslashes between 14 cells.
    EXPECT_EQ(rec->VKComponiCodice("\\").count('\\'), 13);

    // Firing mode cell by P23, with nothing left over for an unknown mode.
    struct Firing
    {
        uint16_t p23, p83, p84, p24;
        const char *cell;   // "BF" is followed by the text of P83
    } firing[] = {
        {0, 1, 5, 0, "SC"}, {0, 4, 0, 0, "BF"}, {0, 4, 2, 0, "S + BF"}, {1, 0, 0, 0, "PA"}, {2, 0, 0, 0, "DT"},
        {7, 0, 0, 0, ""},
    };
    // All rows run on the same recipe, so each row sets all four values instead of relying on the
    // previous row. P23 at 7 matches no mode and must leave cell 8 empty, not holding the text of
    // an earlier row.
    for (const Firing &f : firing) {
        setLive(23, f.p23);
        setLive(83, f.p83);
        setLive(84, f.p84);
        setLive(24, f.p24);
        QString want = QString::fromLatin1(f.cell);
        // Cells ending in BF carry P83's text right after it. For example, P23 0 with P83 4
        // expects BF followed by that text.
        if (want.endsWith("BF"))
            want += rec->Par(83)->UMReadText();
        VKComponiCodice(*rec, "/");
        EXPECT_EQ(rec->OrderCode[8], want) << f.p23;
    }

    // Another unit type picks other words: E3PH has its own cell 7.
    setLive(121, 62);
    VKComponiCodice(*rec, QString());
    EXPECT_EQ(rec->OrderCode[7], "NOFAN");
    EXPECT_EQ(rec->OrderCode[1], "-");   // no E3PH text: the lookups' "-"
}

// Cells 10 to 13 come from P202 to P205, one each: four values, four words.
TEST_F(OrderCode, CellsTenToThirteenTakeOneParameterEach)
{
    // Each value matches the suffix of one key added in SetUp. P202 at 3 finds M3PHCode10_3, whose
    // first word Alpha fills cell 10, and so on through P205 at 9 and Delta.
    setLive(202, 3);
    setLive(203, 5);
    setLive(204, 7);
    setLive(205, 9);
    const QStringList c = VKComponiCodice(*rec, "/").split('/');
    ASSERT_EQ(c.size(), 14);
    EXPECT_EQ(c[10], "Alpha");
    EXPECT_EQ(c[11], "Bravo");
    EXPECT_EQ(c[12], "Charlie");
    EXPECT_EQ(c[13], "Delta");
    EXPECT_EQ(rec->OrderCodeHTML[12], "<A href=\"_12\">Charlie</A>");
}

TEST_F(OrderCode, OnlyTwoModelsAndOnlyParametersTheRecipeHas)
{
    // The table as the registry builds it ends at 127: cells of 200..206 stay empty.
    rec->SizeParams(128);
    // Cells 1, 6, 7 and 10 to 13 read parameters above 127 and come out empty. Cell 5 reads P98,
    // which is still inside the table.
    const QStringList c = VKComponiCodice(*rec, "/").split('/');
    ASSERT_EQ(c.size(), 14);
    for (int i : {1, 6, 7, 10, 11, 12, 13})
        EXPECT_EQ(c[i], "") << i;
    EXPECT_EQ(c[5], "RS485");

    // SOLVARA1PH gets no order code. The call returns an empty string and leaves OrderCode as it
    // was, so the value written beforehand survives.
    rec->Model = "SOLVARA1PH";
    rec->OrderCode[0] = "kept";
    EXPECT_EQ(VKComponiCodice(*rec, "/"), "");
    EXPECT_EQ(rec->OrderCode[0], "kept");
    // VKOrderCodePrefix maps a P121 value to the key prefix; 7 maps to none and gives an empty
    // string.
    EXPECT_EQ(VKOrderCodePrefix(29), "M1PH");
    EXPECT_EQ(VKOrderCodePrefix(0x012E), "E2PH");
    EXPECT_EQ(VKOrderCodePrefix(7), "");
    // VKFirstWord of blanks is empty, and a text with no space is returned whole.
    EXPECT_EQ(VKFirstWord("  "), "");
    EXPECT_EQ(VKFirstWord("ABC"), "ABC");
}
