// One TEST page of every family, for the tests that check a rule on all of them.
#pragma once

#include "ITestPage.h"
#include "LiveRig.h"
#include "VKLinkView.h"
#include "TFormSV3PHTest1.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTalixPC3PHTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormTalixPN2Test1.h"
#include "TFormTalixPNTest1.h"
#include "TFormTalixSTest1.h"
#include "TFormVK47Test1.h"
#include "TFormVK64Test1.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>
#include "WaitUntil.h"

// One row of the family table: the model name that tests print, a factory for a fresh page of that
// family, and whether the automatic baud rate must be switched on first.
struct FamilyPage {
    const char *model;
    // Each call builds a new page on the heap; TakeFamilyPageOnLine hands it to a unique_ptr,
    // which owns it from then on.
    std::function<QWidget *()> make;
    bool autoBaud;   // the VK pages search at 9600 only with the automatic baud rate on
};

// Parameterised tests print a row by its model name alone, so a failure names the family.
inline void PrintTo(const FamilyPage &c, std::ostream *os) { *os << c.model; }

// A captureless lambda that default-constructs P, so one row's factory makes its own page type.
template <class P> std::function<QWidget *()> FamilyPageMaker()
{
    return [] { return new P(); };
}

// Only the two VK rows set autoBaud.
inline const FamilyPage kFamilyPages[] = {
    {"VK47", FamilyPageMaker<TFormVK47Test1>(), true},
    {"VK64", FamilyPageMaker<TFormVK64Test1>(), true},
    {"SOLVARA3PH", FamilyPageMaker<TFormSV3PHTest1>(), false},
    {"TALIXM", FamilyPageMaker<TFormTALIXTest1>(), false},
    {"TALIXHP", FamilyPageMaker<TFormTALIXHPTest1>(), false},
    {"TALIXPC", FamilyPageMaker<TFormTalixPCTest1>(), false},
    {"TALIXPCRST", FamilyPageMaker<TFormTalixPC3PHTest1>(), false},
    {"TALIXPN", FamilyPageMaker<TFormTalixPNTest1>(), false},
    {"TALIXPN2", FamilyPageMaker<TFormTalixPN2Test1>(), false},
    {"TALIXC", FamilyPageMaker<TFormTALIXZelTest1>(), false},
    {"TALIXS", FamilyPageMaker<TFormTalixSTest1>(), false},
    {"TALEX1x3", FamilyPageMaker<TFormTALEX1x3Test1>(), false},
};

// A family's page shown at 1280 x 800 and taken on line, its link live: where the tests over every
// family start. active: the page is the active window (for key and wheel events).
struct FamilyPageOnLine {
    // Owns the page; page and link point into it and are valid only while form holds it.
    std::unique_ptr<QWidget> form;
    ITestPage *page = nullptr;
    VKLinkView *link = nullptr;
};

// Steps run in order and stop at the first failure, whose reason is returned for ASSERT_TRUE; out
// may already hold a shown page when it fails.
inline ::testing::AssertionResult TakeFamilyPageOnLine(LiveRig &rig, const FamilyPage &c, FamilyPageOnLine &out,
                                                       bool active = false)
{
    if (!rig.ptyOk || !rig.unitOk)
        return ::testing::AssertionFailure() << rig.sim.error();
    // Written before make(), and never reset here.
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    out.form.reset(c.make());
    out.form->resize(1280, 800);
    out.form->show();
    if (active) {
        out.form->activateWindow();
        QWidget *form = out.form.get();
        // waitUntil returns false if the condition never held before it stopped polling.
        if (!ampora_test::waitUntil([form] { return QApplication::activeWindow() == form; }))
            return ::testing::AssertionFailure() << "the page never became the active window";
    }
    // The page is reached through ITestPage; a widget without that interface gives null here.
    out.page = dynamic_cast<ITestPage *>(out.form.get());
    if (!out.page)
        return ::testing::AssertionFailure() << "not a TEST page";
    out.page->GoOnLine();
    // The rig's messages, joined by '|', explain why going on line failed.
    if (!out.page->IsOnLine())
        return ::testing::AssertionFailure() << "not on line: " << rig.messageTexts().join('|').toStdString();
    out.link = out.form->findChild<VKLinkView *>();
    if (!out.link)
        return ::testing::AssertionFailure() << "no link view";
    VKLinkView *link = out.link;
    // Being on line is not enough: the tests start only once the link has stopped being stale.
    if (!rig.waitFor([link] { return !link->Stale(); }))
        return ::testing::AssertionFailure() << "the link never became live";
    return ::testing::AssertionSuccess();
}
