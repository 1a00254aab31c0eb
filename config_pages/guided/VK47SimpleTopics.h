#pragma once
// What the VK47 topic pages show and what a user's action on them does to the recipe, without
// widgets: the stored option, which options may be chosen, the interlocks and defaults of a
// choice, the value editors (shown value, maximum, hint, store) and the help section of each
// picture, option and editor.
//
// Showing a page reads the recipe only; Choose, Commit, SetSend and SetSize are the user's actions
// and the only places that store.
#include <QString>
#include "VKTopicCommon.h"

#include <array>

class TVKRecipesVK47;
class TVKValue;


namespace VK47Topics {

enum Page { Load = 1, Phases, CommandType, FiringType, FiringOpt, OutPar, HB };

// Options of a page (codes 1..n; 0 for pages without options).
int OptionCount(int page);
TVKTopicView View(int page, const TVKRecipesVK47 &rec);
// The user chose option code on the page: the recipe is marked changed (the Phases page too), the
// code stored raw and the page's interlocks and defaults applied. A code the page does not offer
// changes nothing.
void Choose(int page, TVKRecipesVK47 &rec, int code);
// Section of the Simple help file for help number n of the page ("" when it has none).
QString HelpSection(int page, int n);

// ---- value editors ----
enum Editor { Burst, SoftStart, DelayTrig, PowerScal, SsrOn, CycleTime, HBSet, HBSens, HBDelay, EditorCount };
struct TVKEditorDef
{
    const char *name;     // control name ("txtBurst")
    int page;
    int tag;              // help number (0: none)
    int decimals;
    int step;
    bool raw;             // shows and stores the raw word
    bool typing;          // takes typed text (else the arrows only)
};
const TVKEditorDef &EditorDef(Editor e);
TVKValue *EditorField(Editor e, const TVKRecipesVK47 &rec);
// The value the editor shows for the recipe.
double EditorShown(Editor e, const TVKRecipesVK47 &rec);
// Maximum the editor takes on enter; the set-current editor keeps sizeMax (its size's maximum).
double EditorMaximum(Editor e, const TVKRecipesVK47 &rec, double sizeMax);
// Hint on enter: "<UMMin> - <UMMax><UM>".
QString EditorHint(Editor e, const TVKRecipesVK47 &rec);
// Whether the editor may be used in the recipe's state.
bool EditorEnabled(Editor e, const TVKRecipesVK47 &rec);
// The user committed value (Enter, focus-out after an edit, arrow step): stored raw or through
// the engineering conversion, the recipe marked changed; out of range shows the red range message
// and stores nothing. True when stored.
bool Commit(Editor e, TVKRecipesVK47 &rec, double value);

// ---- heater break ----
// "Send" ticked or not: HBSet.Enabled follows, the recipe is marked changed.
void SetSend(TVKRecipesVK47 &rec, bool send);
// A size chosen (index of the list, or another index): HBSet.UMMax and HBCT follow, the recipe is
// marked changed. Returns the set-current editor's new maximum, or -1 when it stays.
int SetSize(TVKRecipesVK47 &rec, int index);
// The size HBCT holds applied to HBSet's scale, as the page shows it (a recipe made new or read
// keeps its size index while its scale went back to the default): no edit of the recipe.
int ApplySize(TVKRecipesVK47 &rec);
// Size item HBCT selects (-1: none).
int SizeItem(const TVKRecipesVK47 &rec);

} // namespace VK47Topics
