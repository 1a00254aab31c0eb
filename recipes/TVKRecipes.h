#pragma once
// A recipe: one model's parameter set plus its names, language sections, help file, revision
// and the page forms created for it. There is one object per model, created by the registry
// (TVKConfigurator) and kept until exit; opening or creating a recipe file overwrites its values.
#include "TVKValue.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class IniFile;
class TLNGLang2System;

constexpr int SR_MAXCHAR_NumPar = 5;
constexpr int SR_MAXCHAR_Name = 50;
constexpr int SR_MAXCHAR_UM = 20;

// Voltage and current sizes of the VK64 (tuning page items and report texts).
extern const QStringList VK64LabelVoltage;
extern const QStringList VK64LabelCurrent;
// Label text, or "" for an index outside the table.
QString VK64LabelVoltageAt(int idx);
QString VK64LabelCurrentAt(int idx);

enum VKSimpleMainType { vkRecTypeSV = 0, vkRecTypePC = 1, vkRecTypeOther = 2 };

struct TVKVisualGroup
{
    uint16_t Max = 0;
    uint16_t Min = 0;
};

// Sections of the guided list pages and of the report: group k holds Min <= Grp < Max.
class TVKVisualGroups
{
public:
    void Add(uint16_t min, uint16_t max);
    // Index of the first group holding grp, or -1.
    int GroupOf(uint16_t grp) const;
    static bool Holds(const TVKVisualGroup &g, uint16_t grp) { return g.Min <= grp && grp < g.Max; }

    std::vector<TVKVisualGroup> Groups;
    int Count = 0;
};

class TVKRecipes
{
public:
    TVKRecipes();
    virtual ~TVKRecipes();
    TVKRecipes(const TVKRecipes &) = delete;
    TVKRecipes &operator=(const TVKRecipes &) = delete;

    // Parameter n, or null when n is outside Params (the safe way for threads and rules).
    TVKValue *Par(int n) const;
    int ParamsSize() const { return static_cast<int>(Params.size()); }
    // Grows or shrinks Params to count entries; existing objects below count are kept (pages hold
    // pointers to them), new ones are blank. Shrinking destroys the objects beyond count.
    void SizeParams(int count);

    // Resets the recipe to the model's defaults: built-in set or scale table.
    virtual void VKLoadDefault() = 0;
    // The registry's start-up form of VKLoadDefault: the recipe's header now, its tables checked
    // (a fault is reported now) and read at first use, by VKEnsureTables.
    virtual void VKDeferDefault() { VKLoadDefault(); }
    // Reads what VKDeferDefault left for first use: the parameter table and the language table.
    // Every way to a model's parameters (activating it, building its pages) calls it first.
    void VKEnsureTables();
    bool TablesPending() const { return m_tablesPending; }

    // Help folder: program folder + "doc/hlp" + NUXAPP.ini [LNG] Lang (default 2) + "/".
    QString VKGetIniPath() const;
    // FileName without its folder.
    QString VKGetName() const;
    void VKChange(bool sts) { Change = sts; }
    // Edits the user would lose: a changed recipe, except the untouched default every recipe
    // starts as, which is not on its page (New, an open or a read puts it there).
    bool HasUnsavedEdits() const;
    // Never saved under a name of its own (New, or the start-up default).
    bool IsNew() const;
    // The recipe file operations of the recipe's own class (see TVKRecipeFile.h): save to F, or
    // to FileName when F is empty; read F (1 loaded, 0 refused, recipe unchanged).
    bool VKSave(const QString &F = QString());
    uint16_t VKRead(const QString &F);
    // Opens VKGetIniPath() + HelpFileName into HelpFile (a missing file reads as empty) and
    // returns it; VKCloseHelpFile releases it.
    IniFile *VKOpenHelpFile();
    void VKCloseHelpFile();

    std::vector<std::unique_ptr<TVKValue>> Params;
    bool Change = false;
    bool Show = true;
    uint16_t MaxNumPar = 0;
    QString Name;
    QString Notes;
    QString Model;
    QString ModelDisplay;
    QString FileName;
    // What FileName held on disk when this recipe last read or wrote it (see TVKRecipeFile.h):
    // a save over a file that has changed since asks first. Empty: nothing read or written.
    QByteArray FileStamp;
    QString TabName;
    QString TabSimpleName;
    QString TabTestName;
    QString HelpFileName;
    std::unique_ptr<IniFile> HelpFile;
    // The model's language table, created and read by the registry; Lang2Name is its table name
    // ("SOLVARA3PH_013D" opens doc/LNG_SOLVARA3PH_013D.lng).
    std::unique_ptr<TLNGLang2System> Lang2;
    QString Lang2Name;
    QString LangFileName;
    std::unique_ptr<IniFile> LangFile;   // reserved for the model's text table
    QString WebManName;
    QString WebRecName;
    uint16_t WebActivePag = 0;
    bool NewRecWithWitz = false;
    QString ActiveRev;
    // Page forms: created by the navigator and the pages, never freed before exit.
    QWidget **PSimpleMAin = nullptr;
    QWidget *PSimpleList = nullptr;
    QWidget *PTest = nullptr;
    QWidget *PExpert = nullptr;
    VKSimpleMainType SimpleType = vkRecTypeOther;
    bool Uploaded = false;
    uint16_t ParNameDimension = 0;
    QString ParNameFont;

    // Shared by all three recipe classes.
    TVKVisualGroups VisualGroups;
    uint16_t MenuType = 0;
    bool Syncronized = false;
    bool OnLine = false;
    bool OnLinePause = false;

protected:
    // First use of a recipe whose defaults were deferred.
    virtual void loadDeferred() {}
    bool m_tablesPending = false;
    // Grows Params to at least count entries.
    void growParams(int count);
    // First steps of every default load: Change, "DefaultRecipe", blank Notes and FileName.
    void resetToDefaultHeader();
};

// Built-in parameter sets of the older family; the named parameters are the recipe proper and
// keep their objects across default loads.
class TVKRecipesVK47 : public TVKRecipes
{
public:
    TVKRecipesVK47();
    void VKLoadDefault() override;

    std::unique_ptr<TVKValue> LoadType, Phases, ControllType, FiringType, FiringOpt, NumBurst,
        SoftStart, DelayTrig, PowerScal, SsrOn, CycleTime, HBSet, HBSens, HBDelay;
    uint16_t HBCT = 0;
};

class TVKRecipesVK64 : public TVKRecipes
{
public:
    TVKRecipesVK64();
    void VKLoadDefault() override;

    std::unique_ptr<TVKValue> LoadType, Phases, ControllType, SoftStart, PowerScal, CurrentSize;
    bool SetSend = false;
    uint16_t SetCurrentIdx = 0;
    uint16_t SetCurrentLabel = 0;
    std::unique_ptr<TVKValue> SetCurrent;
    uint16_t SetVoltageIdx = 0;
    uint16_t SetVoltageLabel = 0;
    std::unique_ptr<TVKValue> SetVoltage, SetPower, HBSens, HBDelay;
    bool PISend = false;
    std::unique_ptr<TVKValue> Itegral, Prop, FeedBack;
};

// Table-driven recipe of every other model: its parameter table comes from a scale file.
class TVKRecipesSV3PH : public TVKRecipes
{
public:
    TVKRecipesSV3PH();
    // Sizes Params to MaxNumPar + 1, marks the recipe changed and named "DefaultRecipe", sets
    // ScaleFileName and loads the scale table through ScaleLoader.
    void VKLoadDefault() override;
    // The header and ScaleFileName now; the scale table is checked through ScaleChecker and
    // loaded at first use.
    void VKDeferDefault() override;
    // program folder + "scl/" + Model + "Scale_" + ActiveRev (no extension).
    QString ComposeScaleFileName() const;
    // False once the model's scale table was refused (at the start-up check or at its load) and
    // no table was ever loaded: the parameters are blanks, so the recipe can be neither made,
    // saved nor transferred.
    bool HasScaleTable() const { return !m_scaleRefused; }
    // A table was read into the parameters after all (the scale editor's load or import).
    void ScaleTableLoaded() { scaleLoadOutcome(true); }

    void VKSetSTD();
    void VKSetEXT();
    // Order code and dependency rules (see VKOrderCode.h and VKDependentDefaults.h).
    QString VKComponiCodice(const QString &Separatore);
    void VKSetDefForModify(uint16_t ParNum, uint16_t Value);

    QString OrderCode[21];
    QString OrderCodeHTML[21];
    int32_t SecurityActualLevel = 0;
    QString ScaleFileName;
    bool Uploated = false;
    QWidget *PFormSimple = nullptr;

protected:
    void loadDeferred() override;

private:
    void scaleLoadOutcome(bool loaded);
    bool m_scaleLoadable = true;   // the start-up check found something to load
    bool m_scaleLoaded = false;    // a table was loaded once: the parameters hold it
    bool m_scaleRefused = false;
};

// Why a table-driven recipe without its scale table offers no New, Save, Upload or Download (the
// model and the table file named); empty for a recipe that has its table or needs none.
QString VKNoScaleTableText(const TVKRecipes *rec);
// A command that needs the parameter table asks this first: shows that reason (red, OK) and
// answers true when the table is missing; false, with nothing shown, otherwise.
bool VKRefusedWithoutScaleTable(const TVKRecipes *rec);

// Call points filled by the scale-table code: load a table-driven recipe's scale file into its
// Params (returns false after reporting the problem), and build the VK47/VK64 built-in sets.
// Unset, the recipes keep blank (disabled) parameters.
using TVKScaleLoader = std::function<bool(TVKRecipesSV3PH &)>;
using TVKBuiltInLoader = std::function<void(TVKRecipes &)>;
void VKSetScaleLoader(TVKScaleLoader loader);
// The start-up check of a deferred scale table (ScaleFile::check): reports a fault as the
// load would and returns false when there is nothing to load. Unset, every table is loadable.
void VKSetScaleChecker(TVKScaleLoader checker);
void VKSetBuiltInLoader(TVKBuiltInLoader loader);

// Active recipe and model key. VKActiveRecipe is "HOME" while the home page is shown.
extern TVKRecipes *PActiveRec;
extern QString VKActiveRecipe;

// One variable per model; which model each holds is the registry's model table.
extern TVKRecipesVK47 *VKRecipeVK47;
extern TVKRecipesVK64 *VKRecipeVK64;
extern TVKRecipesSV3PH *VKRecipeSV1PH, *VKRecipeSV2PH, *VKRecipeSV3PH, *VKRecipeVK58E2PH,
    *VKRecipeVK58E, *VKRecipeTalixM, *VKRecipeTalixM3PH, *VKRecipeTalixCL, *VKRecipeTalixHP,
    *VKRecipeTaleX, *VKRecipeTaleX3PH, *VKRecipeTaleX1x3, *VKRecipeTalixP, *VKRecipeTalixP2PH,
    *VKRecipeTalixP3PH, *VKRecipeTalixPC, *VKRecipeTalixPCRst, *VKRecipeTalixPN, *VKRecipeTalixPN2,
    *VKRecipeTalixS, *VKRecipeKWE;

// Makes r the active recipe: PActiveRec, VKActiveRecipe (its model key, "HOME" for none) and the
// model table of the language lookups.
void VKSetActiveRecipe(TVKRecipes *r);

// Points PActiveRec at the active model's recipe again and makes sure the model's parameter
// list form exists (created once through the factory, recorded in PSimpleList). Nothing happens
// when no recipe is active or the model has no list form of its own.
void AssegnaRicetta();
// The list-form names AssegnaRicetta binds ("FormSV3PHList" ...), by model key; empty for
// models it leaves alone.
QString VKListFormName(const QString &modelKey);
// Creates a model's parameter list form; set by the page layer.
using TVKListFormFactory = std::function<QWidget *(TVKRecipesSV3PH &rec, const QString &formName)>;
void VKSetListFormFactory(TVKListFormFactory factory);
