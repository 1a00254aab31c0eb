/*
 * Builds the communication log window. A list of entries on the left switches a stack of pages on
 * the right, and a hex/decimal converter sits below. Each log page shows a TVKLogList through a
 * VKLogListView, which pulls new lines from its list after queued notifications and keeps at most
 * MaxLines of them. Check boxes forward to the flags object m_flags, and buttons clear lists, save
 * the log or run ShowTestWindow. The status memo refreshes on selection, on show and on Refresh,
 * and the memory page refreshes on selection, on the "mem" link and on ticks of the scope timer.
 * VKDock and VKUndock move the same widget between a host page and a window of its own.
 */
#include "FormMSG.h"

#include "IniFile.h"
#include "TVKSerPortMBus.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKRichText.h"
#include "frmMBTestCom.h"

#include <QCheckBox>
#include <QCursor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolTip>
#include <QVBoxLayout>

// Global pointer to the window. The destructor clears it only when it still points at this
// instance.
TFormMSG *FormMSG = nullptr;

// ---- list view ----

VKLogListView::VKLogListView(TVKLogList *list, QWidget *parent) : QTextBrowser(parent), m_list(list)
{
    // Links in the lines are not followed. Hovering them instead emits highlighted, which NewList
    // connects to ShowHint.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // The document keeps at most MaxLines blocks, and appending past that drops the oldest ones.
    document()->setMaximumBlockCount(TVKLogList::MaxLines);
    // Always queued, also for lines of the GUI thread: the view catches up with the list in the
    // list's own order, so notifications of several threads cannot reorder lines.
    connect(list, &TVKLogList::LineAdded, this, [this] { CatchUp(); }, Qt::QueuedConnection);
    // Cleared is queued like LineAdded. Reset empties the view and reloads whatever the list holds
    // when it runs.
    connect(list, &TVKLogList::Cleared, this, [this] { Reset(); }, Qt::QueuedConnection);
    Reset();
}

void VKLogListView::CatchUp()
{
    // Fetches the lines the list holds after position m_mark and appends each one, converted from
    // the log's rich-text form to Qt HTML.
    const QStringList lines = m_list->LinesSince(m_mark);
    for (const QString &l : lines)
        append(VKRichText::toQtHtml(l));
}

void VKLogListView::Reset()
{
    clear();
    // Mark 0 makes the following CatchUp fetch from the start of the list.
    m_mark = 0;
    CatchUp();
}

int VKLogListView::LineCount() const
{
    // An empty document still has one block, so it counts as 0 lines, not 1.
    return document()->isEmpty() ? 0 : document()->blockCount();
}

// ---- window ----

TFormMSG::TFormMSG(QWidget *parent) : TFormMSG(VKCommLog(), parent) {}

TFormMSG::TFormMSG(TVKCommLog &log, QWidget *parent) : QWidget(parent), m_log(log)
{
    setObjectName(QStringLiteral("FormMSG"));
    setWindowTitle(QStringLiteral("Message Log"));
    // Default test action: creates the Modbus test window once, parented to this widget's
    // top-level window, then shows and raises it. Callers may replace ShowTestWindow.
    ShowTestWindow = [this] {
        if (!frmMBTestComm)
            frmMBTestComm = new TfrmMBTestComm(window());
        frmMBTestComm->show();
        frmMBTestComm->raise();
    };
    Build();
    // Built at its first use, when the tables are read: the captions are the built-in English
    // ones until then.
    setWindowTitle(LNG_Text(QStringLiteral("MENU"), QStringLiteral("MessageLog"), windowTitle()));
    LNG_TranslateCaptions(this, QStringLiteral("MSGLOG"));
}

TFormMSG::~TFormMSG()
{
    if (FormMSG == this)
        FormMSG = nullptr;
}

namespace {

template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    return named(new QPushButton(text, parent), name);
}

// Section heading: bold, enabled but not selectable, and carrying no page data, so the click
// handler ignores it.
QListWidgetItem *header(QListWidget *list, const QString &text)
{
    auto *i = new QListWidgetItem(text, list);
    QFont f = i->font();
    f.setBold(true);
    i->setFont(f);
    i->setFlags(Qt::ItemIsEnabled);
    return i;
}

// Page entry, indented under its heading. The page is stored as a QObject pointer in UserRole for
// the click handler, and a null page makes the entry inert.
QListWidgetItem *entry(QListWidget *list, const QString &text, QWidget *page)
{
    auto *i = new QListWidgetItem(QStringLiteral("   ") + text, list);
    i->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(page)));
    return i;
}

} // namespace

VKLogListView *TFormMSG::NewList(TVKLogList *list, const char *name, QWidget *parent)
{
    auto *v = named(new VKLogListView(list, parent), name);
    // Every log view reports hovered links to ShowHint.
    connect(v, &QTextBrowser::highlighted, this, &TFormMSG::ShowHint);
    return v;
}

void TFormMSG::Build()
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    root->addWidget(split);

    AdvVerticalPolyList1 = named(new QListWidget(split), "AdvVerticalPolyList1");
    AdvVerticalPolyList1->setMaximumWidth(180);
    auto *right = new QWidget(split);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    pnlMsg = named(new QStackedWidget(right), "pnlMsg");
    rv->addWidget(pnlMsg, 1);
    // The converter strip sits under the page stack and stays visible whatever page is shown.
    rv->addWidget(BuildConverter());
    // Extra width goes to the right pane, while the entry list is capped at 180 pixels.
    split->setStretchFactor(1, 1);

    pnlCom = BuildComPage();
    pnlRead = BuildReadPage();
    pnlWrite = BuildWritePage();
    pnlLogFunction = BuildLogMsgPage();
    pnlStatus = BuildStatusPage();
    APMem = BuildMemPage();
    for (QWidget *p : {pnlCom, pnlRead, pnlWrite, pnlLogFunction, pnlStatus, APMem})
        pnlMsg->addWidget(p);

    header(AdvVerticalPolyList1, QStringLiteral("PORT"));
    LIPortCom = entry(AdvVerticalPolyList1, QStringLiteral("COM"), pnlCom);
    // The Ethernet entry has no page and stays hidden.
    LIPortEth = entry(AdvVerticalPolyList1, QStringLiteral("Ethernet"), nullptr);
    LIPortEth->setHidden(true);
    header(AdvVerticalPolyList1, QStringLiteral("MODBUS"));
    LIModbusRead = entry(AdvVerticalPolyList1, QStringLiteral("READ Area"), pnlRead);
    LIModbusWrite = entry(AdvVerticalPolyList1, QStringLiteral("WRITE Area"), pnlWrite);
    LIModbusLogMsg = entry(AdvVerticalPolyList1, QStringLiteral("Log Msg"), pnlLogFunction);
    LIModbusStatus = entry(AdvVerticalPolyList1, QStringLiteral("Status"), pnlStatus);
    header(AdvVerticalPolyList1, QStringLiteral("SYSTEM"));
    LISysMem = entry(AdvVerticalPolyList1, QStringLiteral("Memory"), APMem);
    // Only entries with a stored page switch pages. Headings and the Ethernet entry carry none.
    connect(AdvVerticalPolyList1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (auto *page = qobject_cast<QWidget *>(item->data(Qt::UserRole).value<QObject *>()))
            SelectPage(page);
    });
    AdvVerticalPolyList1->setCurrentItem(LIPortCom);
    pnlMsg->setCurrentWidget(pnlCom);

    // The memory scope ticks once a second, but only while CBScopeEnable is ticked.
    ScopeTimer.setInterval(1000);
    connect(&ScopeTimer, &QTimer::timeout, this, &TFormMSG::ScopeTick);
}

QWidget *TFormMSG::BuildComPage()
{
    auto *p = named(new QWidget(this), "pnlCom");
    auto *v = new QVBoxLayout(p);
    // The device lines come from the shared log object, while the actions list belongs to this
    // window.
    MemoMsgDev = NewList(&m_log.MemoMsgDev, "MemoMsgDev", p);
    MemoActions = NewList(&ActionsList, "MemoActions", p);
    auto *clearDev = button(QStringLiteral("CLEAR"), "BtnClearDev", p);
    auto *clearActions = button(QStringLiteral("CLEAR"), "BtnClearActions", p);
    BtnTestCom = button(QStringLiteral("Test"), "BtnTestCom", p);
    auto *row = new QHBoxLayout;
    row->addWidget(clearDev);
    row->addWidget(BtnTestCom);
    row->addStretch(1);
    v->addWidget(MemoMsgDev, 2);
    v->addLayout(row);
    v->addWidget(MemoActions, 1);
    v->addWidget(clearActions, 0, Qt::AlignLeft);
    // CLEAR empties the list itself, and the view follows through the queued Cleared notification.
    connect(clearDev, &QPushButton::clicked, this, [this] { m_log.MemoMsgDev.Clear(); });
    connect(clearActions, &QPushButton::clicked, this, [this] { ActionsList.Clear(); });
    connect(BtnTestCom, &QPushButton::clicked, this, [this] {
        if (ShowTestWindow)
            ShowTestWindow();
    });
    return p;
}

QWidget *TFormMSG::BuildReadPage()
{
    auto *p = named(new QWidget(this), "pnlRead");
    auto *v = new QVBoxLayout(p);
    MemoMsgLog = NewList(&m_log.MemoMsgLog, "MemoMsgLog", p);
    CBLog = named(new QCheckBox(QStringLiteral("En Log"), p), "CBLog");
    zcCheckBox2 = named(new QCheckBox(QStringLiteral("Only Error"), p), "zcCheckBox2");
    CheckBox1 = named(new QCheckBox(QStringLiteral("En Detail"), p), "CheckBox1");
    auto *clear = button(QStringLiteral("CLEAR"), "BtnClearRead", p);
    BtnSaveLogRead = button(QStringLiteral("Save Log"), "BtnSaveLogRead", p);
    BtnTestRead = button(QStringLiteral("Test"), "BtnTestRead", p);
    auto *row = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{CBLog, zcCheckBox2, CheckBox1})
        row->addWidget(w);
    row->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{clear, BtnSaveLogRead, BtnTestRead})
        row->addWidget(w);
    v->addLayout(row);
    v->addWidget(MemoMsgLog, 1);
    // Each box changes its flag in m_flags when toggled. The window keeps no copy of the setting.
    connect(CBLog, &QCheckBox::toggled, this, [this](bool on) { m_flags.SetLogEnabled(on); });
    connect(zcCheckBox2, &QCheckBox::toggled, this, [this](bool on) { m_flags.SetOnlyError(on); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { m_flags.SetDetail(on); });
    connect(clear, &QPushButton::clicked, this, [this] { m_log.MemoMsgLog.Clear(); });
    // Both Save Log buttons save the whole log object m_log, not only this page's list.
    connect(BtnSaveLogRead, &QPushButton::clicked, this, [this] { SaveLog(); });
    connect(BtnTestRead, &QPushButton::clicked, this, [this] {
        if (ShowTestWindow)
            ShowTestWindow();
    });
    return p;
}

QWidget *TFormMSG::BuildWritePage()
{
    auto *p = named(new QWidget(this), "pnlWrite");
    auto *v = new QVBoxLayout(p);
    MemoMsgWriteLog = NewList(&m_log.MemoMsgWriteLog, "MemoMsgWriteLog", p);
    zcCheckBox1 = named(new QCheckBox(QStringLiteral("En Polling Log"), p), "zcCheckBox1");
    auto *clear = button(QStringLiteral("CLEAR"), "BtnClearWrite", p);
    BtnSaveLogWrite = button(QStringLiteral("Save Log"), "BtnSaveLogWrite", p);
    auto *row = new QHBoxLayout;
    row->addWidget(zcCheckBox1);
    row->addStretch(1);
    row->addWidget(clear);
    row->addWidget(BtnSaveLogWrite);
    v->addLayout(row);
    v->addWidget(MemoMsgWriteLog, 1);
    connect(zcCheckBox1, &QCheckBox::toggled, this, [this](bool on) { m_flags.SetWriteLogEnabled(on); });
    connect(clear, &QPushButton::clicked, this, [this] { m_log.MemoMsgWriteLog.Clear(); });
    connect(BtnSaveLogWrite, &QPushButton::clicked, this, [this] { SaveLog(); });
    return p;
}

QWidget *TFormMSG::BuildLogMsgPage()
{
    auto *p = named(new QWidget(this), "pnlLogFunction");
    auto *v = new QVBoxLayout(p);
    memoLogMsg = NewList(&LogMsgList, "memoLogMsg", p);
    CBLogLoggingFunc = named(new QCheckBox(QStringLiteral("En Polling Log"), p), "CBLogLoggingFunc");
    CBLogLoggingFuncShowData = named(new QCheckBox(QStringLiteral("Show Data"), p), "CBLogLoggingFuncShowData");
    auto *clear = button(QStringLiteral("CLEAR"), "BtnClearLogMsg", p);
    auto *row = new QHBoxLayout;
    row->addWidget(CBLogLoggingFunc);
    row->addWidget(CBLogLoggingFuncShowData);
    row->addStretch(1);
    row->addWidget(clear);
    v->addLayout(row);
    v->addWidget(memoLogMsg, 1);
    // Besides the shared flag, this box sets m_logMsgOn, which VKAddLogMsg reads from any thread;
    // that is why the flag is atomic.
    connect(CBLogLoggingFunc, &QCheckBox::toggled, this, [this](bool on) {
        m_logMsgOn = on;
        m_flags.SetLogEnabled(on);
    });
    connect(CBLogLoggingFuncShowData, &QCheckBox::toggled, this, [this](bool on) { m_flags.SetLogEnabled(on); });
    connect(clear, &QPushButton::clicked, this, [this] { LogMsgList.Clear(); });
    return p;
}

QWidget *TFormMSG::BuildStatusPage()
{
    auto *p = named(new QWidget(this), "pnlStatus");
    auto *v = new QVBoxLayout(p);
    // Starts with the translated "No Data" text, which the first refresh that yields status lines
    // replaces.
    memoSettings = named(new QPlainTextEdit(LNG_Text(QStringLiteral("MSGLOG"), QStringLiteral("No Data"), QStringLiteral("No Data")), p), "memoSettings");
    memoSettings->setReadOnly(true);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    memoSettings->setFont(mono);
    BtnRefreshStatus = button(QStringLiteral("Refresh"), "BtnRefreshStatus", p);
    v->addWidget(memoSettings, 1);
    v->addWidget(BtnRefreshStatus, 0, Qt::AlignLeft);
    connect(BtnRefreshStatus, &QPushButton::clicked, this, &TFormMSG::GetRSPortStatus);
    return p;
}

QWidget *TFormMSG::BuildMemPage()
{
    auto *p = named(new QWidget(this), "APMem");
    auto *v = new QVBoxLayout(p);
    lblMemCaption = named(new QLabel(QStringLiteral("<B>%1</B>").arg(LNG_Text(QStringLiteral("MSGLOG"), QStringLiteral("MemoryCaption"), QStringLiteral("MEMORY"))), p), "lblMemCaption");
    MemText = named(new QTextBrowser(p), "MemText");
    MemText->setOpenLinks(false);
    VrScope = named(new QProgressBar(p), "VrScope");
    CBScopeEnable = named(new QCheckBox(QStringLiteral("Enable"), p), "CBScopeEnable");
    v->addWidget(lblMemCaption);
    v->addWidget(MemText, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(VrScope, 1);
    row->addWidget(CBScopeEnable);
    v->addLayout(row);
    // Only a link whose target is exactly "mem" refreshes the memory page at once.
    connect(MemText, &QTextBrowser::anchorClicked, this, [this](const QUrl &u) {
        if (u.toString() == QLatin1String("mem"))
            ScopeTick();
    });
    // Ticking starts the one-second scope timer, and unticking stops it.
    connect(CBScopeEnable, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ScopeTimer.start();
        else
            ScopeTimer.stop();
    });
    return p;
}

QWidget *TFormMSG::BuildConverter()
{
    auto *strip = named(new QWidget(this), "Panel10");
    auto *h = new QHBoxLayout(strip);
    h->setContentsMargins(4, 2, 4, 2);
    txtHex = named(new QLineEdit(strip), "txtHex");
    txtDec = named(new QLineEdit(strip), "txtDec");
    txtDec->setReadOnly(true);
    txtDec2 = named(new QSpinBox(strip), "txtDec2");
    txtDec2->setRange(0, 4096);
    txtHex2 = named(new QLineEdit(strip), "txtHex2");
    txtHex2->setReadOnly(true);
    h->addWidget(new QLabel(QStringLiteral("Hex $"), strip));
    h->addWidget(txtHex);
    h->addWidget(new QLabel(QStringLiteral("= Dec"), strip));
    h->addWidget(txtDec);
    h->addSpacing(20);
    h->addWidget(new QLabel(QStringLiteral("Dec"), strip));
    h->addWidget(txtDec2);
    h->addWidget(new QLabel(QStringLiteral("= Hex"), strip));
    h->addWidget(txtHex2);
    // Each keystroke in the hex field updates the read-only decimal field. Changing the 0..4096
    // decimal box updates the read-only hex field.
    connect(txtHex, &QLineEdit::textChanged, this,
            [this](const QString &t) { txtDec->setText(QString::number(VKHexTextToDec(t))); });
    connect(txtDec2, &QSpinBox::valueChanged, this, [this](int v) { txtHex2->setText(VKDecToHexText(v)); });
    return strip;
}

void TFormMSG::SelectPage(QWidget *page)
{
    // A null page does nothing.
    if (!page)
        return;
    pnlMsg->setCurrentWidget(page);
    // Status and memory pages are refreshed each time they are selected. The log pages keep
    // themselves up to date.
    if (page == pnlStatus)
        GetRSPortStatus();
    else if (page == APMem)
        ScopeTick();
}

void TFormMSG::GetRSPortStatus()
{
    TVKSerPortMBus *port = Port();
    // With no port, or when the port yields no status lines, the memo keeps its previous text.
    if (!port)
        return;
    const QStringList lines = VKPortStatusLines(*port);
    if (lines.isEmpty())
        return;
    memoSettings->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFormMSG::VKRefreshMem()
{
    // The memory text names the settings file: the open options file, or the default name in the
    // program folder when none is open.
    const QString settings = OPT_File ? OPT_File->fileName() : VKApplicationPath + QStringLiteral("NUXAPP.ini");
    const QStringList files = LanguageFiles ? LanguageFiles() : QStringList();
    MemText->setHtml(VKRichText::toQtHtml(VKMemoryText(VKReadMemStatus(), settings, MainLanguageFile, files)));
}

void TFormMSG::ScopeTick()
{
    const VKMemStatus m = VKReadMemStatus();
    VKRefreshMem();
    // Both values are divided by 1000 and capped at INT_MAX to fit the bar's int range. The
    // maximum is rounded to nearest and the used amount rounded down. For example, TotalPhys
    // 8000600 and AvailPhys 3000000 give maximum 8001 and value 5000. The inner qMin keeps an
    // AvailPhys above TotalPhys from wrapping the unsigned subtraction.
    VrScope->setMaximum(int(qMin<quint64>((m.TotalPhys + 500) / 1000, INT_MAX)));
    VrScope->setValue(int(qMin<quint64>((m.TotalPhys - qMin(m.AvailPhys, m.TotalPhys)) / 1000, INT_MAX)));
}

bool TFormMSG::SaveLog()
{
    VKFileRequest req;
    req.mode = VKFileRequest::Save;
    req.parent = this;
    const auto text = [](const char *key) { return LNG_Text(QStringLiteral("MSGLOG"), QString::fromLatin1(key), QString::fromLatin1(key)); };
    req.caption = text("Save Log");
    // The suggested file comes from VKCommLogDefaultFile. The caption and filter texts fall back
    // to their own keys when no translation exists.
    req.dir = VKCommLogDefaultFile();
    req.filter = text("Text") + QStringLiteral(" (*.txt);;") + text("All") + QStringLiteral(" (*)");
    const VKFileAnswer a = VKAskFile(req);
    // An empty name means the dialog was cancelled: nothing is written and the method returns
    // false.
    if (a.fileName.isEmpty())
        return false;
    return VKCommLogSave(a.fileName, m_log);
}

void TFormMSG::VKAddLogMsg(const QString &line)
{
    // May be called from any thread. The line is kept only while the Log Msg box is ticked, and
    // the view receives it through the list's queued LineAdded.
    if (m_logMsgOn)
        LogMsgList.Append(line);
}

void TFormMSG::ShowHint(const QUrl &link)
{
    // An empty link, sent when the pointer leaves a link, or a link without a hint hides the
    // tooltip.
    const QString hint = link.isEmpty() ? QString() : VKAnchorHint(link.toString());
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), VKRichText::toQtHtml(hint), this);
}

void TFormMSG::VKDock(QWidget *page)
{
    if (!page)
        return;
    // The widget becomes a plain child of the page. setWindowFlags hides it, which is why show()
    // is called at the end.
    setParent(page);
    setWindowFlags(Qt::Widget);
    // A page without a layout gets a margin-free vertical one, so the window fills the page.
    if (!page->layout()) {
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(this);
    m_docked = true;
    show();
}

void TFormMSG::VKUndock(const QSize &size)
{
    // Removed from the host's layout before reparenting, so the page keeps no item for it.
    if (QWidget *p = parentWidget(); p && p->layout())
        p->layout()->removeWidget(this);
    setParent(nullptr);
    setWindowFlags(Qt::Window);
    // Where it stood on the page is no place for a window: it opens where windows open.
    setAttribute(Qt::WA_Moved, false);
    m_docked = false;
    // An invalid size keeps the current one.
    if (size.isValid())
        resize(size);
    show();
    // Brought to the front and given focus, so the new window is not left behind the main window.
    raise();
    activateWindow();
}

void TFormMSG::showEvent(QShowEvent *e)
{
    // Refreshes the status memo each time the window, or the page it is docked in, becomes
    // visible.
    GetRSPortStatus();
    QWidget::showEvent(e);
}

#include "moc_FormMSG.cpp"
