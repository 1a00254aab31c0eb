/*
 * Supplies the Simple page of these models with its item table as one static layout. Each row
 * gives the item's id, object name, language key, design caption, action, when it is shown, a
 * flag, a tag and a group range. The eight numbered menu windows are built by menu(), which takes
 * their range from the tag. Layout() hands out the table together with its count and the predicate
 * that decides whether the fast-settings command is offered for the active model.
 */
#include "VKTalixPCSimpleItems.h"

#include "VKUtils.h"

namespace VKTalixPC {
namespace {

using P = TVKListSimplePage;
using A = P::Action;
using S = P::Shown;

// Window with tag n uses entry n-1. Tag 1 covers groups 1 up to 10 and tag 2 covers 6 up to 20, so
// with End exclusive the neighbours share groups 6 to 9.
constexpr Range kMenuRanges[8] = {{1, 10}, {6, 20}, {16, 30}, {26, 40}, {36, 50}, {46, 60}, {56, 70}, {66, 80}};

// Makes a Group item shown when a recipe is loaded. The tag must lie in 1..8 because it indexes
// kMenuRanges[tag - 1]; for example, tag 3 gives start 16 and end 30.
constexpr P::ItemDef menu(int id, const char *name, const char *key, const char *design, int tag)
{
    return {id, name, key, design, A::Group, S::Loaded, true, tag, kMenuRanges[tag - 1].start, kMenuRanges[tag - 1].end};
}

// One row per Item, in the enumeration's order, ItemCount in all. PLVK spans groups 300 to 999 and
// PLAll spans 1 to 999, so the ALL group takes in the VK range as well.
const P::ItemDef kItems[ItemCount] = {
    {PLMain1, "PLMain1", "menuTitle2", "Main", A::Header, S::Always, false, 0, 0, 0},
    {PLNew, "PLNew", "menu18", "Nuovo", A::New, S::BothStates, true, 0, 0, 0},
    {PLOpen, "PLOpen", "menu14", "Apri", A::Open, S::BothStates, true, 0, 0, 0},
    {PLClose, "PLClose", "menu20", "Chiudi", A::Close, S::Loaded, true, 0, 0, 0},
    {PLSave, "PLSave", "menu15", "Salva", A::Save, S::Loaded, true, 0, 0, 0},
    {PLSaveAs, "PLSaveAs", "menu16", "Salva Con Nome", A::SaveAs, S::Loaded, true, 0, 0, 0},
    {PLUpload, "PLUpload", "menu12", "Upload", A::Upload, S::BothStates, true, 0, 0, 0},
    {PLDownload, "PLDownload", "menu11", "Download", A::Download, S::Loaded, true, 0, 0, 0},
    {PLPRint, "PLPRint", "menu13", "Stampa", A::Print, S::Loaded, true, 0, 0, 0},
    {PLPrintReport, "PLPrintReport", "menu22", "Stampa Report", A::PrintReport, S::Loaded, true, 0, 0, 0},
    {PLFastSettings, "PLFastSettings", "menu23", "Fast Settings", A::FastSettings, S::ByModel, false, 0, 0, 0},
    {PLMain2, "PLMain2", "menuTitle1", "Header Item", A::Header, S::Loaded, false, 0, 0, 0},
    menu(PLMenu1, "PLMenu1", "submenu1", "Menu 1", 1),
    menu(PLMenu2, "PLMenu2", "submenu2", "Menu 2", 2),
    menu(PLMenu3, "PLMenu3", "submenu3", "Menu 3", 3),
    menu(PLMenu4, "PLMenu4", "submenu4", "Menu 4", 4),
    menu(PLMenu5, "PLMenu5", "submenu5", "Menu 5", 5),
    menu(PLMenu6, "PLMenu6", "submenu6", "Menu 6", 6),
    menu(PLMenu7, "PLMenu7", "submenu7", "Menu 7", 7),
    menu(PLMenu8, "PLMenu8", "submenu8", "Menu 8", 8),
    {PLVK, "PLVK", "submenuVK", "Menu VK", A::Group, S::Expert, false, 0, 300, 999},
    {PLAll, "PLAll", "submenuAll", "Menu ALL", A::Group, S::VK, false, 0, 1, 999},
};

// TALIX C, C 2PH, C 3PH, TaleX and TaleX 3PH offer the fast-settings wizard.
bool fastSettingsOfActiveModel() { return IsTalixCx() || IsTaleXx(); }

// PLFastSettings is the only item shown ByModel; the layout carries fastSettingsOfActiveModel next
// to the table and its count.
const P::Layout kLayout{kItems, ItemCount, true, fastSettingsOfActiveModel};

} // namespace

// Returns a reference to the file's static layout, so it stays valid for the whole run.
const TVKListSimplePage::Layout &Layout() { return kLayout; }

} // namespace VKTalixPC
