#pragma once
// Behaviour the TEST pages of the VK47 and VK64 share, without widgets: the unit's instrument slot
// and the page's text section, the status every refresh shows (link, calibration with its wait
// box, the three alarm lights, the reference source and enable bits, the rescaling), the commands
// on registers 4 to 6 (presets, the reference slider, the enable and source toggles, rescaling),
// guarded writes of one byte of a register, the off-line answer of the setting spins, and the
// calibrate and reset pulses.
//
// Where the two units differ the page says how (Shape): the VK47 flips a bit of register 4 on the
// word it has just read from the unit and pulses through the running thread; the VK64 flips the
// image's word and pulses with its thread out of the way. Each page's own logic (TVKVK47Page,
// TVKVK64Page) builds on this; the forms (TFormVK47Test1, TFormVK64Test1, with the rows they share
// in TVKByteTestForm) lay out the controls, show what the logic returns and forward the user's
// actions.
#include "VKByteRegs.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TVKStrumMBus;

// What both pages show from registers 3, 4 and 6 at a refresh.
struct TVKByteStatus {
    bool calibrating = false;            // register 3 bit 3
    bool ledOn = false;                  // register 3 bit 2 ("ON"); every light is on while calibrating
    bool ledHB = false;                  // register 3 bit 1
    bool ledSC = false;                  // register 3 bit 0
    bool referenceFromSerial = false;    // register 4 bit 1: the slider and presets are shown
    bool enabled = false;                // register 4 bit 2: the slider is usable
    int rescaling = 0;                   // register 6 in percent
};

class TVKBytePage
{
public:
    struct Shape {
        int slot = 0;                        // instrument slot of the unit
        QString textSection;                 // the page's language section
        bool readsBeforeToggle = false;      // a toggle flips the word read from the unit first
        bool pulsesWithThreadStopped = false;   // pulses are written directly, the thread freed
    };

    TVKBytePage(TVKTestSession &session, Shape shape);
    // Closes the calibration wait box when it is up: nobody else would.
    ~TVKBytePage();
    TVKBytePage(const TVKBytePage &) = delete;
    TVKBytePage &operator=(const TVKBytePage &) = delete;

    TVKTestSession &Session() { return m_session; }
    int Slot() const { return m_shape.slot; }
    TVKStrumMBus *Strum() const;
    // Word n of the unit's image (0 without an instrument).
    uint16_t Reg(int n) const;
    QString Text(const QString &key) const;
    // The unit's last transaction failed.
    bool LinkError() const;

    // ---- refresh ----
    // Registers 3, 4 and 6 as shown. Calibration starting puts up the wait box with the status-bar
    // progress; calibration over takes it down.
    TVKByteStatus Status();
    // Takes the calibration wait box down (going off line).
    void EndCalibrationWait();

    // ---- commands (nothing is written without the thread) ----
    void Preset(int value);                              // register 5 := value
    // The user moved the reference slider: register 4 read, then register 5 := position while
    // the reference comes from the serial line.
    void ReferenceMoved(int position);
    // Register 6 := percent x 255 / 100; nothing for an empty field.
    void RescalingCommit(std::optional<int> percent);
    // Flips bit `mask` of register 4. Returns the bit's new state as written, or nothing when the
    // word could not be read (then nothing is written).
    std::optional<bool> Toggle(uint16_t mask);
    bool CommandBit(uint16_t mask) const { return Reg(4) & mask; }
    // A toggle button clicked: flips the bit, then the button shows the bit as the image holds it.
    bool ToggleClick(uint16_t mask)
    {
        Toggle(mask);
        return CommandBit(mask);
    }
    // A guarded table: the write-enable word, then the register's new word (then its read).
    void WriteGuarded(int reg, uint16_t word, uint16_t delayMs = 40, bool reread = false);
    void WriteHighByte(int reg, int value);
    void WriteLowByte(int reg, int value);
    // Off line: "ClickOnline" in red, and true (the key is taken, nothing written).
    bool OffLineKey();

    // ---- pulses ----
    // Bit 0 (calibrate) or bit 3 (reset) of register 4 set, 500 ms with the GUI running, then
    // cleared. `pressed` shows the button down during the pulse and up after it. Calibration asks
    // first when the option says so, in the text section of the recipe `recipeKey`. Reset does
    // nothing while the unit calibrates (the VK64 restarts its thread all the same).
    void Calibrate(const QString &recipeKey, const std::function<void(bool)> &pressed);
    void Reset(const std::function<void(bool)> &pressed);

private:
    void pulseThroughThread(uint16_t mask, bool reread, const std::function<void(bool)> &pressed);
    bool pulseDirect(uint16_t mask, bool readBack, const std::function<void(bool)> &pressed);

    TVKTestSession &m_session;
    Shape m_shape;
    bool m_calWait = false;   // the calibration wait box is up
    bool m_inPulse = false;
};
