/*
 * Sets up the TALIX PC 2/3PH test page by handing the shared zone page the TALIXPCRST
 * configuration, its own poller and a first-poll check on PollingTalixPC3PH.
 */
#include "TFormTalixPC3PHTest1.h"

#include "TPollingTalixPC.h"
#include "VKTestPollers.h"

TFormTalixPC3PHTest1::TFormTalixPC3PHTest1(QWidget *parent)
    : TFormTalixPCTest1(parent, TVKZonePageConfig::For(QStringLiteral("TALIXPCRST")), VKTalixPC3PHPollerInstance(),
                        [] { return PollingTalixPC3PH && PollingTalixPC3PH->FirstPollDone.load(); })
{
    setObjectName(QStringLiteral("FormTalixPC3PHTest1"));
}

TFormTalixPC3PHTest1::~TFormTalixPC3PHTest1() = default;
