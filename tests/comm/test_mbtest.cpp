// The Modbus test window on the port object's instrument in slot 8, against the simulated unit.
#include "SimUnit.h"
#include "TVKSerPortMBus.h"
#include "frmMBTestCom.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include "QtPrinters.h"
#include <gtest/gtest.h>

#include <functional>
#include <QLayout>

namespace {

// Fixture for the Modbus test window. The unit is TALIXM3PH behind the loopback, and a log named
// "read" receives the port's memo output. The form's logic is bound to the port, but nothing is
// opened here; tests open through BtnOpen.
class MBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port.SetMasterFactory(unit.loopbackFactory());
        port.VKAddInstruments();
        port.SetMemoLog(&readLog);
        // Timeout 100 keeps failed reads short. Baud 9600 and parity 2 differ from what opening
        // sets (19200, parity 0).
        port.VKComSetting.Ser_TimeOut = 100;
        port.VKComSetting.Ser_Baudrate = 9600;
        port.VKComSetting.Ser_Parity = 2;
        form.Logic.SetPort(&port);
    }

    SimUnit unit{"TALIXM3PH"};
    TVKSerPortMBus port;
    TVKLogList readLog{"read"};
    TfrmMBTestComm form;
};

} // namespace

// BtnOpen takes the port from SENumPorta. A bare number n becomes "COMn", while a device path or
// name is kept as typed. Each open forces 19200 baud and parity 0, connects the loopback at 19200
// and labels the form with the name.
TEST_F(MBTest, OpenSetsPortNameBaudAndParity)
{
    struct Case {
        const char *field, *name;
    } cases[] = {{"3", "COM3"}, {"12", "COM12"}, {"/dev/pts/9", "/dev/pts/9"}, {"ttyUSB1", "ttyUSB1"}};
    for (const Case &c : cases) {
        // Baud and parity are set to other values before each click, so each case proves the open
        // itself rewrites them.
        port.VKComSetting.Ser_Baudrate = 4800;
        port.VKComSetting.Ser_Parity = 1;
        form.SENumPorta->setText(c.field);
        form.BtnOpen->click();
        EXPECT_EQ(port.VKComSetting.Ser_PortNumber, QString(c.name));
        EXPECT_EQ(port.VKComSetting.Ser_Baudrate, 19200u);
        EXPECT_EQ(port.VKComSetting.Ser_Parity, 0);
        EXPECT_TRUE(port.Connected);
        EXPECT_EQ(unit.lastLoopback()->baudRate(), 19200);
        EXPECT_EQ(form.lblComNumber->text(), QString("Serial Port: ") + c.name);
    }
    form.BtnClose->click();
    EXPECT_FALSE(port.Connected);
}

TEST_F(MBTest, PortFieldStartsAtTheProgramsPortAndTheStatusBarShowsTheOpenedOne)
{
    QStringList status;
    // Every statusText the port emits is collected, so the last one can be checked after opening.
    QObject::connect(&port, &TVKSerPortMBus::statusText, [&](const QString &t) { status << t; });
    struct Case {
        const char *setting, *field;
    } cases[] = {{"COM7", "7"}, {"/dev/pts/4", "/dev/pts/4"}, {"ttyUSB0", "ttyUSB0"}, {"COM", "1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        port.VKComSetting.Ser_PortNumber = c.setting;
        form.show();
        EXPECT_EQ(form.SENumPorta->text(), QString(c.field));
        form.hide();
    }
    // Open without touching the field stays on the program's port.
    port.VKComSetting.Ser_PortNumber = "/dev/pts/4";
    form.show();
    form.BtnOpen->click();
    EXPECT_EQ(port.VKComSetting.Ser_PortNumber, "/dev/pts/4");
    ASSERT_FALSE(status.isEmpty());
    // The status text starts with the opened port, in bold.
    EXPECT_TRUE(status.last().startsWith("Com:<B>/dev/pts/4</B>")) << status.last().toStdString();
    form.hide();
}

TEST_F(MBTest, ReadsAndWritesThroughSlotEight)
{
    form.BtnOpen->click();
    // The form works on the instrument in VKMBTestComm::Slot, set here to address 1. Each step
    // below checks the function code the unit last saw: 3 for a block read, 6 for a register
    // write, 5 for a coil write and 1 for a coil read.
    port.VKStrum(VKMBTestComm::Slot)->SetAddress(1);
    unit.model.setRegs(10, {111, 222, 333, 444});

    form.SEReadPar->setValue(10);
    form.SEReadNumPar->setValue(3);
    // A block of 3 from register 10 shows the first word in SEReadValue and one "ID: 1 Par: v"
    // line per word.
    form.BtnReadBlock->click();
    EXPECT_EQ(form.SEReadValue->value(), 111);
    EXPECT_EQ(form.memRead->toPlainText(), "ID: 1 Par: 111\nID: 1 Par: 222\nID: 1 Par: 333");
    const auto req = unit.trace().entries().back();
    EXPECT_EQ(req.function, 3);
    EXPECT_EQ(req.address, 10);
    EXPECT_EQ(req.count, 3);

    form.SEReadPar->setValue(13);
    // A single read at 13 gives 444, the fourth of the values set from 10.
    form.BtnReadSingle->click();
    EXPECT_EQ(form.SEReadValue->value(), 444);

    form.SEWritePar->setValue(20);
    form.SEWriteVal->setValue(4660);
    form.BtnWrite->click();
    EXPECT_EQ(unit.model.reg(20), 4660);
    EXPECT_EQ(unit.trace().entries().back().function, 6);

    // Coil 0 is written true and then read back as one coil. The memo line shows its index and 1.
    form.SECoil->setValue(0);
    form.CBCoilVal->setChecked(true);
    form.BtnWriteCoil->click();
    EXPECT_TRUE(unit.model.coil(0));
    EXPECT_EQ(unit.trace().entries().back().function, 5);
    form.SECoilNum->setValue(1);
    form.BtnReadCoils->click();
    EXPECT_EQ(form.memCoil->toPlainText(), "ID: 1 Coil: 0 Val: 1");
    EXPECT_EQ(unit.trace().entries().back().function, 1);
    // Slot 8 has a single coil: more are refused without traffic.
    const size_t before = unit.requests();
    form.SECoilNum->setValue(2);
    form.BtnReadCoils->click();
    EXPECT_EQ(form.memCoil->toPlainText(), "");
    EXPECT_EQ(unit.requests(), before);
}

// A good block read first fills memRead. Then, with logging on and a silent unit, the same read
// must show 0 and empty the memo, flag LastFailed and log an error naming ID 1 and start parameter
// 10.
TEST_F(MBTest, FailuresShowZeroAndNoLines)
{
    form.BtnOpen->click();
    unit.model.setRegs(10, {5, 6});
    form.SEReadPar->setValue(10);
    form.SEReadNumPar->setValue(2);
    form.BtnReadBlock->click();
    ASSERT_EQ(form.memRead->toPlainText(), "ID: 1 Par: 5\nID: 1 Par: 6");

    port.VKMemoLogEnabled = true;
    unit.model.silent = true;
    form.BtnReadBlock->click();
    EXPECT_EQ(form.SEReadValue->value(), 0);
    EXPECT_EQ(form.memRead->toPlainText(), "");   // old image words are not shown as read
    EXPECT_TRUE(form.Logic.LastFailed());
    EXPECT_TRUE(readLog.Last().contains("-ERROR Read ID:1 Par:10"));

    // A block beyond the instrument's table is refused without traffic.
    unit.model.silent = false;
    const size_t before = unit.requests();
    // Slot 8's table holds 200 parameters (0 to 199), so 5 words from 199 would run to 203. The
    // form flags a failure and sends nothing.
    form.SEReadPar->setValue(199);
    form.SEReadNumPar->setValue(5);
    form.BtnReadBlock->click();
    EXPECT_TRUE(form.Logic.LastFailed());
    EXPECT_EQ(unit.requests(), before);
}

// Each case arranges one outcome and expects its text in lblWriteResult: an exception reply, no
// answer, success, or not sent. The register field holds 20/77 and the coil field 0 throughout.
TEST_F(MBTest, AWriteThatFailsShowsAsFailed)
{
    form.BtnOpen->click();
    port.VKStrum(VKMBTestComm::Slot)->SetAddress(1);
    form.SEWritePar->setValue(20);
    form.SEWriteVal->setValue(77);
    form.SECoil->setValue(0);
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QPushButton *button;
        const char *text;
    } cases[] = {
        {"register refused", [&] { unit.model.setException(6, 20, 2); }, form.BtnWrite,
         "Write failed: the unit refused it (exception reply)"},
        {"register unanswered", [&] { unit.model.silent = true; }, form.BtnWrite,
         "Write failed: no answer from the unit"},
        {"register written", [] {}, form.BtnWrite, "Write OK"},
        {"coil refused", [&] { unit.model.setException(5, -1, 2); }, form.BtnWriteCoil,
         "Write failed: the unit refused it (exception reply)"},
        {"coil unanswered", [&] { unit.model.silent = true; }, form.BtnWriteCoil,
         "Write failed: no answer from the unit"},
        {"port closed", [&] { form.BtnClose->click(); }, form.BtnWrite,
         "Write failed: not sent (port not open or address out of range)"},
    };
    // Exceptions, silence and the label are reset before each arrange, so one case's fault does
    // not carry into the next. Port closed comes last because it leaves the port closed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unit.model.clearExceptions();
        unit.model.silent = false;
        form.lblWriteResult->clear();
        c.arrange();
        c.button->click();
        EXPECT_EQ(form.lblWriteResult->text(), QString(c.text));
    }
    // Register 20 ends at 77, the value the form wrote.
    EXPECT_EQ(unit.model.reg(20), 77);
}

// The LED must follow a Disconnect made outside the form. It is dark before any master exists and
// lit after opening.
TEST_F(MBTest, LedFollowsACloseDoneElsewhere)
{
    form.show();
    EXPECT_FALSE(form.LedOpen->Lit());   // no master yet
    form.BtnOpen->click();
    EXPECT_TRUE(form.LedOpen->Lit());
    port.Disconnect();   // e.g. by the options dialog
    // Events are pumped in 20 ms steps for up to 1000 ms until the LED goes dark.
    QDeadlineTimer deadline(1000);
    while (form.LedOpen->Lit() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(form.LedOpen->Lit());
    // remainingTime counts down from 1000, so 1000 minus it is the wait. For example, 300 left
    // means 700 ms passed, which fails the 500 ms limit.
    EXPECT_LT(1000 - deadline.remainingTime(), 500);
    form.close();
    // Closing the form must also stop its refresh timer.
    EXPECT_FALSE(form.tmrRefresh.isActive());
}

TEST_F(MBTest, EveryControlHasAPlaceOfItsOwnAndItsCaption)
{
    // Shown, no control sits on top of another in its box: each was given a place in the layout.
    form.resize(700, 600);
    form.show();
    QCoreApplication::processEvents();
    // Only direct, non-window children visible within the form are compared, pair by pair, for
    // overlapping geometry. A child with its own layout is then searched the same way, so controls
    // inside group boxes are checked too.
    std::function<void(QWidget *)> check = [&](QWidget *box) {
        QList<QWidget *> kids;
        for (QWidget *w : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && w->isVisibleTo(&form))
                kids << w;
        for (int i = 0; i < kids.size(); ++i) {
            for (int j = i + 1; j < kids.size(); ++j)
                EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                    << kids[i]->objectName().toStdString() << " " << kids[i]->metaObject()->className() << " / "
                    << kids[j]->objectName().toStdString() << " " << kids[j]->metaObject()->className();
            if (kids[i]->layout())
                check(kids[i]);
        }
    };
    check(&form);
    // The caption check gathers the text of every label in the form, at any depth.
    QStringList captions;
    for (const QLabel *l : form.findChildren<QLabel *>())
        captions << l->text();
    for (const char *c : {"Par:", "Val:", "Num Par", "Val", "Coil:", "Num"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(c))) << c;
}
