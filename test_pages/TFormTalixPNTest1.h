#pragma once
// TEST page of the TALIX PN: the zone page with the PN model texts and no access-level label, on
// line through PollingTalixPC (the thread the TALIX PC page uses too). The main window moves the
// Expert and Demo panels of its PTOptions by the Simple page's menu level.
#include "TFormTalixPCTest1.h"

class TFormTalixPNTest1 : public TFormTalixPCTest1
{
    Q_OBJECT
public:
    explicit TFormTalixPNTest1(QWidget *parent = nullptr);
    ~TFormTalixPNTest1() override;
};
