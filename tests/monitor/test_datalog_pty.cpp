// The data-logger window's behaviour against a simulated TALIX C on a pseudo-terminal: the hand-over
// from Modbus to the logger line and back, files, configuration, keep-alive and watchdog, logging
// on/off and the clock.
#include "DataLoggerPeer.h"
#include "LibModbusMaster.h"
#include "PlainOpener.h"
#include "SimUnit.h"
#include "LiveRig.h"
#include "TFormDataLog.h"
#include "TLNGLang2System.h"
#include "VKCommLogModel.h"
#include "VKFuncLang.h"
#include "TVKDataLog.h"
#include "VKFileDialog.h"
#include "VKTestSession.h"
#include "VKTalixZelPoller.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSerialPort>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include "VKRichText.h"
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace {

struct DataLogPty : ::testing::Test {
    LiveRig rig{"TALIXC"};
    DataLoggerPeer peer;
    QTemporaryDir out;
    std::unique_ptr<TVKTestSession> page;
    std::unique_ptr<TVKDataLog> dl;

    void SetUp() override
    {
        ASSERT_TRUE(rig.ptyOk);
        peer.loadDemo();
        rig.sim.pty()->setDataLogger(&peer);
        rig.port.Connect();
        ASSERT_TRUE(rig.port.Connected);
        // A page on line with the family's thread: the logger borrows it and gives it back to it.
        TVKTestSession::Profile profile;
        profile.search = [] { return true; };
        page = std::make_unique<TVKTestSession>(VKTalixZelPollerInstance(), profile);
        ASSERT_TRUE(page->GoOnLine());
        ASSERT_TRUE(rig.waitFor([] { return PollingTalixZelx && PollingTalixZelx->FirstPollDone; }));
        OptRecDir = out.path();
        dl = std::make_unique<TVKDataLog>();
        TVKDataLogProtocol::Intervals iv;
        iv.wd = 100;
        iv.exitLog = 1500;
        iv.readFile = 400;
        iv.sendConf = 60;
        iv.downloadSilence = 1000;
        iv.exitSettle = 5;
        dl->Proto().SetIntervals(iv);
        dl->Proto().FileLogConfig = out.filePath(QStringLiteral("INIT000.ini"));
        dl->ClockWritePauseMs = 20;
    }
    void TearDown() override
    {
        dl.reset();
        page.reset();
        VKSetFileResponder(nullptr);
    }
    bool hasCommand(const std::string &c) const
    {
        for (const auto &x : peer.commands())
            if (x.text == c)
                return true;
        return false;
    }
    void connectLogger()
    {
        dl->Connect();
        ASSERT_TRUE(rig.waitFor([&] { return dl->Files.size() == 2; }, 10000));
    }
};

} // namespace

TEST_F(DataLogPty, ConnectHandsTheLineOverAndDisconnectGivesItBackToPolling)
{
    connectLogger();
    // 141 written with bit 1 over Modbus, then the logger line at 256000, first command "g".
    const auto w141 = rig.writesTo(141);
    ASSERT_FALSE(w141.empty());
    EXPECT_TRUE(w141.back() & 0x02);
    EXPECT_EQ(rig.sim.pty()->lineBaud(), 256000);
    ASSERT_FALSE(peer.commands().empty());
    EXPECT_EQ(peer.commands().front().text, "g");
    EXPECT_EQ(dl->Files, (QStringList{"LOG00001.CSV", "LOG00002.CSV"}));
    EXPECT_EQ(PollingTalixZelx, nullptr);
    EXPECT_FALSE(rig.port.Connected);
    EXPECT_FALSE(dl->ConnectEnabled);
    EXPECT_TRUE(dl->DisconnectEnabled);
    // Keep-alive goes out and is answered; the watchdog does not end the link meanwhile.
    ASSERT_TRUE(rig.waitFor([&] {
        const auto c = peer.commands();
        return std::count_if(c.begin(), c.end(), [](const auto &x) { return x.text == "w"; }) >= 3;
    }));
    EXPECT_TRUE(dl->Line().IsOpen());

    dl->Disconnect();
    EXPECT_TRUE(hasCommand("m"));
    EXPECT_FALSE(dl->Line().IsOpen());
    ASSERT_NE(PollingTalixZelx, nullptr);
    EXPECT_EQ(PollingTalixZelx->Model, QStringLiteral("TALIXC"));
    EXPECT_TRUE(rig.port.Connected);
    EXPECT_TRUE(dl->ConnectEnabled);
    // A page's write reaches the unit again.
    ASSERT_TRUE(VKTalixZelPollerInstance().PollWrite(15, 77));
    ASSERT_TRUE(rig.waitFor([&] { auto w = rig.writesTo(15); return !w.empty() && w.back() == 77; }));
}

// In the German program the traffic log of a connection, a download and its end speaks German:
// the hand-over's steps, the timers, the file size and what was sent.
TEST_F(DataLogPty, TheTrafficLogIsInTheLanguageOfTheTables)
{
    TLNGLang2System *main = LNG_MainTable();
    ASSERT_NE(main, nullptr);
    const int before = main->ActiveLang;
    main->ChangeLang(3);
    QStringList log, shownLines;
    dl->Proto().LogSink = [&](const QString &html) {
        log << VKStripLogMarkup(html);
        // As the message log's list draws the line.
        shownLines << QTextDocumentFragment::fromHtml(VKRichText::toQtHtml(html)).toPlainText();
    };
    const auto restore = qScopeGuard([&] {
        main->ChangeLang(before);
        dl->Proto().LogSink = nullptr;   // the list goes with this test; the logger lives on
    });
    connectLogger();
    VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{out.filePath(QStringLiteral("f.csv")), QString()}; });
    int done = 0;
    QObject::connect(&dl->Proto(), &TVKDataLogProtocol::downloadDone, [&] { ++done; });
    dl->Download(QStringLiteral("LOG00002.CSV"));
    ASSERT_TRUE(rig.waitFor([&] { return done == 1; }, 20000));
    dl->Disconnect();
    const QString all = log.join(QLatin1Char('\n'));
    for (const char *german : {"Umschaltbefehl senden", "Umschaltbefehl gesendet", "Kommunikations-Thread wird angehalten",
                               "Kommunikations-Thread angehalten :0ms", "Schnittstelle wird geöffnet : ", "Verbindungsüberwachung gestartet",
                               "Überwachung des Protokollendes gestartet", "Dateigröße: ", "Senden->", "Wird geschlossen"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(german))) << german << "\n" << all.toStdString();
    for (const char *english : {"Send switch command", "switch command Sended", "Stop communication tread", "tread stopped",
                                "Configurated COM port", "Opening port", "MBP", "Link watch", "End-of-log watch",
                                // the program's inner names of its timers
                                "WDtExitLog", "tReadFile", "WD ", "File size", "Send->", "Closing"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(english))) << english << "\n" << all.toStdString();
    // No markup of the log's own shows as text: every tag it opens it closes as a tag.
    for (const QString &line : shownLines)
        EXPECT_FALSE(line.contains(QLatin1String("Font>"), Qt::CaseInsensitive) || line.contains(QLatin1String("<\\")))
            << line.toStdString();
}

TEST_F(DataLogPty, DownloadDeleteAndConfigurationOverTheLine)
{
    connectLogger();
    const QString target = out.filePath(QStringLiteral("fetched.csv"));
    VKSetFileResponder([&](const VKFileRequest &r) {
        EXPECT_TRUE(r.dir.endsWith(QStringLiteral("LOG00002.CSV")));
        return VKFileAnswer{target, QString()};
    });
    int done = 0;
    QObject::connect(&dl->Proto(), &TVKDataLogProtocol::downloadDone, [&] { ++done; });
    dl->Download(QStringLiteral("LOG00002.CSV"));
    // While the file comes nothing else is asked of the logger: a click on the list offers no
    // command, and a Delete or a second Download sends nothing into the stream.
    EXPECT_FALSE(dl->DeleteEnabled);
    EXPECT_FALSE(dl->DownloadEnabled);
    dl->ListClicked();
    EXPECT_FALSE(dl->DeleteEnabled);
    rig.answer = VKResYes;
    dl->Delete(QStringLiteral("LOG00001.CSV"));
    dl->Download(QStringLiteral("LOG00001.CSV"));
    ASSERT_TRUE(rig.waitFor([&] { return done == 1; }, 20000));
    EXPECT_TRUE(dl->DeleteEnabled);
    EXPECT_TRUE(dl->DownloadEnabled);
    EXPECT_TRUE(peer.hasFile("LOG00001.csv"));
    for (const auto &c : peer.commands())
        EXPECT_NE(c.text.rfind('d', 0), 0u) << c.text;   // no delete went out
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), peer.file("LOG00002.csv"));
    f.close();

    // The same file again: the logger's own question, in red; No fetches nothing.
    rig.answer = VKResNo;
    rig.messages.clear();
    peer.clearCommands();
    dl->Download(QStringLiteral("LOG00002.CSV"));
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.startsWith(LNG_GetString("MSG", "LOG_FileOverwite")));
    EXPECT_EQ(rig.messages[0].colour, VKclAlarm);
    for (const auto &c : peer.commands())
        EXPECT_NE(c.text.rfind('r', 0), 0u) << c.text;   // no file request

    rig.answer = VKResYes;
    rig.messages.clear();
    dl->Delete(QStringLiteral("LOG00001.CSV"));
    ASSERT_TRUE(rig.waitFor([&] { return !peer.hasFile("LOG00001.csv"); }));
    EXPECT_EQ(dl->Files, QStringList{"LOG00002.CSV"});
    // The question named the file it was about.
    ASSERT_FALSE(rig.messages.empty());
    EXPECT_EQ(rig.messages[0].kind, VKbtYesNo);
    EXPECT_EQ(rig.messages[0].text, LNG_GetString("MSG", "LOG_DeleteFile") + "<br><b>LOG00001.CSV</b>");

    // Configuration read: the three demo records fill the table.
    dl->ConfigClick();
    ASSERT_TRUE(rig.waitFor([&] { return dl->Table().RowCount() == 3 && dl->Table().SaveLogConfTab[2].Par == 12; }, 10000));
    EXPECT_EQ(dl->Table().SaveLogConfTab[1].MaxVal, 1000);

    // Configuration write: records 60 ms apart, no keep-alive in between, stored with its "#".
    ASSERT_TRUE(dl->Table().ChooseItem(1, 8));   // parameter 46
    peer.clearCommands();
    int written = 0;
    QObject::connect(&dl->Proto(), &TVKDataLogProtocol::configWritten, [&] { ++written; });
    // When each record left the program: a busy machine may hand the unit two records close
    // together, but the program never sends them closer than its pause.
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> sentAt;
    QObject::connect(&dl->Proto(), &TVKDataLogProtocol::configRecordSent, [&] { sentAt.push_back(clock.elapsed()); });
    dl->WriteConfiguration();
    ASSERT_TRUE(rig.waitFor([&] { return written == 1; }, 10000));
    ASSERT_TRUE(rig.waitFor([&] {
        const auto c = peer.commands();
        return !c.empty() && c.back().text == "g";
    }));
    QByteArray expect;
    for (const QByteArray &r : dl->Table().Records())
        expect += r;
    EXPECT_EQ(peer.file("INIT000.ini"), (expect + "#").toStdString());
    const auto cmds = peer.commands();
    ASSERT_GE(cmds.size(), 5u);
    EXPECT_EQ(cmds[0].text, "fINIT000.ini");
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(cmds[i].text, "<record " + std::to_string(i) + ">");
    EXPECT_EQ(cmds[4].text, "<end of records>");
    EXPECT_EQ(peer.recordWrites().size(), 3u);
    ASSERT_EQ(sentAt.size(), 3u);
    // 60 ms apart, less the 5 % a coarse timer may fire early.
    for (size_t i = 1; i < sentAt.size(); ++i)
        EXPECT_GE(sentAt[i] - sentAt[i - 1], 57) << "record " << i + 1;
}

TEST_F(DataLogPty, WatchdogReturnsToModbusWithoutMWhenTheUnitFallsSilent)
{
    connectLogger();
    peer.noReply = true;
    peer.silenceReturnMs = 150;
    ASSERT_TRUE(rig.waitFor([&] { return PollingTalixZelx != nullptr; }, 10000));
    EXPECT_FALSE(dl->Line().IsOpen());
    EXPECT_FALSE(hasCommand("m"));
    EXPECT_TRUE(dl->ConnectEnabled);
    EXPECT_FALSE(dl->ConfigEnabled);
    ASSERT_TRUE(rig.waitFor([&] { return !rig.sim.pty()->fileMode(); }, 10000));
    ASSERT_TRUE(VKTalixZelPollerInstance().PollWrite(15, 55));
    ASSERT_TRUE(rig.waitFor([&] { auto w = rig.writesTo(15); return !w.empty() && w.back() == 55; }, 10000));
}

TEST_F(DataLogPty, LoggingOffRefusesConnectAndPollingGoesOn)
{
    rig.sim.model.setReg(139, 0);
    ASSERT_TRUE(rig.waitFor([&] { return rig.strum()->Par[139].AsWord() == 0; }));
    rig.messages.clear();
    dl->Connect();
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].colour, VKclInfo);
    EXPECT_TRUE(rig.writesTo(141).empty());
    EXPECT_NE(PollingTalixZelx, nullptr);
    EXPECT_TRUE(rig.port.Connected);
    EXPECT_EQ(rig.sim.pty()->fileModeEntries(), 0);
    EXPECT_FALSE(dl->LogInConnection);
}

TEST_F(DataLogPty, ClockIsShownAndSentInOrder)
{
    rig.sim.model.setReg(91, 14 << 8 | 12);
    rig.sim.model.setReg(92, 26 << 8 | 16);
    rig.sim.model.setReg(93, 5 << 8 | 7);
    ASSERT_TRUE(rig.waitFor([&] {
        dl->Timer1Tick();
        return dl->ClockText.startsWith(QStringLiteral("14/12/2026  16:05:"));
    }));
    TVKDataLog::Clock c;
    c.day = 3;
    c.month = 4;
    c.year = 2027;
    c.hour = 5;
    c.minute = 6;
    c.second = 7;
    ASSERT_TRUE(dl->SendCustomTime(c));
    std::vector<std::pair<int, uint16_t>> clockWrites;
    for (const SimRequest &r : rig.trace())
        if (r.function == 6 && r.address >= 91 && r.address <= 93)
            clockWrites.emplace_back(r.address, r.values[0]);
    ASSERT_EQ(clockWrites.size(), 3u);
    EXPECT_EQ(clockWrites[0], (std::pair<int, uint16_t>{91, 3 * 256 + 4}));
    EXPECT_EQ(clockWrites[1], (std::pair<int, uint16_t>{92, 27 * 256 + 5}));
    EXPECT_EQ(clockWrites[2], (std::pair<int, uint16_t>{93, 6 * 256 + 7}));
}

namespace {
struct DeadLine : IVKDataLogLine {
    bool IsOpen() const override { return false; }
    bool Open(const QString &, QString *e) override
    {
        *e = QStringLiteral("Permission denied");
        return false;
    }
    void Close() override {}
    void Write(const QByteArray &) override {}
};
} // namespace

TEST_F(DataLogPty, ALoggerPortThatWillNotOpenIsReportedAndPollingComesBack)
{
    DeadLine dead;
    dl = std::make_unique<TVKDataLog>(&dead);
    peer.silenceReturnMs = 100;   // the unit gives up file mode by itself
    rig.messages.clear();
    dl->Connect();
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].colour, VKclAlarm);
    EXPECT_TRUE(rig.messages[0].text.contains(QStringLiteral("Permission denied")));
    EXPECT_FALSE(dl->LogInConnection);
    EXPECT_TRUE(dl->ConnectEnabled);
    EXPECT_TRUE(rig.port.Connected);
    ASSERT_NE(PollingTalixZelx, nullptr);
    EXPECT_EQ(PollingTalixZelx->Model, QStringLiteral("TALIXC"));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.sim.pty()->fileMode(); }, 10000));
    ASSERT_TRUE(VKTalixZelPollerInstance().PollWrite(15, 66));
    ASSERT_TRUE(rig.waitFor([&] { auto w = rig.writesTo(15); return !w.empty() && w.back() == 66; }, 10000));
}

TEST_F(DataLogPty, AUnitRemovedMidSessionIsReportedOnceAndTheWindowLivesOn)
{
    connectLogger();
    ASSERT_TRUE(dl->Line().IsOpen());
    rig.messages.clear();
    // The device goes away under the open logger line, as an unplugged adapter does.
    rig.sim.pty()->stop();
    ASSERT_TRUE(rig.waitFor([&] { return !dl->Line().IsOpen(); }, 10000));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.messages.empty(); }, 10000));
    EXPECT_EQ(rig.messages.size(), 1u);   // one report, not one for every echo of the error
    EXPECT_EQ(rig.messages[0].colour, VKclAlarm);
    // Said in words, with what to do, not in the system's terms (a pseudo-terminal that goes away
    // fails its read).
    EXPECT_TRUE(rig.messages[0].text.startsWith(
        QStringLiteral("The link to the logger failed: check the cable and press Connect again<br>")))
        << rig.messages[0].text.toStdString();
    EXPECT_TRUE(dl->ConnectEnabled);
    EXPECT_FALSE(dl->DisconnectEnabled);
    EXPECT_FALSE(dl->ConfigEnabled);
    EXPECT_TRUE(dl->Files.isEmpty());
    // Nothing is sent on the dead line any more: the keep-alive has stopped with the link.
    EXPECT_FALSE(dl->Proto().WDRunning());
    EXPECT_FALSE(dl->Proto().ExitLogRunning());
}

// A logger that never answers the Connect: the window comes back to where it started, with
// Modbus and polling back, and says what happened.
TEST_F(DataLogPty, AConnectTheLoggerNeverAnswersEndsWithAMessage)
{
    peer.noReply = true;
    peer.silenceReturnMs = 100;
    rig.messages.clear();
    dl->Connect();
    ASSERT_TRUE(rig.waitFor([&] { return !rig.messages.empty(); }, 10000));
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text,
              QStringLiteral("The logger did not answer: Modbus is back. Check that logging is on and press Connect again"));
    EXPECT_EQ(rig.messages[0].colour, VKclAlarm);
    EXPECT_TRUE(dl->ConnectEnabled);
    EXPECT_FALSE(dl->DisconnectEnabled);
    EXPECT_FALSE(dl->Line().IsOpen());
    ASSERT_TRUE(rig.waitFor([&] { return PollingTalixZelx != nullptr; }, 10000));
}

TEST_F(DataLogPty, CloseDuringTheWatchdogWaitIsSafe)
{
    // The window is closed while the watchdog gives the unit its time to return to Modbus.
    TVKDataLogProtocol::Intervals iv = dl->Proto().GetIntervals();
    iv.exitSettle = 300;
    dl.reset();
    auto *form = new TFormDataLog();
    QPointer<TFormDataLog> alive(form);
    form->Logic().Proto().SetIntervals(iv);
    form->Logic().Proto().FileLogConfig = out.filePath(QStringLiteral("INIT000.ini"));
    form->show();
    form->Logic().Connect();
    ASSERT_TRUE(rig.waitFor([&] { return form->Logic().Files.size() == 2; }, 10000));
    peer.noReply = true;
    peer.silenceReturnMs = 150;
    // The watchdog has fired: Connect is offered again while the line is still open, settling.
    QObject::connect(&form->Logic(), &TVKDataLog::stateChanged, form, [&] {
        if (form->Logic().ConnectEnabled && form->Logic().Line().IsOpen())
            QTimer::singleShot(0, form, &QWidget::close);
    });
    ASSERT_TRUE(rig.waitFor([&] { return alive.isNull(); }, 10000));
    // Polling is back after the close; the unit sees polls well past the settle time.
    ASSERT_TRUE(rig.waitFor([&] { return PollingTalixZelx != nullptr; }, 10000));
    const auto closed = std::chrono::steady_clock::now();
    ASSERT_TRUE(rig.waitFor([&] {
        const auto t = rig.trace();
        return !t.empty() && t.back().time > closed + std::chrono::milliseconds(iv.exitSettle + 200);
    }, 5000));
}

// The logger's line takes the port as the Modbus master does, one program at a time: while a
// master holds the device the line is refused (and the master reads on); while the line holds it,
// a master is refused; each takes it once the other has let it go.
TEST(DataLogLine, ThePortIsOneOpenersAtATime)
{
    SimUnit unit{"TALIXC"};
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    LibModbusMaster master;
    master.setTimeout(150);
    master.openProtocol(unit.device(), 19200, 8, 1, 0);
    TVKDataLogSerialLine line;
    QString error;
    EXPECT_FALSE(line.Open(unit.device(), &error));
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(error.isEmpty());
    uint16_t v = 0;
    master.readMultipleRegisters(1, 122, &v, 1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(unit.trace().entries().back().lineBaud, 19200);

    master.closeProtocol();
    ASSERT_TRUE(line.Open(unit.device(), &error)) << error.toStdString();
    try {
        master.openProtocol(unit.device(), 19200, 8, 1, 0);
        ADD_FAILURE() << "the master opened the logger's port";
    } catch (const MbusError &e) {
        EXPECT_EQ(e.code(), MbusErrPortInUse);
    }
    line.Close();
    master.openProtocol(unit.device(), 19200, 8, 1, 0);
    EXPECT_TRUE(master.isOpen());

    // A line whose port has closed by itself (a device gone) gives the device back as well.
    master.closeProtocol();
    ASSERT_TRUE(line.Open(unit.device(), &error)) << error.toStdString();
    line.Port()->close();
    line.Close();
    master.openProtocol(unit.device(), 19200, 8, 1, 0);
    EXPECT_TRUE(master.isOpen());
}

// A program that asks for no lock holds the device: the logger's line is refused as the master is,
// naming that program, and the port opens once it has let go.
TEST(DataLogLine, AProgramWithoutALockOnThePortIsRefusedAndNamed)
{
    SimUnit unit{"TALIXC"};
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    PlainOpener other(unit.device());
    ASSERT_TRUE(other.holds());
    TVKDataLogSerialLine line;
    QString error;
    EXPECT_FALSE(line.Open(unit.device(), &error));
    EXPECT_FALSE(line.IsOpen());
    EXPECT_TRUE(error.endsWith(QStringLiteral(" It is held by plainopener (process %1).").arg(other.pid())))
        << error.toStdString();
    other.letGo();
    ASSERT_TRUE(line.Open(unit.device(), &error)) << error.toStdString();
    line.Close();
}

namespace {

struct HeldAtOpen {
    const char *name;
    enum Holder { Nobody, AnotherProgram, ThisProgramsPage } holder;
};

void PrintTo(const HeldAtOpen &c, std::ostream *os) { *os << c.name; }

class DataLogOpened : public ::testing::TestWithParam<HeldAtOpen> {};

} // namespace

// The window opened while another program holds the port (no page of this program can go on line,
// so every command of the window is grey): one red box says so, as going on line does, with the
// port, the program and its process number. Opened while nobody holds the port, or while this
// program's page holds it, it says nothing.
TEST_P(DataLogOpened, SaysOnceWhenAnotherProgramHoldsThePort)
{
    const HeldAtOpen c = GetParam();
    LiveRig rig{"TALIXC"};
    ASSERT_TRUE(rig.ptyOk);
    std::unique_ptr<PlainOpener> other;
    std::unique_ptr<TVKTestSession> page;
    if (c.holder == HeldAtOpen::AnotherProgram) {
        other = std::make_unique<PlainOpener>(rig.sim.device());
        ASSERT_TRUE(other->holds());
    } else if (c.holder == HeldAtOpen::ThisProgramsPage) {
        rig.port.Connect();
        ASSERT_TRUE(rig.port.Connected);
        TVKTestSession::Profile profile;
        profile.search = [] { return true; };
        page = std::make_unique<TVKTestSession>(VKTalixZelPollerInstance(), profile);
        ASSERT_TRUE(page->GoOnLine());
    }
    rig.messages.clear();
    {
        TFormDataLog form;
        form.show();
        // What the window does once it is on screen is done before this.
        bool settled = false;
        QTimer::singleShot(0, [&] { settled = true; });
        ASSERT_TRUE(rig.waitFor([&] { return settled; }));
        QCoreApplication::processEvents();
        if (c.holder != HeldAtOpen::AnotherProgram) {
            EXPECT_TRUE(rig.messages.empty()) << rig.messages.front().text.toStdString();
        } else {
            ASSERT_EQ(rig.messages.size(), 1u);
            EXPECT_EQ(rig.messages[0].colour, VKclAlarm);
            EXPECT_EQ(rig.messages[0].text,
                      QStringLiteral("The port %1 is in use by another program<BR>It is held by plainopener (process %2).")
                          .arg(rig.sim.device())
                          .arg(other->pid()));
            EXPECT_FALSE(form.TBConnect->isEnabled());
        }
        // Shown again (restored after it was minimised): nothing more is said.
        const size_t told = rig.messages.size();
        form.hide();
        form.show();
        bool again = false;
        QTimer::singleShot(0, [&] { again = true; });
        ASSERT_TRUE(rig.waitFor([&] { return again; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.messages.size(), told);
    }
    page.reset();
}

INSTANTIATE_TEST_SUITE_P(Holders, DataLogOpened,
                         ::testing::Values(HeldAtOpen{"Nobody", HeldAtOpen::Nobody},
                                           HeldAtOpen{"AnotherProgram", HeldAtOpen::AnotherProgram},
                                           HeldAtOpen{"ThisProgramsPage", HeldAtOpen::ThisProgramsPage}),
                         [](const ::testing::TestParamInfo<HeldAtOpen> &i) { return std::string(i.param.name); });
