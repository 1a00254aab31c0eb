#pragma once
// What the TEST pages of the VK58, SOLVARA/VK58E, TALIX M/CL/HP and TALIX PC/PN families share
// while they are still bare pages: the on-line button, the scanner, the title and access-level
// labels, and going on line (unit search with the wait box, model check, the family's polling
// thread). Each page class adds its own going off line and the members other code calls on it.
#include "ITestPage.h"
#include "VKTestSession.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class BusyIndicator;
class VKLinkView;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TVKRecipes;
class TVKStrumMBus;

class TVKTestPageForm : public QWidget, public ITestPage
{
    Q_OBJECT
public:
    explicit TVKTestPageForm(QWidget *parent = nullptr);
    ~TVKTestPageForm() override;

    // ---- ITestPage ----
    // Unit search ("Searching..."), model check, then the family's thread when there is none.
    // While a search runs elsewhere the button stays down and nothing else happens.
    void GoOnLine() override;
    // Title from the page's model name, access-level label from its recipe's test section.
    void VKLanguage() override;
    void CheckModel(int ForzaRefresh) override {}
    void FocusOnLine() override;
    QWidget *PageWidget() override { return this; }
    bool IsOnLine() const override { return OnLine; }

    // The page's life on line (created at first use, over the family's adapter and profile).
    TVKTestSession &Session();
    // What the page shows from the unit is not current (link lost, or off line after being on).
    bool IsStale() const;

    // The user pressed (down) or released the on-line button.
    void GBOnLineClick(bool down);

    // Model the page was made for (the active model when it was created).
    QString ModelKey;
    bool OnLine = false;
    QScrollArea *SBMain = nullptr;       // main scroll box
    QWidget *PanBody = nullptr;          // its contents
    QVBoxLayout *BodyLayout = nullptr;
    QLabel *lblTitle = nullptr;
    QPushButton *GBOnLine = nullptr;     // on-line toggle
    BusyIndicator *scanner = nullptr;
    QLabel *lblSecurity = nullptr;
    QLabel *lblLink = nullptr;           // "the unit does not answer" while the link is down
    QTimer tmrPolling;

protected:
    // The active instrument and recipe (the page always works on the active model).
    static TVKStrumMBus *ActiveStrum();
    static TVKRecipes *ActiveRecipe();

    // Unit search of the family; by default the port's general search.
    virtual bool SearchUnit();
    // The VK47/VK64 pages check the model even when the check is switched off in the options.
    virtual bool AlwaysCheckModel() const { return false; }
    // The TALIX HP page closes the port when it goes off line.
    virtual bool ClosesPortOffLine() const { return false; }
    // The family's polling thread.
    virtual IVKTestPoller &Poller() = 0;
    // How the page goes on and off line: the family's search, the model check before the thread
    // (always on the VK pages, else unless switched off), no relock word, the port left open.
    virtual TVKTestSession::Profile MakeProfile();
    bool ThreadExists() { return Session().ThreadExists(); }
    // Frees the thread, closing the port where the profile says so; the page's own off-line
    // extras stay in its GoOffLine.
    void SessionOffLine() { Session().GoOffLine(); }
    // The model check: the unit's type register against the page's model.
    bool CheckUnitModel();
    // The VK47/VK64 check: the low byte of the type register of the instrument in slot, with the
    // message naming the model and table revision the page expected.
    bool CheckByteUnitModel(int slot);
    // Button down, scanner running (on) / button up, scanner stopped (off).
    void ShowOnLine(bool on);
    // A control the user needs while the values are stale (the unit's address): never greyed.
    void KeepUsableWhenStale(QWidget *w);

private:
    bool m_inGoOnLine = false;
    bool m_followingSession = false;
    std::unique_ptr<TVKTestSession> m_session;
    VKLinkView *m_linkView = nullptr;
    std::vector<QWidget *> m_keepUsable;
};
