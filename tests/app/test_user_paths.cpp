// What a user meets in the started program: the options dialog acting at once on the port, the
// status bar and the navigator; exit with unsaved recipe edits; New on a model without a wizard;
// a list Simple page visited again after another model.
#include "FormOption.h"
#include "SimUnit.h"
#include "TFormMain.h"
#include "TVKConfigurator.h"
#include "TFormSV3PHSimpleMain.h"
#include "TVKListSimplePage.h"
#include "VKBallon.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMainCommands.h"
#include "VKMsgBox.h"
#include "VKNavigatorWidget.h"
#include "VKPageDock.h"
#include "VKStartup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include "QtPrinters.h"
#include <gtest/gtest.h>

namespace {

class UserPaths : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedPath;
    QList<VKMsgShown> messages;
    int saveAnswer = VKResCancel;   // answer to the Yes/No/Cancel question
    int yesNoAnswer = VKResYes;     // answer to the exit question

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        OPT_Free();
        for (const char *sub : {"doc", "scl"})
            QFile::link(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, dir.filePath(sub));
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            if (m.kind == VKbtOk)
                return VKResOk;
            return m.kind == VKbtYesNoCancel ? saveAnswer : yesNoAnswer;
        });
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        VKEndApplication();
        TVKMsg::setResponder({});
        VKApplicationPath = savedPath;
        VKDeviceOverride.clear();
    }
    // The shipped settings (interface language 2, English) plus extra sections.
    TFormMain *start(const QByteArray &extra = QByteArray(), const QString &device = QString(), int lang = 2)
    {
        QFile def(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"));
        EXPECT_TRUE(def.open(QIODevice::ReadOnly));
        QByteArray text = def.readAll();
        text.replace("\nLang=2", "\nLang=" + QByteArray::number(lang));
        QFile f(dir.filePath("NUXAPP.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text + "\n" + extra);
        f.close();
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        o.device = device;
        TFormMain *m = VKStartApplication(o);
        m->show();
        return m;
    }
    void trigger(const char *action) { VKMainCmds->Action(QString::fromLatin1(action))->trigger(); }
    int countShown(const char *section, const char *key) const
    {
        int n = 0;
        for (const VKMsgShown &m : messages)
            n += m.text.startsWith(LNG_GetString(section, key)) ? 1 : 0;
        return n;
    }
};

int gridRow(const TFormOption &form, const QString &display)
{
    for (int r = 0; r < form.SGActiveModel->rowCount(); ++r)
        if (form.SGActiveModel->item(r, 1)->text() == display)
            return r;
    return -1;
}

} // namespace

TEST_F(UserPaths, OptionsChangesReachTheStatusBarAndTheNavigatorAtOnce)
{
    TFormMain *m = start("[PAGES]\nGrpTalixC=1\nPagTALIXC=1\nPagTALIXC3PH=1\n");
    trigger("actOptions");
    ASSERT_NE(FormOption, nullptr);
    ASSERT_TRUE(FormOption->isVisible());

    // Status bar: the box hides it and stores false at once.
    ASSERT_TRUE(m->StatusBar->isVisible());
    FormOption->CBHideStatusBar->click();
    EXPECT_FALSE(m->StatusBar->isVisible());
    EXPECT_FALSE(OPT_ReadBool("OPT", "HideStatusBar", true));
    FormOption->CBHideStatusBar->click();
    EXPECT_TRUE(m->StatusBar->isVisible());

    // Models grid: taking TALIX C 3PH away takes it out of the navigator.
    m->Navigator->SelectItem("ESTalixCSerie");
    TVKNavigator &nav = m->Navigator->Navigator();
    ASSERT_TRUE(nav.ShownItems().contains("ITTalixC3PH"));
    const int row = gridRow(*FormOption, VKConfigurator->RecipeByKey("TALIXC3PH")->ModelDisplay);
    ASSERT_GE(row, 0);
    FormOption->SGActiveModel->item(row, 2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(nav.ShownItems().contains("ITTalixC3PH"));
    EXPECT_TRUE(nav.ShownItems().contains("ITTalixC"));
    EXPECT_FALSE(OPT_ReadBool("PAGES", "PagTALIXC3PH", true));
}

TEST_F(UserPaths, OptionsPortChangeAndConnectionTestActOnTheRunningProgram)
{
    SimUnit unitA("TALIXC"), unitB("TALIXC");
    if (!unitA.startPty() || !unitB.startPty())
        GTEST_SKIP() << "no pseudo-terminal";
    TFormMain *m = start("[DEV1]\nTimeOut=150\n", unitA.device());

    // Without a model the test says so.
    trigger("actComSet");
    ASSERT_TRUE(FormOption->isVisible());
    messages.clear();
    FormOption->Button6->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, LNG_GetString("msg", "SelectAModel"));

    // A port typed in the dialog becomes the program's port and the status bar shows it.
    FormOption->CBCom->lineEdit()->selectAll();
    QTest::keyClicks(FormOption->CBCom, unitB.device());
    QTest::keyClick(FormOption->CBCom, Qt::Key_Return);
    EXPECT_EQ(PortaSeriale->VKComSetting.Ser_PortNumber, unitB.device());
    EXPECT_TRUE(PortaSeriale->Connected);
    EXPECT_TRUE(m->StatusPanel[1]->text().contains(unitB.device())) << m->StatusPanel[1]->text().toStdString();

    // The connection test runs on the model chosen in the navigator and finds the unit there.
    m->Navigator->SelectItem("ITTalixC");
    ASSERT_EQ(VKActiveRecipe, "TALIXC");
    const size_t before = unitB.requests();
    messages.clear();
    FormOption->Button6->click();
    EXPECT_GT(unitB.requests(), before);
    EXPECT_TRUE(FormOption->lblStsCom->text().contains("OK")) << FormOption->lblStsCom->text().toStdString();
    EXPECT_EQ(FormOption->lblAddTest->text(), "Add: 1");
    EXPECT_EQ(countShown("msg", "SelectAModel"), 0);
}

TEST_F(UserPaths, ExitWithAChangedRecipeAsksToSaveFirst)
{
    TFormMain *m = start();
    m->Navigator->SelectItem("ITTalixC");
    TVKRecipes *rec = VKConfigurator->RecipeByKey("TALIXC");
    ASSERT_NE(rec, nullptr);
    const QString file = dir.filePath("edited.rec");
    rec->Name = "edited";
    rec->FileName = file;
    rec->VKChange(true);
    QSignalSpy closed(m, &TFormMain::closed);

    // Cancel: nothing saved, no exit question, the program stays.
    saveAnswer = VKResCancel;
    messages.clear();
    EXPECT_FALSE(m->close());
    EXPECT_EQ(closed.count(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, VKbtYesNoCancel);
    // The question says which recipe it is about: model and file.
    EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "REC_Ask_Save") + "<BR><B>" + rec->ModelDisplay + " - edited.rec</B>");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(rec->Change);

    // Yes: saved, then the exit question; No to that keeps the program open with nothing lost.
    saveAnswer = VKResYes;
    yesNoAnswer = VKResNo;
    messages.clear();
    EXPECT_FALSE(m->close());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(rec->Change);
    EXPECT_EQ(countShown("MSG", "SYS_Exit"), 1);

    // No: the edits are dropped knowingly and the program ends.
    rec->VKChange(true);
    QFile::remove(file);
    saveAnswer = VKResNo;
    yesNoAnswer = VKResYes;
    messages.clear();
    EXPECT_TRUE(m->close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(countShown("MSG", "REC_Ask_Save"), 1);
    EXPECT_EQ(countShown("MSG", "SYS_Exit"), 1);
}

TEST_F(UserPaths, ExitWithUntouchedDefaultRecipesAsksOnlyTheExitQuestion)
{
    TFormMain *m = start();
    m->Navigator->SelectItem("ITSOLVARA1PH");
    messages.clear();
    EXPECT_TRUE(m->close());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "SYS_Exit"));
}

TEST_F(UserPaths, NewShowsTheModelsWizardThenTheLoadedPage)
{
    TFormMain *m = start();
    m->Navigator->SelectItem("ITSOLVARA1PH");
    auto *page = qobject_cast<TFormSV3PHSimpleMain *>(m->Navigator->Dock().Page(2, TVKPageKind::Simple));
    ASSERT_NE(page, nullptr);
    // The wizard opens modally: note which window it is and cancel it.
    QString modalShown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            modalShown = w->objectName();
            w->close();
        }
    });
    watch.start(20);
    page->Page.New();
    watch.stop();
    EXPECT_EQ(modalShown, "FormWitz_SOLVARA1PH");
    EXPECT_EQ(VKConfigurator->RecipeByKey("SOLVARA1PH")->MenuType, 2);   // New went on to the loaded page
    EXPECT_EQ(VKConfigurator->RecipeByKey("SOLVARA1PH")->Par(121)->RecBinVal, 29);   // the wizard's preset
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w != m && w != FormBallon) << w->objectName().toStdString();
}

TEST_F(UserPaths, AListPageVisitedAgainShowsTheTextsOfItsFirstVisit)
{
    for (int lang : {1, 2}) {   // Italian, English
        SCOPED_TRACE(lang);
        TFormMain *m = start(QByteArray(), QString(), lang);
        auto texts = [m] {
            auto *page = qobject_cast<TFormSV3PHSimpleMain *>(m->Navigator->Dock().Page(2, TVKPageKind::Simple));
            QStringList t;
            if (!page)
                return t;
            t << page->lblTitle->text();
            for (int i = 0; i < TVKListSimplePage::ItemCount; ++i)
                if (QListWidgetItem *item = page->MenuItem(TVKListSimplePage::Item(i)))
                    t << item->text();
            return t;
        };
        m->Navigator->SelectItem("ITSOLVARA1PH");
        const QStringList first = texts();
        ASSERT_GT(first.size(), 1);
        EXPECT_FALSE(first.contains("-"));
        EXPECT_FALSE(first[0].isEmpty());
        for (int round = 0; round < 2; ++round) {
            m->Navigator->SelectItem("ITTALIXM");
            m->Navigator->SelectItem("ITSOLVARA1PH");
            EXPECT_EQ(texts(), first);
        }
        VKEndApplication();
        OPT_Free();
    }
}
