// The simulated unit: its own codec, the unit model's answers and knobs, the loopback master, and
// the pseudo-terminal transport.
#include "LibModbusMaster.h"
#include "LoopbackMaster.h"
#include "RtuCodec.h"
#include "SimUnit.h"
#include "../../comm/VKUnitWordsVK58.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::vector<uint8_t> frame(std::vector<uint8_t> body)
{
    rtu::appendCrc(body);
    return body;
}

// Frames the body with its CRC and gives it to the model as if it came in at `baud`, so a test can
// send at a speed other than the model's own.
UnitModel::Reply send(UnitModel &m, const std::vector<uint8_t> &body, int baud = 19200)
{
    const auto f = frame(body);
    return m.handleFrame(f.data(), f.size(), baud);
}

} // namespace

TEST(RtuCodec, CrcAndRequestLengths)
{
    const uint8_t req[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    // The CRC is 0x0A84, and appendCrc puts its low byte first.
    EXPECT_EQ(rtu::crc16(req, 6), 0x0A84);   // sent as 84 0A
    const auto f = frame({0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
    EXPECT_EQ(f[6], 0x84);
    EXPECT_EQ(f[7], 0x0A);
    EXPECT_TRUE(rtu::crcOk(f.data(), f.size()));
    // Flipping one bit of the start address must fail the check.
    auto bad = f;
    bad[3] ^= 1;
    EXPECT_FALSE(rtu::crcOk(bad.data(), bad.size()));

    // Function 16 writing two registers: its byte count sits at offset 6, so six bytes cannot give
    // a length yet.
    const uint8_t fc16[] = {1, 16, 0, 0, 0, 2, 4};
    EXPECT_EQ(rtu::requestLength(fc16, 6), 0);    // byte count not yet in
    // 7 header bytes + 4 data bytes + 2 CRC bytes = 13.
    EXPECT_EQ(rtu::requestLength(fc16, 7), 13);
    // A function 3 request has a fixed length, known from its first two bytes alone.
    EXPECT_EQ(rtu::requestLength(req, 2), 8);
    const uint8_t diag[] = {1, 8};
    // Function 8 gives -1 from two bytes, not a length or 0.
    EXPECT_EQ(rtu::requestLength(diag, 2), -1);
}

TEST(UnitModel, AnswersAndExceptions)
{
    UnitModel m;
    m.applyPreset("TALIXC");
    struct Case {
        std::vector<uint8_t> body;
        // 0 means a normal reply, 1 to 3 the exception code it should carry.
        int exception;   // -1: no answer
    } cases[] = {
        {{1, 3, 0, 121, 0, 1}, 0},
        {{1, 3, 0x07, 0xCF, 0, 1}, 0},     // address 1999 is the last the unit has
        {{1, 3, 0x07, 0xD0, 0, 1}, 2},     // beyond it
        {{1, 3, 0, 0, 0, 126}, 3},         // too many
        {{1, 3, 0, 0, 0, 0}, 3},
        {{1, 5, 0, 1, 0x12, 0x34}, 3},     // coil value neither FF00 nor 0000
        {{1, 0x41, 0, 0}, 1},              // unknown function
        {{1, 8, 0, 1, 0, 0}, 1},           // diagnostics other than echo
        {{2, 3, 0, 121, 0, 1}, -1},        // another unit's address
    };
    for (const auto &c : cases) {
        const auto r = send(m, c.body);
        // The last trace entry records how the model handled this frame.
        const auto t = m.trace().entries().back();
        if (c.exception < 0) {
            EXPECT_FALSE(r.answer);
            EXPECT_EQ(t.note, "other address");
            continue;
        }
        ASSERT_TRUE(r.answer);
        EXPECT_TRUE(rtu::crcOk(r.bytes.data(), r.bytes.size()));
        EXPECT_EQ(t.exception, c.exception) << int(c.body[1]);
        // An exception reply sets the high bit of the function, e.g. 3 becomes 0x83.
        if (c.exception)
            EXPECT_EQ(r.bytes[1], c.body[1] | 0x80);
    }
    // Model code of the TALIX C in register 121.
    const auto r = send(m, {1, 3, 0, 121, 0, 1});
    // The data starts at byte 3, after the address, function and byte count, and is big-endian.
    EXPECT_EQ(rtu::be16(r.bytes.data() + 3), 7);
}

TEST(UnitModel, WritesCoilsBroadcastAndEcho)
{
    UnitModel m;
    m.applyPreset("TALIXHP");
    send(m, {1, 16, 0, 10, 0, 2, 4, 0x12, 0x34, 0xAB, 0xCD});
    EXPECT_EQ(m.reg(10), 0x1234);
    EXPECT_EQ(m.reg(11), 0xABCD);
    EXPECT_EQ(m.trace().entries().back().values, (std::vector<uint16_t>{0x1234, 0xABCD}));
    // Coils 3 to 12: the first byte sets coils 3 and 5, and bit 1 of the second byte sets coil 3 +
    // 9 = 12.
    send(m, {1, 15, 0, 3, 0, 10, 2, 0b00000101, 0b10});
    EXPECT_TRUE(m.coil(3));
    EXPECT_FALSE(m.coil(4));
    EXPECT_TRUE(m.coil(5));
    EXPECT_TRUE(m.coil(12));
    const auto r = send(m, {1, 1, 0, 3, 0, 10});
    // 3 header bytes + 2 data bytes for 10 coils + 2 CRC bytes = 7.
    ASSERT_EQ(r.bytes.size(), 7u);
    EXPECT_EQ(r.bytes[2], 2);
    EXPECT_EQ(r.bytes[3], 0b00000101);
    EXPECT_EQ(r.bytes[4], 0b10);
    EXPECT_EQ(m.trace().entries().back().exception, 0);
    // Coils 95 to 104 run past the last coil, so function 1 answers 0x81.
    EXPECT_EQ(send(m, {1, 1, 0, 95, 0, 10}).bytes[1], 0x81);   // the HP has 100 coils

    // Address 0 is a broadcast. The write is done but no reply goes out.
    const auto b = send(m, {0, 6, 0, 20, 0, 99});   // broadcast: done, not answered
    EXPECT_FALSE(b.answer);
    EXPECT_EQ(m.reg(20), 99);

    // Diagnostics sub-function 0 echoes the request; the reply is the same bytes plus a fresh CRC.
    const std::vector<uint8_t> echo{1, 8, 0, 0, 9, 8, 7, 6, 5};
    const auto e = send(m, echo);
    EXPECT_TRUE(std::equal(echo.begin(), echo.end(), e.bytes.begin()));
    EXPECT_EQ(e.bytes.size(), echo.size() + 2);
}

TEST(UnitModel, VkUnitsNeedTheWriteEnableWord)
{
    UnitModel m;
    m.applyPreset("VK64");
    // Register 125 lies in the guarded range, so without the enable word the write is logged and
    // dropped.
    send(m, {1, 6, 0, 125, 0x11, 0x22});
    EXPECT_EQ(m.reg(125), 0);
    EXPECT_EQ(m.trace().entries().back().note, "write refused by guard");
    send(m, {1, 6, 0, 2, 0, 5});   // outside 124-128: no guard
    EXPECT_EQ(m.reg(2), 5);
    m.setReg(VK58_RegWriteEnable, VK58_WriteEnableWord);
    send(m, {1, 6, 0, 125, 0x11, 0x22});
    EXPECT_EQ(m.reg(125), 0x1122);
}

TEST(UnitModel, KnobsAndPresetsOfAllModels)
{
    UnitModel m;
    EXPECT_FALSE(m.applyPreset("NOSUCHMODEL"));
    // The table below has one row per preset, 22 in all.
    EXPECT_EQ(UnitModel::presetKeys().size(), 22u);
    // Each model reports its own code in its model-code register and answers its probe register.
    const std::tuple<const char *, int, int, uint16_t> codes[] = {
        {"VK47", 121, 121, 0x0001},     {"VK64", 121, 121, 0xB764},      {"SOLVARA1PH", 121, 121, 0x1D},
        {"SOLVARA2PH", 121, 121, 0x2D}, {"SOLVARA3PH", 121, 121, 0x3D},  {"VK58E2PH", 121, 121, 0x2E},
        {"VK58E3PH", 121, 121, 0x3E},   {"TALIXM", 121, 121, 3},         {"TALIXM3PH", 121, 121, 3},
        {"TALIXCL", 121, 121, 6},       {"TALIXHP", 41, 41, 0},          {"TALEX", 121, 121, 8},
        {"TALEX3PH", 121, 121, 8},      {"TALEX1x3", 121, 121, 8},       {"TALIXC", 121, 121, 7},
        {"TALIXC2PH", 121, 121, 7},     {"TALIXC3PH", 121, 121, 7},      {"TALIXPC", 1000, 100, 0x5043},
        {"TALIXPCRST", 1000, 900, 0x7063}, {"TALIXPN", 1000, 100, 0x5043}, {"TALIXPN2", 1000, 100, 0x5250},
        {"TALIXS", 121, 121, 9},
    };
    // The TALIX PC family keeps its model code at 1000, with a separate probe register; the TALIX
    // HP uses 41 for both.
    for (const auto &[key, codeReg, probeReg, code] : codes) {
        ASSERT_TRUE(m.applyPreset(key)) << key;
        // The register address is split into its high and low request bytes.
        auto r = send(m, {1, 3, uint8_t(codeReg >> 8), uint8_t(codeReg & 0xFF), 0, 1});
        ASSERT_EQ(r.bytes[1], 3) << key;
        EXPECT_EQ(rtu::be16(r.bytes.data() + 3), code) << key;
        r = send(m, {1, 3, uint8_t(probeReg >> 8), uint8_t(probeReg & 0xFF), 0, 1});
        EXPECT_EQ(r.bytes[1], 3) << key;
    }

    m.applyPreset("TALIXC");
    m.baud = 9600;
    // Sent at 19200 to a unit listening at 9600: no answer, logged as a wrong baud.
    EXPECT_FALSE(send(m, {1, 3, 0, 121, 0, 1}, 19200).answer);
    EXPECT_EQ(m.trace().entries().back().note, "wrong baud");
    m.wrongBaudNoise = true;
    // With noise on, something comes back, but it fails its CRC or carries another address.
    const auto noise = send(m, {1, 3, 0, 121, 0, 1}, 19200);
    EXPECT_TRUE(noise.answer);
    EXPECT_FALSE(rtu::crcOk(noise.bytes.data(), noise.bytes.size()) && noise.bytes[0] == 1);
    m.baud = 19200;
    m.silent = true;
    EXPECT_FALSE(send(m, {1, 3, 0, 121, 0, 1}).answer);
    m.silent = false;
    // The CRC fault covers only the next reply; the one after checks out again.
    m.corruptNextCrc = true;
    auto r = send(m, {1, 3, 0, 121, 0, 1});
    EXPECT_FALSE(rtu::crcOk(r.bytes.data(), r.bytes.size()));
    r = send(m, {1, 3, 0, 121, 0, 1});
    EXPECT_TRUE(rtu::crcOk(r.bytes.data(), r.bytes.size()));
    // Only function 3 at register 121 is made to fail with code 4 (in byte 2); register 122 still
    // reads normally.
    m.setException(3, 121, 4);
    EXPECT_EQ(send(m, {1, 3, 0, 121, 0, 1}).bytes[2], 4);
    EXPECT_EQ(send(m, {1, 3, 0, 122, 0, 1}).bytes[1], 3);
    m.address = 17;
    EXPECT_TRUE(send(m, {17, 3, 0, 122, 0, 1}).answer);
}

TEST(LoopbackMaster, SharesTheUnitsKnobs)
{
    // References are one above registers: reference 122 reads register 121 (0x3D for this model),
    // and reference 11 writes register 10.
    SimUnit unit("SOLVARA3PH");
    LoopbackMaster m(unit.model);
    uint16_t v = 0;
    // A master that is not open throws.
    EXPECT_THROW(m.readMultipleRegisters(1, 122, &v, 1), MbusError);   // not open
    m.openProtocol("COM1", 19200, 8, 1, 0);
    m.readMultipleRegisters(1, 122, &v, 1);
    EXPECT_EQ(v, 0x3D);
    m.writeSingleRegister(1, 11, 77);
    EXPECT_EQ(unit.model.reg(10), 77);
    bool c = true;
    m.writeCoil(1, 1, true);
    m.readCoils(1, 1, &c, 1);
    EXPECT_TRUE(c);

    unit.model.baud = 38400;
    // The unit now wants 38400 while the master still talks at 19200, so the read fails until the
    // master reopens at 38400.
    EXPECT_THROW(m.readMultipleRegisters(1, 122, &v, 1), MbusError);
    m.openProtocol("COM1", 38400, 8, 1, 0);
    m.readMultipleRegisters(1, 122, &v, 1);
    unit.model.corruptNextCrc = true;
    try {
        m.readMultipleRegisters(1, 122, &v, 1);
        FAIL();
    } catch (const MbusError &e) {
        EXPECT_EQ(e.kind(), MbusError::BadFrame);
    }
    // A 150 ms delay against a 100 ms timeout makes the read time out.
    m.setTimeout(100);
    unit.model.responseDelayMs = 150;
    EXPECT_THROW(m.readMultipleRegisters(1, 122, &v, 1), MbusError);
    unit.model.responseDelayMs = 0;
    // The read before opening is not counted. The 8 counted are 411, 413, 416, 417, 421, 423, 426
    // and 433; the 5 that succeeded are 411, 413, 416, 417 and 423.
    EXPECT_EQ(m.getTotalCounter(), 8u);
    EXPECT_EQ(m.getSuccessCounter(), 5u);
    // A failing open throws and leaves the master closed.
    m.openFails = true;
    EXPECT_THROW(m.openProtocol("/dev/nothing", 19200, 8, 1, 0), MbusError);
    EXPECT_FALSE(m.isOpen());
}

TEST(PtyUnit, ReadsTheBaudTheProgramSetAndSurvivesReopening)
{
    SimUnit unit;
    // Skipped where no pseudo-terminal can be made.
    if (!unit.startPty())
        GTEST_SKIP() << unit.error();
    // Each pass opens the device, sets raw mode and a new speed, then closes it; the unit must
    // read each speed and keep running across the reopenings.
    for (speed_t s : {B9600, B115200, B4800}) {
        const int fd = ::open(unit.device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        cfsetispeed(&t, s);
        cfsetospeed(&t, s);
        tcsetattr(fd, TCSANOW, &t);
        EXPECT_EQ(unit.pty()->lineBaud(), s == B9600 ? 9600 : s == B115200 ? 115200 : 4800);
        ::close(fd);
    }
    EXPECT_TRUE(unit.pty()->running());
}

TEST(PtyUnit, AnUnframedStreamIsBoundedAndTheUnitAnswersAfterIt)
{
    SimUnit unit;
    if (!unit.startPty())
        GTEST_SKIP() << unit.error();
    const int fd = ::open(unit.device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    tcsetattr(fd, TCSANOW, &t);
    // 2 MB of bytes that never make a frame, without a pause: only the largest frame is kept.
    std::vector<uint8_t> noise(4096, 0x01);
    for (int i = 0; i < 512; ++i) {
        size_t off = 0;
        // ::write may take only part of the buffer, so the loop goes on until the whole buffer is
        // written.
        while (off < noise.size()) {
            const ssize_t w = ::write(fd, noise.data() + off, noise.size() - off);
            ASSERT_GT(w, 0);
            off += static_cast<size_t>(w);
        }
    }
    ::close(fd);
    // Every byte is either dropped or part of a frame the unit heard (and refused).
    constexpr long total = 512L * 4096;
    // Holds once every byte is either inside a traced request or counted as dropped.
    auto heardOrDropped = [&](const std::vector<SimRequest> &t) {
        long kept = 0;
        for (const auto &r : t)
            kept += static_cast<long>(r.raw.size());
        return kept + unit.pty()->droppedBytes() == total;
    };
    // Waits up to 10 s for the unit to work through the stream.
    ASSERT_TRUE(unit.trace().waitFor(heardOrDropped, 10000));
    // The line is free again for a real request.
    LibModbusMaster master;
    master.setTimeout(1000);
    master.openProtocol(unit.device(), 19200, 8, 1, 0);
    uint16_t code = 0;
    // Reference 122 is register 121, the model code.
    master.readMultipleRegisters(1, 122, &code, 1);
    EXPECT_EQ(code, unit.model.reg(121));
    const auto entries = unit.trace().entries();
    ASSERT_GE(entries.size(), 2u);
    long kept = 0;
    // Every entry before the last, which is the real request, was refused and is at most 256 bytes
    // long.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        EXPECT_EQ(entries[i].note, "bad frame");
        EXPECT_LE(entries[i].raw.size(), 256u);
        kept += static_cast<long>(entries[i].raw.size());
    }
    EXPECT_EQ(kept + unit.pty()->droppedBytes(), total);
    // More than 2,097,152 − 25,600 = 2,071,552 bytes were dropped, so the refused frames together
    // hold under 25,600 bytes.
    EXPECT_GT(unit.pty()->droppedBytes(), total - 100 * 256);
}
