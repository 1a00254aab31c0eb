#pragma once
// Behaviour of the zone TEST pages (TALIX PC, PC 2/3PH, PN, PN2) without widgets: the page state
// (zone index of the next refresh, first-cycle flag, set-point connection, access level applied),
// the two grids as models, what one refresh tick shows (TVKTalixPCView), the unit check made
// when going on line, the master-error log. The forms (TFormTalixPCTest1 and its subclasses)
// lay out the controls, apply the view and forward the user's actions here.
#include "VKTalixPCRegs.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IVKPageData;
class TVKTestSession;
class TVKValue;

// What differs between the four zone pages.
struct TVKZonePageConfig {
    QString modelKey = QStringLiteral("TALIXPC");
    int zones = VKTalixPC::ZoneCapacity;        // rows of the grids and the cycle's capacity
    bool threePhase = false;                    // 2/3PH: phase currents, limit grid, per-phase alarms
    VKTalixPC::ModelTexts modelTexts = VKTalixPC::ModelTexts::PC;
    uint16_t loadVoltageFirmware = VKTalixPC::LoadVoltageFirmware;
    bool masterLog = true;                      // master-error watch and its log ([LOGS] keys)
    bool accessLevels = true;                   // lblSecurity and the Expert/DEMO panels by level
    bool busConfiguration = true;               // "Bus Configuration" button
    bool modulesEveryTick = true;               // false: module labels only when 936 changed
    // Layout items that differ.
    int loadVoltageMax = 1000;                  // "Load V" spin edit (2/3PH: none, 65535)
    bool phaseCombos = false;                   // "Phase:" and "Load Conn.:" in place of "Sync Mode:"
    bool demoEnableComp = false;                // DEMO "Enable Comp" check box
    QVector<int> masterWidths{30, 51, 54, 43};  // master table columns
    std::array<const char *, 3> calGroupCaptions{"Ch 1-8", "Ch 9-16", "Ch 17-24"};
    std::array<const char *, 3> calPanelTitles{"Current Ransformer Ch1-8", "Current Ransformer Ch9-16",
                                               "Current Ransformer Ch17-24"};
    bool checkBoxesWrite = false;               // "Enable Slave/Master/Comp" write 350/354/524
    bool modePolled = true;                     // false (PN2): 503 is read directly going on line
    // The copy actions of the grids' pop-up: design name, caption, Tag (the range by Tag is
    // VKTalixPC::CopyActionRange).
    struct CopyAction { const char *name; const char *caption; int tag; };
    std::vector<CopyAction> copyActions;

    static TVKZonePageConfig For(const QString &modelKey);
};

// A grid of the zone page as a table: column 0 the zone number, then one value per column. Cells
// keep the number they show and their marker; the page's rules decide colours and editing.
class TVKZoneGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Marker { None, Alarm, Error };
    enum Role { MarkerRole = Qt::UserRole + 1, ProgressRole, ValueRole, BottomBorderRole, RightBorderRole };

    TVKZoneGridModel(const QStringList &headers, int rows, QObject *parent = nullptr);

    // Zone rows (grid rows 1..n are model rows 0..n-1).
    void SetZoneRows(int rows);
    // Only the first n zone rows are refreshed (a zone count of 0 leaves the rows but refreshes
    // zone 1 alone): the rows after them keep what they last read, shown stale (greyed, not
    // editable) rather than as live values.
    void SetLiveRows(int n);
    bool RowStale(int row) const { return row > m_liveRows; }

    // column >= 1; row is the zone row 1..n. False (nothing changed) outside the grid.
    bool SetValue(int row, int column, double v);
    double Value(int row, int column) const;
    bool HasValue(int row, int column) const;
    // Number the cell shows, as the grid shows it (its own format), or nullopt when empty.
    std::optional<double> ShownValue(int row, int column) const;
    Marker MarkerAt(int row, int column) const;
    // True when the marker changed (one is added only where there is none, removed where there is).
    bool SetMarker(int row, int column, Marker m);
    // Redraws every cell (colours that follow the unit or a check box).
    void Redraw();

    // Formats and looks.
    void SetDecimals(int column, int decimals);
    int Decimals(int column) const;
    void SetProgressColumn(int column) { m_progress = column; }
    std::function<QColor(int row, int column)> CellColour;   // row 1..n; invalid colour: default
    std::function<bool(int row, int column)> BottomBorder;
    std::function<bool(int row, int column)> RightBorder;
    // Editing: which cells take an entry, and what accepting one does. Commit answers whether the
    // entry stays in the cell (written, or kept off line); a refused entry leaves the cell as it was.
    std::function<bool(int row, int column)> CanEdit;
    std::function<bool(int row, int column, const QString &text)> Commit;

    // Text of a cell as shown ("%.1f", "%0.1f %" for the progress column), and of a number in a
    // column's format.
    QString Text(int row, int column) const;
    QString Format(int column, double v) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    struct Cell {
        double value = 0;
        bool has = false;
        Marker marker = Marker::None;
    };
    Cell *cell(int row, int column);
    const Cell *cell(int row, int column) const;

    QStringList m_headers;
    int m_rows = 0;
    int m_liveRows = 0;
    int m_progress = -1;
    QVector<int> m_decimals;
    QVector<QVector<Cell>> m_cells;   // [row 0..capacity-1][column]
};

// Everything one tick shows beyond the grids, in the order of the refresh. Values named
// "optional" are set only when the tick rewrites them; the form writes a value into a control
// only when the control does not have the focus.
struct TVKTalixPCView {
    bool shown = false;                  // the tick ran (thread there, first cycle read)
    QColor scannerColour;                // active segment
    QColor scannerTransitionColour;      // the segment it just left
    bool gridEnabled = false;            // mode 0
    struct Gauge { double position = 0, maximum = 0; QString maxText; };
    std::optional<Gauge> gauge;          // end of a cycle
    std::optional<bool> loadVoltageVisible;
    std::optional<QString> version;
    QString model;
    std::optional<std::array<QString, 3>> modules;
    std::array<bool, 3> shortCircuit{};
    std::optional<bool> masterEnabled;   // table and its settings, by the set-point source
    bool redrawGrid = false;
    std::array<bool, 4> diLeds{};
    struct DIFunction { bool visible = false; QString text; bool fixPowerVisible = false; };
    std::array<std::optional<DIFunction>, 4> diFunctions;
    std::array<std::optional<int>, 4> diCombos;   // entry index
    int do1 = 0;
    std::array<double, 3> fixPower{};
    QString powerLimitUnit;
    int spSource = 0;
    double powerLimit = 0;
    int loadVoltage = 0;
    int numZones = 0;
    bool slaveEnabled = false;
    int slaveAddress = 0, slaveBaud = 0, slaveParity = 0, slaveTable = 0;
    bool busConfigurationEnabled = false;
    bool masterEnable = false;
    int masterBaud = 0, masterParity = 0, masterConst = 0;
    double kComp = 0, kLimit = 0, cycleTime = 0;
    int filterI = 0, compType = 0, controlType = 0, syncMode = 0, compDistribution = 0;
    int phase = 0, loadConnection = 0;   // 2/3PH
    bool kCompEnabled = false;
    // mode controls (register 503)
    bool optrEnabled = false, configEnabled = false, calibEnabled = false;
    bool setupEditEnabled = false, setupDoneEnabled = false, calibDoneEnabled = false;
    bool setupModeVisible = false;
    bool setupSts = false, calibSts = false;
    // calibration
    std::optional<QString> calVoltLive;
    QString calVoltLiveHex;
    int calVoltStored = 0, calRealValue = 0;
    std::array<int, 3> rowLow{}, rowHigh{};
    std::array<double, 3> actualCurrent{};
    // info
    int dpGroup1 = 0, dpGroup2 = 0, dpGroup3 = 0, lineVoltage = 0;
    // set-point source LEDs: KB, Prog Port, MB Slave, MB Master
    std::array<bool, 4> spLeds{};
    bool usbDown = false;                // else the remote button is down
    std::optional<QString> remoteCaption;
    bool redrawMaster = false;
};

class TVKTalixPCPage
{
public:
    TVKTalixPCPage(TVKTestSession &session, TVKZonePageConfig config);

    const TVKZonePageConfig &Config() const { return m_config; }
    TVKTestSession &Session() { return m_session; }
    TVKZoneGridModel &SGTabel() { return m_grid; }
    TVKZoneGridModel &SGMBMaster() { return m_master; }
    TVKZoneGridModel *SGTabelAlm() { return m_limits.get(); }   // 2/3PH only

    // ---- page state ----
    uint16_t IdxScan = 0;
    bool FirstScan = true;
    uint16_t SP_Source = 0;
    int OldSecurityLevel = -1;
    QString sLogsMaster_FileNane;
    bool LogsMasterEanb = false;
    bool SetPwLoad = false;             // "Set PW Load" ticked

    // Reads the [LOGS] keys (when the page keeps the log).
    void ReadLogSettings();
    // Back to zone 1 with every value rewritten (going on line).
    void RestartCycle();

    // ---- refresh ----
    // One tick; currentRow is the zone grid's current row (1..n, or 0 when none), limitRow that of
    // the limit grid. firstPollDone tells whether the thread has read every block once.
    TVKTalixPCView Tick(bool threadExists, bool firstPollDone, int currentRow, int limitRow = 0);

    // ---- unit check (going on line) ----
    struct UnitCheck {
        bool passed = false;
        bool readOk = false;
        uint16_t code = 0;
        QString message;                 // the unit-type message when refused
    };
    // Register 1000 read directly and checked against the instrument's type codes (mask $FFFF);
    // a failed read refuses the unit. A unit that answers again after a silence or a port reopen
    // with no model code (0) is not taken for the unit that was there, unless that one had none
    // either.
    UnitCheck CheckUnit();
    // Where the thread does not poll the mode register (PN2), the mode that gates grid edits is
    // read directly going on line into the recipe; true when read (or not needed).
    bool ReadModeDirect();
    // The unit-type message for a model code read (rich text; recipe texts escaped).
    QString UnitTypeMessage(uint16_t code) const;

    // ---- access level ----
    enum class PanelChange { None, Remove, Insert };
    // The Expert and DEMO panels at access level `level` (refresh: apply even when unchanged).
    PanelChange RefreshComponentAccessLevel(int level, bool refresh);

    // ---- rules the grids' looks follow ----
    // SGTabelCanEditCell: row 1..n, column 1..7.
    bool CanEditCell(int row, int column) const;

    // ---- commands and edits ----
    // A writer may write: the page's thread runs (made for this model). Off line, with `tell`,
    // the "MSG" text "ClickOnline" is shown in red; without it the writer stays silent.
    bool WriteAllowed(bool tell);
    // A spin edit committed (Enter, an arrow while focused, leaving an actual-current edit after
    // an edit): PollWrite(tag, value x 10^precision rounded). Off line: the message.
    bool SpinWrite(int tag, double value, int precision);
    // The Modbus slave address: 1..247 only ("MSG" "TST_AddressRange" otherwise, nothing written).
    bool SlaveAddressWrite(double value);
    // A combo entry chosen by the user: PollWrite(tag, value of the entry in the tag's list).
    bool ComboWrite(int tag, int itemIndex);
    // A check box clicked (2/3PH "Enable Slave", "Enable Master", "Enable Comp"): 1 or 0.
    bool SESendBoolClick(int tag, bool checked);

    // Grid entries. Written: posted; Refused: out of range or not a number, the user told
    // ("Input error" / "Wrong Value"), nothing written; OffLine: nothing written, the entry stays;
    // NotEditable: the cell takes no entry.
    enum class EditResult { Written, Refused, OffLine, NotEditable };
    EditResult SGTabelCellValidate(int row, int column, const QString &text);
    EditResult SGTabelAlmCellValidate(int row, int column, const QString &text);
    EditResult SGMBMasterCellValidate(int row, int column, const QString &text);
    bool CanEditLimitCell(int row, int column) const;
    bool CanEditMasterCell(int row, int column) const;
    // A typed number: '.' or ',' as the decimal sign; nothing when it is not a number.
    static std::optional<double> ParseNumber(const QString &text);

    // A copy action of the grid's pop-up (Tag of the action) over the grid that has the focus,
    // its current column and the number in its current cell: one multiple-register write made
    // with the thread out of the way. False when nothing was written (off line, no block, or a
    // failed write).
    bool actCopyExecute(int tag, VKTalixPC::CopyGrid grid, int column, double cellValue);
    // Decimals of a register (UMDecRead of its parameter).
    int Decimals(int reg) const;

    // Set-point source: the connection chosen in CBSpSource (0 programming port, 1 MB slave).
    void CBSpSourceChange(int index);
    // "Prog Port": the unit takes its set points from that connection (287 or 288 := 1, read back
    // after 30 ms); "Remote": back to the unit's own source (:= 0).
    bool MBtnUSBClick();
    bool MBtnRemoteClick();

    // Mode buttons: the code written to 503, its read-back delay and what happens to the set-up
    // and calibration controls at once (the tick then follows the mode the unit reports).
    enum class ModeButton { SetupEdit, SetupDone, CalibEdit, CalibDone, Optr, Config, Calib };
    struct ModeAction {
        uint16_t code = 0;
        uint16_t delayMs = 0;
        std::optional<bool> setupSts, calibSts;
    };
    static ModeAction ModeFor(ModeButton b);
    // On line: posts the code; nothing off line.
    std::optional<ModeAction> ModeClick(ModeButton b);

    // "Default RT" / "Default Config" / "Default Calib" (register 357, 358, 926): asks "DoDefault"
    // and writes 1 on Yes while on line.
    bool DefaultClick(int reg);

    // A calibration button (Tag 913, 900, 901, 904, 905, 908, 909), with the thread out of the
    // way: the real voltage into 914 first when the box has text, then the button's register :=
    // 1. A failed 914 write stops before the command (the unit would calibrate against a stale
    // voltage).
    bool btnCalCurrentClick(int tag, bool realValueHasText, double realValue, int precision);
    // A channel-group radio button (Tag 1..3): the group, and the entries of CBChSelection.
    QStringList RBCalGrpClick(int group);
    int CalGroup = 0;
    // A channel chosen in CBChSelection: the value of that channel in register 2013's list.
    bool ChannelWrite(int comboIndex);

    // "Bus Configuration": the fieldbus-module page, when the shell has installed its opener.
    bool TBConfFielbusClick();

    // Runs inside a direct operation, with the thread out of the way, before its writes (tests
    // take the page off line there, as an event handled during a wait would).
    std::function<void()> BeforeDirectWrite;

    // Where master-error log failures go (the communication log by default; tests record them).
    std::function<void(const QString &)> LogError;

private:
    uint16_t raw(int n) const;
    bool changed(int n) const;
    double eng(int n) const;
    TVKValue *par(int n) const;
    void masterWatch();
    void zoneAlarms(int i);
    void zoneAlarms3PH(int i);
    void zoneValues(TVKZoneGridModel &grid, int row, int column, int reg, int currentRow, bool alwaysCompare);
    int zoneCount() const;
    void applyGridLooks();

    TVKTestSession &m_session;
    TVKZonePageConfig m_config;
    uint16_t m_checkedCode = 0;   // the model code of the unit taken on line
    TVKZoneGridModel m_grid;
    TVKZoneGridModel m_master;
    std::unique_ptr<TVKZoneGridModel> m_limits;
};
