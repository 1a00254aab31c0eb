/*
 * Builds the data-logger window around one TVKDataLog object and keeps it in step with it. User
 * actions on the widgets are forwarded to that logic object. Its stateChanged and tableChanged
 * signals make ShowState and ShowTable copy its state back into the widgets, and m_loading keeps
 * those copies from being sent back as user edits. The configuration table and the unit clock sit
 * in two tool frames that open under their buttons. A close asked for while the logic is waiting
 * is put off and retried on a timer until the wait is over.
 */
#include "TFormDataLog.h"

#include "VKWindowPlacement.h"

#include "TFrameLogViewer.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include "VKWheelPolicy.h"
#include <QCloseEvent>
#include <algorithm>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Cleared by the destructor and by closeEvent, and in both cases only while it still points at
// that form.
TFormDataLog *FormDataLog = nullptr;

namespace {

// Returns the same pointer, so a widget can be created, named and stored in one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The left panel's fixed width, and the base for every window width. The narrow window is 275 wide
// in the constructor and 285 once the explorer is switched off again.
constexpr int LeftWidth = 270;

// Popups stay open when they lose the focus: small tool frames, not popups.
QFrame *toolFrame(QWidget *owner, const char *name)
{
    // Qt::Tool makes a separate top-level frame that belongs to the form, so it has its own title
    // and stays open when the focus moves back to the form.
    auto *f = named(new QFrame(owner, Qt::Tool), name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// Every caption of this form is looked up by key in the data-log language section.
QString TFormDataLog::T(const char *key) const { return LNG_GetString(VKDataLogSection, QString::fromLatin1(key)); }

// The logic object is created before Build, because Build connects buttons straight to it. The
// signals are connected before the first ShowTable and ShowState, which fill the widgets with the
// logic's starting state.
TFormDataLog::TFormDataLog(IVKDataLogLine *line, IVKTestPoller *poller, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                          | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormDataLog"));
    // Its logging interval and switch write to the unit: a held arrow writes once, typed text
    // only when committed.
    VKWheelPolicy::MarkLive(this);
    // Parented to the form, so Qt deletes it together with the form.
    m_logic = new TVKDataLog(line, poller, this);
    Build();
    connect(m_logic, &TVKDataLog::stateChanged, this, &TFormDataLog::ShowState);
    connect(m_logic, &TVKDataLog::tableChanged, this, &TFormDataLog::ShowTable);
    // Goes through closeEvent, so a close asked for by the logic also waits until the logic is no
    // longer waiting.
    connect(m_logic, &TVKDataLog::closeRequested, this, &QWidget::close);
    // Must come after Build, since it sets texts on the widgets Build created. It ends by calling
    // ShowState.
    VKLanguage();
    ShowTable();
    ShowState();
    // Narrowed to the left panel: the explorer toggle that widens it is a service control.
    setFixedWidth(LeftWidth + 5);
    resize(LeftWidth + 5, 656);
}

void TFormDataLog::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Once the window is on screen, so that the box comes over it, not before it.
    if (!m_shown) {
        m_shown = true;
        // The zero-delay timer runs after the current show has been processed. With m_logic as
        // context, it is dropped if the logic is destroyed first. m_shown limits this to the first
        // show in the form's lifetime, even if the form is hidden and shown again.
        QTimer::singleShot(0, m_logic, [logic = m_logic] { logic->TellPortHeld(); });
    }
}

TFormDataLog::~TFormDataLog()
{
    // A newer form that has already taken the global pointer is left alone.
    if (FormDataLog == this)
        FormDataLog = nullptr;
}

void TFormDataLog::Build()
{
    // Left panel with a fixed width, and the log viewer panel on the right with a stretch of 1.
    // The right panel stays hidden until the explorer is switched on.
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(2, 2, 2, 2);
    PGDownload = named(new QWidget(this), "PGDownload");
    PGDownload->setFixedWidth(LeftWidth);
    auto *v = new QVBoxLayout(PGDownload);
    v->setContentsMargins(4, 4, 4, 4);

    Label1 = named(new QLabel(PGDownload), "Label1");
    lblDtetime = named(new QLabel(QStringLiteral("-"), PGDownload), "lblDtetime");
    QFont big = lblDtetime->font();
    big.setBold(true);
    // For example, a 10 pt font becomes 12 pt and bold.
    big.setPointSizeF(big.pointSizeF() * 1.2);
    lblDtetime->setFont(big);
    v->addWidget(Label1);
    v->addWidget(lblDtetime);
    TBSetDateTime = named(new QPushButton(PGDownload), "TBSetDateTime");
    v->addWidget(TBSetDateTime);

    auto *logRow = new QHBoxLayout;
    SS_LogEnabled = named(new QSlider(Qt::Horizontal, PGDownload), "SS_LogEnabled");
    // A range of 0 to 1 turns the slider into an on/off switch. A page step of 1 means one click
    // on the track flips it.
    SS_LogEnabled->setRange(0, 1);
    SS_LogEnabled->setPageStep(1);
    SS_LogEnabled->setFixedWidth(50);
    lblLogEnabled = named(new QLabel(PGDownload), "lblLogEnabled");
    logRow->addWidget(SS_LogEnabled);
    logRow->addWidget(lblLogEnabled, 1);
    v->addLayout(logRow);

    auto *timeRow = new QHBoxLayout;
    lblLogTime = named(new QLabel(PGDownload), "lblLogTime");
    SE70 = named(new QSpinBox(PGDownload), "SE70");
    // The logging period accepted here runs from 1 to 255.
    SE70->setRange(1, 255);
    SE70->setValue(1);
    SE70->setProperty("Tag", 70);
    // Written when committed (Enter, leaving the field, an arrow step), never per keystroke.
    SE70->setKeyboardTracking(false);
    timeRow->addWidget(lblLogTime);
    timeRow->addWidget(SE70, 1);
    v->addLayout(timeRow);

    TBConfig = named(new QPushButton(PGDownload), "TBConfig");
    v->addWidget(TBConfig);
    auto *listRow = new QHBoxLayout;
    AdvToolButton17 = named(new QToolButton(PGDownload), "AdvToolButton17");
    lbl1 = named(new QLabel(PGDownload), "lbl1");
    listRow->addWidget(AdvToolButton17);
    listRow->addWidget(lbl1, 1);
    v->addLayout(listRow);
    ListBox = named(new QListWidget(PGDownload), "ListBox");
    // A stretch of 1 gives the file list all the height the other rows leave free.
    v->addWidget(ListBox, 1);

    auto *grid = new QGridLayout;
    TBConnect = named(new QPushButton(PGDownload), "TBConnect");
    TBDisconnect = named(new QPushButton(PGDownload), "TBDisconnect");
    TBDownload = named(new QPushButton(PGDownload), "TBDownload");
    TBDelete = named(new QPushButton(PGDownload), "TBDelete");
    grid->addWidget(TBConnect, 0, 0);
    grid->addWidget(TBDisconnect, 0, 1);
    grid->addWidget(TBDownload, 1, 0);
    grid->addWidget(TBDelete, 1, 1);
    v->addLayout(grid);
    ProgressBar = named(new QProgressBar(PGDownload), "ProgressBar");
    ProgressText = named(new QLabel(QStringLiteral("-"), PGDownload), "ProgressText");
    v->addWidget(ProgressBar);
    v->addWidget(ProgressText);
    auto *bottom = new QHBoxLayout;
    TBDataExplorer = named(new QToolButton(PGDownload), "TBDataExplorer");
    TBDataExplorer->setCheckable(true);
    // Shown only once ShowState sees CommandsVisible.
    TBDataExplorer->setVisible(false);
    AdvToolButton14 = named(new QPushButton(PGDownload), "AdvToolButton14");
    bottom->addWidget(TBDataExplorer);
    bottom->addStretch(1);
    bottom->addWidget(AdvToolButton14);
    v->addLayout(bottom);
    h->addWidget(PGDownload);

    AdvPanel1 = named(new QWidget(this), "AdvPanel1");
    auto *rv = new QVBoxLayout(AdvPanel1);
    rv->setContentsMargins(0, 0, 0, 0);
    LogViewer = named(new TFrameLogViewer(AdvPanel1), "LogViewer");
    rv->addWidget(LogViewer);
    h->addWidget(AdvPanel1, 1);

    // Created without a parent: addTab below moves it into the viewer's tab widget, where its tab
    // stays hidden until CommandsVisible.
    OPCommands = named(new QWidget, "OPCommands");
    auto *cv = new QGridLayout(OPCommands);
    // Each name is both the button's object name and, through VKLanguage, its translation key.
    // Entries with a null member get a button that has no connection.
    const std::pair<const char *, void (TVKDataLog::*)()> commands[] = {
        {"CmdSendM", &TVKDataLog::CmdSendM},           {"CmdSendG", &TVKDataLog::CmdSendG},
        {"CmdSendR", &TVKDataLog::CmdSendR},           {"CmdSet141", &TVKDataLog::CmdSet141},
        {"CmdCloseModbus", &TVKDataLog::CmdCloseModbus}, {"CmdOpenModbus", &TVKDataLog::CmdOpenModbus},
        {"CmdStopPolling", &TVKDataLog::CmdStopPolling}, {"CmdClosePort", &TVKDataLog::CmdClosePort},
        {"CmdOpenPort", &TVKDataLog::CmdOpenPort},     {"CmdTest", nullptr},
        {"CmdTest", nullptr},
    };
    int i = 0;
    for (const auto &c : commands) {
        auto *b = named(new QPushButton(OPCommands), c.first);
        if (c.second)
            connect(b, &QPushButton::clicked, m_logic, c.second);
        CommandButtons << b;
        // Two buttons per row: i = 5 goes to row 2, column 1. After 11 entries i is 11, so the
        // stretch goes to row 6 and pushes the buttons to the top.
        cv->addWidget(b, i / 2, i % 2);
        ++i;
    }
    cv->setRowStretch(i / 2 + 1, 1);
    LogViewer->OPDatapager->addTab(OPCommands, QString());
    LogViewer->OPDatapager->setTabVisible(LogViewer->OPDatapager->indexOf(OPCommands), false);
    // The right panel appears only when TBDataExplorer is toggled on.
    AdvPanel1->setVisible(false);

    BuildConfigPopup();
    BuildClockPopup();

    connect(TBSetDateTime, &QPushButton::clicked, this, &TFormDataLog::TBSetDateTimeClick);
    connect(SS_LogEnabled, &QSlider::valueChanged, this, [this](int v) {
        // A change made while ShowState is writing is not sent back to the logic. The caption
        // below follows the slider in either case.
        if (!m_loading)
            m_logic->SliderChanged(v != 0);
        lblLogEnabled->setText(T(v ? "LogEnabled" : "LogDisabled"));
    });
    // Because keyboard tracking is off, this fires only on a committed value, not on each typed
    // digit.
    connect(SE70, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_loading)
            m_logic->LogTimeCommit(v);
    });
    connect(TBConfig, &QPushButton::clicked, this, &TFormDataLog::TBConfigClick);
    connect(AdvToolButton17, &QToolButton::clicked, m_logic, &TVKDataLog::RequestList);
    // The clicked item is not passed on; only the click is reported.
    connect(ListBox, &QListWidget::itemClicked, m_logic, [this] { m_logic->ListClicked(); });
    connect(TBConnect, &QPushButton::clicked, this, &TFormDataLog::TBConnectClick);
    connect(TBDisconnect, &QPushButton::clicked, this, &TFormDataLog::TBDisconnectClick);
    connect(TBDownload, &QPushButton::clicked, this, &TFormDataLog::TBDownloadClick);
    connect(TBDelete, &QPushButton::clicked, this, &TFormDataLog::TBDeleteClick);
    connect(AdvToolButton14, &QPushButton::clicked, this, &TFormDataLog::AdvToolButton14Click);
    connect(TBDataExplorer, &QToolButton::toggled, this, &TFormDataLog::TBDataExplorerClick);
    // Ctrl+Alt+click on any of these three labels is caught by eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(lbl1), static_cast<QWidget *>(lblDtetime), static_cast<QWidget *>(Label1)})
        w->installEventFilter(this);
}

void TFormDataLog::BuildConfigPopup()
{
    // Starts hidden and is shown by TBConfigClick.
    SPConfig = toolFrame(this, "SPConfig");
    auto *v = new QVBoxLayout(SPConfig);
    auto *pnl = named(new QWidget(SPConfig), "pnlLogConfig");
    auto *pv = new QVBoxLayout(pnl);
    auto *row = new QHBoxLayout;
    AdvToolButton15 = named(new QPushButton(pnl), "AdvToolButton15");
    btnRefresh = named(new QPushButton(pnl), "btnRefresh");
    btnWriteLogConf = named(new QPushButton(pnl), "btnWriteLogConf");
    row->addWidget(AdvToolButton15);
    row->addWidget(btnRefresh);
    row->addWidget(btnWriteLogConf);
    row->addStretch(1);
    pv->addLayout(row);
    auto *row2 = new QHBoxLayout;
    btnAddRow = named(new QPushButton(QStringLiteral("+"), pnl), "btnAddRow");
    btnDelRow = named(new QPushButton(QStringLiteral("-"), pnl), "btnDelRow");
    btnAddRow->setFixedWidth(32);
    btnDelRow->setFixedWidth(32);
    lblNumFieldLog = named(new QLabel(pnl), "lblNumFieldLog");
    row2->addWidget(btnAddRow);
    row2->addWidget(btnDelRow);
    row2->addWidget(lblNumFieldLog);
    row2->addStretch(1);
    pv->addLayout(row2);
    // Starts with one row of seven columns; ShowTable sets the real row count.
    SGLogConfTable = named(new QTableWidget(1, 7, pnl), "SGLogConfTable");
    const int widths[] = {20, 33, 157, 64, 64, 64, 64};
    for (int c = 0; c < 7; ++c)
        SGLogConfTable->setColumnWidth(c, widths[c]);
    SGLogConfTable->verticalHeader()->hide();
    // The max value, decimals, unit and name columns stay hidden until ShowState sees
    // CommandsVisible.
    for (int c = TVKLogConfTable::_COL_MaxVal; c <= TVKLogConfTable::_COL_Dim; ++c)
        SGLogConfTable->setColumnHidden(c, true);
    SGLogConfTable->setMinimumSize(380, 300);
    pv->addWidget(SGLogConfTable, 1);
    PBWriteLogConf = named(new QProgressBar(pnl), "PBWriteLogConf");
    // Hidden unless the logic reports a configuration write in progress.
    PBWriteLogConf->setRange(0, 10);
    PBWriteLogConf->hide();
    pv->addWidget(PBWriteLogConf);
    v->addWidget(pnl, 1);
    btnConfigClose = named(new QPushButton(SPConfig), "btnConfigClose");
    v->addWidget(btnConfigClose, 0, Qt::AlignRight);
    connect(btnConfigClose, &QPushButton::clicked, SPConfig, &QWidget::hide);
    connect(AdvToolButton15, &QPushButton::clicked, m_logic, &TVKDataLog::LoadConfiguration);
    connect(btnRefresh, &QPushButton::clicked, m_logic, &TVKDataLog::Refresh);
    connect(btnWriteLogConf, &QPushButton::clicked, m_logic, &TVKDataLog::WriteConfiguration);
    connect(btnAddRow, &QPushButton::clicked, m_logic, &TVKDataLog::AddRow);
    connect(btnDelRow, &QPushButton::clicked, m_logic, &TVKDataLog::DelRow);
    // ShowTable blocks the table's signals while it refills it, so only user edits reach
    // CellChanged.
    connect(SGLogConfTable, &QTableWidget::cellChanged, this, &TFormDataLog::CellChanged);
}

void TFormDataLog::BuildClockPopup()
{
    SPDateTime = toolFrame(this, "SPDateTime");
    auto *g = new QGridLayout(SPDateTime);
    // Each entry points at the member that will hold its spin box, so one loop creates and stores
    // all six. The order must match clockKeys in VKLanguage, which labels DateTimeLabels by
    // position.
    struct F {
        QSpinBox **box;
        const char *name;
        int min, max;
    } fields[] = {{&SEDay, "SEDay", 0, 31},    {&SEMonth, "SEMonth", 0, 12}, {&SEYear, "SEYear", 2000, 9999},
                  {&SEHour, "SEHour", 0, 23}, {&SEMin, "SEMin", 0, 59},     {&SESec, "SESec", 0, 59}};
    int col = 0;
    for (const F &f : fields) {
        auto *l = new QLabel(SPDateTime);
        DateTimeLabels << l;
        *f.box = named(new QSpinBox(SPDateTime), f.name);
        (*f.box)->setRange(f.min, f.max);
        // Captions in row 0 and spin boxes in row 1, one column per field.
        g->addWidget(l, 0, col);
        g->addWidget(*f.box, 1, col);
        ++col;
    }
    btnSendCustom = named(new QPushButton(SPDateTime), "btnSendCustom");
    btnSendPC = named(new QPushButton(SPDateTime), "btnSendPC");
    btnDateTimeClose = named(new QPushButton(SPDateTime), "btnDateTimeClose");
    g->addWidget(btnSendCustom, 2, 0, 1, 3);
    g->addWidget(btnSendPC, 2, 3, 1, 3);
    g->addWidget(btnDateTimeClose, 3, 4, 1, 2);
    connect(btnSendCustom, &QPushButton::clicked, this, &TFormDataLog::BtnSendCustomTimeClick);
    // Loads the PC's local time into the spin boxes and sends it by the same path as a custom
    // time, so the popup shows exactly what was sent.
    connect(btnSendPC, &QPushButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        SEDay->setValue(now.date().day());
        SEMonth->setValue(now.date().month());
        SEYear->setValue(now.date().year());
        SEHour->setValue(now.time().hour());
        SEMin->setValue(now.time().minute());
        SESec->setValue(now.time().second());
        BtnSendCustomTimeClick();
    });
    connect(btnDateTimeClose, &QPushButton::clicked, SPDateTime, &QWidget::hide);
}

void TFormDataLog::VKLanguage()
{
    setWindowTitle(T("Caption"));
    Label1->setText(T("UnitTime"));
    TBSetDateTime->setText(T("SetTime"));
    // Follows the slider's current position, so a language change keeps the on/off caption right.
    lblLogEnabled->setText(T(SS_LogEnabled->value() ? "LogEnabled" : "LogDisabled"));
    lblLogTime->setText(T("LogTimeField"));
    TBConfig->setText(T("Config"));
    AdvToolButton17->setText(T("R"));
    lbl1->setText(T("FileList"));
    TBConnect->setText(T("Connect"));
    TBDisconnect->setText(T("Disconnect"));
    TBDownload->setText(T("Download"));
    TBDelete->setText(T("DeleteFile"));
    AdvToolButton14->setText(T("Close"));
    TBDataExplorer->setText(T("DataExplorer"));
    LogViewer->VKLanguage();
    LogViewer->OPDatapager->setTabText(LogViewer->OPDatapager->indexOf(OPCommands), T("Commands"));
    for (QPushButton *b : CommandButtons)
        b->setText(T(b->objectName().toLatin1().constData()));
    SPConfig->setWindowTitle(T("Config"));
    AdvToolButton15->setText(T("LoadConfiguration"));
    btnRefresh->setText(T("Refresh"));
    btnWriteLogConf->setText(T("WriteConfiguration"));
    btnConfigClose->setText(T("Close"));
    // The first column has an empty header.
    SGLogConfTable->setHorizontalHeaderLabels({QString(), T("ColPar"), T("ColName"), T("ColMaxVal"), T("ColDecimals"),
                                               T("ColUnit"), T("ColTabName")});
    // A translated header wider than its column widens the column rather than being cut.
    for (int c = 1; c < 7; ++c) {
        const QString h = SGLogConfTable->horizontalHeaderItem(c) ? SGLogConfTable->horizontalHeaderItem(c)->text() : QString();
        // For example, a header 150 pixels wide in a 64-pixel column makes the column 166 wide. A
        // column is never narrowed here.
        const int need = SGLogConfTable->horizontalHeader()->fontMetrics().horizontalAdvance(h) + 16;
        if (SGLogConfTable->columnWidth(c) < need)
            SGLogConfTable->setColumnWidth(c, need);
    }
    SPDateTime->setWindowTitle(T("SetTime"));
    const char *clockKeys[] = {"Day", "Month", "Year", "Hour", "Minute", "Second"};
    // DateTimeLabels holds the six captions that BuildClockPopup created, one for each key.
    for (int i = 0; i < DateTimeLabels.size(); ++i)
        DateTimeLabels[i]->setText(T(clockKeys[i]));
    btnSendCustom->setText(T("SendCustomTime"));
    btnSendPC->setText(T("SendPCTime"));
    btnDateTimeClose->setText(T("Close"));
    // Re-applies state-dependent captions such as the logging on/off text.
    ShowState();
}

void TFormDataLog::ShowState()
{
    const TVKDataLog &s = *m_logic;
    // Kept set for the whole update, so any change handler that still fires sees it as
    // programmatic.
    m_loading = true;
    // Escaped because a QLabel may take text as rich text.
    lblDtetime->setText(s.ClockText.toHtmlEscaped());
    TBSetDateTime->setEnabled(s.SetTimeEnabled);
    SS_LogEnabled->setEnabled(s.SliderEnabled);
    // A widget the user is working with keeps what the user set; it is overwritten only when it
    // does not have the focus. The signal blocker stops the change from reaching the logic.
    if (!SS_LogEnabled->hasFocus()) {
        QSignalBlocker b(SS_LogEnabled);
        SS_LogEnabled->setValue(s.SliderOn ? 1 : 0);
        lblLogEnabled->setText(T(s.SliderOn ? "LogEnabled" : "LogDisabled"));
    }
    SE70->setEnabled(s.LogTimeEnabled);
    if (!SE70->hasFocus()) {
        QSignalBlocker b(SE70);
        SE70->setValue(static_cast<int>(s.LogTimeValue));
    }
    TBConfig->setEnabled(s.ConfigEnabled);
    TBConnect->setEnabled(s.ConnectEnabled);
    TBDisconnect->setEnabled(s.DisconnectEnabled);
    TBDownload->setEnabled(s.DownloadEnabled);
    TBDelete->setEnabled(s.DeleteEnabled);
    QStringList shown;
    for (int i = 0; i < ListBox->count(); ++i)
        shown << ListBox->item(i)->text();
    // The list is rebuilt only when the names differ, so the user's current item survives an
    // unchanged refresh.
    if (shown != s.Files) {
        ListBox->clear();
        ListBox->addItems(s.Files);
    }
    ProgressBar->setVisible(s.ProgressShown);
    // The maximum is at least 1, so a ProgressMax of 0 gives a range of 0 to 1 and not the 0 to 0
    // busy indicator. The position is clamped to it: a ProgressMax of 0 with ProgressPos 5 shows
    // 1.
    ProgressBar->setRange(0, std::max(1, s.ProgressMax));
    ProgressBar->setValue(std::min(s.ProgressPos, std::max(1, s.ProgressMax)));
    ProgressText->setVisible(s.ProgressShown);
    ProgressText->setText(s.ProgressText);
    // Works one way only: nothing here hides the commands tab, the explorer button or the extra
    // columns again.
    if (s.CommandsVisible) {
        LogViewer->OPDatapager->setTabVisible(LogViewer->OPDatapager->indexOf(OPCommands), true);
        TBDataExplorer->setVisible(true);
        for (int c = TVKLogConfTable::_COL_MaxVal; c <= TVKLogConfTable::_COL_Dim; ++c)
            SGLogConfTable->setColumnHidden(c, false);
    }
    btnRefresh->setVisible(s.RefreshVisible);
    btnWriteLogConf->setVisible(s.WriteConfVisible);
    btnWriteLogConf->setEnabled(s.WriteConfEnabled);
    // Adding and deleting rows are allowed only when writing the configuration is allowed.
    btnAddRow->setEnabled(s.WriteConfEnabled);
    btnDelRow->setEnabled(s.WriteConfEnabled);
    PBWriteLogConf->setVisible(s.WriteProgressShown);
    PBWriteLogConf->setValue(s.WriteProgressPos);
    m_loading = false;
}

void TFormDataLog::ShowTable()
{
    TVKLogConfTable &t = m_logic->Table();
    // Without this block, each setItem would fire cellChanged, and CellChanged would call
    // ShowTable again.
    QSignalBlocker b(SGLogConfTable);
    SGLogConfTable->setRowCount(t.RowCount());
    const QStringList items = t.ListItems();
    // The logic's rows are numbered from 1; the widget's rows from 0, hence r - 1.
    for (int r = 1; r <= t.RowCount(); ++r) {
        for (int c = 0; c < 7; ++c) {
            // This column holds a combo box, not an item. Of the item columns, only the parameter
            // number is editable.
            if (c == TVKLogConfTable::_COL_ParAlias)
                continue;
            auto *item = new QTableWidgetItem(t.Cell(r, c));
            if (c != TVKLogConfTable::_COL_Par)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            SGLogConfTable->setItem(r - 1, c, item);
        }
        auto *combo = qobject_cast<QComboBox *>(SGLogConfTable->cellWidget(r - 1, TVKLogConfTable::_COL_ParAlias));
        // One combo is made per row and reused on later refreshes, so its connection is made once.
        if (!combo) {
            combo = new QComboBox(SGLogConfTable);
            combo->setObjectName(QStringLiteral("SGLogConfTableCombo%1").arg(r));
            SGLogConfTable->setCellWidget(r - 1, TVKLogConfTable::_COL_ParAlias, combo);
            connect(combo, &QComboBox::activated, this, [this, combo](int index) {
                // The row is looked up when the combo is used, because rows can change after the
                // combo was connected.
                for (int row = 0; row < SGLogConfTable->rowCount(); ++row) {
                    if (SGLogConfTable->cellWidget(row, TVKLogConfTable::_COL_ParAlias) == combo) {
                        m_logic->Table().ChooseItem(row + 1, index);
                        ShowTable();
                        return;
                    }
                }
            });
        }
        QSignalBlocker cb(combo);
        combo->clear();
        combo->addItems(items);
        const int par = t.Cell(r, TVKLogConfTable::_COL_Par).toInt();
        // Set to the last position of the row's number in AvailableParForLog, or -1 when the
        // number is not listed. At -1 the combo selects nothing and shows the alias cell as
        // placeholder text.
        int index = -1;
        for (int k = 0; k < int(TVKLogConfTable::AvailableParForLog.size()); ++k)
            if (TVKLogConfTable::AvailableParForLog[k] == par)
                index = k;
        combo->setPlaceholderText(t.Cell(r, TVKLogConfTable::_COL_ParAlias));
        combo->setCurrentIndex(index);
    }
    // For example, "Num 12" when the logic counts 12 configured fields.
    lblNumFieldLog->setText(T("Num") + QLatin1Char(' ') + QString::number(t.CountLogConfTabItems));
}

void TFormDataLog::CellChanged(int row, int col)
{
    // Only the parameter number column is editable.
    if (col != TVKLogConfTable::_COL_Par)
        return;
    // A missing item is passed on as an empty string.
    const QString text = SGLogConfTable->item(row, col) ? SGLogConfTable->item(row, col)->text() : QString();
    // A number that names no loggable parameter of the model is refused: the cell shows what it held.
    m_logic->Table().TypePar(row + 1, text);
    // Redraws from the logic's table, so the cell shows what the table accepted.
    ShowTable();
}

void TFormDataLog::TBDownloadClick()
{
    const QListWidgetItem *item = ListBox->currentItem();
    // With no current item, an empty name is passed on.
    m_logic->Download(item ? item->text() : QString());
}

void TFormDataLog::TBDeleteClick()
{
    const QListWidgetItem *item = ListBox->currentItem();
    m_logic->Delete(item ? item->text() : QString());
}

void TFormDataLog::TBSetDateTimeClick()
{
    // The popup opens with the unit's clock as last known by the logic.
    const TVKDataLog::Clock c = m_logic->UnitClock();
    SEDay->setValue(c.day);
    SEMonth->setValue(c.month);
    SEYear->setValue(c.year);
    SEHour->setValue(c.hour);
    SEMin->setValue(c.minute);
    SESec->setValue(c.second);
    SPDateTime->adjustSize();
    // adjustSize comes first so the frame has its final size. It is then placed with its corner
    // under the middle of the button's bottom edge.
    SPDateTime->move(TBSetDateTime->mapToGlobal(QPoint(TBSetDateTime->width() / 2, TBSetDateTime->height())));
    SPDateTime->show();
    SPDateTime->raise();
}

void TFormDataLog::BtnSendCustomTimeClick()
{
    TVKDataLog::Clock c;
    c.day = SEDay->value();
    c.month = SEMonth->value();
    c.year = SEYear->value();
    c.hour = SEHour->value();
    c.minute = SEMin->value();
    c.second = SESec->value();
    m_logic->SendCustomTime(c);
}

void TFormDataLog::TBConfigClick()
{
    // The logic is told first, then the popup opens under the button in the same way as the clock
    // popup.
    m_logic->ConfigClick();
    SPConfig->adjustSize();
    SPConfig->move(TBConfig->mapToGlobal(QPoint(TBConfig->width() / 2, TBConfig->height())));
    SPConfig->show();
    SPConfig->raise();
}

void TFormDataLog::TBDataExplorerClick(bool down)
{
    AdvPanel1->setVisible(down);
    // For example, with AdvPanel2 300 wide the window asks for 270 + 300 + 50 + 600 = 1220.
    // Switched off, it goes back to 285.
    int w = down ? LeftWidth + LogViewer->AdvPanel2->width() + 50 + 600 : LeftWidth + 15;
    // The explorer takes the room the screen has, no more: a window past the screen's edge hides
    // what it was widened to show.
    w = std::min(w, VKWindowPlacement::RoomOnScreen(this).width());
    setFixedWidth(w);
    // After resizing, the window is moved back within the screen if the new width pushed it past
    // an edge.
    VKWindowPlacement::KeepInScreen(this);
}

bool TFormDataLog::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(e);
        // Only Ctrl, Alt and Shift are compared, so Ctrl+Alt+Shift+click does not count, while
        // other modifier keys are ignored.
        const auto mods = m->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        if (m->button() == Qt::LeftButton && mods == (Qt::ControlModifier | Qt::AltModifier))
            m_logic->ServiceGesture();
    }
    // The press is never consumed, so the labels still get it.
    return QWidget::eventFilter(o, e);
}

void TFormDataLog::closeEvent(QCloseEvent *e)
{
    if (m_logic->Waiting()) {
        // A handler below this event waits in a nested event loop: the window would be destroyed
        // under it. The close is carried out as soon as that wait is over.
        e->ignore();
        if (!m_deferredClose) {
            // Created once and reused. It checks every 20 ms, and its close() goes through this
            // handler again, now with the wait over.
            m_deferredClose = new QTimer(this);
            m_deferredClose->setInterval(20);
            connect(m_deferredClose, &QTimer::timeout, this, [this] {
                if (m_logic->Waiting())
                    return;
                m_deferredClose->stop();
                close();
            });
        }
        m_deferredClose->start();
        return;
    }
    // Both popups are hidden first, since they are separate tool windows.
    SPConfig->hide();
    SPDateTime->hide();
    m_logic->Close();
    if (VKMsg)
        VKMsg->VKCloseNotice();
    if (FormDataLog == this)
        FormDataLog = nullptr;
    // The form is deleted only after a close that is accepted here.
    setAttribute(Qt::WA_DeleteOnClose);
    e->accept();
}
