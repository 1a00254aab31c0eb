#include "SerialPortLock.h"

#include "WholeFileReader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The guards of this process's locks: handles of ours on the device, no other program's.
std::mutex g_guardsLock;
std::vector<qint64> g_guards;

bool isOurGuard(qint64 pid)
{
    std::lock_guard g(g_guardsLock);
    return std::find(g_guards.begin(), g_guards.end(), pid) != g_guards.end();
}

// What names the device: its device number (a terminal has several names: /dev/pts/3, a link
// under /dev/serial, a node in another mount) or, for anything else, the file itself.
struct DeviceId {
    bool device = false;
    dev_t rdev = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    int ptyIndex = -1;   // the slave side of a pseudo-terminal: its number

    bool matches(const struct stat &st) const
    {
        if (device)
            return S_ISCHR(st.st_mode) && st.st_rdev == rdev;
        return st.st_dev == dev && st.st_ino == ino;
    }
};

bool identify(const QString &path, DeviceId *id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id->device = S_ISCHR(st.st_mode);
    id->rdev = st.st_rdev;
    id->dev = st.st_dev;
    id->ino = st.st_ino;
    // The slave sides of the pseudo-terminals are numbered over majors 136 to 143, 256 a major.
    if (id->device && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143)
        id->ptyIndex = int((major(st.st_rdev) - 136) * 256 + minor(st.st_rdev));
    return true;
}

QString programOf(qint64 pid)
{
    QByteArray comm;
    return WholeFileReader::read(QStringLiteral("/proc/%1/comm").arg(pid), 4096, &comm).ok()
        ? QString::fromLocal8Bit(comm.trimmed())
        : QString();
}

// Whether a descriptor of a process is the master side of pseudo-terminal number index (its
// fdinfo says which).
bool isPtyMaster(qint64 pid, const char *fd, const QByteArray &target, int index)
{
    if (!target.endsWith("/ptmx"))
        return false;
    QByteArray info;
    if (!WholeFileReader::read(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(QString::fromLatin1(fd)), 64 * 1024,
                               &info)
             .ok())
        return false;
    for (const QByteArray &line : info.split('\n'))
        if (line.startsWith("tty-index:"))
            return line.mid(10).trimmed().toInt() == index;
    return false;
}

bool numeric(const char *name, qint64 *value)
{
    if (!*name)
        return false;
    qint64 v = 0;
    for (const char *c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        v = v * 10 + (*c - '0');
    }
    *value = v;
    return true;
}

} // namespace

namespace {

// Walks the processes as fuser does.
void scanProcesses(const QString &device, SerialPortFacts *facts)
{
    DeviceId id;
    if (!identify(device, &id))
        return;
    const qint64 self = ::getpid();
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return;
    while (const dirent *p = ::readdir(proc)) {
        qint64 pid = 0;
        if (!numeric(p->d_name, &pid) || pid == self || isOurGuard(pid))
            continue;
        const QByteArray fdDir = "/proc/" + QByteArray(p->d_name) + "/fd";
        // A process that cannot be looked at (another user's, for a program not run as root) is
        // not seen, as fuser does not see it either: it is counted, so that the user can be told.
        DIR *fds = ::opendir(fdDir.constData());
        if (!fds) {
            if (errno == EACCES || errno == EPERM)
                ++facts->unseen;
            continue;
        }
        bool holds = false, server = false;
        while (const dirent *f = ::readdir(fds)) {
            if (f->d_name[0] == '.')
                continue;
            const QByteArray link = fdDir + '/' + f->d_name;
            char target[4096];
            const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
            if (n <= 0)
                continue;
            const QByteArray t(target, int(n));
            // Sockets, pipes and the kernel's own objects ("socket:[...]") are no device.
            if (!t.startsWith('/'))
                continue;
            if (id.ptyIndex >= 0 && isPtyMaster(pid, f->d_name, t, id.ptyIndex))
                server = true;
            struct stat st {};
            if (!holds && ::stat(link.constData(), &st) == 0 && id.matches(st))
                holds = true;
        }
        ::closedir(fds);
        // The process on the master side of a pseudo-terminal is the far end of its line (a unit
        // simulator, a relay): a handle it keeps on the slave side is its own, not a program using
        // the port.
        if (server && facts->farEnd.pid == 0)
            facts->farEnd = {pid, programOf(pid)};
        if (holds && !server)
            facts->openers.append({pid, programOf(pid)});
    }
    ::closedir(proc);
}

} // namespace

QList<SerialPortHolderInfo> SerialPortOpeners(const QString &device)
{
    SerialPortFacts facts;
    scanProcesses(device, &facts);
    return facts.openers;
}

SerialPortLock::Result SerialPortLock::take(const QString &device, int *error)
{
    release();
    // Before the device is opened at all: a program that uses the port without asking for any
    // lock (a script, a relay, another Modbus tool) would have its line upset by our open.
    if (!SerialPortOpeners(device).isEmpty())
        return Result::InUse;
    // Opened without waiting for a carrier and without becoming anyone's terminal; a program this
    // one starts does not inherit it, so nothing keeps the port once it is released.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (error)
            *error = err;
        return err == EBUSY ? Result::InUse : Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (error)
            *error = err;
        // A device that cannot be locked at all is used unlocked: the lock is a courtesy of the
        // programs that ask for it, never a reason to refuse a port no one holds.
        if (err != EWOULDBLOCK)
            return Result::Taken;
        return Result::InUse;
    }
    // One that opened it while we were taking the lock.
    if (!SerialPortOpeners(device).isEmpty()) {
        ::close(fd);
        return Result::InUse;
    }
    // The lock is ours and no other process holds the device: an exclusive mode still set on the
    // terminal was left by a holder that is gone (a copy killed while it held the port, whose
    // terminal lives on while the far end of a pseudo-terminal stays open). It would refuse every
    // later open of a program not run as root.
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)
        ::ioctl(fd, TIOCNXCL);
    m_fd = fd;
    m_owner = int(::getpid());
    startGuard();
    return Result::Taken;
}

void SerialPortLock::release()
{
    stopGuard();
    if (m_fd >= 0) {
        ::close(m_fd);   // gives the lock back
        m_fd = -1;
    }
}

// The exclusive mode the opener sets lives with the terminal, not with the program: killed, the
// program cannot give it back, and a pseudo-terminal whose far end stays open keeps it, refusing
// every later open but the administrator's. The guard is a child that holds a handle on the
// device and waits on a line of ours: a byte from us lets it go; the line closed by the system
// (we are gone) makes it clear the mode first. It shares our descriptor, and with it the lock, which
// stays ours until it has cleared the mode. Made by fork and nothing else run in it but plain
// system calls, as a child of a program with threads may.
void SerialPortLock::startGuard()
{
    // A socket pair, not a pipe: a byte sent to a guard that is gone raises no signal.
    int line[2];
    if (m_fd < 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only the device, as 3, and our line's far end, as 4, stay.
        const int device = ::fcntl(m_fd, F_DUPFD, 10);
        const int wake = ::fcntl(line[0], F_DUPFD, 10);
        if (device < 0 || wake < 0 || ::dup2(device, 3) != 3 || ::dup2(wake, 4) != 4)
            ::_exit(1);
        if (::syscall(SYS_close_range, 5u, ~0u, 0u) != 0)
            for (int fd = 5; fd < 4096; ++fd)
                ::close(fd);
        // A signal meant for the program's group (the terminal it was started from closing, a
        // Ctrl+C) does not end the guard before the program is gone.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
            ::sigaction(sig, &ignore, nullptr);
        char c = 0;
        ssize_t n;
        while ((n = ::read(4, &c, 1)) < 0 && errno == EINTR) {
        }
        if (n == 0)
            ::ioctl(3, TIOCNXCL);
        ::_exit(0);
    }
    ::close(line[0]);
    if (pid < 0) {
        ::close(line[1]);
        return;   // no guard: the port is still ours, as it always was
    }
    m_guard = pid;
    m_guardPipe = line[1];
    std::lock_guard g(g_guardsLock);
    g_guards.push_back(pid);
}

void SerialPortLock::stopGuard()
{
    if (m_guard <= 0)
        return;
    // A copy of this object in a child made by fork: the guard is not its own.
    if (int(::getpid()) == m_owner) {
        const char go = 1;
        [[maybe_unused]] const auto w = ::send(m_guardPipe, &go, 1, MSG_NOSIGNAL);
        while (::waitpid(m_guard, nullptr, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard g(g_guardsLock);
        g_guards.erase(std::remove(g_guards.begin(), g_guards.end(), qint64(m_guard)), g_guards.end());
    }
    ::close(m_guardPipe);
    m_guardPipe = -1;
    m_guard = -1;
}

void SerialPortLock::setExclusive(int fd, bool on)
{
    if (fd >= 0)
        ::ioctl(fd, on ? TIOCEXCL : TIOCNXCL);
}

namespace {

// The process that holds the lock on the device, from the system's table of locks.
SerialPortHolderInfo lockHolder(const QString &device, bool othersOnly)
{
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return {};
    // The system's own lists, read within bounds as every file is: a line per lock held.
    QByteArray locks;
    if (!WholeFileReader::read(QStringLiteral("/proc/locks"), 16 << 20, &locks).ok())
        return {};
    // "1: FLOCK  ADVISORY  WRITE 4711 00:19:6 0 EOF": the device as major:minor of its file system
    // (hexadecimal) and its inode.
    const QByteArray where = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
                             + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
                             + QByteArray::number(qulonglong(st.st_ino));
    for (const QByteArray &line : locks.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // A waiter's line reads "1: -> FLOCK ...": only holders count.
        if (f.size() < 6 || f[1] != "FLOCK" || f[5] != where)
            continue;
        bool ok = false;
        const qlonglong pid = f[4].toLongLong(&ok);
        if (!ok || pid <= 0 || (othersOnly && pid == ::getpid()))
            continue;
        return {pid, programOf(pid)};
    }
    return {};
}

} // namespace

SerialPortHolderInfo SerialPortHolder(const QString &device)
{
    if (const SerialPortHolderInfo holder = lockHolder(device, false); holder.pid > 0)
        return holder;
    const QList<SerialPortHolderInfo> openers = SerialPortOpeners(device);
    return openers.isEmpty() ? SerialPortHolderInfo() : openers.first();
}

SerialPortHolderInfo SerialPortOtherHolder(const QString &device)
{
    if (const SerialPortHolderInfo holder = lockHolder(device, true); holder.pid > 0)
        return holder;
    const QList<SerialPortHolderInfo> openers = SerialPortOpeners(device);
    return openers.isEmpty() ? SerialPortHolderInfo() : openers.first();
}

SerialPortFacts SerialPortExamine(const QString &device, bool tryOpen)
{
    SerialPortFacts facts;
    facts.lockHolder = lockHolder(device, false);
    scanProcesses(device, &facts);
    if (tryOpen && !facts.holderKnown()) {
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        else
            facts.exclusiveRefuses = errno == EBUSY;
    }
    return facts;
}
