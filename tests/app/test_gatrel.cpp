// Fieldbus-module settings page: reading the module's CONFIG.INI, saving only the address lines,
// the close question and the openers.
#include "TFormGatrel.h"
#include "TLNGLang2System.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKToolOpeners.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QAbstractButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace {

class GatrelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(table.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
        table.ChangeLang(2);
        LNG_SetMainTable(&table);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return m.kind == VKbtOk ? VKResOk : answer;
        });
        VKSetFileResponder([this](const VKFileRequest &r) {
            requests << r;
            return VKFileAnswer{pick, r.filter};
        });
    }
    void TearDown() override
    {
        if (FormGatrel) {
            answer = VKResNo;
            FormGatrel->close();
            QApplication::processEvents();
            delete FormGatrel;
        }
        VKSetFileResponder({});
        TVKMsg::setResponder({});
        VKSetToolOpener(TVKTool::Gatrel, nullptr);
        LNG_SetMainTable(nullptr);
    }

    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TFormGatrel *page()
    {
        VKOpenGatrel();
        return FormGatrel;
    }
    // Closing deletes the page later (it frees itself); run that now.
    static void closePage()
    {
        FormGatrel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    TLNGLang2System table{QStringLiteral("MAIN")};
    QList<VKMsgShown> messages;
    QList<VKFileRequest> requests;
    QString pick;
    int answer = VKResNo;
};

const QByteArray kModule = "; module settings\r\n"
                           "[INFO]\r\nDesc=Gateway <PN> & co\r\nVer=2.14\r\n"
                           "[ETH]\r\nIP_ADDR=192.168.1.20\r\nNETMASK=255.255.255.0 ; lan\r\nGATEWAY=192.168.1.1\r\n"
                           "[PROFIBUS]\r\nFBADDR=5 # station\r\n"
                           "[FIELDB]\r\nTYPE=19 # profibus\r\n"
                           "[OTHER]\r\nKeep=this\r\n";

struct FileCase {
    const char *name;
    QByteArray content;
    int fbAddr;
    const char *ip;
    bool profinet, profibus, tcp;
};

TEST_F(GatrelTest, ReadsEveryKeyWithCommentsDefaultsAndBusType)
{
    const FileCase cases[] = {
        {"comment", kModule, 5, "192.168.1.20", false, true, true},
        {"profinet LF", "[ETH]\nIP_ADDR=10.0.0.9\n[PROFIBUS]\nFBADDR=7\n[FIELDB]\nTYPE=21\n", 7, "10.0.0.9", true, false, true},
        {"none", "[FIELDB]\nTYPE=0 #none\n[PROFIBUS]\nFBADDR=1000\n", 1000, "Unkow", false, false, true},
        {"lowest", "[PROFIBUS]\nFBADDR=0\n[FIELDB]\nTYPE=7\n", 0, "Unkow", false, false, false},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        TFormGatrel *p = page();
        ASSERT_TRUE(p->OpenFile(write(QStringLiteral("c.ini"), c.content)));
        EXPECT_EQ(p->SEProfibusAddress->value(), c.fbAddr);
        EXPECT_EQ(p->EditAddress->text(), QString::fromLatin1(c.ip));
        EXPECT_EQ(p->EntryShown(p->ItemProfinet), c.profinet);
        EXPECT_EQ(p->EntryShown(p->ItemProfibus), c.profibus);
        EXPECT_EQ(p->EntryShown(p->ItemModbusTCP), c.tcp);
        EXPECT_FALSE(p->EntryShown(p->ItemMaster));
        EXPECT_FALSE(p->EntryShown(p->HeaderModbusRTU));
        EXPECT_EQ(p->CurrentPage(), p->PPDescription);
        closePage();
        ASSERT_EQ(FormGatrel, nullptr);
    }
    for (const VKMsgShown &m : messages)   // only the close question, never an error
        EXPECT_EQ(m.text, QStringLiteral("Save changes"));
}

TEST_F(GatrelTest, DescriptionIsEscapedAndAnUnknownTypeKeepsTheEntriesShown)
{
    TFormGatrel *p = page();
    ASSERT_TRUE(p->OpenFile(write(QStringLiteral("a.ini"), kModule)));
    EXPECT_EQ(p->pnlDescription->text(), QStringLiteral("Description: Gateway &lt;PN&gt; &amp; co<BR>Ver: 2.14"));
    EXPECT_EQ(p->EditSNMask->text(), QStringLiteral("255.255.255.0 ; lan"));   // text values whole
    // A type the page does not know changes nothing: Profibus and TCP stay as the first file
    // showed them. A missing Ver shows the module's placeholder.
    ASSERT_TRUE(p->OpenFile(write(QStringLiteral("b.ini"), "[INFO]\nDesc=x\n[PROFIBUS]\nFBADDR=5\n[FIELDB]\nTYPE=99\n")));
    EXPECT_TRUE(p->EntryShown(p->ItemProfibus));
    EXPECT_TRUE(p->EntryShown(p->ItemModbusTCP));
    EXPECT_FALSE(p->EntryShown(p->ItemProfinet));
    EXPECT_EQ(p->pnlDescription->text(), QStringLiteral("Description: x<BR>Ver: Unkow"));
}

// The description panel speaks the user's language around the module's own words.
TEST_F(GatrelTest, TheDescriptionIsCaptionedInTheUsersLanguage)
{
    for (const auto &[lang, caption] : {std::pair{3, "Beschreibung: "}, std::pair{1, "Descrizione: "}}) {
        table.ChangeLang(lang);
        TFormGatrel *p = page();
        ASSERT_TRUE(p->OpenFile(write(QStringLiteral("a.ini"), kModule)));
        QTextDocument shown;
        shown.setHtml(p->pnlDescription->text());
        EXPECT_TRUE(shown.toPlainText().startsWith(QString::fromUtf8(caption))) << shown.toPlainText().toStdString();
        EXPECT_TRUE(shown.toPlainText().contains(QStringLiteral("Gateway <PN> & co")));
        closePage();
    }
}

// The instructions name the window's buttons as the window captions them, in every language: a
// user looks for the button the text tells him to click.
TEST_F(GatrelTest, TheInstructionsNameTheButtonsTheWindowHas)
{
    for (int lang : {3, 1, 2}) {
        SCOPED_TRACE(lang);
        table.ChangeLang(lang);
        TFormGatrel *p = page();
        QStringList buttons;
        for (QAbstractButton *b : p->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(p) && !b->text().isEmpty())
                buttons << b->text().remove(QLatin1Char('&'));
        // The names the instructions set in bold, but the module's file.
        static const QRegularExpression bold(QStringLiteral("<B>(.*?)</B>"), QRegularExpression::CaseInsensitiveOption);
        QStringList named;
        for (auto it = bold.globalMatch(p->pnlInstruction->text()); it.hasNext();)
            if (const QString n = it.next().captured(1).trimmed(); n != u"CONFIG.INI")
                named << n;
        // The heading is bold too; the buttons follow it.
        ASSERT_GE(named.size(), 3) << p->pnlInstruction->text().toStdString();
        named.removeFirst();
        for (const QString &n : named)
            EXPECT_TRUE(buttons.contains(n)) << n.toStdString() << " is no button of " << buttons.join(" | ").toStdString();
        closePage();
    }
}

// A number that is none, or a Profibus address outside 0..1000 (refused with the range message,
// never shown cut to the range and saved back so).
TEST_F(GatrelTest, ANonIntegerNumberOrAnAddressOutOfRangeIsReportedAndChangesNothing)
{
    TFormGatrel *p = page();
    const QString good = write(QStringLiteral("good.ini"), kModule);
    ASSERT_TRUE(p->OpenFile(good));
    const struct {
        QByteArray text;
        const char *key;
        bool range;   // refused for a number outside 0..1000, with the range message
    } cases[] = {
        {"[PROFIBUS]\nFBADDR=abc # x\n[ETH]\nIP_ADDR=1.1.1.1\n[FIELDB]\nTYPE=19\n", "FBADDR", false},
        {"[ETH]\nIP_ADDR=1.1.1.1\n[PROFIBUS]\nFBADDR=3\n[FIELDB]\nTYPE=1a\n", "TYPE", false},
        {"[FIELDB]\nTYPE=0 #none\n[PROFIBUS]\nFBADDR=2000\n", "FBADDR", true},
        {"[PROFIBUS]\nFBADDR=-4\n[FIELDB]\nTYPE=7\n", "FBADDR", true}};
    for (const auto &c : cases) {
        const QByteArray &bad = c.text;
        SCOPED_TRACE(bad.constData());
        messages.clear();
        const QString path = write(QStringLiteral("bad.ini"), bad);
        EXPECT_FALSE(p->OpenFile(path));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_TRUE(messages[0].text.contains(path));
        EXPECT_TRUE(messages[0].text.contains(QLatin1String(c.key)));
        if (c.range)
            EXPECT_TRUE(messages[0].text.contains("Value out of range; allowed: 0 .. 1000")) << messages[0].text.toStdString();
        EXPECT_EQ(p->EditAddress->text(), QStringLiteral("192.168.1.20"));
        EXPECT_EQ(p->SEProfibusAddress->value(), 5);
        EXPECT_EQ(p->Conf().FileName(), good);
    }
}

// A typed Profibus address outside 0..1000 is refused with the range message when committed, and
// by Save: the address before stays, the file is not written.
TEST_F(GatrelTest, ATypedAddressOutOfRangeIsRefusedNotClamped)
{
    TFormGatrel *p = page();
    const QByteArray module = "[INFO]\r\nDesc=Gateway\r\n[ETH]\r\nIP_ADDR=192.168.1.20\r\nNETMASK=255.255.255.0\r\n"
                              "GATEWAY=192.168.1.1\r\n[PROFIBUS]\r\nFBADDR=5\r\n[FIELDB]\r\nTYPE=19\r\n";
    const QString path = write(QStringLiteral("typed.ini"), module);
    ASSERT_TRUE(p->OpenFile(path));
    for (int typed : {1001, 1500, -1}) {
        SCOPED_TRACE(typed);
        // Typed and left.
        messages.clear();
        p->SEProfibusAddress->setValue(typed);
        EXPECT_EQ(p->SEProfibusAddress->value(), typed);   // the box does not cut it
        emit p->SEProfibusAddress->editingFinished();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_EQ(messages[0].text, "Value out of range; allowed: 0 .. 1000");
        EXPECT_EQ(p->SEProfibusAddress->value(), 5);
        // Typed and saved at once.
        messages.clear();
        p->SEProfibusAddress->setValue(typed);
        p->SaveConf();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].text, "Value out of range; allowed: 0 .. 1000");
        EXPECT_EQ(p->SEProfibusAddress->value(), 5);
        EXPECT_EQ(read(path), module);
    }
    // Inside the range it is taken and saved as typed.
    p->SEProfibusAddress->setValue(1000);
    emit p->SEProfibusAddress->editingFinished();
    p->SaveConf();
    EXPECT_TRUE(read(path).contains("FBADDR=1000\r\n")) << read(path).constData();
    // Saved: the settings held are the file's, and nothing counts as unsaved.
    EXPECT_EQ(p->Conf().Values().FbAddr, 1000);
    EXPECT_FALSE(p->HasUnsavedEdits());
    // A refusal after that brings back the address last taken, not the one the file had.
    messages.clear();
    p->SEProfibusAddress->setValue(1001);
    emit p->SEProfibusAddress->editingFinished();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(p->SEProfibusAddress->value(), 1000);
}

// Files that are no module settings are refused whole: a red message naming the file and the
// fault, the file open before stays open with its fields, the refused file is never written, and
// a Save afterwards goes to the file that was open.
TEST_F(GatrelTest, EmptyBinaryOrForeignFilesAreRefusedAndNeverWritten)
{
    const struct {
        const char *name;
        QByteArray content;
        const char *reason;
    } cases[] = {
        {"empty", QByteArray(""), "the file is empty"},
        {"binary", QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00[ETH]\n", 15), "not a text file (byte 0x7F at offset 0)"},
        {"NUL inside", QByteArray("[ETH]\nIP_ADDR=1.2.3.4\x00\n", 23), "not a text file (byte 0x00 at offset 21)"},
        {"no module section", QByteArray("[DEV1]\nNUX_Com=3\n"), "none of the module's sections"},
        {"comments only", QByteArray("; nothing here\r\n\r\n"), "none of the module's sections"},
        {"too large", "[ETH]\n" + QByteArray(70000, ';') + "\n", "70007 bytes: a module settings file has at most 65536"},
        // Cut while the module wrote it: FBADDR=5 would read as missing and save as 1.
        {"cut inside a key", kModule.left(kModule.indexOf("FBADDR") + 4),
         "line 10 is no section, key=value pair or comment (the file may be cut): FBAD"},
        {"cut inside a section header", kModule.left(kModule.indexOf("[FIELDB]") + 5),
         "line 11 is no section, key=value pair or comment (the file may be cut): [FIEL"},
    };
    TFormGatrel *p = page();
    const QString good = write(QStringLiteral("good.ini"), kModule);
    ASSERT_TRUE(p->OpenFile(good));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString path = write(QStringLiteral("bad.ini"), c.content);
        EXPECT_FALSE(p->OpenFile(path));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_TRUE(messages[0].text.startsWith(path + ": ")) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(QLatin1String(c.reason))) << messages[0].text.toStdString();
        EXPECT_EQ(p->Conf().FileName(), good);
        EXPECT_EQ(p->EditAddress->text(), QStringLiteral("192.168.1.20"));
        EXPECT_EQ(p->SEProfibusAddress->value(), 5);
        // Save writes the file that stayed open, never the refused one.
        messages.clear();
        p->EditSNMask->setText(QStringLiteral("255.255.0.0"));
        p->SaveConf();
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_FALSE(p->actSave->isEnabled());
        EXPECT_EQ(read(path), c.content);
        EXPECT_TRUE(read(good).contains("NETMASK=255.255.0.0\r\n"));
        p->EditSNMask->setText(QStringLiteral("255.255.255.0"));
        p->SaveConf();
    }

    // Refused on a fresh page: nothing is open, and Save has nothing to write into.
    closePage();
    p = page();
    const QString empty = write(QStringLiteral("CONFIG.INI"), QByteArray());
    messages.clear();
    EXPECT_FALSE(p->OpenFile(empty));
    EXPECT_FALSE(p->Conf().IsOpen());
    EXPECT_FALSE(p->actSave->isEnabled());
    p->SaveConf();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(read(empty), QByteArray());
}

// The file was fine when opened and emptied since (the module rewrote its disk): Save reports
// the failure and appends nothing.
TEST_F(GatrelTest, SaveIntoAFileThatNoLongerChecksIsRefused)
{
    TFormGatrel *p = page();
    const QString path = write(QStringLiteral("CONFIG.INI"), kModule);
    ASSERT_TRUE(p->OpenFile(path));
    for (const QByteArray &now : {QByteArray(""), QByteArray("\x00\x01\x02", 3)}) {
        messages.clear();
        write(QStringLiteral("CONFIG.INI"), now);
        p->EditAddress->setText(QStringLiteral("10.0.0.1"));
        p->EditSNMask->setText(QStringLiteral("255.255.255.0"));
        p->SaveConf();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Cannot save the file"))) << messages[0].text.toStdString();
        EXPECT_TRUE(p->actSave->isEnabled());
        EXPECT_EQ(read(path), now);
    }
}

TEST_F(GatrelTest, SaveRewritesOnlyTheFourLines)
{
    TFormGatrel *p = page();
    const QString path = write(QStringLiteral("CONFIG.INI"), kModule);
    pick = path;
    p->OpenConf();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Configuration File (*.ini)"));
    EXPECT_TRUE(p->actSave->isEnabled());   // filling the fields counts as an edit
    p->EditAddress->setText(QStringLiteral("10.1.2.3"));
    p->SEProfibusAddress->setValue(12);
    // The mask's trailing comment is part of its text, which is no address: nothing is written.
    p->SaveConf();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("S/N Mask")));
    EXPECT_EQ(read(path), kModule);
    p->EditSNMask->setText(QStringLiteral("255.255.255.0"));
    p->SaveConf();
    EXPECT_FALSE(p->actSave->isEnabled());
    EXPECT_EQ(messages.size(), 1);
    const QByteArray expected = "; module settings\r\n"
                                "[INFO]\r\nDesc=Gateway <PN> & co\r\nVer=2.14\r\n"
                                "[ETH]\r\nIP_ADDR=10.1.2.3\r\nNETMASK=255.255.255.0\r\nGATEWAY=192.168.1.1\r\n"
                                "[PROFIBUS]\r\nFBADDR=12\r\n"
                                "[FIELDB]\r\nTYPE=19 # profibus\r\n"
                                "[OTHER]\r\nKeep=this\r\n";
    EXPECT_EQ(read(path), expected);
}

TEST_F(GatrelTest, InvalidAddressRefusesAndPlaceholdersAreLeftOut)
{
    TFormGatrel *p = page();
    const QByteArray profibusOnly = "[PROFIBUS]\nFBADDR=3\n[FIELDB]\nTYPE=19\n";
    const QString path = write(QStringLiteral("p.ini"), profibusOnly);
    ASSERT_TRUE(p->OpenFile(path));
    p->EditGateway->setText(QStringLiteral("10.0.0.256"));
    p->SaveConf();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Gateway")));
    EXPECT_EQ(read(path), profibusOnly);
    EXPECT_TRUE(p->actSave->isEnabled());

    p->EditGateway->setText(QStringLiteral("Unkow"));
    p->SEProfibusAddress->setValue(9);
    p->SaveConf();
    EXPECT_EQ(read(path), QByteArray("[PROFIBUS]\nFBADDR=9\n[FIELDB]\nTYPE=19\n"));
}

TEST_F(GatrelTest, SaveOfAFileThatHasGoneIsReported)
{
    TFormGatrel *p = page();
    const QString path = write(QStringLiteral("gone.ini"), kModule);
    ASSERT_TRUE(p->OpenFile(path));
    QFile::remove(path);
    p->EditSNMask->setText(QStringLiteral("255.0.0.0"));
    p->SaveConf();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains(path));
    EXPECT_TRUE(p->actSave->isEnabled());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(GatrelTest, CloseAsksAndTheNextOpeningIsFresh)
{
    for (int yes : {VKResYes, VKResNo}) {
        SCOPED_TRACE(yes);
        messages.clear();
        TFormGatrel *p = page();
        const QString path =
            write(QStringLiteral("close.ini"), "[ETH]\nIP_ADDR=1.2.3.4\n[PROFIBUS]\nFBADDR=1\n[FIELDB]\nTYPE=21\n");
        ASSERT_TRUE(p->OpenFile(path));
        p->EditAddress->setText(QStringLiteral("5.6.7.8"));
        answer = yes;
        closePage();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].text, QStringLiteral("Save changes"));
        EXPECT_EQ(messages[0].kind, VKbtYesNo);
        EXPECT_EQ(read(path).contains("IP_ADDR=5.6.7.8"), yes == VKResYes);
        EXPECT_EQ(FormGatrel, nullptr);

        TFormGatrel *fresh = page();
        EXPECT_NE(fresh->EditAddress->text(), QStringLiteral("5.6.7.8"));
        EXPECT_FALSE(fresh->EntryShown(fresh->ItemProfinet));
        EXPECT_FALSE(fresh->EntryShown(fresh->ItemModbusTCP));
        EXPECT_FALSE(fresh->actSave->isEnabled());
        answer = VKResNo;
        closePage();
    }
}

// The page is marked changed while a field differs from what the file holds: a refused Profibus
// address put back, or a field typed back to the file's value, leaves nothing to save, and closing
// the page asks nothing.
TEST_F(GatrelTest, AFieldBackAtTheFilesValueIsNoEdit)
{
    const QByteArray module = "[ETH]\r\nIP_ADDR=192.168.1.20\r\nNETMASK=255.255.255.0\r\nGATEWAY=192.168.1.1\r\n"
                              "[PROFIBUS]\r\nFBADDR=5\r\n[FIELDB]\r\nTYPE=19\r\n";
    const struct {
        const char *what;
        std::function<void(TFormGatrel *)> edit, back;
    } cases[] = {
        {"a refused Profibus address",
         [](TFormGatrel *p) { p->SEProfibusAddress->setValue(2000); },
         [](TFormGatrel *p) { emit p->SEProfibusAddress->editingFinished(); }},
        {"a Profibus address typed back",
         [](TFormGatrel *p) { p->SEProfibusAddress->setValue(6); },
         [](TFormGatrel *p) { p->SEProfibusAddress->setValue(5); }},
        {"an address typed back",
         [](TFormGatrel *p) { p->EditAddress->setText("192.168.1.21"); },
         [](TFormGatrel *p) { p->EditAddress->setText("192.168.1.20"); }},
        {"a mask typed back",
         [](TFormGatrel *p) { p->EditSNMask->setText("255.255.0.0"); },
         [](TFormGatrel *p) { p->EditSNMask->setText("255.255.255.0"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFormGatrel *p = page();
        const QString path = write(QStringLiteral("CONFIG.INI"), module);
        ASSERT_TRUE(p->OpenFile(path));
        p->SaveConf();   // what the page shows is what the file holds
        ASSERT_FALSE(p->HasUnsavedEdits());
        const QByteArray saved = read(path);
        c.edit(p);
        EXPECT_TRUE(p->HasUnsavedEdits());
        EXPECT_TRUE(p->actSave->isEnabled());
        c.back(p);
        EXPECT_EQ(p->SEProfibusAddress->value(), 5);
        EXPECT_FALSE(p->HasUnsavedEdits());
        EXPECT_FALSE(p->actSave->isEnabled());
        messages.clear();
        answer = VKResYes;
        closePage();
        for (const VKMsgShown &m : messages)
            EXPECT_NE(m.text, QStringLiteral("Save changes"));
        EXPECT_EQ(FormGatrel, nullptr);
        EXPECT_EQ(read(path), saved);
    }
}

// A save of the module's file killed before its rename (the disk pulled out) leaves its copy beside
// the file: the next opening of the file removes it, and nothing else there.
TEST_F(GatrelTest, OpeningTheFileRemovesTheCopiesAKilledSaveLeftBesideIt)
{
    const QString path = write(QStringLiteral("CONFIG.INI"), kModule);
    const QStringList copies = {"CONFIG.INI.saving-k3Jq9Z", "CONFIG.INI.saving-0a1B2c"};
    const QStringList kept = {"CONFIG.INI.saving-2026", "budget.saving-2026Q1", "OTHER.INI.saving-k3Jq9Z"};
    for (const QString &n : copies + kept)
        write(n, "[PROFIB");
    TFormGatrel *p = page();
    ASSERT_TRUE(p->OpenFile(path));
    for (const QString &n : copies)
        EXPECT_FALSE(QFile::exists(dir.filePath(n))) << n.toStdString();
    for (const QString &n : kept)
        EXPECT_TRUE(QFile::exists(dir.filePath(n))) << n.toStdString();
    EXPECT_EQ(read(path), kModule);
}

TEST_F(GatrelTest, RegistryOpenerShowsTheOneSinglePage)
{
    VKSetToolOpener(TVKTool::Gatrel, [] { VKOpenGatrel(); });
    ASSERT_TRUE(VKOpenTool(TVKTool::Gatrel));
    TFormGatrel *first = FormGatrel;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    VKOpenGatrel();
    EXPECT_EQ(FormGatrel, first);
}

} // namespace

// A module settings file cut after every byte (a copy pulled out early, a crash during a save):
// each cut either shows exactly what the whole file holds or is refused with a red message that
// names the file; a refused file leaves nothing open for Save to write back.
TEST_F(GatrelTest, EveryCutOfTheFileShowsTheWholeFileOrIsRefused)
{
    const QByteArray whole = "[INFO]\r\nDesc=Gateway PN\r\nVer=1.02\r\n"
                             "[ETH]\r\nIP_ADDR=192.168.1.10\r\nNETMASK=255.255.255.0\r\nGATEWAY=192.168.1.1\r\n"
                             "[PROFIBUS]\r\nFBADDR=13\r\n"
                             "[FIELDB]\r\nTYPE=21\r\n";
    auto showsWhole = [](TFormGatrel *p) {
        return p->pnlDescription->text() == QStringLiteral("Description: Gateway PN<BR>Ver: 1.02")
               && p->EditAddress->text() == QStringLiteral("192.168.1.10")
               && p->EditSNMask->text() == QStringLiteral("255.255.255.0")
               && p->EditGateway->text() == QStringLiteral("192.168.1.1") && p->SEProfibusAddress->value() == 13
               && p->EntryShown(p->ItemProfinet) && !p->EntryShown(p->ItemProfibus);
    };
    const QString path = write(QStringLiteral("CONFIG.INI"), whole);
    TFormGatrel *p = page();
    ASSERT_TRUE(p->OpenFile(path));
    ASSERT_TRUE(showsWhole(p));
    closePage();
    int refused = 0;
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        write(QStringLiteral("CONFIG.INI"), whole.left(n));
        messages.clear();
        p = page();
        if (p->OpenFile(path)) {
            EXPECT_TRUE(showsWhole(p)) << "cut after " << n << " bytes shows what the file does not hold";
        } else {
            ++refused;
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].colour, VKclAlarm);
            EXPECT_TRUE(messages[0].text.startsWith(path + ": ")) << messages[0].text.toStdString();
            EXPECT_FALSE(p->Conf().IsOpen());
            p->SaveConf();
            EXPECT_EQ(read(path), whole.left(n));
        }
        closePage();
    }
    EXPECT_EQ(refused, whole.size());   // the type comes last: every cut loses something

    // What the message says, for a cut inside the last line and one at a line end before it.
    const struct {
        qsizetype cut;
        const char *words;
    } words[] = {
        {whole.size() - 3, "the file is cut: its last line has no line end"},
        {whole.indexOf("[FIELDB]"), "the file is cut or incomplete: it has no [FIELDB] TYPE"},
        {whole.indexOf("[PROFIBUS]"), "it has no [PROFIBUS] FBADDR"},
    };
    for (const auto &w : words) {
        write(QStringLiteral("CONFIG.INI"), whole.left(w.cut));
        messages.clear();
        p = page();
        EXPECT_FALSE(p->OpenFile(path));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].text.contains(QLatin1String(w.words))) << messages[0].text.toStdString();
        closePage();
    }
}
