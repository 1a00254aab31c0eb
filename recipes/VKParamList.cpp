/*
 * Table model of a recipe's parameters in which row n is parameter n; every cell text is read from
 * the recipe when the view asks, so only the headers, the row count and the visibility flags are
 * held. VKReadLabel sets rows and headers, VKHideNotUse fills the visibility flags the form
 * filters on, EditorFor gives the delegate its editor rule, and ComboChange, SpinClick and
 * CellValidate write user edits back. Groups supplies the grouped order the grouping proxy lays
 * out, and LoadHelp builds the help panel's text.
 */
#include "VKParamList.h"
#include "IniFile.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKDependentDefaults.h"
#include "VKFuncLang.h"
#include "VKHelp.h"
#include "VKIni.h"
#include "VKParamHelp.h"
#include "VKUtils.h"
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
// Background of the value cell of every writable parameter.
const QColor kEditableBg(217, 255, 218);
}

TVKParamListModel::TVKParamListModel(TVKRecipesSV3PH *rec, QObject *parent) : QAbstractTableModel(parent), m_rec(rec)
{
    // One empty header per column until VKReadLabel reads the real ones, so headerData has an
    // entry for every section from the start.
    for (int c = 0; c < ColCount; ++c)
        m_headers << QString();
}

TVKValue *TVKParamListModel::ParamOf(int row) const
{
    // Rows at or beyond m_rows give null even when the recipe holds more parameters, so every
    // caller checks the result.
    return m_rec && row >= 0 && row < m_rows ? m_rec->Par(row) : nullptr;
}

bool TVKParamListModel::ShowHex() const { return OptSVVisulData; }

void TVKParamListModel::VKReadLabel(uint16_t)
{
    // Rows run from parameter 0 to MaxNumPar, capped by the parameters the recipe holds: MaxNumPar
    // 120 with 100 parameters gives 100 rows.
    const int rows = m_rec ? qMin<int>(m_rec->MaxNumPar + 1, m_rec->ParamsSize()) : 0;
    // CircSet gets the last row index, at least 1, before the loop below calls CircInc once per
    // row and CircClose ends it.
    CircSet(0, qMax(1, rows - 1));
    QStringList headers;
    headers << QString();
    // Columns 1 to 9 take keys Col1..Col9 of the recipe's TabSimpleName section; column 0 stays
    // blank and the last three are then set to fixed English texts.
    for (int c = 1; c <= 9; ++c)
        headers << (m_rec ? LNG_GetString(m_rec->TabSimpleName, QStringLiteral("Col%1").arg(c)) : QString());
    headers[ColGrp] = QStringLiteral("Grp");
    headers[ColShow] = QStringLiteral("Show");
    headers[ColReadOnly] = QStringLiteral("Read Only");
    m_headers = headers;

    // A new row count resets the model, which closes open editors and makes views ask for every
    // row again.
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        // Every row is marked visible again; hiding rows takes a later VKHideNotUse.
        m_visible = QList<bool>(rows, true);
        endResetModel();
    } else {
        // Same rows: repaint in place, so an editor the user has open stays open.
        m_visible = QList<bool>(rows, true);
        emit headerDataChanged(Qt::Horizontal, 0, ColCount - 1);
        Refresh();
    }
    for (int i = 0; i < rows; ++i)
        CircInc();
    CircClose();
    emit filterChanged();
}

void TVKParamListModel::VKHideNotUse(int start, int end)
{
    // Only the pair -1, -1 keeps the stored range; any other pair, even one with a single -1,
    // replaces both bounds.
    if (start != -1 || end != -1) {
        ValToShowStart = start;
        ValToShowEnd = end;
    }
    CircSet(0, qMax(1, m_rows - 1));
    computeVisible();
    CircClose();
    emit filterChanged();
}

void TVKParamListModel::computeVisible()
{
    m_visible = QList<bool>(m_rows, false);
    for (int i = 0; i < m_rows; ++i) {
        const TVKValue *p = ParamOf(i);
        // The group range is half open: with start 100 and end 200, Grp 100 is shown and Grp 200
        // is not; a row without a parameter is hidden.
        m_visible[i] = p && p->Enabled && ValToShowStart <= p->Grp && p->Grp < ValToShowEnd && p->Show && !p->ReadOnly;
        CircInc();
    }
}

QList<int> TVKParamListModel::VisibleRows() const
{
    QList<int> out;
    for (int i = 0; i < m_visible.size(); ++i)
        if (m_visible[i])
            out << i;
    return out;
}

QString TVKParamListModel::paramText(int row) const
{
    // Row texts are keys "000", "001", … of the recipe's TabName section; each holds name and
    // description in one text, split in CellText.
    return m_rec ? LNG_GetString(m_rec->TabName, QString::asprintf("%03d", row)) : QString();
}

int TVKParamListModel::decimalsOf(const TVKValue &p) const
{
    // The recipe value is written with the recipe-side decimals, so it is edited and checked
    // with them too.
    return p.RecUMDecRead();
}

QString TVKParamListModel::CellText(int row, int column) const
{
    const TVKValue *p = ParamOf(row);
    if (!p)
        return QString();
    switch (column) {
    case ColNum: return QString::asprintf("%03d", row);
    // The first ParNameDimension characters are the name and the rest the description: dimension 4
    // splits "MotoMotor speed" into "Moto" and "Motor speed".
    case ColName: return paramText(row).left(m_rec->ParNameDimension);
    case ColDesc: return paramText(row).mid(m_rec->ParNameDimension);
    case ColValue:
        // A list parameter shows the item of its raw recipe word under its key NumPar in TabName;
        // a number shows its engineering value with the recipe-side decimals.
        if (p->IsSwitch())
            return LNG_GetStringItem(m_rec->TabName, p->NumPar.trimmed(), p->RecBinVal);
        return TVKValue::FormatDec(p->UMReadRecValue(), p->RecUMDecRead());
    case ColUM: return p->UM.trimmed();
    case ColHex: return QString::asprintf("%04X", unsigned(p->RecBinVal));
    case ColGrp: return QString::number(p->Grp);
    case ColShow: return p->Show ? QStringLiteral("1") : QStringLiteral("0");
    case ColReadOnly: return p->ReadOnly ? QStringLiteral("1") : QStringLiteral("0");
    default: return QString();
    }
}

int TVKParamListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int TVKParamListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColCount; }

QVariant TVKParamListModel::data(const QModelIndex &index, int role) const
{
    const TVKValue *p = ParamOf(index.row());
    // Rows without a parameter give no data for any role.
    if (!index.isValid() || !p)
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return CellText(index.row(), c);
    case Qt::FontRole:
        if (c == ColNum)
            return QFont(QStringLiteral("Tahoma"));
        if (c == ColName) {
            QFont f(m_rec->ParNameFont);
            f.setBold(true);
            // The seven-segment face gets a fixed 12-point size; other faces keep their default
            // size.
            if (m_rec->ParNameFont == QLatin1String("7 Segment"))
                f.setPointSize(12);
            return f;
        }
        if (c == ColValue) {
            QFont f;
            // The value turns bold while the parameter reports a change through IsChanged.
            f.setBold(p->IsChanged());
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        if (c == ColValue && !p->ReadOnly)
            return kEditableBg;
        return {};
    case Qt::ToolTipRole:
        // The tooltip is the editor rule's hint, such as "Range=0-100-Inc=1-Dec=0", built anew on
        // each request.
        if (c == ColValue && CanEdit(index.row(), c))
            return EditorFor(index.row()).hint;
        return {};
    default: return {};
    }
}

QVariant TVKParamListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.value(section);
    if (role == Qt::FontRole) {
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        return f;
    }
    return {};
}

Qt::ItemFlags TVKParamListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (CanEdit(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TVKParamListModel::CanEdit(int row, int column) const
{
    const TVKValue *p = ParamOf(row);
    // Read-only parameters are never editable, which also makes EditorFor return a rule of kind
    // None for them.
    return column == ColValue && p && !p->ReadOnly;
}

TVKParamListModel::EditorRule TVKParamListModel::EditorFor(int row) const
{
    EditorRule s;
    const TVKValue *p = ParamOf(row);
    if (!p || !CanEdit(row, ColValue))
        return s;
    // The editor opens at the recipe value: its raw word picks the list item, its engineering
    // value with the recipe-side decimals sets the spins.
    return VKParamEditorRule(*p, m_rec->TabName, p->RecBinVal, decimalsOf(*p), p->UMReadRecValue());
}

void TVKParamListModel::ComboChange(int row, int index)
{
    TVKValue *p = ParamOf(row);
    // A negative index, no item chosen, changes nothing.
    if (!p || !p->IsSwitch() || !CanEdit(row, ColValue) || index < 0)
        return;
    // The chosen item's value becomes the raw recipe word, cut to 16 bits; the signal then covers
    // ColValue through ColHex, the shown columns that follow from it.
    p->RecBinVal = uint16_t(LNG_GetStringItemValue(m_rec->TabName, p->NumPar.trimmed(), index));
    emit dataChanged(this->index(row, ColValue), this->index(row, ColHex));
}

void TVKParamListModel::SpinClick(int row, double value)
{
    TVKValue *p = ParamOf(row);
    if (!p || p->IsSwitch() || !CanEdit(row, ColValue))
        return;
    // The step is written with UMWriteValue, while a committed edit goes through UMWriteRecValue
    // in CellValidate.
    p->UMWriteValue(value);
    emit dataChanged(this->index(row, ColValue), this->index(row, ColHex));
}

bool TVKParamListModel::ParseNumber(const QString &text, long double *v)
{
    QString t = text.trimmed();
    // The locale's separator and ',' both become '.', so "2,5" and "2.5" parse alike; a text with
    // two separators, such as "1.234,5", is refused instead of read with a thousands separator.
    t.replace(QLocale().decimalPoint(), QLatin1String("."));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty() || t.count(QLatin1Char('.')) > 1)
        return false;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    // Text the C locale cannot read, and results that are infinite or NaN, are refused.
    if (!ok || !std::isfinite(d))
        return false;
    *v = d;
    return true;
}

bool TVKParamListModel::CellValidate(int row, const QString &text)
{
    TVKValue *p = ParamOf(row);
    if (!p || !CanEdit(row, ColValue) || text.trimmed().isEmpty())
        return false;
    // A list parameter's text is not parsed, as ComboChange stored the value; the dependency rules
    // run before the re-filter so it sees the values they set.
    if (p->IsSwitch()) {
        // The list choice already stored the value.
        VKSetDefForModify(*m_rec, uint16_t(row));
        VKHideNotUse(-1, -1);
        m_rec->Syncronized = false;
        m_rec->VKChange(true);
        Refresh();
        return true;
    }
    long double v = 0;
    if (!ParseNumber(text, &v))
        return false;
    // Limits are the raw UMMin and UMMax divided by 10^decimals: UMMin 0, UMMax 1000 and 1 decimal
    // allow 0 to 100.
    const long double scale = TVKValue::Pow10(uint16_t(decimalsOf(*p)));
    const long double lo = p->UMMin / scale, hi = p->UMMax / scale;
    // The tolerance is one part in 10^9 of the upper limit, at least 1e-9, so a number a hair
    // beyond a limit is still taken and clamped onto it.
    const long double eps = 1e-9L * std::max(1.0L, std::fabs(hi));
    if (v < lo - eps || v > hi + eps)
        return false;
    // When UMWriteRecValue refuses, the recipe is not marked changed.
    if (!p->UMWriteRecValue(std::clamp(v, lo, hi)))
        return false;
    m_rec->Syncronized = false;
    m_rec->VKChange(true);
    // The dependency rules run after the value is stored so they see it; unlike the list branch,
    // the rows are not re-filtered.
    VKSetDefForModify(*m_rec, uint16_t(row));
    Refresh();
    return true;
}

void TVKParamListModel::Refresh()
{
    // With no rows there is no index range to signal.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, ColCount - 1));
}

QString TVKParamListModel::LoadHelp(int row) const
{
    VKParamHelpInput in;
    in.Param = ParamOf(row);
    if (!in.Param)
        return QString();
    in.Recipe = m_rec;
    in.FontFace = QStringLiteral("7 Segment");
    in.Number = CellText(row, ColNum);
    // The hex number is the row itself, since the row is the parameter number.
    in.HexNumber = row;
    in.Name = CellText(row, ColName);
    in.Description = CellText(row, ColDesc);
    in.Unit = CellText(row, ColUM);
    // Pictures may come only from the recipe's ini folder.
    in.PictureFolder = m_rec->VKGetIniPath();
    return VKParamHelpHtml(in);
}

bool TVKParamListModel::HeaderRightClick(int shownColumn)
{
    int column = shownColumn;
    // While grouped, the group column is hidden, so shown columns at or right of it are one
    // further in the model: grouped by 3, shown column 3 is model column 4.
    if (GroupColumn >= 0 && column >= GroupColumn)
        ++column;
    // Columns outside the model are refused and the grouping stays as it was.
    if (column < 0 || column >= ColCount || column == GroupColumn)
        return false;
    GroupColumn = column;
    return true;
}

QList<TVKParamListModel::Group> TVKParamListModel::Groups() const
{
    QList<Group> groups;
    if (GroupColumn < 0)
        return groups;
    // Groups are keyed by exact cell text in order of first appearance, so rows keep parameter
    // order within each group.
    QHash<QString, int> byValue;
    for (int r = 0; r < m_rows; ++r) {
        const QString v = CellText(r, GroupColumn);
        auto it = byValue.constFind(v);
        if (it == byValue.cend()) {
            it = byValue.insert(v, int(groups.size()));
            groups.append({v, {}});
        }
        groups[*it].rows.append(r);
    }
    // The sort is stable, so groups comparing equal keep first-appearance order; numeric texts
    // compare by value, so "9" comes before "10", and every number precedes any other text, which
    // compares by locale.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        long double x = 0, y = 0;
        const bool nx = ParseNumber(a.value, &x), ny = ParseNumber(b.value, &y);
        if (nx && ny)
            return x < y;
        if (nx != ny)
            return nx;   // numbers first
        return QString::localeAwareCompare(a.value, b.value) < 0;
    });
    return groups;
}
