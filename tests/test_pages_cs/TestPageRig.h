#pragma once
// A TEST page of the C family against a simulated unit: the live rig with the unit worked as a
// TALIX C-family unit (options of the test's choosing) and the page shown.
#include "LiveRig.h"
#include "TFormTALIXZelTest1.h"
#include "UnitTalixC.h"
#include "VKGauge.h"
#include "VKSignalLed.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>

class TestPageRig : public LiveRig
{
public:
    explicit TestPageRig(const std::string &pageKey = "TALIXC", const std::string &unitKey = "",
                         const TalixCUnit::Options &options = TalixCUnit::Options{})
        : LiveRig(pageKey, unitKey, false), unit(sim.model)
    {
        unitOk = unit.apply(unitKey.empty() ? pageKey : unitKey, options);
        page = std::make_unique<TFormTALIXZelTest1>();
        page->resize(1200, 900);
        page->show();
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page.get()))
            ADD_FAILURE() << "the page never became the active window";
    }

    ~TestPageRig()
    {
        page.reset();   // off line first: frees the thread while the port and unit exist
    }

    // Clicks the on-line button (going on line returns once the unit check is over).
    void clickOnLine() { page->GBOnLine->click(); }

    TalixCUnit unit;
    std::unique_ptr<TFormTALIXZelTest1> page;
};
