/*
 * Carries out one instrument's Modbus reads and writes through its port's master and keeps the
 * instrument's register and coil images. Every exchange goes through Transact, which turns
 * exceptions into InError plus answer and no-answer counts, and tells the port when an error
 * clears so the status bar is updated. Reads copy values into ParVal and Par, stamp each register
 * with a shared reading number, and log to the port's read list. Writes go through WriteTransact,
 * which marks IsWritig and counts failures, and log to the write list. Parameter and coil numbers
 * are zero-based here and sent one higher, except coil reads, whose Start is already one-based.
 */
#include "TVKStrumMBus.h"

#include "MbusMaster.h"
#include "TVKSerPortMBus.h"

namespace {

// These are colour tags for the log window. Each green or blue span closes with kFontEnd; the red
// opening also starts bold.
const QString kGreen = QStringLiteral("<FONT color=\"clGreen\">");
const QString kBlue = QStringLiteral("<FONT color=\"clBlue\">");
const QString kRedOpen = QStringLiteral("<FONT color=\"clRed\"><B>");
const QString kFontEnd = QStringLiteral("</FONT>");

} // namespace

TVKStrumMBus::TVKStrumMBus(uint16_t Adr, uint16_t NumPar, uint16_t NumBit, TVKSerPortMBus *port, uint16_t Tp, uint16_t Tp2)
    : Ref(port), ParCount(NumPar), ParCountBit(NumBit), VKType(Tp), VKType2(Tp2)
{
    // Each image has one element more than NumPar, so index NumPar exists, although reads stop
    // below ParCount.
    ParVal.Resize(NumPar + 1);
    Par.Resize(NumPar + 1);
    ReadNo.Resize(NumPar + 1);
    for (int i = 0; i < NumPar + 1; ++i)
        Par[i].Create(static_cast<uint16_t>(i), this);
    // ParBit likewise has NumBit+1 entries, while coil reads touch only indexes 0..ParCountBit-1.
    ParBit.Resize(NumBit + 1);
    ID = Adr;
    Ready = true;
    IsWritig = false;
}

int TVKStrumMBus::StrumIndex() const
{
    // This is the port's active index, not this instrument's own slot, and 0 when there is no
    // port.
    return Ref ? Ref->ActiveStrumIndex.load() : 0;
}

bool TVKStrumMBus::Transact(const std::function<void(MbusMaster &)> &op)
{
    MbusMaster *m = Ref ? Ref->MBMaster() : nullptr;
    // Having no master, as before the first Connect, counts as silence caused by a port failure.
    if (!m) {
        InError = true;
        noteNoAnswer(true);
        return false;
    }
    try {
        op(*m);
        // The exchange reports whether the instrument was in error before this success, so
        // ErrorCleared runs only on the way out of error.
        const bool wasInError = InError.exchange(false);
        noteAnswer();
        if (wasInError && Ref)
            Ref->ErrorCleared();
        return true;
    } catch (const MbusError &e) {
        InError = true;
        // An exception reply is still an answer from the unit. A bad request counts neither way.
        // Anything else is silence, marked as a port failure when the error kind says the port
        // failed.
        if (e.kind() == MbusError::ExceptionReply)
            noteAnswer();
        else if (e.kind() != MbusError::BadRequest)
            noteNoAnswer(e.kind() == MbusError::PortError);
        return false;
    } catch (const std::exception &) {
        // Other exceptions set InError without touching any count.
        InError = true;
        return false;
    }
}

void TVKStrumMBus::noteRead(int P, int N)
{
    // One counter is shared by every instrument, so a higher number means a later read across all
    // of them. A block read of 3 registers stamps all 3 with the same number.
    static std::atomic<uint64_t> readings{0};
    const uint64_t no = ++readings;
    for (int r = 0; r < N; ++r)
        ReadNo[P + r] = no;
    LastReadNo = no;
}

void TVKStrumMBus::noteAnswer()
{
    // An answer resets the run of silences, but SilenceCount keeps its total.
    NoAnswerCount = 0;
    PortFailed = false;
    ++AnswerCount;
}

void TVKStrumMBus::noteNoAnswer(bool portFailed)
{
    ++NoAnswerCount;
    ++SilenceCount;
    PortFailed = portFailed;
}

// ---- reads ----

uint16_t TVKStrumMBus::VKReadID(int P)
{
    const int id = ID;
    uint16_t value = 0;
    // Parameter P is register P+1 on the wire. An out-of-range P sends nothing, sets InError and
    // is logged as an error.
    const bool inRange = P >= 0 && P < ParCount;
    const bool ok = inRange && Transact([&](MbusMaster &m) { m.readMultipleRegisters(id, P + 1, &value, 1); });
    if (!inRange)
        InError = true;
    TVKLogList *log = Ref ? Ref->VKMemoLog : nullptr;
    const bool logOn = log && Ref->VKMemoLogEnabled;
    if (!ok) {
        if (logOn)
            log->Append(VKLogTimeText() + kRedOpen + VKLogInd + " -ERROR Read ID:" + QString::number(id) + " Par:"
                        + QString::number(P) + "Err:" + "</B></FONT>" + " StrumIdex:" + QString::number(StrumIndex()) + " ");
        // A failure returns 0 and leaves the images unchanged.
        return 0;
    }
    ParVal[P] = value;
    Par[P].SetVal(value);
    noteRead(P, 1);
    if (logOn && !Ref->VKMemoLogOnlyError)
        log->Append(VKLogTimeText() + VKLogInd + kGreen + " Read ID: " + QString::number(id) + " Par:" + QString::number(P)
                    + kFontEnd + "-> Val" + QString::number(value) + " Hex:" + VKLogHex4(value));
    return value;
}

uint16_t TVKStrumMBus::VKReadID(int P, int N) { return VKReadID(P, N, {}); }

uint16_t TVKStrumMBus::VKReadID(int P, int N, const std::function<void()> &store)
{
    const int id = ID;
    // For an impossible N the buffer is empty; inRange is then false as well, so no transaction
    // runs.
    std::vector<uint16_t> values(N > 0 && N <= MbusMaster::MaxReadRegisters ? N : 0);
    const bool inRange = P >= 0 && N >= 1 && N <= MbusMaster::MaxReadRegisters && P + N <= ParCount;
    const bool ok = inRange && Transact([&](MbusMaster &m) { m.readMultipleRegisters(id, P + 1, values.data(), N); });
    if (!inRange)
        InError = true;
    TVKLogList *log = Ref ? Ref->VKMemoLog : nullptr;
    const bool logOn = log && Ref->VKMemoLogEnabled;
    if (!ok) {
        if (logOn)
            log->Append(VKLogTimeText() + kRedOpen + VKLogInd + " -ERROR Read ID:" + QString::number(id) + " Par:"
                        + QString::number(P) + "Err:" + "</B></FONT>" + " StrumIdex:" + QString::number(StrumIndex()) + " ");
        return 0;
    }
    // The images are updated before store runs, so store sees the new values; the reading number
    // is stamped afterwards.
    for (int r = 0; r < N; ++r) {
        const uint16_t old = ParVal[P + r];
        ParVal[P + r] = values[r];
        Par[P + r].Set(old, values[r]);
    }
    if (store)
        store();
    noteRead(P, N);
    if (logOn && !Ref->VKMemoLogOnlyError) {
        // Detailed logging puts every register of the block on one line; otherwise only the first
        // register is logged.
        if (Ref->VKMemoLogEnabledDeatil) {
            QString line = VKLogTimeText() + "ID: " + QString::number(id);
            for (int r = 0; r < N; ++r)
                line += VKLogInd + kGreen + " Read Par:" + QString::number(P + r) + kFontEnd + "-> Val: "
                      + QString::number(values[r]) + " Hex:" + VKLogHex4(values[r]) + "<br>";
            log->Append(line);
        } else {
            log->Append(VKLogTimeText() + VKLogInd + kGreen + " Read ID: " + QString::number(id) + " Par:"
                        + QString::number(P) + kFontEnd + "-> Val" + QString::number(values[0]) + " Hex:"
                        + VKLogHex4(values[0]));
        }
    }
    // The first register of the block is returned.
    return ParVal[P];
}

bool TVKStrumMBus::VKReadBitID(int Start, int Count)
{
    const int id = ID;
    // Start is one-based: Start 1 with Count 8 reads image indexes 0..7, and Start-1+Count must
    // not pass ParCountBit.
    const bool inRange = Start >= 1 && Count >= 1 && Count <= MbusMaster::MaxReadCoils && Start - 1 + Count <= ParCountBit;
    // The buffer holds at least one element, so it is valid even for a refused request; the
    // trailing () zeroes it.
    std::unique_ptr<bool[]> bits(new bool[inRange ? Count : 1]());
    const bool ok = inRange && Transact([&](MbusMaster &m) { m.readCoils(id, Start, bits.get(), Count); });
    if (!inRange)
        InError = true;
    TVKLogList *log = Ref ? Ref->VKMemoLog : nullptr;
    const bool logOn = log && Ref->VKMemoLogEnabled;
    if (!ok) {
        if (logOn)
            log->Append(VKLogTimeText() + kRedOpen + VKLogInd + " -ERROR Read ID:" + QString::number(id) + " Bit:"
                        + QString::number(Start) + "Err:" + "</B></FONT>" + " StrumIdex:" + QString::number(StrumIndex())
                        + " ");
        return inRange ? ParBit[Start - 1].load() : false;   // the image as it was
    }
    // Coil reference Start is image index Start-1: store, return and log the coils actually read.
    for (int q = 0; q < Count; ++q)
        ParBit[Start - 1 + q] = bits[q];
    if (logOn && !Ref->VKMemoLogOnlyError) {
        if (Ref->VKMemoLogEnabledDeatil) {
            QString line = VKLogTimeText() + "ID: " + QString::number(id);
            for (int q = 0; q < Count; ++q)
                line += VKLogInd + kGreen + " Read Bit:" + QString::number(Start + q) + kFontEnd + "-> Bit: "
                      + VKLogBool(ParBit[Start - 1 + q]) + "<br>";
            log->Append(line);
        } else {
            log->Append(VKLogTimeText() + VKLogInd + kGreen + " Read Bit ID: " + QString::number(id) + " Bit:"
                        + QString::number(Start) + kFontEnd + "-> Val" + VKLogBool(ParBit[Start - 1]));
        }
    }
    return ParBit[Start - 1];
}

// ---- writes ----

bool TVKStrumMBus::WriteTransact(bool inRange, const std::function<void(MbusMaster &)> &op)
{
    // IsWritig is true only while the exchange runs. An out-of-range request sends nothing but
    // still counts as a write failure.
    IsWritig = true;
    const bool ok = inRange && Transact(op);
    IsWritig = false;
    if (!ok) {
        InError = true;
        ++WriteFailures;
    }
    return ok;
}

TVKLogList *TVKStrumMBus::WriteLog() const
{
    // This is null unless write logging is enabled, and then every write logs nothing.
    return Ref && Ref->VKMemoWriteLogEnabled ? Ref->VKMemoWriteLog : nullptr;
}

void TVKStrumMBus::LogWriteError(TVKLogList *log, const char *what, const char *target, int id, int where) const
{
    log->Append(VKLogTimeText() + kRedOpen + VKLogInd + " -ERROR " + what + " ID:" + QString::number(id) + " "
                + target + ":" + QString::number(where) + "Err:" + "</B></FONT>" + " StrumIdex:"
                + QString::number(StrumIndex()) + " ");
}

uint16_t TVKStrumMBus::VKWriteID(int P, uint16_t V)
{
    const int id = ID;
    // A P outside 0..65535 is refused without sending anything.
    const bool inRange = P >= 0 && P < 65536;
    const bool ok = WriteTransact(inRange, [&](MbusMaster &m) { m.writeSingleRegister(id, P + 1, V); });
    TVKLogList *log = WriteLog();
    const bool logOn = log != nullptr;
    if (!ok) {
        if (logOn)
            LogWriteError(log, "Write", "Par", id, P);
        return 0;
    }
    if (logOn)
        log->Append(VKLogTimeText() + VKLogInd + kBlue + " Write ID: " + QString::number(id) + " Par:" + QString::number(P)
                    + kFontEnd + "-> Val" + QString::number(V) + " Hex:" + VKLogHex4(V));
    return V;
}

uint16_t TVKStrumMBus::VKWriteMultipleID(int P, const std::vector<uint16_t> &Values)
{
    const int id = ID;
    const int n = static_cast<int>(Values.size());
    // The block must stay within the master's per-request limit and end at or below parameter
    // 65536.
    const bool inRange = P >= 0 && n >= 1 && n <= MbusMaster::MaxWriteRegisters && P + n <= 65536;
    const bool ok = WriteTransact(inRange, [&](MbusMaster &m) { m.writeMultipleRegisters(id, P + 1, Values.data(), n); });
    TVKLogList *log = WriteLog();
    const bool logOn = log != nullptr;
    if (!ok) {
        if (logOn)
            LogWriteError(log, "Write", "Par", id, P);
        return Values.empty() ? 0 : Values[0];   // InError tells the failure
    }
    // Unlike single writes, a block write's success line is also suppressed by the read log's
    // only-errors setting.
    if (logOn && !Ref->VKMemoLogOnlyError)
        log->Append(VKLogTimeText() + VKLogInd + kBlue + " Write Multiple vals ID: " + QString::number(id)
                    + " Par Start:" + QString::number(P) + kFontEnd + "-> First Val:" + QString::number(Values[0])
                    + " Hex:" + VKLogHex4(Values[0]));
    return Values[0];
}

bool TVKStrumMBus::VKWriteBitID(int Bit, bool Value)
{
    const int id = ID;
    const bool inRange = Bit >= 0 && Bit < 65536;
    const bool ok = WriteTransact(inRange, [&](MbusMaster &m) { m.writeCoil(id, Bit + 1, Value); });
    TVKLogList *log = WriteLog();
    const bool logOn = log != nullptr;
    if (!ok) {
        if (logOn)
            LogWriteError(log, "WriteBit", "Coil", id, Bit);
        return Value;   // InError tells the failure
    }
    if (logOn)
        log->Append(VKLogTimeText() + VKLogInd + kBlue + " Write Bit ID: " + QString::number(id) + " Coil:"
                    + QString::number(Bit) + kFontEnd + "-> Val" + VKLogBool(Value));
    return Value;
}

// ---- probe and model check ----

bool TVKStrumMBus::VKCheckID()
{
    // Messages are processed around each probe read, so the window keeps responding during a
    // search.
    VKCommProcessMessages();
    // The check parameter is read twice and only the second result counts. ReadVal gives true on
    // failure, as Check121 also uses it, hence the negation.
    Par[ParCheck].ReadVal();
    VKCommProcessMessages();
    return !Par[ParCheck].ReadVal();
}

bool TVKStrumMBus::Check121(uint16_t Mask)
{
    // This uses the stored image without reading, and a masked value of 0 is accepted. For
    // example, with Mask 0x00FF, image 0x1234 and VKType 0x0534, both mask to 0x34, so the result
    // is true.
    const uint16_t v = ParVal[Par121] & Mask;
    return v == 0 || v == (VKType & Mask) || v == (VKType2 & Mask);
}

bool TVKStrumMBus::Check121()
{
    if (Par[Par121].ReadVal())
        return false;
    // This overload reads the parameter first, then compares the masked value with the unmasked
    // VKType and VKType2; a masked 0 matches only when one of them is 0.
    const uint16_t v = Par[Par121].fVal() & MaskForUpload;
    return v == VKType || v == VKType2;
}
