#pragma once
// What the trend scope can draw per model family: the entries of the channel lists and, per
// entry, how the display value and the trend value (a percentage of a full scale, as a rule) are
// computed. Pure rules over a small source interface so tests can feed any unit state.
// Entries are identified by a rule id (kept as item data of the list items), never by position,
// so a list with a missing entry still samples the right rule on the entries after it.
#include <QString>
#include <QVector>
#include <cstdint>

// Where the rules read from: the register image of the instrument, the parameters of the active
// recipe, the VK64 averaging buffers and spans.
class IScopeSource
{
public:
    virtual ~IScopeSource() = default;
    virtual uint16_t Word(int n) const = 0;       // cached register n of the instrument
    virtual uint16_t Raw(int n) const = 0;        // live raw value of parameter n
    virtual double Eng(int n) const = 0;          // engineering value of parameter n
    virtual int Dec(int n) const = 0;             // effective decimals of parameter n
    virtual double UMMax(int n) const = 0;
    virtual double Max(int n) const = 0;
    virtual double Avg(int n) const = 0;          // running average of parameter n
    virtual QString Text(int n) const = 0;        // text of parameter n's key
    virtual QString Label(int n, const QString &tail) const = 0;   // short - long name + tail
    virtual QString KeyText(const QString &key) const = 0;          // text of a key in TabName
    // VK64 only: 0 = VKVal124, 1 = VKVal001L, 2 = VKVal001H; spans 0 without a VK64 page.
    virtual double VK64Avg(int which) const = 0;
    virtual double VSpan() const = 0;
    virtual double CTSpan() const = 0;
    // Whether the words above are a reading of the unit now: false while the link is down, the
    // page is off line or the unit has not passed its identity check. The scope then samples
    // nothing.
    virtual bool Current() const { return true; }
    // Which reading of the unit word n (and parameter n, read with it) holds: a number that grows
    // with every answered read, counted over the whole program so that the numbers of any two
    // words compare; 0 before the first. A value is new to the scope only when its number grew
    // since the scope last drew a point: a unit that stopped answering leaves the numbers where
    // they were. NotNumbered: the source cannot tell, and every sample counts as a new reading.
    static constexpr uint64_t NotNumbered = UINT64_MAX;
    virtual uint64_t ReadingOf(int /*n*/) const { return NotNumbered; }
    // The number of the latest reading of any word, for an entry that reads none.
    virtual uint64_t LatestReading() const { return NotNumbered; }
};

enum class TScopeFamily { None, VK64, SV1PH, SVxPH, TalixM, TalixHP, TalixC };

struct TScopeEntry
{
    int Rule = -1;
    QString Text;
};

struct TScopeSample
{
    double Display = 0;
    double Trend = 0;
    int Decimals = -1;   // TALIX C / TaleX: decimals the entry sets; -1 leaves them unchanged
    // False where the entry's guard register reads 0 on a unit that never fills it: the entry then
    // has no value at all, which must not look like a reading of 0.
    bool HasValue = true;
};

// The family of the active model key (VKActiveRecipe).
TScopeFamily VKScopeFamily();
// The list entries of a family in list order; empty without catalogue. raw81 (read from the
// source) chooses the second TALIX HP entry.
QVector<TScopeEntry> VKScopeEntries(TScopeFamily f, const IScopeSource &src);
// Initial entries of channels 1..4 (list positions).
QVector<int> VKScopeInitialEntries(TScopeFamily f);
// One sample of a rule; both values 0 when its condition is false or the rule is unknown.
TScopeSample VKScopeSample(TScopeFamily f, int rule, const IScopeSource &src);
// Rounding of the rules: to nearest, halves to the even neighbour.
double VKScopeRound(double v);
