#include "SerialPortLock.h"

#include "WholeFileReader.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The exclusive mode an opener sets lives with the terminal, not with the program: killed, the
// program cannot give it back, and a pseudo-terminal whose far end stays open keeps it, refusing
// every later open but the administrator's (which could clear it). So the program has a guard: a
// child that holds a handle on every device whose lock is held, handed to it over a socket pair.
// When the socket closes without a word (the program is gone), it clears the exclusive mode of
// each and ends. It shares each lock's descriptor, and with it the lock, which stays the program's
// until the guard has cleared the mode. Made by fork once, at the first port taken (a copy of a
// large program costs time, a port is taken at every step of a unit search); only plain system
// calls run in it, as in a child of a program with threads they may.
struct GuardMessage {
    char op;          // 'A' a device to hold (its descriptor comes with it), 'R' one to let go
    quint32 number;   // the device's number with the guard
};
constexpr int GuardMaxDevices = 64;

[[noreturn]] void guardMain(int line)
{
    // A signal meant for the program's group (the terminal it was started from closing, a Ctrl+C)
    // does not end the guard before the program is gone.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
        ::sigaction(sig, &ignore, nullptr);
    int held[GuardMaxDevices];
    quint32 numbers[GuardMaxDevices];
    int count = 0;
    for (;;) {
        GuardMessage m {};
        iovec io {&m, sizeof m};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr msg {};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(line, &msg, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The program is gone: what it held in exclusive mode is given back.
            for (int i = 0; i < count; ++i)
                ::ioctl(held[i], TIOCNXCL);
            ::_exit(0);
        }
        int fd = -1;
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
        if (m.op == 'A' && fd >= 0) {
            if (count < GuardMaxDevices) {
                held[count] = fd;
                numbers[count++] = m.number;
            } else {
                ::close(fd);
            }
        } else if (m.op == 'R') {
            for (int i = 0; i < count; ++i)
                if (numbers[i] == m.number) {
                    ::close(held[i]);
                    held[i] = held[--count];
                    numbers[i] = numbers[count];
                    break;
                }
            // Told when the handle is closed: the lock is given back only then.
            const char done = 'K';
            [[maybe_unused]] const ssize_t w = ::send(line, &done, 1, MSG_NOSIGNAL);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
}

struct Guard {
    std::mutex lock;
    pid_t pid = -1;
    pid_t owner = -1;   // the process it guards (a child made by fork has none of its own yet)
    int line = -1;
    quint32 next = 1;

    bool ours() const { return pid > 0 && owner == ::getpid(); }
    void forget()
    {
        if (ours()) {
            ::close(line);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        pid = -1;
        line = -1;
    }
    bool start()
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        const pid_t child = ::fork();
        if (child == 0) {
            // Only its end of the line stays, as 3.
            const int mine = ::fcntl(ends[1], F_DUPFD, 10);
            if (mine < 0 || ::dup2(mine, 3) != 3)
                ::_exit(1);
            if (::syscall(SYS_close_range, 4u, ~0u, 0u) != 0)
                for (int fd = 4; fd < 4096; ++fd)
                    ::close(fd);
            guardMain(3);
        }
        ::close(ends[1]);
        if (child < 0) {
            ::close(ends[0]);
            return false;
        }
        pid = child;
        owner = ::getpid();
        line = ends[0];
        return true;
    }
    bool send(const GuardMessage &m, int fd)
    {
        iovec io {const_cast<GuardMessage *>(&m), sizeof m};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr msg {};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        if (fd >= 0) {
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            cmsghdr *c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
        }
        ssize_t n;
        while ((n = ::sendmsg(line, &msg, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
        }
        return n == ssize_t(sizeof m);
    }
};
Guard g_guard;

// Hands a device to the guard; its number with the guard, 0 when there is no guard.
quint32 guardHold(int fd)
{
    std::lock_guard g(g_guard.lock);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!g_guard.ours()) {
            g_guard.forget();
            if (!g_guard.start())
                return 0;
        }
        const quint32 number = g_guard.next++;
        if (g_guard.send({'A', number}, fd))
            return number;
        g_guard.forget();   // gone (killed): a new one
    }
    return 0;
}

// Takes a device back from the guard; returns once the guard no longer holds it.
void guardLetGo(quint32 number)
{
    std::lock_guard g(g_guard.lock);
    if (!number || !g_guard.ours())
        return;
    if (g_guard.send({'R', number}, -1)) {
        pollfd p {g_guard.line, POLLIN, 0};
        char done = 0;
        // Bounded: a guard that does not answer is taken for gone.
        if (::poll(&p, 1, 5000) == 1 && ::recv(g_guard.line, &done, 1, 0) == 1 && done == 'K')
            return;
    }
    g_guard.forget();
}

bool isOurGuard(qint64 pid)
{
    std::lock_guard g(g_guard.lock);
    return g_guard.ours() && g_guard.pid == pid;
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
    m_guarded = guardHold(fd);
    return Result::Taken;
}

void SerialPortLock::release()
{
    // A copy of this object in a child made by fork: the guard is not its own.
    if (m_guarded && int(::getpid()) == m_owner)
        guardLetGo(m_guarded);
    m_guarded = 0;
    if (m_fd >= 0) {
        ::close(m_fd);   // gives the lock back
        m_fd = -1;
    }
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

qint64 SerialPortLock::Guard()
{
    std::lock_guard g(g_guard.lock);
    return g_guard.ours() ? g_guard.pid : 0;
}
