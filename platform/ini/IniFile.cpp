#include "IniFile.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStringDecoder>

#include <limits>

#include <sys/stat.h>

namespace {

// What identifies the file on disk: a rename by another writer changes the inode, an edit in place
// changes size or time. A missing file has its own marker.
QByteArray fileStamp(const QString &name)
{
    struct stat st {};
    if (::stat(QFile::encodeName(name).constData(), &st) != 0)
        return QByteArrayLiteral("-");
    QByteArray b;
    b += QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
         + QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
         + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
    return b;
}

// The encoding of each file as decided by the first read in this process, by canonical path: a
// file edited through one object is read by the next one as the first decided, even when the edit
// took away its last byte that told the encodings apart. A save records what it wrote.
struct EncodingMap {
    QMutex mutex;
    QHash<QString, bool> latin1;
};

EncodingMap &encodings()
{
    static EncodingMap map;
    return map;
}

QString canonicalPath(const QString &name) { return QFileInfo(name).canonicalFilePath(); }

QString cleanValue(const QString &v)
{
    QString s = v;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace

IniFile::IniFile(const QString &fileName, qint64 maxFileSize) : m_fileName(fileName), m_maxFileSize(maxFileSize) {}

QString IniFile::fold(const QString &s)
{
    // ASCII-only case folding, as the files were written on systems that compare names that way.
    QString r = s.trimmed();
    for (QChar &c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

IniFile::Line IniFile::parseLine(const QString &raw)
{
    Line l;
    l.raw = raw;
    const QString t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return l;
    if (t.startsWith(QLatin1Char('['))) {
        const int close = t.indexOf(QLatin1Char(']'));
        if (close > 0) {
            l.kind = Line::Section;
            l.name = t.mid(1, close - 1).trimmed();
        }
        return l;
    }
    const int eq = raw.indexOf(QLatin1Char('='));
    if (eq > 0) {
        const QString key = raw.left(eq).trimmed();
        if (!key.isEmpty()) {
            l.kind = Line::Entry;
            l.name = key;
            l.eq = eq;
        }
    }
    return l;
}

QString IniFile::valueOf(const Line &l)
{
    QString v = l.raw.mid(l.eq + 1).trimmed();
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == QLatin1Char('"') || f == QLatin1Char('\'')) && v.back() == f)
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1);
    }
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (!t.isEmpty() && t.front().isDigit())
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return false;
    if (neg)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    if (value)
        *value = int(v);
    return true;
}

void IniFile::loadLocked() const
{
    m_lines.clear();
    m_eol = QStringLiteral("\r\n");
    m_finalEol = true;
    m_bom = false;
    m_dirty = false;
    m_loaded = true;
    m_tooLarge = false;
    m_unreadable.clear();
    m_stamp = fileStamp(m_fileName);
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(m_fileName, m_maxFileSize, &bytes);
    if (read.fault == WholeFileReader::Fault::TooLarge) {
        m_tooLarge = true;
        m_tooLargeSize = read.size;
        m_error = m_fileName + QStringLiteral(": ") + read.reason;
    } else if (!read.ok() && read.fault != WholeFileReader::Fault::Missing) {
        // Something stands where the file should be (a folder, a pipe, links in a circle): it
        // reads as empty, and the reason is kept for whoever tells the user.
        m_unreadable = read.reason;
        m_error = m_fileName + QStringLiteral(": ") + read.reason;
    } else if (read.ok()) {
        m_bom = bytes.startsWith("\xEF\xBB\xBF");
        if (m_bom)
            bytes.remove(0, 3);
        // The encoding is decided by the first read and kept by every later one, of this object
        // or another: a file that was Latin-1 stays Latin-1 even when a write removed its last
        // byte that UTF-8 cannot hold, so one write never changes how another key reads. Only
        // bytes that cannot be UTF-8 at all (another program replaced the file) turn a UTF-8
        // file into Latin-1.
        const QString canonical = canonicalPath(m_fileName);
        EncodingMap &map = encodings();
        QMutexLocker mapLock(&map.mutex);   // one decision per file, even between threads
        if (const auto known = map.latin1.constFind(canonical); known != map.latin1.cend())
            m_latin1 = *known;
        QString text;
        if (!m_latin1) {
            QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = dec(bytes);
            if (dec.hasError())
                m_latin1 = true;
        }
        if (m_latin1)
            text = QString::fromLatin1(bytes);
        if (!canonical.isEmpty())
            map.latin1.insert(canonical, m_latin1);
        mapLock.unlock();
        if (text.contains(QLatin1String("\r\n")))
            m_eol = QStringLiteral("\r\n");
        else if (text.contains(QLatin1Char('\n')))
            m_eol = QStringLiteral("\n");
        m_finalEol = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
        QStringList raw = text.split(QLatin1Char('\n'));
        if (m_finalEol && !raw.isEmpty())
            raw.removeLast();
        m_lines.reserve(raw.size());
        for (QString &r : raw) {
            if (r.endsWith(QLatin1Char('\r')))
                r.chop(1);
            m_lines.push_back(parseLine(r));
        }
    }
    reindexLocked();
}

void IniFile::reindexLocked() const
{
    m_index.clear();
    m_sectionOrder.clear();
    SectionIndex *cur = nullptr;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (l.kind == Line::Section) {
            if (cur)
                cur->end = i;
            const QString k = fold(l.name);
            if (m_index.contains(k)) {
                cur = nullptr;   // a repeated block: the first one holds the section
            } else {
                cur = &m_index[k];
                cur->header = i;
                m_sectionOrder << l.name;
            }
        } else if (l.kind == Line::Entry && cur) {
            const QString k = fold(l.name);
            if (!cur->keys.contains(k)) {
                cur->keys.insert(k, i);
                cur->order << l.name;
            }
        }
    }
    if (cur)
        cur->end = int(m_lines.size());
}

void IniFile::checkFreshLocked() const
{
    if (!m_loaded) {
        loadLocked();
        return;
    }
    if (m_dirty)
        return;   // unsaved batch changes win over the disk until save() or reload()
    if (fileStamp(m_fileName) != m_stamp)
        loadLocked();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QMutexLocker lock(&m_mutex);
    checkFreshLocked();
    auto s = m_index.constFind(fold(section));
    if (s == m_index.cend())
        return def;
    auto k = s->keys.constFind(fold(key));
    if (k == s->keys.cend())
        return def;
    return valueOf(m_lines[*k]);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int v = def;
    if (!parseInteger(readString(section, key), &v))
        return def;
    return v;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    int v = 0;
    if (!parseInteger(readString(section, key), &v))
        return def;
    return v != 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    QMutexLocker lock(&m_mutex);
    checkFreshLocked();
    return m_index.contains(fold(section));
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    checkFreshLocked();
    auto s = m_index.constFind(fold(section));
    return s != m_index.cend() && s->keys.contains(fold(key));
}

QStringList IniFile::sections() const
{
    QMutexLocker lock(&m_mutex);
    checkFreshLocked();
    return m_sectionOrder;
}

QStringList IniFile::keys(const QString &section) const
{
    QMutexLocker lock(&m_mutex);
    checkFreshLocked();
    auto s = m_index.constFind(fold(section));
    return s == m_index.cend() ? QStringList() : s->order;
}

bool IniFile::changedLocked()
{
    m_dirty = true;
    if (!m_autoSave)
        return true;
    if (saveLocked())
        return true;
    // The change did not reach the disk: memory goes back to what the file holds, so it neither
    // shows a value that was never stored nor hides what others write meanwhile.
    const QString error = m_error;
    loadLocked();
    m_error = error;
    return false;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    QMutexLocker lock(&m_mutex);
    // Names that would read back as something else are refused rather than written.
    if (sec.isEmpty() || sec.contains(QLatin1Char(']')) || k.isEmpty() || k.contains(QLatin1Char('='))
        || k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('['))) {
        m_error = QStringLiteral("invalid section or key name [%1] %2").arg(section, key);
        return false;
    }
    checkFreshLocked();
    const QString v = cleanValue(value);
    auto s = m_index.find(fold(sec));
    if (s != m_index.end()) {
        auto it = s->keys.constFind(fold(k));
        if (it != s->keys.cend()) {
            Line &l = m_lines[*it];
            QString prefix = l.raw.left(l.eq + 1);
            if (l.raw.size() > l.eq + 1 && l.raw.at(l.eq + 1) == QLatin1Char(' '))
                prefix += QLatin1Char(' ');
            const QString raw = prefix + v;
            if (raw == l.raw)
                return true;   // nothing changes on disk
            l.raw = raw;
            return changedLocked();
        }
        // After the last entry of the section, so comments that lead into the next section stay there.
        int at = s->header;
        for (int i = s->header + 1; i < s->end; ++i)
            if (m_lines[i].kind == Line::Entry)
                at = i;
        m_lines.insert(at + 1, parseLine(k + QLatin1Char('=') + v));
    } else {
        if (!m_lines.isEmpty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.push_back(parseLine(QString()));
        m_lines.push_back(parseLine(QLatin1Char('[') + sec + QLatin1Char(']')));
        m_lines.push_back(parseLine(k + QLatin1Char('=') + v));
        m_finalEol = true;
    }
    reindexLocked();
    return changedLocked();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    checkFreshLocked();
    auto s = m_index.constFind(fold(section));
    if (s == m_index.cend())
        return true;
    auto k = s->keys.constFind(fold(key));
    if (k == s->keys.cend())
        return true;
    m_lines.removeAt(*k);
    reindexLocked();
    return changedLocked();
}

void IniFile::setAutoSave(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_autoSave = on;
}

bool IniFile::saveLocked()
{
    if (m_tooLarge) {
        m_error = QStringLiteral("%1: not written, it is larger than %2 bytes and was never read")
                      .arg(m_fileName)
                      .arg(m_maxFileSize);
        return false;
    }
    QString out;
    for (int i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].raw;
        out += m_eol;   // the last line too: a file without it reads as cut
    }
    // The encoding was decided when the file was read and stays: switching a Latin-1 file to
    // UTF-8 for one new value would change how every other reader sees its other values.
    if (m_latin1) {
        for (QChar c : out)
            if (c.unicode() > 0xFF) {
                m_error = QStringLiteral("the file is Latin-1 text, which cannot hold the character %1")
                              .arg(QString(c));
                return false;
            }
    }
    QByteArray bytes = m_latin1 ? out.toLatin1() : out.toUtf8();
    if (m_bom)
        bytes.prepend("\xEF\xBB\xBF");
    // A file over the limit would never be read again: the old one stays.
    if (bytes.size() > m_maxFileSize) {
        m_error = QStringLiteral("%1: not written, it would be %2 bytes, larger than the %3 bytes a file of this kind may have")
                      .arg(m_fileName)
                      .arg(bytes.size())
                      .arg(m_maxFileSize);
        return false;
    }
    SafeSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        m_error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        m_error = f.errorString();
        return false;
    }
    m_dirty = false;
    m_finalEol = true;
    m_stamp = fileStamp(m_fileName);
    m_error.clear();
    if (const QString canonical = canonicalPath(m_fileName); !canonical.isEmpty()) {
        EncodingMap &map = encodings();
        QMutexLocker lock(&map.mutex);
        map.latin1.insert(canonical, m_latin1);
    }
    return true;
}

bool IniFile::writeWholeFile(const QString &fileName, const QString &text, QString *error, qint64 maxFileSize)
{
    const QByteArray bytes = text.toUtf8();
    // A file over the limit would never be read again: the old one stays.
    if (bytes.size() > maxFileSize) {
        if (error)
            *error = QStringLiteral("%1: not written, it would be %2 bytes, larger than the %3 bytes a file of this kind may have")
                         .arg(fileName)
                         .arg(bytes.size())
                         .arg(maxFileSize);
        return false;
    }
    if (!SafeSaveFile::writeWhole(fileName, bytes, error))
        return false;
    // The encoding of what was replaced goes with it.
    if (const QString canonical = canonicalPath(fileName); !canonical.isEmpty()) {
        EncodingMap &map = encodings();
        QMutexLocker lock(&map.mutex);
        map.latin1.insert(canonical, false);
    }
    return true;
}

bool IniFile::save()
{
    QMutexLocker lock(&m_mutex);
    if (!m_loaded)
        loadLocked();
    return saveLocked();
}

void IniFile::reload()
{
    QMutexLocker lock(&m_mutex);
    loadLocked();
}

QString IniFile::lastLineFault(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.endsWith('\n'))
        return QString();
    return QStringLiteral("the file is cut: its last line has no line end");
}

QString IniFile::lastLineFault(const QString &text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        return QString();
    return lastLineFault(QByteArrayLiteral("-"));
}

QString IniFile::wholeFault(const QVector<Key> &required) const
{
    QMutexLocker lock(&m_mutex);
    checkFreshLocked();
    if (m_tooLarge)
        return QStringLiteral("larger than the %1 bytes a file of this kind may have; it was not read").arg(m_maxFileSize);
    if (!m_unreadable.isEmpty())
        return m_unreadable;
    if (m_stamp == QByteArrayLiteral("-"))
        return QStringLiteral("the file does not exist");
    if (!m_finalEol)
        return lastLineFault(QByteArrayLiteral("-"));
    for (const Key &k : required) {
        const auto s = m_index.constFind(fold(k.section));
        if (s == m_index.cend() || !s->keys.contains(fold(k.key)))
            return QStringLiteral("the file is cut or incomplete: it has no [%1] %2, which every save writes")
                         .arg(k.section, k.key);
    }
    return QString();
}

QString IniFile::readFault() const
{
    QMutexLocker lock(&m_mutex);
    checkFreshLocked();
    if (m_tooLarge)
        return m_fileName + QStringLiteral(": ") + WholeFileReader::TooLargeText(m_tooLargeSize, m_maxFileSize);
    return m_unreadable.isEmpty() ? QString() : m_fileName + QStringLiteral(": ") + m_unreadable;
}

QString IniFile::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}
