// The options dialog on the real port object: a port change moves the port to another simulated
// unit on its own pseudo-terminal, over the libmodbus master.
#include "FormOption.h"
#include "SimUnit.h"
#include "TVKSerPortMBus.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKOptionsPortLink.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OptionsOnPort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!unitA.startPty() || !unitB.startPty())
            GTEST_SKIP() << "no pseudo-terminal: " << unitA.error() << unitB.error();
        savedPath = VKApplicationPath;
        VKApplicationPath = dir.path() + "/";
        QFile f(dir.filePath("NUXAPP.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[DEV1]\r\nNUX_Com=" + unitA.device().toUtf8() + "\r\nNUX_BaudRate=19200\r\n");
        f.close();
        OPT_InitFile(dir.filePath("NUXAPP.ini"));
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });

        unitA.model.setReg(121, 0xAAAA);
        unitB.model.setReg(121, 0xBBBB);
        port.VKAddInstruments();
        port.ActiveStrumIndex = 14;
        port.VKComSetting.Ser_TimeOut = 150;
        port.VKComSetting.Ser_PortNumber = unitA.device();
        port.Connect();
        ASSERT_TRUE(port.Connected);
        QObject::connect(&port, &TVKSerPortMBus::statusText, [this](const QString &t) { status << t; });
    }
    void TearDown() override
    {
        port.Disconnect();
        OPT_Free();
        VKApplicationPath = savedPath;
        TVKMsg::setResponder({});
    }

    QTemporaryDir dir;
    QString savedPath;
    SimUnit unitA{"TALIXC"}, unitB{"TALIXC"};
    TVKSerPortMBus port;
    QStringList status;
};

} // namespace

TEST_F(OptionsOnPort, PortChangeReconnectsToTheNewDeviceAndTheStatusBarShowsIt)
{
    TVKOptionsPortLink link(port);
    bool connectedWhenStopped = false;
    VKOptionsHost host;
    host.Port = &link;
    host.StopPolling = [&](VKOptionsHost::PortStop) { connectedWhenStopped = port.Connected; };
    TFormOption form;
    form.SetHost(host);
    form.show();
    EXPECT_EQ(form.CBCom->currentText(), unitA.device());

    EXPECT_EQ(port.VKStrum(14)->VKReadID(121), 0xAAAA);
    const size_t aBefore = unitA.requests();

    form.CBCom->lineEdit()->selectAll();
    QTest::keyClicks(form.CBCom, unitB.device());
    QTest::keyClick(form.CBCom, Qt::Key_Return);

    // Threads were stopped while the old port was still open; then it moved.
    EXPECT_TRUE(connectedWhenStopped);
    EXPECT_TRUE(port.Connected);
    EXPECT_EQ(port.LastOpenedPort(), unitB.device());
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_Com"), unitB.device());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().startsWith("Com:<B>" + unitB.device() + "</B>")) << status.last().toStdString();
    EXPECT_FALSE(status.last().contains("Error"));

    // Traffic now goes to the second unit only.
    EXPECT_EQ(port.VKStrum(14)->VKReadID(121), 0xBBBB);
    EXPECT_FALSE(port.VKStrum(14)->InError);
    EXPECT_EQ(unitA.requests(), aBefore);
    EXPECT_TRUE(unitB.waitRequests(1, 500));

    // A device that does not exist: the status bar says so, and nothing is raised.
    form.CBCom->lineEdit()->selectAll();
    QTest::keyClicks(form.CBCom, dir.filePath("no-such-tty"));
    QTest::keyClick(form.CBCom, Qt::Key_Return);
    EXPECT_FALSE(port.Connected);
    EXPECT_TRUE(port.OpenPortError);
    EXPECT_TRUE(status.last().contains("*Com open Error*"));
}

TEST_F(OptionsOnPort, BaudChangeReopensAtTheNewRate)
{
    TVKOptionsPortLink link(port);
    VKOptionsHost host;
    host.Port = &link;
    VKOptionsModel model(host);
    model.Create();
    model.Load();
    unitA.model.baud = 38400;
    EXPECT_EQ(port.VKStrum(14)->VKReadID(121), 0);   // the unit is silent at 19200
    EXPECT_TRUE(port.VKStrum(14)->InError);
    model.ChooseBaud(VKOptionsModel::BaudRates.indexOf("38400"));
    EXPECT_EQ(port.ActiveStrumIndex, 14);
    EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 38400u);
    EXPECT_EQ(port.VKStrum(14)->VKReadID(121), 0xAAAA);
    EXPECT_EQ(unitA.pty()->lineBaud(), 38400);
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_BaudRate"), "38400");
}

// What a user types counts when the field is left (Tab to "Test", or OK) just as with Enter; the
// serial group shows the rate the port runs at and the address the test uses.
TEST_F(OptionsOnPort, TypedDeviceCountsOnLeavingTheFieldAndTheGroupShowsThePortInUse)
{
    TVKOptionsPortLink link(port);
    VKOptionsHost host;
    host.Port = &link;
    host.ActiveModel = [] { return QStringLiteral("TALIXC"); };
    port.VKComSetting.Ser_Baudrate = 4800;   // the port runs at 4800; the setting says 19200
    TFormOption form;
    form.SetHost(host);
    form.VKShowPage(form.OPSerialPort);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.CBBaud->currentText(), "19200");
    EXPECT_EQ(form.lblBaudRate->text(), "4800");
    EXPECT_EQ(form.lblAddTest->text(), "Add: 1");

    form.CBCom->setFocus();
    form.CBCom->lineEdit()->selectAll();
    QTest::keyClicks(form.CBCom, unitB.device());
    form.Button6->setFocus();   // leaving the field, as Tab does
    EXPECT_EQ(port.LastOpenedPort(), unitB.device());
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_Com"), unitB.device());

    // Typed and straight to OK: taken as well.
    form.CBCom->lineEdit()->selectAll();
    QTest::keyClicks(form.CBCom, unitA.device());
    form.GBScopeClick();
    EXPECT_EQ(VKGetIniValue("Dev1", "NUX_Com"), unitA.device());
    EXPECT_EQ(port.LastOpenedPort(), unitA.device());
}

TEST(PortList, OffersStableNamesComNumbersAndOtherDevicesOnce)
{
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    for (const char *n : {"ttyUSB0", "ttyUSB1", "ttyS0", "ttyACM0"}) {
        QFile f(dev.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(dev.path()).mkdir("by-id");
    ASSERT_TRUE(QFile::link(dev.filePath("ttyUSB1"), dev.filePath("by-id/usb-Adapter_1234-if00-port0")));
    const QStringList devices = {dev.filePath("ttyS0"), dev.filePath("ttyUSB0"), dev.filePath("ttyUSB1"),
                                 dev.filePath("ttyACM0"), dev.filePath("ttyUSB1")};
    const QStringList names = VKSerialPortNames(devices, dev.filePath("by-id"));
    EXPECT_EQ(names, (QStringList{"COM1", "ttyUSB0", dev.filePath("by-id/usb-Adapter_1234-if00-port0"), "ttyACM0"}));
    // No link folder (no USB adapter plugged): plain names.
    EXPECT_EQ(VKSerialPortNames({dev.filePath("ttyUSB0")}, dev.filePath("none")), QStringList{"ttyUSB0"});
}
