#pragma once
// The one door through which code asks for a text: the active model's language table first,
// then the main table; "-" when neither has it.
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>
#include <optional>

class TLNGLang2System;
class QWidget;

QString LNG_GetString(const QString &section, const QString &key);
// The text of a caption the program draws itself: the built-in English one while no table has
// the key (tools and tests run without tables).
QString LNG_Text(const QString &section, const QString &key, const QString &builtIn);
// A window whose controls are many fixed captions: each label, button, group, tab, tool-box page,
// list-box item and list item text of root (and root's title) is looked up in section with the built-in text as key and
// replaced where the table has it. Rich texts and empty ones stay.
void LNG_TranslateCaptions(QWidget *root, const QString &section);
QString LNG_GetStringName(const QString &section, uint16_t parNumber);
QString LNG_GetStringName(const QString &section, const QString &key);
QString LNG_GetStringNameDisplay(const QString &section, const QString &key);
QString LNG_GetStringItem(const QString &section, const QString &key, int value);
int LNG_GetIndexItem(const QString &section, const QString &key, int value);
QStringList LNG_GetStringItems(const QString &section, const QString &key);
int LNG_GetStringItemValue(const QString &section, const QString &key, int index);
// Records the language for the next start ([LNG] Lang); nothing changes now.
void LNG_Change(int language);

// Hooks for the model registry and the active recipe, which own the tables (the lookups hold
// pointers only). The main table is set once after it is read; the model table whenever the
// active model changes (null = no model active), with the recipe's ParNameDimension (length of
// the short name at the start of a parameter-name text).
void LNG_SetMainTable(TLNGLang2System *table);
void LNG_SetModelTable(TLNGLang2System *table, int parNameDimension);
TLNGLang2System *LNG_MainTable();
TLNGLang2System *LNG_ModelTable();
int LNG_ParNameDimension();
// Raw recipe value of parameter n of the active recipe, asked by the "txt_NNN" rows; nullopt
// when no recipe is active or n is not one of its parameters (the row then answers "-").
void LNG_SetRecipeValueSource(std::function<std::optional<uint16_t>(int parIndex)> source);

// Start-up captions. The main window implements the sink: it receives component names
// ("actOpen", "mnuFile", "ITHome", "ITVK58M", "ESVK58Serie", "TS47Simple", "OPScaleTalixPC", ...)
// and sets the caption (or hint) of its object of that name; names compare without case.
class LNGCaptionSink
{
public:
    virtual ~LNGCaptionSink() = default;
    virtual void setCaption(const QString &name, const QString &text) = 0;
    virtual void setHint(const QString &name, const QString &text) = 0;
};

// One recipe of the registry as LNG_LoadMenu needs it, in registry order. ModelDisplay is read
// and updated (the registry stores it back into the recipe).
struct LNGModelCaption
{
    QString Model;          // model key, e.g. "TALIXPC"
    bool Show = false;
    QString ModelDisplay;
    QString TabSimpleName;  // language section of the model's Simple page
};

// Sets menu, action, navigator and tab captions once at start-up, after the tables are read.
void LNG_LoadMenu(LNGCaptionSink &sink, QVector<LNGModelCaption> &models);
