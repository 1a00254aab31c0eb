// The communication log window: lines of any thread in order, the list cap, the saved log file,
// the check boxes and flags, the status memo, hints, converter and docking.
#include "FormMSG.h"
#include "SimUnit.h"
#include "TVKSerPortMBus.h"
#include "VKFileDialog.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "frmMBTestCom.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QVBoxLayout>
#include "QtPrinters.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <thread>

namespace {

// The fixed time stamp that SetUp installs as the log's time source, so each expected line can be
// written out in full, as SavedLogLayout does with T at the start of every data line.
const QString T = QStringLiteral("12:34:56");

// Processes events until pred holds or the time is up.
bool waitUntil(const std::function<bool()> &pred, int ms = 3000)
{
    // Checks pred before each slice of event processing, so it returns true at once if pred
    // already holds and false only after ms milliseconds pass without it. Each slice runs events
    // for at most 20 ms.
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Reads the view's document one text block at a time. A document with nothing in it still has one
// empty block, so that case is turned into an empty list; otherwise a cleared view would look like
// one blank line.
QStringList shownLines(const VKLogListView *v)
{
    QStringList out;
    for (QTextBlock b = v->document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    if (out.size() == 1 && out[0].isEmpty())
        out.clear();
    return out;
}

// Wires a port to a simulated unit and to the three lists of one communication log, with a message
// form over that log. Every test starts from this state.
class CommLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed time stamp makes every log line predictable; TearDown removes it again.
        VKSetLogTimeSource([] { return T; });
        // The port's master talks to the simulated unit through its loopback, so reads and writes
        // are answered by unit.model.
        port.SetMasterFactory(unit.loopbackFactory());
        port.VKAddInstruments();
        port.SetMemoPort(&log.MemoMsgDev);
        port.SetMemoLog(&log.MemoMsgLog);
        port.SetMemoWriteLog(&log.MemoMsgWriteLog);
        // The tests reach the instrument through VKStrum(14), and the saved error line shows this
        // index as "StrumIdex:14".
        port.ActiveStrumIndex = 14;
        port.VKComSetting.Ser_TimeOut = 100;
        form.SetPort(&port);
        // Records every message the program shows so a test can inspect it later, as
        // SavedLogLayout does with its colour.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return m.kind == VKbtOk ? VKResOk : VKResYes;   // a log saved again replaces the file
        });
    }
    // The three hooks are global, and the lambdas set in SetUp and in the tests capture this
    // fixture or locals that are about to be destroyed, so each hook is cleared here.
    void TearDown() override
    {
        VKSetLogTimeSource({});
        TVKMsg::setResponder({});
        VKSetFileResponder({});
    }

    SimUnit unit{"TALIXC"};
    TVKSerPortMBus port;
    TVKCommLog log;
    // The form is built on log, so log must be declared before it; members are destroyed in
    // reverse order, so the form goes first.
    TFormMSG form{log};
    QList<VKMsgShown> messages;
};

} // namespace

TEST_F(CommLog, LinesOfAPollingThreadArriveInOrder)
{
    port.Connect();
    form.CBLog->setChecked(true);
    form.zcCheckBox1->setChecked(true);
    ASSERT_TRUE(port.VKMemoLogEnabled);
    // Register p holds 1000 + p, so each read line shows which register it came from.
    for (int p = 0; p < 200; ++p)
        unit.model.setReg(p, uint16_t(1000 + p));

    // A polling thread reads registers 0..199 while the GUI thread reads and writes in between,
    // into the same lists.
    unit.model.setReg(205, 4242);
    // The polling thread reads registers 0 to 199 in order while the GUI thread below interleaves
    // its own writes and reads on the same instrument.
    std::thread poll([this] {
        for (int p = 0; p < 200; ++p)
            port.VKStrum(14)->VKReadID(p);
    });
    int guiReads = 0;
    for (int i = 0; i < 20; ++i) {
        port.VKStrum(14)->VKWriteID(206, uint16_t(i));
        // Register 205 holds 4242, so these GUI reads can be told apart from the polling ones and
        // skipped when the order is checked.
        port.VKStrum(14)->VKReadID(205);
        ++guiReads;
        QCoreApplication::processEvents();
    }
    poll.join();

    // Only reads go to the read log: 200 polling reads plus 20 GUI reads gives 220 lines. The 20
    // writes go to the write log.
    const int total = 200 + guiReads;
    ASSERT_TRUE(waitUntil([&] { return form.MemoMsgLog->LineCount() == total; })) << form.MemoMsgLog->LineCount();
    const QStringList shown = shownLines(form.MemoMsgLog);
    int next = 0;
    for (const QString &line : shown) {
        if (line.contains(" Par:205-> Val4242 "))
            continue;
        // Once the GUI lines are skipped, the polling lines must appear in strictly rising order,
        // 0 through 199.
        EXPECT_TRUE(line.contains(QString(" Read ID: 1 Par:%1-> Val%2 ").arg(next).arg(1000 + next)))
            << next << ": " << line.toStdString();
        ++next;
    }
    EXPECT_EQ(next, 200);
    ASSERT_TRUE(waitUntil([&] { return form.MemoMsgWriteLog->LineCount() == 20; }));
    // The last write in the loop is i = 19.
    EXPECT_TRUE(shownLines(form.MemoMsgWriteLog).last().contains("Write ID: 1 Par:206-> Val19 "));
    // The view holds what the list holds, line for line (the indent shows as blanks).
    QStringList plain;
    for (const QString &l : log.MemoMsgLog.Lines())
        plain << VKStripLogMarkup(l);
    QStringList unindented;
    // The view indents with non-breaking spaces (U+00A0). With those removed, its lines must equal
    // the list's lines stripped of markup.
    for (QString l : shown)
        unindented << l.remove(QChar(0xA0));
    EXPECT_EQ(unindented, plain);
}

TEST_F(CommLog, ListsKeepTheNewestFiveThousandLines)
{
    for (int i = 0; i < TVKLogList::MaxLines + 10; ++i)
        log.MemoMsgDev.Append(QString("line %1").arg(i));
    ASSERT_TRUE(waitUntil([&] { return shownLines(form.MemoMsgDev).value(0) == "line 10"; }));
    EXPECT_EQ(log.MemoMsgDev.Count(), TVKLogList::MaxLines);
    EXPECT_EQ(form.MemoMsgDev->LineCount(), TVKLogList::MaxLines);
    EXPECT_EQ(shownLines(form.MemoMsgDev).last(), QString("line %1").arg(TVKLogList::MaxLines + 9));

    // CLEAR empties list and view; lines added after it still show.
    form.findChild<QPushButton *>("BtnClearDev")->click();
    log.MemoMsgDev.Append("after");
    ASSERT_TRUE(waitUntil([&] { return shownLines(form.MemoMsgDev) == QStringList{"after"}; }))
        << form.MemoMsgDev->LineCount();
    EXPECT_EQ(log.MemoMsgDev.Lines(), QStringList{"after"});
}

TEST_F(CommLog, SavedLogLayout)
{
    QTemporaryDir dir;
    const QString saved = VKApplicationPath;
    // Pointing the application path into the temporary folder makes the dialog's suggested file
    // land there, which is the "Logs.txt" path checked below.
    VKApplicationPath = dir.path() + "/";
    const QString file = dir.filePath("chosen.txt");
    QList<VKFileRequest> asked;
    VKSetFileResponder([&](const VKFileRequest &r) {
        asked << r;
        return VKFileAnswer{file, {}};
    });
    // Each character becomes two bytes, low byte first: 'L' (0x4C) becomes 4C 00. This is the
    // UTF-16 little-endian form the saved file is compared against.
    auto bytesOf = [](const QString &text) {
        QByteArray b;
        for (QChar c : text) {
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
        return b;
    };
    // Returns an empty array when the file cannot be opened, which is what the later checks rely
    // on.
    auto read = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // Empty lists: the header and the three titles only.
    form.BtnSaveLogRead->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].mode, VKFileRequest::Save);
    EXPECT_EQ(asked[0].dir, dir.filePath("Logs.txt"));
    // With nothing logged, the file holds the header, a blank line and the three section titles,
    // joined by CRLF and with no line break at the end.
    EXPECT_EQ(read(), bytesOf("Log File test:\r\n\r\n---- Com Status\r\n---- Read Data\r\n---- Write Data"));

    // Real lines of the port object, coloured and escaped, without their markup.
    port.VKComSetting.Ser_PortNumber = "<pts>&7";
    port.Connect();
    port.VKMemoLogEnabled = true;
    port.VKMemoWriteLogEnabled = true;
    port.VKStrum(14)->VKReadID(121);
    port.VKStrum(14)->VKWriteID(50, 255);
    // Once the unit is silent, the second read of register 121 fails, which produces the "-ERROR"
    // line in the read section.
    unit.model.silent = true;
    port.VKStrum(14)->VKReadID(121);
    // Saving from the write list's button still writes one file with all three sections.
    form.BtnSaveLogWrite->click();
    const QString expected = "Log File test:\r\n"
                             "\r\n---- Com Status"
                             "\r\n" + T + " -Port <pts>&7 Baud:19200 Open OK"
                             "\r\n<pts>&7 - 19200 - 8 Data Bits - 1 Stop Bit"
                             "\r\n---- Read Data"
                             "\r\n" + T + " Read ID: 1 Par:121-> Val7 Hex:0007"
                             "\r\n" + T + " -ERROR Read ID:1 Par:121Err: StrumIdex:14 "
                             "\r\n---- Write Data"
                             "\r\n" + T + " Write ID: 1 Par:50-> Val255 Hex:00FF";
    EXPECT_EQ(read(), bytesOf(expected));
    // No byte-order mark comes before the text.
    EXPECT_FALSE(read().startsWith("\xFF\xFE"));

    // Cancelled: nothing written.
    QFile::remove(file);
    // An empty answer counts as a cancel: SaveLog returns false and no file is created.
    VKSetFileResponder([](const VKFileRequest &) { return VKFileAnswer{}; });
    EXPECT_FALSE(form.SaveLog());
    EXPECT_FALSE(QFile::exists(file));

    // A folder that cannot be written: a red message, no exception.
    VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{dir.filePath("no/such/dir/Logs.txt"), {}}; });
    EXPECT_FALSE(form.SaveLog());
    ASSERT_FALSE(messages.isEmpty());
    // The failure is reported to the user as a message in the alarm colour.
    EXPECT_EQ(messages.last().colour, VKclAlarm);
    VKApplicationPath = saved;
}

TEST_F(CommLog, CheckBoxesDriveThePortFlags)
{
    // Three boxes share VKMemoLogEnabled. Because each box is unticked again before the next one
    // is tried, every box is checked on its own effect on the flag.
    struct Case {
        QCheckBox *box;
        std::atomic<bool> *flag;
    } cases[] = {
        {form.CBLog, &port.VKMemoLogEnabled},
        {form.CBLogLoggingFunc, &port.VKMemoLogEnabled},
        {form.CBLogLoggingFuncShowData, &port.VKMemoLogEnabled},
        {form.zcCheckBox2, &port.VKMemoLogOnlyError},
        {form.CheckBox1, &port.VKMemoLogEnabledDeatil},
        {form.zcCheckBox1, &port.VKMemoWriteLogEnabled},
    };
    for (const Case &c : cases) {
        c.box->setChecked(true);
        EXPECT_TRUE(*c.flag) << c.box->objectName().toStdString();
        c.box->setChecked(false);
        EXPECT_FALSE(*c.flag) << c.box->objectName().toStdString();
    }
    // The data-logger trace is kept only while its box is ticked.
    form.VKAddLogMsg("dropped");
    // The loop above left this box unticked, so "dropped" was not kept. A message added from
    // another thread after ticking it is kept.
    form.CBLogLoggingFunc->setChecked(true);
    std::thread([&] { form.VKAddLogMsg("kept"); }).join();
    EXPECT_EQ(form.LogMsgList.Lines(), QStringList{"kept"});
    // The view fills after the list, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return form.memoLogMsg->LineCount() == 1; }));
}

TEST_F(CommLog, StatusMemo)
{
    form.SelectPage(form.pnlStatus);
    // Before Connect the port has no master, so the page shows "No Data".
    EXPECT_EQ(form.memoSettings->toPlainText(), "No Data");   // no master yet
    port.VKComSetting.Ser_PortNumber = "COM4";
    port.VKComSetting.Ser_TimeOut = 250;
    port.VKComSetting.Ser_PollDelay = 5;
    port.Connect();
    port.VKStrum(14)->VKReadID(121);
    unit.model.silent = true;
    // One successful read followed by one failed read gives "Num msg send: 2" and "Num msg send
    // with succes: 1".
    port.VKStrum(14)->VKReadID(121);
    form.BtnRefreshStatus->click();
    EXPECT_EQ(form.memoSettings->toPlainText(), "Port     : COM4 is Open\n"
                                                "Baudrate : 19200\n"
                                                "Data Bits: 8\n"
                                                "Stop Bit : 1\n"
                                                "Parity   : 0\n"
                                                "Timeout  : 250\n"
                                                "Delay Polling  : 5\n"
                                                "Retry    : 0\n"
                                                "Num msg send: 2\n"
                                                "Num msg send with succes: 1");
    port.Disconnect();
    // Selecting the page again rebuilds the memo, which must now show the port as closed.
    form.SelectPage(form.pnlStatus);
    EXPECT_TRUE(form.memoSettings->toPlainText().startsWith("Port     : COM4 is Closed\n"));
}

TEST_F(CommLog, HintsAndConverter)
{
    // 0x12AB is 4779; its high byte 0x12 is 18 and its low byte 0xAB is 171. A Modbus error code
    // with the top bit set (82) names error 2, while 04 gives only the title.
    EXPECT_EQ(VKAnchorHint("D_12AB"), "<B>DATA=<BR></B>12AB<IND x=\"35\"> = 4779<BR>H --> <IND x=\"35\">12Hex = 18Dec"
                                      "<BR>L --> <IND x=\"35\">ABHex = 171Dec");
    EXPECT_EQ(VKAnchorHint("M_82"), "<B>MODBUS ERROR<BR></B>2 = ILLEGAL DATA ADDRESS");
    EXPECT_EQ(VKAnchorHint("M_04"), "<B>MODBUS ERROR<BR></B>");
    for (const char *none : {"D_12A", "X_0001", "D_12ABC", ""})
        EXPECT_EQ(VKAnchorHint(none), "") << none;

    struct Case {
        const char *hex;
        const char *dec;
    } cases[] = {{"FF", "255"}, {"ff", "255"}, {"1000", "4096"}, {"", "0"}, {"xyz", "0"}, {"-1", "0"}};
    for (const Case &c : cases) {
        form.txtHex->setText(c.hex);
        EXPECT_EQ(form.txtDec->text(), QString(c.dec)) << c.hex;
    }
    form.txtDec2->setValue(10);
    // Decimal to hex is written as '$' followed by four upper-case digits: 10 gives $000A.
    EXPECT_EQ(form.txtHex2->text(), "$000A");
    form.txtDec2->setValue(4096);
    EXPECT_EQ(form.txtHex2->text(), "$1000");
}

TEST_F(CommLog, MemoryPage)
{
    // These are the figures of the machine running the test, so they are only checked for sanity.
    const VKMemStatus m = VKReadMemStatus();
    EXPECT_GT(m.TotalPhys, 0u);
    EXPECT_LE(m.AvailPhys, m.TotalPhys);
    // Bytes shown as kilobytes, rounded: 1234567890 / 1000 = 1234567.89, which rounds to
    // 1,234,568. It uses the system's group separator and is right-justified to 20 characters.
    EXPECT_EQ(VKFormatKByte(1234567890), QString("1,234,568").rightJustified(20, ' ').replace(',', QLocale::system().groupSeparator()));
    VKMemStatus s;
    s.Load = 40;
    s.TotalPhys = 8000000;
    s.AvailPhys = 3000000;
    const QString t = VKMemoryText(s, "/x/NUXAPP.ini", "LNG_MAIN.lng", {"LNG_TALIXC_<1>.lng"});
    EXPECT_TRUE(t.contains("<LI> Memory used: 40%<BR>"));
    // Used memory is total minus available: 8000000 - 3000000 = 5000000.
    EXPECT_TRUE(t.contains("<LI> Used: <IND x=\"100\">" + VKFormatKByte(5000000) + " KByte<BR>"));
    // The language file name is escaped for the rich-text page, so "<1>" becomes "&lt;1&gt;".
    EXPECT_TRUE(t.contains("<LI> Language File:  LNG_TALIXC_&lt;1&gt;.lng <BR>"));
    form.SelectPage(form.APMem);
    // The memory scale's maximum is total physical memory in thousands, rounded to the nearest.
    EXPECT_EQ(form.VrScope->maximum(), int((m.TotalPhys + 500) / 1000));
}

// In the German program the status page, the hints of the read log and the status bar's port
// word are German; the numbers and the port name stay in their places.
TEST_F(CommLog, StatusHintsAndStatusBarAreInTheLanguageOfTheTables)
{
    TLNGLang2System german(QStringLiteral("MAIN"));
    QString error;
    ASSERT_TRUE(german.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    german.ChangeLang(3);
    LNG_SetMainTable(&german);
    // The guard restores the main table however the test ends, so later tests see the English
    // texts.
    const auto reset = qScopeGuard([] { LNG_SetMainTable(nullptr); });
    port.VKComSetting.Ser_PortNumber = "COM4";
    port.VKComSetting.Ser_TimeOut = 250;
    port.VKComSetting.Ser_PollDelay = 5;
    port.Connect();
    port.VKStrum(14)->VKReadID(121);
    form.SelectPage(form.pnlStatus);
    // Only one read has been sent here, so both counters are 1.
    EXPECT_EQ(form.memoSettings->toPlainText().toStdString(), "Schnittstelle  : COM4 offen\n"
                                                              "Baudrate       : 19200\n"
                                                              "Datenbits      : 8\n"
                                                              "Stoppbits      : 1\n"
                                                              "Parität        : 0\n"
                                                              "Zeitlimit      : 250\n"
                                                              "Abfragepause   : 5\n"
                                                              "Wiederholungen : 0\n"
                                                              "Gesendete Meldungen: 1\n"
                                                              "Davon erfolgreich: 1");
    EXPECT_EQ(port.StringStatuBar_Com().toStdString(), "Anschluss:<B>COM4</B> - Baud:<B>19200</B> 250");
    EXPECT_EQ(port.StringStatuBar_ComSearch().toStdString(), "Anschluss:<B>COM4</B> - Baud:<B>->19200</B>");
    port.Disconnect();
    form.SelectPage(form.pnlStatus);
    EXPECT_TRUE(form.memoSettings->toPlainText().startsWith("Schnittstelle  : COM4 geschlossen\n"));

    EXPECT_EQ(VKAnchorHint("M_82").toStdString(), "<B>MODBUS-FEHLER<BR></B>2 = UNZULÄSSIGE DATENADRESSE");
    EXPECT_TRUE(VKAnchorHint("D_12AB").startsWith("<B>DATEN=<BR></B>12AB"));

    VKMemStatus s;
    s.Load = 40;
    s.TotalPhys = 8000000;
    s.AvailPhys = 3000000;
    const QString t = VKMemoryText(s, "/x/NUXAPP.ini", "LNG_MAIN.lng", {"LNG_TALIXC_1.lng"});
    for (const char *german : {"<LI> Belegter Speicher: 40%<BR>", "<B>Arbeitsspeicher   </B>", "<LI> Belegt: <IND",
                               "<LI> Einstellungsdatei:  /x/NUXAPP.ini <BR>", "<LI> Sprachdatei:  LNG_TALIXC_1.lng <BR>",
                               ">Aktualisieren</A>"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(german))) << german << "\n" << t.toStdString();
}

TEST_F(CommLog, DockAndUndock)
{
    // Docking moves the form into this page's layout; undocking takes it out again, leaving the
    // layout empty.
    QWidget page;
    page.setLayout(new QVBoxLayout);
    form.VKDock(&page);
    EXPECT_EQ(form.parentWidget(), &page);
    EXPECT_FALSE(form.isWindow());
    EXPECT_TRUE(form.IsDocked());
    form.VKUndock(QSize(800, 600));
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.parentWidget(), nullptr);
    EXPECT_EQ(form.size(), QSize(800, 600));
    EXPECT_EQ(page.layout()->count(), 0);
    form.VKDock(&page);
    EXPECT_EQ(page.layout()->count(), 1);
    // The page is a local, so it is destroyed before the fixture. If the form were still its
    // child, the page would delete the form and the fixture would then destroy it a second time.
    form.setParent(nullptr);   // the page goes first
}

TEST_F(CommLog, StatusShowsTheSettingsLastAppliedToTheMaster)
{
    port.VKComSetting.Ser_PortNumber = "COM4";
    port.VKComSetting.Ser_Baudrate = 38400;
    port.VKComSetting.Ser_Parity = 2;
    unit.model.silent = true;
    EXPECT_FALSE(port.VKSetSerialPortSV());   // walks down to 4800, then restores 38400
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 38400u);
    form.SelectPage(form.pnlStatus);
    const QStringList lines = form.memoSettings->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "Port     : COM4 is Closed");
    EXPECT_EQ(lines[1], "Baudrate : 4800");
    EXPECT_EQ(lines[4], "Parity   : 2");
}

TEST_F(CommLog, TheActionsListHasItsOwnClearButtonUnderItAndTestOpensOneWindow)
{
    form.SelectPage(form.pnlCom);
    form.resize(800, 600);
    form.show();
    QCoreApplication::processEvents();
    log.MemoMsgDev.Append("device line");
    form.ActionsList.Append("action line");
    auto *clearActions = form.findChild<QPushButton *>("BtnClearActions");
    ASSERT_NE(clearActions, nullptr);
    // The actions list's own clear button stands below the list itself.
    EXPECT_GT(clearActions->y(), form.MemoActions->y());
    clearActions->click();
    EXPECT_EQ(form.ActionsList.Count(), 0);
    // Clearing the actions list leaves the device list untouched.
    EXPECT_EQ(log.MemoMsgDev.Count(), 1);
    // "Test" shows the Modbus test window, the same one on every click.
    form.BtnTestCom->click();
    // The first click sets the global test-window pointer; the second click must reuse that same
    // window rather than open a new one.
    ASSERT_NE(frmMBTestComm, nullptr);
    TfrmMBTestComm *const shown = frmMBTestComm;
    EXPECT_TRUE(shown->isVisible());
    form.BtnTestCom->click();
    EXPECT_EQ(frmMBTestComm, shown);
    EXPECT_EQ(form.findChildren<TfrmMBTestComm *>().size(), 1);
}

// In the German program the message log's "Test" button is German too.
TEST(CommLogGerman, TheTestButtonIsInTheLanguageOfTheTables)
{
    TLNGLang2System german(QStringLiteral("MAIN"));
    QString error;
    ASSERT_TRUE(german.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    german.ChangeLang(3);
    LNG_SetMainTable(&german);
    TVKCommLog log;
    TFormMSG form{log};
    // The table is set only while the form is built; the button keeps its German caption after the
    // table is reset.
    LNG_SetMainTable(nullptr);
    EXPECT_EQ(form.BtnTestCom->text(), "Testen");
}
