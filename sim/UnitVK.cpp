#include "UnitVK.h"

#include "UnitWords.h"

VKUnit::VKUnit(UnitModel &model) : m_model(model) {}

VKUnit::~VKUnit()
{
    stopClock();
    m_model.setWriteHook({});
}

bool VKUnit::Serves(const std::string &modelKey)
{
    return modelKey == "VK47" || modelKey == "VK64";
}

void VKUnit::setWriteWindow(int ms)
{
    m_windowMs = ms < 0 ? 0 : ms;
    m_model.clearWriteGuards();
    m_model.setWriteGuard(unitwords::VK58WriteEnableRegister, unitwords::VK58WriteEnableWord, unitwords::VK58FirstGuardedRegister, unitwords::VK58LastGuardedRegister,
                          m_windowMs);
}

bool VKUnit::apply(const std::string &modelKey)
{
    if (!Serves(modelKey) || !m_model.applyPreset(modelKey))
        return false;
    m_key = modelKey;
    m_model.baud = DefaultBaud;
    setWriteWindow(m_windowMs);
    // Register 122 is the firmware revision both units report beside the model code.
    m_model.setReg(122, 0x0102);
    if (modelKey == "VK47") {
        m_model.setReg(1, 0);                    // load current
        m_model.setReg(2, 0);                    // heater-break set point
        m_model.setReg(3, 0);                    // status
        m_model.setReg(4, 0x0004);               // enabled, external reference
        m_model.setReg(5, 0);                    // internal power reference
        m_model.setReg(6, 255);                  // rescaling 100 %
        m_model.setReg(124, pack(20, 30));       // HB sensitivity 20 %, delay trigger 3.0 ms
        m_model.setReg(125, pack(2, 0x03));      // soft start 20 ms, burst firing
        m_model.setReg(126, pack(3, 8));         // HB delay, 8 bursts
        m_model.setReg(127, pack(240, 255));     // cycle time, SSR level
        m_model.setReg(128, 0);
        m_model.setReg(32, 0);                   // digital input functions: none chooses the firing
        m_model.setReg(33, 0);
    } else {
        m_model.setReg(1, pack(0, 0));           // current high, voltage low
        m_model.setReg(2, pack(255, 221));       // current and voltage full scale
        m_model.setReg(3, 0);
        m_model.setReg(4, 0x0004);
        m_model.setReg(5, 0);
        m_model.setReg(6, 255);
        m_model.setReg(7, 255);                  // current limit at full scale
        m_model.setReg(124, 0);                  // power read back
        m_model.setReg(125, pack(20, 0x40));     // soft start 1 s, current feedback
        m_model.setReg(126, pack(20, 60));       // HB sensitivity, HB delay
        m_model.setReg(127, 56355);              // power full scale (255 x 221)
        m_model.setReg(128, pack(18, 50));       // proportional, integral gain
    }
    m_model.setReg(3, 0x04);                     // enabled: firing
    m_model.setWriteHook([this](UnitModel &, int address, uint16_t value) { onWrite(address, value); });
    step();
    return true;
}

// Register 4 of both units: bit 0 calibrate, bit 2 enable, bit 3 reset.
void VKUnit::onWrite(int address, uint16_t value)
{
    if (address != 4)
        return;
    uint16_t r3 = m_model.reg(3);
    r3 = (value & 0x04) ? (r3 | 0x04) : (r3 & ~0x04);
    if (value & 0x08)
        r3 &= ~0x33;   // reset clears SC, HB, current limit and over temperature
    if (value & 0x01) {
        {
            std::lock_guard g(m_calLock);
            m_calibrating = true;
            m_calEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_calMs);
        }
        r3 |= 0x08;
    }
    m_model.setReg(3, r3);
}

void VKUnit::step()
{
    bool calDone = false;
    {
        std::lock_guard g(m_calLock);
        if (m_calibrating && std::chrono::steady_clock::now() >= m_calEnds) {
            m_calibrating = false;
            calDone = true;
        }
    }
    if (calDone)
        m_model.setReg(3, m_model.reg(3) & ~0x08);
    // Output follows the reference (5, low byte) scaled by the rescaling (6) while enabled.
    const bool on = m_model.reg(4) & 0x04;
    const int ref = m_model.reg(5) & 0xFF;
    const int resc = m_model.reg(6) & 0xFFFF;
    const int out = on ? ref * (resc > 255 ? 255 : resc) / 255 : 0;   // 0..255
    if (m_key == "VK47") {
        // The VK47 reports its load current alone, as a whole word of 0..255.
        m_model.setReg(1, uint16_t(out * 200 / 255));
        return;
    }
    const int volt = out * 221 / 255;
    const int amp = out * 180 / 255;
    m_model.setReg(1, pack(amp, volt));
    uint16_t full = m_model.reg(127);
    if (!full)
        m_model.setReg(127, full = 56355);
    m_model.setReg(124, uint16_t(uint32_t(full) * out / 255));
}

void VKUnit::setAlarms(bool sc, bool hb, bool curLimit, bool overTemp)
{
    uint16_t r3 = m_model.reg(3) & ~0x33;
    r3 |= (sc ? 0x01 : 0) | (hb ? 0x02 : 0) | (curLimit ? 0x10 : 0) | (overTemp ? 0x20 : 0);
    m_model.setReg(3, r3);
}

void VKUnit::setInputFunctions(int di1, int di2)
{
    m_model.setReg(32, uint16_t(di1));
    m_model.setReg(33, uint16_t(di2));
}

void VKUnit::startClock(int periodMs)
{
    m_clock.start(periodMs, [this](int) { step(); });
}

void VKUnit::stopClock()
{
    m_clock.stop();
}
