// Cross-check of the master layer with an independent Modbus RTU server (pymodbus), so the layer
// and the simulator do not only agree with each other.
#include "LibModbusMaster.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

// A pymodbus RTU server on one end of two relayed pseudo-terminals; prints the other end's path
// and ends when its stdin closes. Slave 7: holding register a = 3a, coil a = (a % 3 == 0).
const char *kServer = R"PY(
import os, sys, threading, select, tty, asyncio, logging
logging.disable(logging.CRITICAL)
from pymodbus.server import StartAsyncSerialServer
from pymodbus.datastore import ModbusSequentialDataBlock, ModbusSlaveContext, ModbusServerContext
from pymodbus.transaction import ModbusRtuFramer
def pair():
    m, s = os.openpty()
    tty.setraw(s)
    return m, s, os.ttyname(s)
am, as_, an = pair()
bm, bs, bn = pair()
def relay():
    while True:
        r, _, _ = select.select([am, bm], [], [])
        for fd in r:
            os.write(bm if fd == am else am, os.read(fd, 1024))
threading.Thread(target=relay, daemon=True).start()
hr = ModbusSequentialDataBlock(0, [i * 3 for i in range(200)])
co = ModbusSequentialDataBlock(0, [i % 3 == 0 for i in range(200)])
store = ModbusSlaveContext(hr=hr, co=co, di=co, ir=hr, zero_mode=True)
ctx = ModbusServerContext(slaves={7: store}, single=False)
def watch():
    sys.stdin.read()
    os._exit(0)
threading.Thread(target=watch, daemon=True).start()
async def main():
    server = await StartAsyncSerialServer(context=ctx, framer=ModbusRtuFramer, port=an, baudrate=19200,
                                          timeout=0.005, defer_start=True)
    await server.start()
    print(bn, flush=True)   # only once the server listens: earlier requests would be lost
    await server.serve_forever()
asyncio.run(main())
)PY";

// Returns the first python3 that can import pymodbus.server, or an empty string if none can, which
// SetUp turns into a skip. The fixed path is tried before the PATH lookup, and an empty lookup
// result is passed over.
QString pythonWithPymodbus()
{
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (candidate.isEmpty())
            continue;
        QProcess p;
        p.start(candidate, {"-c", "import pymodbus.server"});
        // A candidate that hangs past 10 s, crashes or fails the import counts as unusable.
        if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

// Each test starts its own server process, reads the pseudo-terminal path it prints, and opens the
// master there at 19200 baud, the server's rate.
class MbusPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString python = pythonWithPymodbus();
        if (python.isEmpty())
            GTEST_SKIP() << "python3-pymodbus is not installed: cross-check with an independent server skipped";
        server.start(python, {"-c", kServer});
        ASSERT_TRUE(server.waitForStarted(5000));
        // The server prints its path only once it listens, so the first line means requests will
        // not be lost; if it never comes, its stderr explains why.
        ASSERT_TRUE(server.waitForReadyRead(10000)) << server.readAllStandardError().toStdString();
        device = QString::fromUtf8(server.readLine()).trimmed();
        ASSERT_FALSE(device.isEmpty());
        master.setTimeout(500);
        master.openProtocol(device, 19200, 8, 1, 0);
    }
    void TearDown() override
    {
        master.closeProtocol();
        if (server.state() != QProcess::NotRunning) {
            // Closing stdin ends the server through its watch thread; it is killed only if that
            // has not happened within 3 s.
            server.closeWriteChannel();
            if (!server.waitForFinished(3000)) {
                server.kill();
                server.waitForFinished(1000);
            }
        }
    }

    QProcess server;
    QString device;
    LibModbusMaster master;
};

} // namespace

TEST_F(MbusPeer, RegistersAndCoilsRoundTrip)
{
    uint16_t v[10] = {};
    master.readMultipleRegisters(7, 11, v, 10);   // reference 11 = data address 10
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(v[i], 3 * (10 + i));

    master.writeSingleRegister(7, 21, 4242);
    const uint16_t many[3] = {1, 2, 65535};
    master.writeMultipleRegisters(7, 31, many, 3);
    uint16_t back[3] = {};
    // Reads reference 21, which is data address 20, back from the independent server to prove the
    // single write reached it.
    master.readMultipleRegisters(7, 21, back, 1);
    EXPECT_EQ(back[0], 4242);
    master.readMultipleRegisters(7, 31, back, 3);
    // 65535 checks that the top of the unsigned 16-bit range survives the multiple write.
    EXPECT_EQ(back[2], 65535);

    bool coils[6] = {};
    master.readCoils(7, 1, coils, 6);   // coil reference 1 = address 0
    // Coil a is set when a % 3 == 0, so of addresses 0 to 5 only 0 and 3 are true.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(coils[i], i % 3 == 0) << i;
    // Reference 2 is address 1, which starts false because 1 % 3 != 0, so reading true proves the
    // write.
    master.writeCoil(7, 2, true);
    master.readCoils(7, 2, coils, 1);
    EXPECT_TRUE(coils[0]);
}

TEST_F(MbusPeer, ExceptionAndDiagnosticEcho)
{
    uint16_t v = 0;
    try {
        // Reference 1000 is address 999, past the 200-entry block, so the server answers exception
        // 2.
        master.readMultipleRegisters(7, 1000, &v, 1);
        FAIL() << "read beyond the server's block succeeded";
    } catch (const MbusError &e) {
        EXPECT_EQ(e.kind(), MbusError::ExceptionReply);
        EXPECT_EQ(e.exceptionCode(), 2) << e.what();
    }
    const uint8_t req[] = {0x00, 0x00, 0xA5, 0x5A};
    uint8_t resp[16] = {};
    // Function 8 with sub-function 0 is echoed: 4 request bytes plus slave address, function code
    // and two CRC bytes make the 8 returned.
    EXPECT_EQ(master.customFunction(7, 8, req, 4, resp, sizeof resp), 8);
    EXPECT_EQ(resp[2], 0xA5);
    EXPECT_EQ(resp[3], 0x5A);
    // After the exception and the echo, the line is still in step: reference 2 is address 1, which
    // holds 3.
    master.readMultipleRegisters(7, 2, &v, 1);
    EXPECT_EQ(v, 3);
}
