/*
 * Holds the page and step state that frames display. It tracks the active page and which pages
 * count as steps, and emits changed() after each state change. Subclasses adjust it through the
 * virtual hooks: Enterable, PageEntered, the close hooks, step texts and help sections. The step
 * list is built only by RebuildSteps, so a SetInSteps change shows after the next rebuild.
 */
#include "TVKWizardLogic.h"

#include "VKFuncLang.h"

#include <algorithm>

// The step flags list has at least one entry, even for a page count of zero.
TVKWizardLogic::TVKWizardLogic(int pageCount, const QString &section, QObject *parent)
    : QObject(parent), m_section(section), m_inSteps(static_cast<size_t>(std::max(pageCount, 1)), true)
{
}

TVKWizardLogic::~TVKWizardLogic() = default;

QString TVKWizardLogic::Text(const QString &key) const
{
    return LNG_GetString(m_section, key);
}

bool TVKWizardLogic::InSteps(int page) const
{
    // Pages out of range are never steps.
    return page >= 0 && page < PageCount() && m_inSteps[static_cast<size_t>(page)];
}

void TVKWizardLogic::SetInSteps(int page, bool inSteps)
{
    if (page >= 0 && page < PageCount())
        m_inSteps[static_cast<size_t>(page)] = inSteps;
}

void TVKWizardLogic::RebuildSteps()
{
    m_steps.clear();
    for (int p = 0; p < PageCount(); ++p) {
        if (InSteps(p))
            m_steps.push_back(Step{p, StepTitle(p), StepSubtitle(p), StepFailed(p)});
    }
    emit changed();
}

int TVKWizardLogic::ActiveStep() const
{
    // Returns -1 when the active page is not among the steps.
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].page == m_active)
            return static_cast<int>(i);
    }
    return -1;
}

int TVKWizardLogic::FirstVisibleStep() const
{
    const int count = static_cast<int>(m_steps.size());
    if (count <= VisibleSteps)
        return 0;
    const int active = std::max(ActiveStep(), 0);
    // The active step sits in the middle of the bar where it can.
    return std::clamp(active - VisibleSteps / 2, 0, count - VisibleSteps);
}

bool TVKWizardLogic::Next()
{
    m_lastButton = BtnNext;
    return move(Forward);
}

bool TVKWizardLogic::Back()
{
    m_lastButton = BtnBack;
    return move(Backward);
}

bool TVKWizardLogic::move(Direction dir)
{
    const int n = PageCount();
    int p = m_active;
    // Each page is looked at once at most, so a wizard that refuses every page cannot loop.
    for (int tries = 0; tries < n; ++tries) {
        p += dir;
        // With NextWraps, Next on the last page goes on from page 0. Otherwise it stops there.
        if (p >= n) {
            if (!NextWraps)
                return false;
            p = 0;
        }
        // Back from page 0 fails rather than wrapping.
        if (p < 0)
            return false;
        // Coming round to the active page means no other page could be entered.
        if (p == m_active)
            return false;
        if (InSteps(p) && Enterable(p, dir)) {
            activate(p, dir);
            return true;
        }
    }
    return false;
}

void TVKWizardLogic::Cancel()
{
    m_lastButton = BtnCancel;
    // Returns to page 0 before OnCancel, so the hook and the frame see the reset. closeRequested
    // is emitted last.
    activate(0, Direct);
    OnCancel();
    emit changed();
    emit closeRequested();
}

void TVKWizardLogic::Finish()
{
    m_lastButton = BtnFinish;
    // Runs while the finishing page is still active.
    BeforeFinish();
    activate(0, Direct);
    OnFinish();
    emit changed();
    emit closeRequested();
}

void TVKWizardLogic::Closed()
{
    OnClosed();
    emit changed();
}

void TVKWizardLogic::GoTo(int page)
{
    // Skips the InSteps and Enterable checks that move applies.
    if (page >= 0 && page < PageCount())
        activate(page, Direct);
}

void TVKWizardLogic::activate(int page, Direction dir)
{
    // Set before PageEntered, so the hook sees the new page as active.
    m_active = page;
    PageEntered(page, dir);
    emit changed();
}

QString TVKWizardLogic::HelpSection(int) const
{
    return QString();
}

void TVKWizardLogic::Refresh()
{
    emit changed();
}

TVKWizardLogic::Buttons TVKWizardLogic::ButtonsFor(int page) const
{
    Buttons b;
    b.cancel = true;
    // Page 0 offers Next, and the last page offers Back and Finish. Every other page offers Back
    // and Next, and Cancel is always offered.
    if (page == 0) {
        b.next = true;
    } else if (page == PageCount() - 1) {
        b.back = true;
        b.finish = true;
    } else {
        b.back = true;
        b.next = true;
    }
    return b;
}

bool TVKWizardLogic::Enterable(int, Direction) const
{
    return true;
}

void TVKWizardLogic::PageEntered(int, Direction) {}
void TVKWizardLogic::OnCancel() {}
void TVKWizardLogic::OnFinish() {}
void TVKWizardLogic::OnClosed() {}

QString TVKWizardLogic::StepTitle(int page) const
{
    // Keyed by page number, not step index, so hiding a page does not shift the texts.
    return Text(QStringLiteral("Step%1_Title").arg(page));
}

QString TVKWizardLogic::StepSubtitle(int page) const
{
    return Text(QStringLiteral("Step%1_Subtitle").arg(page));
}

bool TVKWizardLogic::StepFailed(int) const
{
    return false;
}

void TVKWizardLogic::BeforeFinish() {}

void TVKWizardLogic::RequestBalloon(const QString &anchor, const QString &text)
{
    emit balloonRequested(anchor, text);
}
