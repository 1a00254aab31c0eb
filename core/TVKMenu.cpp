/*
 * Builds and updates the operator lines of a TVKMenu. Each added line keeps a plain text and a
 * copy wrapped in a blue bold highlighted paragraph, and Text holds one or the other. Picking a
 * line sets every line back to plain, then marks the picked one visited and highlighted.
 * VKCountOperator follows the list size on each add and clear.
 */
#include "TVKMenu.h"

QString TVKMenuItem::HighlightOf(const QString &normalText)
{
    // The blanks inside the tags are kept as the pages have always produced them.
    return QStringLiteral("<P bgcolor=\"#D8E4F8\" ><FONT  color=\"clBlue\"><B>") + normalText
        + QStringLiteral("</B></FONT></P>");
}

void TVKMenuItem::Check()
{
    if (Checked)
        return;
    // Only the first call rewrites the texts; later calls return early, so the visited image is
    // set once.
    Checked = true;
    QString t = Text;
    // Only the first "idx:8" is replaced: a text holding two keeps the second as it was.
    const int at = t.indexOf(QLatin1String("idx:8"));
    if (at >= 0)
        t.replace(at, 5, QStringLiteral("idx:1"));
    Text = t;
    NormalText = t;
    SelectedText = HighlightOf(t);
}

TVKMenuItem &TVKMenu::VKAddOperatorItem(const QString &text, int16_t position)
{
    TVKMenuItem item;
    item.Position = position;
    item.Text = text;
    item.NormalText = text;
    item.SelectedText = TVKMenuItem::HighlightOf(text);
    VKOperator.append(item);
    VKCountOperator = VKOperator.size();
    return VKOperator.last();
}

TVKMenuItem &TVKMenu::VKAddOperatorItemFilt(const QString &text, int16_t position, int16_t column,
                                            const QString &condition)
{
    // The reference points at the line just appended and stays usable here because nothing is
    // added in between.
    TVKMenuItem &item = VKAddOperatorItem(text, position);
    item.FiltCond = condition;
    item.FiltColumn = column;
    return item;
}

QString TVKMenu::VKOperatorGetText() const
{
    QString s;
    for (const TVKMenuItem &item : VKOperator)
        s += item.Text;
    return s;
}

void TVKMenu::UnSelectAllOperator()
{
    if (VKOperator.size() < 2)
        return;
    for (TVKMenuItem &item : VKOperator)
        item.UnSelect();
}

void TVKMenu::VKClearAll()
{
    while (!VKOperator.isEmpty())
        VKOperator.removeLast();
    VKCountOperator = 0;
}

TVKMenuItem *TVKMenu::FindByPosition(int16_t p)
{
    for (TVKMenuItem &item : VKOperator)
        if (item.Position == p)
            return &item;
    return nullptr;
}

bool TVKMenu::PickOperator(int index)
{
    if (index < 0 || index >= VKOperator.size())
        return false;
    // The reset comes first so that the picked line is the only one left highlighted.
    UnSelectAllOperator();
    TVKMenuItem &item = VKOperator[index];
    item.Check();
    item.Select();
    return true;
}
