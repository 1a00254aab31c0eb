/*
 * Gives the TALIX PC/PN units a device mode. The mode register starts operative, and a guard lets
 * the zone count be written only while the mode register holds the configuration mode. The write
 * hook answers each mode command with the mode entered.
 */
#include "UnitDeviceMode.h"

#include "UnitModel.h"
#include "VKUnitWords.h"

#include <memory>

bool SimHasDeviceMode(const std::string &k)
{
    return k == "TALIXPC" || k == "TALIXPCRST" || k == "TALIXPN" || k == "TALIXPN2";
}

void SimInstallDeviceMode(UnitModel &unit)
{
    unit.setReg(VKTalixPC_RegDeviceMode, VKTalixPC_ModeOperative);
    unit.setWriteGuard(VKTalixPC_RegDeviceMode, VKTalixPC_ModeConfig, VKTalixPC_RegZoneCount, VKTalixPC_RegZoneCount);
    // The mode the unit is in; an unknown command leaves it there.
    auto mode = std::make_shared<uint16_t>(VKTalixPC_ModeOperative);
    unit.setWriteHook([mode](UnitModel &u, int address, uint16_t value) {
        if (address != VKTalixPC_RegDeviceMode)
            return;
        switch (value) {
        case VKTalixPC_CmdEnterConfig: *mode = VKTalixPC_ModeConfig; break;
        case VKTalixPC_CmdEnterCalib: *mode = VKTalixPC_ModeCalib; break;
        case VKTalixPC_CmdOperative: *mode = VKTalixPC_ModeOperative; break;
        default: break;
        }
        // Overwrites the command just stored with the resulting mode, so a read of the register
        // returns the mode and the zone-count guard sees it.
        u.setReg(address, *mode);
    });
}
