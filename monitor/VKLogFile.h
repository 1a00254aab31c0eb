#pragma once
// Reader of the log files the unit's data logger writes: text lines ended by CR, LF or CR LF, fields
// separated by ';'. Line 0 carries the logging period, line 1 the column titles, every further line
// one sample: its time in periods, then one value per titled column.
#include <QList>
#include <QtGlobal>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct VKLogColumn {
    QString title;
    QList<QPointF> points;   // x = sample time in seconds, y = the value
    bool hasPoints = false;
    double largest = 0;      // of the y values; 0 without points
    double smallest = 0;
};

struct VKLogFile {
    int iTimeLog = 1;              // logging period in seconds
    QStringList titles;            // every field of the title line
    QVector<QStringList> rows;     // the fields of each sample line, in file order
    QVector<VKLogColumn> columns;  // one per value column (titles 1..n)
    int badLine = -1;              // on TooManyFields: the 0-based line
    bool lastLineCut = false;      // a last line the logger did not finish was left out
};

enum class VKLogError { None, TooFewLines, NoPeriod, TooManyFields };

// A unit announces a log file's size in nine decimal digits: no unit can store a larger file.
constexpr qint64 VKLogMaxFileSize = 999999999;
// The logger records at most 10 values: a line of a unit's log has the time and at most 10
// value fields.
constexpr int VKLogMaxFields = 11;

// Called with the index of the line about to be read and the number of lines, at line 0, 100,
// 200, ...
using VKLogProgress = std::function<void(int line, int lineCount)>;

// Reads the whole text in one pass. On an error the result holds nothing useful. A line with
// more than VKLogMaxFields fields refuses the file (TooManyFields, badLine). The logger ends every
// line it finishes: a last line without a line end, or a last sample line shorter than the title
// line, is the unit's write cut off. It is left out and lastLineCut says so.
VKLogError VKReadLogText(const QString &text, VKLogFile &out, const VKLogProgress &progress = {});

// A field as a number: '.' or ',' as decimal separator whatever the locale; a field that is not a
// number reads by its numeric prefix ("12abc" is 12), an empty field or one without a leading
// number, or one out of range, reads 0.
double VKLogNumber(const QString &field);

// Lines at CR, LF or CR LF; a line end at the very end starts no further line.
QStringList VKLogSplitLines(const QString &text);

// Log files are plain 8-bit text: UTF-8 when valid, otherwise Latin-1.
QString VKLogDecode(const QByteArray &bytes);
