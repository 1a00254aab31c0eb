// Modbus failures in the program's language: the library's error numbers map to the texts of the
// language tables, and the raw function sender shows them so in the German program.
#include "FormCallFunction.h"
#include "MbusMaster.h"
#include "SimUnit.h"
#include "TLNGLang2System.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKMbusErrorText.h"
#include "VKMsgBox.h"

#include <QLineEdit>
#include <QSpinBox>
#include "QtPrinters.h"
#include <gtest/gtest.h>

#include <modbus/modbus.h>

#include <cerrno>

namespace {

// The shipped main table, in German.
class GermanTable
{
public:
    // Loads LNG_MAIN.lng from the build directory, selects language 3 and installs the table as
    // the main one. loaded keeps LoadFile's result; the error text itself is dropped. Tests assert
    // loaded before comparing texts.
    GermanTable()
    {
        QString error;
        loaded = table.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error);
        table.ChangeLang(3);
        LNG_SetMainTable(&table);
    }
    // The destructor clears the main table, so later tests start without one.
    ~GermanTable() { LNG_SetMainTable(nullptr); }
    TLNGLang2System table{QStringLiteral("MAIN")};
    bool loaded = false;
};

// name becomes the test's suffix, code is the error number, and german is the expected text in
// UTF-8.
struct CodeCase {
    const char *name;
    int code;
    const char *german;
};

// Each parameter builds its own GermanTable, installed for that test only.
class MbusErrorGerman : public ::testing::TestWithParam<CodeCase>
{
protected:
    GermanTable german;
};

} // namespace

// Two paths must give the same German text. One is the number with the library's English from
// modbus_strerror. The other is an MbusError of kind BadFrame carrying the number, so the number,
// not the kind, picks the text.
TEST_P(MbusErrorGerman, TheLibraryNumberGivesTheTablesText)
{
    ASSERT_TRUE(german.loaded);
    const CodeCase &c = GetParam();
    const std::string english = modbus_strerror(c.code);
    EXPECT_EQ(VKMbusErrorText(c.code, QString::fromStdString(english)), QString::fromUtf8(c.german));
    // The same through the master's error, whatever kind carries the number.
    EXPECT_EQ(VKMbusErrorText(MbusError(MbusError::BadFrame, english, 0, c.code)), QString::fromUtf8(c.german));
}

// The cases cover the timeout, the exception numbers, the library's frame errors, EBADF, EINVAL
// and the master's own MbusErrLineNotQuiet and MbusErrLateReply.
INSTANTIATE_TEST_SUITE_P(
    Codes, MbusErrorGerman,
    ::testing::Values(CodeCase{"Timeout", ETIMEDOUT, "Zeitüberschreitung der Verbindung"},
                      CodeCase{"IllegalFunction", EMBXILFUN, "Unzulässige Funktion"},
                      CodeCase{"IllegalAddress", EMBXILADD, "Unzulässige Datenadresse"},
                      CodeCase{"IllegalValue", EMBXILVAL, "Unzulässiger Datenwert"},
                      CodeCase{"SlaveFailure", EMBXSFAIL, "Fehler im Gerät"},
                      CodeCase{"Acknowledge", EMBXACK, "Bestätigt, Bearbeitung läuft"},
                      CodeCase{"SlaveBusy", EMBXSBUSY, "Gerät ist beschäftigt"},
                      CodeCase{"NegativeAck", EMBXNACK, "Negative Bestätigung"},
                      CodeCase{"MemoryParity", EMBXMEMPAR, "Speicher-Paritätsfehler"},
                      CodeCase{"GatewayPath", EMBXGPATH, "Gateway-Pfad nicht verfügbar"},
                      CodeCase{"GatewayTarget", EMBXGTAR, "Zielgerät antwortet nicht"},
                      CodeCase{"BadCrc", EMBBADCRC, "Ungültige CRC"},
                      CodeCase{"BadData", EMBBADDATA, "Ungültige Daten"},
                      CodeCase{"BadException", EMBBADEXC, "Ungültiger Ausnahmecode"},
                      CodeCase{"TooManyData", EMBMDATA, "Zu viele Daten"},
                      CodeCase{"BadSlave", EMBBADSLAVE, "Antwort nicht vom angefragten Gerät"},
                      CodeCase{"PortNotOpen", EBADF, "Port nicht geöffnet"},
                      CodeCase{"InvalidRequest", EINVAL, "Ungültige Anfrage"},
                      CodeCase{"LineNotQuiet", MbusErrLineNotQuiet, "Leitung nicht frei"},
                      CodeCase{"LateReply", MbusErrLateReply, "Verspätete Antwort auf der Leitung"}),
    [](const ::testing::TestParamInfo<CodeCase> &i) { return std::string(i.param.name); });

TEST(MbusErrorText, NumbersWithoutATextOfOursKeepTheLibrarysWords)
{
    GermanTable german;
    ASSERT_TRUE(german.loaded);
    // ENOENT has no table text, so the library's string, device path included, passes through
    // unchanged.
    EXPECT_EQ(VKMbusErrorText(ENOENT, "/dev/ttyUSB7: No such file or directory"),
              "/dev/ttyUSB7: No such file or directory");
    // Exception code 17 has no text of its own and gets the table's general exception text with
    // the number.
    EXPECT_EQ(VKMbusErrorText(MbusError(MbusError::ExceptionReply, "Exception code 17", 17)), "Ausnahmecode 17");
    // Without tables (tools, the first moments of the start) the library's own words stay.
    LNG_SetMainTable(nullptr);
    EXPECT_EQ(VKMbusErrorText(ETIMEDOUT, "Connection timed out"), "Connection timed out");
}

// What the user meets: the raw function sender on the real master over a pseudo-terminal, in the
// German program, shows every failure in German.
TEST(MbusErrorText, TheRawSenderSaysWhatFailedInGerman)
{
    GermanTable german;
    ASSERT_TRUE(german.loaded);
    QList<VKMsgShown> messages;
    // Shown messages are collected and answered Ok instead of opening a box. The responder is
    // reset on both ways out, including the skip.
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        messages << m;
        return VKResOk;
    });
    SimUnit unit{"TALIXC"};
    TVKSerPortMBus port;
    port.VKAddInstruments();
    port.ActiveStrumIndex = 14;
    port.VKComSetting.Ser_TimeOut = 150;
    TFormCallFunction form;
    form.Logic.SetPort(&port);

    // Sending before any open must give exactly one message, in German.
    form.btnSendClick();   // the port was never opened
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains("Port nicht geöffnet")) << messages[0].text.toStdString();

    if (!unit.startPty()) {
        TVKMsg::setResponder({});
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    }
    port.VKComSetting.Ser_PortNumber = unit.device();
    port.VKComSetting.Ser_Baudrate = 19200;
    port.Connect();
    ASSERT_TRUE(port.Connected);
    // The three data fields are each set and confirmed with DataEditDone, so the form takes every
    // edit.
    form.MacroClick(3);   // read register 255 (data bytes 0, $FF, 0, 1)
    for (auto [i, v] : {std::pair{1, "$FF"}, {2, "0"}, {3, "1"}}) {
        form.D[i]->setText(v);
        form.DataEditDone(i);
    }
    // Three faults: a silent unit, a register limit of 100 that puts register 255 out of range,
    // and a corrupted CRC. Each must give exactly one alarm-coloured message holding the German
    // text and no trace of the English, in any case.
    struct Case {
        std::function<void()> arrange;
        const char *german;
        const char *english;
    } cases[] = {
        {[&] { unit.model.silent = true; }, "Zeitüberschreitung der Verbindung", "timed out"},
        {[&] { unit.model.setRegisterLimit(100); }, "Unzulässige Datenadresse", "Illegal data address"},
        {[&] { unit.model.corruptNextCrc = true; }, "Ungültige CRC", "Invalid CRC"},
    };
    for (const Case &c : cases) {
        unit.model.silent = false;
        // Silence off and a limit of 1000 (which covers 255) leave only the arranged fault active.
        unit.model.setRegisterLimit(1000);
        c.arrange();
        messages.clear();
        form.btnSendClick();
        ASSERT_EQ(messages.size(), 1) << c.german;
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.german))) << messages[0].text.toStdString();
        EXPECT_FALSE(messages[0].text.contains(c.english, Qt::CaseInsensitive)) << messages[0].text.toStdString();
    }
    TVKMsg::setResponder({});
}
