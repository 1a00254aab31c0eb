/*
 * Holds the state of the TALIX PC and PN zone page and builds its view on each refresh tick.
 * TVKZonePageConfig::For picks the options for each model. The page owns one TVKZoneGridModel for
 * zones, one for master entries and, on three-phase units only, one for limits; applyGridLooks
 * wires their colour, border, edit and commit hooks to the page's validators. Tick refreshes one
 * zone per call through IdxScan and FirstScan and totals the power gauge after the last zone,
 * while the other panels are read from the session's parameters each tick or when they change.
 * CheckUnit checks the unit's identity through the strum's Par121 parameter before going on line.
 */
#include "TVKTalixPCPage.h"

#include "VKUnitIdentity.h"

#include "TVKCommLog.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKTestSession.h"
#include "VKUtils.h"

#include <cmath>

using namespace VKTalixPC;

namespace {

// Colours of the page, $BBGGRR in the design, here as RGB.
const QColor kGradientInactiveCaption(215, 228, 242);
const QColor kWindow(255, 255, 255);
const QColor kEditOuter(0xCA, 0xFF, 0xCB);      // $CBFFCA
const QColor kEditMiddle(0xD9, 0xFF, 0xDA);     // $DAFFD9
const QColor kLimitHigh(0xE8, 0xFF, 0xE9);      // $E9FFE8
const QColor kScannerNormal(0xA6, 0xDC, 0xA3);  // $A3DCA6
const QColor kScannerError(0xFF, 0x00, 0x00);   // $0000FF
const QColor kScannerTransition(0x00, 0x80, 0x00);   // $008000

QString q(const std::string &s) { return QString::fromStdString(s); }

} // namespace

// ---------------------------------------------------------------------------------------------
TVKZonePageConfig TVKZonePageConfig::For(const QString &modelKey)
{
    // The defaults are the single-phase PC layout with six copy actions. TALIXPCRST switches to
    // three-phase with its own actions and panels, while the PN models change only the texts, the
    // access levels and the mode polling.
    TVKZonePageConfig c;
    c.modelKey = modelKey;
    c.copyActions = {{"actCopyAll", "Copy All", 0},           {"actCopy1_8", "Copy in Loop 1 to 8", 1},
                     {"actCopy9_16", "Copy in Loop 9 to 16", 2}, {"actCopy17_24", "Copy in Loop 17 to 24", 3},
                     {"actAll0", "Set All 0", 4},             {"actAll100", "Set All 100", 5}};
    if (modelKey == u"TALIXPCRST") {
        c.copyActions = {{"actCopyAll", "Copy All", 0}, {"actCopy1_4", "Copy in Loop 1 to 4", 1},
                         {"actCopy4_8", "Copy in Loop 4 to 8", 2}};
        c.zones = ZoneCapacity3PH;
        c.threePhase = true;
        c.loadVoltageFirmware = LoadVoltageFirmware3PH;
        c.masterLog = false;
        c.busConfiguration = false;
        c.modulesEveryTick = false;
        c.checkBoxesWrite = true;
        c.loadVoltageMax = 65535;
        c.phaseCombos = true;
        c.demoEnableComp = true;
        c.masterWidths = {30, 51, 54};
        c.calGroupCaptions = {"Ch 1-8 L1", "Ch 1-8 L2", "Ch 1-8 L3"};
        c.calPanelTitles = {"Current Ransformer Ch1-8 L1", "Current Ransformer Ch 1-8 L2",
                            "Current Ransformer Ch 1-8 L3"};
    } else if (modelKey == u"TALIXPN" || modelKey == u"TALIXPN2") {
        c.modelTexts = ModelTexts::PN;
        c.accessLevels = false;
        // TALIXPN polls the device mode; TALIXPN2 does not, so ReadModeDirect reads the mode when
        // going on line.
        c.modePolled = modelKey != u"TALIXPN2";
    }
    return c;
}

// ---------------------------------------------------------------------------------------------
TVKZoneGridModel::TVKZoneGridModel(const QStringList &headers, int rows, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers), m_rows(rows), m_liveRows(rows), m_decimals(headers.size(), 1),
      m_cells(rows, QVector<Cell>(headers.size()))
{
}

void TVKZoneGridModel::SetZoneRows(int rows)
{
    // The request is clamped to the stored capacity, and the insert and remove signals tell
    // attached views which rows appeared or went.
    rows = std::max(0, std::min(rows, static_cast<int>(m_cells.size())));
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void TVKZoneGridModel::SetLiveRows(int n)
{
    n = std::max(0, n);
    if (n == m_liveRows)
        return;
    // Only the rows between the old and new live counts, and inside the shown rows, are redrawn.
    // For example, with 8 shown rows and live rows going from 3 to 8, model rows 3..7 are redrawn.
    const int first = std::min(n, m_liveRows), last = std::min(std::max(n, m_liveRows), m_rows) - 1;
    m_liveRows = n;
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

TVKZoneGridModel::Cell *TVKZoneGridModel::cell(int row, int column)
{
    // Rows count from 1, and column 0 (the row number) has no cell. The row is checked against the
    // capacity, not the shown rows, so hidden rows still keep their values.
    if (row < 1 || row > m_cells.size() || column < 1 || column >= m_headers.size())
        return nullptr;
    return &m_cells[row - 1][column];
}

const TVKZoneGridModel::Cell *TVKZoneGridModel::cell(int row, int column) const
{
    // The const lookup reuses the non-const one and only reads through the pointer.
    return const_cast<TVKZoneGridModel *>(this)->cell(row, column);
}

bool TVKZoneGridModel::SetValue(int row, int column, double v)
{
    Cell *c = cell(row, column);
    if (!c)
        return false;
    c->value = v;
    c->has = true;
    // The value is always stored, but a signal goes out only for a row that is shown.
    if (row <= m_rows) {
        const QModelIndex i = index(row - 1, column);
        emit dataChanged(i, i, {Qt::DisplayRole, ValueRole, ProgressRole});
    }
    return true;
}

double TVKZoneGridModel::Value(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->value : 0.0;
}

bool TVKZoneGridModel::HasValue(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c && c->has;
}

std::optional<double> TVKZoneGridModel::ShownValue(int row, int column) const
{
    if (!HasValue(row, column))
        return std::nullopt;
    bool ok = false;
    // The value is rounded through text to the column's decimals, as the cell shows it; for
    // example, 12.34 with one decimal gives 12.3.
    const double v = QString::number(Value(row, column), 'f', Decimals(column)).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

TVKZoneGridModel::Marker TVKZoneGridModel::MarkerAt(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->marker : Marker::None;
}

bool TVKZoneGridModel::SetMarker(int row, int column, Marker m)
{
    Cell *c = cell(row, column);
    // False is returned when the marker does not change; masterWatch relies on this to log
    // transitions only.
    if (!c || c->marker == m)
        return false;
    c->marker = m;
    if (row <= m_rows) {
        const QModelIndex i = index(row - 1, column);
        emit dataChanged(i, i, {MarkerRole});
    }
    return true;
}

void TVKZoneGridModel::Redraw()
{
    // The whole shown area is redrawn, so colours computed by the hooks are refreshed.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

void TVKZoneGridModel::SetDecimals(int column, int decimals)
{
    if (column >= 0 && column < m_decimals.size())
        m_decimals[column] = decimals;
}

int TVKZoneGridModel::Decimals(int column) const
{
    // A column out of range reads as 1 decimal, the same as the default.
    return column >= 0 && column < m_decimals.size() ? m_decimals[column] : 1;
}

QString TVKZoneGridModel::Format(int column, double v) const
{
    const QString n = QString::number(v, 'f', Decimals(column));
    // The progress column's text gets a percent sign.
    return column == m_progress ? n + QStringLiteral(" %") : n;
}

QString TVKZoneGridModel::Text(int row, int column) const
{
    // Column 0 shows the row number and nothing else.
    if (column == 0)
        return row >= 1 ? QString::number(row) : QString();
    return HasValue(row, column) ? Format(column, Value(row, column)) : QString();
}

int TVKZoneGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TVKZoneGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant TVKZoneGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Model rows count from 0, while the page's rows count from 1.
    const int row = index.row() + 1;
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(row, col);
    case Qt::TextAlignmentRole:
        return col == 0 ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The colour hook is asked only for data columns, and an invalid colour means the default
        // background.
        if (col > 0 && CellColour) {
            const QColor c = CellColour(row, col);
            if (c.isValid())
                return c;
        }
        return {};
    case MarkerRole:
        return static_cast<int>(MarkerAt(row, col));
    case ProgressRole:
        return col == m_progress && HasValue(row, col) ? QVariant(Value(row, col)) : QVariant();
    case ValueRole:
        return HasValue(row, col) ? QVariant(Value(row, col)) : QVariant();
    case BottomBorderRole:
        return BottomBorder ? BottomBorder(row, col) : false;
    case RightBorderRole:
        return RightBorder ? RightBorder(row, col) : false;
    default:
        return {};
    }
}

QVariant TVKZoneGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags TVKZoneGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A stale row's data cells are disabled before their editability is even looked at.
    if (index.isValid() && index.column() > 0 && RowStale(index.row() + 1))
        return f & ~Qt::ItemIsEnabled;
    if (index.isValid() && index.column() > 0 && CanEdit && CanEdit(index.row() + 1, index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TVKZoneGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() == 0 || !Commit)
        return false;
    const int row = index.row() + 1, col = index.column();
    const QString text = value.toString();
    // Text equal to what the cell shows, or a commit that refuses the entry, changes nothing.
    if (text == Text(row, col) || !Commit(row, col, text))
        return false;
    // The entry shows until the unit's value comes back (the tick leaves the user's row alone).
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    // Shown as written: truncated to the column's decimals.
    const double scale = std::pow(10.0, Decimals(col));
    // The entry goes through the same GridRaw as the write and is divided back by 10^decimals, so
    // the cell shows the number sent.
    SetValue(row, col, static_cast<double>(VKTalixPC::GridRaw(v, Decimals(col))) / scale);
    return true;
}

// ---------------------------------------------------------------------------------------------
namespace {

// The grids' headers, keyed in the zone page's texts by their English words.
QString zoneText(const char *builtIn)
{
    // The English text is both the key and the fallback.
    return LNG_Text(QStringLiteral("TEST_ZONE"), QLatin1String(builtIn), QLatin1String(builtIn));
}

QStringList zoneHeaders(bool threePhase)
{
    // On three-phase units the per-phase live currents take the place of the live, low and high
    // columns, and the limits move to their own grid.
    if (threePhase)
        return {QString(), zoneText("SP %"), zoneText("% Out"), zoneText("Live kW"),
                zoneText("L1 Live A"), zoneText("L2 Live A"), zoneText("L3 Live A"),
                zoneText("Pw Load kW")};
    return {QString(), zoneText("SP %"), zoneText("% Out"), zoneText("Live kW"),
            zoneText("Live A"), zoneText("Low A"), zoneText("High A"), zoneText("Pw Load kW")};
}

QStringList masterHeaders(bool threePhase)
{
    if (threePhase)
        return {QString(), QStringLiteral("ID"), zoneText("Par Num")};
    // Only the single-phase master grid has the error-status column, column 3, which masterWatch
    // marks.
    return {QString(), QStringLiteral("ID"), zoneText("Par Num"), zoneText("Err sts")};
}

} // namespace

TVKTalixPCPage::TVKTalixPCPage(TVKTestSession &session, TVKZonePageConfig config)
    : m_session(session), m_config(std::move(config)), m_grid(zoneHeaders(m_config.threePhase), m_config.zones),
      m_master(masterHeaders(m_config.threePhase), m_config.zones)
{
    // m_limits stays null on single-phase units, and every use checks it first.
    if (m_config.threePhase) {
        m_limits = std::make_unique<TVKZoneGridModel>(
            QStringList{QString(), zoneText("L1 Low"), zoneText("L1 High"), zoneText("L2 Low"),
                        zoneText("L2 High"), zoneText("L3 Low"), zoneText("L3 High")},
            m_config.zones);
    }
    // Errors from the master-log watch go to the communication log as one red, bold line with a
    // time stamp.
    LogError = [](const QString &text) {
        VKCommLog().MemoMsgLog.Append(VKLogTimeText() + QStringLiteral("<FONT color=\"clRed\"><B>") + VKLogInd + text
                                      + QStringLiteral("</B></FONT>"));
    };
    applyGridLooks();
}

void TVKTalixPCPage::applyGridLooks()
{
    // Column 2 (% Out) is drawn as progress. Column 3 (Live kW) has 2 decimals, the other zone
    // columns 1, and the master columns are integers.
    m_grid.SetProgressColumn(2);
    for (int c = 1; c <= 7; ++c)
        m_grid.SetDecimals(c, c == 3 ? 2 : 1);
    m_master.SetDecimals(1, 0);
    m_master.SetDecimals(2, 0);
    const bool ph3 = m_config.threePhase;
    m_grid.CellColour = [this, ph3](int row, int col) -> QColor {
        // On single-phase units rows 9..16 use the window colours, so the middle group of eight
        // zones stands apart from the other two.
        const bool middle = !ph3 && row >= 9 && row <= 16;
        const QColor bg = middle ? kWindow : kGradientInactiveCaption;
        const QColor edit = middle ? kEditMiddle : kEditOuter;
        // On three-phase units editable set-point and load cells are green, the per-phase current
        // columns 4..6 always use the caption colour, and the remaining cells keep the default.
        if (ph3) {
            if ((col == 1 || col == 7) && CanEditCell(row, col))
                return edit;
            if (col >= 4 && col <= 6)
                return kGradientInactiveCaption;
            return col == 1 || col == 7 ? bg : QColor();
        }
        return CanEditCell(row, col) ? edit : bg;
    };
    // Three-phase grids get right borders after columns 3 and 6; single-phase grids get bottom
    // borders after rows 8 and 16.
    if (ph3)
        m_grid.RightBorder = [](int, int col) { return col == 3 || col == 6; };
    else
        m_grid.BottomBorder = [](int row, int) { return row == 8 || row == 16; };
    m_master.CellColour = [](int, int col) { return col == 1 || col == 2 ? kEditMiddle : QColor(); };
    // An entry stays in its cell when written or made off line; a refused one does not.
    const auto stays = [](EditResult r) { return r == EditResult::Written || r == EditResult::OffLine; };
    m_grid.CanEdit = [this](int row, int col) { return CanEditCell(row, col); };
    m_grid.Commit = [this, stays](int row, int col, const QString &t) { return stays(SGTabelCellValidate(row, col, t)); };
    m_master.CanEdit = [this](int row, int col) { return CanEditMasterCell(row, col); };
    m_master.Commit = [this, stays](int row, int col, const QString &t) {
        return stays(SGMBMasterCellValidate(row, col, t));
    };
    if (m_limits) {
        // Odd columns (the low limits) and even columns (the high limits) use different greens.
        m_limits->CellColour = [](int, int col) { return col % 2 == 1 ? kEditMiddle : kLimitHigh; };
        m_limits->RightBorder = [](int, int col) { return col == 2 || col == 4 || col == 6; };
        m_limits->CanEdit = [this](int row, int col) { return CanEditLimitCell(row, col); };
        m_limits->Commit = [this, stays](int row, int col, const QString &t) {
            return stays(SGTabelAlmCellValidate(row, col, t));
        };
    }
}

TVKValue *TVKTalixPCPage::par(int n) const { return m_session.Par(n); }

uint16_t TVKTalixPCPage::raw(int n) const
{
    const TVKValue *p = par(n);
    return p ? p->BinVal() : 0;
}

bool TVKTalixPCPage::changed(int n) const
{
    const TVKValue *p = par(n);
    return p && p->IsChanged();
}

double TVKTalixPCPage::eng(int n) const
{
    const TVKValue *p = par(n);
    return p ? static_cast<double>(p->UMReadValue()) : 0.0;
}

// ZoneCount combines the unit's zone-count word with the capacity the model is configured for.
int TVKTalixPCPage::zoneCount() const { return ZoneCount(raw(VKTalixPC_RegZoneCount), m_config.zones); }

void TVKTalixPCPage::ReadLogSettings()
{
    if (!m_config.masterLog)
        return;
    // The log settings are read only on models that keep a master log.
    sLogsMaster_FileNane = VKGetIniValue(QStringLiteral("LOGS"), QStringLiteral("TPC_LogMasterError_FileName"));
    LogsMasterEanb = VKGetIniBool(QStringLiteral("LOGS"), QStringLiteral("TPC_LogMasterError_Enable"));
}

void TVKTalixPCPage::RestartCycle()
{
    // The next tick starts again at zone 0 and rewrites every cell once.
    IdxScan = 0;
    FirstScan = true;
}

bool TVKTalixPCPage::CanEditCell(int row, int column) const
{
    // Column 1 (SP) opens only while the unit is operative and the flag of the chosen source is 1.
    // Columns 5 and 6 open only on single-phase units, column 7 follows SetPwLoad, and every other
    // column stays closed.
    if (row < 1 || row > m_config.zones)
        return false;
    switch (column) {
    case 1: {
        if (raw(VKTalixPC_RegDeviceMode) != VKTalixPC_ModeOperative)
            return false;
        const int flag = SP_Source == 0 ? RegSpFromProgPort : RegSpFromSlave;
        return raw(flag) == 1;
    }
    case 5:
    case 6:
        return !m_config.threePhase;
    case 7:
        return SetPwLoad;
    default:
        return false;
    }
}

// ---- refresh ----------------------------------------------------------------------------------

void TVKTalixPCPage::masterWatch()
{
    const uint16_t w652 = raw(RegMasterError1);
    const uint16_t w653 = raw(RegMasterError2);
    // The watch covers all ZoneCapacity rows on every tick, whatever the zone count.
    for (int row = 1; row <= ZoneCapacity; ++row) {
        const bool err = MasterRowInError(row, w652, w653);
        const auto want = err ? TVKZoneGridModel::Marker::Error : TVKZoneGridModel::Marker::None;
        // SetMarker is false when the marker is unchanged, so a line is logged only on a
        // transition and only when logging is on.
        if (!m_master.SetMarker(row, 3, want) || !LogsMasterEanb)
            continue;
        const QString message = q(MasterLogMessage(w652, w653, err));
        // An empty file name counts as a failed write and is reported through LogError.
        const bool ok = !sLogsMaster_FileNane.trimmed().isEmpty()
            && LogsFile(sLogsMaster_FileNane, QString::fromLatin1(MasterLogDescription), message);
        if (!ok && LogError)
            LogError(QStringLiteral(" -Master error log not written: ") + sLogsMaster_FileNane.toHtmlEscaped()
                     + QStringLiteral(" - ") + message);
    }
}

void TVKTalixPCPage::zoneAlarms(int i)
{
    const AlarmBits a = ZoneAlarm(i);
    const uint16_t w = raw(a.word);
    const int row = i + 1;
    using M = TVKZoneGridModel::Marker;
    // On single-phase units the zone's low and high alarm bits mark columns 5 and 6 of the zone
    // grid.
    m_grid.SetMarker(row, 5, Bit(w, a.lowBit) ? M::Alarm : M::None);
    m_grid.SetMarker(row, 6, Bit(w, a.highBit) ? M::Alarm : M::None);
}

void TVKTalixPCPage::zoneAlarms3PH(int i)
{
    if (!m_limits)
        return;
    const int row = i + 1;
    using M = TVKZoneGridModel::Marker;
    const auto bits = ZoneAlarm3PH(i);
    for (int ph = 0; ph < 3; ++ph) {
        const uint16_t w = raw(bits[ph].word);
        // Each phase owns two limit columns: the low bit marks an alarm and the high bit an error.
        // For example, phase 2 uses columns 3 and 4.
        m_limits->SetMarker(row, 1 + 2 * ph, Bit(w, bits[ph].lowBit) ? M::Alarm : M::None);
        m_limits->SetMarker(row, 2 + 2 * ph, Bit(w, bits[ph].highBit) ? M::Error : M::None);
    }
}

void TVKTalixPCPage::zoneValues(TVKZoneGridModel &grid, int row, int column, int reg, int currentRow,
                                bool alwaysCompare)
{
    const double v = eng(reg);
    // A changed parameter, or a first scan, always writes the cell.
    if (changed(reg) || FirstScan) {
        grid.SetValue(row, column, v);
        return;
    }
    // Otherwise the cell is compared only when asked to and when the user is not on that row.
    if (!alwaysCompare || currentRow == row)
        return;
    // A cell that shows another number than the unit's (an edit the unit refused) is put right,
    // except in the row the user is on.
    if (grid.Text(row, column) != grid.Format(column, v))
        grid.SetValue(row, column, v);
}

TVKTalixPCView TVKTalixPCPage::Tick(bool threadExists, bool firstPollDone, int currentRow, int limitRow)
{
    // A default view has shown false, so the form leaves the page as it is.
    TVKTalixPCView v;
    // Nothing to show without a thread, nor before its first full read
    if (!threadExists)
        return v;
    if (!firstPollDone) {
        // FirstScan stays set until the first full read, so the first real tick rewrites
        // everything.
        FirstScan = true;
        return v;
    }
    v.shown = true;
    // Scanner: red while the last transaction failed
    const TVKStrumMBus *strum = m_session.Strum();
    v.scannerColour = strum && strum->InError ? kScannerError : kScannerNormal;
    v.scannerTransitionColour = strum && strum->InError ? kScannerError : kScannerTransition;
    // Watch of the Modbus master log
    if (m_config.masterLog)
        masterWatch();
    // Alarms of the zone this tick refreshes
    const int i = IdxScan;
    const int row = i + 1;
    if (m_config.threePhase)
        zoneAlarms3PH(i);
    else
        zoneAlarms(i);
    // The zone grid is edited only while the unit is operative
    v.gridEnabled = raw(VKTalixPC_RegDeviceMode) == VKTalixPC_ModeOperative;
    // Values and limits of this zone
    for (int col = 1; col <= 7; ++col)
        zoneValues(m_grid, row, col, ZoneCellRegister(col, i, m_config.threePhase), currentRow, col != 3);
    if (m_limits) {
        for (int col = 1; col <= 6; ++col)
            zoneValues(*m_limits, row, col, LimitCellRegister(col, i), limitRow, true);
    }
    // Master identifier and parameter of this zone
    const int idReg = RegMasterId + 2 * i, parReg = RegMasterPar + 2 * i;
    if (changed(idReg) || FirstScan)
        m_master.SetValue(row, 1, raw(idReg));
    if (changed(parReg) || FirstScan)
        m_master.SetValue(row, 2, raw(parReg));
    // Next tick, next zone
    ++IdxScan;
    // A new zone count resizes the grids and refreshes every row once more
    const uint16_t r525 = raw(VKTalixPC_RegZoneCount);
    const int count = zoneCount();
    // A zone-count word of 0 is taken as not yet read, and the grids keep their rows.
    if (r525 != 0 && (changed(VKTalixPC_RegZoneCount) || FirstScan)) {
        m_grid.SetZoneRows(count);
        m_master.SetZoneRows(count);
        if (m_limits)
            m_limits->SetZoneRows(count);
        FirstScan = true;
    }
    // With no zone count yet, one live row is kept; otherwise every counted zone is live.
    const int visited = r525 == 0 ? 1 : count;
    m_grid.SetLiveRows(visited);
    m_master.SetLiveRows(visited);
    if (m_limits)
        m_limits->SetLiveRows(visited);
    // After the last zone: start again and total the power for the gauge
    if (IdxScan >= count) {
        IdxScan = 0;
        FirstScan = false;
        TVKTalixPCView::Gauge g;
        for (int r = 1; r <= count; ++r) {
            g.position += m_grid.Value(r, 3);
            g.maximum += m_grid.Value(r, 7);
        }
        g.maxText = QString::asprintf("%.0f", g.maximum);
        v.gauge = g;
    }
    // Firmware version, and the load-voltage panel it allows
    if (changed(RegFirmware) || FirstScan) {
        const uint16_t fw = raw(RegFirmware);
        // The load-voltage panel shows only from the model's firmware threshold upward.
        v.loadVoltageVisible = fw >= m_config.loadVoltageFirmware;
        // The register rules spell the caption in English; the page shows it in the user's language.
        const QString fwText = q(FirmwareText(fw));
        const QLatin1String fwCaption("Fw Version");
        // For example, "Fw Version 1.2" becomes the translated caption followed by " 1.2"; any
        // other text is shown unchanged.
        v.version = fwText.startsWith(fwCaption) ? zoneText("Fw Version") + fwText.mid(fwCaption.size()) : fwText;
    }
    // Model text
    v.model = zoneText("Model :") + QStringLiteral(" ") + q(ModelText(raw(RegModel), m_config.modelTexts)).toHtmlEscaped();
    // Fitted modules
    if (m_config.modulesEveryTick || changed(RegModules)) {
        std::array<QString, 3> m;
        for (int n = 1; n <= 3; ++n)
        {
            // The register rules spell the module's state in English; the page shows it in the
            // user's language.
            m[n - 1] = q(ModuleText(n, raw(RegModules)))
                           .replace(QStringLiteral("Modul "), zoneText("Modul") + QLatin1Char(' '))
                           .replace(QStringLiteral("NOT Present"), zoneText("NOT Present"));
        }
        v.modules = m;
    }
    // Short-circuit lights
    for (int b = 0; b < 3; ++b)
        v.shortCircuit[b] = Bit(raw(RegShortCircuit), b);
    // Set-point source: the grid is redrawn and the master panel follows it
    TVKRecipes *rec = m_session.Recipe();
    const QString tab = rec ? rec->TabName : QString();
    if (changed(RegSpSource) || FirstScan) {
        v.redrawGrid = true;
        // The master panel is enabled only while the set-point source is the Modbus master.
        v.masterEnabled = raw(RegSpSource) == SpSourceModbusMaster;
    }
    // Digital-input lights
    for (int b = 0; b < 4; ++b)
        v.diLeds[b] = Bit(raw(RegDIStates), b);
    // Digital-input functions: their texts, combos and fixed-power edits
    for (int n = 0; n < 4; ++n) {
        const int reg = RegDIFunction1 + n;
        // An input's entry is filled only on a change or a first scan; left unset, it leaves its
        // controls as they were.
        if (!(changed(reg) || FirstScan))
            continue;
        const uint16_t f = raw(reg);
        TVKTalixPCView::DIFunction d;
        d.visible = f != DIFunctionNotUsed;
        const TVKValue *p = par(reg);
        d.text = p ? p->GetDescription(f) : QString();
        // Only the first three inputs have a fixed-power edit.
        d.fixPowerVisible = n < 3 && f == DIFunctionFixedPower;
        v.diFunctions[n] = d;
        v.diCombos[n] = LNG_GetIndexItem(tab, QString::number(reg), f);
    }
    // Digital output and fixed powers
    v.do1 = raw(RegDO1Function);
    for (int n = 0; n < 3; ++n)
        v.fixPower[n] = eng(RegFixPower1 + n);
    // Power-limit unit, or OFF without a limit
    v.powerLimitUnit = raw(RegPowerLimit) != 0 ? QStringLiteral("kW")
                                               : QStringLiteral("<FONT size=\"14\"><b>%1</b></FONT> ")
                                                     .arg(LNG_Text(QStringLiteral("TEST_ZONE"), QStringLiteral("OFF"),
                                                                   QStringLiteral("OFF")));
    // Set-point source, power limit, load voltage, zone count and the slave port
    v.spSource = raw(RegSpSource);
    v.powerLimit = eng(RegPowerLimit);
    v.loadVoltage = raw(RegLoadVoltage);
    v.numZones = raw(VKTalixPC_RegZoneCount);
    v.slaveEnabled = raw(RegSlaveEnable) != 0;
    v.slaveAddress = raw(RegSlaveAddress);
    v.slaveBaud = raw(RegSlaveBaud);
    v.slaveParity = raw(RegSlaveParity);
    v.slaveTable = raw(RegSlaveTable);
    // Bus configuration only with the bus table
    v.busConfigurationEnabled = m_config.busConfiguration && raw(RegSlaveTable) == SlaveTableWithBus;
    // Master port, compensation, control and load settings
    v.masterEnable = raw(RegMasterEnable) != 0;
    v.masterBaud = raw(RegMasterBaud);
    v.masterParity = raw(RegMasterParity);
    v.masterConst = raw(RegMasterConst);
    v.kComp = eng(RegKCompensation);
    v.filterI = raw(RegFilterI);
    v.kLimit = eng(RegKLimit);
    v.compType = raw(RegCompType);
    v.kCompEnabled = raw(RegCompType) != CompensationNone;
    v.controlType = raw(RegControlType);
    v.cycleTime = eng(RegCycleTime);
    v.syncMode = raw(RegSyncMode);
    v.compDistribution = raw(RegCompDistribution);
    v.phase = raw(RegPhase);
    v.loadConnection = raw(RegLoadConnection);
    // Buttons and marks of the device mode
    const uint16_t mode = raw(VKTalixPC_RegDeviceMode);
    v.optrEnabled = mode != VKTalixPC_ModeOperative;
    // The config and calib buttons are both disabled while the unit is in either of those modes.
    v.configEnabled = v.calibEnabled = mode != VKTalixPC_ModeConfig && mode != VKTalixPC_ModeCalib;
    v.setupEditEnabled = mode == VKTalixPC_ModeOperative;
    v.setupDoneEnabled = mode == VKTalixPC_ModeConfig;
    v.calibDoneEnabled = mode == VKTalixPC_ModeCalib;
    v.setupModeVisible = !v.setupEditEnabled;
    v.setupSts = v.setupDoneEnabled;
    v.calibSts = v.calibDoneEnabled;
    // Voltage calibration: the live value in volts once a reference is stored
    const uint16_t r913 = raw(RegCalVoltStored);
    const uint16_t r504 = raw(RegCalVoltLive);
    if (r913 != 0)
        v.calVoltLive = QString::number(static_cast<uint32_t>(r504) * raw(RegCalRealVoltage) / r913);
    else if (m_config.threePhase)
        v.calVoltLive = QString::number(r504);
    v.calVoltLiveHex = QString::number(r504);
    v.calVoltStored = r913;
    v.calRealValue = raw(RegCalRealVoltage);
    // Current calibration of the three zone groups
    const int lows[] = {RegCalLow1_8, RegCalLow9_16, RegCalLow17_24};
    const int highs[] = {RegCalHigh1_8, RegCalHigh9_16, RegCalHigh17_24};
    const int acts[] = {RegCalActA1_8, RegCalActA9_16, RegCalActA17_24};
    for (int g = 0; g < 3; ++g) {
        v.rowLow[g] = raw(lows[g]);
        v.rowHigh[g] = raw(highs[g]);
        v.actualCurrent[g] = eng(acts[g]);
    }
    // Decimal points of the groups and the line voltage
    v.dpGroup1 = raw(RegDecPointGrp1);
    v.dpGroup2 = raw(RegDecPointGrp2);
    v.dpGroup3 = raw(RegDecPointGrp3);
    v.lineVoltage = raw(RegLineVoltage);
    // Set-point source lights; a change redraws the grid
    v.spLeds = {raw(RegSpFromKeyboard) != 0, raw(RegSpFromProgPort) != 0, raw(RegSpFromSlave) != 0,
                raw(RegSpFromMaster) != 0};
    // A change in any register from RegSpFromProgPort to RegSpFromKeyboard redraws the grid,
    // because column 1's editability follows these flags.
    for (int reg = RegSpFromProgPort; reg <= RegSpFromKeyboard; ++reg)
        if (changed(reg))
            v.redrawGrid = true;
    // USB marker: the source in use is the programming or slave port
    v.usbDown = (SP_Source == 0 && raw(RegSpFromProgPort) != 0) || (SP_Source == 1 && raw(RegSpFromSlave) != 0);
    // Caption of the remote set-point source
    if (changed(RegSpSource) || FirstScan)
        v.remoteCaption = LNG_GetStringItem(tab, QString::number(RegSpSource), raw(RegSpSource));
    // Redraws asked for by this tick
    v.redrawMaster = m_config.masterLog;
    if (v.redrawGrid) {
        m_grid.Redraw();
        if (m_limits)
            m_limits->Redraw();
    }
    return v;
}

// ---- going on line ------------------------------------------------------------------------------

QString TVKTalixPCPage::UnitTypeMessage(uint16_t code) const
{
    const TVKRecipes *rec = m_session.Recipe();
    // The message names the recipe's display model and active revision, HTML-escaped, next to the
    // code read.
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_No_Valid_UnitType")) + QStringLiteral(" ")
        + QStringLiteral("<B>") + (rec ? rec->ModelDisplay.toHtmlEscaped() : QString())
        + QStringLiteral("</B><HR><BR> ")
        + QStringLiteral("(Par121) %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ActualModel)) + q(Hex4(code))
        + QStringLiteral("</B>Hex")
        + QStringLiteral(" --> %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ModelRequired))
        + (rec ? rec->ActiveRev.toHtmlEscaped() : QString()) + QStringLiteral("</B>Hex") + QStringLiteral("<BR>");
}

TVKTalixPCPage::UnitCheck TVKTalixPCPage::CheckUnit()
{
    UnitCheck c;
    TVKStrumMBus *strum = m_session.Strum();
    if (!strum)
        return c;
    TVKStrumVarMBus &var = strum->Par[strum->Par121];
    c.readOk = !var.ReadVal();   // true on a failed read
    c.code = var.fVal();
    // The one identity rule the recipe transfers apply too.
    c.passed = c.readOk && VKIdentityMatches(m_config.modelKey, c.code, 0);
    // While taking back, a code of 0 is refused once an earlier check has passed a non-zero code.
    if (c.passed && m_session.TakingBack() && c.code == 0 && m_checkedCode != 0)
        c.passed = false;
    // Only checks made outside a take-back record the code that passed.
    if (c.passed && !m_session.TakingBack())
        m_checkedCode = c.code;
    if (!c.passed)
        c.message = VKNameUnitFound(UnitTypeMessage(c.code), m_config.modelKey, c.code, 0);
    return c;
}

// ---- access level -------------------------------------------------------------------------------

TVKTalixPCPage::PanelChange TVKTalixPCPage::RefreshComponentAccessLevel(int level, bool refresh)
{
    // The same level without a refresh changes nothing. Level 0 removes the panel, 1 or 6 inserts
    // it, and any other level leaves it as it is.
    if (level == OldSecurityLevel && !refresh)
        return PanelChange::None;
    OldSecurityLevel = level;
    if (level == 0)
        return PanelChange::Remove;
    if (level == 1 || level == 6)
        return PanelChange::Insert;
    return PanelChange::None;
}
