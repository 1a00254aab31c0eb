#include "SafeSaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
constexpr int TailLength = 6;
const char TailChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

QString randomTail()
{
    QString t;
    for (int i = 0; i < TailLength; ++i)
        t += QLatin1Char(TailChars[QRandomGenerator::global()->bounded(int(sizeof TailChars - 1))]);
    return t;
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
    if (isOpen())
        QFile::close();
    if (hadCopy)
        QFile::remove(fileName());
    setFileName(QString());
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("a save is opened once, for writing only"));
        return false;
    }
    m_committed = false;
    m_cancelled = false;
    // The file a link points to is replaced, not the link.
    const QFileInfo link(m_target);
    if (link.isSymLink() && link.exists())
        m_target = link.canonicalFilePath();
    const QFileInfo existing(m_target);
    if (existing.exists() && !existing.isFile()) {
        setErrorString(QStringLiteral("not a file"));
        return false;
    }
    const QString base = m_target + CopyMark();
    QString lastError;
    for (int attempt = 0; attempt < 16; ++attempt) {
        setFileName(base + randomTail());
        // NewOnly: a copy of the same name (another saver's) is never taken over.
        if (QFile::open(WriteOnly | NewOnly | (mode & Text))) {
            if (existing.exists())
                setPermissions(existing.permissions());
            return true;
        }
        lastError = errorString();
        if (QFile::exists(fileName()) == false)
            break;   // not a clash of names: the folder refuses
    }
    setFileName(QString());
    setErrorString(lastError);
    return false;
}

bool SafeSaveFile::commit()
{
    if (!isOpen()) {
        setErrorString(QStringLiteral("the save was not open"));
        return false;
    }
    QString why;
    if (m_cancelled)
        why = errorString().isEmpty() ? QStringLiteral("the save was cancelled") : errorString();
    else if (error() != NoError)
        why = errorString();
    else if (!flushKeepingReason() || ::fsync(handle()) != 0)
        why = errorString().isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : errorString();
    const QString copy = fileName();
    if (why.isEmpty()) {
        QFile::close();
        if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(m_target).constData()) != 0)
            why = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!why.isEmpty()) {
        dropCopy();
        setErrorString(why);
        return false;
    }
    m_committed = true;
    setFileName(m_target);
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
    const qint64 written = QFile::writeData(data, len);
    if (written != len && errno != 0)
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
    return written;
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

bool SafeSaveFile::IsLeftoverName(const QString &fileName)
{
    const int mark = fileName.lastIndexOf(CopyMark());
    if (mark <= 0 || fileName.size() != mark + CopyMark().size() + TailLength)
        return false;
    for (QChar c : QStringView(fileName).right(TailLength))
        if (!(c.unicode() < 128 && std::strchr(TailChars, char(c.unicode())) && c.unicode() != 0))
            return false;
    return true;
}

QStringList SafeSaveFile::RemoveLeftovers(const QString &folder)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*") + CopyMark() + QStringLiteral("*")},
                                            QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names)
        if (IsLeftoverName(name) && QFile::remove(dir.filePath(name)))
            removed << name;
    return removed;
}
