#include "TFormTALIXHPTest1.h"

#include "VKTestPollers.h"

#include "TPollingTalixHPx.h"
#include "TVKSerPortMBus.h"

TFormTALIXHPTest1::TFormTALIXHPTest1(QWidget *parent) : TVKTestPageForm(parent) {}

TFormTALIXHPTest1::~TFormTALIXHPTest1() = default;

void TFormTALIXHPTest1::GoOffLine()
{
    SessionOffLine();
    OnLine = false;
    tmrPolling.stop();
    ShowOnLine(false);
}

IVKTestPoller &TFormTALIXHPTest1::Poller()
{
    return VKTalixHPPollerInstance();
}
