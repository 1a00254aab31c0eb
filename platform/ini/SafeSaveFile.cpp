#include "SafeSaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int TailLength = 6;
const char TailChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// An extension longer than this is no kind of file we write: a long name is cut as a whole.
constexpr int MaxKeptExtension = 16;

QString randomTail()
{
    QString t;
    for (int i = 0; i < TailLength; ++i)
        t += QLatin1Char(TailChars[QRandomGenerator::global()->bounded(int(sizeof TailChars - 1))]);
    return t;
}

bool isTailChar(QChar c) { return c.unicode() < 128 && c.unicode() != 0 && std::strchr(TailChars, char(c.unicode())); }

bool isTail(QStringView s)
{
    if (s.size() != TailLength)
        return false;
    for (QChar c : s)
        if (!isTailChar(c))
            return false;
    return true;
}

int encodedSize(const QString &s) { return int(QFile::encodeName(s).size()); }

// The longest start of s that takes at most bytes bytes on the disk, never half a character.
QString cutToBytes(const QString &s, int bytes)
{
    int used = 0;
    int i = 0;
    while (i < s.size()) {
        const int step = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const int size = encodedSize(s.mid(i, step));
        if (used + size > bytes)
            break;
        used += size;
        i += step;
    }
    return s.left(i);
}

// The longest file name the folder takes, in bytes.
int nameLimit(const QString &folder)
{
    const long n = ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), _PC_NAME_MAX);
    return n > 0 ? int(n) : 255;
}

// Removes path unless a running save holds it (its writer keeps it locked until the rename).
bool removeUnheld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(QFile::encodeName(path).constData()) == 0;
    ::close(fd);
    return removed;
}

QString folderOf(const QString &path)
{
    const QFileInfo info(path);
    return info.absolutePath();
}
} // namespace

SafeSaveFile::SafeSaveFile(const QString &path) : m_target(path) {}

SafeSaveFile::~SafeSaveFile()
{
    if (!m_committed)
        dropCopy();
}

void SafeSaveFile::dropCopy()
{
    const bool hadCopy = !fileName().isEmpty();
    // Removed while still held, so no clean-up can take it for a leftover in between.
    if (hadCopy)
        QFile::remove(fileName());
    if (isOpen())
        QFile::close();
    setFileName(QString());
}

QString SafeSaveFile::CopyBase(const QString &fileName, int limit)
{
    const int fixed = int(CopyMark().size()) + TailLength;
    if (encodedSize(fileName) + fixed <= limit)
        return fileName + CopyMark();
    // Cut before the extension, which tells what kind of file the copy is of.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    QString ext = dot > 0 ? fileName.mid(dot) : QString();
    if (ext.size() > MaxKeptExtension + 1 || encodedSize(ext) + fixed >= limit)
        ext.clear();
    const QString stem = ext.isEmpty() ? fileName : fileName.left(dot);
    return cutToBytes(stem, limit - fixed - encodedSize(ext)) + ext + CopyMark();
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("a save is opened once, for writing only"));
        return false;
    }
    m_committed = false;
    m_cancelled = false;
    m_writeError.clear();
    m_openError.clear();
    const auto refuse = [this](const QString &why) {
        m_openError = why;
        setErrorString(why);
        return false;
    };
    // The file a link points to is replaced, not the link.
    const QFileInfo link(m_target);
    if (link.isSymLink() && link.exists())
        m_target = link.canonicalFilePath();
    const QFileInfo existing(m_target);
    if (existing.exists() && !existing.isFile())
        return refuse(QStringLiteral("not a file"));
    if (const QString why = WriteFault(m_target); !why.isEmpty())
        return refuse(why);
    const QString folder = folderOf(m_target);
    const QString base = QDir(folder).filePath(CopyBase(existing.fileName(), nameLimit(folder)));
    QString lastError;
    for (int attempt = 0; attempt < 16; ++attempt) {
        setFileName(base + randomTail());
        // NewOnly: a copy of the same name (another saver's) is never taken over.
        if (QFile::open(WriteOnly | NewOnly | (mode & Text))) {
            // Held while written: the clean-up leaves a held copy alone. A clean-up that took
            // it between its creation and the lock has unlinked it: then a new one is made.
            // (A folder whose file system has no such locks is written unlocked.)
            const bool cleaning = ::flock(handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            struct stat mine {}, named {};
            const bool ours = ::fstat(handle(), &mine) == 0
                              && ::stat(QFile::encodeName(fileName()).constData(), &named) == 0
                              && mine.st_ino == named.st_ino && mine.st_dev == named.st_dev;
            if (cleaning || !ours) {
                QFile::close();
                continue;
            }
            // The mode of the file it replaces, bit for bit (the toolkit's permissions would add
            // the bits of whoever runs the program to the owner's).
            struct stat was {};
            if (existing.exists() && ::stat(QFile::encodeName(m_target).constData(), &was) == 0)
                ::fchmod(handle(), was.st_mode & 07777);
            return true;
        }
        lastError = errorString();
        if (QFile::exists(fileName()) == false)
            break;   // not a clash of names: the folder refuses
    }
    setFileName(QString());
    return refuse(lastError);
}

bool SafeSaveFile::commit()
{
    if (!isOpen()) {
        // A save whose open failed tells that failure: it is why nothing was saved.
        setErrorString(m_openError.isEmpty() ? QStringLiteral("the save was not open") : m_openError);
        return false;
    }
    QString why;
    if (m_cancelled)
        why = errorString().isEmpty() ? QStringLiteral("the save was cancelled") : errorString();
    else if (!m_writeError.isEmpty())
        why = m_writeError;
    else if (error() != NoError)
        why = errorString();
    else if (!flushKeepingReason() || ::fsync(handle()) != 0)
        why = errorString().isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : errorString();
    const QString copy = fileName();
    // Renamed while still held, so no clean-up takes the copy between its close and its rename.
    if (why.isEmpty() && ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(m_target).constData()) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    if (!why.isEmpty()) {
        dropCopy();
        setErrorString(why);
        return false;
    }
    QFile::close();
    m_committed = true;
    setFileName(m_target);
    // A save of this kind killed here before left its copy behind; the program's own folders are
    // cleared of them at start, a folder the user chose only here, at the next save into it.
    RemoveLeftoversOf(m_target);
    if (const QString kind = QFileInfo(m_target).suffix(); !kind.isEmpty())
        RemoveLeftovers(QFileInfo(m_target).absolutePath(), {kind});
    return true;
}

void SafeSaveFile::cancelWriting()
{
    // Stays open, as a cancelled QSaveFile does: later writes fail without a word each.
    if (isOpen())
        m_cancelled = true;
}

// A write the system cuts short (a full disk, a file-size limit) is told by the toolkit as an
// "Unknown error": the system's own reason is kept instead, so the user reads why the save failed.
qint64 SafeSaveFile::writeData(const char *data, qint64 len)
{
    if (m_cancelled)
        return -1;
    errno = 0;
    const qint64 n = QFile::writeData(data, len);
    const int err = errno;
    // A short or failed write leaves a hole in the file whatever follows it: the save is lost,
    // even when its writer does not look at the count. The system's reason (a full disk, a
    // file-size limit) says more than the toolkit's.
    if (n != len) {
        if (err != 0)
            setErrorString(QString::fromLocal8Bit(std::strerror(err)));
        if (m_writeError.isEmpty())
            m_writeError = err != 0 || (n < 0 && error() != NoError) ? errorString()
                                                                     : QStringLiteral("not every byte could be written");
    }
    return n;
}

bool SafeSaveFile::flushKeepingReason()
{
    errno = 0;
    if (flush())
        return true;
    if (errno != 0)
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool SafeSaveFile::writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeSaveFile f(path);
    if (!f.open(WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

namespace {

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Appenders of this program take turns on one log: the size one finds is the size it takes the
// log back to. Waited for within bounds (an append is a few writes); a log whose lock cannot be
// had in that time (another program's lock) is written all the same.
void lockForAppend(int fd)
{
    for (int tries = 0; tries < 2000; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return;
        ::usleep(1000);
    }
}

// What goes before a record so that it starts on a line of its own: nothing after a whole last
// line, else the line end the record itself uses (only LF after a CR a cut left).
QByteArray lineStart(int fd, off_t size, const QByteArray &record)
{
    if (size <= 0 || !record.endsWith('\n'))
        return QByteArray();
    char last = '\n';
    if (::pread(fd, &last, 1, size - 1) != 1 || last == '\n')
        return QByteArray();
    const bool crlf = record.endsWith("\r\n");
    return crlf && last != '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

} // namespace

bool SafeSaveFile::append(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    if (const QString why = WriteFault(path); !why.isEmpty())
        return fail(why);
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return fail(QStringLiteral("not a file"));
    const QByteArray native = QFile::encodeName(path);
    // Never blocks on what is no file (a pipe put there since): it is refused below.
    constexpr int Flags = O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool created = false;
        // Read as well, where the mode allows, to see whether the last line is whole.
        int fd = ::open(native.constData(), O_RDWR | Flags);
        if (fd < 0 && errno == EACCES)
            fd = ::open(native.constData(), O_WRONLY | Flags);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | Flags, 0666);
            created = fd >= 0;
            if (fd < 0 && errno == EEXIST)
                continue;   // another appender made it first
        }
        if (fd < 0)
            return fail(systemReason(errno));
        lockForAppend(fd);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return fail(QStringLiteral("not a file"));
        }
        // Removed by an appender whose first record failed while this one waited: a new log.
        if (st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        const off_t found = st.st_size;
        const QByteArray out = lineStart(fd, found, bytes) + bytes;
        int err = 0;
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n = ::write(fd, out.constData() + done, size_t(out.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                err = n < 0 ? errno : EIO;
                break;
            }
            done += n;
        }
        // A file system may report a failed write only when the file is closed (a network disk):
        // then the log is taken back through a second descriptor.
        int held = fd;
        if (err == 0) {
            held = ::dup(fd);
            if (::close(fd) == 0) {
                if (held >= 0)
                    ::close(held);
                return true;
            }
            err = errno;
        }
        // A failed append leaves the log as it was found: no part of the record stays to have
        // the next one glued onto it. A log this append created goes again.
        if (held >= 0) {
            if (created) {
                struct stat now {};
                if (::stat(native.constData(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev)
                    ::unlink(native.constData());
            }
            while (::ftruncate(held, created ? 0 : found) != 0 && errno == EINTR) {
            }
            ::close(held);
        }
        return fail(systemReason(err));
    }
    return fail(QStringLiteral("the file was replaced while it was written"));
}

QString SafeSaveFile::WriteFault(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    // Nobody may write it; or the one running may not (another's file), whom the rename of a
    // save would otherwise let replace it.
    const bool noWriter = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (noWriter || (::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno == EACCES))
        return QStringLiteral("the file is read-only");
    return QString();
}

bool SafeSaveFile::IsLeftoverName(const QString &fileName, const QStringList &kinds)
{
    const int mark = int(fileName.lastIndexOf(CopyMark()));
    if (mark <= 0 || !isTail(QStringView(fileName).mid(mark + CopyMark().size())))
        return false;
    const QString copied = fileName.left(mark);
    const int dot = int(copied.lastIndexOf(QLatin1Char('.')));
    if (dot <= 0)
        return false;
    const QString kind = copied.mid(dot + 1);
    for (const QString &k : kinds)
        if (kind.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList SafeSaveFile::RemoveLeftovers(const QString &folder, const QStringList &kinds)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*") + CopyMark() + QStringLiteral("*")},
                                            QDir::Files | QDir::System | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names)
        if (IsLeftoverName(name, kinds) && removeUnheld(dir.filePath(name)))
            removed << name;
    return removed;
}

QStringList SafeSaveFile::RemoveLeftoversOf(const QString &path)
{
    QStringList removed;
    const QFileInfo link(path);
    const QFileInfo target(link.isSymLink() && link.exists() ? link.canonicalFilePath() : path);
    const QString folder = target.absolutePath();
    const QString base = CopyBase(target.fileName(), nameLimit(folder));
    const QDir dir(folder);
    // Listed by the mark alone: the file's own name may hold characters a name filter reads.
    const QStringList names = dir.entryList({QStringLiteral("*") + CopyMark() + QStringLiteral("*")},
                                            QDir::Files | QDir::System | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names)
        if (name.startsWith(base) && isTail(QStringView(name).mid(base.size())) && removeUnheld(dir.filePath(name)))
            removed << name;
    return removed;
}
