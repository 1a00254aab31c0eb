/*
 * Turns report rows into the program's HTML list markup and keeps the row list the report is built
 * from. GetHTMLRow without arguments takes the name font and the VK-family choice from the active
 * recipe and passes them to the two-argument form. TVKPrintTab keeps Count and each row's fNum in
 * step with its vector.
 */
#include "TVKPrintTab.h"
#include "TVKRecipes.h"
#include "VKRecipeClass.h"

QString TVKPrintTabValue::GetHTMLRow() const
{
    const bool vk = VKIsVKFamily(PActiveRec);
    // With no active recipe the font face is empty.
    return GetHTMLRow(PActiveRec ? PActiveRec->ParNameFont : QString(), vk);
}

QString TVKPrintTabValue::GetHTMLRow(const QString &parNameFont, bool vkFamily) const
{
    const QString q = QStringLiteral("\"");
    QString s;
    // Parameter row: name, description and value are indented to x 10, then 150 (Arial) or 100,
    // then 350. Each colour switches to its Changed variant when Changed is set.
    if (fTitle.isEmpty()) {
        s += QStringLiteral("<FONT face=") + q + parNameFont + q + QStringLiteral(" size=") + q + QStringLiteral("9") + q +
             QStringLiteral(" color=") + q + (Changed ? NameColorChanged : NameColor) + q + QStringLiteral(">");
        if (!vkFamily)
            s += QStringLiteral("<P bgcolor=") + q + ((fNum % 2) ? QStringLiteral("#f1f6f6") : QStringLiteral("clWhite")) +
                 q + QStringLiteral(" >");
        s += QStringLiteral("<P >");
        s += QStringLiteral("<B><IND x=") + q + QStringLiteral("10") + q + QStringLiteral(">") + fName +
             QStringLiteral("</B></FONT>");
        s += QStringLiteral("<FONT  color=") + q + (Changed ? DescColorChanged : DescColor) + q + QStringLiteral(">") +
             QStringLiteral("<IND x=") + q + (parNameFont == QLatin1String("Arial") ? QStringLiteral("150") : QStringLiteral("100")) +
             q + QStringLiteral(">") + fDesc + QStringLiteral("</FONT>");
        s += QStringLiteral("  ");
        s += QStringLiteral("<FONT  color=") + q + (Changed ? ValColorChanged : ValColor) + q + QStringLiteral(">") +
             QStringLiteral("<IND x=") + q + QStringLiteral("350") + q + QStringLiteral("><B>") + fVal +
             QStringLiteral("</B></FONT></P>");
    } else {
        // Title row: a bold title in size 12 on a band shading from bgTitleColor to white,
        // preceded by a line break.
        s += QStringLiteral("<BR><P bgcolor=") + q + bgTitleColor + q + QStringLiteral("  bgcolorto=") + q +
             QStringLiteral("clWhite") + q + QStringLiteral("><FONT size=") + q + QStringLiteral("12") + q +
             QStringLiteral("><B><IND x=") + q + QStringLiteral("10") + q + QStringLiteral(">") + fTitle +
             QStringLiteral("</B></FONT></P>");
    }
    return s;
}

TVKPrintTabValue *TVKPrintTab::AddEmptyRow()
{
    Tab.push_back(std::make_unique<TVKPrintTabValue>());
    Count = uint16_t(Tab.size());
    // fNum is the count after the push, so the first row gets 1.
    Tab.back()->fNum = Count;
    return Tab.back().get();
}

TVKPrintTabValue *TVKPrintTab::LastRow() const
{
    return Tab.empty() ? nullptr : Tab.back().get();
}

void TVKPrintTab::DeletteLast()
{
    // Removing from an empty table does nothing.
    if (Tab.empty())
        return;
    Tab.pop_back();
    Count = uint16_t(Tab.size());
}

void TVKPrintTab::Clear()
{
    Tab.clear();
    Count = 0;
}
