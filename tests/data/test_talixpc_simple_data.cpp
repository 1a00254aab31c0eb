// The shipped texts of the TALIX PC-type Simple page: every item caption, title and column head in
// Italian and English for the eleven models, and group windows that reach every parameter a user
// may edit in the model's scale table.
#include "IniFile.h"
#include "TLNGLang2System.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Resolves two levels above the fixtures folder to the source tree, where the scale tables under
// data/scl live; the .lng text tables are read from the build folder instead.
QString sourceDir() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).absolutePath(); }

// One shipped model: table names its text file doc/LNG_<table>.lng, section is the text section
// its Simple page reads, and scale is the scale table in data/scl.
struct Model
{
    const char *table, *section, *scale;
};
// Seven models read section SIMPLE and the four PC/PN tables read SIMPLE_TalixPC.
const Model kModels[] = {
    {"TALEX_0108", "SIMPLE", "TALEXScale_0108"},           {"TALEX3PH_0108", "SIMPLE", "TALEX3PHScale_0108"},
    {"TALEX1x3_0108", "SIMPLE", "TALEX1x3Scale_0108"},     {"TALIXC_0107", "SIMPLE", "TALIXCScale_0107"},
    {"TALIXC2PH_0107", "SIMPLE", "TALIXC2PHScale_0107"},   {"TALIXC3PH_0107", "SIMPLE", "TALIXC3PHScale_0107"},
    {"TalixPC_5043", "SIMPLE_TalixPC", "TALIXPCScale_5043"}, {"TalixPCRst_7063", "SIMPLE_TalixPC", "TALIXPCRSTScale_7063"},
    {"TalixPN_5043", "SIMPLE_TalixPC", "TALIXPNScale_5043"}, {"TalixPN2_5043", "SIMPLE_TalixPC", "TALIXPN2Scale_5043"},
    {"TALIXS_0109", "SIMPLE", "TALIXSScale_0109"},
};

// Group windows by Tag: Start <= group < End.
const int kWindows[8][2] = {{1, 10}, {6, 20}, {16, 30}, {26, 40}, {36, 50}, {46, 60}, {56, 70}, {66, 80}};

// The load is checked with EXPECT, not ASSERT, so a missing file is reported and the empty table
// is still returned; every key check that follows then fails on its own.
TLNGLang2System table(const char *name)
{
    TLNGLang2System t(QString::fromLatin1(name));
    QString error;
    EXPECT_TRUE(t.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_") + name + ".lng", &error)) << error.toStdString();
    return t;
}

} // namespace

TEST(TalixPCSimpleData, EveryKeyThePageReadsHasItsTexts)
{
    const char *keys[] = {"menuTitle1", "menuTitle2", "menu18", "menu14", "menu20", "menu15", "menu16", "menu12",
                          "menu11",     "menu13",     "menu22", "menu23", "submenu1", "submenuVK", "submenuAll",
                          "Col1",       "Col2",       "Col3",   "Col4",   "Col5",   "Col6"};
    for (const Model &m : kModels) {
        SCOPED_TRACE(m.table);
        TLNGLang2System t = table(m.table);
        for (int lang : {1, 2}) {
            t.ChangeLang(lang);
            for (const char *k : keys) {
                const QString text = t.GetString(m.section, k);
                // A text of "-" counts as missing, the same as an empty one.
                EXPECT_FALSE(text.isEmpty() || text == u"-") << k << " language " << lang;
            }
            // The eight window captions exist; an empty one withholds its window.
            for (int w = 1; w <= 8; ++w)
                EXPECT_NE(t.GetString(m.section, QStringLiteral("submenu%1").arg(w)), u"-") << "submenu" << w;
        }
    }
}

TEST(TalixPCSimpleData, EveryEditableParameterSitsInAnOfferedWindow)
{
    for (const Model &m : kModels) {
        SCOPED_TRACE(m.table);
        TLNGLang2System t = table(m.table);
        // A window is offered only when its caption is non-empty in both languages; an empty
        // caption in either language withholds it.
        bool offered[8];
        for (int w = 0; w < 8; ++w) {
            bool inBoth = true;
            for (int lang : {1, 2}) {
                t.ChangeLang(lang);
                inBoth = inBoth && !t.GetString(m.section, QStringLiteral("submenu%1").arg(w + 1)).isEmpty();
            }
            offered[w] = inBoth;
        }
        IniFile scale(sourceDir() + "/data/scl/" + m.scale + ".ini");
        int checked = 0;
        for (const QString &sec : scale.sections()) {
            // Show and Enab default to false, so a section that lacks either key is skipped like a
            // hidden or disabled one.
            if (!scale.readBool(sec, "Show", false) || scale.readBool(sec, "ReadOnly", false) ||
                !scale.readBool(sec, "Enab", false))
                continue;
            // A missing Grp reads as 0, which is below the start of every window, so such a
            // parameter is never reached and fails.
            const int grp = scale.readInteger(sec, "Grp", 0);
            if (grp >= 300)   // the VK window
                continue;
            // Requiring more than 20 checked parameters keeps a missing or empty scale file from
            // passing with nothing checked.
            ++checked;
            bool reached = false;
            // The windows overlap: group 8 falls in window 1 [1,10) and window 2 [6,20), so either
            // one being offered is enough.
            for (int w = 0; w < 8; ++w)
                reached = reached || (offered[w] && grp >= kWindows[w][0] && grp < kWindows[w][1]);
            EXPECT_TRUE(reached) << sec.toStdString() << " group " << grp;
        }
        EXPECT_GT(checked, 20);
        // A window that would list nothing is not offered.
        for (int w = 0; w < 8; ++w) {
            if (!offered[w])
                continue;
            bool any = false;
            // This uses the same filter as above, without the 300 cut-off, because every window
            // ends at 80 anyway.
            for (const QString &sec : scale.sections()) {
                const int grp = scale.readInteger(sec, "Grp", 0);
                any = any || (scale.readBool(sec, "Show", false) && !scale.readBool(sec, "ReadOnly", false) &&
                              scale.readBool(sec, "Enab", false) && grp >= kWindows[w][0] && grp < kWindows[w][1]);
            }
            EXPECT_TRUE(any) << "window " << w + 1 << " is empty";
        }
    }
}
