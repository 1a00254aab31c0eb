/*
 * Finds a recipe's Simple page through PSimpleMAin and installs transfer and report callbacks that
 * look that page up again on every call.
 */
#include "IVKSimpleMainPage.h"

#include "TVKRecipes.h"
#include "VKReport.h"
#include "VKSimpleTransfer.h"
#include "VKTransferEngine.h"

#include <QWidget>

IVKSimpleMainPage *VKSimpleMainOf(const TVKRecipes *rec)
{
    // A missing recipe, slot or page, or a page of another kind, gives null.
    if (!rec || !rec->PSimpleMAin || !*rec->PSimpleMAin)
        return nullptr;
    return dynamic_cast<IVKSimpleMainPage *>(*rec->PSimpleMAin);
}

int16_t VKSimpleMenuLevel(const TVKRecipes *rec)
{
    const IVKSimpleMainPage *page = VKSimpleMainOf(rec);
    return page ? page->MenuLevel() : 0;
}

void VKInstallSimplePageHooks()
{
    VKSetTransferMenuLevelSource([](const TVKRecipesSV3PH &rec) { return int(VKSimpleMenuLevel(&rec)); });
    VKSetUploadedHook([](TVKRecipesSV3PH &rec) {
        if (IVKSimpleMainPage *page = VKSimpleMainOf(&rec))
            page->VKPrintSummary();
    });
    VKSetSimpleUploadedHook([](TVKRecipes &rec) {
        if (IVKSimpleMainPage *page = VKSimpleMainOf(&rec)) {
            // Rebuilds the loaded-state tree first, then the summary.
            page->VKInitTree();
            page->VKPrintSummary();
        }
    });
    // The report passes no recipe, so it asks the active recipe's page.
    VKReportSetMenuLevelSource([] { return VKSimpleMenuLevel(PActiveRec); });
}
