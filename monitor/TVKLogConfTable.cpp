/*
 * Keeps the data logger's table of logged parameters in two parallel forms: the text cells of each
 * row, and the 13-byte records in SaveLogConfTab at the same index. Fill writes both forms
 * together, so they agree. A row is filled from a list choice (ChooseItem) or a typed number
 * (TypePar); both go through Fill, which reads the active model's parameter through the recipe
 * callback. A configuration file's bytes pass CheckConfig, which cuts them into records and checks
 * each with RecordFault. ReadFileConfigLog copies them into both forms only when the whole file
 * passes, and Records encodes the rows in order for sending.
 */
#include "TVKLogConfTable.h"

#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "WholeFileReader.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
QString SelectAValue() { return LNG_GetString(QStringLiteral("DATALOG"), QStringLiteral("SelectAValue")); }
} // namespace

const std::array<uint16_t, 10> TVKLogConfTable::AvailableParForLog = {9, 10, 11, 12, 13, 14, 15, 17, 46, 47};

// MaxVal goes out high byte first: 1000 (0x03E8) gives b[1] = 0x03 and b[2] = 0xE8.
QByteArray TSaveLogConfRecord::Encode() const
{
    QByteArray b(Size, '\0');
    b[0] = static_cast<char>(Par);
    b[1] = static_cast<char>(MaxVal >> 8);
    b[2] = static_cast<char>(MaxVal & 0xFF);
    b[3] = static_cast<char>(DP);
    b[4] = static_cast<char>(Dim);
    for (int i = 0; i < 8; ++i)
        b[5 + i] = Name[i];
    return b;
}

TSaveLogConfRecord TSaveLogConfRecord::Decode(const char *p)
{
    TSaveLogConfRecord r;
    r.Par = static_cast<uint8_t>(p[0]);
    // Each byte is cast to uint8_t before the shift, so a byte above 0x7F in a signed char is not
    // sign-extended into the high bits.
    r.MaxVal = static_cast<uint16_t>(static_cast<uint8_t>(p[1]) << 8 | static_cast<uint8_t>(p[2]));
    r.DP = static_cast<uint8_t>(p[3]);
    r.Dim = static_cast<uint8_t>(p[4]);
    for (int i = 0; i < 8; ++i)
        r.Name[i] = p[5 + i];
    return r;
}

int VKLogDimFromDP(int dp)
{
    switch (dp) {
    case 0: return 3;
    case 1: return 6;
    case 2: return 8;
    case 3: return 4;
    default: return -1;
    }
}

TVKLogConfTable::TVKLogConfTable(std::function<TVKRecipes *()> recipe) : m_recipe(std::move(recipe))
{
    // One row is the least the table holds; DelRow never goes below it.
    Resize(1);
}

// Rows that already exist keep their cells, and new rows get their number and the placeholder.
// SaveLogConfTab has a fixed size and is not touched here, so its entries past the new count keep
// what they held.
void TVKLogConfTable::Resize(int records)
{
    const int old = RowCount();
    m_rows.resize(records);
    for (int r = old; r < records; ++r) {
        m_rows[r] = Row{};
        m_rows[r].cell[0] = QString::number(r + 1);
        m_rows[r].cell[_COL_ParAlias] = SelectAValue();
    }
    CountLogConfTabItems = static_cast<uint16_t>(records);
}

bool TVKLogConfTable::AddRow()
{
    if (RowCount() >= MaxRecords)
        return false;
    Resize(RowCount() + 1);
    // The record behind the new row is cleared, because the slot may still hold the record of a
    // row deleted earlier.
    SaveLogConfTab[RowCount() - 1] = TSaveLogConfRecord{};
    return true;
}

bool TVKLogConfTable::DelRow()
{
    if (RowCount() <= 1)
        return false;
    Resize(RowCount() - 1);
    return true;
}

QString TVKLogConfTable::LongName(int par) const
{
    const TVKRecipes *rec = m_recipe ? m_recipe() : nullptr;
    return rec ? LNG_GetStringName(rec->TabName, static_cast<uint16_t>(par)) : QString();
}

QStringList TVKLogConfTable::ListItems() const
{
    QStringList out;
    for (uint16_t p : AvailableParForLog)
        out << LongName(p);
    return out;
}

bool TVKLogConfTable::Fill(int row, int par, bool typed)
{
    // The row is 1-based, and par must fit the record's 8-bit Par field.
    if (row < 1 || row > RowCount() || par < 1 || par > 255)
        return false;
    TVKRecipes *rec = m_recipe ? m_recipe() : nullptr;
    const TVKValue *v = rec ? rec->Par(par) : nullptr;
    if (!v)
        return false;
    const int dp = v->UMDecRead();
    // Both derivations are kept: from the list the maximum as it stands, typed with the decimals
    // multiplied in. A maximum beyond 16 bits is refused, never cut.
    const long double max = typed ? v->UMMax * std::pow(10.0L, dp) : v->UMMax;
    const long double whole = std::trunc(max);
    if (!(whole >= 0 && whole <= 65535))
        return false;
    Row &r = m_rows[row - 1];
    const QString longName = LongName(par);
    r.cell[_COL_Par] = QString::number(par);
    r.cell[_COL_ParAlias] = longName;
    r.cell[_COL_MaxVal] = QString::number(static_cast<qint64>(whole));
    r.cell[_COL_DP] = QString::number(dp);
    // For decimals outside 0..3 the Dim cell keeps its earlier text, and rec8.Dim below takes that
    // text's number, or 0 when it is empty.
    if (const int dim = VKLogDimFromDP(dp); dim >= 0)
        r.cell[_COL_Dim] = QString::number(dim);
    // Leading spaces are dropped, then 8 characters are kept: "  Speed setpoint" gives "Speed se".
    // A shorter name is padded with spaces in the record.
    QString shortName = longName;
    while (!shortName.isEmpty() && shortName.front().isSpace())
        shortName.remove(0, 1);
    r.cell[_COL_Name] = shortName.left(8);

    TSaveLogConfRecord &rec8 = SaveLogConfTab[row - 1];
    rec8.Par = static_cast<uint8_t>(par);
    rec8.MaxVal = static_cast<uint16_t>(whole);
    rec8.DP = static_cast<uint8_t>(dp);
    rec8.Dim = static_cast<uint8_t>(r.cell[_COL_Dim].toInt());
    const QByteArray bytes = r.cell[_COL_Name].toLatin1();
    for (int i = 0; i < 8; ++i)
        rec8.Name[i] = i < bytes.size() ? bytes[i] : ' ';
    return true;
}

bool TVKLogConfTable::ChooseItem(int row, int item)
{
    if (item < 0 || item >= static_cast<int>(AvailableParForLog.size()))
        return false;
    // A list choice takes the maximum as it stands (typed = false).
    return Fill(row, AvailableParForLog[item], false);
}

bool TVKLogConfTable::TypePar(int row, const QString &text)
{
    bool ok = false;
    // Text that is not a whole number fails before Fill is reached.
    const int par = text.trimmed().toInt(&ok);
    return ok && Fill(row, par, true);
}

namespace {
// What is wrong with a configuration, in the language of the tables.
QString fault(const char *key, const char *english)
{
    return LNG_Text(QStringLiteral("DATALOG"), QString::fromLatin1(key), QString::fromUtf8(english));
}
} // namespace

QString TVKLogConfTable::RecordFault(const TSaveLogConfRecord &r) const
{
    // The checks a typed entry gets: a parameter 1..255 of the active model, and what the table
    // would derive from it: known decimals, the Dim code of those decimals, a maximum the
    // parameter can reach in either derivation, and a printable short name.
    const TVKRecipes *rec = m_recipe ? m_recipe() : nullptr;
    // Par 0 is not looked up: it is reported as no parameter of the model.
    const TVKValue *v = rec && r.Par >= 1 ? rec->Par(r.Par) : nullptr;
    if (!v)
        return fault("ConfNoParameter", "parameter %1 is not a parameter of the model").arg(r.Par);
    if (r.DP > 3)
        return fault("ConfDecimals", "parameter %1: %2 decimals (0 to 3)").arg(r.Par).arg(r.DP);
    if (r.Dim != VKLogDimFromDP(r.DP))
        return fault("ConfDim", "parameter %1: Dim %2 does not belong to %3 decimals (%4)")
            .arg(r.Par)
            .arg(r.Dim)
            .arg(r.DP)
            .arg(VKLogDimFromDP(r.DP));
    // The larger of the two derivations is allowed, so a record written from either path passes.
    // For UMMax 12.5 with 1 decimal that is max(12.5, 125) = 125, and a negative maximum gives a
    // bound of 0.
    const long double reach = std::trunc(std::max(v->UMMax, v->UMMax * std::pow(10.0L, int(v->UMDecRead()))));
    const long double bound = std::min<long double>(65535, std::max<long double>(0, reach));
    if (r.MaxVal > bound)
        return fault("ConfMaximum", "parameter %1: maximum %2 above the parameter's %3")
            .arg(r.Par)
            .arg(r.MaxVal)
            .arg(static_cast<qint64>(bound));
    // Only bytes below 0x20 and 0x7F are refused; bytes above 0x7F pass.
    for (char c : r.Name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return fault("ConfControlByte", "parameter %1: the name holds the control byte 0x%2")
                .arg(r.Par)
                .arg(u, 2, 16, QLatin1Char('0'));
    }
    return QString();
}

QString TVKLogConfTable::CheckConfig(const QByteArray &data, QVector<TSaveLogConfRecord> *records) const
{
    // The unit's file is its records and the "#" that closed their write; a copy saved the
    // way the reply frames it adds a second "#" and a line end. Anything else after the whole
    // records is part of a record: the file was cut.
    static const QByteArray closings[] = {QByteArray(), "#", "##", "#\r\n", "##\r\n"};
    // Three records followed by "#\r\n" are 42 bytes: 42 % 13 = 3, so the tail is "#\r\n" and is
    // accepted. At 39 bytes the tail is empty, which is also accepted.
    const qsizetype tail = data.size() % TSaveLogConfRecord::Size;
    const QByteArray end = data.right(tail);
    if (std::find(std::begin(closings), std::end(closings), end) == std::end(closings))
        return QStringLiteral("the file is cut: %1 whole records and %2 bytes of one more")
            .arg(data.size() / TSaveLogConfRecord::Size)
            .arg(tail);
    const qsizetype count = data.size() / TSaveLogConfRecord::Size;
    // A file holding only a closing, such as "#", ends here.
    if (count == 0)
        return QStringLiteral("the file holds no record");
    if (count > MaxRecords)
        return fault("ConfTooMany", "%1 records, the logger takes at most %2").arg(count).arg(MaxRecords);
    QVector<TSaveLogConfRecord> out;
    for (qsizetype i = 0; i < count; ++i) {
        const TSaveLogConfRecord r = TSaveLogConfRecord::Decode(data.constData() + i * TSaveLogConfRecord::Size);
        if (const QString why = RecordFault(r); !why.isEmpty())
            return QStringLiteral("record %1: %2").arg(i + 1).arg(why);
        out << r;
    }
    if (records)
        *records = out;
    return QString();
}

TVKLogConfTable::ReadResult TVKLogConfTable::ReadFileConfigLog(const QString &path, QString *error)
{
    // Ten records and their closing are 134 bytes: a larger file is refused before it is read.
    constexpr qint64 Largest = MaxRecords * TSaveLogConfRecord::Size + 4;
    QByteArray data;
    const WholeFileReader::Result read = WholeFileReader::read(path, Largest, &data);
    if (read.fault == WholeFileReader::Fault::Missing)
        return ReadResult::Missing;
    if (read.fault == WholeFileReader::Fault::TooLarge) {
        if (error)
            *error = fault("ConfTooLarge", "%1 bytes, a configuration of %2 records has at most %3")
                         .arg(read.size)
                         .arg(MaxRecords)
                         .arg(Largest);
        return ReadResult::Failed;
    }
    if (!read.ok()) {
        if (error)
            *error = read.reason;
        return ReadResult::Failed;
    }
    QVector<TSaveLogConfRecord> records;
    // The check runs before Resize, so a refused file leaves the rows and records as they were.
    if (const QString why = CheckConfig(data, &records); !why.isEmpty()) {
        if (error)
            *error = why;
        return ReadResult::Failed;
    }
    // Checked whole: only now does the table change.
    const int count = static_cast<int>(records.size());
    // CheckConfig has already limited count to 1..MaxRecords.
    Resize(count);
    for (int i = 0; i < count; ++i) {
        const TSaveLogConfRecord &r = records[i];
        SaveLogConfTab[i] = r;
        Row &row = m_rows[i];
        row.cell[_COL_Par] = QString::number(r.Par);
        row.cell[_COL_ParAlias] = LongName(r.Par);
        row.cell[_COL_MaxVal] = QString::number(r.MaxVal);
        row.cell[_COL_DP] = QString::number(r.DP);
        row.cell[_COL_Dim] = QString::number(r.Dim);
        // The name is shown as all 8 stored bytes, its padding spaces included.
        row.cell[_COL_Name] = r.NameText();
    }
    return ReadResult::Ok;
}

// A row holds only its placeholder until Fill sets its parameter cell.
bool TVKLogConfTable::AllRowsFilled() const
{
    for (const Row &r : m_rows)
        if (r.cell[_COL_Par].trimmed().isEmpty())
            return false;
    return true;
}

// Only the first RowCount entries are encoded; slots past them, left from deleted rows, are not
// sent.
QList<QByteArray> TVKLogConfTable::Records() const
{
    QList<QByteArray> out;
    for (int i = 0; i < RowCount(); ++i)
        out << SaveLogConfTab[i].Encode();
    return out;
}
