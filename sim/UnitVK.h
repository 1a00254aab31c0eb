#pragma once
// The working of the VK47 (VK58M) and VK64 units on top of the plain register model: the byte-wide
// settings packed two to a register, the model code, plausible measurements, and the write-enable
// register 123 that opens the configuration registers 124-128 for a short time only.
//
// A write to 124-128 outside that window is acknowledged, as the units do, but not taken; the trace
// notes it ("write refused by guard"), so tests can tell a refused write from a taken one.
#include "UnitModel.h"

#include <string>

class VKUnit
{
public:
    // How long the write-enable word keeps 124-128 open, from its write.
    static constexpr int DefaultWriteWindowMs = 500;
    // The line speed the VK unit searches of the program use.
    static constexpr int DefaultBaud = 9600;

    explicit VKUnit(UnitModel &model);

    static bool Serves(const std::string &modelKey);

    // Loads the model's preset and the family's registers, the write window and the baud. False
    // for a key the family does not have.
    bool apply(const std::string &modelKey);

    // Knob: the write-enable window (0: open until another word is written to 123).
    void setWriteWindow(int ms);
    int writeWindow() const { return m_windowMs; }

    // Packs two bytes as the units keep them (high byte first).
    static uint16_t pack(int high, int low) { return static_cast<uint16_t>((high & 0xFF) << 8 | (low & 0xFF)); }

private:
    UnitModel &m_model;
    std::string m_key;
    int m_windowMs = DefaultWriteWindowMs;
};
