#include "UnitTalixC.h"

#include "UnitWords.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>
#include <vector>

namespace {

// Registers a locked unit still takes: the lock itself, the serial write enable, commands, set
// point, current limit, input selection, the energy reset and the capture handshake.
// The data logger's period (70), the clock (91..93) and logging on/off (139) are the user's, not
// the configuration's.
constexpr int kOpenRegs[] = {1, 2, 14, 15, 17, 61, 70, 91, 92, 93, 123, 139, 141};

void put(UnitModel &m, int reg, uint16_t v) { m.setReg(reg, v); }

// The unit's clock: 91 day*256+month, 92 (year-2000)*256+hour, 93 minute*256+second.
void putClock(UnitModel &m, std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    m.setReg(91, static_cast<uint16_t>(tm.tm_mday << 8 | (tm.tm_mon + 1)));
    m.setReg(92, static_cast<uint16_t>((tm.tm_year + 1900 - 2000) << 8 | tm.tm_hour));
    m.setReg(93, static_cast<uint16_t>(tm.tm_min << 8 | tm.tm_sec));
}

std::time_t readClock(const UnitModel &m)
{
    std::tm tm{};
    tm.tm_mday = m.reg(91) >> 8;
    tm.tm_mon = (m.reg(91) & 0xFF) - 1;
    tm.tm_year = (m.reg(92) >> 8) + 2000 - 1900;
    tm.tm_hour = m.reg(92) & 0xFF;
    tm.tm_min = m.reg(93) >> 8;
    tm.tm_sec = m.reg(93) & 0xFF;
    return timegm(&tm);   // out-of-range fields roll over as a unit's clock would
}

void putText(UnitModel &m, int first, int words, const std::string &text)
{
    for (int k = 0; k < words; ++k) {
        const uint8_t hi = size_t(2 * k) < text.size() ? uint8_t(text[2 * k]) : 0;
        const uint8_t lo = size_t(2 * k + 1) < text.size() ? uint8_t(text[2 * k + 1]) : 0;
        m.setReg(first + k, static_cast<uint16_t>(hi << 8 | lo));
    }
}

} // namespace

TalixCUnit::TalixCUnit(UnitModel &model) : m_model(model) {}

TalixCUnit::~TalixCUnit()
{
    stopClock();
    m_model.setWriteHook(nullptr);
}

bool TalixCUnit::Serves(const std::string &k)
{
    return k == "TALIXC" || k == "TALIXC2PH" || k == "TALIXC3PH" || k == "TALEX" || k == "TALEX3PH"
        || k == "TALEX1x3" || k == "TALIXS";
}

bool TalixCUnit::LocksConfiguration(const std::string &k)
{
    return k == "TALIXC" || k == "TALIXC2PH" || k == "TALIXC3PH" || k == "TALEX" || k == "TALEX3PH";
}

uint16_t TalixCUnit::DefaultType(const std::string &k)
{
    if (k == "TALIXC2PH" || k == "TALEX3PH")
        return 8;
    if (k == "TALIXC3PH")
        return 9;
    return 7;
}

bool TalixCUnit::apply(const std::string &key, const Options &o)
{
    if (!Serves(key) || !m_model.applyPreset(key))
        return false;
    m_key = key;
    m_calDueMs = 0;
    {
        std::lock_guard g(m_journalLock);
        m_journal.clear();
    }
    {
        std::lock_guard g(m_energyLock);
        m_energyFraction = 0;
    }
    UnitModel &m = m_model;
    put(m, 2, 1);                      // serial writes enabled
    put(m, 5, o.fieldbus);
    put(m, 6, o.options);
    put(m, 9, 500);                    // 50.0 Hz
    // Set point from the serial line, unit disabled; on the 1x3 bit 1 is channel 2's enable.
    put(m, 14, key == "TALEX1x3" ? 0 : 1u << 1);
    put(m, 15, 0);
    put(m, 16, 255);                   // no rescaling
    put(m, 17, 1023);                  // no current limit
    put(m, 18, o.firingMode);
    put(m, 19, 32);                    // voltage control
    put(m, 20, 8);
    put(m, 22, 45);
    put(m, 23, 10);
    put(m, 24, 20);
    put(m, 25, 0);
    put(m, 26, 10);
    put(m, 27, 10);
    put(m, 28, 50);
    put(m, 29, 50);
    put(m, 30, 1);
    put(m, 31, 1);
    put(m, 34, 3);
    put(m, 36, o.unitType >= 0 ? static_cast<uint16_t>(o.unitType) : DefaultType(key));
    put(m, 37, 400);
    put(m, 38, 100);                   // 10.0 A nominal load current
    put(m, 39, o.currentScale);
    put(m, 41, 480);
    put(m, 42, 230);
    // The TALIX S keeps its nominal voltage here (its page scales the voltage gauge from it); the
    // other units an auxiliary supply voltage.
    put(m, 43, key == "TALIXS" ? 400 : 24);
    put(m, 44, 1);
    put(m, 45, 1);
    put(m, 47, o.lineVoltage);
    put(m, 48, o.firmware);            // firmware version
    put(m, 49, 3);                     // release
    put(m, 62, o.unitSize);
    put(m, 63, 10);
    put(m, 64, 10);
    const uint16_t ip[] = {192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1};
    for (int i = 0; i < 12; ++i)
        put(m, 71 + i, ip[i]);
    std::string host = "ampora-";
    for (char c : key)
        host += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    putText(m, 83, 8, host.substr(0, 16));
    const uint16_t wifi[] = {192, 168, 1, 50};
    for (int i = 0; i < 4; ++i)
        put(m, 94 + i, wifi[i]);
    put(m, 70, 60);                    // data-log interval, s
    put(m, 139, 1);                    // logging on
    putClock(m, std::time(nullptr));
    put(m, 101, 1);
    put(m, 105, 1);
    put(m, 122, 2);                    // Profibus DP address (1..255)
    put(m, 124, 1000);
    put(m, 127, 30);
    put(m, 128, 80);
    put(m, 143, 50);
    put(m, 144, 10);
    put(m, 145, 10);
    put(m, 146, 10);
    const uint16_t serial[] = {2024, 315, 1234, 567};
    for (int i = 0; i < 4; ++i)
        put(m, 149 + i, serial[i]);

    if (o.lockConfig && LocksConfiguration(key)) {
        int from = 2;   // register 0 is never written by anyone; 1 is the lock itself
        // The set points of the 1x3's channels 2 and 3 are as open as the first one's.
        std::vector<int> openRegs(std::begin(kOpenRegs), std::end(kOpenRegs));
        if (key == "TALEX1x3")
            openRegs.insert(openRegs.end(), {68, 69});
        std::sort(openRegs.begin(), openRegs.end());
        for (int open : openRegs) {
            if (open > from)
                m.setWriteGuard(unitwords::TalixCLockRegister, unitwords::TalixCUnlockWord, from, open - 1);
            from = open + 1;
        }
        m.setWriteGuard(unitwords::TalixCLockRegister, unitwords::TalixCUnlockWord, from, UnitModel::RegisterSpace - 1);
    }
    m.setWriteHook([this](UnitModel &um, int a, uint16_t v) { onWrite(um, a, v); });
    recompute();
    m_captureClears = 0;
    takeCapture();
    return true;
}

namespace {
int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
constexpr int RegCalibration = 35;
constexpr int SaveBit = 6, RestoreBit = 7;
} // namespace

std::vector<std::string> TalixCUnit::serviceJournal() const
{
    std::lock_guard g(m_journalLock);
    return m_journal;
}

void TalixCUnit::onWrite(UnitModel &m, int address, uint16_t value)
{
    if (address == RegCalibration && value >= 1 && value <= 4)
        m_calDueMs = steadyMs() + std::max(0, m_calDelayMs.load());
    if (address == unitwords::TalixCConfGuardRegister && (value == unitwords::TalixCSaveGuardWord || value == unitwords::TalixCRestoreGuardWord)) {
        const bool save = value == unitwords::TalixCSaveGuardWord;
        const int bit = save ? SaveBit : RestoreBit;
        const uint16_t cmd = m.reg(14);
        const bool armed = (cmd >> bit) & 1u;
        if (armed)
            m.setReg(14, static_cast<uint16_t>(cmd & ~(1u << bit)));
        std::lock_guard g(m_journalLock);
        m_journal.push_back(std::string(save ? "save" : "restore") + (armed ? "" : " refused"));
    }
    if (address == unitwords::TalixCFactoryRegister) {
        std::lock_guard g(m_journalLock);
        m_journal.push_back(value == unitwords::TalixCFactoryDefaultWord ? "factory default" : "factory default refused");
    }
    if (address == 123 && value == 0) {
        // Called under the model's lock: the clock's own lock is not taken here (lock order).
        m_energyReset = true;
        m.setReg(125, 0);
        m.setReg(126, 0);
    }
    if (address == CaptureReadyReg && !(value & 1)) {
        // The note first: a test that waits on the count then finds the note in the trace.
        m.noteRequest("capture taken");
        ++m_captureClears;
        takeCaptureLocked(m);
    }
    switch (address) {
    case 14: case 15: case 16: case 17: case 37: case 38: case 47: case 62: case 68: case 69: case 123:
        recomputeLocked(m);
        break;
    default:
        break;
    }
}

void TalixCUnit::recompute() { recomputeLocked(m_model); }

void TalixCUnit::recomputeLocked(UnitModel &m)
{
    const uint16_t cmd = m.reg(14);
    bool on = (cmd >> 2) & 1;
    const double setPoint = std::min<double>(m.reg(15), 1023) / 1023.0;   // 0..1
    const double rescale = std::min<double>(m.reg(16), 255) / 255.0;
    double out = on ? setPoint * rescale : 0.0;                             // 0..1
    if (m_key == "TALEX1x3") {
        // Three channels: bits 2, 1, 0 of register 14 enable the set points 15, 68, 69; the
        // measurements show their mean output.
        static constexpr int channels[3][2] = {{15, 2}, {68, 1}, {69, 0}};
        double sum = 0;
        on = false;
        for (const auto &c : channels)
            if ((cmd >> c[1]) & 1) {
                on = true;
                sum += std::min<double>(m.reg(c[0]), 1023) / 1023.0;
            }
        out = sum / 3.0 * rescale;
    }

    // Load: nominal current (0.1 A) at full output; the current limit (share of the unit size)
    // caps it while the limit comes from the page.
    const double nominalA = m.reg(38) / 10.0;
    double amps = nominalA * out;
    bool limited = false;
    if ((cmd >> 4) & 1) {
        const double limitA = m.reg(62) * std::min<double>(m.reg(17), 1023) / 1023.0;
        if (amps > limitA) {
            amps = limitA;
            limited = true;
            out = nominalA > 0 ? amps / nominalA : 0;
        }
    }
    const double volts = m.reg(47) * out;
    const double kw = volts * amps / 1000.0;

    uint16_t status = m.reg(13);
    status = on ? (status | StatusOn) : (status & ~StatusOn);
    status = limited ? (status | StatusCurrentLimit) : (status & ~StatusCurrentLimit);
    m.setReg(13, status);
    m.setReg(12, static_cast<uint16_t>(std::lround(out * 100)));
    m.setReg(10, static_cast<uint16_t>(std::lround(volts)));
    const uint16_t tenthA = static_cast<uint16_t>(std::lround(amps * 10));
    m.setReg(11, tenthA);
    const bool threePhase = m.reg(36) >= 8;
    m.setReg(54, tenthA);
    m.setReg(55, threePhase ? tenthA : 0);
    m.setReg(56, threePhase && m.reg(36) != 8 ? tenthA : 0);
    m.setReg(123, static_cast<uint16_t>(std::lround(kw * 10)));
    m.setReg(131, static_cast<uint16_t>(std::lround(kw * 10 * 1.02)));   // apparent power, a little above
    m.setReg(102, on && amps > 0 ? 985 : 0);
    m.setReg(137, static_cast<uint16_t>(std::lround(setPoint * 1000)));
    m.setReg(138, static_cast<uint16_t>(std::lround(setPoint * 1000)));
}

void TalixCUnit::takeCapture() { takeCaptureLocked(m_model); }

void TalixCUnit::takeCaptureLocked(UnitModel &m)
{
    const uint16_t scale = m.reg(39);
    const bool newFormat = m.reg(48) >= 1430;
    const bool on = (m.reg(13) & StatusOn) != 0;
    const double peakA = on ? m.reg(11) / 10.0 * std::sqrt(2.0) : 0.0;
    // Magnitude of the peak as the unit counts it: the program's scalings turned round.
    double peak = 0;
    uint16_t offset = 0;
    if (scale != 0) {
        if (newFormat) {
            peak = peakA * 2243.0 * 10.0 / 1.3 / scale;
        } else {
            peak = peakA * 4096.0 * 10.0 / 1.4 / scale;
            offset = static_cast<uint16_t>(static_cast<uint32_t>(std::nearbyint(scale / 100.0 * 0.5) * 4095) / scale);
        }
    }
    const double pi = std::acos(-1.0);
    std::vector<uint16_t> words(CaptureSamples);
    for (int n = 0; n < CaptureSamples; ++n) {
        const double mag = peak * std::fabs(std::sin(pi * (n - CaptureLag) / CaptureHalfWave));
        if (newFormat) {
            const uint16_t v = static_cast<uint16_t>(std::min(32767L, std::lround(mag)));
            words[n] = static_cast<uint16_t>(v | (n % CaptureHalfWave == 0 ? 0x8000 : 0));
        } else {
            words[n] = static_cast<uint16_t>(std::min(65535L, offset + std::lround(mag)));
        }
    }
    m.setRegs(CaptureFirstReg, words);
    m.setReg(CaptureReadyReg, static_cast<uint16_t>(m.reg(CaptureReadyReg) | 1));
}

void TalixCUnit::step(int ms)
{
    if (ms <= 0)
        return;
    int64_t due = m_calDueMs.load();
    if (due && steadyMs() >= due && m_calDueMs.compare_exchange_strong(due, 0))
        m_model.setReg(RegCalibration, m_calAnswer.load());
    const double kw = m_model.reg(123) / 10.0;
    uint32_t add = 0;
    {
        std::lock_guard g(m_energyLock);
        if (m_energyReset.exchange(false))
            m_energyFraction = 0;
        m_energyFraction += kw * ms / 3600000.0 * 10.0;   // in 0.1 kWh
        add = static_cast<uint32_t>(m_energyFraction);
        m_energyFraction -= add;
    }
    if (add) {
        const uint32_t count = energyCount() + add;
        m_model.setReg(125, static_cast<uint16_t>(count & 0xFFFF));
        m_model.setReg(126, static_cast<uint16_t>(count >> 16));
    }
    bool tick = false;
    {
        std::lock_guard g(m_energyLock);
        m_clockCarryMs += ms;
        if (m_clockCarryMs >= 1000) {
            m_clockCarryMs -= 1000;
            tick = true;
        }
    }
    if (tick)
        putClock(m_model, readClock(m_model) + 1);
    // Heat sink: 30 degrees idle, up to 70 at full output; moves 1 degree per second at most.
    bool moveTemp = false;
    {
        std::lock_guard g(m_energyLock);
        m_tempCarryMs += ms;
        if (m_tempCarryMs >= 1000) {
            m_tempCarryMs = 0;
            moveTemp = true;
        }
    }
    if (moveTemp) {
        const int target = 30 + m_model.reg(12) * 40 / 100;
        const int t = m_model.reg(127);
        if (t < target)
            m_model.setReg(127, static_cast<uint16_t>(t + 1));
        else if (t > target)
            m_model.setReg(127, static_cast<uint16_t>(t - 1));
    }
}

uint32_t TalixCUnit::energyCount() const
{
    return static_cast<uint32_t>(m_model.reg(126)) << 16 | m_model.reg(125);
}

void TalixCUnit::setStatusBit(int bit, bool on)
{
    if (bit < 0 || bit > 15)
        return;
    const uint16_t s = m_model.reg(13);
    m_model.setReg(13, on ? uint16_t(s | (1u << bit)) : uint16_t(s & ~(1u << bit)));
}

void TalixCUnit::startClock(int periodMs)
{
    m_clock.start(periodMs, [this](int ms) { step(ms); });
}

void TalixCUnit::stopClock()
{
    m_clock.stop();
}
