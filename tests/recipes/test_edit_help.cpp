// The scale editor's help page: the model's help file in the memo (open, edit, save, reopen) and
// the test render of one parameter's help, which must be the parameter list's help.
#include "TFormEditScale.h"
#include "IniFile.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKEditHelp.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKParamList.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to "".
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, so a test can write under doc/hlp2 without creating it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds a "txt" row of the EXPERT_SV3PH table with the same text in both languages. The rendered
// help shows the text after its leading parameter code.
TLNGRecord txt(const QString &key, const QString &text)
{
    TLNGRecord r;
    r.Section = "EXPERT_SV3PH";
    r.Key = key;
    r.Tpy = "txt";
    r.Ln[0] = r.Ln[1] = text;
    return r;
}

class HelpEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The C locale makes numbers render with '.', as in "0.0 ÷ 10.0ms".
        QLocale::setDefault(QLocale::c());
        savedPath = VKApplicationPath;
        VKApplicationPath = dir.path() + "/";
        // Lang=2 makes the help folder doc/hlp2/.
        writeFile(dir.filePath("NUXAPP.ini"), "[LNG]\r\nLang=2\r\n");
        OPT_InitFile(dir.filePath("NUXAPP.ini"));
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            return VKResOk;
        });
        rec.Model = "SOLVARA3PH";
        rec.TabName = "EXPERT_SV3PH";
        rec.TabSimpleName = "SIMPLE_SV3PH";
        rec.HelpFileName = "HLP_T.ini";
        rec.MaxNumPar = 10;
        rec.SizeParams(11);
        // Only parameters 4 and 5 are initialised; the help tests render them.
        rec.Par(4)->VKInit("004", 50, 0, 255, 0, 100, "%", 0, false, true, 10, true);
        rec.Par(5)->VKInit("005", 30, 0, 100, 0, 100, "ms", 1, false, true, 10, true);
        // The model's language table supplies the parameter descriptions shown in the help.
        rec.Lang2 = std::make_unique<TLNGLang2System>("SOLVARA3PH_013D");
        rec.Lang2->SetRows({txt("004", "P004Power <limit>"), txt("005", "P005Delay time")});
        // The recipe becomes active so that lookups go to its table.
        VKSetActiveRecipe(&rec);
    }
    void TearDown() override
    {
        VKSetActiveRecipe(nullptr);
        TVKMsg::setResponder(nullptr);
        OPT_Free();
        VKApplicationPath = savedPath;
    }
    // The path the editor should use: the language 2 help folder plus HelpFileName.
    QString helpFile() const { return dir.filePath("doc/hlp2/HLP_T.ini"); }

    QTemporaryDir dir;
    QString savedPath;
    TVKRecipesSV3PH rec;
    QVector<VKMsgShown> shown;
};

} // namespace

TEST_F(HelpEditTest, OpenEditSaveAndReopen)
{
    TVKEditHelp ed(&rec);
    EXPECT_EQ(ed.HelpPath(), helpFile());
    EXPECT_FALSE(ed.TestBarVisible());

    // A missing file: an empty memo, and Save creates the file (and its folder).
    EXPECT_EQ(ed.OpenHelp(), "");
    // TipoFileTesto is 2 once a help file is opened, and 0 for a model without one.
    EXPECT_EQ(ed.TipoFileTesto, 2);
    EXPECT_TRUE(ed.TestBarVisible());
    // Save is enabled only after MemoChanged, and disabled again by a successful Save.
    EXPECT_FALSE(ed.SaveEnabled());
    ASSERT_NE(rec.HelpFile, nullptr) << "the recipe's help file object is opened";
    ed.MemoChanged();
    EXPECT_TRUE(ed.SaveEnabled());
    ASSERT_TRUE(ed.Save("[Help_005]\nT1=Use\n"));
    EXPECT_FALSE(ed.SaveEnabled());
    // A newly created file gets CRLF line ends.
    EXPECT_EQ(readAll(helpFile()), "[Help_005]\r\nT1=Use\r\n");
    ASSERT_NE(rec.HelpFile, nullptr);
    EXPECT_EQ(rec.HelpFile->readString("Help_005", "T1"), "Use") << "the help panels see the new text";

    // Reopened; a file kept in Latin-1 with LF line ends stays so.
    writeFile(helpFile(), "[Help_004]\nT1=Caf\xe9\n");
    EXPECT_EQ(ed.OpenHelp(), QString::fromUtf8("[Help_004]\nT1=Café\n"));
    ed.MemoChanged();
    ASSERT_TRUE(ed.Save(QString::fromUtf8("[Help_004]\nT1=Café\nT2=Più\n")));
    // The Latin-1 encoding and LF line ends of the existing file are kept on save.
    EXPECT_EQ(readAll(helpFile()), "[Help_004]\nT1=Caf\xe9\nT2=Pi\xf9\n");
    EXPECT_EQ(ed.OpenHelp(), QString::fromUtf8("[Help_004]\nT1=Café\nT2=Più\n"));
    EXPECT_TRUE(shown.isEmpty());

    // A file that cannot be written: red message, the old file stays, Save stays enabled.
    writeFile(dir.filePath("doc/hlp2/blocked"), "x");
    rec.HelpFileName = "blocked/HLP_T.ini";
    ed.OpenHelp();
    ed.MemoChanged();
    EXPECT_FALSE(ed.Save("[A]\n"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(ed.SaveEnabled());
    EXPECT_EQ(readAll(dir.filePath("doc/hlp2/blocked")), "x");

    // A model without a help file: said so, and nothing to save.
    shown.clear();
    rec.HelpFileName.clear();
    TVKEditHelp none(&rec);
    EXPECT_EQ(none.OpenHelp(), "");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("SOLVARA3PH"));
    EXPECT_EQ(none.TipoFileTesto, 0);
    EXPECT_FALSE(none.TestBarVisible());
    EXPECT_FALSE(none.Save("[A]\n"));
}

// With a parameter number, Save wraps a text without a section header in [Help_NNN]. The first
// plain line becomes T1 and the following plain lines T1R1, T1R2 and so on. Blank lines are
// dropped, and key=value lines stay where they stand.
TEST_F(HelpEditTest, TextTypedWithoutASectionGoesUnderTheChosenParameter)
{
    TVKEditHelp ed(&rec);
    EXPECT_EQ(ed.OpenHelp(), "");
    EXPECT_TRUE(ed.FileMissing());
    ed.MemoChanged();
    // The first plain line is the topic's title, the next ones its rows; key=value lines stay.
    ASSERT_TRUE(ed.Save("Delay\nWaits before the first firing\n\nscale=Scale\nLonger on cold loads", 5));
    EXPECT_FALSE(ed.FileMissing());
    EXPECT_EQ(readAll(helpFile()),
              "[Help_005]\r\nT1=Delay\r\nT1R1=Waits before the first firing\r\nscale=Scale\r\n"
              "T1R2=Longer on cold loads\r\n");
    // HelpTest renders the topic just saved.
    EXPECT_TRUE(ed.HelpTest(5).contains("<IND x=\"5\"><B>Delay</B><UL><IND x=\"5\">Waits before the first firing<BR>"));

    // A text with sections is the whole file, written as typed.
    EXPECT_FALSE(ed.FileMissing());
    EXPECT_EQ(ed.OpenHelp(), "[Help_005]\nT1=Delay\nT1R1=Waits before the first firing\nscale=Scale\n"
                             "T1R2=Longer on cold loads\n");
    ed.MemoChanged();
    ASSERT_TRUE(ed.Save("[Help_004]\nT1=Power\n", 5));
    EXPECT_EQ(readAll(helpFile()), "[Help_004]\r\nT1=Power\r\n");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(HelpEditTest, HelpTestWithAndWithoutTopics)
{
    writeFile(dir.filePath("doc/hlp2/wave.png"), "png");
    // The file has one topic with a picture row, plus the scale and scaleNote keys.
    writeFile(helpFile(), "[Help_005]\nT1=Use\nT1R1=Delay of the first firing\nT1R2=<vk_img \"wave.png\" width=100>\n"
                          "T2=-\nscale=Scale\nscaleNote=raw\n");
    TVKEditHelp ed(&rec);
    const QString h = ed.HelpTest(5);
    EXPECT_TRUE(h.startsWith("<IND x=\"5\"><P bgcolor=\"clWhite\"><B><font color=\"#008080\" face=\"Tico_LED\" "
                             "size=\"4\">P005</font>"))
        << h.toStdString();
    EXPECT_TRUE(h.contains("<font color=\"#008080\" face=\"Verdana\" size=\"4\">  Delay time (ms)</B></font><BR>"));
    EXPECT_TRUE(h.contains("<IND x=\"10\">P005  (H05) - Read/Write</font><BR><HR>"));
    EXPECT_TRUE(h.contains("<IND x=\"5\"><B>Use</B><UL><IND x=\"5\">Delay of the first firing<BR>"));
    EXPECT_TRUE(h.contains("<img src=\"file://" + dir.filePath("doc/hlp2/wave.png") + "\" width=100>"));
    EXPECT_TRUE(h.contains("<IND x=\"10\">0.0 ÷ 10.0ms<BR>"));
    EXPECT_TRUE(h.endsWith("<IND x=\"10\">Def: 30 Hex"));
    EXPECT_EQ(rec.HelpFile, nullptr) << "the help file object is closed after the build";

    // No topics: the name, the description with its unit, the number line and the separator;
    // the table's text is shown as text, not markup.
    EXPECT_EQ(ed.HelpTest(4), "<IND x=\"5\"><P bgcolor=\"clWhite\"><B><font color=\"#008080\" face=\"Tico_LED\" "
                              "size=\"4\">P004</font><font color=\"#008080\" face=\"Verdana\" size=\"4\">  Power "
                              "&lt;limit&gt; (%)</B></font><BR><font color=\"clblack\" face=\"Verdana\" size=\"2\">"
                              "<IND x=\"10\">P004  (H04) - Read/Write</font><BR><HR><BR>");
    // 99 is not a parameter of the recipe, so the result is empty.
    EXPECT_EQ(ed.HelpTest(99), "") << "not a parameter of the recipe";

    // The picture folder follows [LNG] lang, with no number when the key is missing.
    EXPECT_EQ(TVKEditHelp::PictureFolder(), dir.path() + "/doc/hlp2/");
    OPT_Free();
    EXPECT_EQ(TVKEditHelp::PictureFolder(), dir.path() + "/doc/hlp/");
}

// The parameter list's help and the editor's test render must be identical, except for the font
// face of the parameter code.
TEST_F(HelpEditTest, TheListsHelpAndTheEditorsAgreeButForTheFontFace)
{
    writeFile(dir.filePath("doc/hlp2/wave.png"), "png");
    writeFile(helpFile(), "[Help_005]\nT1=Use\nT1R1=<vk_img \"wave.png\">\nT2=Range\nT2R1=0 to 10\n"
                          "scale=Scale\nscaleNote=raw\n");
    TVKParamListModel list(&rec);
    // The labels are read before LoadHelp is asked for parameter 5.
    list.VKReadLabel(0);
    const QString fromList = list.LoadHelp(5);
    QString fromEditor = TVKEditHelp(&rec).HelpTest(5);
    ASSERT_TRUE(fromEditor.contains("face=\"Tico_LED\""));
    // Swaps the one face that differs so the two texts can be compared whole.
    fromEditor.replace("face=\"Tico_LED\"", "face=\"7 Segment\"");
    EXPECT_EQ(fromEditor, fromList);
    EXPECT_TRUE(fromList.contains("<IND x=\"5\"><B>Range</B><UL><IND x=\"5\">0 to 10<BR></UL>"));
}

// Before a file is opened, Save is disabled and the test bar hidden. The parameter spin box runs
// from 1 to 255 and starts at 1.
TEST_F(HelpEditTest, HelpPageOfTheForm)
{
    writeFile(helpFile(), "[Help_005]\nT1=Use\n");
    TFormEditScale form(&rec);
    EXPECT_FALSE(form.actLangSave->isEnabled());
    EXPECT_TRUE(form.TBHelpText->isHidden());
    EXPECT_EQ(form.SEHelpNumPar->minimum(), 1);
    EXPECT_EQ(form.SEHelpNumPar->maximum(), 255);
    EXPECT_EQ(form.SEHelpNumPar->value(), 1);

    // Opening fills the memo without enabling Save.
    form.actHelpOpen->trigger();
    EXPECT_EQ(form.MemoTag->toPlainText(), "[Help_005]\nT1=Use\n");
    EXPECT_FALSE(form.actLangSave->isEnabled()) << "loading the memo is no change";
    EXPECT_FALSE(form.TBHelpText->isHidden());
    form.actOpenMain->trigger();
    form.actOpenInstrument->trigger();
    EXPECT_EQ(form.MemoTag->toPlainText(), "[Help_005]\nT1=Use\n") << "Open Main and Open Instrument do nothing";

    // Typing enables Save, and saving writes the file and disables Save again.
    form.MemoTag->appendPlainText("T1R1=First line");
    EXPECT_TRUE(form.actLangSave->isEnabled());
    form.actLangSave->trigger();
    EXPECT_FALSE(form.actLangSave->isEnabled());
    EXPECT_EQ(IniFile(helpFile()).readString("Help_005", "T1R1"), "First line");

    // Refresh renders parameter 5 into the test panel.
    form.SEHelpNumPar->setValue(5);
    form.actHelpRefresh->trigger();
    EXPECT_FALSE(form.pnlHelpTest->isHidden());
    EXPECT_TRUE(form.pnlHelpTest->toPlainText().contains("First line"));
    // The form's LoadHelp, given the code, name, unit and description, matches the editor's
    // HelpTest(5).
    EXPECT_EQ(form.LoadHelp("005", "P005", "ms", "Delay time"), TVKEditHelp(&rec).HelpTest(5));
}
