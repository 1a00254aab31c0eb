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

    // Appends one capture (each value rounded to an integer). A failure is reported in the red
    // message box, with the file and the reason, and returns false.
    bool Append(const std::vector<double> &magnitudes) const;

private:
    QString m_path;
};
