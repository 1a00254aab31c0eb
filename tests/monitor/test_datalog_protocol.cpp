// The logger protocol engine on a fake line: framing of every reply however the line cuts it,
// errors that leave no file, names the unit may not impose, keep-alive and configuration pacing.
#include "FormMSG.h"
#include "TVKCommLog.h"
#include "TVKDataLogProtocol.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include "WaitUntil.h"

namespace {

struct FakeLine : IVKDataLogLine {
    bool open = true;
    QList<QByteArray> writes;
    QList<qint64> times;
    QElapsedTimer clock;
    FakeLine() { clock.start(); }
    bool IsOpen() const override { return open; }
    bool Open(const QString &, QString *) override { return open = true; }
    void Close() override { open = false; }
    void Write(const QByteArray &b) override
    {
        if (!open)
            return;
        writes << b;
        times << clock.elapsed();
    }
};

// The protocol's clock and wake-up in the test's hands: time moves only when the test moves it,
// so a transfer of minutes runs at once and no load on the machine shifts it.
class VirtualTime : public IVKDataLogTime
{
public:
    qint64 now = 0;
    qint64 due = -1;
    qint64 NowMs() const override { return now; }
    void Arm(int ms) override { due = now + ms; }
    void Disarm() override { due = -1; }
    // Moves time on by ms; a wake-up that falls due on the way fires at its own time.
    void Advance(qint64 ms)
    {
        const qint64 end = now + ms;
        while (due >= 0 && due <= end) {
            now = due;
            due = -1;
            WakeUp();
        }
        now = end;
    }
};

QByteArray fileReply(const QByteArray &content)
{
    return "RF0" + QByteArray::number(content.size()).rightJustified(9, '0') + "&" + content + "#";
}

struct Proto : ::testing::Test {
    QTemporaryDir dir;
    FakeLine line;
    QStringList log;
    std::vector<VKMsgShown> shown;
    std::unique_ptr<TVKDataLogProtocol> p;   // last: its end is logged

    void SetUp() override { make(); }
    void TearDown() override { TVKMsg::setResponder(nullptr); }
    void make()
    {
        p = std::make_unique<TVKDataLogProtocol>(line);
        TVKDataLogProtocol::Intervals iv;
        iv.wd = 40;
        iv.exitLog = 5000;
        iv.readFile = 80;
        iv.sendConf = 30;
        iv.downloadSilence = 120;
        iv.discardQuiet = 40;
        iv.exitSettle = 5;
        p->SetIntervals(iv);
        p->LogSink = [this](const QString &l) { log << l; };
        p->ShowData = [] { return true; };
        p->FileLogConfig = dir.filePath("INIT000.ini");
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.push_back(m);
            return VKResOk;
        });
    }
    QString target() const { return dir.filePath("out.csv"); }
    QByteArray readTarget() const
    {
        QFile f(target());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool noStrayFiles() const
    {
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        return left.isEmpty() || left == QStringList{"out.csv"};
    }
};

} // namespace

TEST_F(Proto, DownloadKeepsContentByteForByteWhereverTheLineSplitsTheReply)
{
    // Framing characters and line ends inside a log are content, not structure.
    const QByteArray content = QByteArray("2\r\nTime;A#B\nx&y;##;&\r\n1;2\n") + QByteArray("\0\xff#", 3);
    const QByteArray reply = fileReply(content);
    for (int cut = 0; cut <= reply.size(); ++cut) {
        make();
        QFile::remove(target());
        int done = 0;
        QObject::connect(p.get(), &TVKDataLogProtocol::downloadDone, [&] { ++done; });
        p->WD_Start();
        p->RequestFile("LOG1.csv", target());
        ASSERT_EQ(line.writes.last(), QByteArray("rLOG1.csv\r"));
        EXPECT_FALSE(p->WDRunning());   // the keep-alive stops until the reply ends
        p->VaComm1RxChar(reply.left(cut));
        p->VaComm1RxChar(reply.mid(cut));
        ASSERT_EQ(done, 1) << "cut at " << cut;
        EXPECT_EQ(readTarget(), content) << "cut at " << cut;
        EXPECT_TRUE(p->WDRunning());
        EXPECT_TRUE(p->ExitLogRunning());
        EXPECT_TRUE(noStrayFiles());
    }
    // The end of a download is told, non-modal.
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(shown.back().modal);
    EXPECT_EQ(shown.back().colour, VKclInfo);
}

// A request is logged as it goes out, every byte in hexadecimal and as a character; a download
// shows its progress from the request on.
TEST_F(Proto, ARequestIsLoggedByteForByteAndADownloadShowsItsProgressAtOnce)
{
    QList<bool> shownProgress;
    QObject::connect(p.get(), &TVKDataLogProtocol::progress,
                     [&](bool shown, int maximum, int position, const QString &) {
                         EXPECT_EQ(maximum, 0);
                         EXPECT_EQ(position, 0);
                         shownProgress << shown;
                     });
    p->RequestFile("L1.csv", target());
    EXPECT_EQ(shownProgress, QList<bool>{true});
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), "Hex-> <b>72</b> <b>4C</b> <b>31</b> <b>2E</b> <b>63</b> <b>73</b> <b>76</b>  <b>0D</b>  "
                          "Send-> <b>r</b><b>L</b><b>1</b><b>.</b><b>c</b><b>s</b><b>v</b> <b>CR</b> ");
}

TEST_F(Proto, FileListAndConfigurationReplySplitAtEveryByte)
{
    const QByteArray list = "FLb.CSV-INIT000.INI--a.CSV-init000.ini#";
    for (int cut = 0; cut <= list.size(); ++cut) {
        make();
        QStringList got;
        QObject::connect(p.get(), &TVKDataLogProtocol::fileListChanged, [&](const QStringList &n) { got = n; });
        p->GetFileList();
        EXPECT_EQ(line.writes.last(), QByteArray("g\r"));
        p->VaComm1RxChar(list.left(cut));
        p->VaComm1RxChar(list.mid(cut));
        EXPECT_EQ(got, (QStringList{"a.CSV", "b.CSV", "init000.ini"})) << "cut at " << cut;
    }
    // Records holding "&" (0x26) and "##" (0x2323) arrive whole.
    const QByteArray records = QByteArray("\x26\x02\x26\x01\x06Load    ", 13) + QByteArray("\x0a\x23\x23\x00\x03Volt    ", 13) + "#";
    const QByteArray reply = fileReply(records) + "";
    for (int cut = 0; cut <= reply.size(); ++cut) {
        make();
        int loaded = 0;
        QObject::connect(p.get(), &TVKDataLogProtocol::configLoaded, [&] { ++loaded; });
        p->LogConfigLoad();
        EXPECT_EQ(line.writes.last(), QByteArray("rINIT000.ini\r"));
        p->VaComm1RxChar(reply.left(cut));
        p->VaComm1RxChar(reply.mid(cut));
        ASSERT_EQ(loaded, 1) << "cut at " << cut;
        QFile f(p->FileLogConfig);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), records);
    }
}

TEST_F(Proto, NamesThatCouldSteerACommandOrAPathAreDroppedWithALogLine)
{
    QStringList got;
    QObject::connect(p.get(), &TVKDataLogProtocol::fileListChanged, [&](const QStringList &n) { got = n; });
    p->GetFileList();
    p->VaComm1RxChar("FLok.csv-../up.csv-a\\b.csv-..-cr\rx.csv-q&r.csv-LOG2.csv#");
    EXPECT_EQ(got, (QStringList{"LOG2.csv", "ok.csv"}));
    EXPECT_GE(log.filter("file name refused").size(), 4);
    // The refused text reaches the log escaped.
    EXPECT_EQ(log.filter("file name refused: q&amp;r.csv").size(), 1);
    EXPECT_TRUE(log.filter("q&r.csv").isEmpty());
}

TEST_F(Proto, KeepAliveAnswerDuringAListIsTakenAsSuch)
{
    QStringList got;
    QObject::connect(p.get(), &TVKDataLogProtocol::fileListChanged, [&](const QStringList &n) { got = n; });
    p->GetFileList();
    p->VaComm1RxChar("WO");
    p->VaComm1RxChar("KFLa.csv-");
    EXPECT_TRUE(p->ExitLogRunning());   // the watchdog was reset by the answer
    p->VaComm1RxChar("b.csv#");
    EXPECT_EQ(got, (QStringList{"a.csv", "b.csv"}));
    EXPECT_EQ(log.filter("Rx -&gt; WOK").size() + log.filter("Rx -> WOK").size(), 1);
}

TEST_F(Proto, EveryBrokenDownloadIsReportedAndLeavesNoFile)
{
    struct Case {
        const char *what;
        QByteArray reply;
    } cases[] = {
        {"cut short", fileReply("0123456789").left(20)},
        {"not closed", QByteArray("RF0000000003&abcX")},
        {"size no number", QByteArray("RF012x4?5678&abc#")},
        {"silent", QByteArray()},
    };
    for (const Case &c : cases) {
        make();
        // A file of that name from before stays as it was.
        {
            QFile old(target());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("kept");
        }
        int done = 0;
        QString failed;
        bool progressShown = false;
        QObject::connect(p.get(), &TVKDataLogProtocol::downloadDone, [&] { ++done; });
        QObject::connect(p.get(), &TVKDataLogProtocol::downloadFailed, [&](const QString &r) { failed = r; });
        QObject::connect(p.get(), &TVKDataLogProtocol::progress, [&](bool s, int, int, const QString &) { progressShown = s; });
        shown.clear();
        p->RequestFile("LOG1.csv", target());
        p->VaComm1RxChar(c.reply);
        ASSERT_TRUE(ampora_test::waitUntil([&] { return !failed.isEmpty(); }, 2000)) << c.what;
        EXPECT_EQ(done, 0) << c.what;
        EXPECT_FALSE(progressShown) << c.what;   // the progress bar goes with the failure
        EXPECT_EQ(readTarget(), QByteArray("kept")) << c.what;
        EXPECT_TRUE(noStrayFiles()) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].colour, VKclAlarm) << c.what;
        // The link carries on: keep-alive and watchdog run again.
        EXPECT_TRUE(p->WDRunning()) << c.what;
        EXPECT_TRUE(p->ExitLogRunning()) << c.what;
    }
}

// The silence that fails a download counts from the last block, not from the request: a slow
// download whose blocks each come within the window completes however long it lasts in all; one
// gap longer than the window fails it as cut, and nothing of it is kept.
TEST_F(Proto, ADownloadFailsOnAGapLongerThanTheSilenceNeverOnItsLength)
{
    const QByteArray content = QByteArray("Time;T1\r\n").repeated(40);
    const QByteArray reply = fileReply(content);
    const int blocks = 12;
    const int step = (int(reply.size()) + blocks - 1) / blocks;
    struct Case {
        const char *what;
        int gap;      // before every block
        int longGap;  // before the middle block
        bool completes;
    } cases[] = {
        {"every gap just within the window", 4999, 4999, true},
        {"one gap just past the window", 4999, 5001, false},
        {"one gap far past the window", 1000, 20000, false},
    };
    for (const Case &c : cases) {
        make();
        auto *time = new VirtualTime;
        p->SetTime(std::unique_ptr<IVKDataLogTime>(time));
        TVKDataLogProtocol::Intervals iv = p->GetIntervals();
        iv.downloadSilence = 5000;
        p->SetIntervals(iv);
        QFile::remove(target());
        int done = 0;
        QString failed;
        QObject::connect(p.get(), &TVKDataLogProtocol::downloadDone, [&] { ++done; });
        QObject::connect(p.get(), &TVKDataLogProtocol::downloadFailed, [&](const QString &r) { failed = r; });
        p->RequestFile("LOG1.csv", target());
        for (int k = 0; k < blocks; ++k) {
            time->Advance(k == blocks / 2 ? c.longGap : c.gap);
            p->VaComm1RxChar(reply.mid(k * step, step));
        }
        time->Advance(60000);
        ASSERT_GT(time->now, 5 * iv.downloadSilence) << c.what;
        if (c.completes) {
            EXPECT_EQ(done, 1) << c.what;
            EXPECT_TRUE(failed.isEmpty()) << c.what << ": " << failed.toStdString();
            EXPECT_EQ(readTarget(), content) << c.what;
            continue;
        }
        EXPECT_EQ(done, 0) << c.what;
        EXPECT_EQ(failed, LNG_GetString("MSG", "LOG_ReplyCut")) << c.what;
        EXPECT_EQ(readTarget(), QByteArray("<missing>")) << c.what;
        EXPECT_TRUE(noStrayFiles()) << c.what;
        EXPECT_TRUE(p->WDRunning()) << c.what;
    }
    // A request the unit never answers fails as silent once the window has passed, not before.
    make();
    auto *time = new VirtualTime;
    p->SetTime(std::unique_ptr<IVKDataLogTime>(time));
    QString failed;
    QObject::connect(p.get(), &TVKDataLogProtocol::downloadFailed, [&](const QString &r) { failed = r; });
    TVKDataLogProtocol::Intervals iv = p->GetIntervals();
    iv.downloadSilence = 5000;
    p->SetIntervals(iv);
    p->RequestFile("LOG1.csv", target());
    time->Advance(4999);
    EXPECT_TRUE(failed.isEmpty());
    time->Advance(1);
    EXPECT_EQ(failed, LNG_GetString("MSG", "LOG_ReplySilent"));
}

// A delete sent while a download runs abandons the download: what had arrived is not kept, and
// the bytes that follow are no download (no progress, no file).
TEST_F(Proto, ADeleteDuringADownloadAbandonsIt)
{
    QList<bool> progress;
    QObject::connect(p.get(), &TVKDataLogProtocol::progress, [&](bool shown, int, int, const QString &) { progress << shown; });
    const QByteArray reply = fileReply(QByteArray(3000, 'x'));
    p->RequestFile("LOG1.csv", target());
    p->VaComm1RxChar(reply.left(1500));
    ASSERT_FALSE(progress.isEmpty());
    p->DeleteFile("LOG2.csv");
    EXPECT_EQ(line.writes.last(), QByteArray("dLOG2.csv\r"));
    progress.clear();
    p->VaComm1RxChar(reply.mid(1500, 700));
    p->VaComm1RxChar(reply.mid(2200));
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(readTarget(), QByteArray("<missing>"));
    EXPECT_TRUE(noStrayFiles());
}

// A download whose file cannot be written is no success: it fails naming the file, in one red box.
TEST_F(Proto, ADownloadThatCannotBeWrittenFailsNamingTheFile)
{
    const QString file = dir.filePath("gone/out.csv");
    int done = 0;
    QString failed;
    QObject::connect(p.get(), &TVKDataLogProtocol::downloadDone, [&] { ++done; });
    QObject::connect(p.get(), &TVKDataLogProtocol::downloadFailed, [&](const QString &r) { failed = r; });
    p->RequestFile("LOG1.csv", file);
    p->VaComm1RxChar(fileReply("Time;T1\r\n1;2\r\n"));
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(failed.startsWith(file)) << failed.toStdString();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("gone/out.csv")));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(p->WDRunning());
    EXPECT_TRUE(p->ExitLogRunning());
}

// When the link goes away every timer stops and the reply under way is dropped: nothing is
// retried, kept alive, paced or watched on a line that is gone.
TEST_F(Proto, StopAllStopsEveryTimerAndTheReplyUnderWay)
{
    p->WriteConfiguration({QByteArray(13, 'a'), QByteArray(13, 'b')});
    p->LogConfigLoad();
    p->VaComm1RxChar("RF0000000");
    p->WD_Start();
    ASSERT_TRUE(p->tmrSendConf.isActive());
    ASSERT_TRUE(p->tReadFile.isActive());
    ASSERT_TRUE(p->ExitLogRunning());
    ASSERT_TRUE(p->WDRunning());
    ASSERT_TRUE(p->ReplyUnderWay());
    p->StopAll();
    EXPECT_FALSE(p->tmrSendConf.isActive());
    EXPECT_FALSE(p->tReadFile.isActive());
    EXPECT_FALSE(p->ExitLogRunning());
    EXPECT_FALSE(p->WDRunning());
    EXPECT_FALSE(p->WritingConfiguration());
    EXPECT_FALSE(p->ReplyUnderWay());
}

TEST_F(Proto, ConfigurationReadRetriesOnlyAfterAnEmptyReplyOrSilenceAtMostSixTimes)
{
    p->LoadConfigRetry = 0;
    p->LogConfigLoad();
    const auto reads = [&] { return std::count(line.writes.begin(), line.writes.end(), QByteArray("rINIT000.ini\r")); };
    // A partial first block is no reason to ask again.
    p->VaComm1RxChar("RF0000");
    EXPECT_EQ(reads(), 1);
    p->VaComm1RxChar("000000&#");   // complete, empty
    EXPECT_EQ(reads(), 2);
    // A size from an earlier reply does not hide the next empty one.
    EXPECT_EQ(p->FileSize, 0);
    // Silence: the read-file timer asks again until six retries were made; the silence after the
    // last one ends the read, with no seventh retry.
    QSignalSpy failed(p.get(), &TVKDataLogProtocol::configReadFailed);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return reads() == 7; }, 3000));
    ASSERT_TRUE(ampora_test::waitUntil([&] { return failed.count() == 1; }, 3000));
    EXPECT_EQ(reads(), 7);
    EXPECT_TRUE(p->WDRunning());
    EXPECT_TRUE(p->ExitLogRunning());
    // The log tells each retry by its number, and the timer that waits for the reply.
    EXPECT_EQ(log.filter("Load Config Retry").size(), 6);
    EXPECT_EQ(log.filter("Load Config Retry 6").size(), 1);
    EXPECT_FALSE(log.filter("File read timer started").isEmpty());
}

TEST_F(Proto, KeepAliveGoesOutOnlyWhenTheLineIsIdle)
{
    p->WD_Start();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return line.writes.contains(QByteArray("w\r")); }, 1000));
    EXPECT_EQ(p->DwnType, logTypeData);
    p->VaComm1RxChar("WOK");
    // A list reply under way holds the keep-alive back.
    p->GetFileList();
    p->VaComm1RxChar("FLa.c");
    line.writes.clear();
    // The keep-alive timer comes round a few times meanwhile and sends nothing.
    QSignalSpy rounds(&p->tWD, &QTimer::timeout);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return rounds.count() >= 3; }, 3000));
    EXPECT_FALSE(line.writes.contains(QByteArray("w\r")));
    p->VaComm1RxChar("sv#");
    EXPECT_EQ(p->FileList(), QStringList{"a.csv"});
    ASSERT_TRUE(ampora_test::waitUntil([&] { return line.writes.contains(QByteArray("w\r")); }, 1000));
}

TEST_F(Proto, ConfigurationWriteIsPacedAndHoldsTheKeepAliveBack)
{
    p->WD_Start();
    QList<QByteArray> records;
    for (int i = 0; i < 3; ++i)
        records << QByteArray(13, char('a' + i));
    int written = 0;
    QObject::connect(p.get(), &TVKDataLogProtocol::configWritten, [&] { ++written; });
    line.writes.clear();
    line.times.clear();
    p->WriteConfiguration(records);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return written == 1; }, 2000));
    ASSERT_EQ(line.writes.size(), 4);
    EXPECT_EQ(line.writes[0], QByteArray("fINIT000.ini\r"));
    EXPECT_EQ(line.writes[1], records[0]);
    EXPECT_EQ(line.writes[2], records[1]);
    EXPECT_EQ(line.writes[3], records[2] + "#");
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(line.times[i] - line.times[i - 1], 25) << i;
    EXPECT_TRUE(p->WDRunning());
}

// Without sinks of its own the protocol writes its traffic into the communication log window's
// polling log, and the received bytes there only while "Show Data" is ticked.
TEST(ProtoDefaultLog, TrafficGoesToThePollingLogWithTheDataOnlyWhenShowDataIsTicked)
{
    TVKCommLog commLog;
    TFormMSG form{commLog};
    FormMSG = &form;
    form.CBLogLoggingFunc->setChecked(true);
    FakeLine line;
    for (bool showData : {false, true}) {
        form.CBLogLoggingFuncShowData->setChecked(showData);
        form.LogMsgList.Clear();
        TVKDataLogProtocol p(line);
        p.GetFileList();
        p.VaComm1RxChar("FLa.csv#");
        const QStringList lines = form.LogMsgList.Lines();
        // The timers' creation is logged too.
        for (const char *t : {"Link watch created", "End-of-log watch created", "File read timer created"})
            EXPECT_EQ(lines.filter(t).size(), 1) << t;
        EXPECT_EQ(lines.filter("Send-> <b>g</b>").size(), 1) << showData;
        EXPECT_EQ(lines.filter("Data:").size(), showData ? 1 : 0) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.filter("FLa.csv#").size(), showData ? 1 : 0) << showData;
    }
    FormMSG = nullptr;
}
