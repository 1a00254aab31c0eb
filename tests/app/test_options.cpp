// The options dialog: what showing it reads, what each user action writes and does to the port,
// and that showing and closing it writes nothing.
#include "FormOption.h"
#include "VKFileDialog.h"
#include "IniFile.h"
#include "VKIni.h"
#include "VKMsgBox.h"

#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A port that records what the dialog does to it.
class FakePort : public IVKOptionsPort
{
public:
    QStringList calls;
    QStringList ports{QStringLiteral("COM1"), QStringLiteral("ttyUSB0")};
    QString name = QStringLiteral("COM1");
    uint32_t baud = 19200;
    bool open = false;
    int active = 0;
    int commType = 0;
    QList<int> ids = QList<int>(22, 1);
    bool inError = false;

    QStringList AvailablePorts() override { return ports; }
    QString PortName() const override { return name; }
    void SetPortName(const QString &n) override { calls << "name " + n; name = n; }
    uint32_t BaudRate() const override { return baud; }
    void SetBaudRate(uint32_t b) override { calls << QString("baud %1").arg(b); baud = b; }
    bool MasterOpen() const override { return open; }
    void Connect() override { calls << "connect"; open = true; }
    void Disconnect() override { calls << "disconnect"; open = false; }
    int ActiveStrumIndex() const override { return active; }
    void SetActiveStrumIndex(int i) override { calls << QString("active %1").arg(i); active = i; }
    int CommType() const override { return commType; }
    void SetCommType(int t) override { commType = t; }
    bool Search(SearchKind k) override
    {
        calls << QString("search %1").arg(int(k));
        return !inError;
    }
    int StrumID(int slot) const override { return ids.value(slot); }
    bool StrumInError(int) const override { return inError; }
    void RefreshStatus() override { calls << "status"; }
};

class Options : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedPath;
    FakePort port;
    QList<VKMsgShown> messages;
    QList<bool> statusBar;
    int showTabs = 0;
    QString activeModel;
    bool expert = false;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        VKApplicationPath = dir.path() + "/";
        VKDeviceOverride.clear();
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return VKResOk;
        });
        VKSetFileResponder([](const VKFileRequest &) { return VKFileAnswer{}; });
    }
    void TearDown() override
    {
        OPT_Free();
        VKApplicationPath = savedPath;
        TVKMsg::setResponder({});
        VKSetFileResponder({});
    }
    QString ini() const { return dir.filePath("NUXAPP.ini"); }
    void writeIni(const QByteArray &text)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        OPT_InitFile(ini());
    }
    QByteArray iniBytes() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    VKOptionsHost host()
    {
        VKOptionsHost h;
        h.Port = &port;
        h.StopPolling = [this](VKOptionsHost::PortStop why) {
            port.calls << (why == VKOptionsHost::PortStop::Settings ? "stop polling" : "stop polling: test");
        };
        h.Models = [] {
            return QList<VKOptionsModelRow>{{0, "VK47", "VK58M"}, {2, "SOLVARA1PH", "SOLVARA 1PH"}, {14, "TALIXC", "TALIX C"}};
        };
        h.ExpertMode = [this] { return expert; };
        h.ActiveLanguage = [] { return 2; };
        h.ActiveModel = [this] { return activeModel; };
        h.ShowTabs = [this] { ++showTabs; };
        h.SetStatusBarVisible = [this](bool v) { statusBar << v; };
        return h;
    }
};

const QByteArray kIni = "; settings of a test\r\n"
                        "[LNG]\r\nL1=Italiano\r\nL2=English\r\nL3=Deutsch\r\nL4=Espanol\r\nLang=2\r\n"
                        "[DOC]\r\nLang1_Enab=1\r\nLang2_Enab=01\r\nLang3_Enab=1\r\nLang4_Enab=1\r\nLang5_Enab=true\r\n"
                        "[DEV1]\r\nNUX_Com=3\r\nNUX_BaudRate=38400\r\nAutoBaud=1\r\n"
                        "[INSTRUM]\r\n47_Enab=1\r\n47_Add=12\r\n64_Add=300\r\n"
                        "[PAGES]\r\nPagVK47=1\r\nPagTALIXC=2\r\nRunTimeSelection=1\r\n";

// A click on the box itself, as a user makes it (a click beside the text is no click).
void clickBox(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

} // namespace

TEST_F(Options, ShowingAndClosingWritesNothing)
{
    // No HideStatusBar key, no folders, no network fields: none of them may appear in the file.
    writeIni(kIni);
    const QByteArray before = iniBytes();
    {
        TFormOption form;
        form.SetHost(host());
        for (int round = 0; round < 2; ++round) {
            form.show();
            QCoreApplication::processEvents();
            EXPECT_FALSE(form.CBHideStatusBar->isChecked());
            form.close();
            form.show();
            form.GBScope->click();   // OK without an edit
            EXPECT_FALSE(form.isVisible());
        }
        EXPECT_EQ(OptRecDir, VKApplicationPath + "rec/");
    }
    EXPECT_EQ(iniBytes(), before);
    EXPECT_TRUE(port.calls.isEmpty()) << port.calls.join(", ").toStdString();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(showTabs, 0);
    // The status bar is told to stay as the settings say: shown.
    ASSERT_FALSE(statusBar.isEmpty());
    EXPECT_TRUE(statusBar.last());
}

TEST_F(Options, ControlsShowTheSettings)
{
    writeIni(kIni);
    TFormOption form;
    form.SetHost(host());
    form.CBBaud->setCurrentIndex(0);
    form.show();

    // Languages: only an exact "1" offers one; the shown ones after language 1 close up.
    struct Lang {
        int n;
        bool visible;
        int top;
        const char *caption;
    } langs[] = {{1, true, 20, "Italiano"}, {2, false, 0, "English"}, {3, true, 40, "Deutsch"},
                 {4, true, 60, "Espanol"},  {5, false, 0, "-"},       {6, false, 0, "-"}};
    for (const Lang &l : langs) {
        QRadioButton *rb = form.RBLang[l.n - 1];
        EXPECT_EQ(!rb->isHidden(), l.visible) << l.n;
        EXPECT_EQ(rb->text(), QString(l.caption)) << l.n;
        if (l.visible)
            EXPECT_EQ(rb->y(), l.top) << l.n;
    }
    EXPECT_TRUE(form.RBLang[1]->isChecked());   // the language in use, even when not offered

    EXPECT_EQ(form.CBCom->currentText(), "COM1");   // the port's own name
    EXPECT_EQ(form.CBCom->count(), 2);
    EXPECT_EQ(form.CBBaud->currentText(), "38400");
    EXPECT_TRUE(form.CBAutoBaud->isChecked());
    EXPECT_FALSE(form.CBBaud->isEnabled());
    EXPECT_TRUE(form.RBRS232->isChecked());
    EXPECT_TRUE(form.CBVK47EddEnab->isChecked());
    EXPECT_TRUE(form.txtVK47Address->isEnabled());
    EXPECT_EQ(form.txtVK47Address->value(), 12);
    EXPECT_FALSE(form.txtVK64Address->isEnabled());
    EXPECT_EQ(form.txtVK64Address->value(), 247);   // an address beyond 247 is none
    EXPECT_EQ(form.txtIPPort->text(), "502");

    // Pages: the model page follows RunTimeSelection, the demo page the expert mode, VK-ORLA never.
    EXPECT_TRUE(form.Pager->isTabVisible(form.Pager->indexOf(form.OPShowInstr)));
    EXPECT_FALSE(form.Pager->isTabVisible(form.Pager->indexOf(form.OPDefAddress)));
    EXPECT_FALSE(form.Pager->isTabVisible(form.Pager->indexOf(form.OPVK_ORLA)));

    // Models grid: ID = registry index + 1, the display name, Pag<key> non-zero = ticked.
    ASSERT_EQ(form.SGActiveModel->rowCount(), 3);
    EXPECT_EQ(form.SGActiveModel->item(2, 0)->text(), "15");
    EXPECT_EQ(form.SGActiveModel->item(2, 1)->text(), "TALIX C");
    EXPECT_EQ(form.SGActiveModel->item(0, 2)->checkState(), Qt::Checked);
    EXPECT_EQ(form.SGActiveModel->item(1, 2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form.SGActiveModel->item(2, 2)->checkState(), Qt::Checked);

    // A rate that is not in the list keeps the list's selection.
    form.close();
    VKPutIniValue("DEV1", "NUX_BaudRate", "57600");
    form.show();
    EXPECT_EQ(form.CBBaud->currentText(), "38400");
}

TEST_F(Options, UserActionsWriteTheirKeys)
{
    writeIni(kIni);
    TFormOption form;
    form.SetHost(host());
    form.show();

    // Unticking Auto enables the baud list and stores false.
    clickBox(form.CBAutoBaud);
    EXPECT_TRUE(form.CBBaud->isEnabled());
    EXPECT_EQ(VKGetIniValue("Dev1", "AutoBaud"), "0");

    // Hide Status Bar: stores the inverse and hides the bar.
    form.Pager->setCurrentWidget(form.OPView);
    clickBox(form.CBHideStatusBar);
    EXPECT_EQ(VKGetIniValue("OPT", "HideStatusBar"), "0");
    EXPECT_FALSE(statusBar.last());

    // Hex values and the type check go to their globals as well.
    form.Pager->setCurrentWidget(form.OPOptions);
    clickBox(form.CBSVData);
    clickBox(form.CBTALIXUnChkModel);
    EXPECT_TRUE(OptSVVisulData);
    EXPECT_TRUE(OptTALIXUnChkModel);
    EXPECT_EQ(VKGetIniValue("OPT", "VisualData"), "1");
    EXPECT_EQ(VKGetIniValue("INSTRUM", "NoCheck121"), "1");

    // A model's box: its own key, then the navigator.
    form.Pager->setCurrentWidget(form.OPShowInstr);
    form.SGActiveModel->item(1, 2)->setCheckState(Qt::Checked);
    EXPECT_EQ(VKGetIniValue("PAGES", "PagSOLVARA1PH"), "1");
    EXPECT_EQ(showTabs, 1);
    form.SGActiveModel->item(2, 2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(VKGetIniValue("PAGES", "PagTALIXC"), "0");

    // A language: stored for the next start, with the restart message.
    form.Pager->setCurrentWidget(form.OPLanguage);
    clickBox(form.RBLang[2]);
    EXPECT_EQ(VKGetIniValue("LNG", "Lang"), "3");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, VKbtOk);

    // Folders: OK writes them and sets the globals.
    form.Pager->setCurrentWidget(form.OPOptions);
    VKSetFileResponder([this](const VKFileRequest &r) {
        EXPECT_EQ(r.mode, VKFileRequest::Directory);
        return VKFileAnswer{dir.filePath("recipes"), {}};
    });
    form.BtnRecDirectory->click();
    form.GBScope->click();
    EXPECT_EQ(VKGetIniValue("OPT", "RecDir"), dir.filePath("recipes"));
    EXPECT_EQ(OptRecDir, dir.filePath("recipes"));
    EXPECT_EQ(VKGetIniValue("OPT", "ImgDir"), "");
    EXPECT_TRUE(port.calls.isEmpty());
}

TEST_F(Options, PortTexts)
{
    struct Case {
        const char *text, *setting, *name;
    } cases[] = {
        {"COM12", "12", "COM12"},          {"12", "12", "COM12"},           {"com3", "3", "COM3"},
        {"COM03", "3", "COM3"},            {"ttyUSB0", "ttyUSB0", "ttyUSB0"}, {" /dev/pts/3 ", "/dev/pts/3", "/dev/pts/3"},
        {"COM", "COM", "COM"},             {"", "", ""},
    };
    for (const Case &c : cases) {
        const auto p = VKOptionsModel::ParsePort(c.text);
        EXPECT_EQ(p.Setting, QString(c.setting)) << c.text;
        EXPECT_EQ(p.Name, QString(c.name)) << c.text;
    }
}

TEST_F(Options, PortAndBaudChangesStopPollingAndReconnect)
{
    writeIni(kIni);
    VKOptionsModel model(host());
    model.Create();
    model.Load();

    // A closed port is not closed again; the number goes to the settings, "COM" + number to the port.
    EXPECT_TRUE(model.ChoosePort("COM12"));
    EXPECT_EQ(port.calls, QStringList({"stop polling", "name COM12", "connect", "status"}));
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_Com"), "12");

    port.calls.clear();
    EXPECT_TRUE(model.ChoosePort("/dev/ttyUSB1"));
    EXPECT_EQ(port.calls, QStringList({"stop polling", "disconnect", "name /dev/ttyUSB1", "connect", "status"}));
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_Com"), "/dev/ttyUSB1");
    EXPECT_FALSE(model.ChoosePort("  "));

    port.calls.clear();
    port.active = 14;
    model.ChooseBaud(4);
    EXPECT_EQ(port.calls, QStringList({"stop polling", "disconnect", "baud 115200", "connect", "active 14", "status"}));
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_BaudRate"), "115200");
}

TEST_F(Options, TypedDeviceInThePortList)
{
    writeIni(kIni);
    TFormOption form;
    form.SetHost(host());
    form.show();
    form.CBCom->setFocus();
    form.CBCom->lineEdit()->selectAll();
    // Keys reach the combo box, which hands them to its edit field, as the focus makes them do.
    QTest::keyClicks(form.CBCom, "/dev/pts/77");

    EXPECT_TRUE(port.calls.isEmpty());   // typing alone changes nothing
    QTest::keyClick(form.CBCom, Qt::Key_Return);
    EXPECT_EQ(port.name, "/dev/pts/77");
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_Com"), "/dev/pts/77");
    EXPECT_EQ(port.calls.count("connect"), 1) << port.calls.join(", ").toStdString();

    // A listed name typed in full counts once as well.
    port.calls.clear();
    form.CBCom->lineEdit()->selectAll();
    QTest::keyClicks(form.CBCom, "ttyUSB0");
    QTest::keyClick(form.CBCom, Qt::Key_Return);
    EXPECT_EQ(port.calls.count("connect"), 1) << port.calls.join(", ").toStdString();
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_Com"), "ttyUSB0");
}

TEST_F(Options, ConnectionTest)
{
    writeIni(kIni);
    TFormOption form;
    form.SetHost(host());
    form.show();

    // No model chosen (also with the VK47's slot 0 active): a message, no traffic.
    for (const char *none : {"", "HOME"}) {
        activeModel = none;
        form.Button6Click();
        EXPECT_TRUE(port.calls.isEmpty());
    }
    EXPECT_EQ(messages.size(), 2);

    struct Case {
        const char *model;
        int active;
        bool inError;
        const char *search;
        const char *add;
        const char *status;
    } cases[] = {
        {"VK47", 0, false, "search 0", "Add: 5", "OK"},
        {"VK64", 1, true, "search 1", "Add: 6", "NOT FOUND"},
        {"TALIXC", 14, false, "search 2", "Add: 9", "OK"},
    };
    port.ids[0] = 5;
    port.ids[1] = 6;
    port.ids[14] = 9;
    for (const Case &c : cases) {
        port.calls.clear();
        activeModel = c.model;
        port.active = c.active;
        port.inError = c.inError;
        form.Button6Click();
        EXPECT_EQ(port.calls, QStringList({"stop polling: test", c.search, "status"})) << c.model;
        EXPECT_EQ(form.lblAddTest->text(), QString(c.add));
        EXPECT_TRUE(form.lblStsCom->text().contains(c.status)) << form.lblStsCom->text().toStdString();
    }
}

TEST_F(Options, DemoPageFollowsExpertModeOnActivation)
{
    writeIni(kIni);
    expert = true;
    TFormOption form;
    form.SetHost(host());
    form.show();
    EXPECT_TRUE(form.Pager->isTabVisible(form.Pager->indexOf(form.OPDefAddress)));
    form.Pager->setCurrentWidget(form.OPDefAddress);
    clickBox(form.CBVK64EddEnab);
    EXPECT_TRUE(form.txtVK64Address->isEnabled());
    EXPECT_EQ(VKGetIniValue("INSTRUM", "64_Enab"), "1");
    // Typing an address counts once committed, and only a change is written.
    form.txtVK64Address->setFocus();
    form.txtVK64Address->selectAll();
    QTest::keyClicks(form.txtVK64Address, "25");
    EXPECT_EQ(VKGetIniValue("INSTRUM", "64_Add"), "300");
    QTest::keyClick(form.txtVK64Address, Qt::Key_Return);
    EXPECT_EQ(VKGetIniValue("INSTRUM", "64_Add"), "25");
    EXPECT_TRUE(form.isVisible());   // Enter did not press OK
    EXPECT_TRUE(port.calls.isEmpty());   // nor Test

    expert = false;
    form.close();
    form.show();
    EXPECT_FALSE(form.Pager->isTabVisible(form.Pager->indexOf(form.OPDefAddress)));
}

TEST(OptionsLayout, ShowInstrumentsHeadersFitTheirColumns)
{
    TFormOption form;
    for (int c = 0; c < form.SGActiveModel->columnCount(); ++c) {
        const QString header = form.SGActiveModel->horizontalHeaderItem(c)->text();
        EXPECT_LE(form.SGActiveModel->horizontalHeader()->fontMetrics().horizontalAdvance(header),
                  form.SGActiveModel->columnWidth(c))
            << header.toStdString();
    }
}

// A settings file its user made read-only: a language chosen in the options dialog holds for the
// run; one message, naming the file, says that it cannot be kept (no promise of the next start),
// and the file keeps its bytes and its mode.
TEST_F(Options, ALanguageChosenOverAReadOnlySettingsFileIsToldOnceAndTheFileStays)
{
    writeIni(kIni);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile(ini()).setPermissions(readOnly));
    VKSetIniWriteErrorHandler({});
    TFormOption form;
    form.SetHost(host());
    form.show();
    form.Pager->setCurrentWidget(form.OPLanguage);
    clickBox(form.RBLang[2]);
    clickBox(form.RBLang[0]);
    EXPECT_EQ(VKGetIniValue("LNG", "Lang"), "1");
    QStringList texts;
    for (const VKMsgShown &m : messages)
        texts << m.text;
    ASSERT_EQ(messages.size(), 1) << texts.join(" | ").toStdString();
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_TRUE(messages[0].text.contains(ini())) << messages[0].text.toStdString();
    EXPECT_EQ(iniBytes(), kIni);
    EXPECT_EQ(QFileInfo(ini()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);

    // Writable again: the choice is stored for the next start, and the notice says so.
    ASSERT_TRUE(QFile(ini()).setPermissions(readOnly | QFile::WriteOwner));
    messages.clear();
    clickBox(form.RBLang[2]);
    EXPECT_EQ(IniFile(ini()).readString("LNG", "Lang"), "3");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].colour, VKclInfo);
    EXPECT_EQ(messages[0].kind, VKbtOk);
}
