/*
 * Builds the fast-tune table of proposed parameter words for an application type and shows it as
 * an editable grid. FasttuneFillTable takes the fixed values from a per-type row and adds a
 * current limit computed from the recipe's or the unit's current and size. TVKFastTuneGridModel
 * presents the table next to the unit's current words, converting raw words to engineering values
 * through a scratch TVKValue copy. Edits in the proposed column write back into both Vals and
 * Vals2 of the table the model was given.
 */
#include "VKFastTune.h"

#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>
#include <cmath>

// Vals and Vals2 grow together, so one row index addresses a parameter and its companion; fixed
// parameters pass 0 as companion. CountVals mirrors the row count.
void TFastTuneTab::Add(uint16_t parNum, uint16_t companion, uint16_t val)
{
    Vals.push_back(TFastTuneRecord{parNum, val});
    Vals2.push_back(TFastTuneRecord{companion, val});
    CountVals = static_cast<uint16_t>(Vals.size());
}

namespace VKFastTune {

namespace {

// Values of parameters 18, 19, 20, 22, 23, 25, 28, 29, 52 and 65 per application type, and where
// its current limit (17, with companion 136) comes from; 1023 is the fixed limit of the plain
// resistive loads.
constexpr int FixedPars[10] = {18, 19, 20, 22, 23, 25, 28, 29, 52, 65};
// Each row serves up to two application types, or one when the type is repeated. Its values line
// up with FixedPars by index.
struct TypeRow {
    int types[2];
    uint16_t values[10];
    LimitSource limit;
};
constexpr TypeRow Rows[] = {
    {{1, 12}, {3, 0, 8, 45, 1, 0, 50, 20, 0, 0}, LimitSource::None},
    {{7, 8}, {3, 0, 8, 45, 1, 0, 50, 50, 0, 0}, LimitSource::None},
    {{2, 2}, {10, 0, 8, 45, 5, 0, 50, 100, 1, 1}, LimitSource::Recipe},
    {{3, 3}, {20, 2, 8, 45, 10, 0, 255, 100, 0, 0}, LimitSource::Recipe},
    {{6, 6}, {20, 2, 8, 45, 10, 0, 50, 0, 0, 0}, LimitSource::Recipe},
    {{4, 9}, {20, 2, 8, 45, 5, 0, 50, 0, 0, 0}, LimitSource::Unit},
    {{5, 5}, {35, 32, 8, 45, 5, 0, 50, 50, 0, 1}, LimitSource::Unit},
    {{10, 11}, {20, 2, 8, 45, 10, 0, 255, 100, 0, 0}, LimitSource::Unit},
    {{13, 13}, {20, 2, 8, 45, 10, 0, 50, 0, 0, 0}, LimitSource::Unit},
};
constexpr uint16_t FixedCurrentLimit = 1023;

// Returns the first matching row, or null for a type no row lists, which leaves the table empty.
const TypeRow *rowOf(int appType)
{
    for (const TypeRow &r : Rows) {
        if (r.types[0] == appType || r.types[1] == appType)
            return &r;
    }
    return nullptr;
}

} // namespace

std::optional<long> CurrentLimitRaw(long double loadCurrent, long double unitSize)
{
    // Written as !(unitSize > 0) so a zero, negative or NaN size gives no limit.
    if (!(unitSize > 0))
        return std::nullopt;
    // Example: 10 A on a size of 22 gives 10 * 110 / 22 = 50, rounded to 50 and returned as 500;
    // the result is always a multiple of ten.
    long double q = loadCurrent * 110.0L / unitSize;
    // Engineering values come from binary fractions (10.6 A is not exact): snap to a millionth
    // so that a half stays a half before it is rounded to even.
    q = std::round(q * 1e6L) / 1e6L;
    return 10L * static_cast<long>(TVKValue::RoundHalfEven(q));
}

TFastTuneTab FasttuneFillTable(int appType, const FillInputs &in)
{
    TFastTuneTab tab;
    const TypeRow *r = rowOf(appType);
    if (!r)
        return tab;
    // The ten fixed parameters are the first rows, in FixedPars order; the current limit, when
    // there is one, is the last.
    for (int i = 0; i < 10; ++i)
        tab.Add(static_cast<uint16_t>(FixedPars[i]), 0, r->values[i]);

    std::optional<long> limit;
    switch (r->limit) {
    case LimitSource::None:
        limit = FixedCurrentLimit;
        break;
    case LimitSource::Recipe:
        limit = CurrentLimitRaw(in.recipeCurrent, in.recipeSize);
        break;
    case LimitSource::Unit:
        limit = CurrentLimitRaw(in.unitCurrent, in.unitSize);
        break;
    }
    // A limit of nullopt, from a size that is not positive, leaves the row out.
    if (limit) {
        // A limit the unit cannot take is brought to the parameter's range, where the user sees it.
        const long lo = in.limitMin, hi = std::max<long>(in.limitMin, in.limitMax);
        const uint16_t v = static_cast<uint16_t>(std::clamp(*limit, lo, hi));
        tab.Add(ParCurrentLimit, ParCurrentLimitCompanion, v);
    }
    return tab;
}

} // namespace VKFastTune

// ---------------------------------------------------------------------------------------------
// Grid model

namespace {

// A copy of p's description holding raw as its live value: the one conversion of the program
// applied to a word that is neither the live nor the recipe value.
struct Scratch {
    TVKValue v;
    Scratch(const TVKValue &p, uint16_t raw)
    {
        v.CopyVal(p);
        v.Recipe = p.Recipe;
        v.fBinVal = raw;
    }
};

int decimalsOf(const TVKValue &p)
{
    // At most three decimals, whatever the parameter declares.
    return std::min<int>(p.UMDecRead(), 3);
}

} // namespace

TVKFastTuneGridModel::TVKFastTuneGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// The table and recipe are kept as pointers, not copied; the reset makes attached views reread all
// rows.
void TVKFastTuneGridModel::SetTable(TFastTuneTab *tab, TVKRecipes *rec, std::function<uint16_t(int)> unitWord)
{
    beginResetModel();
    m_tab = tab;
    m_rec = rec;
    m_unitWord = std::move(unitWord);
    endResetModel();
}

TVKValue *TVKFastTuneGridModel::ParamOf(int row) const
{
    // Null when no table or recipe is set or the row is out of range; otherwise the recipe's Par
    // for the row's number.
    if (!m_tab || !m_rec || row < 0 || row >= static_cast<int>(m_tab->Vals.size()))
        return nullptr;
    return m_rec->Par(m_tab->Vals[static_cast<size_t>(row)].ParNum);
}

QString TVKFastTuneGridModel::ValueText(const TVKValue &p, uint16_t raw) const
{
    // A switch shows the description of its item; other parameters show the word as an engineering
    // value with at most three decimals.
    if (p.IsSwitch())
        return p.GetDescription(raw);
    Scratch s(p, raw);
    return TVKValue::FormatDec(s.v.UMReadValue(), static_cast<uint16_t>(decimalsOf(p)));
}

QString TVKFastTuneGridModel::CellText(int row, int column) const
{
    if (!m_tab || row < 0 || row >= static_cast<int>(m_tab->Vals.size()))
        return QString();
    const TFastTuneRecord &e = m_tab->Vals[static_cast<size_t>(row)];
    const TVKValue *p = ParamOf(row);
    switch (column) {
    case ColNum:
        // Three digits, zero-padded: parameter 7 shows as "007".
        return QStringLiteral("%1").arg(e.ParNum, 3, 10, QLatin1Char('0'));
    case ColName:
        return p ? LNG_GetStringNameDisplay(m_rec->TabName, QString::asprintf("%03d", unsigned(e.ParNum))) : QString();
    case ColDesc: {
        // The wizard also writes registers the model's parameter list does not name (65 on the C
        // family): say so rather than leave a number the user cannot place.
        const QString name = p ? LNG_GetStringName(m_rec->TabName, e.ParNum) : QString();
        return name.isEmpty() ? LNG_GetString(QStringLiteral("WitzNew"), QStringLiteral("Col_NoName")) : name;
    }
    case ColUnit:
        // Without a parameter description, the unit and proposed columns show the bare word.
        return p ? ValueText(*p, unitWord(e.ParNum)) : QString::number(unitWord(e.ParNum));
    case ColProposed:
        return p ? ValueText(*p, e.Val) : QString::number(e.Val);
    case ColUM:
        return p && !p->IsSwitch() && p->UM.trimmed() != QLatin1String("-") ? p->UM.trimmed() : QString();
    default:
        return QString();
    }
}

bool TVKFastTuneGridModel::Differs(int row) const
{
    if (!m_tab || row < 0 || row >= static_cast<int>(m_tab->Vals.size()))
        return false;
    const TFastTuneRecord &e = m_tab->Vals[static_cast<size_t>(row)];
    // A proposed word that differs from the unit's is drawn red in data().
    return e.Val != unitWord(e.ParNum);
}

bool TVKFastTuneGridModel::RowShown(int row) const
{
    const TVKValue *p = ParamOf(row);
    return p && p->Show;
}

TVKFastTuneGridModel::EditorRule TVKFastTuneGridModel::EditorFor(int row) const
{
    EditorRule s;
    const TVKValue *p = ParamOf(row);
    if (!p)
        return s;
    const uint16_t val = m_tab->Vals[static_cast<size_t>(row)].Val;
    // The editor rule gets the proposed word both raw and converted through the scratch copy.
    Scratch sc(*p, val);
    return VKParamEditorRule(*p, m_rec->TabName, val, decimalsOf(*p), sc.v.UMReadValue());
}

bool TVKFastTuneGridModel::SetProposedValue(int row, long double v)
{
    const TVKValue *p = ParamOf(row);
    if (!p || p->IsSwitch())
        return false;
    const int d = decimalsOf(*p);
    const long double scale = TVKValue::Pow10(uint16_t(d));
    // The range is checked in engineering units with the decimals.
    const long double lo = p->UMMin / scale, hi = p->UMMax / scale;
    if (v < lo - 1e-9L || v > hi + 1e-9L)
        return false;
    Scratch sc(*p, 0);
    // Conversion starts from a zeroed scratch; any result other than 1 leaves the table unchanged.
    if (sc.v.UMWriteValue(v) != 1)
        return false;
    // Vals and Vals2 get the same word, so the companion row carries the proposal as well.
    // dataChanged repaints the whole row, colour included.
    m_tab->Vals[static_cast<size_t>(row)].Val = sc.v.BinVal();
    m_tab->Vals2[static_cast<size_t>(row)].Val = sc.v.BinVal();
    emit dataChanged(index(row, 0), index(row, ColCount - 1));
    return true;
}

bool TVKFastTuneGridModel::SetProposedItem(int row, int itemIndex)
{
    const TVKValue *p = ParamOf(row);
    if (!p || !p->IsSwitch())
        return false;
    // The item index is turned into its word through the language table. An index outside the
    // list, or a word outside 16 bits, is refused.
    const QStringList items = LNG_GetStringItems(m_rec->TabName, p->NumPar.trimmed());
    if (itemIndex < 0 || itemIndex >= items.size())
        return false;
    const int v = LNG_GetStringItemValue(m_rec->TabName, p->NumPar.trimmed(), itemIndex);
    if (v < 0 || v > 0xFFFF)
        return false;
    m_tab->Vals[static_cast<size_t>(row)].Val = static_cast<uint16_t>(v);
    m_tab->Vals2[static_cast<size_t>(row)].Val = static_cast<uint16_t>(v);
    emit dataChanged(index(row, 0), index(row, ColCount - 1));
    return true;
}

int TVKFastTuneGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_tab ? 0 : static_cast<int>(m_tab->Vals.size());
}

int TVKFastTuneGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant TVKFastTuneGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), col = index.column();
    const bool shown = RowShown(row);
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, col);
    case Qt::EditRole: {
        const EditorRule s = EditorFor(row);
        // A list editor gets its current item index; a spin gets the engineering value.
        return s.kind == EditorKind::List ? QVariant(s.current) : QVariant(s.value);
    }
    case Qt::BackgroundRole:
        // The proposed column has a light green background on every row.
        if (col == ColProposed)
            return QBrush(QColor(0xDA, 0xFF, 0xD9));
        return {};
    case Qt::ForegroundRole:
        // Rows without a parameter, or whose parameter has Show false, are grey. Elsewhere the
        // proposed column is red where it differs from the unit and black where it matches.
        if (!shown)
            return QBrush(Qt::gray);
        if (col == ColProposed)
            return QBrush(Differs(row) ? QColor(Qt::red) : QColor(Qt::black));
        return {};
    case Qt::FontRole:
        if (col == ColProposed && shown) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
        if (col == ColProposed)
            return EditorFor(row).hint;
        return {};
    default:
        return {};
    }
}

QVariant TVKFastTuneGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QString tab = m_rec ? m_rec->TabName : QString();
    switch (section) {
    case ColNum:
    case ColName:
    case ColDesc: {
        // Columns 0 to 2 read keys "Col0" to "Col2" from the recipe's table.
        const QString key = QStringLiteral("Col%1").arg(section);
        const QString t = LNG_GetString(tab, key);
        // Tables that keep their column captions with the Simple page's texts.
        if ((t.isEmpty() || t == QLatin1String("-")) && m_rec)
            return LNG_GetString(m_rec->TabSimpleName, key);
        return t;
    }
    case ColUnit:
        return LNG_GetString(QStringLiteral("WitzNew"), QStringLiteral("Col_OnUnit"));
    case ColProposed:
        return LNG_GetString(QStringLiteral("WitzNew"), QStringLiteral("Col_Suggest"));
    case ColUM:
        return LNG_GetString(QStringLiteral("WitzNew"), QStringLiteral("Col_UM"));
    default:
        return QString();
    }
}

Qt::ItemFlags TVKFastTuneGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the proposed column of a row with a parameter description is editable, matching
    // createEditor.
    if (index.column() == ColProposed && ParamOf(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TVKFastTuneGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != ColProposed)
        return false;
    const TVKValue *p = ParamOf(index.row());
    if (!p)
        return false;
    if (p->IsSwitch())
        return SetProposedItem(index.row(), value.toInt());
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && SetProposedValue(index.row(), v);
}
