#include "TFormTALIXHPTest1.h"

#include "TPollingTalixHPx.h"
#include "TVKSerPortMBus.h"

TFormTALIXHPTest1::TFormTALIXHPTest1(QWidget *parent) : TVKTestPageForm(parent) {}

TFormTALIXHPTest1::~TFormTALIXHPTest1() = default;

void TFormTALIXHPTest1::GoOffLine()
{
    VKFreePolling(PollingTalixHP);
    if (PortaSeriale && PortaSeriale->Connected)
        PortaSeriale->Disconnect();
    OnLine = false;
    tmrPolling.stop();
    ShowOnLine(false);
}

bool TFormTALIXHPTest1::ThreadExists() const
{
    return PollingTalixHP != nullptr;
}

void TFormTALIXHPTest1::CreateThread()
{
    PollingTalixHP = new TPollingTalixHPx();
}
