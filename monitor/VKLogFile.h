#pragma once
// Reader of the log files the unit's data logger writes: text lines ended by CR, LF or CR LF, fields
// separated by ';'. Line 0 carries the logging period, line 1 the column titles, every further line
// one sample: its time in periods, then one value per titled column.
//
// A log can hold millions of samples. Its text is kept once, as read: the table takes a row's
// fields from it when the row is shown, and the chart works on one compact array per column.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

void *VKLogPagesTake(size_t bytes);
void VKLogPagesGive(void *p, size_t bytes);
// Memory of a file's large arrays, taken from and given back to the system directly: freed, it
// leaves the process at once, whatever the allocator's thresholds have become after earlier files.
template <class T>
struct VKLogPages {
    using value_type = T;
    VKLogPages() = default;
    template <class U>
    VKLogPages(const VKLogPages<U> &) {}
    T *allocate(size_t n) { return static_cast<T *>(VKLogPagesTake(n * sizeof(T))); }
    void deallocate(T *p, size_t n) { VKLogPagesGive(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const VKLogPages<U> &) const { return true; }
};
template <class T>
using VKLogArray = std::vector<T, VKLogPages<T>>;

// What a read file holds, shared by the table and the chart series that show it; freed with the
// last of them.
class VKLogData
{
public:
    VKLogData();
    ~VKLogData();
    VKLogData(const VKLogData &) = delete;
    VKLogData &operator=(const VKLogData &) = delete;

    QByteArray bytes;               // the file's text
    int rows = 0;                   // sample lines
    // Where every RowStep-th sample line starts in bytes: a row is found from the one before it
    // that is noted, at a sixteenth of the memory of noting them all.
    static constexpr int RowStep = 16;
    VKLogArray<quint32> rowStart;
    // Time of each sample line: the logger counts whole periods, kept as such; times it did not
    // write as whole periods are kept in seconds.
    double period = 1;
    VKLogArray<qint32> ticks;
    VKLogArray<double> seconds;     // used when not empty
    double X(int row) const { return seconds.empty() ? ticks[size_t(row)] * period : seconds[size_t(row)]; }
    // Per value column, per sample line, the value as drawn; NaN where the line has no such field.
    // Single precision is plenty to choose what a screen shows; shown points are read exactly.
    std::vector<VKLogArray<float>> values;
    bool xRising = true;            // sample times never go back: a span is found by bisection
    bool utf8 = true;               // the text is UTF-8, else Latin-1

    int RowCount() const { return rows; }
    int FieldCount(int row) const;
    // A field of a sample line (0: its time); empty past the line's last field.
    QByteArrayView Field(int row, int field) const;
    QString Text(QByteArrayView field) const;
    // The exact value of a value column in a sample line; false where the line has no such field.
    bool Value(int row, int column, double &y) const;

    // How many exist: a file dropped or replaced must not stay in memory.
    static int Alive();

private:
    const char *Line(int row, const char **end) const;
};

struct VKLogColumn {
    QString title;
    int index = 0;                            // value column of data
    std::shared_ptr<const VKLogData> data;
    bool hasPoints = false;
    double largest = 0;      // of the y values; 0 without points
    double smallest = 0;

    // Every point in file order (x = sample time in seconds, y = the value), lines without the
    // column's field left out.
    QList<QPointF> points() const;
};

struct VKLogFile {
    int iTimeLog = 1;              // logging period in seconds
    QStringList titles;            // every field of the title line
    std::shared_ptr<const VKLogData> data;   // null when nothing was read
    QVector<VKLogColumn> columns;  // one per value column (titles 1..n)
    int badLine = -1;              // on TooManyFields: the 0-based line
    bool lastLineCut = false;      // a last line the logger did not finish was left out

    int RowCount() const { return data ? data->RowCount() : 0; }
    // The fields of a sample line, as in the file.
    QStringList Row(int row) const;
};

enum class VKLogError { None, TooFewLines, NoPeriod, TooManyFields, Cancelled };

// A unit announces a log file's size in nine decimal digits: no unit can store a larger file.
constexpr qint64 VKLogMaxFileSize = 999999999;
// The logger records at most 10 values: a line of a unit's log has the time and at most 10
// value fields.
constexpr int VKLogMaxFields = 11;

// Called with the index of the line about to be read and the number of lines, at line 0, 100,
// 200, ...; from the thread that reads.
using VKLogProgress = std::function<void(int line, int lineCount)>;

// Reads the whole text in one pass. On an error the result holds nothing useful. A line with
// more than VKLogMaxFields fields refuses the file (TooManyFields, badLine). The logger ends every
// line it finishes: a last line without a line end, or a last sample line shorter than the title
// line, is the unit's write cut off. It is left out and lastLineCut says so. A raised cancel
// stops the read (Cancelled) and frees what it held.
VKLogError VKReadLog(QByteArray bytes, VKLogFile &out, const VKLogProgress &progress = {},
                     const std::atomic<bool> *cancel = nullptr);

// A field as a number: '.' or ',' as decimal separator whatever the locale; a field that is not a
// number reads by its numeric prefix ("12abc" is 12), an empty field or one without a leading
// number, or one out of range, reads 0.
double VKLogNumber(QByteArrayView field);

// Log files are plain 8-bit text: UTF-8 when valid, otherwise Latin-1.
QString VKLogDecode(const QByteArray &bytes);
bool VKLogIsUtf8(QByteArrayView bytes);

// The points of a column that a plot width pixel columns wide can show over x0..x1. Few points
// are all given. Otherwise the points of the span, when no more than two a pixel column; beyond
// that, per pixel column the smallest and the largest value in file order, so that no peak is
// lost. Where sample times rise, the nearest point on either side of the span is added so that
// the line runs to the plot's edges.
QList<QPointF> VKLogPlotPoints(const VKLogColumn &c, double x0, double x1, int width);
