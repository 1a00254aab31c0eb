#include "VKLogFile.h"

#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <sys/mman.h>

namespace {
// The period sits in a unit register of one word.
constexpr double MaxPeriod = 65535;

std::atomic<int> DataAlive{0};

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the line starting at p ends (its CR or LF, or the end of the text).
inline const char *lineEnd(const char *p, const char *end)
{
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

inline const char *fieldEnd(const char *p, const char *end)
{
    const void *sep = std::memchr(p, ';', size_t(end - p));
    return sep ? static_cast<const char *>(sep) : end;
}

// Exact powers of ten as doubles: a whole number below 2^53 divided by one of them is the
// correctly rounded value of the decimal, as a full parser would give.
constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace

// ---- numbers and text ----

double VKLogNumber(QByteArrayView field)
{
    // The numeric prefix is taken by hand: the locale must not matter, and words such as "inf" or
    // "nan" that a library parser would take are not numbers in a log file. Millions of fields
    // are read per file, so the common short decimal is computed directly.
    const char *p = field.data();
    const char *const end = p + field.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    const char *intBegin = p;
    while (p < end && isDigit(*p))
        ++p;
    const char *intEnd = p;
    const char *fracBegin = p, *fracEnd = p;
    bool digits = intEnd > intBegin;
    if (p < end && (*p == '.' || *p == ',')) {
        const char *q = p + 1;
        while (q < end && isDigit(*q))
            ++q;
        if (q > p + 1 || digits) {
            fracBegin = p + 1;
            fracEnd = q;
            digits = true;
            p = q;
        }
    }
    if (!digits)
        return 0;
    const char *expBegin = p, *expEnd = p;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        const char *expDigits = q;
        while (q < end && isDigit(*q))
            ++q;
        if (q > expDigits) {
            expBegin = p;
            expEnd = q;
        }
    }
    const qsizetype intDigits = intEnd - intBegin, fracDigits = fracEnd - fracBegin;
    if (expBegin == expEnd && intDigits + fracDigits <= 15) {
        quint64 m = 0;
        for (const char *c = intBegin; c < intEnd; ++c)
            m = m * 10 + quint64(*c - '0');
        for (const char *c = fracBegin; c < fracEnd; ++c)
            m = m * 10 + quint64(*c - '0');
        const double v = double(m) / Pow10[fracDigits];
        return negative ? -v : v;
    }
    std::string s;
    if (negative)
        s += '-';
    s.append(intBegin, intEnd);
    s += '.';
    s.append(fracBegin, fracEnd);
    if (intDigits == 0 && fracDigits == 0)
        return 0;
    s.append(expBegin, expEnd);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}

bool VKLogIsUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int more;
        char32_t c;
        if ((*p & 0xe0) == 0xc0) {
            more = 1;
            c = *p & 0x1f;
        } else if ((*p & 0xf0) == 0xe0) {
            more = 2;
            c = *p & 0x0f;
        } else if ((*p & 0xf8) == 0xf0) {
            more = 3;
            c = *p & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (p[k] & 0x3f);
        }
        static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        if (c < Least[more] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
        p += more + 1;
    }
    return true;
}

QString VKLogDecode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// ---- the file's data ----

namespace {
// Below this an array is small enough for the ordinary allocator.
constexpr size_t PagesFrom = 64 * 1024;
}

void *VKLogPagesTake(size_t bytes)
{
    if (bytes < PagesFrom)
        return ::operator new(bytes);
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

void VKLogPagesGive(void *p, size_t bytes)
{
    if (bytes < PagesFrom)
        ::operator delete(p);
    else
        munmap(p, bytes);
}

VKLogData::VKLogData() { ++DataAlive; }
VKLogData::~VKLogData() { --DataAlive; }
int VKLogData::Alive() { return DataAlive.load(); }

const char *VKLogData::Line(int row, const char **end) const
{
    const char *const textEnd = bytes.constData() + bytes.size();
    const char *p = bytes.constData() + rowStart[size_t(row / RowStep)];
    const char *e = lineEnd(p, textEnd);
    for (int k = row % RowStep; k > 0; --k) {
        p = e + (*e == '\r' && e + 1 < textEnd && e[1] == '\n' ? 2 : 1);
        e = lineEnd(p, textEnd);
    }
    *end = e;
    return p;
}

QByteArrayView VKLogData::Field(int row, int field) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const char *end;
    const char *p = Line(row, &end);
    for (int k = 0;; ++k) {
        const char *f = fieldEnd(p, end);
        if (k == field)
            return QByteArrayView(p, f - p);
        if (f == end)
            return {};
        p = f + 1;
    }
}

int VKLogData::FieldCount(int row) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    const char *end;
    const char *p = Line(row, &end);
    return 1 + int(std::count(p, end, ';'));
}

QString VKLogData::Text(QByteArrayView field) const
{
    return utf8 ? QString::fromUtf8(field) : QString::fromLatin1(field);
}

bool VKLogData::Value(int row, int column, double &y) const
{
    if (column < 0 || size_t(column) >= values.size() || row < 0 || row >= RowCount()
        || std::isnan(values[size_t(column)][size_t(row)]))
        return false;
    y = VKLogNumber(Field(row, column + 1));
    return true;
}

QList<QPointF> VKLogColumn::points() const
{
    QList<QPointF> out;
    if (!data)
        return out;
    const int n = data->RowCount();
    for (int r = 0; r < n; ++r) {
        double y;
        if (data->Value(r, index, y))
            out.append(QPointF(data->X(r), y));
    }
    return out;
}

QStringList VKLogFile::Row(int row) const
{
    QStringList fields;
    if (!data)
        return fields;
    const int n = data->FieldCount(row);
    for (int k = 0; k < n; ++k)
        fields << data->Text(data->Field(row, k));
    return fields;
}

// ---- reading ----

VKLogError VKReadLog(QByteArray bytes, VKLogFile &out, const VKLogProgress &progress, const std::atomic<bool> *cancel)
{
    out = VKLogFile();
    auto data = std::make_shared<VKLogData>();
    data->utf8 = VKLogIsUtf8(bytes);
    data->bytes = std::move(bytes);
    const char *const text = data->bytes.constData();
    const qsizetype n = data->bytes.size();
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    // A UTF-8 mark of the text's encoding is no part of its first line.
    qsizetype begin = 0;
    if (data->utf8 && n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        begin = 3;

    // Lines at CR, LF or CR LF; a line end at the very end starts no further line. They are
    // counted first: the count sizes every array once and is what progress is told against.
    const bool ended = n > begin && (text[n - 1] == '\n' || text[n - 1] == '\r');
    int count = 0;
    for (qsizetype i = begin; i < n; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++count;
        } else if (c == '\r') {
            ++count;
            if (i + 1 < n && text[i + 1] == '\n')
                ++i;
        }
        if ((i & 0xffffff) == 0 && cancelled())
            return VKLogError::Cancelled;
    }
    if (n > begin && !ended)
        ++count;
    if (count < 2)
        return VKLogError::TooFewLines;
    // Walks the lines in order: s and e bound the current one, next is where the following starts.
    const char *const textEnd = text + n;
    const char *next = text + begin;
    const char *s = next, *e = next;
    auto step = [&] {
        s = next;
        e = lineEnd(s, textEnd);
        next = e < textEnd ? e + (*e == '\r' && e + 1 < textEnd && e[1] == '\n' ? 2 : 1) : e;
    };
    // Whether the cut fell inside a number or between fields, what is left of a line without its
    // line end cannot be told from a whole one ("75.1" cut to "7" is still a number): it is no
    // sample.
    const int whole = ended ? count : count - 1;
    bool cut = false;

    if (progress)
        progress(0, count);
    {
        // Only the period is read: the rest of the line is never split.
        step();
        const double period = std::trunc(VKLogNumber(QByteArrayView(s, fieldEnd(s, e) - s)));
        if (period < 1 || period > MaxPeriod)
            return VKLogError::NoPeriod;
        out.iTimeLog = int(period);
    }
    const double period = out.iTimeLog;
    const float missing = std::numeric_limits<float>::quiet_NaN();
    std::vector<double> largest, smallest;
    std::vector<char> has;
    int titleCount = 0;
    int rows = 0;
    double lastX = 0;
    data->period = period;

    for (int i = 1; i < count; ++i) {
        if (i % 100 == 0) {
            if (progress)
                progress(i, count);
            if (cancelled()) {
                out = VKLogFile();
                return VKLogError::Cancelled;
            }
        }
        step();
        // Separators are counted, up to one too many, before any field is taken: a line of
        // separators costs no memory.
        int separators = 0;
        for (const char *p = s; p < e && separators < VKLogMaxFields; ++p) {
            p = fieldEnd(p, e);
            if (p < e)
                ++separators;
        }
        if (separators >= VKLogMaxFields) {
            const int line = i;
            out = VKLogFile();
            out.badLine = line;
            return VKLogError::TooManyFields;
        }
        if (i >= whole) {
            cut = true;
            break;
        }
        const int fields = separators + 1;
        if (i == 1) {
            titleCount = fields;
            for (const char *p = s;; ) {
                const char *f = fieldEnd(p, e);
                out.titles << data->Text(QByteArrayView(p, f - p));
                if (f == e)
                    break;
                p = f + 1;
            }
            const size_t columns = size_t(fields - 1);
            data->values.resize(columns);
            for (auto &v : data->values)
                v.reserve(size_t(count - 2));
            data->ticks.reserve(size_t(count - 2));
            data->rowStart.reserve(size_t(count - 2) / VKLogData::RowStep + 1);
            largest.assign(columns, 0);
            smallest.assign(columns, 0);
            has.assign(columns, 0);
            continue;
        }
        // An empty last line is no sample; one shorter than the title line is a cut one.
        if (i == count - 1 && (s == e || fields < titleCount)) {
            cut = cut || s != e;
            break;
        }
        if (rows % VKLogData::RowStep == 0)
            data->rowStart.push_back(quint32(s - text));
        ++rows;
        const char *p = s;
        const char *f = fieldEnd(p, e);
        const double time = VKLogNumber(QByteArrayView(p, f - p));
        const double x = time * period;
        if (rows > 1 && x < lastX)
            data->xRising = false;
        lastX = x;
        if (!data->seconds.empty()) {
            data->seconds.push_back(x);
        } else if (time == std::trunc(time) && std::abs(time) <= std::numeric_limits<qint32>::max()) {
            data->ticks.push_back(qint32(time));
        } else {
            data->seconds.reserve(size_t(count - 2));
            for (qint32 t : data->ticks)
                data->seconds.push_back(t * period);
            data->seconds.push_back(x);
            VKLogArray<qint32>().swap(data->ticks);
        }
        const int last = std::min(fields, titleCount);
        for (int k = 1; k < titleCount; ++k) {
            VKLogArray<float> &column = data->values[size_t(k - 1)];
            if (k >= last) {
                column.push_back(missing);
                continue;
            }
            p = f + 1;
            f = fieldEnd(p, e);
            const double y = VKLogNumber(QByteArrayView(p, f - p));
            column.push_back(float(y));
            const size_t c = size_t(k - 1);
            if (!has[c] || y > largest[c])
                largest[c] = y;
            if (!has[c] || y < smallest[c])
                smallest[c] = y;
            has[c] = 1;
        }
    }
    if (whole < 2) {
        out = VKLogFile();
        return VKLogError::TooFewLines;
    }
    data->rows = rows;
    out.lastLineCut = cut;
    out.data = data;
    out.columns.resize(qsizetype(data->values.size()));
    for (qsizetype k = 0; k < out.columns.size(); ++k) {
        VKLogColumn &c = out.columns[k];
        c.title = out.titles[k + 1];
        c.index = int(k);
        c.data = data;
        c.hasPoints = has[size_t(k)];
        c.largest = largest[size_t(k)];
        c.smallest = smallest[size_t(k)];
    }
    return VKLogError::None;
}

// ---- what a plot shows ----

QList<QPointF> VKLogPlotPoints(const VKLogColumn &c, double x0, double x1, int width)
{
    if (!c.data)
        return {};
    const VKLogData &d = *c.data;
    const int n = d.RowCount();
    width = std::max(width, 1);
    if (n <= 4 * width)
        return c.points();
    if (!(x1 > x0))
        x1 = x0 + 1;
    const VKLogArray<float> &v = d.values[size_t(c.index)];
    QList<QPointF> out;
    auto add = [&](int row) {
        double y;
        if (d.Value(row, c.index, y))
            out.append(QPointF(d.X(row), y));
    };
    auto inSpan = [&](int row) { return d.X(row) >= x0 && d.X(row) <= x1; };

    int lo = 0, hi = n;
    if (d.xRising) {
        auto firstAbove = [&](auto above) {
            int a = 0, b = n;
            while (a < b) {
                const int m = a + (b - a) / 2;
                if (above(d.X(m)))
                    b = m;
                else
                    a = m + 1;
            }
            return a;
        };
        lo = firstAbove([x0](double x) { return x >= x0; });
        hi = firstAbove([x1](double x) { return x > x1; });
        for (int r = lo - 1; r >= 0; --r)
            if (!std::isnan(v[size_t(r)])) {
                add(r);
                break;
            }
    }
    int shown = 0;
    for (int r = lo; r < hi && shown <= 2 * width; ++r)
        shown += !std::isnan(v[size_t(r)]) && inSpan(r);
    if (shown <= 2 * width) {
        for (int r = lo; r < hi; ++r)
            if (inSpan(r))
                add(r);
    } else {
        std::vector<int> low(size_t(width), -1), high(size_t(width), -1);
        const double scale = width / (x1 - x0);
        for (int r = lo; r < hi; ++r) {
            const float y = v[size_t(r)];
            if (std::isnan(y) || !inSpan(r))
                continue;
            const size_t b = size_t(std::clamp(int((d.X(r) - x0) * scale), 0, width - 1));
            if (low[b] < 0 || y < v[size_t(low[b])])
                low[b] = r;
            if (high[b] < 0 || y > v[size_t(high[b])])
                high[b] = r;
        }
        for (size_t b = 0; b < size_t(width); ++b) {
            if (low[b] < 0)
                continue;
            const int first = std::min(low[b], high[b]), second = std::max(low[b], high[b]);
            add(first);
            if (second != first)
                add(second);
        }
    }
    if (d.xRising)
        for (int r = hi; r < n; ++r)
            if (!std::isnan(v[size_t(r)])) {
                add(r);
                break;
            }
    return out;
}
