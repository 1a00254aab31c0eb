#pragma once
// One register word of an instrument's image: its value, the value before the last read, and
// conversions for display. The pair (previous, current) is one atomic word, so a polling thread
// may update it while the GUI reads Changed() and the value consistently.
#include <QString>
#include <atomic>
#include <cstdint>

class TVKStrumMBus;

class TVKStrumVarMBus
{
public:
    TVKStrumVarMBus() = default;
    void Create(uint16_t N, TVKStrumMBus *strum);

    uint16_t fVal() const { return static_cast<uint16_t>(m_word.load() & 0xFFFF); }
    int16_t fOldVal() const { return static_cast<int16_t>(m_word.load() >> 16); }
    void SetVal(uint16_t v);                 // current value; the previous one stays
    void Set(uint16_t oldVal, uint16_t v);   // both at once
    void Shift(uint16_t v);                  // previous := current, current := v

    uint16_t AsWord() const { return fVal(); }
    int16_t AsInteger() const { return static_cast<int16_t>(fVal()); }
    double AsExtended() const { return static_cast<double>(fVal()); }
    QString AsHex() const;      // four upper-case hex digits
    QString AsString() const;   // unsigned decimal
    QString AsChars() const;    // two characters, high byte first
    // The word differs from its value before the last read (compared as signed 16-bit).
    bool Changed() const;

    // Reads this register from the unit; on failure the value stays. True when it failed.
    bool ReadVal();
    // Writes this register; the value becomes what the write returned (0 after a failure).
    uint16_t WriteVal(uint16_t V);
    // Writes while the instrument is ready; the value then becomes what the write returned.
    void WriteDirectVal(uint16_t V);

    TVKStrumMBus *Strum = nullptr;
    uint16_t Num = 0;
    std::atomic<bool> ToWrite{false};

private:
    std::atomic<uint32_t> m_word{0};   // previous value << 16 | current value
};
