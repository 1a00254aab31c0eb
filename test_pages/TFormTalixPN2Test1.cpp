/*
 * Builds the TALIX PN2 test page on the TALIX PC page, with the TALIXPN2 zone configuration, the
 * PN2 poller and a readiness test.
 */
#include "TFormTalixPN2Test1.h"

#include "TPollingTalixPC.h"
#include "VKTestPollers.h"

// Ready only once PollingTalixPN2 exists and its first poll is done.
TFormTalixPN2Test1::TFormTalixPN2Test1(QWidget *parent)
    : TFormTalixPCTest1(parent, TVKZonePageConfig::For(QStringLiteral("TALIXPN2")), VKTalixPN2PollerInstance(),
                        [] { return PollingTalixPN2 && PollingTalixPN2->FirstPollDone.load(); })
{
    setObjectName(QStringLiteral("FormTalixPN2Test1"));
}

TFormTalixPN2Test1::~TFormTalixPN2Test1() = default;
