#pragma once
// Rows of the recipe report: built by TFormTalReport::VKRefresh, rendered as HTML by the Simple
// pages' summaries (GetHTMLRow) and laid out on paper by the report printer.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TVKPrintTabValue
{
public:
    QString fTitle;   // title of a topic or group; empty for a parameter row
    QString fPar;     // "P001 RW", the VK parameter number, " " or " - " for note rows
    uint16_t fNum = 0;   // 1-based position in the list
    QString fName;
    QString fDesc;
    QString fVal;
    QString bgTitleColor = QStringLiteral("#7Fc8c7");
    QString TitleColor = QStringLiteral("clBlack");
    QString NameColor = QStringLiteral("clBlack");
    QString DescColor = QStringLiteral("clBlack");
    QString ValColor = QStringLiteral("clBlack");
    QString TitleColorChanged = QStringLiteral("clBlack");
    QString NameColorChanged = QStringLiteral("clBlack");
    QString DescColorChanged = QStringLiteral("clBlack");
    QString ValColorChanged = QStringLiteral("clBlack");
    bool Changed = false;

    // The row in the markup of the program's HTML lists, for the active recipe (its name font;
    // the VK47 and VK64 rows carry no striped paragraph).
    QString GetHTMLRow() const;
    QString GetHTMLRow(const QString &parNameFont, bool vkFamily) const;
};

class TVKPrintTab
{
public:
    QString SerialNumber;
    QString bgTitleColor = QStringLiteral("#7FC8C7");
    uint16_t Count = 0;
    std::vector<std::unique_ptr<TVKPrintTabValue>> Tab;

    // Appends a row with empty texts whose fNum is its 1-based position.
    TVKPrintTabValue *AddEmptyRow();
    TVKPrintTabValue *LastRow() const;
    void DeletteLast();
    void Clear();
};
