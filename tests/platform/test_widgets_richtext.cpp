#include "BubbleWidget.h"
#include "VKRichText.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include "QtPrinters.h"
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

TEST(RichText, ProgramMarkupBecomesQtRichText)
{
    VKRichText::registerImage(8, QStringLiteral(":/img/notvisited.png"));
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"<B>Bold</B><BR>next", "<b>Bold</b><br>next"},
        {"<FONT color=\"clRed\">x</FONT>", "<font color=\"#ff0000\">x</font>"},
        {"<font color=clNavy>x</font>", "<font color=\"#000080\">x</font>"},
        {"<FONT color=\"$0000FF\">x</FONT>", "<font color=\"#ff0000\">x</font>"},   // $00BBGGRR
        {"<FONT color=\"#61A8AD\">x</FONT>", "<font color=\"#61a8ad\">x</font>"},
        {"<FONT face=\"Tahoma\" size=\"10\">x</FONT>", "<font face=\"Tahoma\" style=\"font-size:10pt\">x</font>"},
        {"<FONT size=\"2\">x</FONT>", "<font style=\"font-size:10pt\">x</font>"},   // an HTML step
        {"<FONT size=\"4\">x</FONT>", "<font style=\"font-size:14pt\">x</font>"},
        {"<P bgcolor=\"clYellow\">p</P>", "<p style=\"background-color:#ffff00\">p</p>"},
        {"<IND x=\"20\">t", "\u00A0\u00A0\u00A0\u00A0\u00A0t"},
        {"<IMG src=\"idx:8\">", "<img src=\":/img/notvisited.png\">"},
        {"<IMG src=\"idx:99\">", ""},                 // no picture registered: nothing shown
        {"a &lt; b <SHAD>s</SHAD>", "a &lt; b s"},
        {"plain 3 < 4 text", "plain 3 < 4 text"},       // not a tag
    };
    for (const Case &c : cases)
        EXPECT_EQ(VKRichText::toQtHtml(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A summary row opens its paragraph inside the name's font run: name, description and value
// still share one line, on the row's own background.
TEST(RichText, ARowWhoseParagraphOpensInsideAFontStaysOneLine)
{
    const QString row = QStringLiteral(
        "<FONT face=\"Arial\" size=\"9\" color=\"clBlack\"><P bgcolor=\"#f1f6f6\" ><P ><B><IND x=\"10\">P003</B></FONT>"
        "<FONT  color=\"clNavy\"><IND x=\"150\">Set-point source</FONT>  "
        "<FONT  color=\"clBlack\"><IND x=\"350\"><B>External input</B></FONT></P>");
    QTextDocument doc;
    doc.setHtml(VKRichText::toQtHtml(row));
    EXPECT_EQ(doc.blockCount(), 1) << doc.toPlainText().toStdString();
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("P003")) && text.contains(QStringLiteral("Set-point source"))
                && text.contains(QStringLiteral("External input")))
        << text.toStdString();
    EXPECT_EQ(doc.firstBlock().blockFormat().background().color(), QColor(0xf1, 0xf6, 0xf6));
}

TEST(RichText, ColoursByNameAndBgrValue)
{
    EXPECT_EQ(VKRichText::colorFromBgr(13303807), QColor(255, 255, 202));   // balloon yellow
    EXPECT_EQ(VKRichText::colorFromName("clNavy"), QColor(0, 0, 128));
    EXPECT_EQ(VKRichText::colorFromName("CLRED"), QColor(255, 0, 0));
    EXPECT_EQ(VKRichText::colorFromName("$00800000"), QColor(0, 0, 128));   // navy as BGR
    EXPECT_FALSE(VKRichText::colorFromName("clNoSuchColour").isValid());
}

TEST(RichText, EscapedTextCannotInjectMarkup)
{
    const QString fromUnit = QStringLiteral("<B>name</B> & co");
    const QString shown = VKRichText::toQtHtml("<FONT color=clBlue>" + VKRichText::escape(fromUnit) + "</FONT>");
    EXPECT_EQ(shown, QStringLiteral("<font color=\"#0000ff\">&lt;B&gt;name&lt;/B&gt; &amp; co</font>"));
}

TEST(Bubble, ShowsConvertedTextAndClosesOnClick)
{
    BubbleWidget b;
    b.setHtml("<B>Select</B> the model");
    EXPECT_EQ(b.label()->text(), QStringLiteral("<b>Select</b> the model"));
    b.show();
    ASSERT_TRUE(b.isVisible());
    b.closeButton()->click();
    EXPECT_FALSE(b.isVisible());
}

TEST(Bubble, StaysUpUntilTheReleaseSoTheClickEndsOnTheBubble)
{
    BubbleWidget b;
    b.setHtml("Select the model");
    b.resize(200, 120);
    b.show();
    const QPoint inside(40, 60);
    QTest::mousePress(&b, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(b.isVisible()) << "closed on the press: the release would reach the control under it";
    QTest::mouseRelease(&b, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(b.isVisible());
}

// The window has the bubble's shape, pointer included, so that no corner shows where nothing
// draws transparent windows as such; it follows the pointer's side and the size.
TEST(Bubble, TheWindowHasTheBubblesShape)
{
    BubbleWidget b;
    b.resize(290, 96);
    b.setPointerPosition(BubbleWidget::TopLeft);
    QRegion shape = b.mask();
    EXPECT_TRUE(shape.contains(QPoint(145, 60)));    // the body
    EXPECT_TRUE(shape.contains(QPoint(6, 2)));       // the pointer's tip
    EXPECT_FALSE(shape.contains(QPoint(280, 5)));    // above the body, right of the pointer
    EXPECT_FALSE(shape.contains(QPoint(0, 95)));     // the rounded corner
    EXPECT_TRUE(shape.contains(QPoint(145, 95)));    // the bottom border line

    b.setPointerPosition(BubbleWidget::BottomRight);
    shape = b.mask();
    EXPECT_TRUE(shape.contains(QPoint(283, 93)));    // the pointer's tip, bottom right
    EXPECT_FALSE(shape.contains(QPoint(10, 90)));    // below the body, left of the pointer

    b.resize(400, 150);
    b.show();   // a hidden window hears of its new size when it shows
    EXPECT_TRUE(b.mask().contains(QPoint(390, 50)));
}
