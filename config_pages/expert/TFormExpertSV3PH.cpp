/*
 * Expert page for the models that are not TALIX M, M 3PH or CL, with a parameter limit of 192.
 * Fast Tune is shown only for TALIX C family models in builds that have the tune tool. When the
 * page is shown, GoOnLine probes a VK47 or VK64 unit before starting the refresh; other models
 * start it without a probe.
 */
#include "TFormExpertSV3PH.h"
#include "VKTestSession.h"

#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKFuncLang.h"
#include "VKToolOpeners.h"

#include <QToolBar>
#include <QToolButton>

namespace {
bool isTalixC(const QString &key)
{
    return key == u"TALIXC" || key == u"TALIXC2PH" || key == u"TALIXC3PH";
}
} // namespace

TFormExpertSV3PH::TFormExpertSV3PH(TVKRecipes *rec, QWidget *parent)
    : TVKExpertPage(TVKExpertTable::Page::SV3PH, rec, parent)
{
    ParNumMax = 192;
    connect(TBFastTune, &QToolButton::clicked, this, &TFormExpertSV3PH::TBFastTuneClick);
    VKLanguage();
}

TFormExpertSV3PH::~TFormExpertSV3PH() = default;

void TFormExpertSV3PH::VKLanguage()
{
    TVKExpertPage::VKLanguage();
    actRefresh->setText(caption("actRefresh"));
    actSend->setText(caption("actSendMessage"));
    // The service page belongs to the TALIX C family, and only a build that has it offers it.
    const TVKRecipes *r = Recipe();
    const bool tune = r && isTalixC(r->Model) && VKHasToolOpener(TVKTool::Tune);
    // The base constructor gives the Fast Tune button's widget action the name actFastTune, so
    // hiding that action hides the button.
    for (QAction *a : ToolBar->actions())
        if (a->objectName() == u"actFastTune")
            a->setVisible(tune);
}

void TFormExpertSV3PH::TBFastTuneClick()
{
    const TVKRecipes *r = Recipe();
    if (r && isTalixC(r->Model))
        VKOpenTool(TVKTool::Tune);
}

void TFormExpertSV3PH::formShown()
{
    GoOnLine();
}

void TFormExpertSV3PH::GoOnLine()
{
    TVKRecipes *r = Recipe();
    if (r)
        m_table.FirstRefresh = true;
    TVKSerPortMBus *port = VKActiveTestUnit().Port;
    // VK47 sets its port and uses slot 0, and VK64 uses slot 1. If there is no strument or its ID
    // check fails, OnLine is false and the refresh is not started.
    if (r && port && (r->Model == u"VK47" || r->Model == u"VK64")) {
        const bool vk47 = r->Model == u"VK47";
        const int slot = vk47 ? 0 : 1;
        if (vk47)
            port->VKSetSerialPort47();
        else
            port->VKSetSerialPort64();
        TVKStrumMBus *s = port->VKStrum(slot);
        OnLine = s && s->VKCheckID();
        if (!OnLine)
            return;
    }
    startRefresh();
}
