#pragma once
// Another program on a serial device that asks for no lock (a script, a relay, another Modbus
// tool): a child process that opens the device and holds it until it is let go or killed. It
// keeps nothing else of the test program: every other descriptor it inherited (the simulator's
// own ends of the line among them) is closed in the child before it opens the device. Its name,
// as the system shows it, is the one given.
//
// Header only, plain system calls: in the child of a program that may run threads nothing else
// is safe to call.
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

class PlainOpener
{
public:
    struct Options {
        const char *name = "plainopener";   // 15 characters at most
        bool exclusive = false;             // it also sets the terminal's exclusive mode
        bool unprivileged = false;          // it runs without the administrator's capability
        bool readOnly = false;
    };

    PlainOpener(const QString &device, Options o) { start(QFile::encodeName(device), o); }
    explicit PlainOpener(const QString &device) : PlainOpener(device, Options()) {}
    ~PlainOpener() { letGo(); }
    PlainOpener(const PlainOpener &) = delete;
    PlainOpener &operator=(const PlainOpener &) = delete;

    // The child holds the device (its open succeeded); error(): the errno of its open otherwise.
    bool holds() const { return m_pid > 0 && m_error == 0; }
    int error() const { return m_error; }
    pid_t pid() const { return m_pid; }

    // Ends the child as a program killed while it held the device: nothing it set is given back.
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        reap();
    }
    // The child closes the device and ends.
    void letGo()
    {
        if (m_hold >= 0) {
            ::close(m_hold);
            m_hold = -1;
        }
        reap();
    }

    // Whether a program without the administrator's capability can open the device now (the
    // terminal's exclusive mode refuses it otherwise): the errno of its open, 0 when it opened.
    static int UnprivilegedOpenError(const QString &device)
    {
        Options o;
        o.unprivileged = true;
        o.name = "unprivileged";
        PlainOpener probe(device, o);
        return probe.error();
    }

    // Gives up the administrator's capability of the calling process (a child of the test's).
    static void DropAdministrator()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        ::syscall(SYS_capget, &header, data);
        data[0].effective &= ~(1u << CAP_SYS_ADMIN);
        ::syscall(SYS_capset, &header, data);
    }

private:
    void start(const QByteArray &device, const Options &o)
    {
        int ready[2], hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
            m_error = errno;
            return;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only the two pipe ends stay, as 3 and 4.
            const int w = ::fcntl(ready[1], F_DUPFD, 10), r = ::fcntl(hold[0], F_DUPFD, 10);
            ::dup2(w, 3);
            ::dup2(r, 4);
            ::syscall(SYS_close_range, 5u, ~0u, 0u);
            ::prctl(PR_SET_NAME, o.name, 0, 0, 0);
            if (o.unprivileged)
                DropAdministrator();
            const int fd = ::open(device.constData(), (o.readOnly ? O_RDONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK);
            int result = fd >= 0 ? 0 : errno;
            if (fd >= 0 && o.exclusive)
                ::ioctl(fd, TIOCEXCL);
            [[maybe_unused]] auto n = ::write(3, &result, sizeof result);
            char c;
            while (::read(4, &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        if (pid < 0) {
            m_error = errno;
            ::close(ready[0]);
            ::close(hold[1]);
            return;
        }
        m_pid = pid;
        m_hold = hold[1];
        // The child's word that it holds the device (or why not): the event the test waits for.
        int result = EIO;
        while (::read(ready[0], &result, sizeof result) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        m_error = result;
    }

    void reap()
    {
        if (m_pid <= 0)
            return;
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_hold = -1;
    int m_error = 0;
};
