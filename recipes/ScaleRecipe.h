#pragma once
// Scale tables and table-driven recipes: loading a model's .scl into its parameters, saving them
// back, growing the table, and the scale INI import and export. These are the table operations
// of TVKRecipesSV3PH; they live here beside the file formats they use.
#include "ScaleFile.h"
#include "ScaleIni.h"

class TVKRecipes;
class TVKRecipesSV3PH;
class TVKValue;

// One parameter as a table record, and a record applied to a parameter the way a table load does
// it: the default becomes the live, recipe and default value directly (no Changed, no average
// sample), NumPar and UM trimmed, Name kept whole, Changed taken from the record.
ScaleRecord VKScaleRecordOf(const TVKValue &p);
void VKApplyScaleRecord(TVKValue &p, const ScaleRecord &r);

// Loads ScaleFileName + ".scl" (the first MaxNumPar + 1 records). A missing file shows
// "FIle <path> Not Found"; an empty or cut table (a partial record at the end), one with fewer
// records than parameters, or one with a record that cannot describe a parameter is refused
// whole with a red message naming the file and the fault. Either way no parameter changes and
// the answer is false. The check is ScaleFile::read's (its cheap part is ScaleFile::check).
bool LoadScaleBin(TVKRecipesSV3PH &rec);
// The start-up check of a table loaded on first use: ScaleFile::check, from the file's size
// without reading it. A missing, empty, cut or short table is refused as LoadScaleBin refuses it,
// with the same message, and false; the load at first use then is not tried.
bool CheckScaleBin(TVKRecipesSV3PH &rec);
// Writes records 0 .. MaxNumPar + wExtend (growing Params first as ExtendRecipe does, without its
// message: the caller tells the extension once it is saved). An empty NumPar becomes the
// three-digit parameter number. The old file stays until the new one is complete; a failure is
// shown in red and gives false.
bool SaveScaleBin(TVKRecipesSV3PH &rec, uint16_t wExtend = 0);
// Grows Params to MaxNumPar + 1 + wExtend entries (MaxNumPar itself stays) and says
// "extended in memory to <MaxNumPar + wExtend>" in navy. Nothing when wExtend is 0.
void ExtendRecipe(TVKRecipesSV3PH &rec, uint16_t wExtend);
// Sets parameters 0 .. MaxNumPar from ScaleFileName + ".ini" through VKInit. The file is read and
// checked whole first: a missing file, a bad line, a section cut short (no Enab), a section beyond
// the table or impossible values are shown (file and line) and change nothing. A file that does
// not name every parameter (a shorter file, or one cut between two sections) says how many it
// leaves to the defaults and is imported only when the user answers Yes.
bool VKInportScale(TVKRecipesSV3PH &rec);
bool VKInportScale(TVKRecipesSV3PH &rec, const QString &iniPath);
// Writes parameters 0 .. MaxNumPar in the format VKInportScale reads (stored limits, Enab
// included, a section for every parameter), so exporting and importing again changes nothing. A table SaveScaleBin would refuse
// (a default outside its limits ...) is refused here too, in red, and nothing is written.
bool VKExportScale(const TVKRecipesSV3PH &rec, const QString &iniPath);

// Hooks the table loader and the VK47/VK64 built-in sets into the recipes' VKLoadDefault.
// Called once at start-up, before the registry builds the recipes.
void VKInstallScaleTables();
