#pragma once
// What the VK64 topic pages show and what a user's action on them does to the recipe, without
// widgets: the stored option and which options may be chosen, the soft-start editor, the tuning
// sizes and send flags, the feedback presets, the value editors and the help sections.
//
// Showing a page reads the recipe only; the functions that take a non-const recipe are the user's
// actions, the only places that store, and every store marks the recipe changed.
#include "VKTopicCommon.h"

#include <QString>

class TVKRecipesVK64;
class TVKValue;

namespace VK64Topics {

enum Page { Load = 1, Phases, CommandType, Firing, Tuning, FeedBack, HB, PI };

// Options of a page (codes or tags 1..n; 0 for pages without options).
int OptionCount(int page);
TVKTopicView View(int page, const TVKRecipesVK64 &rec);
// The user chose option tag: load (LoadType and Phases the same code), phases, command type (raw),
// feedback (code and the gain presets). A tag the page does not offer changes nothing.
void Choose(int page, TVKRecipesVK64 &rec, int tag);
// Section of the Simple help file for help number n of the page ("" when it has none).
QString HelpSection(int page, int n);

// ---- firing: soft start, raw steps of 50 ms ----
int SoftStartShown(const TVKRecipesVK64 &rec);
// An arrow step to value (kept in 1..255).
void SoftStartStep(TVKRecipesVK64 &rec, int value);
// A typed value committed: stored when it lies in 1..255 and differs from the recipe's; a value
// outside is refused, never clamped (its editor says why).
void SoftStartEnter(TVKRecipesVK64 &rec, int value);
// The value label: the recipe text of SoftStart and " msec".
QString SoftStartLabel(const TVKRecipesVK64 &rec);

// ---- value editors (engineering values, rounded for display) ----
enum Editor { Voltage, Current, HBSens, HBDelay, Prop, Integral, EditorCount };
TVKValue *EditorField(Editor e, const TVKRecipesVK64 &rec);
int EditorShown(Editor e, const TVKRecipesVK64 &rec);
// The editor's range: the heater-break and PI editors 1..UMMax (truncated) on enter; the tuning
// editors the size's maximum.
QString EditorHint(Editor e, const TVKRecipesVK64 &rec);
// The user committed value: stored through the engineering conversion (out of range: the red
// message, nothing stored). True when stored.
bool Commit(Editor e, TVKRecipesVK64 &rec, double value);

// ---- tuning ----
void SetSend(TVKRecipesVK64 &rec, bool send);
// A size chosen: the full scale, label and index follow (an index outside the table sets the
// index only). Returns the editor's new maximum, or -1 when it stays.
int SetVoltageSize(TVKRecipesVK64 &rec, int index);
int SetCurrentSize(TVKRecipesVK64 &rec, int index);
// Editor maxima for the stored sizes (-1: no size of the table).
int VoltageMaximum(const TVKRecipesVK64 &rec);
int CurrentMaximum(const TVKRecipesVK64 &rec);
// What the power field shows for the two editors' values.
int Power(int voltage, int current);

// ---- PI gains ----
void SetPISend(TVKRecipesVK64 &rec, bool send);

} // namespace VK64Topics
