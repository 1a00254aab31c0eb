// Every entry the trend scope offers for a shipped model names a real text in Italian and English:
// the catalogue reads parameter names and section keys from the model's own table, so a key the
// table lacks would show "-" in the channel lists.
#include "ScaleRecipe.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKIni.h"
#include "VKScopeCatalogue.h"
#include "VKScopeSource.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ScopeCatalogueData, EveryEntryOfEveryModelHasItsText)
{
    // The shipped settings name each model's active table revision.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("NUXAPP.ini"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"), ini));
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    OPT_InitFile(ini);
    VKApplicationPath = QStringLiteral(AMPORA_BUILD_DIR "/");
    VKInstallScaleTables();
    TVKConfigurator cfg;
    VKConfigurator = &cfg;
    cfg.Init();

    struct Case { const char *key; TScopeFamily family; int entries; };
    const Case cases[] = {
        {"SOLVARA1PH", TScopeFamily::SV1PH, 4},  {"SOLVARA2PH", TScopeFamily::SVxPH, 6},
        {"SOLVARA3PH", TScopeFamily::SVxPH, 6},  {"VK58E2PH", TScopeFamily::SVxPH, 6},
        {"VK58E3PH", TScopeFamily::SVxPH, 6},    {"TALIXM", TScopeFamily::TalixM, 8},
        {"TALIXM3PH", TScopeFamily::TalixM, 8},  {"TALIXCL", TScopeFamily::TalixM, 8},
        {"TALIXHP", TScopeFamily::TalixHP, 16},  {"TALIXC", TScopeFamily::TalixC, 9},
        {"TALIXC2PH", TScopeFamily::TalixC, 9},  {"TALIXC3PH", TScopeFamily::TalixC, 9},
        {"TALEX", TScopeFamily::TalixC, 9},      {"TALEX3PH", TScopeFamily::TalixC, 9},
        {"TALEX1x3", TScopeFamily::None, 0},   {"TALIXS", TScopeFamily::None, 0},
    };
    TVKScopeLiveSource src;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        TVKRecipes *rec = cfg.RecipeByKey(QString::fromLatin1(c.key));
        ASSERT_NE(rec, nullptr);
        rec->VKLoadDefault();
        VKActiveRecipe = QString::fromLatin1(c.key);
        VKSetActiveRecipe(rec);
        ASSERT_EQ(VKScopeFamily(), c.family);
        for (int lang : {1, 2}) {
            rec->Lang2->ChangeLang(lang);
            const QVector<TScopeEntry> entries = VKScopeEntries(c.family, src);
            ASSERT_EQ(entries.size(), c.entries) << "language " << lang;
            for (const TScopeEntry &e : entries) {
                EXPECT_FALSE(e.Text.trimmed().isEmpty()) << "rule " << e.Rule << " language " << lang;
                EXPECT_FALSE(e.Text == u"-" || e.Text.startsWith(u"- ") || e.Text.contains(u" - -"))
                    << "rule " << e.Rule << " language " << lang << ": " << e.Text.toStdString();
                // A parameter's code and its name read as two words ("P010 Load voltage").
                static const QRegularExpression glued(QStringLiteral("^P\\d{3}[A-Za-z]"));
                EXPECT_FALSE(glued.match(e.Text).hasMatch()) << e.Text.toStdString();
            }
        }
    }
    VKSetActiveRecipe(nullptr);
    VKActiveRecipe.clear();
    VKConfigurator = nullptr;
    OPT_Free();
}
