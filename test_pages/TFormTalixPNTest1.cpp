/*
 * Builds the TALIX PN test page on the TALIX PC page, with the TALIXPN zone configuration and the
 * PC poller.
 */
#include "TFormTalixPNTest1.h"

#include "TPollingTalixPC.h"
#include "VKTestPollers.h"

// Ready only once PollingTalixPC exists and its first poll is done.
TFormTalixPNTest1::TFormTalixPNTest1(QWidget *parent)
    : TFormTalixPCTest1(parent, TVKZonePageConfig::For(QStringLiteral("TALIXPN")), VKTalixPCPollerInstance(),
                        [] { return PollingTalixPC && PollingTalixPC->FirstPollDone.load(); })
{
    setObjectName(QStringLiteral("FormTalixPNTest1"));
}

TFormTalixPNTest1::~TFormTalixPNTest1() = default;
