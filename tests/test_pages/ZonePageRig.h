#pragma once
// The zone TEST pages against a simulated unit: the live rig with the unit worked as a zone-family
// unit and the page shown; and, for the refresh rules, the page's logic on the active recipe with
// no unit at all (values put into the recipe's parameters as the polling thread would).
#include "FamilyPageRig.h"
#include "NoPoller.h"
#include "TFormTalixPC3PHTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormTalixPN2Test1.h"
#include "TFormTalixPNTest1.h"
#include "TVKTalixPCPage.h"
#include "TVKValue.h"
#include "UnitTalixPC.h"

#include <QPushButton>

template <class Page = TFormTalixPCTest1> class ZonePageRig : public FamilyPageRig<Page, TalixPCUnit>
{
public:
    explicit ZonePageRig(const std::string &pageKey = "TALIXPC", const std::string &unitKey = "")
        : FamilyPageRig<Page, TalixPCUnit>(pageKey, unitKey, PageShow{{1280, 900}, false})
    {
    }

    // Waits for n refresh cycles of the zone grid after the thread's first full read.
    bool waitCycles(int n, int ms = 4000)
    {
        int cycles = 0;
        uint16_t last = this->page->Logic().IdxScan;
        return this->waitFor(
            [&] {
                const uint16_t now = this->page->Logic().IdxScan;
                if (now < last)
                    ++cycles;
                last = now;
                return cycles >= n;
            },
            ms);
    }
};

class ZoneLogicRig
{
public:
    explicit ZoneLogicRig(const char *key = "TALIXPC")
    {
        // Settings: the shipped defaults (the tables and texts are read as the program reads them).
        const QString ini = dir.filePath(QStringLiteral("NUXAPP.ini"));
        QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), ini);
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        OPT_InitFile(ini);
        TVKConfigurator &cfg = TestPageConfigurator();
        VKSetActiveRecipe(cfg.RecipeByKey(QString::fromLatin1(key)));
        session = std::make_unique<TVKTestSession>(poller, TVKTestSession::Profile{});
        logic = std::make_unique<TVKTalixPCPage>(*session, TVKZonePageConfig::For(QString::fromLatin1(key)));
        set(VKTalixPC_RegZoneCount, logic->Config().zones);
        set(VKTalixPC_RegDeviceMode, 0);
        settle();
    }
    ~ZoneLogicRig()
    {
        logic.reset();
        session.reset();
        VKSetActiveRecipe(nullptr);
        OPT_Free();
    }

    TVKValue *par(int n) { return PActiveRec->Par(n); }
    // A new value as the thread stores it (Changed set).
    void set(int n, uint16_t v)
    {
        par(n)->SetBinVal(v);
        par(n)->SetChanged(true);
    }
    // The next reading of every block: nothing changed.
    void settle()
    {
        for (int n = 0; n < PActiveRec->ParamsSize(); ++n)
            if (TVKValue *p = par(n))
                p->SetChanged(false);
    }
    TVKTalixPCView tick(int currentRow = 0) { return logic->Tick(true, true, currentRow); }
    // Ticks until the cycle is back at zone 1; the last view.
    TVKTalixPCView cycle(int currentRow = 0)
    {
        TVKTalixPCView v;
        for (int k = 0; k < 25; ++k) {
            v = tick(currentRow);
            if (logic->IdxScan == 0)
                break;
        }
        return v;
    }

    QTemporaryDir dir;
    NoPoller poller;
    std::unique_ptr<TVKTestSession> session;
    std::unique_ptr<TVKTalixPCPage> logic;
};
