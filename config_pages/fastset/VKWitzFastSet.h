#pragma once
// Behaviour of the fast-settings wizard (TFormWitzFastSet shows it): connect to a TALIX C-family
// or TALIX S unit, or use the running polling thread; check the unit's model and type; pick the
// kind of load; compare the proposed values with the unit's; accept the disclaimer; send.
//
// Pages: 0 START, 1 Load Connection, 2 Disclaimer (skipped both ways when "Disclaimer.txt" is
// missing), 3 Send, 4..9 never shown, 10 End. Next from the last page wraps to START.
//
// The wizard works on its own copy of the recipe: the connection read puts the unit's registers
// into the copy, the load voltage and current the user types go there, and so does the proposal
// (whose rules decide which rows are shown). Opening, connecting, choosing and Cancel leave the
// recipe as it was. Only Finish asks whether the recipe is to keep the wizard's values; Yes puts
// the copy's values into the recipe (then the Simple page's summary shows them, and a Download
// sends them), No leaves it untouched. Edits in the proposal grid change the table only, and the
// table's values are what the copy keeps and what is sent.
//
// Sending is a timer-driven sequence that keeps the send rule (TVKSendLedger): with the thread, a
// forced write per parameter and its companion with 200 ms pauses, then 37 and 38; without it, the
// unit's identity is read again (a unit swapped since Connect gets nothing), then direct writes on
// the active instrument, unlocked first on the units that need it and locked again after. At the
// first write without an answer the send writes nothing more (the lock word aside); one box at
// the end says "sent", or how much went and what did not, as the End page and its step do.
#include "TVKWizardLogic.h"
#include "VKFastTune.h"
#include "VKTransferEngine.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TVKRecipes;
class TVKRecipesSV3PH;
class TVKValue;
struct TVKUnitIdentity;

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
    // Forced write through the thread (bounded wait): confirmed, refused by the unit, or no answer
    // (the unit, or the thread, did not answer in time).
    virtual TVKSendLedger::Outcome ForceWrite(int par, uint16_t value) = 0;
    // Direct single-register write on the active instrument.
    virtual TVKSendLedger::Outcome DirectWrite(int par, uint16_t value) = 0;
    // The unit's identity read afresh and checked as its TEST page checks it, for the model.
    virtual TVKUnitIdentity CheckIdentity(const QString &modelKey, const QString &modelDisplay) = 0;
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
    TVKSendLedger::Outcome ForceWrite(int par, uint16_t value) override;
    TVKSendLedger::Outcome DirectWrite(int par, uint16_t value) override;
    TVKUnitIdentity CheckIdentity(const QString &modelKey, const QString &modelDisplay) override;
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
    // FormShow: works on a copy of rec (the active recipe); START active, empty grid, steps
    // rebuilt.
    void FormShow(TVKRecipes *rec);
    TVKRecipes *Recipe() const { return m_rec; }
    // The wizard's copy of the recipe (null before FormShow or for a recipe without a table).
    const TVKRecipesSV3PH *WorkingRecipe() const { return m_work.get(); }
    // Parameters whose value in the copy differs from the recipe's (what Finish would keep).
    std::vector<int> ValuesToKeep() const;
    // Program folder + "Disclaimer.txt".
    QString DisclaimerFileName;
    bool DisclaimerExists() const;
    // The disclaimer's lines (HTML allowed); empty when the file is missing, or cannot be read
    // (then said in red).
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
    // The account of the last send (what was meant, confirmed, refused, not sent).
    const TVKSendLedger &SendLedger() const { return m_ledger; }
    // A send ran to its end since the wizard was opened (whole or not).
    bool SendDone() const { return m_sendDone; }
    // Every value of the last send was confirmed.
    bool SentWhole() const { return m_sendDone && m_ledger.Whole(); }
    // The red report of the last send ("" when it was whole or none ran).
    QString SendReport() const;
    // The End page's headline: done, partly sent or not sent.
    QString EndHeadline() const;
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
    void BeforeFinish() override;
    void OnFinish() override;
    void OnClosed() override;
    QString StepSubtitle(int page) const override;
    bool StepFailed(int page) const override;

private:
    struct Action {
        enum Kind { Unlock, Write, Pause, Progress, Relock } kind;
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
    // The value Finish would keep for parameter n: the table's (what is sent is what is kept), the
    // wizard's load values, else the copy's.
    uint16_t valueAfterKeep(int n) const;
    void keepValues();
    // Parameter n of the copy; live(n) of the recipe (the thread keeps its live values current).
    TVKValue *par(int n) const;
    const TVKValue *live(int n) const;
    QString parName(int n) const;
    int loadIndex(int par) const;

    IVKFastSetLink *m_link;
    std::unique_ptr<IVKFastSetLink> m_ownLink;
    TVKRecipes *m_rec = nullptr;
    std::unique_ptr<TVKRecipesSV3PH> m_work;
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
    TVKSendLedger m_ledger;
    bool m_sendDone = false;
    bool m_unlocked = false;
    QTimer m_sendTimer;
    Scheduler m_scheduler;
};
