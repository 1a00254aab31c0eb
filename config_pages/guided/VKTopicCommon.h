#pragma once
// What the VK47 and VK64 topic pages decide alike, without widgets: the stored option of a page
// and the options it offers, the help section of a number, the hint of a value editor and the
// store of an engineering value.
#include <QString>
#include <array>

class TVKRecipes;
class TVKValue;

struct TVKTopicView
{
    int checked = 0;                     // option code stored in the recipe (0: none matches)
    std::array<bool, 6> enabled{};       // per option code 1..5 (index 0 unused)
};

// Options 1..count all offered, the stored code checked when it is one of them (none without a field).
TVKTopicView VKTopicView(const TVKValue *field, int count);

// Help section of number n (1..Numbers-1) of page (1..Pages-1) in a table of sections by page and
// number; empty where the table has none.
template <int Pages, int Numbers>
QString VKTopicHelp(const char *const (&table)[Pages][Numbers], int page, int n)
{
    if (page < 1 || page >= Pages || n < 1 || n >= Numbers || !table[page][n])
        return QString();
    return QLatin1String(table[page][n]);
}

// Hint of an editor on enter: "<UMMin> - <max><UM>".
QString VKEditorHint(const TVKValue &p, long double max);

// The user's committed engineering value into the recipe value (out of range: the red message,
// nothing stored); the recipe is marked changed. True when stored.
bool VKStoreEngineering(TVKRecipes &rec, TVKValue *p, double value);
