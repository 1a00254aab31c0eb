/*
 * Tests the help reader that turns INI sections into HTML, its picture filter, the help panels,
 * the colour-name conversion and the choice of the help language folder. The Help fixture points
 * the global VKApplicationPath at a temporary folder and writes doc/hlp2/HLP_Test.ini with
 * sections for normal, gapped, empty, topic-less and multi-topic cases. It also writes one picture
 * inside the help folder, one outside it, and a symbolic link from inside to outside. It then
 * constructs a TVKHLPUtil and calls Init with the same file name, and every test reads through
 * that object or through the static VKHLPRow and HelpFolder. TearDown puts the saved application
 * path back, so no later test sees the deleted temporary folder.
 */
#include "VKHelp.h"
#include "VKHelpPanel.h"
#include "VKIni.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the parent folders first, so nested names such as img/sub.png can be written.
// ASSERT_TRUE in a void helper only returns from the helper, so the calling test carries on after
// a failed open.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A program folder with doc/hlp2/HLP_Test.ini, one picture in the help folder and one outside it.
class Help : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // canonicalPath removes any symbolic links from the temporary path, so link.png is the
        // only link the picture checks meet. The trailing slash lets the folder names below be
        // joined by plain concatenation.
        root = QDir(dir.path()).canonicalPath() + "/";
        // Kept so TearDown can restore the global path after each test.
        savedPath = VKApplicationPath;
        VKApplicationPath = root;
        hlp = root + "doc/hlp2/";
        writeFile(hlp + "pic.png", "not really a picture");
        writeFile(hlp + "img/sub.png", "x");
        writeFile(root + "secret.png", "outside the help folder");
        // The link's own name sits inside the help folder, but it leads to secret.png outside it;
        // the picture cases expect it to be refused.
        QFile::link(root + "secret.png", hlp + "link.png");
        // CRLF line ends throughout. In [Two], topic T2 has the title "-", which the expected HTML
        // shows ends the topics, so "never" is not emitted. [gap] uses lower-case keys and lacks
        // row 1. [Empty] has empty titles and a "-" row that ends its rows.
        writeFile(hlp + "HLP_Test.ini",
                  "; help fixture\r\n"
                  "[Two]\r\nTitle=Firing\r\nT1=First\r\nT1R1=row one\r\nT1R2=<i>row two</i>\r\nT2=-\r\nT2R1=never\r\n"
                  "[gap]\r\ntitle=Gap\r\nt1=Gap topic\r\nt1r2=orphan row\r\n"
                  "[Empty]\r\nTitle=\r\nT1=\r\nT1R1=x\r\nT1R2=-\r\nT1R3=never\r\n"
                  "[Topics]\r\nTitle=Topics\r\nT1=A\r\nT1R1=a1\r\nT2=B\r\nT2R1=b1\r\n"
                  "[NoTopics]\r\nTitle=Nothing\r\n"
                  "[Other]\r\nTitle=Other\r\nT1=O\r\n");
        // Each help object in these tests is constructed and then given Init with the same file
        // name before any read.
        help = std::make_unique<TVKHLPUtil>("HLP_Test.ini", nullptr);
        help->Init("HLP_Test.ini");
    }
    void TearDown() override { VKApplicationPath = savedPath; }

    QTemporaryDir dir;
    QString root, hlp, savedPath;
    std::unique_ptr<TVKHLPUtil> help;
};

} // namespace

// A topic becomes "<B>title</B><HR><UL>" followed by each row and "<BR><BR>", then "</UL><BR>",
// all after a leading "<BR>". For example, [Two] gives First with two rows and stops at T2 because
// its title is "-". Section names match regardless of case ("GAP" finds [gap]). A missing section
// gives the title "-" and the HTML "<BR>".
TEST_F(Help, SectionsBecomeHtml)
{
    struct Case {
        const char *section;
        const char *title;
        QString html;
    } cases[] = {
        {"Two", "Firing", "<BR><B>First</B><HR><UL>row one<BR><BR><i>row two</i><BR><BR></UL><BR>"},
        {"GAP", "Gap", "<BR><B>Gap topic</B><HR><UL></UL><BR>"},   // rows must be contiguous from 1
        {"Empty", "", "<BR><B></B><UL>x<BR><BR></UL><BR>"},
        {"Topics", "Topics", "<BR><B>A</B><HR><UL>a1<BR><BR></UL><BR><B>B</B><HR><UL>b1<BR><BR></UL><BR>"},
        {"NoTopics", "Nothing", "<BR>"},
        {"Missing", "-", "<BR>"},
    };
    // The section name is streamed into each failure message, so a failing case can be told apart.
    for (const Case &c : cases) {
        EXPECT_EQ(help->VKHLPReadTitle(c.section), QString::fromUtf8(c.title)) << c.section;
        EXPECT_EQ(help->VKHLPReadSection(c.section), c.html) << c.section;
    }

    // A help file that does not exist answers exactly like a missing section.
    TVKHLPUtil none("HLP_None.ini", nullptr);
    none.Init("HLP_None.ini");
    EXPECT_EQ(none.VKHLPReadTitle("Two"), "-");
    EXPECT_EQ(none.VKHLPReadSection("Two"), "<BR>");
}

TEST_F(Help, PicturesComeOnlyFromTheHelpFolder)
{
    // Every refused picture becomes this red marker. A relative name that passes the rules but is
    // absent shows the full help path (gone.png); a name refused by the rules shows as it was
    // written. Tag names are HTML-escaped in the marker.
    const QString red = "<FONT color=\"clRed\">-**-NOT Found:";
    struct Case {
        QString row;
        QString shown;
    } cases[] = {
        {"<vk_img \"pic.png\">", "<img src=\"file://" + hlp + "pic.png\">"},
        {"<vk_img \"pic.png\" width=120>", "<img src=\"file://" + hlp + "pic.png\" width=120>"},
        {"<vk_img \"img/sub.png\">", "<img src=\"file://" + hlp + "img/sub.png\">"},
        {"<vk_img \"img\\sub.png\">", "<img src=\"file://" + hlp + "img/sub.png\">"},
        {"<vk_img \"gone.png\">", red + hlp + "gone.png-**-</FONT><BR>"},
        {"<vk_img \"pic.png>", red + "-**-</FONT><BR>"},   // no closing quote: empty path
        {"<vk_img \"../../secret.png\">", red + "../../secret.png-**-</FONT><BR>"},
        {"<vk_img \"img/../../../secret.png\">", red + "img/../../../secret.png-**-</FONT><BR>"},
        {"<vk_img \"" + root + "secret.png\">", red + root + "secret.png-**-</FONT><BR>"},
        {"<vk_img \"link.png\">", red + "link.png-**-</FONT><BR>"},   // a link leading out
        {"<vk_img \"<b>.png\">", red + hlp + "&lt;b&gt;.png-**-</FONT><BR>"},
        {"<VK_IMG \"pic.png\">", "<VK_IMG \"pic.png\">"},
        {"plain <b>html</b>", "plain <b>html</b>"},
        // Plain HTML pictures obey the same rule, whichever tag or attribute names them.
        {"<IMG src=\"pic.png\">", "<IMG src=\"file://" + hlp + "pic.png\">"},
        {"see <img SRC=img/sub.png width=4> here", "see <img SRC=\"file://" + hlp + "img/sub.png\" width=4> here"},
        {"<img src=\"file://" + hlp + "pic.png\">", "<img src=\"file://" + hlp + "pic.png\">"},
        {"<img src=/etc/passwd>", red + "/etc/passwd-**-</FONT><BR>"},
        {"a <IMG src='file:///etc/hosts' width=3> b", "a " + red + "file:///etc/hosts-**-</FONT><BR> b"},
        {"<img src=\"" + root + "secret.png\">", red + root + "secret.png-**-</FONT><BR>"},
        {"<img src=\"" + hlp + "../../secret.png\">", red + hlp + "../../secret.png-**-</FONT><BR>"},
        {"<img src=\"http://example.com/x.png\">", red + "http://example.com/x.png-**-</FONT><BR>"},
        {"<img src=\"pic%2epng\">", red + "pic%2epng-**-</FONT><BR>"},
        {"<img src=\"link.png\">", red + "link.png-**-</FONT><BR>"},
        {"<img src=\"gone.png\">", red + hlp + "gone.png-**-</FONT><BR>"},
        {"<table background=\"pic.png\"><tr><td>x</td></tr></table>",
         "<table background=\"file://" + hlp + "pic.png\"><tr><td>x</td></tr></table>"},
        {"<td background=/tmp/x.png>", red + "/tmp/x.png-**-</FONT><BR>"},
        {"<p style=\"background-image:url(/tmp/x.png)\">", red + "style=&quot;background-image:url(/tmp/x.png)&quot;-**-</FONT><BR>"},
        {"<vk_img \"pic.png\" src=\"/etc/x.png\">", red + "/etc/x.png-**-</FONT><BR>"},
    };
    // VKHLPRow is static and takes the help folder explicitly; the row text is streamed so a
    // failure names its case.
    for (const Case &c : cases)
        EXPECT_EQ(TVKHLPUtil::VKHLPRow(c.row, hlp), c.shown) << qPrintable(c.row);

    // LF-only line ends here, unlike the fixture. The section reader must pass its rows through
    // the same picture filter: the accepted row is followed by "<BR><BR>", and the refused one
    // never yields a link to secret.png.
    writeFile(hlp + "HLP_Pic.ini", "[P]\nTitle=P\nT1=Pictures\nT1R1=<vk_img \"pic.png\">\nT1R2=<vk_img \"../../secret.png\">\n");
    TVKHLPUtil pics("HLP_Pic.ini", nullptr);
    pics.Init("HLP_Pic.ini");
    const QString html = pics.VKHLPReadSection("P");
    EXPECT_TRUE(html.contains("<img src=\"file://" + hlp + "pic.png\"><BR><BR>"));
    EXPECT_FALSE(html.contains("secret.png\">")) << qPrintable(html);
    EXPECT_TRUE(html.contains(red + "../../secret.png"));
}

// LoadHelpPanel adds one panel per title. A title already shown is not added again unless
// EnabRefresh is set, and that flag is cleared by the load that uses it.
TEST_F(Help, PanelsAreAddedOncePerTitle)
{
    TVKHelpPanelGroup group;
    help->LoadHelpPanel(&group, "Two", false);
    ASSERT_EQ(group.PanelCount(), 1);
    EXPECT_EQ(group.LastPanel()->Caption(), "Firing");
    EXPECT_EQ(group.LastPanel()->Text(), help->VKHLPReadSection("Two"));

    // A repeat with the flag true still leaves one panel here.
    help->LoadHelpPanel(&group, "Two", false);
    help->LoadHelpPanel(&group, "Two", true);
    EXPECT_EQ(group.PanelCount(), 1) << "the help is already shown";

    help->EnabRefresh = true;
    help->LoadHelpPanel(&group, "Two", false);
    EXPECT_EQ(group.PanelCount(), 2);
    EXPECT_FALSE(help->EnabRefresh) << "the refresh is used once";
    help->LoadHelpPanel(&group, "Two", false);
    EXPECT_EQ(group.PanelCount(), 2);

    help->LoadHelpPanel(&group, "Other", false);
    EXPECT_EQ(group.PanelCount(), 3);
    // With true and a new title, the group is left holding only the new panel: three panels become
    // one.
    help->LoadHelpPanel(&group, "Topics", true);
    ASSERT_EQ(group.PanelCount(), 1);
    EXPECT_EQ(group.Panel(0)->Caption(), "Topics");

    // A missing section still yields a panel, captioned "-" with the empty help text.
    help->LoadHelpPanel(&group, "Missing", true);
    ASSERT_EQ(group.PanelCount(), 1);
    EXPECT_EQ(group.Panel(0)->Caption(), "-");
    EXPECT_EQ(group.Panel(0)->Text(), "<BR>");

    group.Panel(0)->SetCollapsed(true);
    EXPECT_TRUE(group.Panel(0)->Collapsed());
}

// VKHelpToQtHtml turns VCL colour names into #RRGGBB only inside a color attribute, quoted or not.
// Unknown names, and colour names in plain text, are left as they are.
TEST(HelpMarkup, VclColourNamesBecomeRgb)
{
    EXPECT_EQ(VKHelpToQtHtml("<FONT color=\"clRed\">x</FONT><FONT  color=\"clBlue\">"),
              "<FONT color=\"#FF0000\">x</FONT><FONT  color=\"#0000FF\">");
    EXPECT_EQ(VKHelpToQtHtml("<font color=clNavy>a</font> clRed stays"), "<font color=#000080>a</font> clRed stays");
    EXPECT_EQ(VKHelpToQtHtml("<FONT color=\"clUnknown\">"), "<FONT color=\"clUnknown\">");
}

// The language number read from NUXAPP.ini picks doc/hlp<n>/ for the texts when Init runs;
// OPT_InitFile loads that settings file first.
TEST_F(Help, LanguageFolderIsChosenAtInitAndPicturesFollowTheSetting)
{
    writeFile(root + "NUXAPP.ini", "[LNG]\r\nLang=1\r\n");
    writeFile(root + "doc/hlp1/HLP_Test.ini", "[P]\r\nTitle=Italiano\r\nT1=Figure\r\nT1R1=<vk_img \"pic.png\">\r\n");
    writeFile(root + "doc/hlp1/pic.png", "x");
    OPT_InitFile(root + "NUXAPP.ini");
    TVKHLPUtil h("HLP_Test.ini", nullptr);
    h.Init("HLP_Test.ini");
    EXPECT_EQ(h.InitFolder(), root + "doc/hlp1/");
    EXPECT_EQ(h.VKHLPReadTitle("P"), "Italiano");
    EXPECT_TRUE(h.VKHLPReadSection("P").contains("file://" + root + "doc/hlp1/pic.png"));

    // A new language applies to texts at the next start; pictures already look in its folder.
    VKPutIniValue("LNG", "Lang", "2");
    // The title comes from the folder fixed at Init, so changing the setting does not move it.
    EXPECT_EQ(h.VKHLPReadTitle("P"), "Italiano");
    // Picture paths are resolved from the current setting at each read, so they already point to
    // hlp2.
    EXPECT_TRUE(h.VKHLPReadSection("P").contains("file://" + root + "doc/hlp2/pic.png"));

    // The language names a folder below doc/: anything else falls back to language 2.
    for (const char *lang : {"../..", "1/../../x", ""}) {
        VKPutIniValue("LNG", "Lang", lang);
        // A value that is empty or contains ".." never names another folder; HelpFolder answers
        // doc/hlp2/ instead.
        EXPECT_EQ(TVKHLPUtil::HelpFolder(), root + "doc/hlp2/") << lang;
    }
    // After OPT_Free there are no settings at all, and the folder falls back to language 2.
    OPT_Free();
    EXPECT_EQ(TVKHLPUtil::HelpFolder(), root + "doc/hlp2/") << "no settings: language 2";
}
