#pragma once
// A TEST page of the C family against a simulated unit: the live rig with the unit worked as a
// TALIX C-family unit (options of the test's choosing) and the page shown.
#include "FamilyPageRig.h"
#include "TFormTALIXZelTest1.h"
#include "UnitTalixC.h"
#include "VKGauge.h"
#include "VKSignalLed.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>

class TestPageRig : public FamilyPageRig<TFormTALIXZelTest1, TalixCUnit>
{
public:
    explicit TestPageRig(const std::string &pageKey = "TALIXC", const std::string &unitKey = "",
                         const TalixCUnit::Options &options = TalixCUnit::Options{})
        : FamilyPageRig(pageKey, unitKey, PageShow{}, options)
    {
    }
};
