#pragma once
// Binding of page controls to device parameters by name, shared by the TEST pages of the TALIX C
// family, TALIX S and TaleX 1x3 and by later pages of the same scheme.
//
// A control is bound to parameter n by its objectName: a prefix, n (no leading zeros) and an
// optional lower-case suffix:
//   SE<n>, SE<n>b    spin edit (VKBoundSpinEdit)          value of parameter n
//   CBPar<n>         combo (VKBoundCombo)                  list of parameter "vkTag" (default n)
//   ATxtPar<n>[b]    read-only line edit                   engineering text, its label the unit
//   lblValPar<n>     label                                 text of the live list value
//   ChkBPar<n>[a-g]  check box                             bit "vkTag" of parameter n
// Names that do not match exactly ("ChkBPar34xxxxx") are not bound.
//
// The TALIX HP scheme (Config::TalixHP) differs: names compare without regard to case and also
//   CBPar<n>b        a second combo of parameter n
//   ATxtParVal<n>    read-only line edit: the value text, its label the unit
//   lbltxtPar<n>     label: text of the live list value
//   ChkBPar<n>_Bit0  check box of bit 0 of parameter n
// bind; ATxtPar<n> and lblValPar<n> show the value text followed by the unit, captions carry no
// unit; SE<n> gets its limits (UMMin..UMMax over 10^decimals) and step when bound; a spin edit
// counts as edited from entering it until leaving it; off line its writers are silent (a key in
// it tells the user), an out-of-range value is not written and not announced; combos and boxes
// force their write without asking for a level.
//
// Dynamic properties of a control set its behaviour (nothing is keyed on a name in code):
//   vkTag     int     parameter of a combo, bit of a check box (required on check boxes)
//   vkWriter  string  spin edits: "xxx" (default), "00x", "rescale", "setpoint" (as "xxx", refused
//                     while the fieldbus owns the set points), "none";
//                     combos: "change" (default), "secure" (asks access level 1, then a forced
//                     write), "force" (a forced write, no level asked), "none"; check boxes: "bit" (default, forced write of the image word
//                     with that bit), "none"
//                     ("none": the control shows the unit's value and writes nothing; a change the
//                     user makes there goes back to the unit's value at once)
//   vkArrowUpEdits bool  a spin edit whose up arrow only changes the field (written when left)
// The label of a control is the QLabel whose buddy() it is.
//
// Refresh never writes and never overwrites a control being edited (IsEditing, by default the
// keyboard focus); writers react to user actions only, and an edit is written once when it is
// committed (Enter, an arrow, or moving on to another control of the page after typing), never per
// keystroke and never by the wheel, with the focus or without (the application's policy for live
// controls, which also makes a held arrow or key one write). An edit that is not written (off
// line, refused) ends: the box shows the unit's value again.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class QLabel;
class QLineEdit;
class QCheckBox;
class TVKValue;
class VKBoundSpinEdit;
class VKBoundCombo;

// Language lookups of one page, kept once found: a page's texts do not change while it lives,
// except when its language is loaded again (Clear).
class VKPageTexts
{
public:
    // Text of a key (LNG_GetString, "-" when missing).
    QString Text(const QString &section, const QString &key);
    // Long name of parameter n (LNG_GetStringName).
    QString Name(const QString &section, int n);
    // Text of list value v of a parameter: from its recipe's table (GetDescription), else from
    // section's list of its key.
    QString ValueText(const TVKValue *p, uint16_t v, const QString &section);
    void Clear();

private:
    QHash<QString, QString> m_texts;
    QHash<quint64, QString> m_values;
};

// What the binder needs of its page.
class IVKBinderHost
{
public:
    virtual ~IVKBinderHost() = default;

    // Parameter n of the active recipe (null when there is none) and word n of the instrument image.
    virtual TVKValue *BinderParam(int n) const = 0;
    virtual uint16_t BinderImageWord(int n) const = 0;
    // Language section of the parameter names and value lists (the recipe's TabName).
    virtual QString BinderTabName() const = 0;

    // On-line test: opt1 = 1 shows "BeOnLine" when off line, 0 shows nothing.
    virtual bool CheckOnline(int opt1) = 0;
    virtual bool ThreadExists() const = 0;
    virtual void PollWrite(int par, uint16_t value) = 0;
    virtual void PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs) = 0;
    virtual void ForceWrite(int par, uint16_t value) = 0;
    // True (after showing "WriteFromBus") when set points come from the fieldbus.
    virtual bool ChekWriteFromFieldBus() = 0;
    // Access level need, asking for a log-in when lower.
    virtual bool TestLevel(uint16_t need) = 0;
    virtual void RefreshComponentAccessLevel() {}

    // Page hooks.
    virtual void OverrideSpin(const QString &name, VKBoundSpinEdit *spin) {}
    // A combo whose shown text follows a rule of the page; false for the default text.
    virtual bool ComboShownText(int n, QString *text) { return false; }
    virtual bool IsEditing(const QWidget *w) const;
};

class VKNameBinder
{
public:
    enum class Kind { SE, SEb, CBPar, ATxt, LblVal, ChkB, ATxtVal, LblTxt };
    enum class Writer { None, Xxx, Zero0x, Rescale, SetPoint, Change, Secure, Bit, Force };

    struct Entry {
        Kind kind;
        int n;
        int tag;           // combo: parameter; check box: bit
        QString suffix;    // "", "b", "a".."g"
        QString name;
        QPointer<QWidget> widget;
        QPointer<QLabel> label;
        Writer writer = Writer::None;
    };

    struct Config {
        int maxNumPar = 200;
        QString checkSuffixes = QStringLiteral("abcdefg");
        // TALIX HP scheme (see above).
        bool ignoreCase = false;
        bool hpForms = false;      // the extra name forms, texts with units, silent writers
        bool spinLimits = false;   // limits and step of SE<n> set when bound
        bool editFlag = false;     // edited from entering to leaving, not by the focus
        // Parameters that hold the unit's own Modbus slave address (1..247 whatever their range).
        std::vector<int> slaveAddressParams = {};

        static Config TalixHP(int maxNumPar)
        {
            Config c;
            c.maxNumPar = maxNumPar;
            c.checkSuffixes.clear();
            c.ignoreCase = c.hpForms = c.spinLimits = c.editFlag = true;
            return c;
        }
    };

    VKNameBinder(IVKBinderHost &host, Config config);
    VKNameBinder(IVKBinderHost &host) : VKNameBinder(host, Config{}) {}
    ~VKNameBinder();
    VKNameBinder(const VKNameBinder &) = delete;
    VKNameBinder &operator=(const VKNameBinder &) = delete;

    // Finds the bound controls below root (sorted by n, then SE, SEb, CBPar, ATxt, lblVal, ChkB),
    // connects the writers and fills label captions and combo lists. Call once, after the form
    // is built; calling it again rebinds from scratch.
    void Bind(QWidget *root);
    // Fills every bound control from the parameters (one refresh tick).
    void Refresh();

    const QVector<Entry> &Entries() const { return m_entries; }
    // The page's cached texts (shared with the page's own refresh).
    VKPageTexts &Texts() { return m_texts; }
    const Entry *Find(const QString &name) const;
    QWidget *Widget(const QString &name) const;

    // Parses a control name; false when it is not a bound name.
    static bool ParseName(const QString &name, Kind *kind, int *n, QString *suffix,
                          const QString &checkSuffixes = QStringLiteral("abcdefg"));
    static bool ParseName(const QString &name, Kind *kind, int *n, QString *suffix, const Config &config);
    // A spin edit of the HP scheme being edited (entered and not yet left).
    static bool EditFlag(const QWidget *w);
    // Long name of n plus "(UM)" unless the unit is "-", "Sw" or ".".
    static QString CaptionFor(const QString &tabName, int n, const TVKValue *p);

    // The shared writers (also callable by pages for controls bound by hand).
    void SpinEnter(const Entry &e);
    void SpinArrow(const Entry &e);
    void SpinExit(const Entry &e);
    void ComboActivated(const Entry &e, int index);
    void CheckClicked(const Entry &e, bool checked);

    // Range test and conversion of a spin edit's value; false when outside the parameter's range.
    static bool SpinRaw(TVKValue &p, double v, uint16_t *raw);

private:
    // The editor's value as a word; outside the range the user is told the range and the editor
    // shows the parameter's value again, so no typed value stands that was never written.
    bool SpinWord(VKBoundSpinEdit *sp, TVKValue &p, int n, uint16_t *raw);
    // The rescaling editor's percentage 0..100; outside it, refused as above.
    bool RescalePercent(VKBoundSpinEdit *sp, TVKValue &p, int *pct);
    void RefuseSpin(VKBoundSpinEdit *sp, const TVKValue &p, const QString &lo, const QString &hi);
    // An edit whose value was not written ends: the box shows the unit's value.
    void endIfNotWritten(VKBoundSpinEdit *sp, bool wrote);
    // A set-point writer while the fieldbus owns the set points (the host says so).
    bool fieldbusRefuses(const Entry &e);
    void bindAtCreation(Entry &e);
    QString labelText(int n) const;
    bool spinEditing(const VKBoundSpinEdit *sp) const;
    QString withUnit(const TVKValue &p) const;
    void connectWriters(const Entry &e);

    IVKBinderHost &m_host;
    Config m_config;
    VKPageTexts m_texts;
    QVector<Entry> m_entries;
    QHash<QString, int> m_byName;
    // Receiver of the writers' connections: they end with the binder, whatever the widgets do.
    std::unique_ptr<QObject> m_context;
};
