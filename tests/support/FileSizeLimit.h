#pragma once
// A file-size limit (ulimit -f) for the lines of one scope, its signal ignored as the program's
// start-up does; the limit and the signal are put back as they were when it ends.
#include <csignal>
#include <sys/resource.h>

class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;
    bool set() const { return m_set; }

private:
    void (*m_signal)(int);
    rlimit m_old{};
    bool m_set = false;
};
