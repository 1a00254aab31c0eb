// Recipe files through the program's own commands on files that exist: Save and Save As write the
// file whole, a file changed on disk since the page read or wrote it is never replaced unasked, and
// what the commands say about files is in the user's language.
#include "IniFile.h"
#include "TFormMain.h"
#include "TFormTalixPCSimpleMain.h"
#include "TFormVK47SimpleMain.h"
#include "TVKConfigurator.h"
#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKMainCommands.h"
#include "test_startup_folder.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QTextBrowser>
#include <functional>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Keys of [RECIPE] in file order.
QStringList keysOf(const QString &path)
{
    QStringList keys;
    for (const QByteArray &line : bytesOf(path).split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            keys << QString::fromUtf8(line.left(eq)).trimmed();
    }
    return keys;
}

// What every save of a VK58M (VK47) recipe writes, in order, and nothing else.
const QStringList kVK47Keys = {"Model", "Name", "Notes", "LoadType", "Phases", "ControlType", "FyringType", "NumBurst",
                               "SoftStart", "DelayTrig", "PowerScal", "SsrOn", "CycleTime", "HBSet_enabled", "HBSet",
                               "HBSens", "HBDelay"};

// The whole program started in a folder of its own, in the language given.
class RecipeFiles : public StartupFolderTest
{
protected:
    TFormMain *main = nullptr;
    QList<VKMsgShown> shown;
    QList<VKFileRequest> requests;
    int answer = VKResNo;   // to every question
    QString pick;           // the file the user picks
    std::function<void(const VKMsgShown &)> onMessage;

    void start(int language)
    {
        copyShippedSettings();
        IniFile(dir.filePath("NUXAPP.ini")).writeInteger("LNG", "Lang", language);
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
        ASSERT_NE(main, nullptr);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            if (onMessage)
                onMessage(m);
            return m.kind == VKbtOk ? VKResOk : answer;
        });
        VKSetFileResponder([this](const VKFileRequest &r) {
            requests << r;
            return VKFileAnswer{pick, r.filter};
        });
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
        StartupFolderTest::TearDown();
    }
    // The model's page chosen, its recipe as it is.
    static TVKRecipes *choose(const char *key)
    {
        TVKRecipes *rec = VKConfigurator->RecipeByKey(QString::fromLatin1(key));
        if (!rec)
            return nullptr;
        rec->VKEnsureTables();
        VKSetActiveRecipe(rec);
        VKActiveRecipe = QString::fromLatin1(key);
        return rec;
    }
    QString questionText() const
    {
        for (const VKMsgShown &m : shown)
            if (m.kind != VKbtOk)
                return m.text;
        return QString();
    }
    int questions() const
    {
        int n = 0;
        for (const VKMsgShown &m : shown)
            n += m.kind != VKbtOk;
        return n;
    }
};

struct SaveCase
{
    const char *name;
    bool saveAs;       // Save As onto the file, or Save onto the recipe's own file
    const char *file;  // what the file is when the command runs (see the test)
    const char *named; // the model the question names; null: it names none
    bool asks;         // a question before the file is replaced
};

class SaveOntoAFile : public RecipeFiles, public ::testing::WithParamInterface<SaveCase>
{
};

} // namespace

// The VK58M page opened vk47.rec and its soft start was edited. Then the file is: as the page read
// it; edited by hand (same model); replaced by the VK64 page's Save As; another file of the same
// model; another model's file. Save and Save As over it: asked where the file is not the one the
// page read (naming the model it holds now) and for Save As always; No leaves the file byte for
// byte and the edit unsaved; Yes writes the VK58M recipe whole, nothing of the file it replaced.
TEST_P(SaveOntoAFile, AsksWhereItShouldAndWritesTheWholeRecipe)
{
    const SaveCase c = GetParam();
    start(2);
    auto *vk47 = static_cast<TVKRecipesVK47 *>(choose("VK47"));
    ASSERT_TRUE(vk47);
    const QString own = dir.filePath("vk47.rec");
    vk47->VKLoadDefault();
    vk47->SoftStart->RecBinVal = 20;
    ASSERT_TRUE(VKRecipeSave(*vk47, own));
    pick = own;
    VKMainCmds->actOpenExecute();
    ASSERT_EQ(vk47->FileName, own);
    ASSERT_FALSE(vk47->Change);
    vk47->SoftStart->RecBinVal = 30;
    vk47->VKChange(true);

    const QString file = QString::fromLatin1(c.file);
    QString target = own;
    if (file == "edited by hand") {
        QByteArray t = bytesOf(own);
        ASSERT_TRUE(t.contains("SoftStart=20"));
        t.replace("SoftStart=20", "SoftStart=25");
        writeBytes(own, t);
    } else if (file == "replaced by the VK64 page") {
        TVKRecipes *vk64 = choose("VK64");
        ASSERT_TRUE(vk64);
        vk64->VKLoadDefault();
        answer = VKResYes;   // "Overwrite?"
        VKMainCmds->actSaveAsExecute();
        ASSERT_EQ(IniFile(own).readString("RECIPE", "Model"), "VK64");
        choose("VK47");
    } else if (file == "another VK58M file" || file == "a VK64 file") {
        target = dir.filePath("other.rec");
        TVKRecipes *writer = VKConfigurator->RecipeByKey(file == "a VK64 file" ? "VK64" : "VK47");
        if (writer == vk47) {
            writeBytes(target, bytesOf(own));
        } else {
            writer->VKEnsureTables();
            writer->VKLoadDefault();
            ASSERT_TRUE(VKRecipeSave(*writer, target));
        }
    }
    const QByteArray before = bytesOf(target);

    for (int a : {VKResNo, VKResYes}) {
        SCOPED_TRACE(a == VKResYes ? "Yes" : "No");
        shown.clear();
        answer = a;
        pick = target;
        (c.saveAs ? VKMainCmds->actSaveAs : VKMainCmds->actSave)->trigger();
        const QString q = questionText();
        if (c.asks) {
            EXPECT_EQ(questions(), 1);
            if (c.saveAs)
                EXPECT_TRUE(q.startsWith(LNG_GetString("MSG", "FILE_Ask_OverWrite"))) << q.toStdString();
            else
                EXPECT_TRUE(q.startsWith(LNG_GetString("MSG", "REC_File_Changed"))) << q.toStdString();
            if (c.named)
                EXPECT_TRUE(q.contains(LNG_GetString("MSG", "FILE_Holds_Recipe") + " <b>" + c.named + "</b>"))
                    << q.toStdString();
            else
                EXPECT_FALSE(q.contains(LNG_GetString("MSG", "FILE_Holds_Recipe"))) << q.toStdString();
        } else {
            EXPECT_EQ(questions(), 0) << q.toStdString();
        }
        if (a == VKResNo && c.asks) {
            EXPECT_EQ(bytesOf(target), before);
            EXPECT_TRUE(vk47->Change);
            for (const VKMsgShown &m : shown)
                EXPECT_NE(m.text, LNG_GetString("MSG", "REC_Saved"));
            continue;
        }
        EXPECT_EQ(keysOf(target), kVK47Keys);
        EXPECT_EQ(IniFile(target).readString("RECIPE", "SoftStart"), "30");
        EXPECT_FALSE(vk47->Change);
        EXPECT_EQ(vk47->FileName, target);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SaveAndSaveAs, SaveOntoAFile,
    ::testing::Values(SaveCase{"SaveAsRead", false, "as read", nullptr, false},
                      SaveCase{"SaveEditedByHand", false, "edited by hand", "VK58M", true},
                      SaveCase{"SaveReplacedByAnotherModel", false, "replaced by the VK64 page", "VK64", true},
                      SaveCase{"SaveAsOntoItsOwnFileAsRead", true, "as read", nullptr, true},
                      SaveCase{"SaveAsOntoItsOwnFileEditedByHand", true, "edited by hand", "VK58M", true},
                      SaveCase{"SaveAsOntoItsOwnFileReplacedByAnotherModel", true, "replaced by the VK64 page", "VK64",
                               true},
                      SaveCase{"SaveAsOntoAFileOfTheSameModel", true, "another VK58M file", nullptr, true},
                      SaveCase{"SaveAsOntoAFileOfAnotherModel", true, "a VK64 file", "VK64", true}),
    [](const ::testing::TestParamInfo<SaveCase> &i) { return std::string(i.param.name); });

namespace {
class GermanRecipeFiles : public RecipeFiles
{
protected:
    void SetUp() override
    {
        RecipeFiles::SetUp();
        start(3);
    }
};
} // namespace

// The German program names the recipe files' dialogs and faults in German: Save As is titled with
// the model's name, the filter says what the files are, a cut file is told under its headline, and
// the system's reasons for a failed save are German too.
TEST_F(GermanRecipeFiles, FileDialogsAndFileErrorsSpeakGerman)
{
    auto *vk47 = static_cast<TVKRecipesVK47 *>(choose("VK47"));
    ASSERT_TRUE(vk47);
    vk47->VKLoadDefault();
    pick = dir.filePath("vk.rec");
    VKMainCmds->actSaveAsExecute();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "VK58M Speichern unter");
    EXPECT_EQ(requests[0].filter, "Rezeptdateien (*.rec)");

    // Cut before its last key: told under the headline, nothing loaded.
    QByteArray cut = bytesOf(pick);
    cut.truncate(cut.indexOf("HBDelay="));
    writeBytes(dir.filePath("cut.rec"), cut);
    shown.clear();
    pick = dir.filePath("cut.rec");
    VKMainCmds->actOpenExecute();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_EQ(shown[0].text, "Rezeptdatei nicht geladen<BR><B>" + pick.toHtmlEscaped() +
                                 "</B><BR>die Datei ist abgeschnitten oder unvollständig: ihr fehlt [RECIPE] HBDelay, "
                                 "das jedes Speichern schreibt");
    EXPECT_EQ(requests.last().filter, "Rezeptdateien (*.rec)");

    // Saves the system refuses.
    writeBytes(dir.filePath("afile"), "x");
    const struct {
        QString file;
        const char *reason;
    } refused[] = {{dir.filePath("afile/r.rec"), "Kein Verzeichnis"},
                   {dir.filePath(QString(300, QLatin1Char('n')) + ".rec"), "Dateiname zu lang"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.reason);
        shown.clear();
        pick = r.file;
        VKMainCmds->actSaveAsExecute();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, "<B>" + r.file.toHtmlEscaped() + "</B><BR>" + QString::fromUtf8(r.reason));
    }
}

// Opened, a recipe is on its page before the box says it was loaded, and the box names the model
// with a space before its text.
TEST_F(GermanRecipeFiles, TheLoadedRecipeIsOnItsPageWhenTheBoxSaysSo)
{
    auto *talixc = dynamic_cast<TVKRecipesSV3PH *>(choose("TALIXC"));
    ASSERT_TRUE(talixc);
    talixc->VKLoadDefault();
    pick = dir.filePath("geladen.rec");
    VKMainCmds->actSaveAsExecute();
    ASSERT_TRUE(QFile::exists(pick));
    talixc->VKLoadDefault();
    TFormTalixPCSimpleMain page(*talixc);
    page.Page.VKInitTree();
    page.Page.VKSetName(talixc->Name);
    talixc->VKChange(false);   // nothing to save first
    ASSERT_EQ(page.VKName->text(), "Name: DefaultRecipe");

    QString nameWhenTold, summaryWhenTold;
    onMessage = [&](const VKMsgShown &m) {
        nameWhenTold = page.VKName->text();
        summaryWhenTold = page.PanSimpleDx->toPlainText();
    };
    shown.clear();
    VKMainCmds->actOpenExecute();
    ASSERT_EQ(shown.size(), 1) << shown.value(0).text.toStdString() << " | " << shown.value(1).text.toStdString();
    EXPECT_EQ(shown[0].text, "TALIX C 1PH: Rezept geladen");
    EXPECT_EQ(nameWhenTold, "Name: geladen.rec");
    EXPECT_TRUE(summaryWhenTold.contains("geladen.rec")) << summaryWhenTold.toStdString();
}
