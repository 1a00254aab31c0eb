#pragma once
// What other code calls on a recipe's Simple page, whatever its kind: the main window after Open
// and Close, the transfers (menu level, summary after an upload), the report (menu level). The
// recipe records its page in PSimpleMAin; VKSimpleMainOf finds it there.
#include <QString>
#include <cstdint>

class TVKRecipes;

class IVKSimpleMainPage
{
public:
    virtual ~IVKSimpleMainPage() = default;

    // Menu level of the page's option list: 0 normal, 1 expert, 2 VK.
    virtual int16_t MenuLevel() const = 0;
    // Empty state (no recipe on the page) / loaded state.
    virtual void VKInitEmpityTree() = 0;
    virtual void VKInitTree() = 0;
    // Rebuilds / empties the HTML summary of the recipe.
    virtual void VKPrintSummary() = 0;
    virtual void VKClearSummary() = 0;
    // The notes box and the name panel ("Name: " + name), as the main window fills them after Open.
    virtual void VKSetNotes(const QString &notes) = 0;
    virtual void VKSetName(const QString &name) = 0;
};

// The page recorded in the recipe (null when it has none yet or it is not such a page).
IVKSimpleMainPage *VKSimpleMainOf(const TVKRecipes *rec);
// Menu level of the page of rec; 0 when it has no page.
int16_t VKSimpleMenuLevel(const TVKRecipes *rec);

// Makes the transfers and the report ask the recipes' Simple pages for their menu level, and the
// end of an upload refresh the page's summary. Installed once at start-up; repeated calls do
// nothing more.
void VKInstallSimplePageHooks();
