/*
 * Holds a simulated unit's registers and coils and answers RTU request frames against them.
 * handleFrame checks the CRC, the line baud, the address and the silent switch in that order.
 * Under the lock it then either returns a configured exception or runs execute, which decodes
 * function codes 1, 3, 5, 6, 8, 15 and 16 against the register and coil limits, passing writes
 * through guards and the hooks. The reply gets its CRC, or one armed fault, and a delay. Every
 * frame, answered or not, goes into the trace.
 */
#include "UnitModel.h"

#include "RtuCodec.h"

#include <algorithm>

UnitModel::UnitModel() : m_regs(RegisterSpace, 0), m_coils(RegisterSpace, 0) {}

uint16_t UnitModel::reg(int address) const
{
    std::lock_guard g(m_lock);
    return address >= 0 && address < RegisterSpace ? m_regs[address] : 0;
}

void UnitModel::setReg(int address, uint16_t value)
{
    std::lock_guard g(m_lock);
    if (address >= 0 && address < RegisterSpace)
        m_regs[address] = value;
}

void UnitModel::setRegs(int address, const std::vector<uint16_t> &values)
{
    std::lock_guard g(m_lock);
    for (size_t i = 0; i < values.size(); ++i)
        if (address + int(i) < RegisterSpace)
            m_regs[address + i] = values[i];
}

bool UnitModel::coil(int address) const
{
    std::lock_guard g(m_lock);
    return address >= 0 && address < RegisterSpace && m_coils[address];
}

void UnitModel::setCoil(int address, bool value)
{
    std::lock_guard g(m_lock);
    if (address >= 0 && address < RegisterSpace)
        m_coils[address] = value;
}

void UnitModel::setRegisterLimit(int limit)
{
    std::lock_guard g(m_lock);
    // A limit above RegisterSpace is cut to it, and a negative one becomes 0, which makes every
    // register read or write fail with exception 2.
    m_regLimit = std::clamp(limit, 0, RegisterSpace);
}

void UnitModel::setWriteGuard(int guardReg, uint16_t word, int first, int last, int windowMs)
{
    std::lock_guard g(m_lock);
    // opened starts at the clock's epoch, so a guard with a window refuses writes until its guard
    // register has been written.
    m_guards.push_back({guardReg, word, first, last, windowMs, {}});
}

void UnitModel::clearWriteGuards()
{
    std::lock_guard g(m_lock);
    m_guards.clear();
}

void UnitModel::setWriteHook(WriteHook hook)
{
    std::lock_guard g(m_lock);
    m_hook = std::move(hook);
}

void UnitModel::setCoilHook(CoilHook hook)
{
    std::lock_guard g(m_lock);
    m_coilHook = std::move(hook);
}

std::string UnitModel::preset() const
{
    std::lock_guard g(m_lock);
    return m_preset;
}

void UnitModel::setException(int function, int address, int code)
{
    std::lock_guard g(m_lock);
    // Code 0 removes the entry, so exceptionFor returns 0 for it again. Address -1 stands for
    // every address of that function.
    if (code == 0)
        m_exceptions.erase({function, address});
    else
        m_exceptions[{function, address}] = code;
}

void UnitModel::clearExceptions()
{
    std::lock_guard g(m_lock);
    m_exceptions.clear();
}

int UnitModel::exceptionFor(int function, int address) const
{
    // An exact function/address entry wins over the function's -1 entry. E.g. with {3,-1}=2 and
    // {3,100}=4, a read at 100 gets 4 and one at 101 gets 2. The callers hold the lock.
    auto it = m_exceptions.find({function, address});
    if (it == m_exceptions.end())
        it = m_exceptions.find({function, -1});
    return it == m_exceptions.end() ? 0 : it->second;
}

bool UnitModel::guarded(int address) const
{
    // A write is refused when any guard covering the address has its register not holding the
    // word, or has a positive window that has run out since that register was last written. Every
    // covering guard must allow the write.
    for (const auto &gd : m_guards)
        if (address >= gd.first && address <= gd.last) {
            if (m_regs[gd.reg] != gd.word)
                return true;
            if (gd.windowMs > 0 && std::chrono::steady_clock::now() - gd.opened > std::chrono::milliseconds(gd.windowMs))
                return true;
        }
    return false;
}

std::vector<uint8_t> UnitModel::exceptionReply(int slave, int function, int code, SimRequest &r)
{
    r.exception = code;
    std::vector<uint8_t> out{static_cast<uint8_t>(slave), static_cast<uint8_t>(function | 0x80),
                             static_cast<uint8_t>(code)};
    return out;
}

UnitModel::Reply UnitModel::handleFrame(const uint8_t *frame, size_t len, int lineBaud)
{
    SimRequest r;
    // Counted before any check, so bad frames get numbers too. The number stored for the last
    // executed frame is what a read of serialRegister returns.
    const uint64_t serial = ++m_frames;
    r.time = std::chrono::steady_clock::now();
    r.lineBaud = lineBaud;
    r.raw.assign(frame, frame + len);
    Reply reply;

    if (!rtu::crcOk(frame, len)) {
        r.note = "bad frame";
        if (len >= 2) {
            r.slave = frame[0];
            r.function = frame[1];
        }
        reply.seq = m_trace.add(std::move(r));
        return reply;
    }
    r.slave = frame[0];
    r.function = frame[1];
    // Address and count sit at bytes 2 to 5 for every function except diagnostics. Functions 5 and
    // 6 carry a value there instead, so their count is 1.
    if (len >= 6 && r.function != 8) {
        r.address = rtu::be16(frame + 2);
        r.count = (r.function == 5 || r.function == 6) ? 1 : rtu::be16(frame + 4);
    }

    std::vector<uint8_t> out;
    // The baud is checked before the address. With wrongBaudNoise the unit answers six
    // pseudo-random bytes drawn from the shared noise state, and the request is still traced as
    // unanswered.
    if (lineBaud != baud) {
        // A real unit hears noise at the wrong rate and keeps quiet (or babbles).
        r.note = "wrong baud";
        if (wrongBaudNoise) {
            std::lock_guard g(m_lock);
            for (int i = 0; i < 6; ++i) {
                m_noise = m_noise * 1103515245u + 12345u;
                reply.bytes.push_back(static_cast<uint8_t>(m_noise >> 16));
            }
            reply.answer = true;
        }
        reply.seq = m_trace.add(std::move(r));
        return reply;
    }
    // Slave 0 (broadcast) passes here and is executed, but no reply goes out.
    if (r.slave != address && r.slave != 0) {
        r.note = "other address";
        reply.seq = m_trace.add(std::move(r));
        return reply;
    }
    if (silent) {
        r.note = "silent";
        reply.seq = m_trace.add(std::move(r));
        return reply;
    }

    {
        std::lock_guard g(m_lock);
        // A configured exception replaces execution entirely, so a write it answers never lands.
        const int code = exceptionFor(r.function, r.address);
        m_serial = serial;
        out = code ? exceptionReply(r.slave, r.function, code, r) : execute(frame, len, r);
    }
    if (r.slave == 0) {
        r.note = "broadcast";
        reply.seq = m_trace.add(std::move(r));
        return reply;
    }

    // garbage scrambles the reply, keeping its length plus two bytes. It takes precedence over an
    // armed fault or CRC corruption, which both stay armed for a later reply.
    if (garbage) {
        // Bytes of the right length that are no frame: wrong address byte and broken CRC.
        std::lock_guard g(m_lock);
        out[0] = static_cast<uint8_t>(out[0] ^ 0x5A);
        for (size_t i = 1; i < out.size(); ++i) {
            m_noise = m_noise * 1103515245u + 12345u;
            out[i] = static_cast<uint8_t>(m_noise >> 16);
        }
        out.push_back(0xDE);
        out.push_back(0xAD);
        r.note = "garbage";
    } else {
        // exchange takes the armed fault and disarms it in one step, so each fault that is set
        // hits exactly one reply.
        const Fault fault = nextFault.exchange(Fault::None);
        switch (fault) {
        case Fault::None:
            rtu::appendCrc(out);
            break;
        case Fault::Short:
            rtu::appendCrc(out);
            // Drops the two CRC bytes and one data byte; e.g. an 8-byte write echo leaves 5 bytes.
            out.resize(out.size() - 3);
            r.note = "short reply";
            break;
        case Fault::Long:
            // One register more than asked, with a correct CRC: a well-formed frame of wrong size.
            if (out.size() >= 3 && r.function == 3) {
                // The byte count grows by 2 and one extra register follows; e.g. a 2-register read
                // (count 4) comes back with count 6 and three values.
                out[2] = static_cast<uint8_t>(out[2] + 2);
                out.push_back(0x12);
                out.push_back(0x34);
            } else {
                out.push_back(0x00);
            }
            rtu::appendCrc(out);
            r.note = "long reply";
            break;
        case Fault::Trailing:
            rtu::appendCrc(out);
            out.insert(out.end(), {0x00, 0x5A, 0xC3});
            r.note = "bytes after the reply";
            break;
        case Fault::OtherAddress:
            // The address byte is changed before the CRC is added, with 247 wrapping to 1, so the
            // frame checks out but seems to come from another unit.
            out[0] = static_cast<uint8_t>(out[0] == 247 ? 1 : out[0] + 1);
            rtu::appendCrc(out);
            r.note = "reply from other address";
            break;
        }
        // Armed separately from the fault. Flipping the last byte breaks the CRC whatever fault
        // was applied.
        if (corruptNextCrc.exchange(false)) {
            out.back() ^= 0xFF;
            r.note = "bad crc";
        }
    }
    r.answered = true;
    reply.answer = true;
    reply.bytes = std::move(out);
    reply.delayMs = responseDelayMs;
    // Every lateEvery-th answered reply waits lateDelayMs instead of responseDelayMs; e.g. with 3,
    // replies 3, 6, 9 are late. The counter advances only while lateEvery is positive.
    if (const int every = lateEvery; every > 0 && ++m_replies % static_cast<uint64_t>(every) == 0) {
        reply.delayMs = lateDelayMs;
        if (r.note.empty())
            r.note = "late";
    }
    reply.seq = m_trace.add(std::move(r));
    return reply;
}

// Runs a request on the map (lock held). Returns the reply without CRC.
std::vector<uint8_t> UnitModel::execute(const uint8_t *f, size_t len, SimRequest &r)
{
    const int slave = f[0];
    const int fc = f[1];
    std::vector<uint8_t> out{f[0], f[1]};
    // Stores one register unless a guard refuses it; a refused write is noted, but the reply still
    // echoes success. A write to a guard register restarts that guard's window. The hook may
    // change registers and leave a note in m_hookNote.
    auto acceptWrite = [&](int a, uint16_t v) {
        if (guarded(a)) {
            r.note = "write refused by guard";
            return;
        }
        m_regs[a] = v;
        for (auto &gd : m_guards)
            if (gd.reg == a)
                gd.opened = std::chrono::steady_clock::now();
        if (m_hook) {
            m_hookNote.clear();
            m_hook(*this, a, v);
            if (!m_hookNote.empty())
                r.note = m_hookNote;
        }
    };

    switch (fc) {
    case 3: {
        if (len != 8)
            return exceptionReply(slave, fc, 3, r);
        const int a = r.address, n = r.count;
        // 1 to 125 registers per read, ending at m_regLimit or below; e.g. with limit 100, a read
        // of 10 at 90 passes and a read of 10 at 91 gets exception 2.
        if (n < 1 || n > 125)
            return exceptionReply(slave, fc, 3, r);
        if (a + n > m_regLimit)
            return exceptionReply(slave, fc, 2, r);
        out.push_back(static_cast<uint8_t>(2 * n));
        const int serialReg = serialRegister;
        for (int i = 0; i < n; ++i)
            rtu::putBe16(out, a + i == serialReg ? static_cast<uint16_t>(m_serial) : m_regs[a + i]);
        return out;
    }
    case 6: {
        if (len != 8)
            return exceptionReply(slave, fc, 3, r);
        const int a = r.address;
        const uint16_t v = rtu::be16(f + 4);
        r.values = {v};
        if (a >= m_regLimit)
            return exceptionReply(slave, fc, 2, r);
        acceptWrite(a, v);
        return std::vector<uint8_t>(f, f + 6);
    }
    case 16: {
        const int a = r.address, n = r.count;
        // Up to 123 registers. The byte count must be twice the count, and the frame must be
        // exactly 9 bytes plus that count; otherwise exception 3.
        if (n < 1 || n > 123 || len < 9 || f[6] != 2 * n || len != size_t(9 + 2 * n))
            return exceptionReply(slave, fc, 3, r);
        for (int i = 0; i < n; ++i)
            r.values.push_back(rtu::be16(f + 7 + 2 * i));
        if (a + n > m_regLimit)
            return exceptionReply(slave, fc, 2, r);
        // Each register goes through acceptWrite on its own, so a guard may refuse some of them,
        // and the hook runs once per register.
        for (int i = 0; i < n; ++i)
            acceptWrite(a + i, r.values[i]);
        return std::vector<uint8_t>(f, f + 6);
    }
    case 1: {
        if (len != 8)
            return exceptionReply(slave, fc, 3, r);
        const int a = r.address, n = r.count;
        if (n < 1 || n > 2000)
            return exceptionReply(slave, fc, 3, r);
        if (a + n > m_coilLimit)
            return exceptionReply(slave, fc, 2, r);
        // Coils are packed least significant bit first, 8 per byte; e.g. 10 coils take 2 bytes,
        // with coils 8 and 9 in bits 0 and 1 of the second.
        const int bytes = (n + 7) / 8;
        out.push_back(static_cast<uint8_t>(bytes));
        for (int b = 0; b < bytes; ++b) {
            uint8_t v = 0;
            for (int i = 0; i < 8 && b * 8 + i < n; ++i)
                if (m_coils[a + b * 8 + i])
                    v |= static_cast<uint8_t>(1 << i);
            out.push_back(v);
        }
        return out;
    }
    case 5: {
        if (len != 8)
            return exceptionReply(slave, fc, 3, r);
        const uint16_t v = rtu::be16(f + 4);
        r.values = {static_cast<uint16_t>(v == 0xFF00 ? 1 : 0)};
        // Only 0xFF00 (on) and 0x0000 (off) are accepted. Any other value is traced as 0 and
        // refused with exception 3.
        if (v != 0xFF00 && v != 0x0000)
            return exceptionReply(slave, fc, 3, r);
        if (r.address >= m_coilLimit)
            return exceptionReply(slave, fc, 2, r);
        m_coils[r.address] = v == 0xFF00;
        if (m_coilHook)
            m_coilHook(*this, r.address, v == 0xFF00);
        return std::vector<uint8_t>(f, f + 6);
    }
    case 15: {
        const int a = r.address, n = r.count;
        // Up to 1968 coils, with a byte count of (n+7)/8 and an exact frame length.
        if (n < 1 || n > 1968 || len < 9 || f[6] != (n + 7) / 8 || len != size_t(9 + f[6]))
            return exceptionReply(slave, fc, 3, r);
        for (int i = 0; i < n; ++i)
            r.values.push_back((f[7 + i / 8] >> (i % 8)) & 1);
        if (a + n > m_coilLimit)
            return exceptionReply(slave, fc, 2, r);
        for (int i = 0; i < n; ++i)
            m_coils[a + i] = static_cast<uint8_t>(r.values[i]);
        // All coils are stored first, then the coil hook runs once for each of them in order.
        if (m_coilHook)
            for (int i = 0; i < n; ++i)
                m_coilHook(*this, a + i, r.values[i] != 0);
        return std::vector<uint8_t>(f, f + 6);
    }
    case 8: {
        // Diagnostics, sub-function 0: the unit echoes the request, whatever its length.
        if (len < 6)
            return exceptionReply(slave, fc, 3, r);
        r.address = rtu::be16(f + 2);   // the sub-function
        r.count = static_cast<int>(len) - 6;
        if (r.address != 0)
            return exceptionReply(slave, fc, 1, r);
        // The echo drops the request's CRC; handleFrame appends a fresh one.
        return std::vector<uint8_t>(f, f + len - 2);
    }
    default:
        return exceptionReply(slave, fc, 1, r);
    }
}
