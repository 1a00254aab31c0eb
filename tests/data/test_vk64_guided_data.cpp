// Texts and help sections the guided VK64 page and its topic pages name are shipped.
#include "IniFile.h"
#include "TLNGLang2System.h"
#include "TVKGuidedSimplePage.h"
#include "VK64SimpleTopics.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Returns the source tree root, where the help files under data/hlp live.
QString sourceDir() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).absolutePath(); }

TEST(VK64GuidedData, EveryHelpSectionOfTheTopicPagesExistsInBothHelpFolders)
{
    for (const char *folder : {"hlp1", "hlp2"}) {
        IniFile ini(sourceDir() + "/data/hlp/" + folder + "/HLP_Simple.ini");
        int named = 0;
        for (int page = 1; page <= 8; ++page)
            for (int n = 1; n <= 4; ++n) {
                // An empty name means that page has no help section in that slot, and it is
                // skipped.
                const QString s = VK64Topics::HelpSection(page, n);
                if (s.isEmpty())
                    continue;
                ++named;
                EXPECT_TRUE(ini.sectionExists(s)) << folder << " " << s.toStdString();
            }
        // The fixed total catches a topic page that stops naming one of its sections.
        EXPECT_EQ(named, 20) << folder;   // 2 + 2 + 2 + 2 + 4 + 4 + 2 + 2
    }
    // These two checks fix exact section names, not only that some section exists.
    EXPECT_EQ(VK64Topics::HelpSection(1, 2), "HELP_58_Load6D");
    EXPECT_EQ(VK64Topics::HelpSection(6, 4), "HELP_64_Feed-BackVxI");
}

TEST(VK64GuidedData, CaptionKeysOfTheVK64PageHaveItalianAndEnglishTexts)
{
    TLNGLang2System t(QStringLiteral("VK64_"));
    QString error;
    ASSERT_TRUE(t.LoadFile(QStringLiteral(AMPORA_BUILD_DIR) + "/doc/LNG_VK64_.lng", &error)) << error.toStdString();
    QStringList keys = {"menuTitle2", "menu16", "menu12", "menu18", "menu13", "menu14", "menu10", "menu9",
                        "menu11",     "menuTitle1"};
    for (int i = 1; i <= 8; ++i)
        keys << QStringLiteral("menu%1").arg(i);
    // Indexed by page, with slot 0 unused: page 7 has 4 options, so Pag7Item1 to Pag7Item4 are
    // required.
    const int options[] = {0, 2, 2, 2, 2, 3, 4, 2, 2};
    for (int page = 1; page <= 8; ++page) {
        keys << QStringLiteral("Pag%1Title").arg(page);
        for (int o = 1; o <= options[page]; ++o)
            keys << QStringLiteral("Pag%1Item%2").arg(page).arg(o);
    }
    keys << "Pag5Item1Note1" << "Pag5Item1Note2" << "Pag5Item2Note1" << "Pag5Item2Note2" << "Pag4Item2Note1"
         << "SendCheck";
    for (int lang : {1, 2}) {
        t.ChangeLang(lang);
        for (const QString &k : keys) {
            const QString text = t.GetString(QStringLiteral("SIMPLE_VK64"), k);
            // A text of "-" counts as missing.
            EXPECT_FALSE(text.isEmpty() || text == "-") << lang << " " << k.toStdString();
        }
    }
}

} // namespace
