#pragma once
// One model's view of the unit: slave address, register and coil images, accepted model codes,
// and the transactions that fill them. No transaction lets an error out: InError tells the caller
// and, when logging is on, a red line goes to the communication log.
//
// Image words are atomics: a polling thread may fill them while the GUI thread reads them.
// An index outside an image lands on its spare last slot instead of outside the array.
#include "TVKStrumVarMBus.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TVKLogList;

class TVKSerPortMBus;
class MbusMaster;

template <class T> class VKImageArray
{
public:
    void Resize(int n)
    {
        m_size = n < 1 ? 1 : n;
        m_data = std::make_unique<T[]>(m_size);
    }
    T &operator[](int i) { return m_data[Slot(i)]; }
    const T &operator[](int i) const { return m_data[Slot(i)]; }
    int Size() const { return m_size; }

private:
    int Slot(int i) const { return i >= 0 && i < m_size ? i : m_size - 1; }
    std::unique_ptr<T[]> m_data;
    int m_size = 0;
};

class TVKStrumMBus
{
public:
    TVKStrumMBus(uint16_t Adr, uint16_t NumPar, uint16_t NumBit, TVKSerPortMBus *port, uint16_t Tp, uint16_t Tp2);
    TVKStrumMBus(const TVKStrumMBus &) = delete;
    TVKStrumMBus &operator=(const TVKStrumMBus &) = delete;

    TVKSerPortMBus *Ref = nullptr;
    VKImageArray<std::atomic<uint16_t>> ParVal;   // last value read per parameter (NumPar+1 words)
    VKImageArray<TVKStrumVarMBus> Par;            // word objects for parameters 0..NumPar-1
    VKImageArray<std::atomic<bool>> ParBit;       // coil image: index i is coil reference i+1
    uint16_t ParCount = 0;                        // NumPar
    uint16_t ParCountBit = 0;                     // NumBit
    bool Enabled = false;
    std::atomic<uint16_t> ID{1};
    std::atomic<bool> InError{false};
    // Link evidence from every transaction of this instrument, on any thread: transactions in a
    // row that got no valid reply (time-out, bad frame, port failure; an exception reply is an
    // answer), whether the last of them failed on the port itself (device gone, port closed), and
    // the number of answers so far.
    std::atomic<uint32_t> NoAnswerCount{0};
    std::atomic<bool> PortFailed{false};
    std::atomic<uint64_t> AnswerCount{0};
    // Transactions that got no valid reply so far, never reset: whether any of the reads of a
    // piece of work went unanswered, whatever answered after them.
    std::atomic<uint64_t> SilenceCount{0};
    // Writes of this instrument that failed so far, on any thread: a page tells by it whether the
    // writes of an operation of its own reached the unit.
    std::atomic<uint32_t> WriteFailures{0};
    // Which answered read each register word's value comes from, and the latest of them: numbers
    // drawn from one counter of the whole program at every answered read, 0 before the first. A
    // live view tells by them whether a value was read since it last looked (a write, a refused
    // or an unanswered read leaves them as they were).
    VKImageArray<std::atomic<uint64_t>> ReadNo;
    std::atomic<uint64_t> LastReadNo{0};
    int16_t ErrorLevel = 0;
    int16_t Retray = 3;
    std::atomic<bool> Ready{true};
    uint16_t VKType = 0;
    uint16_t VKType2 = 0;
    std::atomic<bool> IsWritig{false};
    uint16_t Par121 = 121;
    uint16_t ParCheck = 121;
    int16_t VKWaitReadRepply = 5;
    int16_t VKWaitReadAfter = 0;
    int16_t VKWaitWriteRepply = 5;
    int16_t VKWaitWriteAfter = 10;
    uint16_t MaskForUpload = 0x00FF;

    // Register P is reference P+1. Valid P are 0..NumPar-1; a block from P of N words needs
    // P+N <= NumPar; anything else is refused without traffic (InError, red line, result 0).
    uint16_t VKReadID(int P);                 // the value; 0 on failure
    uint16_t VKReadID(int P, int N);          // image word P; 0 on failure
    // The same; `store` runs once the words are in the image and before the reading is numbered,
    // so that what it copies elsewhere (the recipe's live values) belongs to the same reading.
    uint16_t VKReadID(int P, int N, const std::function<void()> &store);
    // Count coils from reference Start into image indexes Start-1.. ; returns image bit Start-1.
    bool VKReadBitID(int Start, int Count);
    uint16_t VKWriteID(int P, uint16_t V);    // V, or 0 on failure
    uint16_t fVKWriteID(int P, uint16_t V) { return VKWriteID(P, V); }
    // Writes use InError to tell a failure; these two return what they were given either way.
    uint16_t VKWriteMultipleID(int P, const std::vector<uint16_t> &Values);   // the first value
    bool VKWriteBitID(int Bit, bool Value);   // coil reference Bit+1; returns Value

    // Unit probe: reads ParCheck twice (the first answer may be stale after a baud change) and
    // tells whether the second read succeeded.
    bool VKCheckID();
    // Model check on the cached model code: true when 0 or equal to a type code (all masked).
    bool Check121(uint16_t Mask);
    // Model check that reads the model code first; a failed read fails the check.
    bool Check121();

    void SetAddress(uint16_t Adr) { ID = Adr; }
    void VKFree() {}

private:
    void noteRead(int P, int N);
    void noteAnswer();
    void noteNoAnswer(bool portFailed);
    bool Transact(const std::function<void(MbusMaster &)> &op);
    // One write: IsWritig around the transaction, InError on failure (or when out of range).
    bool WriteTransact(bool inRange, const std::function<void(MbusMaster &)> &op);
    // The write log list when the write log is on, else null.
    TVKLogList *WriteLog() const;
    // Red error line of a failed write ("Write" or "WriteBit", "Par" or "Coil").
    void LogWriteError(TVKLogList *log, const char *what, const char *target, int id, int where) const;
    int StrumIndex() const;
};
