#pragma once
// The model navigator: which items and series sections the list on the left of the main window
// shows, and the table of every model's page instances and tabs. Plain logic, no widgets: the
// list widget (VKNavigatorWidget.h) shows this state and forwards the user's clicks.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The four tabs of a model page. (The TALIX HP once had a fifth, "Lab", that nothing ever filled:
// a user who switched the Expert option on met an empty page, so it is not made.)
enum class TVKTab { Simple = 0, Test = 1, Expert = 2, Scale = 3 };
inline constexpr int TVKTabCount = 4;

// What a move to the Simple tab takes off line.
enum class TVKSimpleOffline {
    All,          // every TEST page
    AllAndOwn,    // every TEST page, then the model's own once more
    OwnOnly,      // only the model's own TEST page
    AllEveryTab   // every TEST page at each tab change; on Simple the model's own as well
};

// Class of the model's Simple page.
enum class TVKSimpleKind { VK47, VK64, SV, PC };
// Class of the model's Expert page: TFormExpertSV3PH (E) or TFormExpertTALIX (T).
enum class TVKExpertKind { E, T };

// One model: page instance names, what happens on its tabs, and the names of its tab pages.
struct TVKModelPages
{
    int Index;
    const char *Key;              // model key, VKActiveRecipe
    const char *Item;             // navigator item
    const char *RecipeVar;
    TVKSimpleKind SimpleKind;
    const char *SimpleInstance;   // "FormSV3PHSimpleMain"
    const char *ListForm;         // parameter list form; null for the VK47/VK64
    const char *Wizard;           // "FormWitz_" + key; null when the model has none
    const char *TestInstance;
    const char *TestClass;
    bool TestLanguage;            // VKLanguage runs when the TEST tab is chosen
    int Preset36;                 // raw unit type preset into parameter 36 before the layout check; -1 none
    bool AddressPreset;           // [INSTRUM] 47_/64_ address into SEIndirizzo
    bool ToolPanels;              // TPExpert / TPDemo by the Simple page's menu level
    bool FocusOnLine;             // GBOnLine gets the focus after docking
    TVKSimpleOffline SimpleOffline;
    const char *ExpertInstance;
    TVKExpertKind ExpertKind;
    bool ExpertOnLine;            // the Expert page goes on line when its tab is chosen
    bool ExpertRecorded;          // recorded in the recipe's PExpert
    const char *ScaleInstance;
    bool ScalePumpsMessages;      // "Loading..." painted while the editor builds
    // Tab pages (component names; names compare without case).
    const char *TabSimple;
    const char *TabTest;
    const char *TabExpert;
    const char *TabScale;
};

inline constexpr int VKModelPagesCount = 22;
// The 22 models by index (= instrument slot = registry index).
const TVKModelPages &VKModelPagesAt(int index);
// The row of a model key (exact), or null.
const TVKModelPages *VKModelPagesByKey(const QString &key);
// Name of a model's tab page ("" when it has none).
QString VKTabName(const TVKModelPages &m, TVKTab tab);
// Design caption of a tab: "Simple", "TEST", "EXPERT" ("Expert" for the VK47/VK64), "Scale".
QString VKTabDesignCaption(const TVKModelPages &m, TVKTab tab);

// ---- navigator items --------------------------------------------------------------------------

enum class TVKNavKind { Group, Item, Section };

struct TVKNavItem
{
    QString Name;            // "ITHome", "ESVK58Serie", "ITTalixC" ...
    TVKNavKind Kind = TVKNavKind::Item;
    int ListLevel = 0;       // 0 main level, 1 inside a series section
    // Level 1 = enabled model, 2 = disabled (never shown by an expand). Main-level entries keep 0.
    int Level = 0;
    bool Visible = true;
    bool Expanded = false;   // sections
    int Model = -1;          // model index of a model item
    QString Section;         // section of a level-1 item
    QString DesignCaption;
};

class TVKNavigator
{
public:
    TVKNavigator();

    const QVector<TVKNavItem> &Items() const { return m_items; }
    // The entry of that name (without regard to case), or null.
    TVKNavItem *Find(const QString &name);
    const TVKNavItem *Find(const QString &name) const;
    // Navigator item of a model index ("ITVK58M" for the VK47).
    QString ItemOfModel(int model) const;

    // Where VKShowTabs reads [PAGES]: "Pag" + key (integer, default 0) and the Grp* booleans
    // (default false). By default the settings file.
    using IntSource = std::function<int(const QString &key, int def)>;
    using BoolSource = std::function<bool(const QString &key, bool def)>;
    void SetPagesSource(IntSource ints, BoolSource bools);

    // Visibility from [PAGES]. registryKeys: model keys of the registered recipes in registry
    // order (the items from the third on are looked up by "IT" + key; the first two are the VK47
    // and VK64 items).
    void VKShowTabs(const QStringList &registryKeys);
    // Collapses the seven series sections (not System): their level-1 items are hidden.
    void AllMenuCollaps(bool flag = false);
    // A series section expands (its level-1 items up to the next main-level entry are shown) or
    // collapses (they are hidden).
    void DoItemExpand2(const QString &section, bool expand);

    // Names shown right now, in list order: visible main-level entries, and the visible items of
    // visible, expanded sections.
    QStringList ShownItems() const;
    // The item is on screen (itself visible, and for a level-1 item its section visible and open).
    bool IsShown(const QString &name) const;

    static const char *const SeriesSections[7];

private:
    void add(const QString &name, TVKNavKind kind, int listLevel, const QString &caption,
             const QString &section = QString(), int model = -1);
    void setModelItem(const QString &name, int pag);

    QVector<TVKNavItem> m_items;
    IntSource m_ints;
    BoolSource m_bools;
};
