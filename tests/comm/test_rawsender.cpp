// The raw function sender: request text and byte checks, sends over the real master on a
// pseudo-terminal and over the loopback, and errors that end in the message box.
#include "FormCallFunction.h"
#include "SimUnit.h"
#include "TVKSerPortMBus.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKFuncLang.h"
#include "TLNGLang2System.h"
#include "VKRichText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include "QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// What the program's box shows for a message: its text as drawn, not the markup.
QString shown(const QString &markup)
{
    QTextDocument doc;
    doc.setHtml(VKRichText::toQtHtml(markup));
    return doc.toPlainText();
}

class RawSender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return VKResOk;
        });
        port.VKAddInstruments();
        port.ActiveStrumIndex = 14;
        port.VKComSetting.Ser_TimeOut = 150;
        form.Logic.SetPort(&port);
    }
    void TearDown() override { TVKMsg::setResponder({}); }

    void typeByte(int i, const QString &text)
    {
        form.D[i]->setText(text);
        form.DataEditDone(i);
    }

    SimUnit unit{"TALIXC"};
    TVKSerPortMBus port;
    TFormCallFunction form;
    QList<VKMsgShown> messages;
};

} // namespace

TEST_F(RawSender, RequestText)
{
    EXPECT_EQ(form.SETxtToSend->text(), "01 01  00");
    form.MacroClick(3);
    EXPECT_EQ(form.SEFunc2->value(), 3);
    EXPECT_EQ(form.SENumTXDataByte->value(), 4);
    EXPECT_EQ(form.SENumRxDataByte->value(), 3);
    for (auto [i, v] : {std::pair{0, "0"}, {1, "121"}, {2, "0"}, {3, "1"}})
        typeByte(i, v);
    EXPECT_EQ(form.SETxtToSend->text(), "01 03  00 79 00 01");
    EXPECT_EQ(form.Logic.BuffTX(), (std::vector<uint8_t>{0, 0x79, 0, 1}));

    typeByte(2, "$FF");
    EXPECT_EQ(form.D[2]->text(), "$FF");
    EXPECT_EQ(form.SETxtToSend->text(), "01 03  00 79 FF 01");

    // Fewer bytes: the edits beyond are disabled and their bytes leave the request.
    form.SENumTXDataByte->setValue(2);
    EXPECT_EQ(form.SETxtToSend->text(), "01 03  00 79");
    EXPECT_TRUE(form.D[1]->isEnabled());
    EXPECT_FALSE(form.D[2]->isEnabled());
    EXPECT_FALSE(form.D[19]->isEnabled());

    form.SEId2->setValue(247);
    form.MacroClick(8);
    EXPECT_EQ(form.SENumRxDataByte->value(), 4);
    EXPECT_EQ(form.SETxtToSend->text(), "F7 08  00 79 FF 01");
    form.MacroClick(6);
    EXPECT_EQ(form.SEFunc2->value(), 6);
    EXPECT_EQ(form.SENumRxDataByte->value(), 4);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RawSender, BadBytesAreRefusedWithAMessage)
{
    form.MacroClick(3);
    struct Case {
        const char *text;
        bool kept;
    } cases[] = {{"255", true}, {"$ff", true}, {"0", true}, {"$0A", true},
                 {"300", false}, {"256", false}, {"$100", false}, {"$", false}, {"1$2", false},
                 {"12AB", false}, {"$G1", false}, {"", false}, {"99999999999", false}};
    for (const Case &c : cases) {
        messages.clear();
        form.D[1]->setText(c.text);
        form.DataEditDone(1);
        if (c.kept) {
            EXPECT_TRUE(messages.isEmpty()) << c.text;
            EXPECT_EQ(form.D[1]->text(), QString(c.text));
        } else {
            ASSERT_EQ(messages.size(), 1) << c.text;
            EXPECT_EQ(shown(messages[0].text), "Val >= 0 and <= 255");
            EXPECT_EQ(form.D[1]->text(), "0") << c.text;
            EXPECT_EQ(form.SETxtToSend->text(), "01 03  00 00 00 00");
        }
    }

    // Leaving the edit checks it once, even though the message takes the focus.
    form.show();
    QApplication::setActiveWindow(&form);
    form.D[0]->setFocus();
    messages.clear();
    form.D[0]->selectAll();
    QTest::keyClicks(form.D[0], "300");
    QTest::keyClick(form.D[0], Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(form.D[0]->text(), "0");
}

// A byte out of range is refused in the program's own box, in German: the box shows the whole
// sentence, "<= 255" included, as the table words it.
TEST_F(RawSender, TheBoxShowsTheWholeRangeSentence)
{
    TLNGLang2System table{QStringLiteral("MAIN")};
    QString error;
    ASSERT_TRUE(table.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    table.ChangeLang(3);
    LNG_SetMainTable(&table);
    TVKMsg::setResponder({});
    TVKMsg box;
    VKMsg = &box;
    QString drawn;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!box.isVisible())
            return;
        answer.stop();
        // What the label draws, read from its own text as Qt lays it out.
        QTextDocument doc;
        doc.setHtml(box.txt->text());
        drawn = doc.toPlainText();
        QTest::mouseClick(box.btnOk, Qt::LeftButton);
    });
    answer.start();
    form.D[0]->setText(QStringLiteral("300"));
    form.DataEditDone(0);
    VKMsg = nullptr;
    LNG_SetMainTable(nullptr);
    EXPECT_EQ(drawn, QStringLiteral("Wert >= 0 und <= 255"));
    EXPECT_EQ(form.D[0]->text(), "0");
}

TEST_F(RawSender, Fc3OverTheWireShowsTheReplyBytes)
{
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    port.VKComSetting.Ser_PortNumber = unit.device();
    unit.model.setReg(121, 0x0007);
    form.MacroClick(3);
    for (auto [i, v] : {std::pair{0, "0"}, {1, "121"}, {2, "0"}, {3, "1"}})
        typeByte(i, v);

    form.BtnConnectd->click();   // the unit search opens the port
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "Found");
    ASSERT_TRUE(form.btnSend->isEnabled());

    const size_t before = unit.requests();
    form.btnSend->click();
    EXPECT_EQ(form.Memo->toPlainText(), " 02 00 07");   // byte count, then the word
    EXPECT_EQ(form.Logic.NumRxData(), 7);
    ASSERT_TRUE(unit.waitRequests(before + 1, 500));
    const SimRequest r = unit.trace().entries().back();
    EXPECT_EQ(r.function, 3);
    EXPECT_EQ(r.address, 121);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(messages.size(), 1);

    // fc 8 echoes its data: a function libmodbus cannot receive by itself.
    form.MacroClick(8);
    for (auto [i, v] : {std::pair{0, "0"}, {1, "0"}, {2, "$12"}, {3, "$34"}})
        typeByte(i, v);
    form.btnSend->click();
    EXPECT_EQ(form.Memo->toPlainText(), " 02 00 07\n 00 00 12 34");
}

TEST_F(RawSender, ErrorsEndInTheMessageBox)
{
    port.SetMasterFactory(unit.loopbackFactory());
    // No master yet: the port was never opened.
    form.btnSendClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_TRUE(messages[0].text.contains("Port not open"));
    EXPECT_TRUE(form.Memo->toPlainText().isEmpty());

    port.Connect();
    struct Case {
        std::function<void()> arrange;
        const char *words;
    } cases[] = {
        {[&] { unit.model.silent = true; }, "timed out"},
        {[&] { form.SEFunc2->setValue(3); form.SENumTXDataByte->setValue(4); form.D[1]->setText("$FF"); form.D[2]->setText("0"); form.D[3]->setText("1"); }, "address"},
        {[&] { form.SEFunc2->setValue(200); }, "function"},
        {[&] { form.SEFunc2->setValue(65); form.SENumTXDataByte->setValue(1); }, "function"},
    };
    for (const Case &c : cases) {
        messages.clear();
        unit.model.silent = false;
        unit.model.setRegisterLimit(1000);
        c.arrange();
        if (QString(c.words) == "address")
            unit.model.setRegisterLimit(100);
        form.btnSendClick();
        ASSERT_EQ(messages.size(), 1) << c.words;
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_TRUE(messages[0].text.contains(c.words, Qt::CaseInsensitive)) << messages[0].text.toStdString();
        EXPECT_TRUE(form.Memo->toPlainText().isEmpty()) << c.words;
    }

    // "Connectd" with no unit: "Not Found" and SEND stays off.
    unit.model.silent = true;
    messages.clear();
    form.ConnectdClick();
    EXPECT_FALSE(form.btnSend->isEnabled());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, "Not Found");
}

TEST_F(RawSender, AValidReplyIsShownWhateverTheResponseByteCount)
{
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    port.VKComSetting.Ser_PortNumber = unit.device();
    port.Connect();
    ASSERT_TRUE(port.Connected);
    unit.model.setRegs(121, {0x0007, 0x0008});
    for (int coil : {3, 8, 9})
        unit.model.setCoil(coil, true);
    // The response buffer set too small, just right and too large: the standard codes' replies
    // are taken whole, shown as they came, and the line stays in step for the next exchange.
    struct Case {
        int function;
        std::vector<const char *> bytes;
        const char *line;
    } cases[] = {
        {1, {"0", "0", "0", "8"}, " 01 08"},
        {1, {"0", "0", "0", "9"}, " 02 08 01"},
        {3, {"0", "121", "0", "1"}, " 02 00 07"},
        {3, {"0", "121", "0", "2"}, " 04 00 07 00 08"},
        {6, {"0", "20", "$12", "$34"}, " 00 14 12 34"},
        {8, {"0", "0", "$AB", "$CD"}, " 00 00 AB CD"},
    };
    for (const Case &c : cases)
        for (int count : {1, 5, 247}) {
            SCOPED_TRACE(testing::Message() << "fc " << c.function << " count " << count);
            form.MacroClick(c.function);
            for (int i = 0; i < 4; ++i)
                typeByte(i, c.bytes[size_t(i)]);
            form.SENumRxDataByte->setValue(count);
            form.Memo->clear();
            messages.clear();
            form.btnSendClick();
            EXPECT_TRUE(messages.isEmpty()) << (messages.isEmpty() ? "" : messages[0].text.toStdString());
            EXPECT_EQ(form.Memo->toPlainText(), QString(c.line));
        }
    EXPECT_EQ(unit.model.reg(20), 0x1234);

    // Bytes after a complete reply fail it, and do not spoil the next exchange.
    form.MacroClick(3);
    for (auto [i, v] : {std::pair{0, "0"}, {1, "121"}, {2, "0"}, {3, "1"}})
        typeByte(i, v);
    form.Memo->clear();
    messages.clear();
    unit.model.nextFault = UnitModel::Fault::Trailing;
    form.btnSendClick();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(form.Memo->toPlainText().isEmpty());
    form.btnSendClick();
    EXPECT_EQ(form.Memo->toPlainText(), " 02 00 07");
}

// A reply must come from the slave the request went to: a well-formed reply from another address
// (the same bytes otherwise, exception replies too) is refused as such, with a message, and nothing
// of it reaches the memo, over the wire and over the loopback; the next send to the right unit is
// answered as usual. Addresses at both ends of the range, where a unit next to it answers.
TEST_F(RawSender, AReplyFromAnotherSlaveIsRefused)
{
    struct Case {
        int function;
        std::vector<const char *> bytes;
        const char *line;   // the memo line of the right unit's reply; null: an exception reply
    } cases[] = {
        {3, {"0", "121", "0", "1"}, " 02 00 07"},
        {6, {"0", "20", "$12", "$34"}, " 00 14 12 34"},
        {8, {"0", "0", "$AB", "$CD"}, " 00 00 AB CD"},
        {65, {"0", "0", "0", "0"}, nullptr},
    };
    for (bool wire : {true, false}) {
        SCOPED_TRACE(wire ? "pseudo-terminal" : "loopback");
        SimUnit sim{"TALIXC"};
        TVKSerPortMBus line;
        line.VKAddInstruments();
        line.ActiveStrumIndex = 14;
        line.VKComSetting.Ser_TimeOut = 1000;
        if (wire) {
            if (!sim.startPty())
                GTEST_SKIP() << "no pseudo-terminal: " << sim.error();
            line.VKComSetting.Ser_PortNumber = sim.device();
        } else {
            line.SetMasterFactory(sim.loopbackFactory());
        }
        line.Connect();
        ASSERT_TRUE(line.Connected);
        form.Logic.SetPort(&line);
        sim.model.setReg(121, 0x0007);
        for (int id : {1, 246, 247})
            for (const Case &c : cases) {
                SCOPED_TRACE(testing::Message() << "slave " << id << " fc " << c.function);
                sim.model.address = id;
                form.SEId2->setValue(id);
                form.MacroClick(c.function == 65 ? 8 : c.function);
                form.SEFunc2->setValue(c.function);
                for (int i = 0; i < 4; ++i)
                    typeByte(i, c.bytes[size_t(i)]);
                for (auto fault : {UnitModel::Fault::OtherAddress, UnitModel::Fault::None}) {
                    form.Memo->clear();
                    messages.clear();
                    const size_t before = sim.requests();
                    sim.model.nextFault = fault;
                    form.btnSendClick();
                    ASSERT_TRUE(sim.waitRequests(before + 1, 2000));
                    EXPECT_TRUE(sim.trace().entries().back().answered);
                    if (fault == UnitModel::Fault::OtherAddress || !c.line) {
                        ASSERT_EQ(messages.size(), 1);
                        EXPECT_EQ(messages[0].colour, VKclAlarm);
                        EXPECT_EQ(messages[0].text.contains("slave", Qt::CaseInsensitive),
                                  fault == UnitModel::Fault::OtherAddress)
                            << messages[0].text.toStdString();
                        EXPECT_TRUE(form.Memo->toPlainText().isEmpty()) << form.Memo->toPlainText().toStdString();
                    } else {
                        EXPECT_TRUE(messages.isEmpty()) << (messages.isEmpty() ? "" : messages[0].text.toStdString());
                        EXPECT_EQ(form.Memo->toPlainText(), QString(c.line));
                    }
                }
            }
        form.Logic.SetPort(&port);
        line.Disconnect();
    }
}
