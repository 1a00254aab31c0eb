/*
 * Checks TVKMenu, a list of operator lines. The tests cover which modes each menu level reports,
 * what each added line keeps, and how picking a line marks it visited and highlights it alone.
 * They also cover how clearing empties the list but keeps the level. Each test builds its own
 * menu, so no state is shared between them.
 */
#include "TVKMenu.h"
#include <gtest/gtest.h>

namespace {
const QString kLine1 = QStringLiteral("<IMG src=\"idx:8\"> Load <IMG src=\"idx:8\"><BR>");
const QString kLine2 = QStringLiteral("<IMG src=\"idx:8\"> Firing<BR>");
}

TEST(Menu, NewListAndLevels)
{
    TVKMenu m;
    EXPECT_EQ(m.VKMenuLevel, _ML_NORMAL);
    EXPECT_EQ(m.LineSpacing, 3);
    EXPECT_EQ(m.VKCountOperator, 0);
    EXPECT_EQ(m.VKOperatorGetText(), QString());
    EXPECT_TRUE(m.VKOperatorGetText().isEmpty());

    struct Case {
        int16_t level;
        bool expert;
        bool vk;
    } cases[] = {{_ML_NORMAL, false, false}, {_ML_EXPERT, true, false}, {_ML_VK, false, true}, {3, false, false}};
    for (const Case &c : cases) {
        m.VKMenuLevel = c.level;
        EXPECT_EQ(m.IsExpertMode(), c.expert) << c.level;
        EXPECT_EQ(m.IsVKMode(), c.vk) << c.level;
    }
}

TEST(Menu, LinesKeepTheirFieldsAndConcatenate)
{
    TVKMenu m;
    m.VKAddOperatorItem(kLine1, 7);
    m.VKAddOperatorItemFilt(kLine2, 9, 4, QStringLiteral("Grp>=10"));
    ASSERT_EQ(m.VKCountOperator, 2);
    const TVKMenuItem &a = m.VKOperator[0];
    const TVKMenuItem &b = m.VKOperator[1];
    EXPECT_EQ(a.Position, 7);
    // Added without a filter, a line gets filter column 1 and an empty condition.
    EXPECT_EQ(a.FiltColumn, 1);
    EXPECT_TRUE(a.FiltCond.isEmpty());
    EXPECT_EQ(a.Text, kLine1);
    EXPECT_EQ(a.NormalText, kLine1);
    // The selected form wraps the line in a tinted paragraph with blue bold text, while the normal
    // form stays the raw line.
    EXPECT_EQ(a.SelectedText, "<P bgcolor=\"#D8E4F8\" ><FONT  color=\"clBlue\"><B>" + kLine1 + "</B></FONT></P>");
    EXPECT_FALSE(a.Checked);
    EXPECT_EQ(b.FiltColumn, 4);
    EXPECT_EQ(b.FiltCond, "Grp>=10");
    EXPECT_EQ(b.Position, 9);
    EXPECT_EQ(m.VKOperatorGetText(), kLine1 + kLine2);
}

TEST(Menu, PickingMarksVisitedOnceAndHighlights)
{
    TVKMenu m;
    m.VKAddOperatorItem(kLine1, 1);
    m.VKAddOperatorItem(kLine2, 2);
    ASSERT_TRUE(m.PickOperator(0));
    const QString visited = QStringLiteral("<IMG src=\"idx:1\"> Load <IMG src=\"idx:8\"><BR>");
    EXPECT_TRUE(m.VKOperator[0].Checked);
    EXPECT_EQ(m.VKOperator[0].NormalText, visited) << "only the first image tag changes";
    EXPECT_EQ(m.VKOperator[0].Text, TVKMenuItem::HighlightOf(visited));
    EXPECT_EQ(m.VKOperatorGetText(), TVKMenuItem::HighlightOf(visited) + kLine2);

    ASSERT_TRUE(m.PickOperator(1));
    EXPECT_EQ(m.VKOperator[0].Text, visited) << "the other line falls back to normal";
    EXPECT_EQ(m.VKOperator[1].Text, TVKMenuItem::HighlightOf("<IMG src=\"idx:1\"> Firing<BR>"));

    // A second Check leaves the line alone (its second tag stays not visited).
    TVKMenuItem &line = m.VKOperator[0];
    line.UnSelect();
    line.Check();
    EXPECT_EQ(line.NormalText, visited);
    EXPECT_EQ(line.Text, visited);
    // With two lines, index 2 is one past the end and -1 is below it, so both picks are refused.
    EXPECT_FALSE(m.PickOperator(2));
    EXPECT_FALSE(m.PickOperator(-1));
}

TEST(Menu, UnselectAllLeavesASingleLineHighlighted)
{
    TVKMenu one;
    one.VKAddOperatorItem(kLine2, 1);
    one.VKOperator[0].Select();
    // With only one line, unselecting all keeps its highlight, so Text still equals SelectedText.
    one.UnSelectAllOperator();
    EXPECT_EQ(one.VKOperator[0].Text, one.VKOperator[0].SelectedText);

    TVKMenu two;
    two.VKAddOperatorItem(kLine1, 1);
    two.VKAddOperatorItem(kLine2, 2);
    two.VKOperator[0].Select();
    two.VKOperator[1].Select();
    two.UnSelectAllOperator();
    // With two lines, every highlight is dropped and the joined text is the plain lines again.
    EXPECT_EQ(two.VKOperatorGetText(), kLine1 + kLine2);
}

TEST(Menu, ClearThenAddGivesOneLine)
{
    TVKMenu m;
    m.VKMenuLevel = _ML_VK;
    m.VKAddOperatorItem(kLine1, 1);
    m.VKAddOperatorItem(kLine2, 2);
    m.VKClearAll();
    EXPECT_EQ(m.VKCountOperator, 0);
    EXPECT_TRUE(m.VKOperatorGetText().isEmpty());
    EXPECT_EQ(m.VKMenuLevel, _ML_VK) << "clearing the lines keeps the page's level";
    m.VKAddOperatorItem(kLine2, 5);
    ASSERT_EQ(m.VKCountOperator, 1);
    EXPECT_EQ(m.VKOperator[0].Position, 5);
    // The lookup goes by Position, not by index: 5 is the new line's, and 1 went with the clear.
    EXPECT_NE(m.FindByPosition(5), nullptr);
    EXPECT_EQ(m.FindByPosition(1), nullptr);
}
