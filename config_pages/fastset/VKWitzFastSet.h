#pragma once
// Behaviour of the fast-settings wizard (TFormWitzFastSet shows it): connect to a TALIX C-family
// or TALIX S unit, or use the running polling thread; check the unit's model and type; pick the
// kind of load; compare the proposed values with the unit's; accept the disclaimer; send.
//
// Pages: 0 START, 1 Load Connection, 2 Disclaimer (skipped both ways when "Disclaimer.txt" is
// missing), 3 Send, 4..9 never shown, 10 End. Next from the last page wraps to START.
//
// Opening the wizard changes no recipe value: it keeps its own copy of the load voltage, load
// current and unit size (parameters 37, 38, 62), taken from the live values when it is shown. The
// recipe changes only through the connection read (the unit's registers are copied into it) and
// the user's edits of the load voltage and current. Edits in the proposal grid change the table
// only.
//
// Sending is a timer-driven sequence: with the thread, a forced write per parameter and its
// companion with 200 ms pauses, then 37 and 38; without it, direct writes on the active instrument
// (unlocked first on the units that need it, locked again after). Every write that was not
// confirmed is collected; the end reports them in red, or the success text when there is none.
#include "TVKWizardLogic.h"
#include "VKFastTune.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TVKRecipes;
class TVKValue;

// The unit as the wizard reaches it: through the running C-family thread, or directly on the
// port's active instrument. Tests give their own.
class IVKFastSetLink
{
public:
    virtual ~IVKFastSetLink() = default;
    // PollingTalixZelx exists.
    virtual bool ThreadRunning() const = 0;
    // Unit search with the wait box; true when found.
    virtual bool Search() = 0;
    // The active instrument's last transaction failed.
    virtual bool LastFailed() const = 0;
    // Registers 1..100 and 101..160 in two block reads into the image; true when both succeeded.
    virtual bool ReadBlocks() = 0;
    // Cached register n of the active instrument.
    virtual uint16_t Word(int n) const = 0;
    // The instrument's model code (VKType).
    virtual uint16_t ModelCode() const = 0;
    // Forced write through the thread (bounded wait); true when confirmed.
    virtual bool ForceWrite(int par, uint16_t value) = 0;
    // Direct single-register write on the active instrument; true when it went through.
    virtual bool DirectWrite(int par, uint16_t value) = 0;
};

// The link on the program's port's active instrument and the C-family thread.
class VKFastSetPortLink : public IVKFastSetLink
{
public:
    bool ThreadRunning() const override;
    bool Search() override;
    bool LastFailed() const override;
    bool ReadBlocks() override;
    uint16_t Word(int n) const override;
    uint16_t ModelCode() const override;
    bool ForceWrite(int par, uint16_t value) override;
    bool DirectWrite(int par, uint16_t value) override;
};

class TVKWitzFastSet : public TVKWizardLogic
{
    Q_OBJECT
public:
    enum Page { PgStart = 0, PgLoad = 1, PgDisclaimer = 2, PgSend = 3, PgEnd = 10, PgCount = 11 };
    static constexpr int GroupCount = 8;
    static constexpr int SendPauseMs = 200;

    // link: null uses VKFastSetPortLink.
    explicit TVKWitzFastSet(IVKFastSetLink *link = nullptr, QObject *parent = nullptr);
    ~TVKWitzFastSet() override;

    // ---- opening ----
    // FormShow: works on rec (the active recipe); START active, empty grid, steps rebuilt.
    void FormShow(TVKRecipes *rec);
    TVKRecipes *Recipe() const { return m_rec; }
    // Program folder + "Disclaimer.txt".
    QString DisclaimerFileName;
    bool DisclaimerExists() const;
    // The disclaimer's lines (HTML allowed); empty when the file is missing.
    QStringList DisclaimerLines() const;
    // The file the two above read: DisclaimerFileName, or its text in the active language.
    QString DisclaimerFileShown() const;

    // ---- user actions ----
    void GBConnectClick();
    // A group selector of the application pager was clicked.
    void GroupClicked(int group);
    // A load-type item was chosen (its tag is the application type; 0 the header item).
    // caption: the item's text as the list shows it, for the Send page's summary.
    void LoadTypeSelected(int appType, const QString &caption = QString());
    // Load voltage (37) or current (38) field: an arrow step while focused stores the value; Enter
    // or leaving the field stores it only within the parameter's range. True when stored.
    bool LoadValueStepped(int par, double value);
    bool LoadValueCommitted(int par, double value);
    void SetDisclaimerAccepted(bool accepted);
    // "Send Data to the Unit".
    void SendClick();

    // ---- state shown by the form ----
    uint16_t APP_Type = 0;
    bool SM_Step1 = false;
    bool bUnitConnected = false;
    bool bAppSelected = false;
    bool bOp1FirstAccess = true;
    bool DisclaimerAccepted = false;
    QString lblSerch;
    bool Searching = false;          // the circular progress spins
    bool ConnectShown() const;
    bool ConnectEnabled = true;
    bool LoadEditsEnabled = false;   // SE37, SE38
    bool AppPagerVisible = false;
    std::array<bool, GroupCount> GroupVisible{};
    int FirstGroup = 0;              // group shown first for the unit type
    QStringList UnitDescription;     // LBUnitDescription, program markup per line
    // Engineering value and decimals of the wizard's load voltage / current / unit size.
    double LoadValue(int par) const;
    int LoadDecimals(int par) const;
    uint16_t LoadRaw(int par) const;
    // Proposal table (null before a load type is chosen) and its grid.
    TFastTuneTab *FastTuneTab() const { return m_tab.get(); }
    TVKFastTuneGridModel &Grid() { return m_grid; }
    bool SendEnabled() const;
    // The Send page's summary (program markup per line): the unit, the load type and every value
    // the send writes, with the unit's value beside the one sent.
    QStringList SendSummary() const;

    // ---- sending ----
    bool Sending() const { return m_sending; }
    int SendPosition() const { return m_sendPos; }
    int SendMaximum() const { return m_sendMax; }
    struct FailedWrite {
        int par;
        uint16_t value;
    };
    const std::vector<FailedWrite> &FailedWrites() const { return m_failed; }
    // The red report of the last send ("" when every write went through).
    QString SendReport() const;
    // Runs the sequence up to its next pause (the timer calls it; tests may call it instead).
    void SendTick();
    // How the pause before the next tick is taken: by default the wizard's timer. A test installs
    // its own clock and then calls SendTick itself.
    using Scheduler = std::function<void(int ms)>;
    void SetScheduler(Scheduler s);

    QString HelpSection(int page) const override;

    // Application types of the pager's groups, in group order (the header item, type 0, first).
    struct LoadItem {
        const char *caption;
        int appType;
    };
    static std::vector<LoadItem> GroupItems(int group);
    static const char *GroupCaption(int group);
    // Groups shown for a unit type (register 36) and the group shown first.
    static std::array<bool, GroupCount> GroupsForType(uint16_t r36);
    static int FirstGroupForType(uint16_t r36);

protected:
    Buttons ButtonsFor(int page) const override;
    bool Enterable(int page, Direction dir) const override;
    void PageEntered(int page, Direction dir) override;
    void OnFinish() override;
    void OnClosed() override;

private:
    struct Action {
        enum Kind { Write, Pause, Progress, Relock } kind;
        int par = 0;
        uint16_t value = 0;
    };
    bool typeCheck(bool readOk);
    void failedCheck(bool readOk);
    void connected();
    void fillDescription();
    void fillTable();
    void setLoadRaw(int par, uint16_t raw);
    void finishSend(bool aborted);
    TVKValue *par(int n) const;
    int loadIndex(int par) const;

    IVKFastSetLink *m_link;
    std::unique_ptr<IVKFastSetLink> m_ownLink;
    TVKRecipes *m_rec = nullptr;
    std::unique_ptr<TFastTuneTab> m_tab;
    TVKFastTuneGridModel m_grid;
    bool m_groupClickedOnce = false;
    QString m_loadCaption;
    // Raw words of 37, 38, 62 as the wizard holds them.
    std::array<uint16_t, 3> m_load{};

    bool m_sending = false;
    bool m_sendThread = false;
    int m_sendPos = 0;
    int m_sendMax = 0;
    std::vector<Action> m_actions;
    size_t m_next = 0;
    std::vector<FailedWrite> m_failed;
    QTimer m_sendTimer;
    Scheduler m_scheduler;
};
