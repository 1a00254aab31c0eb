#include "UnitPresetsPolling.h"

#include "UnitWords.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<int, int>>;   // first, last data address

bool in(const std::string &k, std::initializer_list<const char *> keys)
{
    for (const char *x : keys)
        if (k == x)
            return true;
    return false;
}

// Registers the model's polling thread reads (the same blocks as its step table).
Ranges polledRanges(const std::string &k)
{
    if (k == "VK47")
        return {{1, 6}, {124, 128}};
    if (k == "VK64")
        return {{1, 7}, {124, 128}};
    if (in(k, {"SOLVARA1PH", "SOLVARA2PH", "SOLVARA3PH", "VK58E2PH", "VK58E3PH"}))
        return {{1, 126}};
    if (in(k, {"TALIXM", "TALIXM3PH", "TALIXCL"}))
        return {{10, 66}};
    if (k == "TALIXHP")
        return {{1, 147}};
    if (in(k, {"TALIXC", "TALIXC2PH", "TALIXC3PH", "TALEX", "TALEX3PH", "TALEX1x3", "TALIXS"}))
        return {{1, 160}};
    if (in(k, {"TALIXPC", "TALIXPN", "TALIXPCRST"}))
        return {{100, 365}, {450, 457}, {500, 577}, {652, 654}, {900, 936}, {1000, 1001}, {2010, 2012}};
    if (k == "TALIXPN2")
        return {{1, 301}, {1001, 1020}, {2001, 2055}};
    return {};
}

// Unit type in register 36: 3 TALIX M, 5 M 3PH, 6 CL; 7 single, 8 two and 10 three phases.
int unitType(const std::string &k)
{
    if (k == "TALIXM")
        return 3;
    if (k == "TALIXM3PH")
        return 5;
    if (k == "TALIXCL")
        return 6;
    if (in(k, {"TALIXC", "TALEX", "TALIXS"}))
        return 7;
    if (k == "TALIXC2PH")
        return 8;
    if (in(k, {"TALIXC3PH", "TALEX3PH", "TALEX1x3"}))
        return 10;
    return -1;
}

bool isCFamily(const std::string &k)
{
    return in(k, {"TALIXC", "TALIXC2PH", "TALIXC3PH", "TALEX", "TALEX3PH", "TALEX1x3", "TALIXS"});
}

} // namespace

std::string SimProfinetName(const std::string &modelKey)
{
    std::string name = "ampora-sim-";
    for (char c : modelKey)
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

std::vector<uint16_t> SimProfinetNameWords(const std::string &modelKey)
{
    const std::string name = SimProfinetName(modelKey);
    std::vector<uint16_t> words(SimProfinetNameWordCount, 0);
    for (size_t i = 0; i < words.size(); ++i) {
        const uint8_t hi = 2 * i < name.size() ? static_cast<uint8_t>(name[2 * i]) : 0;
        const uint8_t lo = 2 * i + 1 < name.size() ? static_cast<uint8_t>(name[2 * i + 1]) : 0;
        words[i] = static_cast<uint16_t>(hi << 8 | lo);
    }
    return words;
}

bool SimApplyPollingPreset(UnitModel &m, const std::string &k)
{
    const unitwords::ModelRow *row = unitwords::findModel(k.c_str());
    if (!row)
        return false;
    for (const auto &[first, last] : polledRanges(k)) {
        for (int a = first; a <= last; ++a) {
            if (a == row->codeRegister || a == row->probeRegister)
                continue;   // who the unit is stays as the model preset says
            m.setReg(a, SimPollingWord(a));
        }
    }
    if (const int t = unitType(k); t >= 0)
        m.setReg(36, static_cast<uint16_t>(t));

    if (k == "TALIXHP") {
        for (int c = 0; c < 60; ++c)
            m.setCoil(c, c % 3 == 0);
    }

    if (isCFamily(k)) {
        m.setReg(1, 0);                               // configuration writes locked
        m.setReg(6, SimPollingWord(6) | 0x0008);      // bit 3: data logger present
        m.setReg(48, 1000);                           // capture decoded the standard way
        m.setReg(141, SimPollingWord(141) | 0x0001);  // a capture is ready
        m.setRegs(SimProfinetNameAddress, SimProfinetNameWords(k));
        // Clearing bit 0 of register 141 takes the capture; the unit arms the next one at once.
        m.setWriteHook([](UnitModel &u, int address, uint16_t value) {
            if (address == 141 && !(value & 1))
                u.setReg(141, static_cast<uint16_t>(value | 1));
        });
    }
    return true;
}
