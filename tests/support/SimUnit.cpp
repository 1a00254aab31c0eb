/*
 * Sets a unit model to a preset, serves it on a pseudo-terminal on demand or through in-process
 * loopback masters bound to the same model, and reports the baud of each traced request.
 */
#include "SimUnit.h"

#include <QCoreApplication>
#include <QDir>

SimUnit::SimUnit(const std::string &preset)
{
    model.applyPreset(preset);
}

SimUnit::~SimUnit()
{
    if (m_pty)
        m_pty->stop();
}

bool SimUnit::startPty()
{
    // A running pty is kept; an absent or stopped one is replaced by a new one on the same model.
    if (m_pty && m_pty->running())
        return true;
    m_pty = std::make_unique<PtyUnit>(model);
    return m_pty->start(&m_error);
}

QString SimUnit::device() const
{
    return m_pty ? QString::fromStdString(m_pty->slavePath()) : QString();
}

std::function<std::unique_ptr<MbusMaster>()> SimUnit::loopbackFactory()
{
    return [this]() -> std::unique_ptr<MbusMaster> {
        auto m = std::make_unique<LoopbackMaster>(model);
        // Only a raw pointer is kept: the caller owns the master.
        m_lastLoopback = m.get();
        return m;
    };
}

std::vector<int> SimUnit::baudsSeen() const
{
    std::vector<int> out;
    for (const auto &r : model.trace().entries())
        out.push_back(r.lineBaud);
    return out;
}

QString SimProgramPath()
{
#ifdef AMPORA_BUILD_DIR
    return QStringLiteral(AMPORA_BUILD_DIR "/ampora-unitsim");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../ampora-unitsim");
#endif
}
