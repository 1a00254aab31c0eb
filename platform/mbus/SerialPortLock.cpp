#include "SerialPortLock.h"

#include "WholeFileReader.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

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

QList<SerialPortHolderInfo> SerialPortOpeners(const QString &device)
{
    QList<SerialPortHolderInfo> found;
    DeviceId id;
    if (!identify(device, &id))
        return found;
    const qint64 self = ::getpid();
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent *p = ::readdir(proc)) {
        qint64 pid = 0;
        if (!numeric(p->d_name, &pid) || pid == self)
            continue;
        const QByteArray fdDir = "/proc/" + QByteArray(p->d_name) + "/fd";
        // A process that cannot be looked at (another user's, for a program not run as root) is
        // not seen, as fuser does not see it either.
        DIR *fds = ::opendir(fdDir.constData());
        if (!fds)
            continue;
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
        if (holds && !server)
            found.append({pid, programOf(pid)});
    }
    ::closedir(proc);
    return found;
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
    return Result::Taken;
}

void SerialPortLock::release()
{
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
