#pragma once
// A simulated unit for tests: the unit model with a preset, served on a pseudo-terminal on demand,
// and loopback masters bound to it. Tests wait on the unit's trace, never on fixed sleeps.
#include "LoopbackMaster.h"
#include "PtyUnit.h"
#include "UnitModel.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>

class SimUnit
{
public:
    explicit SimUnit(const std::string &preset = "TALIXC");
    ~SimUnit();

    UnitModel model;

    // Serves the unit on a pseudo-terminal; false (with the reason in error()) when none is free.
    bool startPty();
    QString device() const;
    PtyUnit *pty() { return m_pty.get(); }
    const std::string &error() const { return m_error; }

    // A master talking to the unit in process (same knobs and trace as the pty).
    std::unique_ptr<LoopbackMaster> loopback() { return std::make_unique<LoopbackMaster>(model); }
    // Factory for the port object: every call makes a loopback master; the last one made is kept
    // reachable through lastLoopback() (for its own knobs).
    std::function<std::unique_ptr<MbusMaster>()> loopbackFactory();
    LoopbackMaster *lastLoopback() const { return m_lastLoopback; }

    SimTrace &trace() { return model.trace(); }
    // Requests seen so far, and a wait for n more than a mark.
    size_t requests() const { return model.trace().size(); }
    bool waitRequests(size_t n, int timeoutMs = 2000) const { return model.trace().waitForCount(n, timeoutMs); }
    // The line baud of each request in order.
    std::vector<int> baudsSeen() const;

private:
    std::unique_ptr<PtyUnit> m_pty;
    std::string m_error;
    LoopbackMaster *m_lastLoopback = nullptr;
};

// Path of the ampora-unitsim program in the build tree.
QString SimProgramPath();
