#include "TFormTalixPC3PHTest1.h"

#include "VKTestPollers.h"

#include "TPollingTalixPC.h"

TFormTalixPC3PHTest1::TFormTalixPC3PHTest1(QWidget *parent) : TFormTalixPCTest1(parent) {}

TFormTalixPC3PHTest1::~TFormTalixPC3PHTest1() = default;

IVKTestPoller &TFormTalixPC3PHTest1::Poller()
{
    return VKTalixPC3PHPollerInstance();
}
