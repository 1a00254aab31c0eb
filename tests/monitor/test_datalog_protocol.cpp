// The logger protocol engine on a fake line: framing of every reply however the line cuts it,
// errors that leave no file, names the unit may not impose, keep-alive and configuration pacing.
#include "TVKDataLogProtocol.h"
#include "VKMsgBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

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
        p->RequestFile("LOG1.csv", target());
        ASSERT_EQ(line.writes.last(), QByteArray("rLOG1.csv\r"));
        EXPECT_FALSE(p->WDRunning());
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
        QObject::connect(p.get(), &TVKDataLogProtocol::downloadDone, [&] { ++done; });
        QObject::connect(p.get(), &TVKDataLogProtocol::downloadFailed, [&](const QString &r) { failed = r; });
        shown.clear();
        p->RequestFile("LOG1.csv", target());
        p->VaComm1RxChar(c.reply);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 2000)) << c.what;
        EXPECT_EQ(done, 0) << c.what;
        EXPECT_EQ(readTarget(), QByteArray("kept")) << c.what;
        EXPECT_TRUE(noStrayFiles()) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].colour, VKclAlarm) << c.what;
        // The link carries on: keep-alive and watchdog run again.
        EXPECT_TRUE(p->WDRunning()) << c.what;
        EXPECT_TRUE(p->ExitLogRunning()) << c.what;
    }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads() == 7; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 3000));
    EXPECT_EQ(reads(), 7);
    EXPECT_TRUE(p->WDRunning());
    EXPECT_TRUE(p->ExitLogRunning());
    // The log tells each retry by its number, and the timer that waits for the reply.
    EXPECT_EQ(log.filter("Load Config Retry").size(), 6);
    EXPECT_EQ(log.filter("Load Config Retry 6").size(), 1);
    EXPECT_FALSE(log.filter("WriteFileTimer Start").isEmpty());
}

TEST_F(Proto, KeepAliveGoesOutOnlyWhenTheLineIsIdle)
{
    p->WD_Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.writes.contains(QByteArray("w\r")); }, 1000));
    EXPECT_EQ(p->DwnType, logTypeData);
    p->VaComm1RxChar("WOK");
    // A list reply under way holds the keep-alive back.
    p->GetFileList();
    p->VaComm1RxChar("FLa.c");
    line.writes.clear();
    // The keep-alive timer comes round a few times meanwhile and sends nothing.
    QSignalSpy rounds(&p->tWD, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rounds.count() >= 3; }, 3000));
    EXPECT_FALSE(line.writes.contains(QByteArray("w\r")));
    p->VaComm1RxChar("sv#");
    EXPECT_EQ(p->FileList(), QStringList{"a.csv"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.writes.contains(QByteArray("w\r")); }, 1000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return written == 1; }, 2000));
    ASSERT_EQ(line.writes.size(), 4);
    EXPECT_EQ(line.writes[0], QByteArray("fINIT000.ini\r"));
    EXPECT_EQ(line.writes[1], records[0]);
    EXPECT_EQ(line.writes[2], records[1]);
    EXPECT_EQ(line.writes[3], records[2] + "#");
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(line.times[i] - line.times[i - 1], 25) << i;
    EXPECT_TRUE(p->WDRunning());
}
