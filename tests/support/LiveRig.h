#pragma once
// A live page's world against a simulated unit on a pseudo-terminal, for any family: settings in
// a temporary NUXAPP.ini with quick polling, the recipes from the build tree's tables, the unit
// worked by its family's unit class, the port object on the unit's device and the model's slot,
// and message and log-in stand-ins that record what the user would have seen. A page's own rig
// adds the page (see FamilyPageRig.h).
//
// Header only: it needs core, comm, recipes, live and the simulator, which the test programs of
// the live pages link; the other test programs never include it.
#include "ScaleRecipe.h"
#include "SimUnit.h"
#include "TFormSecurity.h"
#include "TPollingSV.h"
#include "TPollingTalixHPx.h"
#include "TPollingTalixPC.h"
#include "TPollingTalixZelx.h"
#include "TPollingTalixx.h"
#include "TPollingVK47.h"
#include "TPollingVK64.h"
#include "WaitUntil.h"
#include "TVKConfigurator.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "UnitClasses.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"

#include <QFile>
#include <QImage>
#include <QWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

// The shared registry is the program's own only while a test runs: a test that ends leaves it
// installed for no other, which might start the program (and take a registry it finds for its
// own, and free it at its end) or free whatever registry is installed.
class SharedConfiguratorScope : public ::testing::EmptyTestEventListener
{
public:
    explicit SharedConfiguratorScope(TVKConfigurator *shared) : m_shared(shared) {}
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (VKConfigurator == m_shared)
            VKConfigurator = nullptr;
        if (LNG_MainTable() == m_shared->Lang2.get())
            LNG_SetMainTable(nullptr);
    }

private:
    TVKConfigurator *m_shared;
};

// The configurator is built once per test program: it reads every table of the build tree.
inline TVKConfigurator &TestPageConfigurator()
{
    static TVKConfigurator *cfg = [] {
        VKApplicationPath = QStringLiteral(AMPORA_BUILD_DIR "/");
        VKInstallScaleTables();
        auto *c = new TVKConfigurator;
        VKConfigurator = c;
        // As the program starts: a model's tables are read when it is first used.
        c->ReadOnFirstUse = true;
        c->Init();
        ::testing::UnitTest::GetInstance()->listeners().Append(new SharedConfiguratorScope(c));
        return c;
    }();
    // A model's tables are read from the build tree with the program's loaders, whatever folder
    // or loaders a test before put in place.
    VKApplicationPath = QStringLiteral(AMPORA_BUILD_DIR "/");
    VKInstallScaleTables();
    // Another test of the same program may have put a registry of its own in place and freed it
    // (its main language table with it): this one takes its place again.
    VKConfigurator = cfg;
    LNG_SetMainTable(cfg->Lang2.get());
    // ... and may have pointed a model's variable at a recipe of its own.
    for (const TVKModelInfo &m : TVKConfigurator::Models()) {
        TVKRecipes *r = m.Index >= 0 ? cfg->RecipeByKey(QLatin1String(m.Key)) : nullptr;
        if (!r)
            continue;
        if (m.SvVar)
            *m.SvVar = dynamic_cast<TVKRecipesSV3PH *>(r);
        else if (m.Class == TVKRecipeClass::VK47)
            VKRecipeVK47 = dynamic_cast<TVKRecipesVK47 *>(r);
        else if (m.Class == TVKRecipeClass::VK64)
            VKRecipeVK64 = dynamic_cast<TVKRecipesVK64 *>(r);
    }
    return *cfg;
}

// Frees every family's thread (a test that failed half way may leave one behind).
// The colour a button's face is painted in, taken beside its left border (clear of the caption).
inline QColor ButtonFace(QWidget *w)
{
    const QImage im = w->grab().toImage();
    return im.pixelColor(3, im.height() / 2);
}

// Waits for the polling thread's first unanswered poll without serving the event loop, so that
// no page refresh runs between the failure and what the caller does next (the link check that
// follows at once in the worst case). False when none came within the time.
inline bool WaitFirstNoAnswerUnserved(const TVKStrumMBus *strum, int ms = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (strum && strum->NoAnswerCount.load() == 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return strum != nullptr;
}

inline void LiveRigFreeThreads()
{
    VKFreePolling(PollingTalixZelx);
    VKFreePolling(PollingVK47);
    VKFreePolling(PollingVK64);
    VKFreePolling(PollingSV);
    VKFreePolling(PollingTalixx);
    VKFreePolling(PollingTalixHP);
    VKFreePolling(PollingTalixPC);
    VKFreePolling(PollingTalixPC3PH);
    VKFreePolling(PollingTalixPN2);
}

class LiveRig
{
public:
    // pageKey: the active model; unitKey: the model the unit is (default: the page's). With
    // familyUnit false the unit is left at its bare preset for the page's rig to work it.
    explicit LiveRig(const std::string &pageKey, const std::string &unitKey = "", bool familyUnit = true)
        : sim(unitKey.empty() ? pageKey : unitKey), key(QString::fromStdString(pageKey))
    {
        const QString ini = dir.filePath(QStringLiteral("NUXAPP.ini"));
        QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), ini);
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        OPT_InitFile(ini);
        setPollDelay(1);
        OptUnitNotFound = false;
        OptTALIXUnChkModel = false;

        TVKConfigurator &cfg = TestPageConfigurator();
        shared = &cfg;
        VKSetActiveRecipe(cfg.RecipeByKey(key));

        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages.push_back(m);
            return m.kind == VKbtYesNo ? answer : VKResOk;
        });
        TFormSecurity::setRunner([this](TFormSecurity &) { ++logInShown; });
        VKFormSecurity().BuiltInLevels().ResetAll();
        VKFormSecurity().BuiltInLevels().SetActive(key, QStringLiteral("TEST"));

        if (familyUnit) {
            unit = SimMakeUnit(sim.model, unitKey.empty() ? pageKey : unitKey);
            unitOk = unit != nullptr;
        }
        ptyOk = sim.startPty();
        port.VKAddInstruments();
        port.VKComSetting.Ser_PortNumber = sim.device();
        port.VKComSetting.Ser_Baudrate = 19200;
        // Short, so that a silence is seen in a few polls, but not so short that a busy machine
        // (the suite runs beside other work) makes an answering unit look silent.
        port.VKComSetting.Ser_TimeOut = 250;
        port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex(pageKey.c_str()));
        PortaSeriale = &port;
    }

    ~LiveRig()
    {
        LiveRigFreeThreads();   // while the port and the unit still exist
        PortaSeriale = nullptr;
        port.Disconnect();
        VKSetActiveRecipe(nullptr);
        TVKMsg::setResponder(nullptr);
        TFormSecurity::setRunner(nullptr);
        OPT_Free();
        // The registry outlives the rig: a later start-up of the program in the same test program
        // must build (and free) one of its own, not free this one under the next rig.
        if (VKConfigurator == shared)
            VKConfigurator = nullptr;
    }

    // The pause between a polling thread's requests, as the user sets it; a thread takes it when it
    // starts, so a test sets it before going on line. The rig's own is 1 ms: the tests run
    // briskly, and the unit's answers may come in before the page's first refresh, as they do
    // when the settings file asks for so short a delay.
    void setPollDelay(int ms)
    {
        for (const char *k : {"PollDelayTalixx", "PollDelayVK64", "PollDelaySOLVARA", "PollDelayHP",
                              "PollDelayTALIXPC", "PollDelayTALIXPCRST"})
            OPT_WriteInteger(QStringLiteral("DEV1"), QString::fromLatin1(k), ms);
    }

    TVKStrumMBus *strum() { return port.VKStrum(port.ActiveStrumIndex); }
    TVKRecipes *recipe() { return PActiveRec; }

    // Waits until pred holds, processing events (the page's timer runs meanwhile).
    // The bound is what a busy machine may take; a wait that succeeds ends at once.
    template <class F> bool waitFor(F pred, int ms = 10000) { return ampora_test::waitUntil(pred, ms); }

    std::vector<SimRequest> trace() { return sim.trace().entries(); }
    // Waits until the unit has answered `reads` more reads (fc 1 or 3) than the trace held at
    // `mark` (a trace size). A polling thread serves its mailbox between two reads, so anything
    // a page had posted before the mark has reached the line by then: a check that nothing was
    // written is made after this, never after a fixed time.
    bool waitPolled(size_t mark, int reads = 2, int ms = 10000)
    {
        return waitFor(
            [&] {
                const std::vector<SimRequest> t = sim.trace().entries();
                int n = 0;
                for (size_t i = mark; i < t.size(); ++i)
                    if ((t[i].function == 3 || t[i].function == 1) && t[i].answered)
                        ++n;
                return n >= reads;
            },
            ms);
    }
    size_t traceMark() const { return sim.requests(); }
    // Writes (fc 6 or 16) of one register in the trace, with their values.
    std::vector<uint16_t> writesTo(int reg)
    {
        std::vector<uint16_t> out;
        for (const SimRequest &r : sim.trace().entries()) {
            if ((r.function == 6 || r.function == 16) && r.address <= reg && reg < r.address + int(r.values.size()))
                out.push_back(r.values[reg - r.address]);
        }
        return out;
    }
    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto &m : messages)
            out << m.text;
        return out;
    }

    QTemporaryDir dir;
    TVKConfigurator *shared = nullptr;
    SimUnit sim;
    std::unique_ptr<SimFamilyUnit> unit;
    QString key;
    TVKSerPortMBus port;
    std::vector<VKMsgShown> messages;
    int answer = VKResYes;
    int logInShown = 0;
    bool unitOk = false;
    bool ptyOk = false;
};
