// The real master layer (libmodbus) over a pseudo-terminal against the simulated unit.
#include "LibModbusMaster.h"
#include "SimUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Wide enough that a busy machine does not make an answering unit look silent.
constexpr int kTimeoutMs = 250;

class MbusWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!unit.startPty())
            GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
        master.setTimeout(kTimeoutMs);
        master.openProtocol(unit.device(), 19200, 8, 1, 0);
    }

    uint16_t read1(int p)
    {
        uint16_t v = 0;
        master.readMultipleRegisters(1, p + 1, &v, 1);
        return v;
    }

public:
    // The serial register of the late-reply cases, and the serial the unit gave the last request
    // it heard (it counts every frame, as the trace does).
    uint16_t readSerial() { return read1(kSerialReg); }
    uint16_t serialOfLastRequest() const { return static_cast<uint16_t>(unit.requests()); }

protected:
    static constexpr int kSerialReg = 500;
    SimUnit unit{"TALIXC"};
    LibModbusMaster master;
};

MbusError::Kind failureKind(const std::function<void()> &op)
{
    try {
        op();
    } catch (const MbusError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "no MbusError";
    return MbusError::BadRequest;
}

} // namespace

TEST_F(MbusWire, EachFunctionCodeReachesTheRightRegisters)
{
    unit.model.setRegs(10, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109});
    uint16_t block[10] = {};
    master.readMultipleRegisters(1, 11, block, 10);   // reference P+1 is register P
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(block[i], 100 + i);
    EXPECT_EQ(unit.trace().entries().back().address, 10);

    master.writeSingleRegister(1, 51, 0xBEEF);
    EXPECT_EQ(unit.model.reg(50), 0xBEEF);

    const uint16_t words[3] = {7, 8, 9};
    master.writeMultipleRegisters(1, 61, words, 3);
    EXPECT_EQ(unit.model.reg(60), 7);
    EXPECT_EQ(unit.model.reg(62), 9);

    unit.model.setCoil(4, true);
    unit.model.setCoil(12, true);
    bool coils[16] = {};
    master.readCoils(1, 1, coils, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(coils[i], i == 4 || i == 12) << i;

    master.writeCoil(1, 8, true);
    EXPECT_TRUE(unit.model.coil(7));
    master.writeCoil(1, 8, false);
    EXPECT_FALSE(unit.model.coil(7));

    const auto trace = unit.trace().entries();
    std::vector<int> fcs;
    for (const auto &r : trace)
        fcs.push_back(r.function);
    EXPECT_EQ(fcs, (std::vector<int>{3, 6, 16, 1, 5, 5}));
}

TEST_F(MbusWire, CustomFunctionEchoesAnyLength)
{
    for (int len : {0, 1, 4, 37, 200}) {
        std::vector<uint8_t> req{0x00, 0x00};   // sub-function 0: echo
        for (int i = 0; i < len; ++i)
            req.push_back(static_cast<uint8_t>(i * 7 + 1));
        uint8_t resp[256] = {};
        const int n = master.customFunction(1, 8, req.data(), static_cast<int>(req.size()), resp, sizeof resp);
        EXPECT_EQ(n, static_cast<int>(req.size()) + 4) << len;
        EXPECT_TRUE(std::equal(req.begin(), req.end(), resp)) << len;
    }
    // A smaller buffer takes the first bytes only, the length still tells the whole frame.
    const uint8_t req[] = {0, 0, 1, 2, 3, 4};
    uint8_t small[3] = {};
    EXPECT_EQ(master.customFunction(1, 8, req, 6, small, 3), 10);
    EXPECT_EQ(small[2], 1);
    // An exception reply to a custom code is an exception error.
    unit.model.setException(65, -1, 1);
    EXPECT_EQ(failureKind([&] { master.customFunction(1, 65, req, 2, small, 3); }), MbusError::ExceptionReply);
    EXPECT_EQ(read1(121), 7);
}

TEST_F(MbusWire, AReplyThatStallsMidFrameIsStillTakenWhole)
{
    // A pause longer than the 3.5-character silence but within the byte time-out: the frame is
    // not cut at the pause, neither by libmodbus nor by our own framing of custom functions.
    master.setTimeout(400);
    unit.model.midReplyPauseMs = 30;
    std::vector<uint8_t> req{0x00, 0x00};
    for (int i = 0; i < 30; ++i)
        req.push_back(static_cast<uint8_t>(i + 3));
    uint8_t resp[64] = {};
    EXPECT_EQ(master.customFunction(1, 8, req.data(), static_cast<int>(req.size()), resp, sizeof resp), 36);
    EXPECT_TRUE(std::equal(req.begin(), req.end(), resp));
    EXPECT_EQ(read1(121), 7);
    // A stall beyond the byte time-out is a broken frame, and the next transaction is clean.
    unit.model.midReplyPauseMs = 300;
    EXPECT_EQ(failureKind([&] { master.customFunction(1, 8, req.data(), static_cast<int>(req.size()), resp, sizeof resp); }),
              MbusError::BadFrame);
    ASSERT_TRUE(unit.trace().waitReplySent(unit.trace().entries().back().seq, 2000));
    unit.model.midReplyPauseMs = 0;
    EXPECT_EQ(read1(121), 7);
}

TEST_F(MbusWire, ExceptionRepliesAreErrorsWithTheirCode)
{
    unit.model.setException(3, 20, 2);
    try {
        read1(20);
        FAIL();
    } catch (const MbusError &e) {
        EXPECT_EQ(e.kind(), MbusError::ExceptionReply);
        EXPECT_EQ(e.exceptionCode(), 2);
    }
    // Beyond the unit's map: exception 2 from the unit itself; next request fine.
    EXPECT_EQ(failureKind([&] { read1(5000); }), MbusError::ExceptionReply);
    EXPECT_EQ(read1(121), 7);
}

TEST_F(MbusWire, SilentUnitTimesOutWithinTheTimeout)
{
    unit.model.silent = true;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(failureKind([&] { read1(121); }), MbusError::Timeout);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, kTimeoutMs - 10);
    EXPECT_LT(ms, kTimeoutMs + 300);
    unit.model.silent = false;
    // The unit answers again: the next read is made unlike the one still owed (a register more),
    // so its prompt reply cannot be the late one and is taken at once, with the register asked.
    const size_t before = unit.requests();
    EXPECT_EQ(read1(121), 7);
    ASSERT_EQ(unit.requests(), before + 1);
    EXPECT_EQ(unit.trace().entries().back().address, 121);
    EXPECT_EQ(unit.trace().entries().back().count, 2);
    // In step again: reads go out as asked.
    EXPECT_EQ(read1(121), 7);
    EXPECT_EQ(unit.trace().entries().back().count, 1);
}

TEST_F(MbusWire, ASilentUnitCostsOnlyItsTimeOuts)
{
    // Nothing answers: every read after the first goes out at once instead of waiting out the
    // guard first, so each failed read takes the time-out and no more.
    unit.model.silent = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(failureKind([&] { read1(121); }), MbusError::Timeout) << i;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(unit.requests(), 4u);
    // Four time-outs; a guard of 150 ms waited out between them would make seven at least. The
    // room between the two is for a busy machine, which stretches every wait a little.
    EXPECT_LT(ms, 7 * kTimeoutMs);
}

TEST_F(MbusWire, BadRepliesFailOnlyTheirOwnTransaction)
{
    unit.model.setReg(30, 1234);
    using F = UnitModel::Fault;
    for (F fault : {F::Short, F::Long, F::OtherAddress}) {
        unit.model.nextFault = fault;
        EXPECT_ANY_THROW(read1(30)) << int(fault);
        // A short reply ends in a time-out: the read after it may be refused as a possible late
        // reply, never answered wrongly; the one after that is answered.
        uint16_t v = 0;
        try {
            v = read1(30);
        } catch (const MbusError &e) {
            EXPECT_EQ(fault, F::Short) << e.what();
            v = read1(30);
        }
        EXPECT_EQ(v, 1234) << int(fault);
    }
    unit.model.corruptNextCrc = true;
    EXPECT_EQ(failureKind([&] { read1(30); }), MbusError::BadFrame);
    EXPECT_EQ(read1(30), 1234);

    unit.model.garbage = true;
    EXPECT_ANY_THROW(read1(30));
    unit.model.garbage = false;
    EXPECT_EQ(read1(30), 1234);

    // The same faults on the raw custom-function path, which frames replies itself (here told the
    // echo's length, as without it a longer well-formed frame is a valid reply of another code):
    // each fails, and the next echo returns exactly its own bytes.
    const struct {
        const char *name;
        std::function<void()> arm;
        bool badFrame;   // must fail as a bad frame (not merely fail)
    } faults[] = {
        {"short", [&] { unit.model.nextFault = F::Short; }, false},
        {"long", [&] { unit.model.nextFault = F::Long; }, false},
        {"other address", [&] { unit.model.nextFault = F::OtherAddress; }, true},
        {"bad CRC", [&] { unit.model.corruptNextCrc = true; }, true},
        {"garbage", [&] { unit.model.garbage = true; }, false},
    };
    uint8_t tag = 0x40;
    for (const auto &f : faults) {
        SCOPED_TRACE(f.name);
        const uint8_t req[] = {0, 0, 0x5A, 0xA5, tag};
        uint8_t resp[64] = {};
        f.arm();
        const int length = int(sizeof req) + 4;
        if (f.badFrame)
            EXPECT_EQ(failureKind([&] { master.customFunction(1, 8, req, sizeof req, resp, sizeof resp, length); }),
                      MbusError::BadFrame);
        else
            EXPECT_ANY_THROW(master.customFunction(1, 8, req, sizeof req, resp, sizeof resp, length));
        unit.model.garbage = false;
        const uint8_t echo[] = {0, 0, 0x33, ++tag};
        uint8_t back[64] = {};
        ASSERT_EQ(master.customFunction(1, 8, echo, sizeof echo, back, sizeof back), int(sizeof echo) + 4);
        EXPECT_TRUE(std::equal(std::begin(echo), std::end(echo), back));
        ++tag;
    }
}

TEST_F(MbusWire, LateReplyIsNeverTakenForTheNextAnswer)
{
    unit.model.setReg(10, 1111);
    unit.model.setReg(20, 2222);
    unit.model.responseDelayMs = kTimeoutMs + 100;
    EXPECT_EQ(failureKind([&] { read1(10); }), MbusError::Timeout);
    const uint64_t late = unit.trace().entries().back().seq;
    // The late answer (1111, same shape as the next reply) reaches the line after the time-out.
    ASSERT_TRUE(unit.trace().waitReplySent(late, 2000));
    unit.model.responseDelayMs = 0;
    EXPECT_EQ(read1(20), 2222);
    EXPECT_EQ(read1(10), 1111);
}

TEST_F(MbusWire, WrongBaudGetsNoAnswer)
{
    master.openProtocol(unit.device(), 9600, 8, 1, 0);
    EXPECT_EQ(failureKind([&] { read1(121); }), MbusError::Timeout);
    EXPECT_EQ(unit.trace().entries().back().lineBaud, 9600);
    EXPECT_EQ(unit.trace().entries().back().note, "wrong baud");
    unit.model.baud = 9600;
    EXPECT_EQ(read1(121), 7);   // unlike the read still owed: answered at once
}

TEST_F(MbusWire, CountersCountRequestsAndGoodReplies)
{
    const uint32_t t0 = master.getTotalCounter(), s0 = master.getSuccessCounter();
    read1(1);
    read1(2);
    unit.model.setException(3, 3, 2);
    EXPECT_ANY_THROW(read1(3));
    unit.model.silent = true;
    EXPECT_ANY_THROW(read1(4));
    EXPECT_ANY_THROW(master.readMultipleRegisters(0, 1, nullptr, 1));   // refused: not sent
    EXPECT_EQ(master.getTotalCounter() - t0, 4u);
    EXPECT_EQ(master.getSuccessCounter() - s0, 2u);
    EXPECT_EQ(master.getRetryCnt(), 0);
}

TEST_F(MbusWire, CloseAndReopenManyTimes)
{
    for (int i = 0; i < 40; ++i) {
        master.closeProtocol();
        EXPECT_FALSE(master.isOpen());
        EXPECT_EQ(failureKind([&] { read1(121); }), MbusError::PortError);
        master.openProtocol(unit.device(), 19200, 8, 1, 0);
        ASSERT_TRUE(master.isOpen());
        ASSERT_EQ(read1(121), 7) << i;
    }
}

TEST_F(MbusWire, RequestsTheLayerRefusesSendNothing)
{
    const size_t before = unit.requests();
    uint16_t v[130];
    bool b[4];
    for (int slave : {0, 248, 255, -1})
        EXPECT_EQ(failureKind([&] { master.readMultipleRegisters(slave, 1, v, 1); }), MbusError::BadRequest) << slave;
    EXPECT_EQ(failureKind([&] { master.readMultipleRegisters(1, 1, v, 126); }), MbusError::BadRequest);
    EXPECT_EQ(failureKind([&] { master.readMultipleRegisters(1, 0, v, 1); }), MbusError::BadRequest);
    EXPECT_EQ(failureKind([&] { master.readMultipleRegisters(1, 65536, v, 2); }), MbusError::BadRequest);
    EXPECT_EQ(failureKind([&] { master.readMultipleRegisters(1, 65535, v, 3); }), MbusError::BadRequest);
    EXPECT_EQ(failureKind([&] { master.writeMultipleRegisters(1, 1, v, 124); }), MbusError::BadRequest);
    EXPECT_EQ(failureKind([&] { master.readCoils(1, 1, b, 0); }), MbusError::BadRequest);
    EXPECT_EQ(failureKind([&] { master.openProtocol(unit.device(), 12345, 8, 1, 0); }), MbusError::BadRequest);
    // A custom code out of range, or more request or reply bytes than an RTU frame carries.
    const uint8_t raw[253] = {};
    uint8_t resp[8] = {};
    const struct {
        int function, requestLen, replyDataBytes;
    } custom[] = {{0, 2, -1}, {128, 2, -1}, {8, 253, -1}, {8, -1, -1}, {8, 2, 253}};
    for (const auto &c : custom)
        EXPECT_EQ(failureKind([&] { master.customFunction(1, c.function, raw, c.requestLen, resp, sizeof resp, c.replyDataBytes); }),
                  MbusError::BadRequest) << c.function << " " << c.requestLen << " " << c.replyDataBytes;
    EXPECT_EQ(unit.requests(), before);

    // The highest reference alone is sent: the unit sees data address 0xFFFF (and refuses it).
    EXPECT_ANY_THROW(master.readMultipleRegisters(1, 65536, v, 1));
    ASSERT_EQ(unit.requests(), before + 1);
    const SimRequest last = unit.trace().entries().back();
    EXPECT_EQ(last.function, 3);
    EXPECT_EQ(last.address, 0xFFFF);
    EXPECT_EQ(last.count, 1);
}

TEST_F(MbusWire, PollDelaySpacesTransactions)
{
    master.setPollDelay(40);
    for (int i = 0; i < 4; ++i)
        read1(121);
    const auto t = unit.trace().entries();
    ASSERT_EQ(t.size(), 4u);
    for (size_t i = 1; i < t.size(); ++i)
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(t[i].time - t[i - 1].time).count(), 39);
}

TEST_F(MbusWire, TwoThreadsNeverInterleaveFrames)
{
    for (int i = 0; i < 100; ++i)
        unit.model.setReg(i, static_cast<uint16_t>(1000 + i));
    std::atomic<int> wrong{0};
    auto worker = [&](int first) {
        for (int k = 0; k < 150; ++k) {
            const int p = first + k % 40;
            uint16_t v[5] = {};
            try {
                master.readMultipleRegisters(1, p + 1, v, 5);
                for (int i = 0; i < 5; ++i)
                    if (v[i] != 1000 + p + i)
                        ++wrong;
            } catch (const MbusError &) {
                ++wrong;
            }
        }
    };
    std::thread a(worker, 0), b(worker, 50);
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
}

TEST(MbusOpen, MissingDeviceIsAPortError)
{
    LibModbusMaster master;
    EXPECT_EQ(failureKind([&] { master.openProtocol("/dev/does-not-exist-ampora", 19200, 8, 1, 0); }),
              MbusError::PortError);
    EXPECT_FALSE(master.isOpen());
    EXPECT_EQ(failureKind([&] { master.writeSingleRegister(1, 1, 1); }), MbusError::PortError);
}

TEST(MbusResolve, PortNamesMapToDevices)
{
    const std::pair<const char *, const char *> cases[] = {
        {"COM1", "/dev/ttyS0"}, {"com3", "/dev/ttyS2"}, {"4", "/dev/ttyS3"},
        {"ttyUSB0", "/dev/ttyUSB0"}, {"/dev/pts/7", "/dev/pts/7"}, {" COM2 ", "/dev/ttyS1"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(MbusResolveDevice(in), QString(out)) << in;
}

TEST_F(MbusWire, PacedRepliesAtALowBaudAreFramedWhole)
{
    // Line emulation: reply bytes trickle in one character time apart, as from a real line.
    unit.model.baud = 4800;
    unit.model.lineTiming = true;
    master.setTimeout(400);
    master.openProtocol(unit.device(), 4800, 8, 1, 0);
    for (int i = 0; i < 50; ++i)
        unit.model.setReg(300 + i, static_cast<uint16_t>(i * 11));
    uint16_t v[50] = {};
    master.readMultipleRegisters(1, 301, v, 50);
    EXPECT_EQ(v[49], 49 * 11);
    std::vector<uint8_t> req{0, 0};
    for (int i = 0; i < 20; ++i)
        req.push_back(static_cast<uint8_t>(0xF0 ^ i));
    uint8_t resp[64] = {};
    EXPECT_EQ(master.customFunction(1, 8, req.data(), static_cast<int>(req.size()), resp, sizeof resp), 26);
    EXPECT_TRUE(std::equal(req.begin(), req.end(), resp));
    // Bytes after a reply framed to its length come a character after its last one: the silence
    // that must follow the reply tells them, and the next exchange is clean.
    const int length = static_cast<int>(req.size());
    unit.model.nextFault = UnitModel::Fault::Trailing;
    EXPECT_EQ(failureKind([&] { master.customFunction(1, 8, req.data(), length, resp, sizeof resp, length); }),
              MbusError::BadFrame);
    // The unit has finished talking (a busy machine may hold its pacing thread mid-way) before the
    // next exchange, which must not take any of the stray bytes for its reply.
    ASSERT_TRUE(unit.trace().waitReplySent(unit.trace().entries().back().seq, 2000));
    EXPECT_EQ(master.customFunction(1, 8, req.data(), length, resp, sizeof resp, length), 26);
}

// ---- late replies: RTU frames carry no transaction number, the layer keeps the line in step ----

namespace {

class MbusLate : public MbusWire
{
protected:
    void SetUp() override
    {
        MbusWire::SetUp();
        if (IsSkipped())
            return;
        unit.model.serialRegister = kSerialReg;
        unit.model.lateDelayMs = kTimeoutMs + 60;   // past the time-out, well within time-out + guard
    }
};

} // namespace

// Reads of the serial register, each checked against the serial of the request it sent itself
// (the unit counts every frame it hears, so that is the trace's length once the read has sent it).
// Returns how many were answered; every other read must fail.
int readOwnSerials(MbusWire &t, int reads, int pauseAfterFailMs, int *wrong)
{
    int ok = 0;
    for (int i = 0; i < reads; ++i) {
        uint16_t v = 0;
        try {
            v = t.readSerial();
        } catch (const MbusError &) {
            if (pauseAfterFailMs > 0)   // the polling threads pause this long after a failed block
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseAfterFailMs));
            continue;
        }
        ++ok;
        if (v != t.serialOfLastRequest())
            ++*wrong;
    }
    return ok;
}

TEST_F(MbusLate, AlternatingReadsOfTwoRangesReturnTheirOwnRange)
{
    unit.model.setRegs(10, {0xA000, 0xA001, 0xA002, 0xA003});
    unit.model.setRegs(40, {0xB000, 0xB001, 0xB002, 0xB003});
    unit.model.lateEvery = 2;
    int ok = 0;
    for (int i = 0; i < 12; ++i) {
        const int p = i % 2 ? 40 : 10;
        const uint16_t base = i % 2 ? 0xB000 : 0xA000;
        uint16_t v[4] = {};
        try {
            master.readMultipleRegisters(1, p + 1, v, 4);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(v[k], base + k) << "read " << i;
            ++ok;
        } catch (const MbusError &) {
        }
    }
    EXPECT_GE(ok, 1);
}

TEST_F(MbusLate, AFreshOpenAfterALateReplyDeliversNothingStale)
{
    int wrong = 0;
    ASSERT_EQ(readOwnSerials(*this, 1, 0, &wrong), 1);
    unit.model.lateEvery = 1;
    EXPECT_EQ(failureKind([&] { readSerial(); }), MbusError::Timeout);
    const uint64_t late = unit.trace().entries().back().seq;
    unit.model.lateEvery = 0;
    // Reopened before the late reply is on the line: it must not answer the next request.
    master.closeProtocol();
    master.openProtocol(unit.device(), 19200, 8, 1, 0);
    readOwnSerials(*this, 2, 0, &wrong);
    EXPECT_TRUE(unit.trace().waitReplySent(late, 2000));
    // Reopened after it is on the line.
    unit.model.lateEvery = 1;
    EXPECT_EQ(failureKind([&] { readSerial(); }), MbusError::Timeout);
    ASSERT_TRUE(unit.trace().waitReplySent(unit.trace().entries().back().seq, 2000));
    unit.model.lateEvery = 0;
    master.closeProtocol();
    master.openProtocol(unit.device(), 19200, 8, 1, 0);
    EXPECT_EQ(readOwnSerials(*this, 2, 0, &wrong), 2);
    EXPECT_EQ(wrong, 0);
}

TEST_F(MbusLate, TheGuardIsASettingAndEndsAfterItsSilence)
{
    EXPECT_EQ(master.getGuardTime(), kTimeoutMs);   // by default the reply time-out
    master.setGuardTime(40);
    EXPECT_EQ(master.getGuardTime(), 40);
    // A code without a shape of its own, sent right after a time-out, waits until a reply to the
    // request owed would be later than the longest lateness the guard waits out (twice time-out +
    // guard after it went out: 880 ms, 480 ms after its time-out), and no longer. With the guard
    // following the time-out, that would be 1200 ms after the time-out.
    master.setTimeout(400);
    const uint8_t echo[] = {0, 0, 0x12, 0x34};
    uint8_t resp[16] = {};
    unit.model.silent = true;
    // Counted from before the first request went out: a busy machine may hand the time-out back
    // late, but can never make the owed request younger than this.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(failureKind([&] { master.customFunction(1, 8, echo, sizeof echo, resp, sizeof resp); }),
              MbusError::Timeout);
    unit.model.silent = false;
    EXPECT_EQ(master.customFunction(1, 8, echo, sizeof echo, resp, sizeof resp), 8);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 880 - 30);
    EXPECT_LT(ms, 400 + 1200 - 100);
    master.setTimeout(kTimeoutMs);
    master.setGuardTime(0);
    EXPECT_EQ(master.getGuardTime(), kTimeoutMs);
}

// The cases of a late, cut or silent unit on a real line, polled as a page polls it (a short
// pause after a failed read): every read returns its own serial or fails, and the reads a unit
// answers promptly are not thrown away. Times are scaled to a 200 ms time-out.
namespace {

struct LayerCase {
    const char *name;
    int lateEvery;      // every lateEvery-th reply late by lateMs
    int lateMs;
    int cutEvery;       // every cutEvery-th poll gets a reply cut short
    int silentPolls;    // polls the unit stays silent for first
    int leastGood;      // of ten polls (after the silence)
};

void PrintTo(const LayerCase &c, std::ostream *os) { *os << c.name; }

class MbusLateCases : public MbusLate, public ::testing::WithParamInterface<LayerCase>
{
};

} // namespace

TEST_P(MbusLateCases, EachReadReturnsItsOwnDataAndPromptRepliesAreKept)
{
    const LayerCase &c = GetParam();
    master.setTimeout(200);
    int wrong = 0;
    if (c.silentPolls > 0) {
        // Silent for longer than the longest lateness the guard waits out (twice time-out + guard).
        unit.model.silent = true;
        ASSERT_EQ(readOwnSerials(*this, c.silentPolls, 50, &wrong), 0);
        unit.model.silent = false;
    }
    unit.model.lateEvery = c.lateEvery;
    unit.model.lateDelayMs = c.lateMs;
    int good = 0;
    for (int i = 1; i <= 10; ++i) {
        if (c.cutEvery > 0 && i % c.cutEvery == 0)
            unit.model.nextFault = UnitModel::Fault::Short;
        good += readOwnSerials(*this, 1, 50, &wrong);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(good, c.leastGood);
}

INSTANTIATE_TEST_SUITE_P(Table, MbusLateCases,
                         ::testing::Values(
                             // Late by 1.4 time-outs on every second reply: the read after each
                             // late one is answered right behind it.
                             LayerCase{"LateEverySecond", 2, 280, 0, 0, 5},
                             // A reply cut short every third poll: only those polls fail.
                             LayerCase{"CutEveryThird", 0, 0, 3, 0, 7},
                             // Back from a silence of ten time-outs: the first read is answered.
                             LayerCase{"BackFromSilence", 0, 0, 0, 8, 10},
                             // Late beyond two polls on every reply (the replies queue up): nothing is taken wrongly.
                             LayerCase{"LateEveryReplyQueued", 1, 505, 0, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MbusWire, BytesAfterACompleteReplyFailItAndAreFlushed)
{
    unit.model.setReg(30, 1234);
    unit.model.nextFault = UnitModel::Fault::Trailing;
    EXPECT_EQ(failureKind([&] { read1(30); }), MbusError::BadFrame);
    EXPECT_EQ(read1(30), 1234);

    const uint8_t req[] = {0, 0, 0x11, 0x22};
    uint8_t resp[8] = {};
    for (int framed : {4, -1}) {   // to the expected length, and up to a silence
        unit.model.nextFault = UnitModel::Fault::Trailing;
        EXPECT_EQ(failureKind([&] { master.customFunction(1, 8, req, 4, resp, sizeof resp, framed); }),
                  MbusError::BadFrame) << framed;
        EXPECT_EQ(master.customFunction(1, 8, req, 4, resp, sizeof resp, framed), 8) << framed;
        EXPECT_EQ(resp[3], 0x22);
        EXPECT_EQ(read1(30), 1234) << framed;
    }
}

TEST_F(MbusWire, CustomFunctionFramedToTheExpectedLength)
{
    const uint8_t req[] = {0, 0, 0x11, 0x22};
    uint8_t resp[8] = {};
    EXPECT_EQ(master.customFunction(1, 8, req, 4, resp, sizeof resp, 4), 8);
    EXPECT_EQ(resp[2], 0x11);
    // A count shorter or longer than the reply fails it; the line stays in step.
    EXPECT_EQ(failureKind([&] { master.customFunction(1, 8, req, 4, resp, sizeof resp, 3); }), MbusError::BadFrame);
    EXPECT_EQ(failureKind([&] { master.customFunction(1, 8, req, 4, resp, sizeof resp, 6); }), MbusError::BadFrame);
    EXPECT_EQ(master.customFunction(1, 8, req, 4, resp, sizeof resp, 4), 8);
    // An exception reply is whole at five bytes whatever count was asked.
    unit.model.setException(65, -1, 1);
    EXPECT_EQ(failureKind([&] { master.customFunction(1, 65, req, 2, resp, sizeof resp, 10); }),
              MbusError::ExceptionReply);
    EXPECT_EQ(read1(121), 7);
}

TEST_F(MbusWire, ACustomReplyLongerThanAnRtuFrameIsAnError)
{
    // The echo of 252 data bytes is a whole 256-byte frame; one byte more is no RTU frame.
    std::vector<uint8_t> req{0x00, 0x00};
    for (int i = 0; i < 250; ++i)
        req.push_back(static_cast<uint8_t>(i));
    std::vector<uint8_t> resp(300);
    EXPECT_EQ(master.customFunction(1, 8, req.data(), static_cast<int>(req.size()), resp.data(), 300), 256);
    // Framed to its length: 252 data bytes is the most a frame carries.
    EXPECT_EQ(master.customFunction(1, 8, req.data(), static_cast<int>(req.size()), resp.data(), 300, 252), 256);
    unit.model.nextFault = UnitModel::Fault::Long;
    EXPECT_EQ(failureKind([&] { master.customFunction(1, 8, req.data(), static_cast<int>(req.size()), resp.data(), 300); }),
              MbusError::BadFrame);
    EXPECT_EQ(read1(121), 7);
}

// ---- noise after a time-out: the wait for a quiet line is bounded and a close ends it ----

TEST_F(MbusWire, ABabblingLineFailsTheRequestWithinItsBoundAndACloseEndsTheWait)
{
    // A request of a code without a shape of its own (a custom function) can only be kept apart
    // from a late reply by a quiet line. A guard well above the babble's spacing, so the line is
    // never quiet for it.
    constexpr int guardMs = 400;
    master.setGuardTime(guardMs);
    const uint8_t echo[] = {0, 0, 0x12, 0x34};
    uint8_t resp[16] = {};
    auto custom = [&] { master.customFunction(1, 8, echo, sizeof echo, resp, sizeof resp); };
    unit.model.babbleMs = 200;
    ASSERT_TRUE(unit.pty() != nullptr);
    const long b0 = unit.pty()->babbled();
    // The unit starts babbling once it hears a request; the request waits for the first noise
    // byte, which tells a line that is not quiet.
    try {
        read1(121);
    } catch (const MbusError &) {
    }
    const auto noiseBy = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (unit.pty()->babbled() == b0 && std::chrono::steady_clock::now() < noiseBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(unit.pty()->babbled(), b0);
    const auto t0 = std::chrono::steady_clock::now();
    std::string text;
    try {
        custom();
    } catch (const MbusError &e) {
        text = e.what();
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(text, "Line not quiet");
    // Bounded: the guard, then three guard periods of noise.
    EXPECT_LT(ms, (LibModbusMaster::QuietGuardPeriods + 1) * guardMs + 500);

    // A close from another thread while a request waits for the quiet line returns at once and
    // the waiting request fails with a port error.
    std::atomic<bool> started{false};
    std::atomic<int> kind{-1};
    std::thread worker([&] {
        started = true;
        try {
            custom();
        } catch (const MbusError &e) {
            kind = e.kind();
        }
    });
    while (!started)
        std::this_thread::yield();
    // Two more noise bytes: the request is well inside its wait by then.
    const long b1 = unit.pty()->babbled();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (unit.pty()->babbled() < b1 + 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(unit.pty()->babbled(), b1 + 2);
    const auto c0 = std::chrono::steady_clock::now();
    master.closeProtocol();
    const auto closeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - c0).count();
    worker.join();
    EXPECT_LT(closeMs, 100);
    EXPECT_EQ(kind, MbusError::PortError);
    EXPECT_FALSE(master.isOpen());
    unit.model.babbleMs = 0;
}

TEST_F(MbusWire, AGarbledReplyAfterATimeOutLeavesItsReadOwed)
{
    // The garbled frame may be noise over the reply, which may still come: the read after it is
    // made unlike both the read that timed out and the garbled one.
    unit.model.silent = true;
    EXPECT_EQ(failureKind([&] { read1(121); }), MbusError::Timeout);
    unit.model.silent = false;
    unit.model.corruptNextCrc = true;
    EXPECT_EQ(failureKind([&] { read1(121); }), MbusError::BadFrame);
    EXPECT_EQ(unit.trace().entries().back().count, 2);
    EXPECT_EQ(read1(121), 7);
    EXPECT_EQ(unit.trace().entries().back().count, 3);
}

// ---- widened reads and the unit's map ----

namespace {

class MapOf210 : public MbusUnitMap
{
public:
    bool span(int, int function, int address, int *first, int *end) const override
    {
        *first = function == 3 && address < 210 ? 0 : address;
        *end = function == 3 && address < 210 ? 210 : address;
        return true;
    }
};

struct MapEndCase {
    const char *name;
    bool mapGiven;
};

class MbusMapEnd : public MbusWire, public ::testing::WithParamInterface<MapEndCase>
{
};

} // namespace

TEST_P(MbusMapEnd, AReadAtTheMapsEndIsToldApartInsideTheMap)
{
    // Registers 206-209 at the end of a map of 210, the unit answering exception 2 past it. After
    // a time-out the read is made unlike the one owed: inside the map it is widened before the
    // registers asked, and returns them; with the map given, nothing past it is ever asked.
    const MapEndCase &c = GetParam();
    unit.model.setRegisterLimit(210);
    unit.model.setRegs(205, {0x5005, 0x5006, 0x5007, 0x5008, 0x5009});
    if (c.mapGiven)
        master.setUnitMap(std::make_shared<MapOf210>());
    uint16_t v[4] = {};
    unit.model.silent = true;
    EXPECT_EQ(failureKind([&] { master.readMultipleRegisters(1, 207, v, 4); }), MbusError::Timeout);
    unit.model.silent = false;
    if (!c.mapGiven) {
        // Not known: widened after the registers asked first, and told by the unit where its
        // map ends (an exception to the widened read, which then goes at once, widened before).
        master.readMultipleRegisters(1, 207, v, 4);
        EXPECT_EQ(v[0], 0x5006);
        EXPECT_EQ(v[3], 0x5009);
        const auto e = unit.trace().entries();
        ASSERT_GE(e.size(), 3u);
        EXPECT_EQ(e[e.size() - 2].count, 5);
        EXPECT_EQ(e[e.size() - 2].exception, 2);
        EXPECT_LT(e.back().address, 206);
        EXPECT_EQ(e.back().address + e.back().count, 210);
        unit.model.silent = true;
        EXPECT_ANY_THROW(master.readMultipleRegisters(1, 207, v, 4));
        unit.model.silent = false;
    }
    const size_t before = unit.requests();
    master.readMultipleRegisters(1, 207, v, 4);
    EXPECT_EQ(v[0], 0x5006);
    EXPECT_EQ(v[3], 0x5009);
    ASSERT_EQ(unit.requests(), before + 1);
    EXPECT_LT(unit.trace().entries().back().address, 206);
    EXPECT_EQ(unit.trace().entries().back().address + unit.trace().entries().back().count, 210);
    for (const auto &e : unit.trace().entries())
        if (c.mapGiven)
            EXPECT_LE(e.address + e.count, 210) << "read past the map";
}

INSTANTIATE_TEST_SUITE_P(Ends, MbusMapEnd,
                         ::testing::Values(MapEndCase{"Known", true}, MapEndCase{"Learnt", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MbusWire, AReadAtTheTopOfTheAddressSpaceNeverAsksBeforeItsFirstRegister)
{
    uint16_t v[2] = {};
    unit.model.silent = true;
    EXPECT_EQ(failureKind([&] { master.readMultipleRegisters(1, 0xFFFF, v, 2); }), MbusError::Timeout);
    unit.model.silent = false;
    try {
        master.readMultipleRegisters(1, 0xFFFF, v, 2);
    } catch (const MbusError &) {
        // The unit's own answer past its map; what matters is what was asked.
    }
    for (const auto &e : unit.trace().entries())
        EXPECT_EQ(e.address, 0xFFFE);
}

// A port is one program's at a time. A second master on the unit's device (a second copy of the
// program, another program) is refused before it sends, reads or sets anything on the line, at
// the first's rate or another; the first reads on unharmed, and the system says who holds the
// port. The tests run as root, whom the terminal's exclusive mode does not stop: the lock does.
// The exclusive mode is given back at the close, so the port opens again although the simulator
// keeps its own handle on it, and a second master takes it once the first has let it go.
// Descriptors of this process open on a device.
static int openOn(const QString &device)
{
    int n = 0;
    const QString target = QFileInfo(device).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        n += fd.symLinkTarget() == target ? 1 : 0;
    return n;
}

TEST_F(MbusWire, ASecondMasterOnThePortIsRefusedAndTheFirstReadsOn)
{
    ASSERT_EQ(read1(121), 7);
    const size_t heard = unit.trace().entries().size();
    const int descriptors = openOn(unit.device());
    for (const int baud : {19200, 9600}) {
        SCOPED_TRACE(baud);
        LibModbusMaster second;
        second.setTimeout(kTimeoutMs);
        try {
            second.openProtocol(unit.device(), baud, 8, 1, 0);
            ADD_FAILURE() << "the second master opened the port";
        } catch (const MbusError &e) {
            EXPECT_EQ(e.kind(), MbusError::PortError);
            EXPECT_EQ(e.code(), MbusErrPortInUse);
            EXPECT_EQ(e.text(), unit.device() + ": in use by another program");
        }
        EXPECT_FALSE(second.isOpen());
        EXPECT_EQ(failureKind([&] {
                      uint16_t v = 0;
                      second.readMultipleRegisters(1, 122, &v, 1);
                  }),
                  MbusError::PortError);
        // The first reads on, at its rate: the next request the unit hears is the first's.
        ASSERT_EQ(read1(121), 7);
        ASSERT_EQ(unit.trace().entries().size(), heard + (baud == 19200 ? 1 : 2));
        EXPECT_EQ(unit.trace().entries().back().lineBaud, 19200);
        EXPECT_EQ(unit.trace().entries().back().address, 121);
        EXPECT_EQ(openOn(unit.device()), descriptors) << "a refused open keeps nothing of the device";
    }
    EXPECT_EQ(SerialPortHolder(unit.device()).pid, ::getpid());
    EXPECT_EQ(SerialPortHolder(unit.device()).program, "platform_tests");

    const int probe = ::open(QFile::encodeName(unit.device()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    int exclusive = 0;
    ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1) << "the terminal's exclusive mode while the port is open";
    master.closeProtocol();
    ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << "given back at the close";
    ::close(probe);
    EXPECT_EQ(SerialPortHolder(unit.device()).pid, 0);

    LibModbusMaster second;
    second.setTimeout(kTimeoutMs);
    second.openProtocol(unit.device(), 19200, 8, 1, 0);
    uint16_t v = 0;
    second.readMultipleRegisters(1, 122, &v, 1);
    EXPECT_EQ(v, 7);
    try {
        master.openProtocol(unit.device(), 19200, 8, 1, 0);
        ADD_FAILURE() << "the first master took the port back from the second";
    } catch (const MbusError &e) {
        EXPECT_EQ(e.code(), MbusErrPortInUse);
    }
}
