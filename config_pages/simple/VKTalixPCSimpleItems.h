#pragma once
// Items of the Simple page of the TaleX, TALIX C, TALIX PC/PN and TALIX S models: the file commands,
// the fast-settings wizard, eight overlapping parameter-group windows chosen by their Tag and the
// VK and ALL groups. Every item reacts to its selection; an empty language text hides an item.
#include "TVKListSimplePage.h"

namespace VKTalixPC {

enum Item {
    PLMain1, PLNew, PLOpen, PLClose, PLSave, PLSaveAs, PLUpload, PLDownload, PLPRint, PLPrintReport,
    PLFastSettings, PLMain2,
    PLMenu1, PLMenu2, PLMenu3, PLMenu4, PLMenu5, PLMenu6, PLMenu7, PLMenu8,
    PLVK, PLAll,
    ItemCount
};

// Group range Start <= Grp < End of a window (Tag 1..8); neighbouring windows share four groups.
struct Range
{
    int start, end;
};

const TVKListSimplePage::Layout &Layout();

} // namespace VKTalixPC
