#pragma once
// Option list of the guided Simple pages: the page's menu level (which decides whether the Expert
// and Scale tabs and the VK groups are offered) and a list of "operator" lines, each an HTML
// fragment whose image tag tells whether the line has been visited ("idx:8" not yet, "idx:1" once).
#include <QList>
#include <QString>
#include <cstdint>

constexpr int16_t _ML_NORMAL = 0;
constexpr int16_t _ML_EXPERT = 1;  // the Expert tab is offered
constexpr int16_t _ML_VK = 2;      // the Expert and Scale tabs and the VK groups are offered

class TVKMenuItem
{
public:
    QString FiltCond;          // filter the page applies to its grid when the line is chosen
    int16_t FiltColumn = 1;    // grid column of the filter
    QString NormalText;
    QString SelectedText;
    QString Text;              // as currently shown: NormalText or SelectedText
    bool Checked = false;      // visited
    int16_t Position = 0;      // the page's own number of the line

    void Select() { Text = SelectedText; }
    void UnSelect() { Text = NormalText; }
    // Marks the line visited once: its first "idx:8" becomes "idx:1".
    void Check();

    static QString HighlightOf(const QString &normalText);
};

class TVKMenu
{
public:
    QList<TVKMenuItem> VKOperator;
    int32_t VKCountOperator = 0;
    int16_t VKMenuLevel = _ML_NORMAL;
    int16_t LineSpacing = 3;

    TVKMenuItem &VKAddOperatorItem(const QString &text, int16_t position);
    TVKMenuItem &VKAddOperatorItemFilt(const QString &text, int16_t position, int16_t column,
                                       const QString &condition);
    QString VKOperatorGetText() const;
    // With a single line the highlight stays (it is the only choice).
    void UnSelectAllOperator();
    void VKClearAll();

    bool IsExpertMode() const { return VKMenuLevel == _ML_EXPERT; }
    bool IsVKMode() const { return VKMenuLevel == _ML_VK; }

    // The line whose Position is p, or null.
    TVKMenuItem *FindByPosition(int16_t p);
    // What a page does when a line is picked: all lines back to normal, then the picked one is
    // marked visited and highlighted. Returns false for an index outside the list.
    bool PickOperator(int index);
};
