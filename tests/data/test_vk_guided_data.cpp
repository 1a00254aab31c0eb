// Texts and help sections the guided VK58M page and its topic pages name are shipped.
#include "IniFile.h"
#include "TLNGLang2System.h"
#include "TVKGuidedSimplePage.h"
#include "VK47SimpleTopics.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Returns the source tree root, where the help files under data/hlp live.
QString sourceDir() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).absolutePath(); }

TEST(VKGuidedData, EveryHelpSectionOfTheVK47TopicPagesExistsInBothHelpFolders)
{
    for (const char *folder : {"hlp1", "hlp2"}) {
        IniFile ini(sourceDir() + "/data/hlp/" + folder + "/HLP_Simple.ini");
        int named = 0;
        // Seven topic pages with up to five help slots each; empty names are the slots a page does
        // not use.
        for (int page = 1; page <= 7; ++page)
            for (int n = 1; n <= 5; ++n) {
                const QString s = VK47Topics::HelpSection(page, n);
                if (s.isEmpty())
                    continue;
                ++named;
                EXPECT_TRUE(ini.sectionExists(s)) << folder << " " << s.toStdString();
            }
        EXPECT_EQ(named, 24) << folder;   // 5 wirings, 3 + 3 + 4 + 3 options, 3 + 3 pictures
    }
}

TEST(VKGuidedData, CaptionKeysOfTheVK47PageHaveItalianAndEnglishTexts)
{
    TLNGLang2System t(QStringLiteral("VK47_"));
    QString error;
    ASSERT_TRUE(t.LoadFile(QStringLiteral(AMPORA_BUILD_DIR) + "/doc/LNG_VK47_.lng", &error)) << error.toStdString();
    QStringList keys;
    // Only item keys whose topic is within VK47's topicCount are required; items of topics beyond
    // it have no page on this model.
    const TVKGuidedModel &m = TVKGuidedSimplePage::VK47;
    for (int i = 0; i < TVKGuidedSimplePage::ItemCount; ++i)
        if (TVKGuidedSimplePage::TopicOf(TVKGuidedSimplePage::Item(i)) <= m.topicCount)
            keys << QLatin1String(m.keys[i]);
    // Indexed by page, with slot 0 unused: page 1 lists 5 wirings, and pages 2 to 7 add
    // 3+3+4+3+3+3, which makes 24 options.
    const int options[] = {0, 5, 3, 3, 4, 3, 3, 3};
    for (int page = 1; page <= 7; ++page) {
        keys << QStringLiteral("Pag%1Title").arg(page);
        for (int o = 1; o <= options[page]; ++o)
            keys << QStringLiteral("Pag%1Item%2").arg(page).arg(o);
    }
    keys << "Pag4Item3Note1" << "Pag7Item1Note1" << "Pag7Item1Note2";
    // Adds up 17 caption keys, 7 titles, 24 options and 3 notes, so a change in the item filter or
    // in the option counts fails here.
    ASSERT_EQ(keys.size(), 17 + 7 + 24 + 3);
    for (int lang : {1, 2}) {
        t.ChangeLang(lang);
        for (const QString &k : keys) {
            const QString text = t.GetString(QStringLiteral("SIMPLE_VK47"), k);
            // A text of "-" counts as missing.
            EXPECT_FALSE(text.isEmpty() || text == "-") << lang << " " << k.toStdString();
        }
    }
}

} // namespace
