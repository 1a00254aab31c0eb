#pragma once
// Greys a part of a page and gives it back as it was. Direct children of the area are disabled,
// except the controls the user still needs (kept), whose containers are entered instead so that
// their siblings are greyed; a scroll box keeps its bars. A part the page itself had disabled is
// neither touched nor given back; two greyers over the same page (stale values, a running search)
// each give back only what they disabled themselves.
#include <QPointer>
#include <QWidget>

#include <vector>

class VKAreaGreyer
{
public:
    void SetArea(QWidget *area);
    // A further part greyed with the area (a pop-up window of the page, a panel laid over it).
    void AddArea(QWidget *area);
    void Keep(QWidget *w);
    bool Greyed() const { return m_greyed; }
    // Greys the area (nothing when already greyed).
    void Grey();
    // Enables again what Grey disabled.
    void Restore();
    // While greyed: greys again what the page has enabled since (a page's tick may enable a
    // control by the unit's state).
    void Regrey();

private:
    bool keeps(QWidget *w) const;
    void greyOut(QWidget *w);

    std::vector<QPointer<QWidget>> m_areas;   // the area first, then the parts added
    std::vector<QPointer<QWidget>> m_keep;
    std::vector<QPointer<QWidget>> m_disabled;
    bool m_greyed = false;
};
