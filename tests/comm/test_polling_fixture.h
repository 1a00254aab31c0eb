#pragma once
// Shared rig of the polling-thread tests: a simulated unit of one model with the live registers
// the threads read, a port object on it (loopback or pty), settings with short read delays and a
// recipe stand-in.
#include "IPollRecipe.h"
#include "SimUnit.h"
#include "TPollingBase.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValueBuff.h"
#include "UnitPresetsPolling.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <QFile>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

// A recipe of n parameters with TVKValue's live-value rules (an equal value changes nothing; a new
// one marks the parameter changed and feeds its average).
class FakePollRecipe : public IPollRecipe
{
public:
    explicit FakePollRecipe(int n) : m_val(n), m_changed(n), m_avg(n) {}
    bool HasPar(int n) const override { return n >= 0 && n < static_cast<int>(m_val.size()); }
    void SetBinVal(int n, uint16_t v) override
    {
        if (m_val[n] == v)
            return;
        m_changed[n] = true;
        m_val[n] = v;
        if (m_avg[n])
            m_avg[n]->Add(v);
    }
    uint16_t BinVal(int n) const override { return m_val[n]; }
    void SetChanged(int n, bool c) override { m_changed[n] = c; }
    bool IsChanged(int n) const override { return m_changed[n]; }
    TVKValueBuff *AvgVal(int n) const override { return m_avg[n].get(); }
    void EnableAverage(int n) { m_avg[n] = std::make_unique<TVKValueBuff>(10); }
    void ClearChanged()
    {
        for (auto &c : m_changed)
            c = false;
    }

private:
    std::vector<std::atomic<uint16_t>> m_val;
    std::vector<std::atomic<bool>> m_changed;
    std::vector<std::unique_ptr<TVKValueBuff>> m_avg;
};

// Settings file with the read-delay keys of every family.
class PollSettings
{
public:
    explicit PollSettings(int delayMs = 0, int tableDelayOverride = -1)
    {
        path = dir.filePath(QStringLiteral("NUXAPP.ini"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&f);
            out << "[DEV1]\n";
            for (const char *k : {"PollDelayVK64", "PollDelaySOLVARA", "PollDelayTalixx", "PollDelayHP",
                                  "PollDelayTALIXPC", "PollDelayTALIXPCRST"})
                out << k << "=" << delayMs << "\n";
        }
        f.close();
        OPT_InitFile(path);
    }
    ~PollSettings() { OPT_Free(); }
    void Set(const char *key, int value) { OPT_WriteInteger(QStringLiteral("DEV1"), QString::fromLatin1(key), value); }

    QTemporaryDir dir;
    QString path;
};

// A unit of one model on a port object, with its instrument.
class PollRig
{
public:
    explicit PollRig(const std::string &key, int timeoutMs = 100, bool pty = false) : sim(key), modelKey(key)
    {
        SimApplyPollingPreset(sim.model, key);
        port.VKAddInstruments();
        port.VKComSetting.Ser_TimeOut = timeoutMs;
        port.VKComSetting.Ser_PollDelay = 0;
        if (pty) {
            ptyOk = sim.startPty();
            port.VKComSetting.Ser_PortNumber = sim.device();
        } else {
            port.SetMasterFactory(sim.loopbackFactory());
            port.VKComSetting.Ser_PortNumber = QStringLiteral("sim");
        }
        port.Connect();
        recipe = std::make_shared<FakePollRecipe>(2200);
    }
    ~PollRig() { port.Disconnect(); }

    TVKStrumMBus *strum() { return port.VKStrum(VKInstrumentIndex(modelKey.c_str())); }
    TPollBinding binding(bool withRecipe = true)
    {
        TPollBinding b;
        b.Strum = strum();
        if (withRecipe)
            b.Recipe = recipe;
        return b;
    }
    // The loopback master sleeps time-outs and reply delays as a line would.
    void realTime(bool on)
    {
        if (sim.lastLoopback())
            sim.lastLoopback()->realTime = on;
    }

    SimUnit sim;
    std::string modelKey;
    TVKSerPortMBus port;
    std::shared_ptr<FakePollRecipe> recipe;
    bool ptyOk = true;
};

// One request as the tests compare them: function, data address, count (writes: the value).
struct PollReq
{
    int fc;
    int addr;
    int count;
    bool operator==(const PollReq &o) const { return fc == o.fc && addr == o.addr && count == o.count; }
};

inline std::vector<PollReq> pollReqs(const std::vector<SimRequest> &t)
{
    std::vector<PollReq> out;
    for (const auto &r : t)
        out.push_back({r.function, r.address, r.function == 6 && !r.values.empty() ? r.values[0] : r.count});
    return out;
}

inline int64_t msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}
