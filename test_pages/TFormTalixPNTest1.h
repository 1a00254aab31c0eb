#pragma once
// TEST page of the TALIX PN, on line through PollingTalixPC, with the tool-panel tab PTOptions.
#include "TFormTalixPCTest1.h"

class QToolBox;

class TFormTalixPNTest1 : public TFormTalixPCTest1
{
    Q_OBJECT
public:
    explicit TFormTalixPNTest1(QWidget *parent = nullptr);
    ~TFormTalixPNTest1() override;

    // Tool-panel tab; TPExpert and TPDemo are in it only while the main window puts them there.
    QToolBox *PTOptions = nullptr;
    QWidget *TPExpert = nullptr;
    QWidget *TPDemo = nullptr;
};
