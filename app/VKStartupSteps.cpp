// Start-up and shut-down steps that belong to other subsystems. Each is called at its place in the
// sequence (VKStartup.cpp, TFormMain.cpp) and does nothing until its subsystem fills it in.
#include "TFormMain.h"
#include "VKIni.h"
#include "VKStartup.h"

// Model registry (VKConfigurator) with one recipe per model, their scale and language tables.
void VKCreateConfigurator() {}

// The Modbus master port PortaSeriale, created closed.
void VKCreatePort() {}

// WaitAfterCall, port name, poll delay and time-out into the port; the three lists of the
// communication log window; the 22 instruments (slot = model index).
void VKSetupPort(const VKPortStartSettings &) {}

// Port text of status panel 1; the port object gives it once it exists.
QString VKPortStatusText()
{
    const QString port = VKPortSetting();
    return QStringLiteral("Com:<B>%1</B><BR>Baud:<B></B>").arg(port.toHtmlEscaped());
}

// VKSetEXT / VKSetSTD on the SOLVARA 3PH and VK58E 3PH recipes.
void VKApplySolvaraType(bool) {}

// Menu, action, navigator and tab captions from the language tables.
void VKLoadMenuCaptions(TFormMain *) {}

// The help-panel reader VKHLP_Simple on HLP_Simple.ini.
void VKInitHelp(TFormMain *) {}

// Expert and Scale tabs of the model pages.
void VKHideExpertTabs(TFormMain *, bool) {}

// Navigator items from [PAGES]; every series section collapsed.
void VKShowTabs(TFormMain *) {}

// Polling threads, freed in this order, each global cleared before its object is freed:
// PollingVK47, PollingVK64, PollingSV, PollingTalixPC, PollingTalixPC3PH, PollingTalixPN2,
// PollingTalixHP, PollingTalixx, and last PollingTalixZelx after a forced write of 0 to register 1.
void VKFreePollingThreads() {}

// PortaSeriale.VKFree, then Disconnect when connected; the port object stays.
void VKReleasePort() {}
