#pragma once
// TEST page of the TALIX PC 2/3PH: the zone page with 8 zones of three phases, on line through
// PollingTalixPC3PH.
#include "TFormTalixPCTest1.h"

class TFormTalixPC3PHTest1 : public TFormTalixPCTest1
{
    Q_OBJECT
public:
    explicit TFormTalixPC3PHTest1(QWidget *parent = nullptr);
    ~TFormTalixPC3PHTest1() override;
};
