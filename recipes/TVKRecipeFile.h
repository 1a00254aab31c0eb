#pragma once
// Recipe files (*.rec): an INI file with one section [RECIPE]. The VK47 and VK64 store their named
// parameters under fixed keys; the table-driven models store every parameter by number together
// with the revision the table belongs to.
//
// A save writes the file whole (nothing of the file it replaces is kept) and replaces it
// atomically. Reading checks the whole file before it changes anything: a file of another model
// or revision, a value outside its parameter's range, a number that is no number or a cut file
// refuses the file with a message (file and reason named), and the recipe, including its
// FileName, stays as it was. The recipe remembers the file as it last read or wrote it
// (FileStamp): a save onto its own file that has changed on disk since asks first.
#include <QString>
#include <functional>

class QWidget;
#include <cstdint>

class TVKRecipes;
class TVKValue;

// A recipe file holds a value per parameter and the notes: a few kilobytes. A larger file is no
// recipe and is not read; no recipe is saved larger, so every saved one opens again.
constexpr long long VKRecipeMaxFileSize = 1 << 20;
class TVKRecipesVK47;
class TVKRecipesVK64;
class TVKRecipesSV3PH;

// Writes the recipe to fileName, or to its FileName when fileName is empty. On success FileName
// becomes that file and Name its name without folder; a failure is shown in red (file and reason)
// and changes neither. A save to its FileName that has changed on disk since the recipe read or
// wrote it asks before replacing it (No: false, nothing written).
bool VKSave(TVKRecipesVK47 &rec, const QString &fileName = QString());
bool VKSave(TVKRecipesVK64 &rec, const QString &fileName = QString());
bool VKSave(TVKRecipesSV3PH &rec, const QString &fileName = QString());

// Reads fileName into the recipe: 1 loaded (message VKRecipeLoadedText in navy), 0 refused.
uint16_t VKRead(TVKRecipesVK47 &rec, const QString &fileName);
uint16_t VKRead(TVKRecipesVK64 &rec, const QString &fileName);
uint16_t VKRead(TVKRecipesSV3PH &rec, const QString &fileName);
// The same without the message that it was loaded (refusals are told).
uint16_t VKLoad(TVKRecipesVK47 &rec, const QString &fileName);
uint16_t VKLoad(TVKRecipesVK64 &rec, const QString &fileName);
uint16_t VKLoad(TVKRecipesSV3PH &rec, const QString &fileName);
// "Recipe loaded", preceded by the model's name for every model but the VK47.
QString VKRecipeLoadedText(const TVKRecipes &rec);

// The operation of the recipe's own class (what File > Open / Save call on the active recipe).
// A read that loaded the file runs beforeLoadedMessage (the page shows the recipe) before it says
// so.
bool VKRecipeSave(TVKRecipes &rec, const QString &fileName = QString());
uint16_t VKRecipeRead(TVKRecipes &rec, const QString &fileName, const std::function<void()> &beforeLoadedMessage = {});

// Asks for a recipe file to open, starting in the recipe folder; empty when the user cancelled.
QString VKAskRecipeOpenFile(const QString &caption, QWidget *parent = nullptr);
// Asks where to save rec, starting in the recipe folder; empty when the user cancelled or did not
// agree to replace the existing file. The replace question names the model of a recipe file that
// holds another model than rec's, which rec would make unreadable on that model.
QString VKAskRecipeSaveFile(const TVKRecipes &rec, const QString &caption, QWidget *parent = nullptr);
// That part of the question: "" when fileName holds no recipe or one of rec's model. Over the
// recipe's own file changed on disk since, the question says so with VKRecipeFileChangedNote.
QString VKRecipeFileOtherModel(const TVKRecipes &rec, const QString &fileName);
// Whether rec's own file is no longer the one it last read or wrote (its size, time or content
// changed, or it was never read or written by it).
bool VKRecipeFileChangedOnDisk(const TVKRecipes &rec);
// "The file has changed on disk since ..." with the model the file now holds; and the whole
// question a Save asks before replacing it.
QString VKRecipeFileChangedNote(const QString &fileName);
QString VKRecipeFileChangedText(const QString &fileName);

// Whether word v may be the recipe value of p: its raw range, or for a scale below zero the
// engineering range of the word read as signed. range gets the range as the messages show it.
// Without a parameter any 16-bit word passes. The reader and the upload use the same rule, so a
// recipe that was uploaded and saved always opens again.
bool VKRecipeWordInRange(const TVKValue *p, long long v, QString *range = nullptr);

// Revision a table-driven file was written for: key Type, or else key 121 as four hex digits.
QString VKRecipeFileRevision(const QString &fileName);
// Refusal text for a file revision that is not the model's (empty when they are equal).
QString VKRevisionMismatchText(const QString &activeRev, const QString &fileRev, const QString &modelDisplay);
