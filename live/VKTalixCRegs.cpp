/*
 * Turns raw register words of the TALIX C and TaleX units into what their TEST pages show, and
 * turns clicked tabs back into the words to write. Every function is pure: decoders map registers
 * to lights, firing and control pages, texts and gauge scales, and the tab functions invert those
 * maps. LayoutForType, Input2ForType and RoutingLines settle which controls a unit type shows and
 * how the input lines run between them. No state is kept, so calls may come in any order.
 */
#include "VKTalixCRegs.h"

#include "VKUnitIdentity.h"

#include "TVKValue.h"
#include "VKTestSession.h"

#include <cmath>

namespace VKTalixC {

// Each light reads one bit of register 13, except run, which is the enable bit of register 14.
// Fuse and fan are decoded on every unit; only fuseAndFanShown hides them.
Lights DecodeLights(uint16_t r13, uint16_t r14, bool extended)
{
    Lights l{};
    l.di1 = VKStsDi1(r13);
    l.di2 = VKStsDI2(r13);
    l.on = VKStsOn(r13);
    l.sc = VKStsSC(r13);
    l.hb = VKStsHB(r13);
    // Extended units report a second over-temperature indication on bit 3.
    l.th = VKStsTH(r13) || (extended && VKStsTHW_HP(r13));
    l.thMemory = VKStsTH_Mem(r13);
    l.fuse = VKStsFUSES_HP(r13);
    l.fan = VKStsANEM_HP(r13);
    l.currentLimit = VKStsCL(r13);
    l.run = VKStsEnebled(r14);
    l.fuseAndFanShown = extended;
    return l;
}

std::optional<FiringShown> DecodeFiring(uint16_t r18)
{
    // Only the low six bits choose the mode, so the safety-ramp bit 6 is ignored: 99 (35 plus 64)
    // decodes as BFdt. An unknown code such as 5 gives nullopt.
    switch (r18 & FiringModeMask) {
    case 0: return FiringShown{QStringLiteral("NO"), -1};
    case 1: return FiringShown{QStringLiteral("ZC"), PageZC};
    case 2: return FiringShown{QStringLiteral("SC"), PageSC};
    case 3: return FiringShown{QStringLiteral("BF"), PageBF};
    case 4: return FiringShown{QStringLiteral("PA"), PagePA};
    case 10: return FiringShown{QStringLiteral("HC"), PageHC};
    case 19: return FiringShown{QStringLiteral("BF_r"), PageBF_S};
    case 20: return FiringShown{QStringLiteral("PA+S"), PagePA_S};
    case 35: return FiringShown{QStringLiteral("BFdt"), PageBF_DT};
    default: return std::nullopt;
    }
}

std::optional<uint16_t> FiringCodeForTab(int index, bool dtSafetyRamp, bool hcSafetyRamp)
{
    // Entries are in FiringPage order, and each is the code that DecodeFiring maps back to that
    // page: index 3 (PageBF_S) holds 19, which decodes to BF_r.
    static const uint16_t codes[FiringPageCount] = {1, 2, 3, 19, 35, 4, 20, 10};
    if (index < 0 || index >= FiringPageCount)
        return std::nullopt;
    uint16_t c = codes[index];
    // Example: tab 4 with its box ticked writes 35 with bit 6 set, that is 99.
    if ((index == PageBF_DT && dtSafetyRamp) || (index == PageHC && hcSafetyRamp))
        c = WithBit(c, FiringSafetyRampBit, true);
    return c;
}

std::optional<ControlShown> DecodeControlMode(uint16_t r19)
{
    // The whole word is matched, not masked, so any extra bit makes the code unknown.
    switch (r19) {
    case 0: return ControlShown{QStringLiteral("V2"), PageV2, QStringLiteral("RequestV2")};
    case 1: return ControlShown{QStringLiteral("NO"), PageNo, QStringLiteral("Request")};
    case 2: return ControlShown{QStringLiteral("I2"), PageI2, QStringLiteral("RequestI2")};
    case 32: return ControlShown{QStringLiteral("V"), PageV, QStringLiteral("RequestV")};
    case 64: return ControlShown{QStringLiteral("I"), PageI, QStringLiteral("RequestI")};
    case 128: return ControlShown{QStringLiteral("VxI"), PageP, QStringLiteral("RequestVxI")};
    case 256: return ControlShown{QStringLiteral("Ext"), PageExt, QStringLiteral("RequestExt")};
    default: return std::nullopt;
    }
}

ControlShown ForcedVoltageControl() { return {QStringLiteral("V"), PageV, QStringLiteral("RequestV")}; }

std::optional<uint16_t> ControlCodeForTab(int index)
{
    // Entries follow ControlPage order up to PageNo, the inverse of DecodeControlMode: index 4
    // (PageI2) writes 2. PageExt has no entry, so index 6 gives nullopt.
    static const uint16_t codes[] = {0, 32, 64, 128, 2, 1};
    if (index < 0 || index >= int(std::size(codes)))
        return std::nullopt;
    return codes[index];
}

bool DigitalInputForces(uint16_t r32, uint16_t r33, uint16_t r13, uint16_t function)
{
    // An input forces the function only when it is both set to that function and on in register
    // 13.
    return (r32 == function && VKStsDi1(r13)) || (r33 == function && VKStsDI2(r13));
}

QString SerialNumberText(const std::array<uint16_t, 4> &groups, uint16_t ver, uint16_t rel)
{
    QString digits;
    // Four groups padded to four digits give sixteen digits, split 7-6-3: groups 2024, 315, 1234
    // and 5678 give 2024031-512345-678.
    for (uint16_t g : groups)
        digits += QStringLiteral("%1").arg(g, 4, 10, QLatin1Char('0'));
    return QStringLiteral("S.N: ") + digits.left(7) + u'-' + digits.mid(7, 6) + u'-' + digits.mid(13, 3)
        + QStringLiteral(" Ver:") + QString::number(ver) + QStringLiteral(" Rel:") + QString::number(rel);
}

QString EnergyText(uint16_t r125, uint16_t r126)
{
    // The two registers form one 32-bit count of tenths: r126 = 1 and r125 = 10 give 65546 / 10 =
    // 6554.6.
    const double kwh = (double(r126) * 65536.0 + r125) / 10.0;
    return TVKValue::FormatDec(kwh, 1);
}

QString CosPhiText(uint16_t r102) { return TVKValue::FormatDec(r102 / 1000.0, 3); }

QString HostNameFromWords(const std::vector<uint16_t> &words)
{
    QString out;
    for (uint16_t w : words) {
        // High byte first: 0x4142 gives A then B. A 0 byte in either half ends the name.
        for (const uint8_t c : {uint8_t(w >> 8), uint8_t(w & 0xFF)}) {
            if (c == 0)
                return out;
            // Control bytes and DEL are dropped without ending the name; bytes above 0x7F are kept
            // as Latin-1 characters.
            if (c >= 0x20 && c != 0x7F)
                out += QChar(c);
        }
    }
    return out;
}

std::vector<uint16_t> HostNameToWords(const QString &text)
{
    std::vector<uint16_t> words(8, 0);
    const QString t = text.left(16);
    auto code = [&](int i) -> uint16_t {
        if (i >= t.size())
            return 0;
        const char16_t c = t.at(i).unicode();
        return c <= 0xFF ? c : u'?';
    };
    for (int k = 0; k < 8; ++k)
        words[k] = static_cast<uint16_t>(code(2 * k) << 8 | code(2 * k + 1));
    return words;
}

QString DottedAddress(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

uint16_t Com2Function(uint16_t p119, uint16_t p6, bool enabled)
{
    // Bits 2 to 11 of parameter 119 are kept, and bits 0 and 1 come from parameter 6 only when
    // enabled: 0x0FF5 with p6 = 2 gives 0x0FF6 when enabled and 0x0FF4 when not.
    return enabled ? static_cast<uint16_t>((p119 & 0xFFC) | (p6 & 3)) : static_cast<uint16_t>(p119 & 0xFFC);
}

std::vector<uint16_t> AcceptedUnitTypes(const QString &k)
{
    // One list for every check of a unit's type: the download's and the page's are the same.
    return VKAcceptedUnitTypes(k);
}

QString Hex4(uint16_t v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

QString TypeRequiredText(const QString &k)
{
    if (k == u"TALEX3PH")
        return Hex4(9);
    QStringList parts;
    for (uint16_t t : AcceptedUnitTypes(k))
        parts << Hex4(t);
    // The word joining the types comes from VKTestUnitCheckWord rather than being fixed here.
    return parts.join(QLatin1Char(' ') + VKTestUnitCheckWord(VKUnitCheckWord::Or) + QLatin1Char(' '));
}

QString UnitTypeMessage(const QString &prefix, const QString &modelDisplay, uint16_t r121, uint16_t modelCode,
                        uint16_t r36, const QString &typeRequired)
{
    // Only the display name is HTML-escaped; prefix and typeRequired go into the markup as given.
    return prefix + QStringLiteral(" <B>") + modelDisplay.toHtmlEscaped() + QStringLiteral("</B><HR><BR> ")
        + QStringLiteral("(Par121) %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ActualModel)) + Hex4(r121)
        + QStringLiteral("</B>Hex")
        + QStringLiteral(" --> %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ModelRequired)) + Hex4(modelCode)
        + QStringLiteral("</B>Hex<BR>")
        + QStringLiteral("(Par036) %1 = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ActualType)) + Hex4(r36)
        + QStringLiteral("</B>Hex ")
        + QStringLiteral(" --> %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::TypeRequired)) + typeRequired
        + QStringLiteral("</B>Hex<BR>");
}

bool IsTalixCKey(const QString &k) { return k == u"TALIXC" || k == u"TALIXC2PH" || k == u"TALIXC3PH"; }
bool IsTaleXKey(const QString &k) { return k == u"TALEX" || k == u"TALEX3PH"; }
bool IsThreePhaseCurrentKey(const QString &k)
{
    // The two-phase TALIX C has no rule of its own; its extra needles are shown for its type, so it
    // takes the phase currents as the three-phase units do.
    return k == u"TALIXC3PH" || k == u"TALEX3PH" || k == u"TALIXC2PH";
}

// Each branch sets only what its type needs. Other types, and any field a branch skips, stay empty
// so the page leaves those controls alone. Types 7 to 10 also get the safety-ramp boxes.
Layout LayoutForType(uint16_t t, const QString &k, bool openMode, uint16_t p101)
{
    constexpr uint32_t grey = 0x808080, green = 0x008000;
    Layout l;
    l.neutralBox = t == 9 || t == 10;
    const bool talixC = IsTalixCKey(k), taleX = IsTaleXKey(k);
    if (t == 7) {
        l.firingTabs.fill(true);
        l.se25b = true;
        if (k != u"TALEX3PH") {
            l.currentLimitPanel = p101 != 0;
            l.currentLimitRef = true;
            l.ledILim = true;
        }
        l.threePhaseAmps = false;
        l.title = true;
        l.extraNeedleOpacity = 0;
        l.mainNeedleColour = grey;
    } else if (t == 8 || t == 9) {
        l.refreshInput2 = true;
        // Types 8 and 9 always offer ZC and BF; the other firing tabs and SE25b appear only in
        // open mode.
        l.firingTabs.fill(openMode);
        l.firingTabs[PageZC] = true;
        l.firingTabs[PageBF] = true;
        l.se25b = openMode;
        // TaleX hides the three-phase ammeter. TALIX C shows it and hides the current-limit panel,
        // reference and LED.
        if (taleX)
            l.threePhaseAmps = false;
        if (talixC) {
            l.currentLimitPanel = false;
            l.currentLimitRef = false;
            l.title = true;
            l.ledILim = false;
            l.threePhaseAmps = true;
        }
        l.extraNeedleOpacity = 255;
        l.mainNeedleColour = green;
    } else if (t == 10) {
        l.firingTabs.fill(true);
        l.firingTabs[PageSC] = false;
        l.firingTabs[PageHC] = false;
        l.se25b = true;
        if (taleX)
            l.threePhaseAmps = false;
        if (talixC) {
            l.currentLimitPanel = p101 != 0;
            l.currentLimitRef = true;
            l.ledILim = true;
            l.threePhaseAmps = true;
        }
        l.title = true;
        l.extraNeedleOpacity = 255;
        l.mainNeedleColour = grey;
    }
    if (t >= 7 && t <= 10)
        l.safetyRampBoxes = true;
    return l;
}

Input2Layout Input2ForType(uint16_t t, uint16_t f, uint16_t c)
{
    // Types outside 7 to 10 leave the panel unchanged. Example: t = 7, f = 0, c = 1 shows the
    // panel, selector and value but not the input selection.
    Input2Layout l{};
    if (t == 7 || t == 10)
        l.currentLimitPanel = c != 0;
    else if (t == 8 || t == 9)
        l.currentLimitPanel = false;
    l.currentLimitSelector = f == 0 && c != 0;
    l.input2Value = c != 0;
    l.inputSelection = f == 2;
    return l;
}

QVector<QLine> RoutingLines(const RoutingGeometry &g, uint16_t f)
{
    QVector<QLine> out;
    const QRect &s = g.selector;
    if (s.isEmpty())
        return out;
    const int mid = (g.wayLeft + s.left()) / 2;   // where input 1 comes down
    // Input 1 enters at a quarter of the selector's height and input 2 at three quarters: a top of
    // 100 and a height of 40 give y 110 and 130.
    const int in1 = s.top() + s.height() / 4, in2 = s.top() + 3 * s.height() / 4;
    out << QLine(s.left(), in1, mid, in1) << QLine(mid, in1, mid, g.panel.top());
    out << QLine(s.right(), s.center().y(), g.panel.right(), s.center().y());
    // A value of f above 2 draws no second way at all.
    if (f == 2 && g.input12Shown && !g.input12.isEmpty()) {
        const QRect &b = g.input12;
        out << QLine(b.center().x(), b.top(), b.center().x(), s.bottom());
        out << QLine(g.wayLeft, b.center().y(), b.left(), b.center().y());
    } else if (f < 2) {
        out << QLine(g.wayLeft, in2, s.left(), in2);
    }
    if (g.currentLimitShown && !g.currentLimit.isEmpty()) {
        const QRect &c = g.currentLimit;
        out << QLine(g.wayLeft, c.center().y(), c.left(), c.center().y());
        if (f == 0)
            out << QLine(c.right(), c.center().y(), g.panel.right(), c.center().y());
    }
    if (f == 1 && g.value116Shown && !g.value116.isEmpty())
        out << QLine(g.wayLeft, g.value116.center().y(), g.value116.left(), g.value116.center().y());
    return out;
}

int VoltageGaugeMax(uint16_t word47, double eng47)
{
    if (word47 == 0)
        return 1;
    // Example: eng 400 gives trunc(480.0) = 480.
    const int m = static_cast<int>(std::trunc(1.2 * eng47));
    return m > 0 ? m : 1;
}

double CurrentGaugeMax(uint16_t word62, double eng62)
{
    // The negated test also sends NaN to 1, since NaN fails every comparison.
    if (word62 == 0 || !(eng62 > 0))
        return 1.0;
    return eng62;
}

QString CurrentGaugeText(uint16_t word62, double max, int decimals)
{
    if (word62 == 0)
        return QStringLiteral("1,0A");
    return TVKValue::FormatDec(max, static_cast<uint16_t>(decimals < 0 ? 0 : decimals)) + u'A';
}

} // namespace VKTalixC
