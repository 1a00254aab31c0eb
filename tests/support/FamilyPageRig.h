#pragma once
// The live rig with the unit worked by its family's unit class (TalixCUnit, TalixMUnit,
// TalixPCUnit ...), and the same with a page of the test's choosing shown on it: the rigs of the
// live pages' tests are these, with what only their tests need added.
//
// Header only, like LiveRig.h: a test program that includes it links the page and the simulator.
#include "LiveRig.h"
#include "VKTestSession.h"

#include <QSize>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

template <class Unit> class FamilyUnitRig : public LiveRig
{
public:
    // unitKey: the model the unit is (default: the page's); options: none, or the unit class's
    // Options.
    template <class... Options>
    explicit FamilyUnitRig(const std::string &pageKey, const std::string &unitKey = "", const Options &...options)
        : LiveRig(pageKey, unitKey, false), unit(sim.model)
    {
        unitOk = unit.apply(unitKey.empty() ? pageKey : unitKey, options...);
    }

    Unit unit;
};

// How the page is shown: its size, and whether the rig waits until it is the active window
// (keys and focus need it).
struct PageShow
{
    QSize size{1200, 900};
    bool active = true;
};

template <class Page, class Unit> class FamilyPageRig : public FamilyUnitRig<Unit>
{
public:
    template <class... Options>
    FamilyPageRig(const std::string &pageKey, const std::string &unitKey, PageShow show, const Options &...options)
        : FamilyUnitRig<Unit>(pageKey, unitKey, options...)
    {
        page = std::make_unique<Page>();
        page->resize(show.size);
        page->show();
        if (show.active) {
            page->activateWindow();
            if (!QTest::qWaitForWindowActive(page.get()))
                ADD_FAILURE() << "the page never became the active window";
        }
    }
    // Off line first: frees the thread while the port and the unit exist.
    ~FamilyPageRig() { page.reset(); }

    // Clicks the on-line button (going on line returns once the unit check is over); on line, waits
    // until the page shows the unit's values (its controls are greyed before), unless the link
    // fell meanwhile.
    void clickOnLine()
    {
        page->GBOnLine->click();
        if (!this->waitFor([&] {
                return !page->IsOnLine() || !page->Session().AwaitingFirstRead()
                       || page->Session().Link() != TVKLinkState::Live;
            }))
            ADD_FAILURE() << "on line, the page never showed the unit's values";
    }

    std::unique_ptr<Page> page;
};
