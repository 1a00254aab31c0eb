#pragma once
// Where communication log lines go: three HTML line lists (port events, reads, writes) that any
// thread may append to and the communication log window shows. Lines keep their order; each list
// keeps at most MaxLines lines, dropping the oldest.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

class TVKLogList : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxLines = 5000;
    explicit TVKLogList(const QString &name, QObject *parent = nullptr);

    void Append(const QString &line);   // any thread
    void Clear();
    QStringList Lines() const;          // a copy
    int Count() const;
    QString Last() const;               // "" when empty
    QString Name() const { return m_name; }
    // Lines appended since mark (a count of all lines ever appended; 0 at first), oldest first, and
    // mark moved on. A viewer that catches up this way shows the lines exactly in list order, whatever
    // thread appended them and in whatever order their notifications arrive.
    QStringList LinesSince(quint64 &mark) const;

signals:
    // Emitted on the appending thread; connect with the default (auto) connection from the GUI so
    // that lines of a polling thread arrive queued and in order.
    void LineAdded(const QString &line);
    void Cleared();

private:
    QString m_name;
    mutable std::mutex m_lock;
    QStringList m_lines;
    quint64 m_total = 0;   // lines ever appended
};

// The three lists of the communication log window. The port object writes to the lists it was
// handed (SetMemoPort, SetMemoLog, SetMemoWriteLog); start-up hands it these.
class TVKCommLog
{
public:
    TVKLogList MemoMsgDev{QStringLiteral("MemoMsgDev")};           // port open/close
    TVKLogList MemoMsgLog{QStringLiteral("MemoMsgLog")};           // reads
    TVKLogList MemoMsgWriteLog{QStringLiteral("MemoMsgWriteLog")}; // writes
};
TVKCommLog &VKCommLog();

// Indent tag that follows the time on every line.
inline const QString VKLogInd = QStringLiteral("<IND x=\"80\">");
// Booleans in lines are written as Delphi writes them: -1 true, 0 false.
inline QString VKLogBool(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }
inline QString VKLogHex4(unsigned v) { return QStringLiteral("%1").arg(v & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper(); }

// Time at the start of a log line: the system's long time format (without a time zone).
QString VKLogTimeText();
// Replaces the clock of log lines (tests); an empty function restores the system clock.
void VKSetLogTimeSource(std::function<QString()> source);
