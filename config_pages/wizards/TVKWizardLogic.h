#pragma once
// Behaviour shared by the step wizards (fast settings, new-recipe wizards): a fixed list of pages,
// of which some are "in the steps" (shown in the step bar and reachable with Next and Back), the
// active page, the step bar that follows it, the buttons each page offers, the help section each
// page shows and the balloons a wizard points at its controls. No widgets: TVKWizardFrame shows
// it, tests drive it directly.
//
// A wizard derives from it, gives the number of its pages and its language section, and supplies
// its rules through the virtual functions below (buttons per page, pages skipped when entered,
// what happens on entering a page, on Cancel, Finish and closing). After changing a state its
// rules read, it calls Refresh() so the frame shows the new buttons and help.
//
// Navigation: Next goes to the next page in the steps whose entry the wizard allows (Enterable),
// Back to the previous one; a page refused on entry is passed over in the same direction. From
// the last page Next wraps to the first when NextWraps is set, otherwise it stays. Cancel and
// Finish record the button, make the first page active and ask for the window to close.
#include <QObject>
#include <QString>
#include <vector>

class TVKWizardLogic : public QObject
{
    Q_OBJECT
public:
    // Value of LastButtonPressed.
    enum Button { BtnNone = 0, BtnNext = 1, BtnBack = 2, BtnCancel = 3, BtnFinish = 4 };
    // Direction of a page change: 0 when a page is made active directly (GoTo, Cancel, Finish).
    enum Direction { Direct = 0, Forward = 1, Backward = -1 };

    // Which of the four buttons of the status bar are shown.
    struct Buttons {
        bool next = false;
        bool back = false;
        bool cancel = true;
        bool finish = false;
        bool operator==(const Buttons &o) const
        {
            return next == o.next && back == o.back && cancel == o.cancel && finish == o.finish;
        }
    };
    // One step of the step bar: the page it stands for and its texts.
    struct Step {
        int page = 0;
        QString caption;
        QString description;
        bool failed = false;   // done, but not as it should have gone (the bar marks it so)
    };
    static constexpr int VisibleSteps = 5;

    // pageCount pages (indexes 0..pageCount-1), all in the steps; page 0 is active. section: the
    // wizard's language section (captions of the buttons and of the steps).
    TVKWizardLogic(int pageCount, const QString &section, QObject *parent = nullptr);
    ~TVKWizardLogic() override;

    int PageCount() const { return static_cast<int>(m_inSteps.size()); }
    int ActivePage() const { return m_active; }
    QString Section() const { return m_section; }
    // Text of a key of the wizard's section.
    QString Text(const QString &key) const;

    // ---- pages in the steps ----
    bool InSteps(int page) const;
    // Takes effect for navigation at once; the step bar changes at the next RebuildSteps().
    void SetInSteps(int page, bool inSteps);
    // Step bar from the pages in the steps, in page order, texts from StepTitle/StepSubtitle.
    void RebuildSteps();
    const std::vector<Step> &Steps() const { return m_steps; }
    // Index in Steps() of the active page (-1 when it is not a step); the steps before it are done.
    int ActiveStep() const;
    // First of the (at most five) steps the bar shows; the active step is always among them.
    int FirstVisibleStep() const;

    // ---- navigation (the user's buttons) ----
    bool NextWraps = false;
    // False when there is no page to go to (the active page stays).
    bool Next();
    bool Back();
    void Cancel();
    void Finish();
    // The user closed the window (close box, or after Cancel and Finish): the wizard resets.
    void Closed();
    // Makes page active without rules of direction (Enterable is not asked); PageEntered runs.
    void GoTo(int page);
    Button LastButtonPressed() const { return m_lastButton; }

    // ---- what the frame shows for the active page ----
    Buttons CurrentButtons() const { return ButtonsFor(m_active); }
    // Help section of the page's help panel group; empty: the group keeps what it shows.
    virtual QString HelpSection(int page) const;
    // Tells the frame to show the state again.
    void Refresh();

signals:
    // Active page, buttons, help or step bar changed.
    void changed();
    // The wizard points a balloon with text at the control named anchor (object name).
    void balloonRequested(const QString &anchor, const QString &text);
    // The window should close (after Cancel and Finish).
    void closeRequested();

protected:
    // Buttons of a page. By default: the first page Next and Cancel; the last page Back, Cancel and
    // Finish; the others Back, Next and Cancel.
    virtual Buttons ButtonsFor(int page) const;
    // Whether Next (Forward) or Back (Backward) may stop on page; false passes over it.
    virtual bool Enterable(int page, Direction dir) const;
    // Runs after page became active (also for GoTo, Cancel and Finish with Direct).
    virtual void PageEntered(int page, Direction dir);
    virtual void OnCancel();
    // Finish pressed, while the page it was pressed on is still shown (a last question).
    virtual void BeforeFinish();
    virtual void OnFinish();
    virtual void OnClosed();
    // Texts of a page's step: by default keys "Step<n>_Title" and "Step<n>_Subtitle".
    virtual QString StepTitle(int page) const;
    virtual QString StepSubtitle(int page) const;
    // A step whose work did not go whole (a send that stopped): false by default.
    virtual bool StepFailed(int page) const;

    void RequestBalloon(const QString &anchor, const QString &text);

private:
    bool move(Direction dir);
    void activate(int page, Direction dir);

    QString m_section;
    std::vector<bool> m_inSteps;
    std::vector<Step> m_steps;
    int m_active = 0;
    Button m_lastButton = BtnNone;
};
