// Texts, help sections and the disclaimer the fast-settings wizard names are shipped.
#include "IniFile.h"
#include "TLNGLang2System.h"
#include "VKWitzFastSet.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString sourceDir() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).absolutePath(); }

TEST(FastSetData, EveryKeyOfSectionWitzNewTheWizardShowsHasItalianAndEnglishTexts)
{
    TLNGLang2System t(QStringLiteral("MAIN"));
    QString error;
    ASSERT_TRUE(t.LoadFile(QStringLiteral(AMPORA_BUILD_DIR) + "/doc/LNG_MAIN.lng", &error)) << error.toStdString();
    QStringList keys{"Next", "Back", "Cancel", "Finish", "Step0_Txt1", "Step0_Txt2", "Step1_Connect",
                     "Step1_HlpBaloon1", "Step1_HlpBaloon2", "Step1_HlpBaloon3", "Step2_Accept", "Step3_Txt1",
                     "Step3_Sending", "Step9_Txt_ErroMsg", "Step9_Txt_MsgSentOk", "Step9_Txt_MsgSentFail",
                     "Step10_Txt1", "Col_OnUnit", "Col_Suggest", "Col_UM", "Step3_SumNotConnected",
                     "Step3_SumLoad", "Step3_SumNoLoad", "Step3_SumValues", "Col_NoName"};
    // The steps of the pages in the steps.
    for (int page : {0, 1, 2, 3, 10})
        keys << QStringLiteral("Step%1_Title").arg(page) << QStringLiteral("Step%1_Subtitle").arg(page);
    for (int g = 0; g < TVKWitzFastSet::GroupCount; ++g) {
        keys << QStringLiteral("AppGrp%1").arg(g);
        for (size_t i = 0; i < TVKWitzFastSet::GroupItems(g).size(); ++i)
            keys << QStringLiteral("AppGrp%1_Item%2").arg(g).arg(i);
    }
    for (int lang : {1, 2}) {
        t.ChangeLang(lang);
        for (const QString &k : keys) {
            const QString text = t.GetString(QStringLiteral("WitzNew"), k);
            EXPECT_FALSE(text.isEmpty() || text == "-") << lang << " " << k.toStdString();
        }
    }
    // The failure report names the count and the first parameter.
    for (int lang : {1, 2}) {
        t.ChangeLang(lang);
        const QString fail = t.GetString(QStringLiteral("WitzNew"), QStringLiteral("Step9_Txt_MsgSentFail"));
        EXPECT_TRUE(fail.contains("%1") && fail.contains("%2")) << lang;
    }
}

TEST(FastSetData, HelpSectionsInBothFoldersAndTheDisclaimerBesideTheProgram)
{
    for (const char *folder : {"hlp1", "hlp2", "hlp3"}) {
        IniFile ini(sourceDir() + "/data/hlp/" + folder + "/HLP_Simple.ini");
        for (const char *s : {"HELP_TALIXC_WitZFastTune_Disclaimer", "HELP_TALIXC_WitZFastTune_Sendconfig"})
            EXPECT_TRUE(ini.sectionExists(QLatin1String(s))) << folder << " " << s;
    }
    EXPECT_TRUE(QFileInfo(QStringLiteral(AMPORA_BUILD_DIR "/Disclaimer.txt")).isFile());
}

// Of the registers the wizard writes, 65 and its current limit's companion 136 have no name in the
// TALIX C model's table; every saved recipe of the model holds them (it holds every register up to
// the model's last). The summary's word for such a register says that it has no name, in every
// language, and never that the recipe lacks it.
TEST(FastSetData, ARegisterWithoutANameIsNotCalledMissingFromTheRecipe)
{
    TLNGLang2System main(QStringLiteral("MAIN")), model(QStringLiteral("TALIXC_0107"));
    QString error;
    ASSERT_TRUE(main.LoadFile(QStringLiteral(AMPORA_BUILD_DIR) + "/doc/LNG_MAIN.lng", &error)) << error.toStdString();
    ASSERT_TRUE(model.LoadFile(QStringLiteral(AMPORA_BUILD_DIR) + "/doc/LNG_TALIXC_0107.lng", &error)) << error.toStdString();
    const struct {
        int lang;
        const char *recipe;   // the language's word for a recipe
    } languages[] = {{1, "ricetta"}, {2, "recipe"}, {3, "Rezept"}};
    for (const auto &l : languages) {
        main.ChangeLang(l.lang);
        model.ChangeLang(l.lang);
        for (const char *par : {"065", "136"}) {
            const QString name = model.GetString(QStringLiteral("TAB"), QString::fromLatin1(par));
            EXPECT_TRUE(name.isEmpty() || name == u"-") << par << ": " << name.toStdString();
        }
        const QString noName = main.GetString(QStringLiteral("WitzNew"), QStringLiteral("Col_NoName"));
        EXPECT_FALSE(noName.isEmpty() || noName == u"-") << l.lang;
        EXPECT_FALSE(noName.contains(QString::fromUtf8(l.recipe), Qt::CaseInsensitive)) << l.lang << ": " << noName.toStdString();
    }
}

} // namespace
