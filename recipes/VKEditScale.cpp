/*
 * Shows a model's parameter scale as an editable grid and as a map grouped by Grp, and moves it to
 * and from binary, INI, tab text, CSV and spreadsheet files. TVKScaleTabModel holds no data of its
 * own: it keeps only a row count, and every text, colour, check state and edit goes through
 * TVKEditScale (CellText, FileText, CellValidate, SetCheck) into the TVKValue records of the
 * recipe table. Each accepted edit or import marks saves as pending through enableSaves, which
 * emits actionsChanged; successful saves and loads clear those flags. Whenever the table appears,
 * goes away or changes size, VKRefreshScale must run so that the model's cached row count is
 * reset, and LoadMap must run so that the map matches the table. The act* commands only ask for a
 * file name and then call the matching Export or Import method.
 */
#include "VKEditScale.h"

#include "FormTalReport.h"
#include "ScaleRecipe.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKParamList.h"
#include "VKUtils.h"
#include "XlsxBook.h"
#include "SafeSaveFile.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextDocumentFragment>
#include <cmath>

namespace {

const QColor clBlue(0, 0, 255);
const QColor clGreen(0, 128, 0);
const QColor clOlive(128, 128, 0);
const QColor clTeal(0, 128, 128);
const QColor clSilver(192, 192, 192);
const QColor clGray(128, 128, 128);
const QColor clRed(255, 0, 0);
const QColor clInactiveCaption(191, 205, 219);

// Data role of the map items that holds the parameter number; group items hold -1, so MapParam
// returns -1 for them.
constexpr int ParamRole = Qt::UserRole + 1;

// Turns the Par cell's markup into one line of plain text, e.g. " <B>12 </B>Speed" gives "12
// Speed" once simplified() trims the ends and collapses inner runs of whitespace.
QString plainOf(const QString &markup)
{
    return QTextDocumentFragment::fromHtml(markup).toPlainText().simplified();
}

// The columns that take whole numbers only: Def, Min and Max, and UMDec through Grp. UMMin, UMMax
// and UM lie between these two ranges and are handled apart.
bool isIntegerColumn(int c)
{
    return (c >= TVKScaleTabModel::ColDef && c <= TVKScaleTabModel::ColMax)
           || (c >= TVKScaleTabModel::ColUMDec && c <= TVKScaleTabModel::ColGrp);
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles any quotes
// inside it, e.g. a"b,c becomes "a""b,c".
QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Tabs and line breaks become spaces, so that each parameter stays on one line with its fixed
// number of fields.
QString tabField(QString s)
{
    for (QChar c : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        s.replace(c, QLatin1Char(' '));
    return s;
}

} // namespace

// Leading and trailing blanks are ignored; text that is not a whole number reads as 0.
long long VKScaleIntOf(const QString &text)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Turns a shown limit into the stored unit by multiplying by ten to the power of the decimals. A
// product within a relative 1e-9 of a whole number is snapped to it, so 6553.5 with 1 decimal
// stores exactly 65535 rather than a value just off it. Any other product is returned unrounded.
long double VKScaleStored(long double shown, int decimals)
{
    const long double v = shown * TVKValue::Pow10(uint16_t(decimals));
    const long double r = std::round(v);
    if (std::fabs(v - r) <= 1e-9L * std::max<long double>(1, std::fabs(v)))
        return r;
    return v;
}

// ---------------------------------------------------------------- TVKScaleTabModel

TVKScaleTabModel::TVKScaleTabModel(TVKEditScale *editor) : QAbstractTableModel(editor), m_ed(editor) {}

int TVKScaleTabModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, and no row has children.
    return parent.isValid() ? 0 : m_rows;
}

int TVKScaleTabModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

// Takes the row count from the editor inside a reset. Views see only this cached count between
// resets, so any change in MaxNumPar or in whether a table is present must go through here.
void TVKScaleTabModel::Rebuild()
{
    beginResetModel();
    m_rows = m_ed->RowCount();
    endResetModel();
}

void TVKScaleTabModel::RowChanged(int row)
{
    // Rows outside the cached count are ignored. The whole row is repainted because the decimals
    // change how UMMin and UMMax read.
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row, 0), index(row, ColCount - 1));
}

QVariant TVKScaleTabModel::data(const QModelIndex &index, int role) const
{
    // Rows past the cached count, and rows whose parameter is missing, give no data in any role.
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const int row = index.row();
    const int col = index.column();
    const TVKValue *p = m_ed->ParamOf(row);
    if (!p)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_ed->CellText(row, col);
    case Qt::EditRole:
        // The editor opens on the plain file value, not on the Par markup or on the display
        // formatting of the limits.
        return m_ed->FileText(row, col);
    case Qt::ToolTipRole:
        // Only the Par column has a tooltip: the plain text of its markup.
        return col == ColPar ? m_ed->FileText(row, col) : QVariant();
    case Qt::CheckStateRole:
        if (col == ColReadOnly)
            return p->ReadOnly ? Qt::Checked : Qt::Unchecked;
        if (col == ColShow)
            return p->Show ? Qt::Checked : Qt::Unchecked;
        if (col == ColEnab)
            return p->Enabled ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole: {
        QFont f(QStringLiteral("Arial"));
        // A disabled parameter is shown struck out in every column.
        f.setStrikeOut(!p->Enabled);
        return f;
    }
    case Qt::ForegroundRole:
        switch (col) {
        case ColDef:
        case ColMin:
        case ColMax:
            return QBrush(clBlue);
        case ColUMMin:
        case ColUM:
            return QBrush(clGreen);
        case ColUMMax:
            // UMMax turns grey when its stored value divided by ten to the power of the decimals
            // is exactly -1, and stays green otherwise.
            return QBrush(p->UMMax / TVKValue::Pow10(uint16_t(m_ed->DecimalsOf(row))) == -1 ? clGray : clGreen);
        case ColUMDec:
            // UMDec is shown red from 3 decimals up.
            return QBrush(p->fUMDec >= 3 ? clRed : QColor(Qt::black));
        case ColReadOnly:
        case ColShow:
            return QBrush(Qt::black);
        default:
            return {};
        }
    case Qt::BackgroundRole:
        if (col == ColUMMax && p->UMMax / TVKValue::Pow10(uint16_t(m_ed->DecimalsOf(row))) == -1)
            return QBrush(clSilver);
        if ((col == ColReadOnly && p->ReadOnly) || (col == ColShow && p->Show))
            return QBrush(clInactiveCaption);
        // Grp is coloured in bands: 1 to 99 green, 100 to 149 olive, 150 to 299 teal, 300 and
        // above silver; 0 has no background.
        if (col == ColGrp) {
            if (p->Grp >= 300)
                return QBrush(clSilver);
            if (p->Grp >= 150)
                return QBrush(clTeal);
            if (p->Grp >= 100)
                return QBrush(clOlive);
            if (p->Grp >= 1)
                return QBrush(clGreen);
        }
        return {};
    default:
        return {};
    }
}

QVariant TVKScaleTabModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and columns out of range fall back to the base class, which numbers the
    // rows.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return TVKEditScale::HeaderText(section);
    if (role == Qt::FontRole) {
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        return f;
    }
    return {};
}

Qt::ItemFlags TVKScaleTabModel::flags(const QModelIndex &index) const
{
    // Rows without a parameter can be neither selected nor edited.
    if (!index.isValid() || !m_ed->ParamOf(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    // Par can't be typed into, and Enab changes only through its check box; ReadOnly and Show take
    // both a typed 0 or 1 and a check.
    if (col != ColPar && col != ColEnab)
        f |= Qt::ItemIsEditable;
    if (col == ColReadOnly || col == ColShow || col == ColEnab)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool TVKScaleTabModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    // A check toggle is sent to SetCheck and a typed entry to CellValidate; a refused entry
    // returns false, so the view keeps the old value.
    if (role == Qt::CheckStateRole)
        return m_ed->SetCheck(index.row(), index.column(), value.toInt() == Qt::Checked);
    if (role == Qt::EditRole)
        return m_ed->CellValidate(index.row(), index.column(), value.toString());
    return false;
}

// ---------------------------------------------------------------- TVKEditScale

TVKEditScale::TVKEditScale(TVKRecipes *rec, QObject *parent) : QObject(parent), m_rec(rec), m_scale(this)
{
    // The map's column titles are set here so the map view has headers before the first LoadMap.
    m_map.setHorizontalHeaderLabels(MapHeaderTexts());
    // Registered for the unsaved-edits prompt for this editor's whole lifetime; the destructor
    // takes the registration back.
    VKRegisterUnsavedEdits(this);
}

TVKEditScale::~TVKEditScale() { VKUnregisterUnsavedEdits(this); }

QString TVKEditScale::UnsavedEditsName() const
{
    // The name given in the unsaved-edits prompt: the localised word for the scale editor, then
    // the toolbar caption.
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("EDIT_Name_Scale")) + QStringLiteral(": ") +
           ToolbarCaption();
}

TVKRecipesSV3PH *TVKEditScale::Table() const
{
    // Null unless the recipe table is a TVKRecipesSV3PH; the binary, INI and extend commands do
    // nothing and return false without one.
    return dynamic_cast<TVKRecipesSV3PH *>(m_rec);
}

const QStringList &TVKEditScale::Headers()
{
    static const QStringList h = {"Par", "Def", "Min", "Max", "UMMin", "UMMax", "UM", "UMDec", "ReadOnly", "Show", "Grp", "Enab"};
    return h;
}

const QList<int> &TVKEditScale::ColumnWidths()
{
    static const QList<int> w = {180, 39, 46, 45, 46, 50, 50, 48, 42, 45, 38, 62};
    return w;
}

QString TVKEditScale::HeaderText(int column)
{
    // Out-of-range columns give an empty text; any other header is looked up as "Col" plus the
    // header name, with that name as the built-in text.
    if (column < 0 || column >= Headers().size())
        return QString();
    const QString h = Headers().at(column);
    return LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("Col") + h, h);
}

const QStringList &TVKEditScale::MapHeaders()
{
    static const QStringList h = {"Map", "Grp", "Num", "Mode", ""};
    return h;
}

QStringList TVKEditScale::MapHeaderTexts()
{
    QStringList out;
    // The last map column has no title, and it is not looked up.
    for (const QString &h : MapHeaders())
        out << (h.isEmpty() ? h : LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("MapCol") + h, h));
    return out;
}

QString TVKEditScale::ToolbarCaption() const
{
    // Empty without a recipe table; otherwise, e.g. ModelDisplay "A", Model "M", ActiveRev "3"
    // give "A - M - File:MScale_3.scl".
    if (!m_rec)
        return {};
    return m_rec->ModelDisplay + QStringLiteral(" - ") + m_rec->Model + QStringLiteral(" - ") + LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("FileWord"), QStringLiteral("File"))
           + QStringLiteral(":") + m_rec->Model
           + QStringLiteral("Scale") + QStringLiteral("_") + m_rec->ActiveRev + QStringLiteral(".scl");
}

int TVKEditScale::RowCount() const
{
    // Parameters are numbered 0 to MaxNumPar inclusive, so a table with MaxNumPar 199 has 200
    // rows.
    return HasScaleTable() ? m_rec->MaxNumPar + 1 : 0;
}

TVKValue *TVKEditScale::ParamOf(int row) const
{
    // Null for negative rows, rows past MaxNumPar or when no scale table is held; callers also
    // check Par's own result.
    if (!HasScaleTable() || row < 0 || row > m_rec->MaxNumPar)
        return nullptr;
    return m_rec->Par(row);
}

int TVKEditScale::DecimalsOf(int row) const
{
    const TVKValue *p = ParamOf(row);
    return p ? p->UMDecRead() : 0;
}

bool TVKEditScale::VKRefreshScale()
{
    // The progress circle's range is the configurator's parameter maximum plus 20, or 219 when
    // there is no configurator.
    CircSet(0, (VKConfigurator ? VKConfigurator->_SV_PAR_MAX : 199) + 20);
    // Without a table the model is still reset so that the grid empties, and false is returned.
    if (!HasScaleTable()) {
        m_scale.Rebuild();
        CircClose();
        emit gridRebuilt();
        return false;
    }
    const int last = m_rec->MaxNumPar;
    // One progress step per parameter, then -1 once the rebuild is done.
    for (int i = 0; i <= last; ++i)
        emit progress(i, last);
    m_scale.Rebuild();
    emit progress(-1, last);
    CircClose();
    emit gridRebuilt();
    return true;
}

QString TVKEditScale::CellText(int row, int column) const
{
    const TVKValue *p = ParamOf(row);
    if (!p)
        return {};
    const int d = p->UMDecRead();
    switch (column) {
    case TVKScaleTabModel::ColPar: {
        // The name of parameter 7 is looked up under key "007" in the section named by TabName: in
        // the recipe's own language table when it has one, otherwise in the program's texts.
        const QString key = QString::asprintf("%.3d", row);
        QString text = m_rec->Lang2 ? m_rec->Lang2->GetString(m_rec->TabName, key) : LNG_GetString(m_rec->TabName, key);
        // Trailing blanks and control characters are cut off before the name is shown.
        while (!text.isEmpty() && text.back().unicode() <= 0x20)
            text.chop(1);
        // The number and the name are escaped, so markup characters in them show as text, and only
        // the number is bold.
        return QStringLiteral(" <B>") + p->NumPar.trimmed().toHtmlEscaped() + QStringLiteral(" </B>") + text.toHtmlEscaped();
    }
    case TVKScaleTabModel::ColUMMin:
        // The limits shown in the grid are formatted by FormatDec. Export and editing use
        // FileText's fixed-decimal form instead.
        return TVKValue::FormatDec(p->UMMin / TVKValue::Pow10(uint16_t(d)), uint16_t(d));
    case TVKScaleTabModel::ColUMMax:
        return TVKValue::FormatDec(p->UMMax / TVKValue::Pow10(uint16_t(d)), uint16_t(d));
    default:
        return FileText(row, column);
    }
}

// The plain value of a cell, as the exports write it and the editors start from. For example,
// UMMax 65535 with 1 decimal gives "6553.5", and Enab gives "Y" or "N".
QString TVKEditScale::FileText(int row, int column) const
{
    const TVKValue *p = ParamOf(row);
    if (!p)
        return {};
    const int d = p->UMDecRead();
    switch (column) {
    case TVKScaleTabModel::ColPar:
        return plainOf(CellText(row, column));
    case TVKScaleTabModel::ColDef:
        return QString::number(p->Def);
    case TVKScaleTabModel::ColMin:
        return QString::number(p->Min);
    case TVKScaleTabModel::ColMax:
        return QString::number(p->Max);
    case TVKScaleTabModel::ColUMMin:
        return QString::number(double(p->UMMin / TVKValue::Pow10(uint16_t(d))), 'f', d);
    case TVKScaleTabModel::ColUMMax:
        return QString::number(double(p->UMMax / TVKValue::Pow10(uint16_t(d))), 'f', d);
    case TVKScaleTabModel::ColUM: {
        // The table's unit field is blank-padded; the blanks are not part of the unit.
        QString um = p->UM;
        while (um.endsWith(QLatin1Char(' ')))
            um.chop(1);
        return um;
    }
    case TVKScaleTabModel::ColUMDec:
        return QString::number(p->fUMDec);
    case TVKScaleTabModel::ColReadOnly:
        return p->ReadOnly ? QStringLiteral("1") : QStringLiteral("0");
    case TVKScaleTabModel::ColShow:
        return p->Show ? QStringLiteral("1") : QStringLiteral("0");
    case TVKScaleTabModel::ColGrp:
        return QString::number(p->Grp);
    case TVKScaleTabModel::ColEnab:
        return p->Enabled ? QStringLiteral("Y") : QStringLiteral("N");
    default:
        return {};
    }
}

void TVKEditScale::enableSaves(bool both)
{
    // Saving the binary table always becomes possible; the extending save only when both is set,
    // as it is for typed entries, resets and imports.
    m_saveBin = true;
    if (both)
        m_saveExtend = true;
    emit actionsChanged();
}

void TVKEditScale::storeRow(TVKValue &p, int column, long double value, const QString &text)
{
    // The caller has already checked the range, so the uint16_t casts can't wrap. UMMin and UMMax
    // are stored with the row's current decimals. Par and Enab are never stored here.
    switch (column) {
    case TVKScaleTabModel::ColDef:
        p.Def = uint16_t(value);
        break;
    case TVKScaleTabModel::ColMin:
        p.Min = uint16_t(value);
        break;
    case TVKScaleTabModel::ColMax:
        p.Max = uint16_t(value);
        break;
    case TVKScaleTabModel::ColUMMin:
        p.UMMin = VKScaleStored(value, p.UMDecRead());
        break;
    case TVKScaleTabModel::ColUMMax:
        p.UMMax = VKScaleStored(value, p.UMDecRead());
        break;
    case TVKScaleTabModel::ColUM:
        p.UM = text;
        break;
    case TVKScaleTabModel::ColUMDec:
        p.fUMDec = uint16_t(value);
        break;
    case TVKScaleTabModel::ColReadOnly:
        p.ReadOnly = value != 0;
        break;
    case TVKScaleTabModel::ColShow:
        p.Show = value != 0;
        break;
    case TVKScaleTabModel::ColGrp:
        p.Grp = uint16_t(value);
        break;
    default:
        break;
    }
}

bool TVKEditScale::CellValidate(int row, int column, const QString &text)
{
    // A typed entry is checked by its column: whole numbers 0 to 65535, UMDec 0 to MaxNumPar,
    // ReadOnly and Show 0 or 1, the limits through ParseNumber, and UM as any text. Par and Enab
    // are refused.
    TVKValue *p = ParamOf(row);
    if (!p)
        return false;
    long double value = 0;
    if (isIntegerColumn(column)) {
        const long long v = VKScaleIntOf(text);
        long long hi = 65535;
        if (column == TVKScaleTabModel::ColUMDec)
            hi = m_rec->MaxNumPar;
        else if (column == TVKScaleTabModel::ColReadOnly || column == TVKScaleTabModel::ColShow)
            hi = 1;
        // Text that is not a number reads as 0 (VKScaleIntOf) and so passes this range check.
        if (v < 0 || v > hi)
            return false;
        value = v;
    } else if (column == TVKScaleTabModel::ColUMMin || column == TVKScaleTabModel::ColUMMax) {
        if (!TVKParamListModel::ParseNumber(text, &value))
            return false;
    } else if (column != TVKScaleTabModel::ColUM) {
        return false;
    }
    // Changing UMDec doesn't rescale the stored limits: UMMax 65535 reads 65535 with 0 decimals
    // and 6553.5 after UMDec is set to 1.
    storeRow(*p, column, value, text);
    // Decimals change how the limits read: the whole row repaints.
    m_scale.RowChanged(row);
    enableSaves(true);
    // The map is grouped by Grp, so a new group moves the parameter there.
    if (column == TVKScaleTabModel::ColGrp)
        LoadMap();
    return true;
}

bool TVKEditScale::SetCheck(int row, int column, bool checked)
{
    TVKValue *p = ParamOf(row);
    if (!p)
        return false;
    if (column == TVKScaleTabModel::ColReadOnly)
        p->ReadOnly = checked;
    else if (column == TVKScaleTabModel::ColShow)
        p->Show = checked;
    else if (column == TVKScaleTabModel::ColEnab)
        p->Enabled = checked;
    else
        return false;
    m_scale.RowChanged(row);
    // A check toggle makes only the binary save possible, not the extending one.
    enableSaves(false);
    return true;
}

void TVKEditScale::CellClick(int row, int column)
{
    // The cell last clicked is the row ResetRow acts on.
    TabRow = row;
    TabCol = column;
}

void TVKEditScale::SetUMReset(const QString &text)
{
    // The unit used by ResetRow is cut to its first four characters.
    UMReset = text.left(4);
}

bool TVKEditScale::ResetRow(int tag)
{
    TVKValue *p = ParamOf(TabRow);
    if (!p)
        return false;
    // Tag 1 resets the row to one decimal with limits 0.0 to 6553.5; any other tag resets it to no
    // decimals with limits 0 to 65535. Both store 65535 as the upper limit.
    const bool oneDec = tag == 1;
    // Decimals first, so that the limits are stored with the new decimals.
    p->fUMDec = oneDec ? 1 : 0;
    p->Def = 0;
    p->Min = 0;
    p->Max = 65535;
    p->UMMin = VKScaleStored(0, p->UMDecRead());
    p->UMMax = VKScaleStored(oneDec ? 6553.5L : 65535.0L, p->UMDecRead());
    p->UM = UMReset;
    p->ReadOnly = false;
    p->Show = true;
    p->Grp = 1;
    // The row's group becomes 1, so the map is rebuilt too.
    m_scale.RowChanged(TabRow);
    enableSaves(true);
    LoadMap();
    return true;
}

// ---- map

void TVKEditScale::LoadMap()
{
    // clear() drops the column titles too, so both models are given them again.
    m_map.clear();
    m_map.setHorizontalHeaderLabels(MapHeaderTexts());
    m_mapTable.clear();
    m_mapTable.setHorizontalHeaderLabels(MapHeaderTexts());
    CircSet(0, (VKConfigurator ? VKConfigurator->_SV_PAR_MAX : 199) + 20);
    // Without a table both maps stay empty, and mapRebuilt is still emitted.
    if (!HasScaleTable()) {
        CircClose();
        emit mapRebuilt();
        return;
    }
    // QMap keeps the groups in ascending Grp order in both the tree and the flat table.
    QMap<int, QStandardItem *> groups;
    QMap<int, QList<QList<QStandardItem *>>> flat;
    for (int i = 0; i <= m_rec->MaxNumPar; ++i) {
        const TVKValue *p = m_rec->Par(i);
        // Disabled or missing parameters are left out of the map.
        if (!p || !p->Enabled)
            continue;
        // A reference into the map: the first parameter of a group creates its group item in
        // place.
        QStandardItem *&g = groups[p->Grp];
        if (!g) {
            g = new QStandardItem(QString::number(p->Grp));
            g->setData(-1, ParamRole);
            g->setEditable(false);
        }
        QFont f;
        f.setBold(p->ReadOnly);
        QList<QStandardItem *> cells;
        // Five cells per parameter: a blank, the group, the Par markup, R or R/W, and the
        // parameter number.
        for (const QString &t : {QString(), QString::number(p->Grp), CellText(i, TVKScaleTabModel::ColPar),
                                 p->ReadOnly ? QStringLiteral("R") : QStringLiteral("R/W"), QString::number(i)}) {
            auto *c = new QStandardItem(t);
            c->setData(i, ParamRole);
            c->setEditable(false);
            c->setFont(f);
            cells.append(c);
        }
        // A QStandardItem belongs to one model only, so the flat table gets clones of the cells
        // that go into the tree.
        QList<QStandardItem *> copy;
        for (const QStandardItem *c : cells)
            copy.append(c->clone());
        flat[p->Grp].append(copy);
        g->appendRow(cells);
    }
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        // The tree takes ownership of the group items. The flat table gets a bold "Grp n" title
        // row, then its clones, group by group.
        m_map.appendRow(it.value());
        auto *title = new QStandardItem(QStringLiteral("Grp ") + QString::number(it.key()));
        QFont f;
        f.setBold(true);
        title->setFont(f);
        m_mapTable.appendRow(title);
        for (const QList<QStandardItem *> &r : flat[it.key()])
            m_mapTable.appendRow(r);
    }
    CircClose();
    emit mapRebuilt();
}

int TVKEditScale::MapParam(const QModelIndex &index) const
{
    // An invalid index gives -1, and so do cells that carry no parameter role; group items give
    // the -1 stored in them.
    if (!index.isValid())
        return -1;
    const QVariant v = m_map.data(index, ParamRole);
    return v.isValid() ? v.toInt() : -1;
}

QModelIndex TVKEditScale::MapIndexOf(int param) const
{
    // Searches the first column of each group's children; a parameter left out of the map, such as
    // a disabled one, gives an invalid index.
    for (int g = 0; g < m_map.rowCount(); ++g) {
        const QStandardItem *group = m_map.item(g);
        for (int r = 0; r < group->rowCount(); ++r)
            if (group->child(r)->data(ParamRole).toInt() == param)
                return group->child(r)->index();
    }
    return {};
}

QStandardItemModel *TVKEditScale::MapTable()
{
    return &m_mapTable;
}

// ---- revisions

QStringList TVKEditScale::ReadRevisions() const
{
    // Revisions are read from the options section "REVISIONS_" plus the model name.
    const QString section = QStringLiteral("REVISIONS_") + (m_rec ? m_rec->Model : QString());
    QStringList items;
    const auto text = [](const char *key, const char *english) {
        return LNG_Text(QStringLiteral("EDITSCALE"), QString::fromLatin1(key), QString::fromLatin1(english)).toHtmlEscaped();
    };
    items << QStringLiteral("<P bgcolor=\"#D9FFFF\"><B>%1</B></P>").arg(text("RevTitle", "Revisions"));
    items << text("RevActive", "Acive Rev") + QStringLiteral(": ") +
                 OPT_ReadString(section, QStringLiteral("Active"), QString()).toHtmlEscaped();
    items << QStringLiteral("<BR>");
    items << QStringLiteral("<P bgcolor=\"#D9FFFF\"><B>%1</B></P>").arg(text("RevAvailable", "Available Revisions"));
    QString list = QStringLiteral("<UL>");
    // Numbered keys are read from 1 up and the list stops at the first missing one, because it
    // reads as "-". A key whose value is literally "-" stops the list too.
    for (int n = 1; n < 10000; ++n) {
        const QString text = OPT_ReadString(section, QString::number(n), QStringLiteral("-"));
        if (text == QLatin1String("-"))
            break;
        list += QStringLiteral("<LI>") + QString::number(n) + QStringLiteral(": ") + text.toHtmlEscaped();
    }
    // The result is five HTML fragments: a title, the active revision, a break, a second title and
    // the list.
    items << list + QStringLiteral("</UL>");
    return items;
}

// ---- commands

bool TVKEditScale::SaveBin()
{
    // The save flag is cleared only after a save that succeeded, so a failed save leaves it
    // pending.
    TVKRecipesSV3PH *t = Table();
    if (!t || !SaveScaleBin(*t))
        return false;
    m_saveBin = false;
    emit actionsChanged();
    return true;
}

bool TVKEditScale::SaveBinAndExtend()
{
    TVKRecipesSV3PH *t = Table();
    // Only the extending save is cleared here; the plain binary save stays pending.
    if (!t || !SaveScaleBin(*t, 10))
        return false;
    m_saveExtend = false;
    emit actionsChanged();
    // Said once the file holds the extension: a failed save has told its own fault instead.
    VKShowMsg(LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("ExtendedTo"), QStringLiteral("extended to %1"))
                      .arg(t->MaxNumPar + 10) +
                  QStringLiteral("<br>") +
                  LNG_GetString(QStringLiteral("MSG"), QStringLiteral("SCL_Table_Saved")),
              VKclInfo, VKbtOk);
    return true;
}

bool TVKEditScale::LoadBin()
{
    // Nothing is loaded unless the table is a TVKRecipesSV3PH.
    TVKRecipesSV3PH *t = Table();
    if (!t)
        return false;
    const bool ok = LoadScaleBin(*t);
    // What the file holds is what the grid shows now: nothing left to save.
    if (ok)
        m_saveBin = false;
    // The grid and the map are rebuilt even when loading fails; the extending save's flag is left
    // as it was.
    VKRefreshScale();
    LoadMap();
    return ok;
}

QString TVKEditScale::CsvText() const
{
    // The header row carries the untranslated column names. Lines end in CR LF, and each field is
    // quoted as csvField needs.
    QString out;
    QStringList fields;
    for (const QString &h : Headers())
        fields << csvField(h);
    out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int r = 0; r < RowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < TVKScaleTabModel::ColCount; ++c)
            fields << csvField(FileText(r, c));
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}

QString TVKEditScale::TabText() const
{
    // Untranslated names, tab-separated, with lines ending in LF.
    QString out = Headers().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = 0; r < RowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < TVKScaleTabModel::ColCount; ++c)
            fields << tabField(FileText(r, c));
        out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

bool TVKEditScale::writeText(const QString &path, const QString &text)
{
    // The text is written to a SafeSaveFile as UTF-8 and takes effect only on commit(); a short
    // write or a failed commit is reported with the file's error.
    SafeSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return VKReportFileError(path, f.errorString());
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.commit())
        return VKReportFileError(path, f.errorString());
    return true;
}

bool TVKEditScale::ExportText(const QString &path)
{
    // Without a table nothing is written and false is returned.
    return HasScaleTable() && writeText(path, TabText());
}

bool TVKEditScale::ExportCsv(const QString &path)
{
    return HasScaleTable() && writeText(path, CsvText());
}

bool TVKEditScale::ExportIni(const QString &path)
{
    const TVKRecipesSV3PH *t = Table();
    if (!t)
        return false;
    // The progress circle counts the parameters while VKExportScale writes the INI file.
    CircSet(0, t->MaxNumPar + 1);
    const bool ok = VKExportScale(*t, path);
    CircClose();
    return ok;
}

bool TVKEditScale::ImportIni(const QString &path)
{
    TVKRecipesSV3PH *t = Table();
    // After VKInportScale succeeds, the grid and map are rebuilt and both saves become pending.
    if (!t || !VKInportScale(*t, path))
        return false;
    VKRefreshScale();
    LoadMap();
    enableSaves(true);
    return true;
}

QString TVKEditScale::SheetName() const
{
    if (!m_rec)
        return {};
    // The recipe's language table's name when it has a non-empty one, else the recipe's TabName.
    // Export and import both use it, so a round trip finds the same sheet.
    return m_rec->Lang2 && !m_rec->Lang2->TabName.isEmpty() ? m_rec->Lang2->TabName : m_rec->TabName;
}

bool TVKEditScale::ExportExcel(const QString &path)
{
    if (!HasScaleTable())
        return false;
    // Row 0 holds the untranslated headers, and parameter r goes to sheet row r+1, which is the
    // row ImportExcel maps back to parameter r.
    Xlsx::Sheet s;
    s.name = SheetName();
    for (int c = 0; c < TVKScaleTabModel::ColCount; ++c)
        s.setCell(0, c, Headers().at(c));
    for (int r = 0; r < RowCount(); ++r) {
        const TVKValue *p = ParamOf(r);
        // A missing parameter leaves its sheet row empty, and an import then skips that row.
        if (!p)
            continue;
        const long double scale = TVKValue::Pow10(uint16_t(p->UMDecRead()));
        s.setCell(r + 1, TVKScaleTabModel::ColPar, FileText(r, TVKScaleTabModel::ColPar));
        s.setCell(r + 1, TVKScaleTabModel::ColDef, double(p->Def));
        s.setCell(r + 1, TVKScaleTabModel::ColMin, double(p->Min));
        s.setCell(r + 1, TVKScaleTabModel::ColMax, double(p->Max));
        // The limits are written as numbers in the shown unit, e.g. stored 65535 with 1 decimal
        // gives 6553.5.
        s.setCell(r + 1, TVKScaleTabModel::ColUMMin, double(p->UMMin / scale));
        s.setCell(r + 1, TVKScaleTabModel::ColUMMax, double(p->UMMax / scale));
        s.setCell(r + 1, TVKScaleTabModel::ColUM, FileText(r, TVKScaleTabModel::ColUM));
        s.setCell(r + 1, TVKScaleTabModel::ColUMDec, double(p->fUMDec));
        s.setCell(r + 1, TVKScaleTabModel::ColReadOnly, p->ReadOnly ? 1.0 : 0.0);
        s.setCell(r + 1, TVKScaleTabModel::ColShow, p->Show ? 1.0 : 0.0);
        s.setCell(r + 1, TVKScaleTabModel::ColGrp, double(p->Grp));
        s.setCell(r + 1, TVKScaleTabModel::ColEnab, FileText(r, TVKScaleTabModel::ColEnab));
    }
    QString error;
    // A write failure is shown as an alarm in the user's words, and false is returned.
    if (!Xlsx::write(path, {s}, &error)) {
        VKShowMsg(VKFileReasonText(error).toHtmlEscaped(), VKclAlarm, VKbtOk);
        return false;
    }
    return true;
}

namespace {

// One sheet row that has passed every check, kept until the whole file has passed. num is indexed
// by column, and um is the unit text.
struct SheetRow
{
    int param = -1;
    long double num[TVKScaleTabModel::ColCount] = {};
    QString um;
};

// A whole number of a cell in lo..hi, written as a number or as a text.
bool cellInteger(const QVariant &v, long long lo, long long hi, long double *out)
{
    // A number cell must be whole, so 3.0 passes and 3.5 does not. Text must parse as a whole
    // number, so "3.5" or an empty cell is refused.
    long double d = 0;
    if (v.typeId() == QMetaType::Double) {
        d = v.toDouble();
    } else {
        bool ok = false;
        const QString t = v.toString().trimmed();
        d = t.toLongLong(&ok);
        if (!ok)
            return false;
    }
    if (d != std::floor(d) || d < lo || d > hi)
        return false;
    *out = d;
    return true;
}

bool cellNumber(const QVariant &v, long double *out)
{
    // Number cells that are infinite or NaN are refused; text goes through ParseNumber.
    if (v.typeId() == QMetaType::Double) {
        *out = v.toDouble();
        return std::isfinite(double(*out));
    }
    return TVKParamListModel::ParseNumber(v.toString(), out);
}

} // namespace

bool TVKEditScale::ImportExcel(const QString &path)
{
    if (!HasScaleTable())
        return false;
    const int maxNumPar = m_rec->MaxNumPar;
    Xlsx::Limits limits;
    // The grid of a model's table: no larger than its scale INI may be.
    limits.maxFileBytes = ScaleIni::MaxFileSize;
    // The unpacked parts may be up to four times the file's size limit.
    limits.maxEntryBytes = 4 * ScaleIni::MaxFileSize;
    // e.g. MaxNumPar 199 allows 210 rows: the header, 200 parameters and nine empty rows.
    limits.maxRows = maxNumPar + 11;   // the grid: headers, the parameters, nine empty rows
    limits.maxColumns = TVKScaleTabModel::ColCount;
    Xlsx::Sheet s;
    QString error;
    // Told in the user's words: the spreadsheet reader words its reasons in English.
    const auto refuse = [&](const QString &why) {
        VKShowMsg(VKFileReasonText(why).toHtmlEscaped(), VKclAlarm, VKbtOk);
        return false;
    };
    const auto text = [](const char *key, const char *english) {
        return LNG_Text(QStringLiteral("EDITSCALE"), QString::fromLatin1(key), QString::fromUtf8(english));
    };
    if (!Xlsx::readSheet(path, SheetName(), &s, &error, limits))
        return refuse(error);

    // Every row is checked before anything is stored: one bad value refuses the whole file.
    QList<SheetRow> rows;
    // Only Def to Grp decide whether a row is empty. Par and Enab are never read, so an import
    // changes no names and no Enabled flags.
    for (int r = 1; r < s.rows.size(); ++r) {
        bool any = false;
        for (int c = TVKScaleTabModel::ColDef; c <= TVKScaleTabModel::ColGrp; ++c)
            any = any || s.cell(r, c).isValid();
        if (!any)
            continue;   // no row for this parameter: it keeps its values
        const QString where = text("XlsWhere", "%1: sheet \"%2\", row %3").arg(path, s.name).arg(r + 1);
        // Sheet row r holds parameter r-1: the row at index 1, row 2 in the message, is parameter
        // 0.
        const int param = r - 1;
        if (param > maxNumPar || !m_rec->Par(param))
            return refuse(where + QStringLiteral(": ") + text("XlsNoParameter", "no parameter %1 in the table").arg(param));
        SheetRow row;
        row.param = param;
        for (int c = TVKScaleTabModel::ColDef; c <= TVKScaleTabModel::ColGrp; ++c) {
            const QVariant v = s.cell(r, c);
            const QString col = Headers().at(c);
            bool ok = true;
            switch (c) {
            case TVKScaleTabModel::ColDef:
            case TVKScaleTabModel::ColMin:
            case TVKScaleTabModel::ColMax:
            case TVKScaleTabModel::ColGrp:
                // Within a row that is not empty, an empty whole-number cell fails cellInteger, so
                // a partly filled row refuses the file.
                ok = cellInteger(v, 0, 65535, &row.num[c]);
                break;
            case TVKScaleTabModel::ColUMDec:
                ok = cellInteger(v, 0, maxNumPar, &row.num[c]);
                break;
            case TVKScaleTabModel::ColReadOnly:
            case TVKScaleTabModel::ColShow:
                ok = cellInteger(v, 0, 1, &row.num[c]);
                break;
            case TVKScaleTabModel::ColUMMin:
            case TVKScaleTabModel::ColUMMax:
                ok = cellNumber(v, &row.num[c]);
                break;
            case TVKScaleTabModel::ColUM:
                // A unit typed as a number, e.g. 10, is read back as the text "10".
                row.um = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
                if (row.um.size() > 20)
                    return refuse(where + QStringLiteral(": ") + text("XlsUMTooLong", "UM \"%1\" longer than 20 characters").arg(row.um));
                break;
            default:
                break;
            }
            if (!ok)
                return refuse(where + QStringLiteral(": ") + text("XlsNotAccepted", "%1 \"%2\" not accepted").arg(col, v.toString()));
        }
        // Min above Max refuses the whole file, though Def is not checked against either limit.
        if (row.num[TVKScaleTabModel::ColMin] > row.num[TVKScaleTabModel::ColMax])
            return refuse(where + QStringLiteral(": ") + text("XlsMinAboveMax", "Min above Max"));
        rows.append(row);
    }

    // Nothing has been stored before this point, so a refused file leaves every parameter as it
    // was.
    for (const SheetRow &row : rows) {
        TVKValue &p = *m_rec->Par(row.param);
        p.Def = uint16_t(row.num[TVKScaleTabModel::ColDef]);
        p.Min = uint16_t(row.num[TVKScaleTabModel::ColMin]);
        p.Max = uint16_t(row.num[TVKScaleTabModel::ColMax]);
        p.UM = row.um;
        p.fUMDec = uint16_t(row.num[TVKScaleTabModel::ColUMDec]);
        p.ReadOnly = row.num[TVKScaleTabModel::ColReadOnly] != 0;
        p.Show = row.num[TVKScaleTabModel::ColShow] != 0;
        p.Grp = uint16_t(row.num[TVKScaleTabModel::ColGrp]);
    }
    // The limits take the decimals each parameter has once every rule is in place.
    for (const SheetRow &row : rows) {
        TVKValue &p = *m_rec->Par(row.param);
        p.UMMin = VKScaleStored(row.num[TVKScaleTabModel::ColUMMin], p.UMDecRead());
        p.UMMax = VKScaleStored(row.num[TVKScaleTabModel::ColUMMax], p.UMDecRead());
    }
    VKRefreshScale();
    LoadMap();
    enableSaves(true);
    return true;
}

QString TVKEditScale::askFile(bool save, const QString &caption, const QString &dir, const QString &filter,
                              const QString &suffix, QWidget *parent) const
{
    // The act* commands treat an empty name from this request as a cancelled dialog.
    VKFileRequest req;
    req.mode = save ? VKFileRequest::Save : VKFileRequest::Open;
    req.parent = parent;
    req.caption = caption;
    req.dir = dir;
    req.filter = filter;
    req.defaultSuffix = suffix;
    return VKAskFile(req).fileName;
}

namespace {
QString recDir()
{
    // Exports and INI imports start in the options' recipe folder, or in "rec/" under the
    // program's folder when none is set.
    return OptRecDir.isEmpty() ? VKApplicationPath + QStringLiteral("rec/") : OptRecDir;
}
QString exportTitle()
{
    // The export title reuses the menu's "Save As" text inside the scale editor's own pattern.
    return LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("ExportTitle"), QStringLiteral("Export - %1"))
        .arg(LNG_GetString(QStringLiteral("MENU"), QStringLiteral("FileSaveAs")));
}
// The file dialogs' titles and filters, in the user's language (read when a dialog opens).
QString scaleText(const char *key, const char *builtIn)
{
    return LNG_Text(QStringLiteral("EDITSCALE"), QString::fromLatin1(key), QString::fromLatin1(builtIn));
}
QString XlsxFilter() { return scaleText("FilterSpreadsheet", "Spreadsheet") + QStringLiteral(" (*.xlsx)"); }
// Both the spreadsheet export and the spreadsheet import use this title.
QString XlsxTitle() { return scaleText("XlsTitle", "Open a Multi XLS file"); }
} // namespace

bool TVKEditScale::actExpTxt(QWidget *parent)
{
    const QString f = askFile(true, exportTitle(), recDir(), scaleText("FilterText", "Text") + QStringLiteral(" (*.txt)"), QStringLiteral("txt"), parent);
    // A cancelled dialog gives false and writes nothing; the same holds for each act* command
    // below.
    return !f.isEmpty() && ExportText(f);
}

bool TVKEditScale::actExpCsv(QWidget *parent)
{
    const QString f = askFile(true, exportTitle(), recDir(), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"), parent);
    return !f.isEmpty() && ExportCsv(f);
}

bool TVKEditScale::actExpIni(QWidget *parent)
{
    const QString f = askFile(true, LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("ExportIniTitle"), QStringLiteral("Export INI file")),
                             recDir(), QStringLiteral("INI (*.ini)"), QStringLiteral("ini"), parent);
    return !f.isEmpty() && ExportIni(f);
}

bool TVKEditScale::actImpIni(QWidget *parent)
{
    const QString f = askFile(false, LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("ImportIniTitle"), QStringLiteral("Import INI file")),
                              recDir(), QStringLiteral("INI (*.ini)"), QStringLiteral("ini"), parent);
    return !f.isEmpty() && ImportIni(f);
}

bool TVKEditScale::actExpExcel(QWidget *parent)
{
    // Spreadsheets start in "doc/" under the program's folder, not in the recipe folder.
    const QString f = askFile(true, XlsxTitle(), VKApplicationPath + QStringLiteral("doc/"), XlsxFilter(), QStringLiteral("xlsx"), parent);
    return !f.isEmpty() && ExportExcel(f);
}

bool TVKEditScale::actImpExcel(QWidget *parent)
{
    const QString f = askFile(false, XlsxTitle(), VKApplicationPath + QStringLiteral("doc/"), XlsxFilter(), QStringLiteral("xlsx"), parent);
    return !f.isEmpty() && ImportExcel(f);
}

void TVKEditScale::actPrintSwValue()
{
    // Does nothing when there is no report form; otherwise it runs with PrintReadOnly cleared.
    if (!FormTalReport)
        return;
    FormTalReport->PrintReadOnly = false;
    FormTalReport->Execute();
}
