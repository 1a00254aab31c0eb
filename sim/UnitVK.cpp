#include "UnitVK.h"

#include "VKUnitWordsVK58.h"

VKUnit::VKUnit(UnitModel &model) : m_model(model) {}

bool VKUnit::Serves(const std::string &modelKey)
{
    return modelKey == "VK47" || modelKey == "VK64";
}

void VKUnit::setWriteWindow(int ms)
{
    m_windowMs = ms < 0 ? 0 : ms;
    m_model.clearWriteGuards();
    m_model.setWriteGuard(VK58_RegWriteEnable, VK58_WriteEnableWord, VK58_FirstGuardedReg, VK58_LastGuardedReg,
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
    return true;
}
