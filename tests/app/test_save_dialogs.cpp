// Every save dialog of the program asks before it replaces an existing file: No leaves the file as
// it was, Yes replaces it. The owners are driven through their own commands in the running program.
// Over a recipe file of another model the question names that model.
#include "FormMSG.h"
#include "FormTalReport.h"
#include "TFormMain.h"
#include "TFormScopeExport.h"
#include "TFormTalixPCSimpleMain.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKEditLang.h"
#include "VKEditScale.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKMainCommands.h"
#include "VKUtils.h"
#include "test_startup_folder.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <functional>

namespace {

class SaveDialogs : public StartupFolderTest
{
protected:
    TFormMain *main = nullptr;
    QList<VKMsgShown> asked;
    int answer = VKResNo;

    void SetUp() override
    {
        StartupFolderTest::SetUp();
        copyShippedSettings();
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            asked << m;
            return m.kind == VKbtOk ? VKResOk : answer;
        });
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
        StartupFolderTest::TearDown();
    }
    // The model's recipe, new and active, as choosing its page leaves it.
    static TVKRecipes *activate(const char *key)
    {
        TVKRecipes *rec = VKConfigurator->RecipeByKey(QString::fromLatin1(key));
        if (!rec)
            return nullptr;
        rec->VKEnsureTables();
        rec->VKLoadDefault();
        VKSetActiveRecipe(rec);
        VKActiveRecipe = QString::fromLatin1(key);
        return rec;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(SaveDialogs, EverySaveDialogAsksBeforeReplacingAFile)
{
    auto *sv = dynamic_cast<TVKRecipesSV3PH *>(activate("SOLVARA3PH"));
    ASSERT_NE(sv, nullptr);
    TVKEditScale scale(sv);
    ASSERT_TRUE(scale.VKRefreshScale());
    TVKEditLang lang(sv);
    ASSERT_GT(lang.LoadLanguage(), 0);
    TFormTalReport report;
    TFormScopeExport scope;
    TFormMSG log;

    const struct {
        const char *owner;
        const char *file;
        std::function<void()> save;
    } cases[] = {
        {"recipe Save As", "recipe.rec", [] { VKMainCmds->actSaveAsExecute(); }},
        {"scale table as text", "scale.txt", [&] { scale.actExpTxt(); }},
        {"scale table as CSV", "scale.csv", [&] { scale.actExpCsv(); }},
        {"scale table as INI", "scale.ini", [&] { scale.actExpIni(); }},
        {"scale table as spreadsheet", "scale.xlsx", [&] { scale.actExpExcel(); }},
        {"language table as CSV", "lang.csv", [&] { lang.actCsvExport(); }},
        {"language table as spreadsheet", "lang.xlsx", [&] { lang.actXlsExport(); }},
        {"report as PDF", "report.pdf", [&] { report.ExecuteToPdfAsk(); }},
        {"trend export", "trend.csv", [&] { scope.AdvToolBarButton1->click(); }},
        {"communication log", "log.txt", [&] { log.SaveLog(); }},
        {"picture of a window", "picture.jpg", [&] { VKSaveFormImg(main); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.owner);
        const QString target = dir.filePath(QString::fromLatin1(c.file));
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("a file of the user's");
        }
        const QByteArray before = bytesOf(target);
        int dialogs = 0;
        VKSetFileResponder([&](const VKFileRequest &r) {
            ++dialogs;
            EXPECT_EQ(r.mode, VKFileRequest::Save);
            return VKFileAnswer{target, r.selectedFilter.isEmpty() ? r.filter : r.selectedFilter};
        });

        answer = VKResNo;
        asked.clear();
        c.save();
        EXPECT_EQ(dialogs, 1);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].kind, VKbtYesNo);
        EXPECT_TRUE(asked[0].text.startsWith(LNG_GetString("MSG", "FILE_Ask_OverWrite")))
            << asked[0].text.toStdString();
        EXPECT_EQ(bytesOf(target), before);

        answer = VKResYes;
        asked.clear();
        c.save();
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_NE(bytesOf(target), before);
    }
}

// A recipe saved over the file of another model's recipe would leave a file that opens on neither:
// the replace question names the model the file holds, No keeps it whole. Once saved, the page names
// the new file, whichever way Save As was reached.
TEST_F(SaveDialogs, SaveAsOverAnotherModelsRecipeNamesThatModelAndThePageTheNewFile)
{
    const QString rt1 = dir.filePath(QStringLiteral("rt1.rec"));
    QFile::remove(rt1);
    TVKRecipes *talixc = activate("TALIXC");
    ASSERT_TRUE(talixc);
    VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{rt1, {}}; });
    VKMainCmds->actSaveAsExecute();
    ASSERT_TRUE(QFile::exists(rt1));
    auto bytes = [&] {
        QFile f(rt1);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray talixcFile = bytes();

    const struct {
        const char *command;
        QAction *action;
    } cases[] = {{"Save As", VKMainCmds->actSaveAs}, {"Save of a new recipe", VKMainCmds->actSave}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        auto *talex = dynamic_cast<TVKRecipesSV3PH *>(activate("TALEX3PH"));
        ASSERT_TRUE(talex);
        TFormTalixPCSimpleMain page(*talex);
        page.Page.VKInitTree();
        page.Page.VKSetName(talex->Name);

        answer = VKResNo;
        asked.clear();
        c.action->trigger();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].kind, VKbtYesNo);
        EXPECT_TRUE(asked[0].text.startsWith(LNG_GetString("MSG", "FILE_Ask_OverWrite")));
        EXPECT_TRUE(asked[0].text.contains("<b>TALIX C 1PH</b>")) << asked[0].text.toStdString();
        EXPECT_EQ(bytes(), talixcFile);
        EXPECT_EQ(talex->Name, "DefaultRecipe");
        EXPECT_TRUE(talex->Change);
        EXPECT_EQ(page.VKName->text(), "Name: DefaultRecipe");

        answer = VKResYes;
        c.action->trigger();
        EXPECT_NE(bytes(), talixcFile);
        EXPECT_FALSE(talex->Change);
        EXPECT_EQ(page.VKName->text(), "Name: rt1.rec");

        // Over a file of its own model the question says no more.
        asked.clear();
        VKMainCmds->actSaveAsExecute();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_FALSE(asked[0].text.contains(LNG_GetString("MSG", "FILE_Holds_Recipe"))) << asked[0].text.toStdString();
        EXPECT_FALSE(asked[0].text.contains("TALIX C 1PH"));

        QFile f(rt1);   // the TALIX C recipe's file again, for the next command
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(talixcFile);
    }
}
