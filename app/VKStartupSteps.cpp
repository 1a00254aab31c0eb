// Start-up and shut-down steps that belong to other subsystems. Each is called at its place in the
// sequence (VKStartup.cpp, TFormMain.cpp) and does nothing until its subsystem fills it in.
#include "BusyIndicator.h"
#include "TFormMain.h"
#include "PollRecipeAdapter.h"
#include "ScaleRecipe.h"
#include "TFormSV3PHList.h"
#include "TVKConfigurator.h"
#include "TVKCommLog.h"
#include "TVKSerPortMBus.h"
#include "VKPolling.h"
#include "VKHelp.h"
#include "VKIni.h"
#include "VKNavigatorWidget.h"
#include "VKLinkView.h"
#include "VKStartup.h"
#include "FormOption.h"
#include "VKOptionsPortLink.h"
#include "VKPageDock.h"

#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <memory>

// Model registry (VKConfigurator) with one recipe per model, their scale and language tables.
void VKCreateConfigurator()
{
    // The registry builds its recipes with the scale-table loaders, list forms and poll recipe
    // that start-up installed (VKInstallCompositionHooks).
    if (!VKConfigurator)
        VKConfigurator = new TVKConfigurator();
    VKConfigurator->ReadOnFirstUse = true;
    VKConfigurator->Init();
}

void VKLoadMenuCaptions(TFormMain *main)
{
    QVector<LNGModelCaption> models;
    if (VKConfigurator)
        for (TVKRecipes *r : VKConfigurator->PRecipes)
            if (r)
                models.append({r->Model, r->Show, r->ModelDisplay, r->TabSimpleName});
    LNG_LoadMenu(*main, models);
    // The registry keeps the display names the tables gave.
    if (VKConfigurator)
        for (const LNGModelCaption &m : models)
            if (TVKRecipes *r = VKConfigurator->RecipeByKey(m.Model))
                r->ModelDisplay = m.ModelDisplay;
}

QString VKPortNameFromSetting(const QString &value)
{
    const QString v = value.trimmed();
    bool digits = true;
    for (QChar c : v)
        digits = digits && c.isDigit();
    return digits ? QStringLiteral("COM") + v : v;
}

// The Modbus master port PortaSeriale, created closed. Its search reports to the status bar.
void VKCreatePort(TFormMain *main)
{
    if (!PortaSeriale)
        PortaSeriale = new TVKSerPortMBus();
    QObject::connect(PortaSeriale, &TVKSerPortMBus::statusText, main, &TFormMain::SetPortStatus);
    QObject::connect(PortaSeriale, &TVKSerPortMBus::searchBusy, main, [main](bool shown) {
        main->CPSearch->setVisible(shown);
        main->CPSearch->setEnabled(shown);
        // A dialog opened from the menu would hold the search, which pumps messages, until it
        // is closed; the navigator stays usable, a page change calls the search off.
        main->menuBar()->setEnabled(!shown);
        if (shown)
            main->CPSearch->start();
        else
            main->CPSearch->stop();
    });
}

// WaitAfterCall, port name, poll delay and time-out into the port; the three lists of the
// communication log; the 22 instruments (slot = model index).
void VKSetupPort(const VKPortStartSettings &s)
{
    if (!PortaSeriale)
        return;
    PortaSeriale->VKWaitAfter = uint16_t(qBound(0, s.waitAfterCall, 65535));
    PortaSeriale->VKComSetting.Ser_PortNumber = VKPortNameFromSetting(s.port);
    PortaSeriale->VKComSetting.Ser_PollDelay = s.pollDelay;
    PortaSeriale->VKComSetting.Ser_TimeOut = s.timeOut;
    PortaSeriale->VKComSetting.Ser_GuardTime = s.guardTime;
    // The log's lists outlive the window that shows them, which is built on first use.
    PortaSeriale->SetMemoPort(&VKCommLog().MemoMsgDev);
    PortaSeriale->SetMemoLog(&VKCommLog().MemoMsgLog);
    PortaSeriale->SetMemoWriteLog(&VKCommLog().MemoMsgWriteLog);
    PortaSeriale->VKAddInstruments();
}

// Port text of status panel 1.
QString VKPortStatusText()
{
    if (PortaSeriale)
        return PortaSeriale->StringStatuBar_Com();
    return TVKSerPortMBus::StatusPortWord() + QStringLiteral(" <BR>Baud:");
}

// VKSetEXT / VKSetSTD on the SOLVARA 3PH and VK58E 3PH recipes.
void VKApplySolvaraType(bool extended)
{
    for (TVKRecipesSV3PH *r : {VKRecipeSV3PH, VKRecipeVK58E}) {
        if (!r)
            continue;
        if (extended)
            r->VKSetEXT();
        else
            r->VKSetSTD();
    }
}

// The help-panel reader VKHLP_Simple on HLP_Simple.ini, with the main window's panel look.
void VKInitHelp(TFormMain *main)
{
    HLP_SimlpeName = QStringLiteral("HLP_Simple.ini");
    delete VKHLP_Simple;
    VKHLP_Simple = new TVKHLPUtil(HLP_SimlpeName, &main->HelpStyler);
    VKHLP_Simple->Init(HLP_SimlpeName);
}

// Expert and Scale tabs of the model pages.
void VKHideExpertTabs(TFormMain *main, bool expert)
{
    if (main->Navigator)
        main->Navigator->VKHideExpertTabs(expert);
}

// Navigator items from [PAGES]; every series section collapsed.
void VKShowTabs(TFormMain *main)
{
    if (!main->Navigator)
        return;
    main->Navigator->VKShowTabs();
    main->Navigator->AllMenuCollaps();
}

// Polling threads, freed in this order, each global cleared before its object is freed (freeing
// stops and joins the thread, so none runs when the port is released).
void VKFreePollingThreads()
{
    VKFreePolling(PollingVK47);
    VKFreePolling(PollingVK64);
    VKFreePolling(PollingSV);
    VKFreePolling(PollingTalixPC);
    VKFreePolling(PollingTalixPC3PH);
    VKFreePolling(PollingTalixPN2);
    VKFreePolling(PollingTalixHP);
    VKFreePolling(PollingTalixx);
    // The TALIX C/S/TaleX unit is locked against configuration writes again before its thread goes.
    if (PollingTalixZelx)
        PollingTalixZelx->ForceWrite(1, 0);
    VKFreePolling(PollingTalixZelx);
}

// PortaSeriale.VKFree, then Disconnect when connected; the port object stays.
void VKReleasePort()
{
    if (!PortaSeriale)
        return;
    PortaSeriale->VKFree();
    if (PortaSeriale->Connected)
        PortaSeriale->Disconnect();
}

void VKWireOptions(TFormMain *main)
{
    if (!FormOption || !main)
        return;
    static std::unique_ptr<TVKOptionsPortLink> link;
    link.reset(PortaSeriale ? new TVKOptionsPortLink(*PortaSeriale) : nullptr);
    QPointer<TFormMain> window(main);
    VKOptionsHost host;
    host.Port = link.get();
    // The TEST pages go off line (their threads stop) before the port is closed under them, and
    // a page that was on line says why.
    host.StopPolling = [](VKOptionsHost::PortStop why) {
        SetAllOffline(why == VKOptionsHost::PortStop::Settings ? VKLinkView::PortSettingsText()
                                                               : VKLinkView::ConnectionTestText());
    };
    host.Models = [] {
        QList<VKOptionsModelRow> rows;
        if (VKConfigurator)
            for (size_t i = 0; i < VKConfigurator->PRecipes.size(); ++i)
                if (TVKRecipes *r = VKConfigurator->PRecipes[i]; r && r->Show)
                    rows.append({int(i), r->Model, r->ModelDisplay});
        return rows;
    };
    host.ExpertMode = [] { return VKConfigurator && VKConfigurator->InExpertMode; };
    host.ActiveModel = [] { return VKActiveRecipe; };
    host.ShowTabs = [window] {
        if (window && window->Navigator)
            window->Navigator->VKShowTabs();
    };
    host.SetStatusBarVisible = [window](bool shown) {
        if (window && window->StatusBar)
            window->StatusBar->setVisible(shown);
    };
    FormOption->SetHost(host);
}
