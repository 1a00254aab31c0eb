/*
 * Keeps named, lock-protected rolling logs capped at MaxLines, plus a running total, so a reader
 * can fetch only the lines appended since its last mark. Signals are emitted after the lock is
 * released. The file also provides the process-wide log object and the time text for log lines,
 * taken from a replaceable clock or from the system locale.
 */
#include "TVKCommLog.h"

#include <QLocale>
#include <algorithm>
#include <QRegularExpression>
#include <QTime>

TVKLogList::TVKLogList(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

void TVKLogList::Append(const QString &line)
{
    {
        std::lock_guard g(m_lock);
        m_lines.append(line);
        ++m_total;
        // With n lines over the cap, the first n-MaxLines (the oldest) are dropped.
        if (m_lines.size() > MaxLines)
            m_lines.remove(0, m_lines.size() - MaxLines);
    }
    emit LineAdded(line);
}

void TVKLogList::Clear()
{
    {
        std::lock_guard g(m_lock);
        // m_total is kept, so marks taken before Clear still treat the older lines as read.
        m_lines.clear();
    }
    emit Cleared();
}

QStringList TVKLogList::Lines() const
{
    std::lock_guard g(m_lock);
    return m_lines;
}

QStringList TVKLogList::LinesSince(quint64 &mark) const
{
    std::lock_guard g(m_lock);
    // Total 105 with mark 100 gives 5 fresh lines. A mark at or above the total gives none.
    const quint64 fresh = m_total > mark ? m_total - mark : 0;
    mark = m_total;
    // The result is capped by what is retained: 50 fresh lines with only 20 kept return those 20.
    const qsizetype n = static_cast<qsizetype>(std::min<quint64>(fresh, static_cast<quint64>(m_lines.size())));
    return m_lines.mid(m_lines.size() - n);
}

int TVKLogList::Count() const
{
    std::lock_guard g(m_lock);
    return static_cast<int>(m_lines.size());
}

QString TVKLogList::Last() const
{
    std::lock_guard g(m_lock);
    return m_lines.isEmpty() ? QString() : m_lines.last();
}

TVKCommLog &VKCommLog()
{
    // Built on first use as a function-local static.
    static TVKCommLog log;
    return log;
}

namespace {
std::mutex g_clockLock;
std::function<QString()> g_clock;
}

void VKSetLogTimeSource(std::function<QString()> source)
{
    std::lock_guard g(g_clockLock);
    g_clock = std::move(source);
}

QString VKLogTimeText()
{
    {
        std::lock_guard g(g_clockLock);
        // A set clock overrides the locale. It is called while the lock is held.
        if (g_clock)
            return g_clock();
    }
    // The locale's long time format names the time zone too; a log line wants the clock only.
    static const QString format = [] {
        QString f = QLocale::system().timeFormat(QLocale::LongFormat);
        // Strips runs of 't' together with their surrounding spaces: "HH:mm:ss t" becomes
        // "HH:mm:ss".
        f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
        // Falls back to a fixed format when nothing is left.
        return f.trimmed().isEmpty() ? QStringLiteral("HH:mm:ss") : f.trimmed();
    }();
    return QLocale::system().toString(QTime::currentTime(), format);
}
