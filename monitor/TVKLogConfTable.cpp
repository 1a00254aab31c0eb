#include "TVKLogConfTable.h"

#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"

#include <QFile>
#include <cmath>

namespace {
QString SelectAValue() { return LNG_GetString(QStringLiteral("DATALOG"), QStringLiteral("SelectAValue")); }
} // namespace

const std::array<uint16_t, 10> TVKLogConfTable::AvailableParForLog = {9, 10, 11, 12, 13, 14, 15, 17, 46, 47};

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
    Resize(1);
}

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
    if (const int dim = VKLogDimFromDP(dp); dim >= 0)
        r.cell[_COL_Dim] = QString::number(dim);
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
    return Fill(row, AvailableParForLog[item], false);
}

bool TVKLogConfTable::TypePar(int row, const QString &text)
{
    bool ok = false;
    const int par = text.trimmed().toInt(&ok);
    return ok && Fill(row, par, true);
}

TVKLogConfTable::ReadResult TVKLogConfTable::ReadFileConfigLog(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.exists())
        return ReadResult::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return ReadResult::Failed;
    }
    QByteArray data = f.readAll();
    // Whole records only; the "#" that closed the file (and anything after it) is no record.
    int whole = static_cast<int>(data.size() / TSaveLogConfRecord::Size);
    if (data.size() % TSaveLogConfRecord::Size != 0 && data.endsWith('#'))
        whole = static_cast<int>((data.size() - 1) / TSaveLogConfRecord::Size);
    const bool tooMany = whole > MaxRecords;
    const int count = std::min(whole, static_cast<int>(MaxRecords));
    Resize(std::max(count, 1));
    for (int i = 0; i < count; ++i) {
        const TSaveLogConfRecord r = TSaveLogConfRecord::Decode(data.constData() + i * TSaveLogConfRecord::Size);
        SaveLogConfTab[i] = r;
        Row &row = m_rows[i];
        row.cell[_COL_Par] = QString::number(r.Par);
        row.cell[_COL_ParAlias] = LongName(r.Par);
        row.cell[_COL_MaxVal] = QString::number(r.MaxVal);
        row.cell[_COL_DP] = QString::number(r.DP);
        row.cell[_COL_Dim] = QString::number(r.Dim);
        row.cell[_COL_Name] = r.NameText();
    }
    if (count == 0)
        SaveLogConfTab[0] = TSaveLogConfRecord{};
    return tooMany ? ReadResult::TooMany : ReadResult::Ok;
}

bool TVKLogConfTable::AllRowsFilled() const
{
    for (const Row &r : m_rows)
        if (r.cell[_COL_Par].trimmed().isEmpty())
            return false;
    return true;
}

QList<QByteArray> TVKLogConfTable::Records() const
{
    QList<QByteArray> out;
    for (int i = 0; i < RowCount(); ++i)
        out << SaveLogConfTab[i].Encode();
    return out;
}
