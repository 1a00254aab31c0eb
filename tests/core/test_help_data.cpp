/*
 * Checks the shipped help data under data/hlp. For each of the language folders hlp1, hlp2 and
 * hlp3, every section name listed in kAsked must give a real title, at least one topic and no
 * refused picture. The names are kept exactly as the callers spell them, including both
 * HELP_64_Feed-BackVxI and HELP_64_Feed-BackVxi. InitAt is given each folder directly, so the
 * check does not depend on the settings file or VKApplicationPath.
 */
#include "VKHelp.h"
#include <QDir>
#include <gtest/gtest.h>

// The help sections the guided pages, wizards and transfer dialogs ask for, spelled as they ask.
static const char *const kAsked[] = {
    // VK58M topic pages
    "HELP_58_Load1PH", "HELP_58_Load3D", "HELP_58_Load6D", "HELP_58_Load3S", "HELP_58_Load4S",
    "HELP_58_Phases1PH", "HELP_58_Phases2PH", "HELP_58_Phases3PH", "HELP_58_ControlTypeComm",
    "HELP_58_ControlTypeAn", "HELP_58_ControlTypeSSR", "HELP_58_FiringZC", "HELP_58_FiringSC",
    "HELP_58_FiringBF", "HELP_58_FiringPA", "HELP_58_FiringOptNone", "HELP_58_FiringOptS",
    "HELP_58_FiringOptDT", "HELP_58_OutParPwScal", "HELP_58_OutParSsrOut", "HELP_58_OutParCycleTime",
    "HELP_58_HBSet", "HELP_58_HBSens", "HELP_58_HBDelay",
    // VK64 topic pages
    "HELP_64_Load1PH", "HELP_64_FiringPA", "HELP_64_FiringSPA", "HELP_64_SetVoltage", "HELP_64_SetCurrent",
    "HELP_64_SetPower", "HELP_64_Tuning", "HELP_64_Feed-BackV2", "HELP_64_Feed-BackV", "HELP_64_Feed-BackI",
    "HELP_64_Feed-BackVxI", "HELP_64_HBSens", "HELP_64_HBDelay", "HELP_64_SpecProp", "HELP_64_SpecInt",
    // transfers
    "HELP_SVUpload", "HELP_SVDownLoad", "HELP_SVDownLoadLock", "HELP_SVDownLoadMode", "HELP_58_DownLoadSingle",
    "HELP_58_UpLoad",
    // SOLVARA / VK58E wizard
    "HELP_SV_ConnType", "HELP_58E_ConnType", "HELP_SV_119", "HELP_SV_116", "HELP_SV_LoadRES",
    "HELP_SV_LoadTRA", "HELP_SV_SuperKantal", "HELP_SV_SiliconCarbide", "HELP_SV_IRShort",
    "HELP_SV_IRMedium", "HELP_64_Feed-BackVxi", "HELP_64_Feed-BackExt", "HELP_SV_InputType",
    "HELP_SV_CurrentLimit", "HELP_SV_Retransm",
    // TALIX wizard
    "ConnType", "HELP_TAL_Amax", "HELP_TAL_A_Lo", "HELP_TAL_P037", "HELP_TAL_Vmax", "HELP_TAL_V_op",
    "HELP_SV_Res", "HELP_58_FiringSPA", "HELP_TAL_Feed-BackI", "HELP_TAL_Feed-BackV",
    "HELP_TAL_Feed-BackVxI", "HELP_TAL_Feed-BackV2", "HELP_TAL_Feed-BackNO", "HELP_TAL_Input-SSR",
    "HELP_TAL_Input-0-10V", "HELP_TAL_Input-4-20mA", "HELP_TAL_Input-POT", "HELP_TAL_Input-RS485",
    "HELP_TAL_CL-0-10V", "HELP_TAL_CL-POT", "HELP_TAL_CL-RS485", "HELP_TALM_DI", "HELP_TALM_DI_0",
    "HELP_TALM_DI_1", "HELP_TALM_DI_2", "HELP_TALM_DI_3", "HELP_TALM_D0", "HELP_TALCL_D0",
    // fast-settings wizard
    "HELP_TALIXC_WitZFastTune_Disclaimer", "HELP_TALIXC_WitZFastTune_Sendconfig",
};

// Language n reads doc/hlp<n>: German (3) has its own folder, or every panel would read "-".
TEST(HelpData, EverySectionAskedForExistsInItalianEnglishAndGerman)
{
    // AMPORA_FIXTURES is a build-time path; the data folder lies two levels above it.
    const QString data = QStringLiteral(AMPORA_FIXTURES "/../../data/hlp/");
    for (const char *lang : {"hlp1", "hlp2", "hlp3"}) {
        TVKHLPUtil help(HLP_SimlpeName, nullptr);
        help.InitAt(data + lang, HLP_SimlpeName);
        // ASSERT ends this test when a language folder lacks the help file, instead of reporting
        // every section as missing.
        ASSERT_TRUE(QFileInfo::exists(help.InitFolder() + HLP_SimlpeName)) << lang;
        for (const char *section : kAsked) {
            const QString title = help.VKHLPReadTitle(section);
            const QString html = help.VKHLPReadSection(section);
            // "-" is the title a missing section gives, and an empty title is also refused.
            EXPECT_FALSE(title == "-" || title.isEmpty()) << lang << " " << section;
            // "<BR><B>" at the start means at least one topic was written; "</UL>" means its rows
            // were closed.
            EXPECT_TRUE(html.startsWith("<BR><B>") && html.contains("</UL>")) << lang << " " << section;
            // "NOT Found" is the red marker that replaces a picture the filter refused or could
            // not find.
            EXPECT_FALSE(html.contains("NOT Found")) << lang << " " << section;
        }
    }
}
