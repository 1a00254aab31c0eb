#pragma once
// Rules of the guided VK topic pages: which choices go together and what a choice implies for
// the other fields. Plain tables, free of Qt, so that they are checked on their own.
#include <array>
#include <cstdint>

namespace VKGuidedRules {

// ---- VK47 load wiring (1 one phase, 2 delta 3 wires, 3 delta 6 wires, 4 star 3 wires, 5 star
// 4 wires) and the number of controlled phases (1..3) ----

// Phases after the user chose a load wiring: one phase forces 1; any three-phase wiring turns a
// single phase into 2 and keeps 2 or 3.
constexpr uint16_t VK47PhasesAfterLoad(uint16_t load, uint16_t phases)
{
    if (load == 1)
        return 1;
    if (load >= 2 && load <= 5 && phases == 1)
        return 2;
    return phases;
}

// Which phase counts (index 0..2 for 1..3 phases) the wiring allows. A wiring outside 1..5
// leaves every count open.
constexpr std::array<bool, 3> VK47PhasesEnabled(uint16_t load)
{
    switch (load) {
    case 1: return {true, false, false};
    case 2: return {false, true, true};
    case 3: return {false, false, true};
    case 4: return {false, true, true};
    case 5: return {false, false, true};
    default: return {true, true, true};
    }
}

// ---- VK47 command type (1 RS485, 2 analog, 3 SSR) and firing type (1 ZC, 2 SC, 3 BF, 4 PA) ----

// Firing type after the user chose a command type: SSR fires at zero crossing only; the other
// commands cannot fire ZC and move it to burst.
constexpr uint16_t VK47FiringAfterCommand(uint16_t command, uint16_t firing)
{
    if (command == 3)
        return 1;
    if ((command == 1 || command == 2) && firing == 1)
        return 3;
    return firing;
}

} // namespace VKGuidedRules
