#pragma once
// The simulated controller unit: holding registers, coils, the knobs that make it misbehave, and
// the handling of one RTU request frame. Transports (the pseudo-terminal server and the in-process
// loopback master) hand it frames and put its replies on their line.
#include "SimTrace.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class UnitModel
{
public:
    static constexpr int RegisterSpace = 65536;

    UnitModel();

    // ---- register map (thread-safe) ----
    uint16_t reg(int address) const;
    void setReg(int address, uint16_t value);
    void setRegs(int address, const std::vector<uint16_t> &values);
    bool coil(int address) const;
    void setCoil(int address, bool value);
    // Highest data address + 1 the unit answers for; beyond it, exception 2.
    void setRegisterLimit(int limit);
    // Register writes in [first, last] are acknowledged but ignored unless register guardReg holds
    // word (units that need a write-enable word first). With windowMs > 0 the word opens the
    // registers only for that long after it was written.
    void setWriteGuard(int guardReg, uint16_t word, int first, int last, int windowMs = 0);
    void clearWriteGuards();
    // Called after every register write the unit accepted (address, value), for units that react.
    // The hook may call setReg/reg. There is one hook: only the family's unit class (UnitClasses.h)
    // installs it, and a family's reactions all go through that one class.
    using WriteHook = std::function<void(UnitModel &, int address, uint16_t value)>;
    void setWriteHook(WriteHook hook);
    // From inside the write hook: a note for the trace entry of the request being served.
    void noteRequest(const std::string &note) { m_hookNote = note; }
    // Called after every coil write the unit accepted (FC5 and FC15), under the same rules.
    using CoilHook = std::function<void(UnitModel &, int coil, bool value)>;
    void setCoilHook(CoilHook hook);

    // Resets the map and loads a model's registers; false for an unknown key.
    bool applyPreset(const std::string &modelKey);
    static std::vector<std::string> presetKeys();
    std::string preset() const;

    // ---- knobs (safe to change while serving) ----
    std::atomic<int> address{1};          // slave address it answers to
    std::atomic<int> baud{19200};         // requests at another line baud get no answer
    std::atomic<bool> silent{false};      // no unit on the line
    std::atomic<int> responseDelayMs{0};  // added before each reply
    // Every lateEvery-th reply the unit gives (counting from its first: 1 every reply, 2 every
    // second) waits lateDelayMs instead of responseDelayMs; 0 never.
    std::atomic<int> lateEvery{0};
    std::atomic<int> lateDelayMs{0};
    // A register that reads as the serial number of the request reading it (1 for the first frame
    // the unit received, counting every frame it heard, low 16 bits); -1 none.
    std::atomic<int> serialRegister{-1};
    std::atomic<bool> corruptNextCrc{false}; // one reply with a wrong CRC
    std::atomic<bool> lineTiming{false};  // pace replies like a real line (pty transport)
    std::atomic<int> midReplyPauseMs{0};  // a stall halfway through each reply, as from a USB adapter
    std::atomic<bool> wrongBaudNoise{false}; // at a wrong baud, answer noise instead of silence
    std::atomic<bool> garbage{false};     // every reply replaced by bytes that are no frame
    // A floating line or a second talker: one noise byte every babbleMs while it is above 0
    // (pty transport).
    std::atomic<int> babbleMs{0};
    enum class Fault { None, Short, Long, OtherAddress, Trailing };  // Trailing: stray bytes after the frame
    std::atomic<Fault> nextFault{Fault::None}; // one bad reply
    // Exception code for a function (and data address, -1 any); 0 clears.
    void setException(int function, int address, int code);
    void clearExceptions();

    // ---- one request ----
    struct Reply {
        bool answer = false;
        std::vector<uint8_t> bytes;
        uint64_t seq = 0;     // trace entry
        int delayMs = 0;
    };
    // frame: a whole request as received (CRC included); lineBaud: the baud the master had set.
    Reply handleFrame(const uint8_t *frame, size_t len, int lineBaud);

    SimTrace &trace() { return m_trace; }
    const SimTrace &trace() const { return m_trace; }

private:
    std::vector<uint8_t> execute(const uint8_t *f, size_t len, SimRequest &r);
    std::vector<uint8_t> exceptionReply(int slave, int function, int code, SimRequest &r);
    bool guarded(int address) const;
    int exceptionFor(int function, int address) const;

    mutable std::recursive_mutex m_lock;
    CoilHook m_coilHook;
    std::vector<uint16_t> m_regs;
    std::vector<uint8_t> m_coils;
    int m_regLimit = RegisterSpace;
    int m_coilLimit = 2000;
    struct Guard {
        int reg;
        uint16_t word;
        int first;
        int last;
        int windowMs = 0;
        std::chrono::steady_clock::time_point opened{};
    };
    std::vector<Guard> m_guards;
    WriteHook m_hook;
    std::string m_hookNote;
    std::map<std::pair<int, int>, int> m_exceptions;
    std::string m_preset;
    uint32_t m_noise = 0x1234567;
    std::atomic<uint64_t> m_frames{0};
    std::atomic<uint64_t> m_replies{0};
    uint64_t m_serial = 0;   // of the request being executed
    SimTrace m_trace;
};
