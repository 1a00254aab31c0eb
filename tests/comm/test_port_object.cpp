// The port object, its instruments and register words, on the in-process loopback master.
#include "SimUnit.h"
#include "TLNGLang2System.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A fixed time stamp, installed as the log time source in SetUp, so that every expected log line
// can be compared character for character.
const QString T = QStringLiteral("12:34:56");
const QString I = QStringLiteral("<IND x=\"80\">");

// Each test gets a connected port on the SimUnit loopback master, with its instruments added, the
// three log lists attached, and instrument 14 active.
class PortLoopback : public ::testing::Test
{
protected:
    // Order matters: the factory must be set before Connect or the real master would be opened,
    // and the time source and port log must be in place before Connect for PortLines to see the
    // two open lines with T.
    void SetUp() override
    {
        VKSetLogTimeSource([] { return T; });
        port.SetMasterFactory(unit.loopbackFactory());
        port.VKAddInstruments();
        port.SetMemoLog(&readLog);
        port.SetMemoWriteLog(&writeLog);
        port.SetMemoPort(&portLog);
        port.VKComSetting.Ser_TimeOut = 100;
        // Error lines and the status bar follow the active index: error lines end in
        // "StrumIdex:14" while it holds, and the read test switches it to 3 to get "StrumIdex:3".
        port.ActiveStrumIndex = 14;
        port.Connect();
        ASSERT_TRUE(port.Connected);
    }
    // Clears the fixed time source so it does not carry into later tests.
    void TearDown() override { VKSetLogTimeSource({}); }

    // Slot 14 is the TALIX C (210 registers, 1 coil) and slot 10 the TALIX HP, as the table tests
    // below use them.
    TVKStrumMBus &strum(int slot = 14) { return *port.VKStrum(slot); }
    // Detail switches block reads to one "<br>"-ended line part per word with the ID moved to the
    // front; onlyError drops the successful lines.
    void logAll(bool detail = false, bool onlyError = false)
    {
        port.VKMemoLogEnabled = true;
        port.VKMemoWriteLogEnabled = true;
        port.VKMemoLogEnabledDeatil = detail;
        port.VKMemoLogOnlyError = onlyError;
    }

    // Declared before port, so the unit is built first and destroyed last, outliving the port that
    // got its master from the unit's factory.
    SimUnit unit{"TALIXC"};
    TVKSerPortMBus port;
    TVKLogList readLog{"read"}, writeLog{"write"}, portLog{"port"};
};

} // namespace

// Connecting in SetUp wrote an open line and a configuration line; Disconnect adds a close line
// and the configuration again, hence mid(2). A failed open writes only the red error line, with no
// configuration line, and a later good open clears OpenPortError.
TEST_F(PortLoopback, PortLines)
{
    EXPECT_EQ(portLog.Lines(), QStringList({T + I + " -Port COM1 Baud:19200 Open OK",
                                            I + "COM1 - 19200 - 8 Data Bits - 1 Stop Bit"}));
    port.Disconnect();
    EXPECT_FALSE(port.Connected);
    EXPECT_EQ(portLog.Lines().mid(2), QStringList({T + I + " -Port COM1 Close OK",
                                                   I + "COM1 - 19200 - 8 Data Bits - 1 Stop Bit"}));
    unit.lastLoopback()->openFails = true;
    port.Connect();
    EXPECT_FALSE(port.Connected);
    EXPECT_TRUE(port.OpenPortError);
    EXPECT_FALSE(port.LastPortError().isEmpty());
    EXPECT_EQ(portLog.Last(), T + "<FONT color=\"clRed\"><B>" + I + " -ERROR on Port COM1 Open</B></FONT>");
    unit.lastLoopback()->openFails = false;
    port.Connect();
    EXPECT_TRUE(port.Connected);
    EXPECT_FALSE(port.OpenPortError);
}

// A read returns its first word and, without detail, logs only that word: VKReadID(20, 3) answers
// 10 and names Par:20 alone. With four calls made, the count shows each call adds exactly one
// line.
TEST_F(PortLoopback, ReadLinesCharacterForCharacter)
{
    logAll();
    unit.model.setRegs(20, {10, 0xABCD, 3});
    EXPECT_EQ(strum().VKReadID(121), 7);
    EXPECT_EQ(readLog.Last(), T + I + "<FONT color=\"clGreen\"> Read ID: 1 Par:121</FONT>-> Val7 Hex:0007");
    EXPECT_EQ(strum().VKReadID(20, 3), 10);
    EXPECT_EQ(readLog.Last(), T + I + "<FONT color=\"clGreen\"> Read ID: 1 Par:20</FONT>-> Val10 Hex:000A");
    port.VKMemoLogEnabledDeatil = true;
    strum().VKReadID(20, 2);
    EXPECT_EQ(readLog.Last(), T + "ID: 1" + I + "<FONT color=\"clGreen\"> Read Par:20</FONT>-> Val: 10 Hex:000A<br>" + I
                                  + "<FONT color=\"clGreen\"> Read Par:21</FONT>-> Val: 43981 Hex:ABCD<br>");
    // With the unit silent the read fails, and the error line carries the active index, here 3.
    unit.model.silent = true;
    port.ActiveStrumIndex = 3;
    strum().VKReadID(121);
    EXPECT_EQ(readLog.Last(),
              T + "<FONT color=\"clRed\"><B>" + I + " -ERROR Read ID:1 Par:121Err:</B></FONT> StrumIdex:3 ");
    EXPECT_EQ(readLog.Count(), 4);
    EXPECT_EQ(writeLog.Count(), 0);
}

// A single write returns the value written, a multiple write its first value, and a bit write
// true; the log shows true as "Val-1".
TEST_F(PortLoopback, WriteLinesCharacterForCharacter)
{
    logAll();
    strum().SetAddress(1);
    EXPECT_EQ(strum().VKWriteID(50, 255), 255);
    EXPECT_EQ(writeLog.Last(), T + I + "<FONT color=\"clBlue\"> Write ID: 1 Par:50</FONT>-> Val255 Hex:00FF");
    EXPECT_EQ(strum().VKWriteMultipleID(60, {4660, 2}), 4660);
    EXPECT_EQ(writeLog.Last(),
              T + I + "<FONT color=\"clBlue\"> Write Multiple vals ID: 1 Par Start:60</FONT>-> First Val:4660 Hex:1234");
    EXPECT_TRUE(strum().VKWriteBitID(0, true));
    EXPECT_EQ(writeLog.Last(), T + I + "<FONT color=\"clBlue\"> Write Bit ID: 1 Coil:0</FONT>-> Val-1");
    EXPECT_TRUE(unit.model.coil(0));
    EXPECT_EQ(unit.model.reg(50), 255);
    EXPECT_EQ(unit.model.reg(61), 2);

    // On failure the single write returns 0, but the multiple write still returns its first value
    // and the bit write true, so only InError tells them apart from success.
    unit.model.silent = true;
    EXPECT_EQ(strum().VKWriteID(50, 1), 0);
    EXPECT_EQ(writeLog.Last(),
              T + "<FONT color=\"clRed\"><B>" + I + " -ERROR Write ID:1 Par:50Err:</B></FONT> StrumIdex:14 ");
    EXPECT_EQ(strum().VKWriteMultipleID(60, {1}), 1);   // failure told by InError only
    EXPECT_TRUE(strum().InError);
    EXPECT_EQ(writeLog.Last(),
              T + "<FONT color=\"clRed\"><B>" + I + " -ERROR Write ID:1 Par:60Err:</B></FONT> StrumIdex:14 ");
    EXPECT_TRUE(strum().VKWriteBitID(3, true));
    EXPECT_TRUE(strum().InError);
    EXPECT_EQ(writeLog.Last(),
              T + "<FONT color=\"clRed\"><B>" + I + " -ERROR WriteBit ID:1 Coil:3Err:</B></FONT> StrumIdex:14 ");
    EXPECT_EQ(readLog.Count(), 0);
}

// Each row sets the three flags and counts the lines one good read, good single write, good
// multiple write, failed read and failed single write add. Row 3: with only errors on, the good
// read and good multiple write log nothing, yet the good single write still logs one line.
TEST_F(PortLoopback, FlagsGateTheLines)
{
    struct Case {
        bool readOn, writeOn, onlyError;
        int readOk, readErr, writeOk, multiOk, writeErr;   // lines added
    } cases[] = {
        {false, false, false, 0, 0, 0, 0, 0},
        {true, false, false, 1, 1, 0, 0, 0},
        {true, true, true, 0, 1, 1, 0, 1},   // only errors: a single write still logs
        {false, true, false, 0, 0, 1, 1, 1},
    };
    for (const auto &c : cases) {
        port.VKMemoLogEnabled = c.readOn;
        port.VKMemoWriteLogEnabled = c.writeOn;
        port.VKMemoLogOnlyError = c.onlyError;
        // Counts the lines a call appends to one log, so rows do not depend on what earlier rows
        // left.
        auto added = [](TVKLogList &l, const std::function<void()> &f) {
            const int before = l.Count();
            f();
            return l.Count() - before;
        };
        // The unit is made to answer again at the start of each row, since the previous row ended
        // silent.
        unit.model.silent = false;
        EXPECT_EQ(added(readLog, [&] { strum().VKReadID(121); }), c.readOk);
        EXPECT_EQ(added(writeLog, [&] { strum().VKWriteID(40, 1); }), c.writeOk);
        EXPECT_EQ(added(writeLog, [&] { strum().VKWriteMultipleID(40, {1, 2}); }), c.multiOk);
        unit.model.silent = true;
        EXPECT_EQ(added(readLog, [&] { strum().VKReadID(121); }), c.readErr);
        EXPECT_TRUE(strum().InError);
        EXPECT_EQ(added(writeLog, [&] { strum().VKWriteID(40, 1); }), c.writeErr);
    }
}

// Each transaction sets or clears InError. An exception on register 30 makes the read return 0
// while the image keeps 300; a unit answering at address 9 ignores the instrument's address 1, so
// the write fails until SetAddress(9).
TEST_F(PortLoopback, InErrorFollowsTheLastTransaction)
{
    unit.model.setReg(30, 300);
    EXPECT_EQ(strum().VKReadID(30), 300);
    EXPECT_FALSE(strum().InError);
    unit.model.setException(3, 30, 2);
    unit.model.setReg(30, 999);
    EXPECT_EQ(strum().VKReadID(30), 0);
    EXPECT_TRUE(strum().InError);
    EXPECT_EQ(strum().ParVal[30], 300);          // a failed read keeps the image
    EXPECT_EQ(strum().Par[30].fVal(), 300);
    unit.model.clearExceptions();
    EXPECT_EQ(strum().VKReadID(30), 999);
    EXPECT_FALSE(strum().InError);
    unit.model.address = 9;
    EXPECT_EQ(strum().VKWriteID(30, 5), 0);
    EXPECT_TRUE(strum().InError);
    strum().SetAddress(9);
    EXPECT_EQ(strum().VKWriteID(30, 5), 5);
    EXPECT_FALSE(strum().InError);
    EXPECT_EQ(unit.trace().entries().back().slave, 9);
}

// Each bad request is refused before any traffic, yet sets InError and logs a read error. Register
// 210 is one past the end, 200 + 11 words ends at 210, and 126 words exceeds the 125 registers a
// Modbus read may carry though the table has room. Coil references start at 1, so bit 0 and bits
// 1..2 fall outside the single coil.
TEST_F(PortLoopback, OutOfTableRequestsAreRefusedWithoutTraffic)
{
    logAll();
    // TALIX C: 210 registers, 1 coil.
    struct Case {
        std::function<void()> op;
        QString line;
    } cases[] = {
        {[&] { strum().VKReadID(210); }, "Par:210"},
        {[&] { strum().VKReadID(-1); }, "Par:-1"},
        {[&] { strum().VKReadID(200, 11); }, "Par:200"},
        {[&] { strum().VKReadID(0, 0); }, "Par:0"},
        {[&] { strum().VKReadID(0, 126); }, "Par:0"},
        {[&] { strum().VKReadBitID(1, 2); }, "Bit:1"},
        {[&] { strum().VKReadBitID(0, 1); }, "Bit:0"},
    };
    for (auto &c : cases) {
        // Each case starts from a good read, so a true InError afterwards can only come from the
        // case itself.
        strum().VKReadID(121);
        ASSERT_FALSE(strum().InError);
        const size_t before = unit.requests();
        c.op();
        EXPECT_TRUE(strum().InError) << c.line.toStdString();
        EXPECT_EQ(unit.requests(), before) << c.line.toStdString();
        EXPECT_TRUE(readLog.Last().contains("-ERROR Read ID:1 " + c.line + "Err:")) << readLog.Last().toStdString();
    }
    // The edges of the table are fine.
    strum().VKReadID(209);
    EXPECT_FALSE(strum().InError);
    strum().VKReadID(200, 10);
    EXPECT_FALSE(strum().InError);
    strum().VKReadBitID(1, 1);
    EXPECT_FALSE(strum().InError);
}

// Coil references are one above the wire address: reference 5 goes out as address 4 and lands in
// ParBit[4]. The call returns the first bit read.
TEST_F(PortLoopback, CoilReadStoresReturnsAndLogsTheCoilItRead)
{
    logAll();
    TVKStrumMBus &hp = strum(10);   // TALIX HP: 100 coils
    unit.model.setCoil(4, true);    // coil reference 5
    unit.model.setCoil(5, false);
    EXPECT_TRUE(hp.VKReadBitID(5, 1));
    EXPECT_EQ(unit.trace().entries().back().address, 4);
    EXPECT_TRUE(hp.ParBit[4]);
    EXPECT_FALSE(hp.ParBit[5]);
    EXPECT_EQ(readLog.Last(), T + I + "<FONT color=\"clGreen\"> Read Bit ID: 1 Bit:5</FONT>-> Val-1");
    port.VKMemoLogEnabledDeatil = true;
    EXPECT_TRUE(hp.VKReadBitID(5, 2));
    EXPECT_EQ(readLog.Last(), T + "ID: 1" + I + "<FONT color=\"clGreen\"> Read Bit:5</FONT>-> Bit: -1<br>" + I
                                  + "<FONT color=\"clGreen\"> Read Bit:6</FONT>-> Bit: 0<br>");
    unit.model.setCoil(59, true);
    hp.VKReadBitID(1, 60);
    EXPECT_TRUE(hp.ParBit[59]);
    EXPECT_FALSE(hp.InError);
    unit.model.setCoil(4, false);
    // The model's coil is now false, but the failed read answers true from the stored image.
    unit.model.silent = true;   // a failed read keeps the image and answers from it
    EXPECT_TRUE(hp.VKReadBitID(5, 1));
    EXPECT_TRUE(hp.InError);
    EXPECT_TRUE(hp.ParBit[4]);
}

// Reading 11..13 updates only those words: register 15 keeps the local 6, and Changed is set per
// word, true for 2→20 and 4→40 and false for the unchanged 3.
TEST_F(PortLoopback, BlockReadChangesExactlyItsWords)
{
    unit.model.setRegs(10, {1, 2, 3, 4, 5});
    strum().VKReadID(10, 5);
    unit.model.setRegs(10, {1, 20, 3, 40, 5});
    unit.model.setReg(15, 77);
    strum().ParVal[15] = 6;
    EXPECT_EQ(strum().VKReadID(11, 3), 20);
    EXPECT_EQ(strum().ParVal[10], 1);
    EXPECT_EQ(strum().ParVal[13], 40);
    EXPECT_EQ(strum().ParVal[15], 6);    // outside the block
    EXPECT_TRUE(strum().Par[11].Changed());
    EXPECT_FALSE(strum().Par[12].Changed());
    EXPECT_TRUE(strum().Par[13].Changed());
    EXPECT_EQ(strum().Par[13].fOldVal(), 4);
}

// ReadVal returns true on failure. A failed WriteVal returns 0, zeroes the word and leaves ToWrite
// set; a good one writes the unit but not ParVal. With Ready false, neither call sends a request.
TEST_F(PortLoopback, RegisterWordReadAndWrite)
{
    TVKStrumVarMBus &w = strum().Par[100];
    unit.model.setReg(100, 0x1234);
    EXPECT_FALSE(w.ReadVal());
    EXPECT_EQ(w.AsWord(), 0x1234);
    EXPECT_EQ(strum().ParVal[100], 0x1234);
    unit.model.silent = true;
    EXPECT_TRUE(w.ReadVal());                // failed: the value stays
    EXPECT_EQ(w.AsWord(), 0x1234);
    EXPECT_EQ(w.WriteVal(9), 0);             // failed: the value becomes 0
    EXPECT_EQ(w.fVal(), 0);
    EXPECT_TRUE(w.ToWrite);
    unit.model.silent = false;
    EXPECT_EQ(w.WriteVal(9), 9);
    EXPECT_EQ(unit.model.reg(100), 9);
    EXPECT_EQ(strum().ParVal[100], 0x1234);  // writes do not change the image
    strum().Ready = false;
    const size_t before = unit.requests();
    w.WriteDirectVal(11);
    w.ReadVal();
    EXPECT_EQ(unit.requests(), before);
}

// AsInteger reads the word as signed 16-bit (0xFFFF gives -1, 0x8000 gives -32768), AsString as
// unsigned, and AsChars gives the high byte first, so 0x4142 becomes "AB".
TEST(TVKStrumVarMBus, Conversions)
{
    struct Case {
        uint16_t v;
        int asInteger;
        const char *hex, *str;
        QString chars;
    } cases[] = {
        {0xFFFF, -1, "FFFF", "65535", QString(QChar(0xFF)) + QChar(0xFF)},
        {10, 10, "000A", "10", QString(QChar(0)) + QChar(10)},
        {0x4142, 0x4142, "4142", "16706", "AB"},
        {0x8000, -32768, "8000", "32768", QString(QChar(0x80)) + QChar(0)},
    };
    for (const auto &c : cases) {
        TVKStrumVarMBus w;
        w.Set(0, c.v);
        EXPECT_EQ(w.AsWord(), c.v);
        EXPECT_EQ(w.AsInteger(), c.asInteger);
        EXPECT_EQ(w.AsExtended(), double(c.v));
        EXPECT_EQ(w.AsHex(), c.hex);
        EXPECT_EQ(w.AsString(), c.str);
        EXPECT_EQ(w.AsChars(), c.chars);
    }
    // Equal old and new values are not Changed. Shift(5) pushes 0xFFFF into the old value, and
    // fOldVal reads it back signed as -1.
    TVKStrumVarMBus w;
    w.Set(0xFFFF, 0xFFFF);
    EXPECT_FALSE(w.Changed());
    w.Shift(5);
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(w.fOldVal(), -1);
}

// Without Connect the port has no master: the write returns 0, sets InError and logs with
// StrumIdex:0, and neither call reaches the unit.
TEST(PortObject, WriteWithoutMasterFailsWithoutTraffic)
{
    VKSetLogTimeSource([] { return T; });
    SimUnit unit;
    TVKSerPortMBus port;
    port.SetMasterFactory(unit.loopbackFactory());
    port.VKAddInstruments();
    TVKLogList w{"w"};
    port.SetMemoWriteLog(&w);
    port.VKMemoWriteLogEnabled = true;
    EXPECT_EQ(port.VKStrum(14)->VKWriteID(5, 1), 0);
    EXPECT_TRUE(port.VKStrum(14)->InError);
    EXPECT_EQ(w.Last(), T + "<FONT color=\"clRed\"><B>" + I + " -ERROR Write ID:1 Par:5Err:</B></FONT> StrumIdex:0 ");
    EXPECT_EQ(port.VKStrum(14)->VKReadID(5), 0);
    EXPECT_EQ(unit.requests(), 0u);
    VKSetLogTimeSource({});
}

// The real master opening a path that does not exist: the system's error text is kept in
// LastPortError, and the status bar shows the open error.
TEST(PortObject, MissingDeviceGivesTheOpenErrorLine)
{
    VKSetLogTimeSource([] { return T; });
    TVKSerPortMBus port;   // the real master
    TVKLogList p{"p"};
    port.SetMemoPort(&p);
    port.VKComSetting.Ser_PortNumber = "/dev/no-such-ampora-port";
    port.Connect();
    EXPECT_FALSE(port.Connected);
    EXPECT_TRUE(port.OpenPortError);
    EXPECT_TRUE(port.LastPortError().contains("No such file")) << port.LastPortError().toStdString();
    EXPECT_EQ(p.Lines(), QStringList(T + "<FONT color=\"clRed\"><B>" + I
                                     + " -ERROR on Port /dev/no-such-ampora-port Open</B></FONT>"));
    EXPECT_EQ(port.StringStatuBar_Com(), "Com:<B>/dev/no-such-ampora-port</B><Font color=\"clRed\"><B> -- *Com open "
                                         "Error*</Font></B> - Baud:<B>19200</B>");
    VKSetLogTimeSource({});
}

// The status bar reports the active instrument's time-out ahead of a port open error. Once index
// 3, which has had no failed transaction, is active, the open error shows instead.
TEST_F(PortLoopback, StatusBarTexts)
{
    EXPECT_EQ(port.StringStatuBar_Com(), "Com:<B>COM1</B> - Baud:<B>19200</B> 100");
    EXPECT_EQ(port.StringStatuBar_ComSearch(), "Com:<B>COM1</B> - Baud:<B>->19200</B>");
    unit.model.silent = true;
    strum().VKReadID(1);
    EXPECT_EQ(port.StringStatuBar_Com(),
              "Com:<B>COM1</B> - Baud:<B>19200</B><Font color=\"clRed\"><B>  *Timeout Error*</Font></B><BR>");
    port.OpenPortError = true;   // the instrument's time-out wins over the open error
    EXPECT_TRUE(port.StringStatuBar_Com().contains("*Timeout Error*"));
    port.ActiveStrumIndex = 3;
    EXPECT_TRUE(port.StringStatuBar_Com().contains("*Com open Error*"));
    EXPECT_EQ(port.GetComConf(), "COM1 - 19200 - 8 Data Bits - 1 Stop Bit");
    EXPECT_EQ(port.GetComBaudTxt(), "19200");
}

// The poller reads registers 0..99 300 times while flipping the model between 5 and 6; meanwhile
// this thread reads each word's value, old value and image. Anything but 0, 5 or 6 counts as bad,
// and 300 log lines show one line per block read.
TEST_F(PortLoopback, ImageIsSafeToReadWhileAThreadFillsIt)
{
    logAll();
    for (int i = 0; i < 100; ++i)
        unit.model.setReg(i, 5);
    std::atomic<bool> done{false};
    std::thread poller([&] {
        for (int k = 0; k < 300; ++k) {
            strum().VKReadID(0, 100);
            for (int i = 0; i < 100; ++i)
                unit.model.setReg(i, k % 2 ? 5 : 6);
        }
        done = true;
    });
    int bad = 0;
    while (!done) {
        for (int i = 0; i < 100; ++i) {
            const TVKStrumVarMBus &w = strum().Par[i];
            const uint16_t v = w.fVal();
            const int16_t old = w.fOldVal();
            if (v != 0 && v != 5 && v != 6)
                ++bad;
            if (old != 0 && old != 5 && old != 6)
                ++bad;
            const uint16_t img = strum().ParVal[i];
            if (img != 0 && img != 5 && img != 6)
                ++bad;
        }
    }
    poller.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(readLog.Count(), 300);
    EXPECT_FALSE(strum().InError);
}

// In the German program the port's lines of the message log are German.
TEST_F(PortLoopback, PortLinesInTheLanguageOfTheTables)
{
    // The German table is installed before the disconnect and both connects, and removed only
    // after them, so the close, failed-open and open lines are all produced from it. mid(2) skips
    // the English open lines from SetUp.
    TLNGLang2System german(QStringLiteral("MAIN"));
    QString error;
    ASSERT_TRUE(german.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    german.ChangeLang(3);
    LNG_SetMainTable(&german);
    port.Disconnect();
    unit.lastLoopback()->openFails = true;
    port.Connect();
    unit.lastLoopback()->openFails = false;
    port.Connect();
    LNG_SetMainTable(nullptr);
    EXPECT_EQ(portLog.Lines().mid(2),
              QStringList({T + I + QString::fromUtf8(" -Schnittstelle COM1 Schließen OK"), I + "COM1 - 19200 - 8 Datenbits - 1 Stoppbit",
                           T + "<FONT color=\"clRed\"><B>" + I + QString::fromUtf8(" -FEHLER beim Öffnen von Port COM1</B></FONT>"),
                           T + I + QString::fromUtf8(" -Schnittstelle COM1 Baud:19200 Öffnen OK"), I + "COM1 - 19200 - 8 Datenbits - 1 Stoppbit"}));
}
