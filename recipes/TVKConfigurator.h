#pragma once
// The model registry: the program's single table of what each of the 22 models is called, which
// recipe class and parameter count it uses, its language sections, language table, help file,
// revision and visual groups. Init builds one recipe per model, in model-index order; the index
// is the one the navigator and the port's instrument table use.
#include "TVKRecipes.h"
#include <QString>
#include <memory>
#include <vector>

class TLNGLang2System;

enum class TVKRecipeClass { VK47, VK64, SV3PH };

// One row of the model table.
struct TVKModelInfo
{
    int Index;                   // -1 for the KWE model, which Init never builds
    const char *Operation;       // "InitSV3PH" ...
    const char *Variable;        // "VKRecipeSV3PH" ...
    TVKRecipeClass Class;
    const char *Key;             // Model, also the value of VKActiveRecipe
    const char *Display;         // ModelDisplay
    uint16_t MaxNumPar;
    VKSimpleMainType Simple;
    bool Show;
    bool Wizard;                 // NewRecWithWitz
    char Groups;                 // group set 'A'..'D'
    const char *LangTable;       // table name before the revision ("SOLVARA3PH_")
    bool LangWithRev;
    const char *TabName;
    const char *TabSimpleName;
    const char *TabTestName;
    const char *HelpFile;        // "HLP_SV3PH_" (+ rev + ".ini"), or the whole name
    bool HelpWithRev;
    const char *LangFileName;
    bool WideNames;              // ParNameDimension 15 and font "Arial"
    TVKRecipesSV3PH **SvVar;     // the recipe variable of a table-driven model
};

// File and table names of a model at a given revision.
struct TVKModelNames
{
    QString LangTable;   // "SOLVARA3PH_013D" (the file is doc/LNG_<LangTable>.lng)
    QString HelpFile;    // "HLP_SV3PH_013D.ini"
    QString ScaleFile;   // "scl/SOLVARA3PHScale_013D.scl", relative to the program folder
};

class TVKConfigurator
{
public:
    TVKConfigurator();
    ~TVKConfigurator();
    TVKConfigurator(const TVKConfigurator &) = delete;
    TVKConfigurator &operator=(const TVKConfigurator &) = delete;

    // Builds the main language table and the 22 recipes, then applies the language of NUXAPP.ini
    // [LNG] Lang. The main table goes to the language lookups, and "txt_NNN" rows read the active
    // recipe's values. Calling it again rebuilds everything (earlier recipe objects are released
    // and their variables, PActiveRec and the lookups' tables are cleared first).
    void Init();
    // The program's start-up: Init checks each model's language and scale tables (present,
    // whole records; a fault is reported at once) and leaves reading them to the model's first
    // use (TVKRecipes::VKEnsureTables). Off, Init reads every table at once.
    bool ReadOnFirstUse = false;
    void AddRecipe(TVKRecipes *r);
    // Switches the main table and every recipe's table to language l (1..6).
    void ChangneLang(int l);
    // Program folder with a trailing separator.
    QString GetPath() const { return ProgramPath(); }
    static QString ProgramPath();

    void InitVK47();
    void InitVK64();
    void InitSV1PH();
    void InitSV2PH();
    void InitSV3PH();
    void InitVK58E2PH();
    void InitVK58E3PH();
    void InitTalixMPH();
    void InitTalixM3PH();
    void InitTalixCL();
    void InitTalixHP();
    void InitTaleX();
    void InitTaleX3PH();
    void InitTaleX1x3();
    void InitTalixC();
    void InitTalixC2PH();
    void InitTalixC3PH();
    void InitTalixPC();
    void InitTalixPC3PH();
    void InitTalixPN();
    void InitTalixPN2();
    void InitTalixS();
    void InitKWE();

    // The model table: rows 0..21 by model index, then KWE.
    static const std::vector<TVKModelInfo> &Models();
    static const TVKModelInfo *ModelByKey(const QString &key);
    static TVKModelNames ComposeNames(const TVKModelInfo &m, const QString &rev);
    // NUXAPP.ini [REVISIONS_<key>] Active; empty when missing. A revision that would not be a
    // plain file-name part (letters, digits, '.', '_', '-', no "..") is refused with a red
    // message and read as empty.
    static QString ReadActiveRev(const QString &key);
    static bool IsSafeRevision(const QString &rev);

    TVKRecipes *Recipe(int index) const;
    TVKRecipes *RecipeByKey(const QString &key) const;

    uint16_t RecipesCount = 0;
    std::vector<TVKRecipes *> PRecipes;
    bool InExpertMode = false;
    std::unique_ptr<TLNGLang2System> Lang2;   // main table "MAIN"
    QString Lang2Name;
    QString LangFileNameMain;
    // Highest SOLVARA/VK58E parameter number: 199 until VKSetSTD/VKSetEXT, 127 after an upload.
    int _SV_PAR_MAX = 199;

private:
    TVKRecipes *buildModel(const TVKModelInfo &m);
    void releaseAll();

    std::vector<std::unique_ptr<TVKRecipes>> fOwned;
    int m_startLang = 1;   // [LNG] Lang as Init read it
};

extern TVKConfigurator *VKConfigurator;

// Texts of the language tables that depend on a parameter take its value from the active recipe.
void VKInstallRecipeTextValues();
