#pragma once
// A TEST page of the C family against a simulated unit on a pseudo-terminal: settings in a
// temporary NUXAPP.ini, the recipes from the build tree's tables, the port object on the
// unit's device, the real polling thread, and message and log-in stand-ins that record what
// the user would have seen.
#include "ScaleRecipe.h"
#include "SimUnit.h"
#include "TFormSecurity.h"
#include "TFormTALIXZelTest1.h"
#include "TPollingTalixZelx.h"
#include "TVKConfigurator.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "UnitTalixC.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"
#include "VKGauge.h"
#include "VKSignalLed.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

// The configurator is built once per test program: it reads every table of the build tree.
inline TVKConfigurator &TestPageConfigurator()
{
    static TVKConfigurator *cfg = [] {
        VKApplicationPath = QStringLiteral(AMPORA_BUILD_DIR "/");
        VKInstallScaleTables();
        auto *c = new TVKConfigurator;
        VKConfigurator = c;
        c->Init();
        return c;
    }();
    return *cfg;
}

class TestPageRig
{
public:
    explicit TestPageRig(const std::string &pageKey = "TALIXC", const std::string &unitKey = "",
                         const TalixCUnit::Options &options = TalixCUnit::Options{})
        : sim(unitKey.empty() ? pageKey : unitKey), unit(sim.model), key(QString::fromStdString(pageKey))
    {
        // Settings: the shipped defaults with quick polling.
        const QString ini = dir.filePath(QStringLiteral("NUXAPP.ini"));
        QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), ini);
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        OPT_InitFile(ini);
        OPT_WriteInteger(QStringLiteral("DEV1"), QStringLiteral("PollDelayTalixx"), 5);
        OptUnitNotFound = false;
        OptTALIXUnChkModel = false;

        TVKConfigurator &cfg = TestPageConfigurator();
        VKSetActiveRecipe(cfg.RecipeByKey(key));

        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages.push_back(m);
            return m.kind == VKbtYesNo ? answer : VKResOk;
        });
        TFormSecurity::setRunner([this](TFormSecurity &) { ++logInShown; });
        VKFormSecurity().BuiltInLevels().ResetAll();
        VKFormSecurity().BuiltInLevels().SetActive(key, QStringLiteral("TEST"));

        unitOk = unit.apply(unitKey.empty() ? pageKey : unitKey, options);
        ptyOk = sim.startPty();
        port.VKAddInstruments();
        port.VKComSetting.Ser_PortNumber = sim.device();
        port.VKComSetting.Ser_Baudrate = 19200;
        port.VKComSetting.Ser_TimeOut = 100;
        port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex(pageKey.c_str()));
        PortaSeriale = &port;

        page = std::make_unique<TFormTALIXZelTest1>();
        page->resize(1200, 900);
        page->show();
        page->activateWindow();
        QTest::qWaitForWindowActive(page.get());
    }

    ~TestPageRig()
    {
        page.reset();   // off line first: frees the thread while the port and unit exist
        if (PollingTalixZelx)
            VKFreePolling(PollingTalixZelx);
        PortaSeriale = nullptr;
        port.Disconnect();
        VKSetActiveRecipe(nullptr);
        TVKMsg::setResponder(nullptr);
        TFormSecurity::setRunner(nullptr);
        OPT_Free();
    }

    TVKStrumMBus *strum() { return port.VKStrum(port.ActiveStrumIndex); }
    TVKRecipes *recipe() { return PActiveRec; }

    // Clicks the on-line button (going on line returns once the unit check is over).
    void clickOnLine() { page->GBOnLine->click(); }
    // Waits until pred holds, processing events (the page's timer runs meanwhile).
    template <class F> bool waitFor(F pred, int ms = 3000) { return QTest::qWaitFor(pred, ms); }

    std::vector<SimRequest> trace() { return sim.trace().entries(); }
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
    SimUnit sim;
    TalixCUnit unit;
    QString key;
    TVKSerPortMBus port;
    std::unique_ptr<TFormTALIXZelTest1> page;
    std::vector<VKMsgShown> messages;
    int answer = VKResYes;
    int logInShown = 0;
    bool unitOk = false;
    bool ptyOk = false;
};
