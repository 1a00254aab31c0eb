#include "SerialPortLock.h"

#include "WholeFileReader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

SerialPortLock::Result SerialPortLock::take(const QString &device, int *error)
{
    release();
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

SerialPortHolderInfo SerialPortHolder(const QString &device)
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
        if (!ok || pid <= 0)
            continue;
        SerialPortHolderInfo holder;
        holder.pid = pid;
        if (QByteArray comm; WholeFileReader::read(QStringLiteral("/proc/%1/comm").arg(pid), 4096, &comm).ok())
            holder.program = QString::fromLocal8Bit(comm.trimmed());
        return holder;
    }
    return {};
}
