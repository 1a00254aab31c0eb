#pragma once
// The recipe report: its rows for each kind of recipe (VK47, VK64, table-driven) and its layout
// on paper. Plain functions on a recipe and a row list, so the summaries, the printer and the
// tests share them; TFormTalReport holds the rows and starts the printing.
#include "PrintOutput.h"
#include "TVKPrintTab.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

class ReportCanvas;
class TVKRecipes;
class TVKRecipesSV3PH;
class TVKValue;

struct TVKReportOptions
{
    bool PrintReadOnly = true;   // list read-only parameters too
    bool ShowCode = false;       // OptShowCode: order code row and the order-code group
    int16_t MenuLevel = 0;       // menu level of the model's Simple page; 2 lists every parameter
    int SvParMax = 199;          // _SV_PAR_MAX
};

// Options as the program has them now: OptShowCode, the Simple page's menu level, _SV_PAR_MAX.
TVKReportOptions VKReportCurrentOptions(bool printReadOnly);

// Empties tab and builds the rows of rec. The language texts come from the lookups, so rec is
// normally the active recipe.
void VKReportBuild(TVKRecipes &rec, const TVKReportOptions &options, TVKPrintTab &tab);

// "0012345-600070-089" from parameters 149..152 of a TALIX C or TaleX recipe; empty otherwise.
QString VKReportSerialNumber(const TVKRecipes &rec);
// Current-transformer rating of a VK47 size index ("25" outside the table).
QString VKReportHBCTRating(int index);

// Lays the rows out on the canvas: page header on every page, row 0 skipped, a title block with
// column heads and a rule for every title row, a new page every 65 lines of the body. The words
// it prints itself (column heads, notes, serial number) are in the language of the tables.
void VKReportPrint(const TVKPrintTab &tab, const TVKRecipes &rec, ReportCanvas &canvas, const QDateTime &now);
constexpr int VKReportLinesPerPage = 65;

// What the printing windows and their failures say, in the language of the tables.
VKPrint::Words VKPrintWords();
// A text of the printing words ("PRINT" section), the built-in English one without a table.
QString VKPrintText(const char *key, const char *english);

// Call points filled by the layers that own the answers.
// Menu level of the active model's Simple page (its option list); unset: normal level.
void VKReportSetMenuLevelSource(std::function<int16_t()> source);
// Order code of a table-driven recipe with a separator; unset: VKComponiCodice.
void VKReportSetOrderCodeBuilder(std::function<QString(TVKRecipesSV3PH &, const QString &)> builder);
QString VKReportOrderCode(TVKRecipesSV3PH &rec, const QString &separator);
