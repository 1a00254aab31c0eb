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
// A send is whole or says what it left: a write counts only when the unit answered it; a refused
// write is listed and the send goes on; a write without an answer stops the send (nothing more is
// written, even when the unit answers again), and the end names what did not go. The write-enable
// word is written again before a configuration write that could otherwise arrive after the unit's
// window has closed (a unit that answers late). Any failed transaction fails a read at once: it
// keeps the words aside and stores them into the recipe only when every register was read.
// Bytes are masked to 8 bits when packed: an out-of-range value never spills into its neighbour.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class TVKRecipes;
class TVKRecipesVK47;
class TVKRecipesVK64;
class TVKSerPortMBus;
class TVKStrumMBus;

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

    // One transaction of a sequence: a single-register write or read, after waitMs.
    struct Step {
        bool write = false;
        int reg = 0;
        uint16_t value = 0;
        int waitMs = 0;
        bool operator==(const Step &o) const
        {
            return write == o.write && reg == o.reg && value == o.value && waitMs == o.waitMs;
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
    bool BeginRead47(TVKRecipesVK47 &rec, TVKSerPortMBus &port, bool endMessage, bool timers = true);
    bool BeginRead64(TVKRecipesVK64 &rec, TVKSerPortMBus &port, bool endMessage, bool timers = true);

    void Tick();
    bool Running() const { return m_op != Op::Idle; }
    Result LastResult() const { return m_result; }
    // Registers of the last send that the unit did not take (refused or never sent), and whether a
    // silence stopped it.
    const std::vector<int> &NotWritten() const { return m_notWritten; }
    bool Stopped() const { return m_stopped; }

    // The waits between transactions. Tests replace them (the engine then goes on at once after
    // calling delay); null restores the timer states.
    using DelayFn = std::function<void(int ms, bool processEvents)>;
    void SetDelay(DelayFn delay);
    bool HasDelay() const { return static_cast<bool>(m_delay); }

    // Sequences and packing, as the units keep their registers.
    static std::vector<Step> SendSteps47(const TVKRecipesVK47 &rec);
    static std::vector<Step> SendSteps64(const TVKRecipesVK64 &rec);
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
    void failedTransaction();
    enum class WriteOutcome { Confirmed, Refused, NoAnswer };
    WriteOutcome writeStep(TVKStrumMBus &s, int reg, uint16_t value);
    // Whether the write-enable word is to be written again before a write to reg.
    bool unlockDue(int reg) const;
    void sendStep(TVKStrumMBus &s, const Step &st);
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
    std::vector<int> m_confirmed, m_refused, m_notWritten;
    bool m_stopped = false;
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
// dialog and the choice is stored in the recipe at once. Items 1 and 3 leave the phase count to a
// second choice, and the read waits for it.
struct TVKConnectionChoice {
    bool phasesShown = false;
    bool readEnabled = true;
};
TVKConnectionChoice VKSetConnection47(TVKRecipesVK47 &rec, int item);
// Phase choice: item 0 is two phases, item 1 three.
void VKSetPhases47(TVKRecipesVK47 &rec, int item);
