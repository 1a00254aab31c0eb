#pragma once
// TEST page of the TALIX PN2: the zone page with the PN model texts and no access-level label, on
// line through PollingTalixPN2. The main window moves the Expert and Demo panels of its PTOptions
// by the Simple page's menu level.
#include "TFormTalixPCTest1.h"

class TFormTalixPN2Test1 : public TFormTalixPCTest1
{
    Q_OBJECT
public:
    explicit TFormTalixPN2Test1(QWidget *parent = nullptr);
    ~TFormTalixPN2Test1() override;
};
