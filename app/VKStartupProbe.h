#pragma once
// A hook of the start-up benchmark (bench/startup_ratio.py), out of the user's way: it does
// nothing unless the environment variable AMPORA_STARTUP_PROBE is set. Then the first paint of
// the watched window prints the line "shown" on standard output, runs the given follow-up (the
// program opens every model's TEST page there) and prints "done". The benchmark times the line
// from outside and reads the process's memory and CPU time while it waits. Header-only and Qt
// only, so that the bare comparison window uses the very same probe.
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

class VKStartupProbe : public QObject
{
public:
    // The probe's mode, or empty when the probe is off.
    static QByteArray Mode() { return qgetenv("AMPORA_STARTUP_PROBE"); }

    // Watches w when the probe is on; followUp runs after "shown" when the mode is "tests".
    static void Watch(QWidget *w, std::function<void()> followUp = {})
    {
        if (Mode().isEmpty() || !w)
            return;
        w->installEventFilter(new VKStartupProbe(w, std::move(followUp)));
    }

private:
    VKStartupProbe(QWidget *w, std::function<void()> followUp) : QObject(w), m_followUp(std::move(followUp)) {}

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Said once the paint is done, from the event loop.
            QTimer::singleShot(0, this, [this] {
                say("shown");
                if (Mode() == "tests" && m_followUp)
                    m_followUp();
                say("done");
            });
        }
        return false;
    }

    static void say(const char *line)
    {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    std::function<void()> m_followUp;
    bool m_seen = false;
};
