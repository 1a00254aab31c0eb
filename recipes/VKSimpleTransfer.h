#pragma once
// Send and read of the VK47 (VK58M) and VK64 recipes. These units keep their settings as bytes,
// two to a register, so their recipes have named fields instead of a parameter table and travel
// register by register: a send writes the write-enable word to register 123 and then the packed
// registers 50 ms apart; a read takes the registers and unpacks them.
//
// The engine holds the whole behaviour and runs on timers on the GUI thread (the waits between
// transactions are timer states); TFormSimpleDownLoad and TFormSimpleUpLoad start it and wait for
// its end. Tests run it without a display by calling Tick() themselves.
//
// A send follows the send rule of TVKSendLedger (whole, or says what it left). The write-enable
// word is written again before a configuration write that could otherwise arrive after the unit's
// window has closed (a unit that answers late); a VK47 send then reads back what it wrote, since a
// unit that still got a value too late acknowledges it without taking it. Any failed transaction
// fails a read at once: it keeps the words aside and stores them into the recipe only when every
// register was read; a read the unit cut after it was found says so, not "unit not found".
// Bytes are masked to 8 bits when packed: an out-of-range value never spills into its neighbour.
#include "VKTransferEngine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class TVKRecipes;
class TVKRecipesVK47;
class TVKRecipesVK64;
class TVKSerPortMBus;
class TVKStrumMBus;

// Load wiring of a VK47 read (see VKConnection47).
struct TVKWiring47 {
    uint16_t loadType = 0;
    uint16_t phases = 0;   // 0: not chosen yet
};

class TVKSimpleTransfer : public QObject
{
    Q_OBJECT
public:
    enum class Op { Idle, Send47, Send64, Read47, Read64 };
    enum class Result { None, Done, NoUnit, WrongModel, TransferFailed, PartlySent };

    // Instrument slots of the port object.
    static constexpr int SlotVK47 = 0;
    static constexpr int SlotVK64 = 1;
    static constexpr int WaitMs = 50;

    // One transaction of a sequence: a single-register write or read, after waitMs. A read with
    // verify set checks that the unit holds value, written earlier in the same send.
    struct Step {
        bool write = false;
        int reg = 0;
        uint16_t value = 0;
        int waitMs = 0;
        bool verify = false;
        bool operator==(const Step &o) const
        {
            return write == o.write && reg == o.reg && value == o.value && waitMs == o.waitMs && verify == o.verify;
        }
    };

    explicit TVKSimpleTransfer(QObject *parent = nullptr);
    ~TVKSimpleTransfer() override;

    // Starts a send (recipe to unit) or read (unit to recipe) on the model's instrument of port.
    // endMessage: the success message is shown (MsgMode 1 of a send; a read started by its form).
    // With timers the steps run by themselves; without, the caller calls Tick() until Running()
    // is false. A start while a transfer runs is refused (false).
    bool BeginSend47(TVKRecipesVK47 &rec, TVKSerPortMBus &port, bool endMessage, bool timers = true);
    bool BeginSend64(TVKRecipesVK64 &rec, TVKSerPortMBus &port, bool endMessage, bool timers = true);
    // A VK47 read given a wiring stores it with the values read, and only then.
    bool BeginRead47(TVKRecipesVK47 &rec, TVKSerPortMBus &port, bool endMessage, bool timers = true,
                     std::optional<TVKWiring47> wiring = std::nullopt);
    bool BeginRead64(TVKRecipesVK64 &rec, TVKSerPortMBus &port, bool endMessage, bool timers = true);

    void Tick();
    bool Running() const { return m_op != Op::Idle; }
    // What runs now (Idle between transfers).
    Op Operation() const { return m_op; }
    Result LastResult() const { return m_result; }
    // The last send's account (see TVKSendLedger): registers the unit did not take (refused,
    // never sent, or not held when read back), and whether the send stopped.
    const TVKSendLedger &Ledger() const { return m_ledger; }
    std::vector<int> NotWritten() const { return m_ledger.NotWritten(); }
    bool Stopped() const { return m_ledger.Stopped(); }

    // The waits between transactions. Tests replace them (the engine then goes on at once after
    // calling delay); null restores the timer states.
    using DelayFn = std::function<void(int ms, bool processEvents)>;
    void SetDelay(DelayFn delay);
    bool HasDelay() const { return static_cast<bool>(m_delay); }

    // Sequences and packing, as the units keep their registers.
    static std::vector<Step> SendSteps47(const TVKRecipesVK47 &rec);
    static std::vector<Step> SendSteps64(const TVKRecipesVK64 &rec);
    // The reads after a VK47 send: every value it wrote (the write-enable word aside) is read back,
    // since a value that reaches the unit after its write window has closed is acknowledged and
    // not taken (a unit that answers late), with no exception to tell it.
    static std::vector<Step> VerifySteps47(const std::vector<Step> &sendSteps);
    static std::vector<int> ReadRegisters47();
    static std::vector<int> ReadRegisters64();
    // Stores read words (register -> word) into the recipe.
    static void Unpack47(TVKRecipesVK47 &rec, const std::map<int, uint16_t> &words);
    static void Unpack64(TVKRecipesVK64 &rec, const std::map<int, uint16_t> &words);
    // The caution a VK47 send shows for a cycle time other than 240 or an SSR level other than
    // 255; empty when there is none.
    static QString Caution47(const TVKRecipesVK47 &rec);

signals:
    void runningChanged(bool running);
    void finished();

private:
    bool begin(Op op, TVKRecipes &rec, TVKSerPortMBus &port, bool endMessage, bool timers);
    bool checks();
    void step();
    void schedule();
    void end();
    void finish(Result r);
    void failedTransaction(int reg);
    TVKSendLedger::Outcome writeStep(TVKStrumMBus &s, int reg, uint16_t value);
    void verifyStep(TVKStrumMBus &s, const Step &st);
    // Whether the write-enable word is to be written again before a write to reg.
    bool unlockDue(int reg) const;
    void sendStep(TVKStrumMBus &s, const Step &st);
    // On to the next step, or the end of the send.
    void next();
    void endSend();
    TVKStrumMBus *strum() const;

    Op m_op = Op::Idle;
    Result m_result = Result::None;
    TVKRecipes *m_rec = nullptr;
    TVKSerPortMBus *m_port = nullptr;
    bool m_endMessage = false;
    bool m_timers = false;
    int m_index = -1;   // -1: the unit checks come next
    std::vector<Step> m_steps;
    std::map<int, uint16_t> m_words;
    std::optional<TVKWiring47> m_wiring;
    TVKSendLedger m_ledger;
    QElapsedTimer m_unlockSent;
    QTimer m_timer;
    DelayFn m_delay;
};

// The engine the forms and the main window share (one transfer at a time on the port).
TVKSimpleTransfer &VKSimpleTransfer();
// Runs a started transfer to its end: ticks at once when the engine has a replaced delay, else
// waits on its timers with events processed. True when it ended with Done.
bool VKRunSimpleTransfer(TVKSimpleTransfer &engine);

// Called after a successful read, so the recipe's guided page rebuilds its tree and summary.
using TVKSimpleUploadedHook = std::function<void(TVKRecipes &)>;
void VKSetSimpleUploadedHook(TVKSimpleUploadedHook hook);

// Load wiring of a VK47 read. The unit does not report it, so the user states it in the read
// dialog; the recipe takes it together with the values read, and a read that fails leaves the
// recipe's own wiring as it was. Items 1 and 3 leave the phase count to a second choice, and the
// read waits for it.
struct TVKConnectionChoice {
    bool phasesShown = false;
    bool readEnabled = true;
    TVKWiring47 wiring;
};
TVKConnectionChoice VKConnection47(int item);
// Phase choice: item 0 is two phases, item 1 three; 0 for no choice.
uint16_t VKPhases47(int item);
