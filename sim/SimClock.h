#pragma once
// A thread that calls a step every period until stopped: what makes a simulated unit's values move
// by themselves. Stopping wakes the sleep, so a unit goes away at once.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SimClock
{
public:
    SimClock() = default;
    SimClock(const SimClock &) = delete;
    SimClock &operator=(const SimClock &) = delete;
    ~SimClock() { stop(); }

    // Calls step(periodMs) every periodMs (100 when not positive) from a thread of its own; a
    // running clock is stopped first.
    void start(int periodMs, std::function<void(int)> step)
    {
        stop();
        const int period = periodMs > 0 ? periodMs : 100;
        {
            std::lock_guard g(m_lock);
            m_stop = false;
        }
        m_thread = std::thread([this, period, step = std::move(step)] {
            std::unique_lock lk(m_lock);
            while (!m_stop) {
                if (m_wake.wait_for(lk, std::chrono::milliseconds(period), [this] { return m_stop; }))
                    break;
                lk.unlock();
                step(period);
                lk.lock();
            }
        });
    }

    void stop()
    {
        {
            std::lock_guard g(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
