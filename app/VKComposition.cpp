#include "VKComposition.h"

#include "IVKSimpleMainPage.h"
#include "PollRecipeAdapter.h"
#include "ScaleRecipe.h"
#include "TFormDataLog.h"
#include "TFormGatrel.h"
#include "TFormMain.h"
#include "TFormSV3PHList.h"
#include "TFormTalixZelTune.h"
#include "TFormVKScope.h"
#include "TFormWitzFastSet.h"
#include "TVKConfigurator.h"
#include "TformTALIXZelScope.h"
#include "VKPageDockFactory.h"
#include "VKStartup.h"
#include "VKToolOpeners.h"

namespace {

template <class W> void raise(W *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

void installToolOpeners()
{
    VKSetToolOpener(TVKTool::Scope, [] {
        if (!FormVKScope)
            VKOwnUntilEnd(FormVKScope = new TFormVKScope());
        raise(FormVKScope);
    });
    VKSetToolOpener(TVKTool::WaveViewer, &VKOpenWaveViewer);
    // The service pages of the TALIX C family and of the TALIX S.
    VKSetToolOpener(TVKTool::Tune, &VKOpenTalixZelTune);
    VKSetToolOpener(TVKTool::STune, &VKOpenTalixSTune);
    // The data-logger window is made on first use and after each close.
    VKSetToolOpener(TVKTool::DataLog, [] {
        if (!FormDataLog)
            FormDataLog = new TFormDataLog;
        raise(FormDataLog);
    });
    // The fast-settings wizard: created on first use, one window for the whole run.
    VKSetToolOpener(TVKTool::FastSet, [] {
        if (!FormWitzFastSet)
            VKOwnUntilEnd(FormWitzFastSet = new TFormWitzFastSet());
        FormWitzFastSet->VKShow();
    });
    // The fieldbus page is built afresh at each opening after a close (it frees itself).
    VKSetToolOpener(TVKTool::Gatrel, [] { VKOpenGatrel(FormMain); });
}

} // namespace

void VKInstallCompositionHooks()
{
    // The page classes of every model, before the navigator lays out its pages.
    TVKPageFactory::Instance().InstallDefaultsOnce();
    // The loaders of the scale tables and the built-in VK47/VK64 sets, the list forms that
    // AssegnaRicetta hands out and the recipe the polling threads fill: the registry builds its
    // recipes with them.
    VKInstallScaleTables();
    TFormSV3PHList::InstallFactory();
    VKInstallPollRecipeProvider();
    // Texts that depend on a parameter read it from the active recipe.
    VKInstallRecipeTextValues();
    // The Simple pages' menu level and summary in transfers and reports.
    VKInstallSimplePageHooks();
    installToolOpeners();
}

void VKRemoveCompositionHooks()
{
    for (TVKTool t : {TVKTool::Scope, TVKTool::DataLog, TVKTool::FastSet, TVKTool::WaveViewer, TVKTool::Gatrel,
                      TVKTool::Tune, TVKTool::STune})
        VKSetToolOpener(t, nullptr);
}
