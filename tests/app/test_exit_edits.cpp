// Exit with unsaved edits of each kind: a recipe (its notes only), the scale table, the language
// table and the help text of the scale editor, and the fieldbus settings page. The exit names the
// window, Cancel keeps the program and the file, Yes saves before the exit question, No leaves
// the file as it was.
#include "IUnsavedEdits.h"
#include "CopyTree.h"
#include "SimUnit.h"
#include "TFormGatrel.h"
#include "TFormMain.h"
#include "TVKConfigurator.h"
#include "TVKListSimplePage.h"
#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKEditHelp.h"
#include "VKEditLang.h"
#include "VKEditScale.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMainCommands.h"
#include "VKMsgBox.h"
#include "VKStartup.h"
#include "VKToolOpeners.h"
#include "VKTransferEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExitEdits : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedPath;
    QList<VKMsgShown> messages;
    int saveAnswer = VKResCancel;   // answer to the Yes/No/Cancel questions
    int exitAnswer = VKResNo;       // answer to the exit question
    TFormMain *main = nullptr;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        OPT_Free();
        for (const char *sub : {"doc", "scl"})
            CopyTree(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, dir.filePath(sub));
        QFile::copy(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"), dir.filePath("NUXAPP.ini"));
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            if (m.kind == VKbtOk)
                return VKResOk;
            return m.kind == VKbtYesNoCancel ? saveAnswer : exitAnswer;
        });
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
        main->show();
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        VKEndApplication();
        TVKMsg::setResponder({});
        VKApplicationPath = savedPath;
    }
    QString text(const char *key) const { return LNG_GetString(QStringLiteral("MSG"), QString::fromLatin1(key)); }
};

// One kind of window with unsaved edits: makes the edit, names the file a save writes.
struct EditCase {
    const char *what;
    const char *question;    // key of the question that names it
    const char *nameKey;     // key of the window's kind in its name ("" for a recipe)
};

} // namespace

TEST_F(ExitEdits, EveryWindowWithUnsavedEditsIsNamedAndOfferedForSaving)
{
    TVKRecipes *talixc = VKConfigurator->RecipeByKey("TALIXC");
    auto *sv = dynamic_cast<TVKRecipesSV3PH *>(talixc);
    ASSERT_NE(sv, nullptr);
    const EditCase cases[] = {
        {"recipe notes", "REC_Ask_Save", ""},
        {"scale table", "EDIT_Ask_Save", "EDIT_Name_Scale"},
        {"language table", "EDIT_Ask_Save", "EDIT_Name_Lang"},
        {"help text", "EDIT_Ask_Save", "EDIT_Name_Help"},
        {"fieldbus settings", "EDIT_Ask_Save", "EDIT_Name_Fieldbus"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The window and its edit; `file` is what a save writes, `name` how the exit names it.
        std::unique_ptr<QObject> window;
        std::unique_ptr<TVKListSimplePage> page;
        QString file, name;
        const QString what = QString::fromLatin1(c.what);
        if (what == "recipe notes") {
            file = dir.filePath("noted.rec");
            sv->VKLoadDefault();
            sv->Name = "noted.rec";
            ASSERT_TRUE(VKRecipeSave(*sv, file));
            sv->VKChange(false);
            page = std::make_unique<TVKListSimplePage>(*sv);
            page->VKInitTree();
            page->NoteChanged("a note and nothing else");
            name = VKMainCommands::RecipeEditsName(*sv);
            EXPECT_TRUE(name.contains("noted.rec")) << name.toStdString();
            EXPECT_TRUE(name.contains(sv->ModelDisplay)) << name.toStdString();
        } else if (what == "scale table") {
            auto *ed = new TVKEditScale(sv);
            window.reset(ed);
            ASSERT_TRUE(ed->VKRefreshScale());
            int row = 0;
            while (row < ed->RowCount() && !ed->ParamOf(row))
                ++row;
            const uint16_t max = ed->ParamOf(row)->Max;
            ASSERT_TRUE(ed->CellValidate(row, TVKScaleTabModel::ColMax, QString::number(max == 100 ? 101 : 100)));
            file = sv->ScaleFileName + ".scl";
            name = ed->UnsavedEditsName();
        } else if (what == "language table") {
            auto *ed = new TVKEditLang(sv);
            window.reset(ed);
            ASSERT_GT(ed->LoadLanguage(), 0);
            ASSERT_TRUE(ed->Model()->SetCell(0, TVKLangTabModel::ColLn1 + 1, "Edited text"));
            file = ed->InstrumentTable()->filePath();
            name = ed->UnsavedEditsName();
        } else if (what == "help text") {
            auto *ed = new TVKEditHelp(sv);
            window.reset(ed);
            ed->OpenHelp();
            ed->MemoText = [] { return QStringLiteral("[HELP]\r\nLine=edited\r\n"); };
            ed->MemoChanged();
            file = ed->HelpPath();
            name = ed->UnsavedEditsName();
        } else {
            file = dir.filePath("CONFIG.INI");
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[INFO]\r\nDESC=Module\r\nVER=1.0\r\n[ETH]\r\nIPADDR=192.168.1.10\r\nNETMASK=255.255.255.0\r\n"
                    "GATEWAY=192.168.1.1\r\n[PROFIBUS]\r\nFBADDR=3\r\n[FIELDB]\r\nTYPE=21\r\n");
            f.close();
            auto *form = new TFormGatrel(main);
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            window.reset(form);
            ASSERT_TRUE(form->OpenFile(file));
            form->EditAddress->setText("192.168.1.20");
            name = form->UnsavedEditsName();
        }
        if (*c.nameKey)
            EXPECT_TRUE(name.startsWith(text(c.nameKey))) << name.toStdString();
        const QByteArray before = bytesOf(file);
        QSignalSpy closed(main, &TFormMain::closed);

        // Cancel: the program stays, nothing written, no exit question.
        saveAnswer = VKResCancel;
        messages.clear();
        EXPECT_FALSE(main->close());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].kind, VKbtYesNoCancel);
        EXPECT_TRUE(messages[0].text.startsWith(text(c.question))) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(name.toHtmlEscaped())) << messages[0].text.toStdString();
        EXPECT_EQ(bytesOf(file), before);

        // No to saving, No to the exit question: still nothing written, the edits still there.
        saveAnswer = VKResNo;
        exitAnswer = VKResNo;
        messages.clear();
        EXPECT_FALSE(main->close());
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[1].text, text("SYS_Exit"));
        EXPECT_EQ(bytesOf(file), before);

        // Yes: saved before the exit question, which No answers.
        saveAnswer = VKResYes;
        messages.clear();
        EXPECT_FALSE(main->close());
        EXPECT_EQ(closed.count(), 0);
        EXPECT_NE(bytesOf(file), before);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last().text, text("SYS_Exit"));

        // Saved: the next exit asks only the exit question.
        messages.clear();
        EXPECT_FALSE(main->close());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].text, text("SYS_Exit"));
        EXPECT_TRUE(VKUnsavedEditors().isEmpty());
    }
}

// Three changed recipes: each question says which one it is about.
TEST_F(ExitEdits, EachRecipeQuestionNamesItsModelAndFile)
{
    QStringList names;
    for (const char *key : {"TALIXC", "SOLVARA3PH", "TALIXM"}) {
        TVKRecipes *rec = VKConfigurator->RecipeByKey(QString::fromLatin1(key));
        ASSERT_NE(rec, nullptr);
        rec->Name = QStringLiteral("%1.rec").arg(key).toLower();
        rec->FileName = dir.filePath(rec->Name);
        rec->VKChange(true);
        names << rec->ModelDisplay + " - " + rec->Name;
    }
    saveAnswer = VKResNo;
    exitAnswer = VKResNo;
    messages.clear();
    EXPECT_FALSE(main->close());
    ASSERT_EQ(messages.size(), 4);
    QStringList asked;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(messages[i].text.startsWith(text("REC_Ask_Save")));
        asked << messages[i].text.section("<B>", 1).section("</B>", 0, 0);
    }
    asked.sort();
    names.sort();
    EXPECT_EQ(asked, names);
}

// A recipe read from the unit is not in its file: the exit offers to save it, even when the file
// had just been saved.
TEST_F(ExitEdits, ARecipeReadFromTheUnitIsOfferedForSaving)
{
    auto *sv = dynamic_cast<TVKRecipesSV3PH *>(VKConfigurator->RecipeByKey("SOLVARA3PH"));
    ASSERT_NE(sv, nullptr);
    sv->VKEnsureTables();
    sv->VKLoadDefault();
    ASSERT_TRUE(VKRecipeSave(*sv, dir.filePath("line.rec")));
    sv->VKChange(false);

    SimUnit unit("SOLVARA3PH");
    TVKSerPortMBus port;
    port.SetMasterFactory(unit.loopbackFactory());
    port.VKAddInstruments();
    port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex("SOLVARA3PH"));
    port.Connect();
    ASSERT_TRUE(port.Connected);
    TVKTransferEngine engine;
    engine.SetDelay([](int, bool) {});
    ASSERT_TRUE(engine.BeginUpload(*sv, *port.VKStrum(port.ActiveStrumIndex), false));
    for (int guard = 0; engine.Running() && guard < 100000; ++guard)
        engine.Tick();
    ASSERT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);

    saveAnswer = VKResCancel;
    messages.clear();
    EXPECT_FALSE(main->close());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(text("REC_Ask_Save"))) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains("<B>" + sv->ModelDisplay + " - line.rec</B>"))
        << messages[0].text.toStdString();
}

// A recipe made with New has no file yet: the exit names it by its model as a new one.
TEST_F(ExitEdits, ANewRecipeIsNamedByItsModelAsNew)
{
    TVKRecipes *talixc = VKConfigurator->RecipeByKey("TALIXC");
    ASSERT_NE(talixc, nullptr);
    talixc->VKEnsureTables();
    talixc->VKLoadDefault();
    talixc->MenuType = 2;   // on its page, as New leaves it
    saveAnswer = VKResCancel;
    messages.clear();
    EXPECT_FALSE(main->close());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.endsWith("<BR><B>TALIX C 1PH (new)</B>")) << messages[0].text.toStdString();
}

// At exit the fieldbus window is asked about once, with Cancel; answered No, it closes with the
// program without a second question.
TEST_F(ExitEdits, TheFieldbusWindowIsAskedOnceAtExit)
{
    const QString file = dir.filePath("CONFIG.INI");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[INFO]\r\nDESC=Module\r\nVER=1.0\r\n[ETH]\r\nIP_ADDR=192.168.1.10\r\n[PROFIBUS]\r\nFBADDR=1\r\n"
            "[FIELDB]\r\nTYPE=21\r\n");
    f.close();
    VKOpenTool(TVKTool::Gatrel);
    ASSERT_NE(FormGatrel, nullptr);
    ASSERT_TRUE(FormGatrel->OpenFile(file));
    FormGatrel->EditAddress->setText("192.168.1.20");
    const QByteArray before = bytesOf(file);

    // As the program runs: the main window's end quits the application, which closes the others.
    QObject::connect(main, &TFormMain::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    saveAnswer = VKResNo;
    exitAnswer = VKResYes;
    messages.clear();
    ASSERT_TRUE(main->close());
    EXPECT_EQ(QCoreApplication::exec(), 0);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].kind, VKbtYesNoCancel);
    EXPECT_TRUE(messages[0].text.startsWith(text("EDIT_Ask_Save")));
    EXPECT_EQ(messages[1].text, text("SYS_Exit"));
    EXPECT_EQ(bytesOf(file), before);
}
