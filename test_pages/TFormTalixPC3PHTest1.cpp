#include "TFormTalixPC3PHTest1.h"

#include "TPollingTalixPC.h"

TFormTalixPC3PHTest1::TFormTalixPC3PHTest1(QWidget *parent) : TFormTalixPCTest1(parent) {}

TFormTalixPC3PHTest1::~TFormTalixPC3PHTest1() = default;

bool TFormTalixPC3PHTest1::ThreadExists() const
{
    return PollingTalixPC3PH != nullptr;
}

void TFormTalixPC3PHTest1::CreateThread()
{
    PollingTalixPC3PH = new TPollingTalixPC3PH();
}

void TFormTalixPC3PHTest1::FreeThread()
{
    VKFreePolling(PollingTalixPC3PH);
}
