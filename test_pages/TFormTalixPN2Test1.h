#pragma once
// TEST page of the TALIX PN2, on line through PollingTalixPN2, with the tool-panel tab PTOptions.
#include "TFormTalixPCTest1.h"

class QToolBox;

class TFormTalixPN2Test1 : public TFormTalixPCTest1
{
    Q_OBJECT
public:
    explicit TFormTalixPN2Test1(QWidget *parent = nullptr);
    ~TFormTalixPN2Test1() override;

    QToolBox *PTOptions = nullptr;
    QWidget *TPExpert = nullptr;
    QWidget *TPDemo = nullptr;

protected:
    IVKTestPoller &Poller() override;
};
