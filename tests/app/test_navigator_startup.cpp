// The navigator in the started program: visibility from the settings file, captions from the
// language tables, the Expert option, and a model chosen in the list.
#include "TFormGatrel.h"
#include "TFormMain.h"
#include "TVKConfigurator.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKNavigatorWidget.h"
#include "VKStartup.h"
#include "VKToolOpeners.h"
#include "test_startup_folder.h"

#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class NavigatorStartup : public StartupFolderTest
{
protected:
    // The shipped settings with [PAGES] and [OPT] replaced by the given lines.
    TFormMain *start(const QByteArray &pages, const QByteArray &opt)
    {
        QFile def(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"));
        EXPECT_TRUE(def.open(QIODevice::ReadOnly));
        QByteArray text;
        bool skip = false;
        for (const QByteArray &line : def.readAll().split('\n')) {
            const QByteArray t = line.trimmed();
            if (t.startsWith('['))
                skip = t.compare("[PAGES]", Qt::CaseInsensitive) == 0 || t.compare("[OPT]", Qt::CaseInsensitive) == 0;
            if (!skip)
                text += line + '\n';
        }
        text += "[PAGES]\n" + pages + "\n[OPT]\n" + opt + "\n";
        QFile f(dir.filePath("NUXAPP.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        return VKStartApplication(o);
    }
};

TEST_F(NavigatorStartup, StartsCollapsedWithTheEnabledSectionsAndTableCaptions)
{
    TFormMain *m = start("GrpTalixC=1\nGrptalixPC=1\nGrpsystem=1\nPagTALIXC=1\nPagTALIXC3PH=1\nPagTALIXPCRST=1\n"
                         "PagTALIXPC=1\n",
                         "Expert=0\n");
    ASSERT_NE(m->Navigator, nullptr);
    TVKNavigator &nav = m->Navigator->Navigator();
    EXPECT_EQ(nav.ShownItems(), (QStringList{"ITHome", "ESTalixCSerie", "ESTalixPCSerie", "ESSystem", "ITSystemMessage"}));
    m->Navigator->SelectItem("ESTalixCSerie");
    m->Navigator->SelectItem("ESTalixPCSerie");
    EXPECT_EQ(nav.ShownItems(), (QStringList{"ITHome", "ESTalixCSerie", "ITTalixC", "ITTalixC3PH", "ESTalixPCSerie",
                                             "ITTalixPC", "ESSystem", "ITSystemMessage"}));

    // Captions of the navigator and of the tabs come from the language tables.
    auto caption = [m](const char *name) { return m->findChild<QAction *>(name)->text(); };
    EXPECT_EQ(caption("ITHome"), LNG_GetString("MAIN", "Tab1"));
    EXPECT_EQ(caption("ESTalixCSerie"), LNG_GetString("MAIN", "Group5"));
    EXPECT_EQ(caption("ITSystemMessage"), LNG_GetString("MAIN", "TabMsg"));
    EXPECT_EQ(caption("ITTalixC3PH"), VKConfigurator->RecipeByKey("TALIXC3PH")->ModelDisplay);
    QTabWidget *tabs = m->Navigator->ModelTabs(17);
    const QString section = VKConfigurator->RecipeByKey("TALIXCL")->TabSimpleName;
    EXPECT_EQ(tabs->tabText(0), LNG_GetString(section, "Simple"));
    EXPECT_EQ(tabs->tabText(1), LNG_GetString(section, "Test"));

    // Without the Expert option only the Simple and TEST tabs are offered.
    EXPECT_FALSE(m->Navigator->TabVisible("OPExpertTALIXC"));
    EXPECT_FALSE(m->Navigator->TabVisible("OPScaleTALIXC"));
    EXPECT_FALSE(m->Navigator->TabVisible("OPTalixHPLab"));
    EXPECT_TRUE(m->Navigator->TabVisible("TSTalixCTest"));

    // Open is offered once a model is chosen.
    QAction *open = m->findChild<QAction *>("actOpen");
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled());
    m->Navigator->SelectItem("ITTalixC3PH");
    EXPECT_EQ(VKActiveRecipe, "TALIXC3PH");
    EXPECT_EQ(PortaSeriale->ActiveStrumIndex, 16);
    EXPECT_TRUE(open->isEnabled());
    m->Navigator->SelectTab(16, TVKTab::Test);
    EXPECT_EQ(VKConfigurator->RecipeByKey("TALIXC3PH")->Par(36)->BinVal(), 10);
    EXPECT_EQ(VKConfigurator->RecipeByKey("TALIXC3PH")->PTest, m->Navigator->Dock().Page(16, TVKPageKind::Test));
    m->Navigator->SelectItem("ITHome");
    EXPECT_FALSE(open->isEnabled());
}

// A section opens and closes as a user clicks it with the mouse, once a click, from the collapsed
// start; and it shows that it can be opened while its models are hidden.
TEST_F(NavigatorStartup, AMouseClickOnASectionOpensItAndTheNextClosesIt)
{
    TFormMain *m = start("GrpTalixC=1\nGrpsystem=1\nPagTALIXC=1\nPagTALIXC3PH=1\n", "Expert=0\n");
    ASSERT_NE(m->Navigator, nullptr);
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    TVKNavigator &nav = m->Navigator->Navigator();
    QTreeWidget *tree = m->Navigator->Tree();
    QTreeWidgetItem *section = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == "ESTalixCSerie")
            section = tree->topLevelItem(i);
    ASSERT_NE(section, nullptr);
    ASSERT_FALSE(nav.IsShown("ITTalixC"));
    // The tree draws a section's arrow only while it has a child that is not hidden: the closed
    // section keeps its models, folded away under it.
    const auto folded = [&] {
        int kept = 0;
        for (int i = 0; i < section->childCount(); ++i)
            kept += !section->child(i)->isHidden();
        return kept > 0 && !section->isExpanded();
    };
    EXPECT_TRUE(folded()) << "a closed section shows that it opens";
    const auto click = [&] {
        const QRect r = tree->visualItemRect(section);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    click();
    EXPECT_TRUE(nav.IsShown("ITTalixC"));
    EXPECT_TRUE(nav.IsShown("ITTalixC3PH"));
    EXPECT_TRUE(section->isExpanded());
    click();
    EXPECT_FALSE(nav.IsShown("ITTalixC"));
    EXPECT_TRUE(folded());
    click();
    EXPECT_TRUE(nav.IsShown("ITTalixC"));
}

TEST_F(NavigatorStartup, ExpertOptionShowsExpertAndScaleTabsButNotTheVK58Expert)
{
    TFormMain *m = start("Grp58=1\nPagVK47=1\n", "Expert=1\n");
    for (const char *shown : {"OPExpertTALIXC", "OPScaleTALIXC", "OPScaleVK47", "OPExpertSOLVARA3PH"})
        EXPECT_TRUE(m->Navigator->TabVisible(shown)) << shown;
    // The TALIX HP has no empty fifth tab, with the option or without.
    EXPECT_FALSE(m->Navigator->TabVisible("OPTalixHPLab"));
    EXPECT_EQ(m->Navigator->ModelTabs(10)->count(), 4);
    EXPECT_FALSE(m->Navigator->TabVisible("OPExpertVK47"));
    EXPECT_FALSE(m->Navigator->TabVisible("OPExpertVK64"));
}

TEST_F(NavigatorStartup, FieldbusCommandAndTheZonePagesOpenerShowOneFieldbusPage)
{
    TFormMain *m = start("GrptalixPC=1\nPagTALIXPN=1\n", "Expert=0\n");
    QAction *fieldbus = m->findChild<QAction *>("actGatrel");
    ASSERT_NE(fieldbus, nullptr);
    m->Navigator->SelectItem("ESTalixPCSerie");
    m->Navigator->SelectItem("ITTalixPN");
    ASSERT_EQ(VKActiveRecipe, "TALIXPN");
    ASSERT_TRUE(fieldbus->isEnabled());
    fieldbus->trigger();
    TFormGatrel *page = FormGatrel;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(VKOpenTool(TVKTool::Gatrel));
    EXPECT_EQ(FormGatrel, page);
    EXPECT_EQ(m->findChildren<TFormGatrel *>().size(), 1);
}

} // namespace
