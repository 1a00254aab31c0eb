// Decoders of the TALIX C-family registers, as tables of cases.
#include "VKTalixCRegs.h"

#include <gtest/gtest.h>

using namespace VKTalixC;

// Register 18 decodes to a code and a page, and a firing tab with its two flags encodes back to a
// code. Bit 6 (0x40) is an added flag: 99 = 35 | 0x40 reads as BFdt and 74 = 10 | 0x40 reads as
// HC. Yet 0x40 | 5 stays unknown, just as 5 itself is.
TEST(TalixCRegs, FiringCodesShownAndWritten)
{
    struct Case {
        uint16_t r18;
        const char *code;   // nullptr: unknown, nothing changes
        // The page is compared only for rows that decode, so the 0 on unknown rows is never
        // checked.
        int page;
    } cases[] = {
        {0, "NO", -1},      {1, "ZC", PageZC},    {2, "SC", PageSC},      {3, "BF", PageBF},
        {4, "PA", PagePA},  {10, "HC", PageHC},   {19, "BF_r", PageBF_S}, {20, "PA+S", PagePA_S},
        {35, "BFdt", PageBF_DT}, {99, "BFdt", PageBF_DT},   // 35 with the safety ramp
        {74, "HC", PageHC}, {5, nullptr, 0},      {0x40 | 5, nullptr, 0}, {63, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.r18);
        const auto f = DecodeFiring(c.r18);
        // ASSERT rather than EXPECT means a wrong presence ends the whole test before f is
        // dereferenced, so the later rows do not run.
        ASSERT_EQ(f.has_value(), c.code != nullptr);
        if (f) {
            EXPECT_EQ(f->code, QString::fromLatin1(c.code));
            EXPECT_EQ(f->page, c.page);
        }
    }
    // The flag adds 0x40 only on tab 4 with dt (35 becomes 99) and on tab 7 with hc (10 becomes
    // 74). Tab 4 with hc, and tabs 1 and 5 with both flags, keep their plain codes. Tabs 8 and -1
    // give no code.
    struct Write {
        int tab;
        bool dt, hc;
        int code;   // -1 none
    } writes[] = {
        {0, false, false, 1}, {1, true, true, 2},   {2, false, false, 3},  {3, false, false, 19},
        {4, false, false, 35}, {4, true, false, 99}, {4, false, true, 35}, {5, true, true, 4},
        {6, false, false, 20}, {7, false, false, 10}, {7, false, true, 74}, {8, false, false, -1}, {-1, false, false, -1},
    };
    for (const Write &w : writes) {
        SCOPED_TRACE(w.tab);
        const auto code = FiringCodeForTab(w.tab, w.dt, w.hc);
        // An empty optional becomes -1 so it can be compared with the table's "none".
        EXPECT_EQ(code ? int(*code) : -1, w.code);
    }
}

// Register 19 is matched as whole values, not as bits. 3 (1 | 2) and 33 (1 | 32) decode to
// nothing, although each of their bits alone is a known mode.
TEST(TalixCRegs, ControlModesShownAndWritten)
{
    struct Case {
        uint16_t r19;
        const char *code, *request;
        int page;
    } cases[] = {
        {0, "V2", "RequestV2", PageV2},  {1, "NO", "Request", PageNo},      {2, "I2", "RequestI2", PageI2},
        {32, "V", "RequestV", PageV},    {64, "I", "RequestI", PageI},      {128, "VxI", "RequestVxI", PageP},
        {256, "Ext", "RequestExt", PageExt}, {3, nullptr, nullptr, 0},      {33, nullptr, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.r19);
        const auto m = DecodeControlMode(c.r19);
        ASSERT_EQ(m.has_value(), c.code != nullptr);
        if (m) {
            EXPECT_EQ(m->code, QString::fromLatin1(c.code));
            EXPECT_EQ(m->requestKey, QString::fromLatin1(c.request));
            EXPECT_EQ(m->page, c.page);
        }
    }
    // Tab order differs from value order: tabs 0 to 5 write V2, V, I, VxI, I2 and NO. 256 (Ext)
    // decodes, but no tab writes it.
    const int expected[] = {0, 32, 64, 128, 2, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ControlCodeForTab(i), std::optional<uint16_t>(expected[i])) << i;
    // Each line checks that the optional is empty: the external tab and tab 7 write no code.
    EXPECT_FALSE(ControlCodeForTab(ControlTabExternal));
    EXPECT_FALSE(ControlCodeForTab(7));
}

// Register 32 pairs with register 13 bit 8, and register 33 with bit 9. A function is forced only
// if an input set to it has its own bit on. For example, r32 = 0 and r33 = 4 with bit 8 alone
// gives false, because input 2's bit 9 is off.
TEST(TalixCRegs, DigitalInputFunctions)
{
    struct Case {
        uint16_t r32, r33, r13, function;
        bool forced;
    } cases[] = {
        {4, 0, 1u << 8, 4, true},   {4, 0, 0, 4, false},        {0, 4, 1u << 9, 4, true},
        {0, 4, 1u << 8, 4, false},  {2, 4, 1u << 8, 4, false},  {2, 0, 1u << 8, 2, true},
        {0, 2, (1u << 8) | (1u << 9), 2, true}, {4, 4, 0x0300, 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DigitalInputForces(c.r32, c.r33, c.r13, c.function), c.forced)
            << c.r32 << " " << c.r33 << " " << c.r13 << " " << c.function;
}

TEST(TalixCRegs, StatusLights)
{
    struct Case {
        uint16_t r13, r14;
        bool extended;
        bool on, sc, hb, th, thMem, fuse, fan, cl, di1, di2, run, extraShown;
    } cases[] = {
        {0x0000, 0x0000, false, false, false, false, false, false, false, false, false, false, false, false, false},
        {0x0004, 0x0004, false, true, false, false, false, false, false, false, false, false, false, true, false},
        {0x0001, 0x0000, false, false, true, false, false, false, false, false, false, false, false, false, false},
        {0x0002, 0x0000, false, false, false, true, false, false, false, false, false, false, false, false, false},
        // bit 3 counts as over-temperature only on an extended unit
        {0x0008, 0x0000, false, false, false, false, false, false, false, false, false, false, false, false, false},
        {0x0008, 0x0000, true, false, false, false, true, false, false, false, false, false, false, false, true},
        {0x0020, 0x0000, false, false, false, false, true, false, false, false, false, false, false, false, false},
        {0x8080, 0x0000, true, false, false, false, false, true, true, false, false, false, false, false, true},
        {0x1010, 0x0000, false, false, false, false, false, false, false, true, true, false, false, false, false},
        {0x0300, 0x0002, false, false, false, false, false, false, false, false, false, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.r13);
        // Bit 3 (0x0008) sets th only when the extended flag is given, while 0x0020 sets th on
        // either unit. Fan and current limit from 0x1010 decode even on a unit where fuse and fan
        // are not shown.
        const Lights l = DecodeLights(c.r13, c.r14, c.extended);
        EXPECT_EQ(l.on, c.on);
        EXPECT_EQ(l.sc, c.sc);
        EXPECT_EQ(l.hb, c.hb);
        EXPECT_EQ(l.th, c.th);
        EXPECT_EQ(l.thMemory, c.thMem);
        EXPECT_EQ(l.fuse, c.fuse);
        EXPECT_EQ(l.fan, c.fan);
        EXPECT_EQ(l.currentLimit, c.cl);
        EXPECT_EQ(l.di1, c.di1);
        EXPECT_EQ(l.di2, c.di2);
        EXPECT_EQ(l.run, c.run);
        // In every row, fuseAndFanShown equals the extended flag.
        EXPECT_EQ(l.fuseAndFanShown, c.extraShown);
    }
    // Version 11000 is the first that counts as extended.
    EXPECT_TRUE(VKStsBakeout(0x4000));
    EXPECT_FALSE(IsExtendedVersion(10999));
    EXPECT_TRUE(IsExtendedVersion(11000));
}

// Each of the four groups is written as four zero-padded digits, and the 16 digits are split
// 7-6-3. So 2024, 0315, 1234, 0567 gives 2024031-512340-567.
TEST(TalixCRegs, SerialNumberEnergyAndCosPhiTexts)
{
    struct Sn {
        std::array<uint16_t, 4> g;
        uint16_t ver, rel;
        const char *text;
    } sns[] = {
        {{2024, 315, 1234, 567}, 1450, 3, "S.N: 2024031-512340-567 Ver:1450 Rel:3"},
        {{0, 0, 0, 0}, 0, 0, "S.N: 0000000-000000-000 Ver:0 Rel:0"},
        {{9999, 9999, 9999, 9999}, 65535, 65535, "S.N: 9999999-999999-999 Ver:65535 Rel:65535"},
    };
    for (const Sn &s : sns)
        EXPECT_EQ(SerialNumberText(s.g, s.ver, s.rel), QString::fromLatin1(s.text));

    // Energy is hi * 65536 + lo in tenths. The pair 0, 1 is 65536, shown as 6553.6, and the
    // all-ones pair reaches 4294967295 without wrapping.
    struct Energy {
        uint16_t lo, hi;
        const char *text;
    } energies[] = {{0, 0, "0.0"}, {1, 0, "0.1"}, {12345, 0, "1234.5"}, {0, 1, "6553.6"}, {65535, 65535, "429496729.5"}};
    for (const Energy &e : energies)
        EXPECT_EQ(EnergyText(e.lo, e.hi), QString::fromLatin1(e.text)) << e.lo << " " << e.hi;

    // The raw value is in thousandths and is shown with three decimals, so 7 becomes 0.007.
    EXPECT_EQ(CosPhiText(985), "0.985");
    EXPECT_EQ(CosPhiText(1000), "1.000");
    EXPECT_EQ(CosPhiText(7), "0.007");
}

// Two Latin-1 characters go in each word, the first in the high byte. The result is always eight
// words, so a name is cut to 16 characters and padded with zero words. An odd last character
// leaves a 0 low byte, as "abc" gives 0x6300.
TEST(TalixCRegs, HostNameWordsBothWays)
{
    struct Case {
        const char *text;
        std::vector<uint16_t> words;
    } cases[] = {
        {"ab", {0x6162, 0, 0, 0, 0, 0, 0, 0}},
        {"abc", {0x6162, 0x6300, 0, 0, 0, 0, 0, 0}},
        {"0123456789abcdefXYZW", {0x3031, 0x3233, 0x3435, 0x3637, 0x3839, 0x6162, 0x6364, 0x6566}},   // cut to 16
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HostNameToWords(QString::fromLatin1(c.text)), c.words) << c.text;
    // A character outside Latin-1 cannot travel in a byte.
    EXPECT_EQ(HostNameToWords(QStringLiteral("a\u20ACb"))[0], uint16_t('a' << 8 | '?'));

    EXPECT_EQ(HostNameFromWords({0x6162, 0x6300, 0x6465}), "abc");   // stops at the first 0 byte
    EXPECT_EQ(HostNameFromWords({0x4101, 0x4243}), "ABC");            // control bytes dropped
    EXPECT_EQ(HostNameFromWords({}), "");
    EXPECT_EQ(DottedAddress(192, 168, 1, 50), "192.168.1.50");
}

// The word keeps p119's bits 2 to 11 and puts p6 in bits 0 and 1 when enabled, or zeros when not.
// So 0x0FFF with 1 enabled gives 0x0FFC | 1 = 0x0FFD, while 0x0001 with 3 disabled gives 0.
TEST(TalixCRegs, Com2FunctionWord)
{
    struct Case {
        uint16_t p119, p6;
        bool enabled;
        uint16_t word;
    } cases[] = {
        {0xF000, 3, true, 3},   // bits 12..15 cleared by the mask
        {0x0000, 2, true, 2},   {0x0001, 3, false, 0}, {0x0FFF, 1, true, 0x0FFD}, {0x0FFF, 0, false, 0x0FFC},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Com2Function(c.p119, c.p6, c.enabled), c.word) << c.p119 << " " << c.p6;
}

TEST(TalixCRegs, UnitTypeMessage)
{
    // The required type text depends on the model, and TALIXC3PH accepts two types.
    EXPECT_EQ(TypeRequiredText("TALIXC"), "0007");
    EXPECT_EQ(TypeRequiredText("TALIXC3PH"), "0009 or 000A");
    EXPECT_EQ(TypeRequiredText("TALEX3PH"), "0009");
    // The message places the model and type words as bold four-digit hex after the given prefix
    // and the bold unit name.
    EXPECT_EQ(UnitTypeMessage("Unit type not valid for&nbsp;", "TALIX C", 0x0008, 0x0007, 0x0007, "0007"),
              "Unit type not valid for&nbsp; <B>TALIX C</B><HR><BR> (Par121) Actual Model  = <B>0008</B>Hex"
              " --> Model required  = <B>0007</B>Hex<BR>(Par036) Actual Type = <B>0007</B>Hex "
              " --> Type required  = <B>0007</B>Hex<BR>");
    EXPECT_EQ(Hex4(0xABC), "0ABC");
}

// LayoutForType leaves every optional field unset for an unknown type such as 3. Type 7 shows all
// eight firing tabs. Types 8 and 9 show only tabs 0 and 2 when closed, and type 9 shows all when
// open. Type 10 shows tabs 0 and 2 through 6.
TEST(TalixCRegs, LayoutForUnitType)
{
    struct Case {
        uint16_t t;
        const char *model;
        bool open;
        uint16_t p101;
        const char *tabs;    // "11111111": visible per tab, '-' untouched
        int se25b;           // 1, 0 or -1 untouched
        int clPanel, threePh, needles;
        bool neutral;
    } cases[] = {
        {7, "TALIXC", false, 1, "11111111", 1, 1, 0, 0, false},
        {7, "TALIXC", false, 0, "11111111", 1, 0, 0, 0, false},
        {7, "TALEX3PH", false, 1, "11111111", 1, -1, 0, 0, false},
        {9, "TALIXC3PH", false, 1, "10100000", 0, 0, 1, 255, true},
        {9, "TALIXC3PH", true, 1, "11111111", 1, 0, 1, 255, true},
        {8, "TALEX3PH", false, 1, "10100000", 0, -1, 0, 255, false},
        {10, "TALIXC3PH", false, 1, "10111110", 1, 1, 1, 255, true},
        {10, "TALEX3PH", false, 1, "10111110", 1, -1, 0, 255, true},
        {3, "TALIXC", false, 1, "--------", -1, -1, -1, -1, false},
    };
    // A set optional maps to 1 or 0 and an unset one to -1, matching the table's untouched marker.
    auto opt = [](const std::optional<bool> &o) { return o ? int(*o) : -1; };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.t) + (c.open ? " open" : ""));
        // For type 7 TALIXC, the current-limit panel follows p101. TALEX3PH leaves that panel
        // untouched in every row, and type 9 hides it even with p101 set to 1.
        const Layout l = LayoutForType(c.t, QString::fromLatin1(c.model), c.open, c.p101);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.tabs[i] == '-' ? -1 : c.tabs[i] - '0', opt(l.firingTabs[i])) << "tab " << i;
        EXPECT_EQ(opt(l.se25b), c.se25b);
        EXPECT_EQ(opt(l.currentLimitPanel), c.clPanel);
        EXPECT_EQ(opt(l.threePhaseAmps), c.threePh);
        EXPECT_EQ(l.extraNeedleOpacity ? *l.extraNeedleOpacity : -1, c.needles);
        EXPECT_EQ(l.neutralBox, c.neutral);
    }
    // Input 2: t, function, current-limit option.
    const Input2Layout a = Input2ForType(7, 0, 1);
    // Input2ForType(7, 0, 1) shows the current-limit panel, its selector and the input 2 value,
    // but not the input selection. (9, 2, 0) gives the opposite of each, and type 3 leaves the
    // panel unset.
    EXPECT_EQ(a.currentLimitPanel, std::optional<bool>(true));
    EXPECT_TRUE(a.currentLimitSelector);
    EXPECT_TRUE(a.input2Value);
    EXPECT_FALSE(a.inputSelection);
    const Input2Layout b = Input2ForType(9, 2, 0);
    EXPECT_EQ(b.currentLimitPanel, std::optional<bool>(false));
    EXPECT_FALSE(b.currentLimitSelector);
    EXPECT_FALSE(b.input2Value);
    EXPECT_TRUE(b.inputSelection);
    EXPECT_FALSE(Input2ForType(3, 0, 1).currentLimitPanel.has_value());
}

// Each gauge maximum falls back to 1 when its inputs would give 0, so a scale is never zero. The
// voltage maximum is 1.2 times the second argument, truncated, so 400 gives 480.
TEST(TalixCRegs, GaugeScalesNeverDivideByZero)
{
    EXPECT_EQ(VoltageGaugeMax(0, 400), 1);
    EXPECT_EQ(VoltageGaugeMax(400, 400), 480);
    EXPECT_EQ(VoltageGaugeMax(1, 0.4), 1);   // trunc(0.48) is 0
    EXPECT_EQ(CurrentGaugeMax(0, 40), 1.0);
    EXPECT_EQ(CurrentGaugeMax(40, 40), 40.0);
    EXPECT_EQ(CurrentGaugeMax(40, 0), 1.0);
    // The last argument is the number of decimals: 40 with 1 gives 40.0A, and with 0 gives 40A.
    EXPECT_EQ(CurrentGaugeText(0, 1, 1), "1,0A");
    EXPECT_EQ(CurrentGaugeText(40, 40, 1), "40.0A");
    EXPECT_EQ(CurrentGaugeText(40, 40, 0), "40A");
}

TEST(TalixCRegs, InputRoutingFollowsTheInput2Function)
{
    // Panel 200 wide; captions end at 60; selectors stacked at x 120..160.
    RoutingGeometry g;
    // The expected lines use QRect's inclusive right and bottom edges. The selector spans 120 to
    // 159 by 0 to 19, so the output line runs from 159 to the panel's 199 at the selector's middle
    // row, 9.
    g.panel = QRect(0, 0, 200, 120);
    g.selector = QRect(120, 0, 40, 20);
    g.input12 = QRect(120, 30, 40, 20);
    g.currentLimit = QRect(120, 60, 40, 20);
    g.value116 = QRect(120, 90, 60, 20);
    g.wayLeft = 66;
    // input1 ends at 93, halfway between wayLeft 66 and the selector's left edge 120. join12
    // stands on input12's centre column 139, from its top at 30 up to the selector's bottom at 19.
    // The input2, limit and value lines sit on their boxes' centre rows: 39, 69 and 99.
    const QLine input1(120, 5, 93, 5), output(159, 9, 199, 9), fromPage(66, 15, 120, 15),
        join12(139, 30, 139, 19), input2(66, 39, 120, 39), limitIn(66, 69, 120, 69), limitOut(159, 69, 199, 69),
        toValue(66, 99, 120, 99);
    struct Case {
        uint16_t f;
        bool input12, limit, value;
        QVector<QLine> want;
    } cases[] = {
        {0, false, true, true, {input1, QLine(93, 5, 93, 0), output, fromPage, limitIn, limitOut}},
        {1, false, false, true, {input1, QLine(93, 5, 93, 0), output, fromPage, toValue}},
        {2, true, false, false, {input1, QLine(93, 5, 93, 0), output, join12, input2}},
        {2, false, false, false, {input1, QLine(93, 5, 93, 0), output}},   // selector hidden: no way drawn
    };
    // The three selector lines always come first. Function 0 adds the from-page line and the
    // current-limit way, and function 1 adds the from-page line and the way to the value box.
    // Function 2 adds the join and input 2 only while the input12 box is shown.
    for (const Case &c : cases) {
        g.input12Shown = c.input12;
        g.currentLimitShown = c.limit;
        g.value116Shown = c.value;
        EXPECT_EQ(RoutingLines(g, c.f), c.want) << "f " << c.f;
    }
    EXPECT_TRUE(RoutingLines(RoutingGeometry{}, 0).isEmpty());   // not laid out yet
}
