#pragma once
// The waveform viewer's raw log ("Log Row data"): the magnitudes of every decoded capture, one per
// line, appended to LogsDataScopeTC.txt in the program's logs/ folder. The file starts with two
// header lines; lines end with CR LF; captures follow each other without a separator.
#include <QString>

#include <vector>

class TVKWaveRawLog
{
public:
    // path: the file; empty for the program's logs/LogsDataScopeTC.txt.
    explicit TVKWaveRawLog(QString path = QString()) : m_path(std::move(path)) {}

    static QString DefaultPath();
    QString Path() const { return m_path.isEmpty() ? DefaultPath() : m_path; }

    // Appends one capture (each value rounded to an integer). False on failure, with the reason.
    // Nothing is shown here: the caller first switches the log off, then reports, so that captures
    // decoded while the message is up do not fail (and report) again.
    bool Append(const std::vector<double> &magnitudes, QString *why = nullptr) const;
    // The message for a failed append: the raw log is off, which file, why.
    QString FailureText(const QString &why) const;

private:
    QString m_path;
};
