#pragma once
// The skeleton of every TEST page. It owns, once for all families: the on-line button and the
// page's one on-line state, the link scanner, the search indicator, the title and access-level
// labels, the session (unit search with the wait box, model check, the family's polling thread)
// and its refresh tick, and going on and off line. A family's page adds its controls, its
// logic and the hooks below; it keeps no on-line or off-line path of its own.
//
// Where things arrive, so that a behaviour common to every page is added here once:
//  - the on-line state changes only in SetOnlineState (the session's onlineChanged), which ends
//    in the page's OnLineChanged hook;
//  - every refresh tick of the session comes through OnTick, which ends in the page's RefreshTick;
//    after going on line the value area stays greyed (the head usable) until a tick has shown a
//    whole reading of the unit made since: before it the controls hold no value of the unit, and
//    a step from one would write a value computed from nothing;
//    the VK64 page is the one exception: it refreshes from its polling thread's callback after
//    each poll step (VKRefreshTestValue, queued to the GUI thread) and leaves RefreshTick empty,
//    so only OnTick's re-greying of a stale link reaches it through the tick;
//  - the unit search shows in SearchStarted / SearchFinished; a search that found a unit says so
//    only once the unit passed the page's check (the page went on line): a unit that is refused
//    meanwhile, its message open, is never shown as found;
//  - a click on the access-level label ends in SecurityLabelClicked.
//
// Two frames: the standard one (a scroll box whose head row holds the title, the access level,
// the search indicator, the scanner and the on-line button; the page inserts its controls into
// BodyLayout), or the page's own layout, into which the page places the shared controls it
// shows. Shared controls a page of its own layout does not place stay in a hidden holder.
#include "ITestPage.h"
#include "VKAreaGreyer.h"
#include "VKTestSession.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BusyIndicator;
class QAbstractSlider;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TVKAddressSpin;
class TVKRecipes;
class TVKStrumMBus;
class VKLinkView;
class VKLiveStepGuard;
class VKScanner;

class TVKTestPageForm : public QWidget, public ITestPage
{
    Q_OBJECT
public:
    enum class Frame { Standard, Own };

    explicit TVKTestPageForm(QWidget *parent = nullptr, Frame frame = Frame::Standard);
    ~TVKTestPageForm() override;

    // ---- ITestPage ----
    // Unit search ("Searching..."), model check, then the family's thread when there is none.
    // While a search runs elsewhere the button stays down and nothing else happens.
    void GoOnLine() override;
    // Frees the thread (closing the port or relocking where the profile says so) and shows the
    // page off line; safe on a page that is off line.
    void GoOffLine() override;
    // Title from the page's model name, access-level label from its recipe's test section.
    void VKLanguage() override;
    void CheckModel(int ForzaRefresh) override {}
    void FocusOnLine() override;
    QWidget *PageWidget() override { return this; }
    bool IsOnLine() const override { return OnLine; }
    // Off line as GoOffLine, then the reason in the link line.
    void TakeOffLine(const QString &why) override;

    // The page's life on line (created at first use, over the family's adapter and profile).
    TVKTestSession &Session();
    TVKTestSession &Session() const { return const_cast<TVKTestPageForm *>(this)->Session(); }
    // What the page shows from the unit is not current (link lost, or off line after being on).
    bool IsStale() const;
    // A slider whose steps write to the unit: no step off line (one message), without the focus
    // or while a message is open.
    VKLiveStepGuard *GuardLiveStep(QAbstractSlider *slider);

    // The user pressed (down) or released the on-line button. Released while the page's own
    // search runs, it calls the search off and the page stays off line.
    void GBOnLineClick(bool down);
    // A unit search runs on the port (this page's or another's): every control of the page that
    // could start an exchange with the unit is greyed meanwhile. The on-line button stays usable
    // during the page's own search (to call it off) and is greyed during another's.
    bool SearchBusy() const { return m_searchGrey.Greyed(); }
    // The page's "Save picture" button; null on a page without one.
    QAbstractButton *SnapshotButton() const { return m_snapshot; }

    // Model the page was made for (the active model when it was created).
    QString ModelKey;
    // The page's one on-line state (set by SetOnlineState only).
    bool OnLine = false;
    QScrollArea *SBMain = nullptr;       // main scroll box (standard frame)
    QWidget *PanBody = nullptr;          // its contents
    QVBoxLayout *BodyLayout = nullptr;
    QLabel *lblTitle = nullptr;
    QPushButton *GBOnLine = nullptr;     // on-line toggle
    VKScanner *scanner = nullptr;        // turns while on line; its colour shows the link
    QLabel *lblSerch = nullptr;          // search indicator: text and busy wheel
    BusyIndicator *CPSearch = nullptr;
    QLabel *lblSecurity = nullptr;       // access level; a click asks for a log-in where the page allows
    QLabel *lblLink = nullptr;           // "the unit does not answer" while the link is down

protected:
    // What the page works on: its session's unit once the session is made, before that the
    // program's (the page always works on the active model).
    TVKTestUnit Unit() const;
    TVKSerPortMBus *Port() const { return Unit().Port; }
    TVKStrumMBus *ActiveStrum() const { return Unit().Strum(); }
    TVKStrumMBus *StrumAt(int slot) const { return Unit().StrumAt(slot); }
    TVKRecipes *ActiveRecipe() const;
    // For a page's own unit check that refused the unit: off line, unless the check is taking a
    // unit back and missed one of its replies (then it has not met the unit and the link waits).
    void GoOffLineRefused();

    // ---- hooks of the family ----
    // The family's polling thread.
    virtual IVKTestPoller &Poller() = 0;
    // How the page goes on and off line: the family's search, the model check before the thread
    // (always on the VK pages, else unless switched off), no relock word, the port left open.
    virtual TVKTestSession::Profile MakeProfile();
    // The session itself; a page with a session of its own kind makes it here.
    virtual std::unique_ptr<TVKTestSession> MakeSession();
    // Unit search of the family; by default the port's general search.
    virtual bool SearchUnit();
    // The VK47/VK64 pages check the model even when the check is switched off in the options.
    virtual bool AlwaysCheckModel() const { return false; }
    // The TALIX HP page closes the port when it goes off line.
    virtual bool ClosesPortOffLine() const { return false; }
    // The page's set-up on line, right after the thread started for a unit that passed the model
    // check; false takes the page off line (the hook does that itself, with its message). None by
    // default.
    virtual bool CheckInitialValue() { return true; }
    // Before the search (e.g. the address field from the instrument).
    virtual void PrepareOnLine() {}
    // After a GoOnLine that left the page on line.
    virtual void WentOnLine() {}
    // Around the session going off line in GoOffLine.
    virtual void BeforeOffLine() {}
    virtual void AfterOffLine() {}
    // The page went on line (also again while on line) or off line; the shared controls are
    // already shown so.
    virtual void OnLineChanged(bool on) {}
    // One refresh tick of the session (not the VK64 page's refresh: see above).
    virtual void RefreshTick() {}
    // The link fell or came back. The page's refresh stops while it is down (and may not have run
    // since the first failure): what a page says of a link error outside the skeleton's scanner
    // and link line it says here.
    virtual void LinkStateChanged(bool live) { (void)live; }
    // Search indicator: "Searching...", then the found / not-found text (SearchTexts). A found
    // unit is said found once it passed the check; while it is being checked the indicator
    // stops and says nothing (SearchChecking).
    virtual void SearchStarted();
    virtual void SearchFinished(bool found);
    virtual void SearchChecking();
    // The unit found is of another model, or did not make it on line: nothing says it was found.
    virtual void UnitRejected();
    struct SearchTextSet {
        QString found = VKTestFoundText();
        QString notFound = VKTestNotFoundText();
        // The framed words some pages show: "...Found..." and "-- NOT Found --", in the language
        // of the tables.
        static SearchTextSet Framed()
        {
            return {QStringLiteral("...%1...").arg(VKTestFoundText()), QStringLiteral("-- %1 --").arg(VKTestNotFoundText())};
        }
    };
    SearchTextSet SearchTexts;
    // The user clicked the access-level label.
    virtual void SecurityLabelClicked() {}

    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;

    // A control the user needs while the values are stale (the unit's address): never greyed.
    void KeepUsableWhenStale(QWidget *w);
    // The page's box of the unit's address, read by the one address rule: when the page goes on
    // line (text that is no address keeps the page off line, nothing sent), on Enter and on a
    // move to another control of the page; an address taken reaches the page through the box's
    // addressCommitted. Once a refused edit ends the box shows the address in use: that of
    // the instrument strum gives (by default the page's active one).
    void SetAddressBox(TVKAddressSpin *box, std::function<TVKStrumMBus *()> strum = {});
    // The page's trend-scope and snapshot buttons, wired here the same on every page. Neither
    // talks to the unit: the scope shows only what was read (nothing while the unit is silent),
    // a snapshot is a picture of the page. Both stay usable while the values are stale.
    void AddScopeButton(QAbstractButton *b);
    void AddSnapshotButton(QAbstractButton *b);
    // The page's scope button opened the scope.
    virtual void ScopeOpened() {}
    // The part of the page whose contents came from the unit, greyed while stale; by default the
    // standard frame's body, or the whole page in a frame of its own.
    void SetLinkValueArea(QWidget *w);
    // A further part of the page greyed while stale, with the same controls kept: a pop-up
    // window or a panel laid over the page holds command controls outside the value area.
    void AddLinkValueArea(QWidget *w);

    bool ThreadExists() { return Session().ThreadExists(); }
    // The model check: the unit's type register against the page's model.
    bool CheckUnitModel();
    // The VK47/VK64 check: the low byte of the type register of the instrument in slot, with the
    // message naming the model and table revision the page expected.
    bool CheckByteUnitModel(int slot);
    // Shows the page on line or off line: the state, the button, the scanner; then OnLineChanged.
    // Every page shows its state on the button the same way, whatever took it on or off line.
    void SetOnlineState(bool on);
    // Lines of text the link line keeps room for (two unless a page says otherwise): a page that
    // sets it in a narrow column gives it more lines rather than a width the column lacks.
    void SetLinkLineLines(int lines);

private:
    void OnTick();
    // Follows the port's search indicator (the port may be made after the page).
    void WatchPortSearch();
    void UpdateSearchBusy();
    // The link line's least width: each of its texts within its lines, in any layout.
    void FitLinkLine();
    int m_linkLines = 2;

    bool m_inGoOnLine = false;
    TVKAddressSpin *m_addressBox = nullptr;
    bool m_foundUnchecked = false;   // the search found a unit whose check has not ended yet
    QWidget *m_spare = nullptr;
    std::unique_ptr<TVKTestSession> m_session;
    VKLinkView *m_linkView = nullptr;
    QWidget *m_valueArea = nullptr;
    QPointer<QAbstractButton> m_snapshot;
    std::vector<QPointer<QWidget>> m_extraAreas;
    std::vector<QWidget *> m_keepUsable;
    VKAreaGreyer m_searchGrey;
    QPointer<QObject> m_watchedPort;
    bool m_portSearching = false;
    void ApplyOnLineLook();
};
