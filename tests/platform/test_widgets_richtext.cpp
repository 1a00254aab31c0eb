#include "BubbleWidget.h"
#include "VKRichText.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include "QtPrinters.h"
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>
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
        {"plain 3 < 4 text", "plain 3 &lt; 4 text"},    // not a tag: a character
        {"Val >= 0 and <= 255", "Val >= 0 and &lt;= 255"},
        {"a <b and c", "a &lt;b and c"},                 // never closed: no tag
    };
    for (const Case &c : cases)
        EXPECT_EQ(VKRichText::toQtHtml(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A summary row (its paragraph opened inside the name's font run, code, description and value
// placed with IND marks) is one line of columns on the row's own background, and the values of
// rows with descriptions of any length start at the same place.
TEST(RichText, SummaryRowsAreOneLineOfColumnsWithTheValuesInOneColumn)
{
    auto row = [](const QString &code, const QString &desc, const QString &value, const char *bg) {
        return QStringLiteral("<FONT face=\"Arial\" size=\"9\" color=\"clBlack\"><P bgcolor=\"%4\" ><P ><B><IND x=\"10\">%1</B></FONT>"
                              "<FONT  color=\"clNavy\"><IND x=\"150\">%2</FONT>  "
                              "<FONT  color=\"clBlack\"><IND x=\"350\"><B>%3</B></FONT></P>")
            .arg(code, desc, value, QLatin1String(bg));
    };
    QTextDocument doc;
    doc.setTextWidth(800);
    doc.setHtml(VKRichText::toQtHtml(row("P003", "Set-point source", "External input", "#f1f6f6")
                                     + row("P124", "Rated load power zone 10", "10.0kW", "clWhite")));
    QList<QTextTable *> rows;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            rows << t;
    ASSERT_EQ(rows.size(), 2) << doc.toHtml().toStdString();
    const char *values[] = {"External input", "10.0kW"};
    QList<qreal> valueX;
    for (int r = 0; r < 2; ++r) {
        QTextTable *t = rows[r];
        EXPECT_EQ(t->rows(), 1);
        ASSERT_EQ(t->columns(), 4);
        EXPECT_EQ(t->cellAt(0, 3).firstCursorPosition().block().text(), QString::fromUtf8(values[r]));
        const QTextCharFormat valueFormat = t->cellAt(0, 3).firstCursorPosition().block().begin().fragment().charFormat();
        EXPECT_EQ(valueFormat.fontWeight(), QFont::Bold);
        valueX << doc.documentLayout()->blockBoundingRect(t->cellAt(0, 3).firstCursorPosition().block()).x();
    }
    EXPECT_EQ(rows[0]->cellAt(0, 1).firstCursorPosition().block().text(), "P003");
    EXPECT_EQ(rows[0]->cellAt(0, 2).firstCursorPosition().block().text().trimmed(), "Set-point source");
    EXPECT_EQ(rows[0]->format().background().color(), QColor(0xf1, 0xf6, 0xf6));
    EXPECT_EQ(valueX[0], valueX[1]);
    EXPECT_GE(valueX[0], 340);
}

// A paragraph with a single IND is an indent, not a row of columns.
TEST(RichText, ASingleIndentStaysAParagraph)
{
    QTextDocument doc;
    doc.setHtml(VKRichText::toQtHtml(QStringLiteral("<P><IND x=\"60\">indented text</P>")));
    EXPECT_TRUE(doc.rootFrame()->childFrames().isEmpty());
    EXPECT_TRUE(doc.toPlainText().endsWith(QStringLiteral("indented text")));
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
