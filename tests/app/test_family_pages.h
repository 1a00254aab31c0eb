// One TEST page of every family, for the tests that check a rule on all of them.
#pragma once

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

#include <QWidget>

#include <functional>
#include <ostream>

struct FamilyPage {
    const char *model;
    std::function<QWidget *()> make;
    bool autoBaud;   // the VK pages search at 9600 only with the automatic baud rate on
};

inline void PrintTo(const FamilyPage &c, std::ostream *os) { *os << c.model; }

template <class P> std::function<QWidget *()> FamilyPageMaker()
{
    return [] { return new P(); };
}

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
