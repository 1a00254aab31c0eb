// Unit search and baud search against the simulated unit on a pseudo-terminal, with the real
// master layer: the baud walk is checked on the unit's trace.
#include "PlainOpener.h"
#include "SimUnit.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKWait.h"

#include <QTest>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <mutex>

#include <unistd.h>
#include "WaitUntil.h"

namespace {

// Long enough that the simulated unit, starved on a busy machine, still reads a probe before the
// port gives up on it and moves to the next rate (which drops what the unit has not read).
constexpr int kTimeoutMs = 250;

class Search : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!unit.startPty())
            GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
        ASSERT_TRUE(dir.isValid());
        OPT_InitFile(dir.filePath("NUXAPP.ini"));
        VKPutIniBool("Dev1", "AutoBaud", true);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages.push_back(m);
            return VKResOk;
        });
        port.VKAddInstruments();
        port.ActiveStrumIndex = 14;   // TALIX C
        port.VKComSetting.Ser_PortNumber = unit.device();
        port.VKComSetting.Ser_TimeOut = kTimeoutMs;
        QObject::connect(&port, &TVKSerPortMBus::statusText, [this](const QString &t) { status.append(t); });
        QObject::connect(&port, &TVKSerPortMBus::searchBusy, [this](bool b) {
            std::lock_guard g(busyLock);
            busy.push_back(b);
        });
    }
    void TearDown() override
    {
        TVKMsg::setResponder(nullptr);
        OPT_Free();
        VKWaitCancel = false;
    }
    // Bauds of the requests the unit saw, one entry per request.
    static std::vector<int> tries(std::initializer_list<std::pair<int, int>> rateAndCount)
    {
        std::vector<int> out;
        for (auto [rate, n] : rateAndCount)
            out.insert(out.end(), n, rate);
        return out;
    }

    SimUnit unit{"TALIXC"};
    QTemporaryDir dir;
    TVKSerPortMBus port;
    std::vector<VKMsgShown> messages;
    QStringList status;
    std::mutex busyLock;
    std::vector<bool> busy;
};

struct RateCase {
    int current;   // rate in the settings when the search starts
    int unitRate;
    std::vector<int> walk;   // rates tried, in order, the last one answering
};

class SearchRates : public Search, public ::testing::WithParamInterface<RateCase>
{};

} // namespace

TEST_P(SearchRates, FindsTheUnitWalkingTheRatesInOrder)
{
    const RateCase &c = GetParam();
    unit.model.baud = c.unitRate;
    port.VKComSetting.Ser_Baudrate = c.current;
    EXPECT_TRUE(port.VKSetSerialPortSV());

    std::vector<int> expected;
    for (int rate : c.walk)
        expected.insert(expected.end(), 2, rate);   // the probe reads twice at each rate
    EXPECT_EQ(unit.baudsSeen(), expected);
    EXPECT_TRUE(port.Connected);
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, static_cast<uint32_t>(c.unitRate));
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_BaudRate"), QString::number(c.unitRate));
    EXPECT_FALSE(port.VKStrum(14)->InError);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(port.VKSetSerialPortSV_InExecution);
    EXPECT_FALSE(port.VKSetSerialPortSV_Cancel);
    // One search text per try with the rate tried, then the port status.
    ASSERT_EQ(status.size(), static_cast<qsizetype>(c.walk.size() + 1));
    for (size_t i = 0; i < c.walk.size(); ++i)
        EXPECT_TRUE(status[i].endsWith("Baud:<B>->" + QString::number(c.walk[i]) + "</B>")) << status[i].toStdString();
    EXPECT_EQ(status.last(), port.StringStatuBar_Com());
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    EachRate, SearchRates,
    ::testing::Values(RateCase{19200, 19200, {19200}}, RateCase{9600, 115200, {9600, 115200}},
                      RateCase{9600, 38400, {9600, 115200, 38400}},
                      RateCase{9600, 19200, {9600, 115200, 38400, 19200}},
                      RateCase{19200, 9600, {19200, 115200, 38400, 19200, 9600}},
                      RateCase{9600, 4800, {9600, 115200, 38400, 19200, 9600, 4800}},
                      RateCase{57600, 57600, {57600}}),
    [](const ::testing::TestParamInfo<RateCase> &i) {
        return "Unit" + std::to_string(i.param.unitRate) + "From" + std::to_string(i.param.current);
    });

TEST_F(Search, NoUnitEndsWithTheMessageAndTheRateRestored)
{
    enum Kind { Silent, OtherAddress, Garbage };
    for (Kind kind : {Silent, OtherAddress, Garbage}) {
        unit.model.silent = kind == Silent;
        unit.model.address = kind == OtherAddress ? 2 : 1;
        unit.model.garbage = kind == Garbage;
        unit.trace().clear();
        messages.clear();
        port.VKComSetting.Ser_Baudrate = 38400;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(port.VKSetSerialPortSV()) << kind;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        // Twelve probes, each a time-out; after bytes that were no reply, a quiet line as well.
        EXPECT_LT(ms, 12 * (2 * kTimeoutMs + 150)) << kind;
        EXPECT_EQ(unit.baudsSeen(), tries({{38400, 2}, {115200, 2}, {38400, 2}, {19200, 2}, {9600, 2}, {4800, 2}}));
        ASSERT_EQ(messages.size(), 1u) << kind;
        EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "REC_ID_Not_Found"));
        EXPECT_EQ(messages[0].colour, VKclInfo);
        EXPECT_EQ(messages[0].kind, VKbtOk);
        EXPECT_FALSE(port.Connected);
        EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 38400u);
        EXPECT_TRUE(VKGetIniValue("Dev1", "NUX_BaudRate").isEmpty());
        EXPECT_TRUE(port.VKStrum(14)->InError);
        EXPECT_TRUE(status.last().contains("*Timeout Error*"));
        // The port's rate, not the last one tried.
        EXPECT_TRUE(status.last().contains("Baud:<B>38400</B>")) << status.last().toStdString();
        EXPECT_FALSE(port.VKSetSerialPortSV_InExecution);
    }
}

// The status bar's time-out is the last exchange's: once the unit answers again it is gone.
TEST_F(Search, TheTimeOutLeavesTheStatusBarWithTheNextGoodExchange)
{
    unit.model.silent = true;
    unit.model.baud = 38400;
    port.VKComSetting.Ser_Baudrate = 38400;
    EXPECT_FALSE(port.VKSetSerialPortSV());
    ASSERT_TRUE(status.last().contains("*Timeout Error*"));
    unit.model.silent = false;
    port.Connect();
    ASSERT_TRUE(port.Connected);
    port.VKStrum(14)->VKReadID(0);
    ASSERT_FALSE(port.VKStrum(14)->InError);
    EXPECT_TRUE(ampora_test::waitUntil([&] { return !status.last().contains("*Timeout Error*"); }, 2000));
    EXPECT_EQ(status.last(), port.StringStatuBar_Com());
}

TEST_F(Search, WaitBoxCancelStopsAfterTheTryUnderWay)
{
    unit.model.silent = true;
    port.VKComSetting.Ser_Baudrate = 19200;
    // Cancel pressed while the second rate is being probed.
    unit.trace().setListener([](const SimRequest &r) {
        if (r.lineBaud == 115200)
            VKWaitCancel = true;
    });
    EXPECT_FALSE(port.VKSetSerialPortSV());
    unit.trace().setListener(nullptr);
    EXPECT_EQ(unit.baudsSeen(), tries({{19200, 2}, {115200, 2}}));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(port.Connected);
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 19200u);   // restored on a cancel as on a failure
    // The status bar says the rate restored, not the one being tried when the search was called off.
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().contains("Baud:<B>19200</B>")) << status.last().toStdString();
    EXPECT_FALSE(port.VKSetSerialPortSV_Cancel);
    EXPECT_FALSE(port.VKSetSerialPortSV_InExecution);
}

TEST_F(Search, PortCancelDuringTheSearchStopsIt)
{
    unit.model.silent = true;
    port.VKComSetting.Ser_Baudrate = 9600;
    QTimer::singleShot(0, &port, [this] { port.VKSetSerialPortSVCancel(); });   // runs while the search pumps
    EXPECT_FALSE(port.VKSetSerialPortSV());
    EXPECT_EQ(unit.baudsSeen(), tries({{9600, 2}}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 9600u);
}

TEST_F(Search, CancelWhileIdleDoesNotStopTheNextSearch)
{
    port.VKSetSerialPortSVCancel();   // e.g. a page change with no search running
    VKWaitCancel = true;              // and a wait box cancelled long ago
    unit.model.baud = 4800;
    port.VKComSetting.Ser_Baudrate = 9600;
    EXPECT_TRUE(port.VKSetSerialPortSV());
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 4800u);
    EXPECT_EQ(unit.requests(), 12u);
}

TEST_F(Search, AutoBaudOffProbesAtTheCurrentRateFirstAndStillWalks)
{
    VKPutIniBool("Dev1", "AutoBaud", false);
    unit.model.baud = 38400;
    port.VKComSetting.Ser_Baudrate = 19200;
    EXPECT_TRUE(port.VKSetSerialPortSV());
    EXPECT_EQ(unit.baudsSeen(), tries({{19200, 3}, {19200, 2}, {115200, 2}, {38400, 2}}));
    const auto t = unit.trace().entries();
    EXPECT_EQ(t[2].address, 121);
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_BaudRate"), "38400");
}

TEST_F(Search, FlagIsSetWhileSearchingAndASecondSearchIsRefused)
{
    unit.model.baud = 38400;
    port.VKComSetting.Ser_Baudrate = 19200;
    std::vector<bool> flagSeen;
    unit.trace().setListener([&](const SimRequest &) { flagSeen.push_back(port.VKSetSerialPortSV_InExecution); });
    bool nested = true;
    QTimer::singleShot(0, &port, [&] { nested = port.VKSetSerialPortSV(); });
    EXPECT_TRUE(port.VKSetSerialPortSV());
    unit.trace().setListener(nullptr);
    EXPECT_FALSE(nested);
    EXPECT_EQ(flagSeen, std::vector<bool>(6, true));
    EXPECT_FALSE(port.VKSetSerialPortSV_InExecution);
}

TEST_F(Search, VkSearchesAt9600)
{
    unit.model.applyPreset("VK64");
    unit.model.baud = 9600;

    // AutoBaud off: no probe, no message, false.
    VKPutIniBool("Dev1", "AutoBaud", false);
    port.VKComSetting.Ser_Baudrate = 19200;
    EXPECT_FALSE(port.VKSetSerialPort47());
    EXPECT_FALSE(port.VKSetSerialPort64());
    EXPECT_EQ(unit.requests(), 0u);
    EXPECT_TRUE(messages.empty());

    VKPutIniBool("Dev1", "AutoBaud", true);
    std::vector<bool> flagSeen;
    unit.trace().setListener([&](const SimRequest &) { flagSeen.push_back(port.VKSetSerialPortSV_InExecution); });
    EXPECT_TRUE(port.VKSetSerialPort64());
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 9600u);
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_BaudRate"), "9600");
    EXPECT_EQ(unit.baudsSeen(), tries({{9600, 2}}));
    EXPECT_EQ(unit.trace().entries().back().address, 121);
    EXPECT_EQ(flagSeen, std::vector<bool>(2, false));   // the VK64 search leaves the flag alone

    VKPutIniValue("Dev1", "NUX_BaudRate", "19200");
    flagSeen.clear();
    EXPECT_TRUE(port.VKSetSerialPort47());
    EXPECT_EQ(flagSeen, std::vector<bool>(2, true));
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_BaudRate"), "19200");   // the VK47 search stores nothing
    EXPECT_FALSE(port.VKSetSerialPortSV_InExecution);
    unit.trace().setListener(nullptr);

    unit.model.baud = 19200;   // a unit at another rate is not found
    EXPECT_FALSE(port.VKSetSerialPort47());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "REC_ID_Not_Found"));
    EXPECT_EQ(messages[0].colour, VKclInfo);
    EXPECT_FALSE(port.VKSetSerialPortSV_InExecution);
}

TEST_F(Search, AUnitThatOnlyAnswersLateIsNotFound)
{
    // Each probe's reply comes after its time-out; a layer one reply behind would take the first
    // probe's reply for the second's and report the unit found.
    unit.model.lateEvery = 1;
    unit.model.lateDelayMs = kTimeoutMs + 40;
    port.VKComSetting.Ser_Baudrate = 19200;
    EXPECT_FALSE(port.VKSetSerialPortSV());
    EXPECT_FALSE(port.Connected);
    EXPECT_TRUE(port.VKStrum(14)->InError);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "REC_ID_Not_Found"));
    EXPECT_TRUE(VKGetIniValue("Dev1", "NUX_BaudRate").isEmpty());
}

namespace {

class SearchLate : public Search, public ::testing::WithParamInterface<int>
{};

} // namespace

TEST_P(SearchLate, AUnitLaterThanSeveralProbesIsFoundAtNoRate)
{
    // The unit answers only at 19200, and only late (it serves one request at a time, so its
    // second reply comes twice as late), so its replies reach the line while later rates are
    // probed (a pseudo-terminal delivers them whole, whatever the rate): a little more than a
    // time-out late, the second 19200 probe's reply lands on the second 115200 probe, in its
    // shape. A reply owed from one rate is never the answer to another rate's probe.
    unit.model.lateEvery = 1;
    unit.model.lateDelayMs = GetParam();
    port.VKComSetting.Ser_Baudrate = 19200;
    EXPECT_FALSE(port.VKSetSerialPortSV());
    EXPECT_FALSE(port.Connected);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "REC_ID_Not_Found"));
    EXPECT_TRUE(VKGetIniValue("Dev1", "NUX_BaudRate").isEmpty());
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 19200u);
    // The late replies did come while the search went on.
    const auto entries = unit.trace().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(unit.trace().waitReplySent(entries.front().seq, 5000));
}

INSTANTIATE_TEST_SUITE_P(Lateness, SearchLate, ::testing::Values(kTimeoutMs + 70, kTimeoutMs + 80, kTimeoutMs + 90, 2 * kTimeoutMs + 50, 5 * kTimeoutMs + 85, 8 * kTimeoutMs),
                         [](const ::testing::TestParamInfo<int> &i) { return "Late" + std::to_string(i.param); });

TEST_F(Search, BoxesRaisedDuringTheSearchWaitUntilItEnds)
{
    // A box opened from a message the search pumps would stop the baud walk until it is closed:
    // an OK box waits for the end of the search; a question is still asked at once.
    unit.model.baud = 19200;   // found at the fourth rate, after three pumped tries
    port.VKComSetting.Ser_Baudrate = 9600;
    std::vector<std::pair<QString, bool>> seen;   // text, searching when shown
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        seen.emplace_back(m.text, port.VKSetSerialPortSV_InExecution.load());
        return m.kind == VKbtOk ? VKResOk : VKResYes;
    });
    QTimer::singleShot(0, &port, [] {
        EXPECT_EQ(VKShowMsg("poll error", VKclAlarm, VKbtOk), VKResOk);
        EXPECT_EQ(VKShowMsg("send it?", VKclInfo, VKbtYesNo), VKResYes);
    });
    EXPECT_TRUE(port.VKSetSerialPortSV());
    EXPECT_EQ(seen, (std::vector<std::pair<QString, bool>>{{"send it?", true}, {"poll error", false}}));

    // Not found: its own message comes after the search too, once, and no box is left behind.
    seen.clear();
    unit.model.silent = true;
    EXPECT_FALSE(port.VKSetSerialPortSV());
    EXPECT_EQ(seen, (std::vector<std::pair<QString, bool>>{{LNG_GetString("MSG", "REC_ID_Not_Found"), false}}));
    EXPECT_TRUE(VKHeldMessages().isEmpty());
}

// One program per port: a second port object on the unit's device (a second copy of the program,
// or another program) is refused at its search, told once in red with the port and who holds it,
// with no rate tried and no "Unit not found"; the first reads on, and every request the unit hears
// is the first's, at its rate. Once the first lets the port go, the second finds the unit.
TEST_F(Search, APortAnotherMasterHoldsIsRefusedOnceAndTheFirstReadsOn)
{
    port.VKComSetting.Ser_Baudrate = 19200;
    ASSERT_TRUE(port.VKSetSerialPortSV());
    const size_t heard = unit.trace().entries().size();

    TVKSerPortMBus second;
    second.VKAddInstruments();
    second.ActiveStrumIndex = 14;
    second.VKComSetting.Ser_PortNumber = unit.device();
    second.VKComSetting.Ser_TimeOut = kTimeoutMs;
    second.VKComSetting.Ser_Baudrate = 9600;
    QStringList secondStatus;
    QObject::connect(&second, &TVKSerPortMBus::statusText, [&](const QString &t) { secondStatus.append(t); });
    messages.clear();
    EXPECT_FALSE(second.VKSetSerialPortSV());
    EXPECT_TRUE(second.PortInUse());
    // The status bar is left saying that the port could not be opened, not that a rate is tried.
    ASSERT_FALSE(secondStatus.isEmpty());
    EXPECT_TRUE(secondStatus.last().contains("Com open Error")) << secondStatus.last().toStdString();
    EXPECT_FALSE(second.VKSetSerialPort47());
    EXPECT_FALSE(second.VKSetSerialPort64());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_EQ(messages[0].text, QStringLiteral("The port %1 is in use by another program<BR>It is held by comm_tests (process %2).")
                                    .arg(unit.device())
                                    .arg(::getpid()));
    EXPECT_EQ(second.VKComSetting.Ser_Baudrate, 9600u);

    EXPECT_TRUE(port.VKStrum(14)->VKCheckID());
    const auto entries = unit.trace().entries();
    ASSERT_GT(entries.size(), heard);
    for (size_t i = heard; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].lineBaud, 19200) << i;

    port.Disconnect();
    second.VKComSetting.Ser_Baudrate = 19200;
    EXPECT_TRUE(second.VKSetSerialPortSV());
    EXPECT_EQ(messages.size(), 1u);

    // Taken again by another after it was ours: said again.
    second.Disconnect();
    port.Connect();
    ASSERT_TRUE(port.Connected);
    EXPECT_FALSE(second.VKSetSerialPortSV());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("The port %1 is in use by another program").arg(unit.device())));
}

// A program that asks for no lock (a script, a relay, another Modbus tool) and opened the port
// first: the search is refused at once, told once in red with the port and that program's name and
// process number, with no rate tried; the unit hears nothing until the program has let the port go
// and the next search finds the unit.
TEST_F(Search, APortAProgramWithoutALockHoldsIsRefusedNamingItAndNothingIsSent)
{
    port.VKComSetting.Ser_Baudrate = 9600;   // the search would walk 9600, 115200, 38400, 19200
    PlainOpener other(unit.device());
    ASSERT_TRUE(other.holds());
    messages.clear();
    EXPECT_FALSE(port.VKSetSerialPortSV());
    EXPECT_TRUE(port.PortInUse());
    EXPECT_FALSE(port.Connected);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_EQ(messages[0].text, QStringLiteral("The port %1 is in use by another program<BR>It is held by plainopener "
                                               "(process %2).")
                                    .arg(unit.device())
                                    .arg(other.pid()));
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 9600u);

    other.letGo();
    port.VKComSetting.Ser_Baudrate = 19200;
    EXPECT_TRUE(port.VKSetSerialPortSV());
    EXPECT_EQ(messages.size(), 1u);
    // Every request the unit heard is the second search's, at its first rate.
    EXPECT_EQ(unit.baudsSeen(), tries({{19200, 2}}));
}
