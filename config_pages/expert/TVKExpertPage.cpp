/*
 * Builds the shared Expert page: a tool bar, the grid over TVKExpertTable through a
 * case-insensitive filter proxy, a search footer, a status bar and a pop-up menu. A show that the
 * application makes rebuilds captions and rows, runs the subclass hook and starts the timer if a
 * refresh is wanted; such a hide stops it. Each tick refreshes the table if the subclass allows
 * it, widens the value column once after values arrive, updates the Scanner, and restarts the
 * timer while the page is visible. Grid clicks are mapped back through the proxy to table rows.
 */
#include "TVKExpertPage.h"

#include "FormCallFunction.h"
#include "TPagePreview.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKExpertDelegate.h"
#include "VKFuncLang.h"
#include "VKScanner.h"
#include "VKTestSession.h"
#include "VKWheelPolicy.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// kLinkOk is the Scanner colour while the active strument is not InError; kLinkError is used when
// it is.
const QColor kLinkOk(0xA3, 0xDC, 0xA6);
const QColor kLinkError(Qt::red);
}

TVKExpertPage::TVKExpertPage(TVKExpertTable::Page kind, TVKRecipes *rec, QWidget *parent)
    : QWidget(parent), m_table(kind, this), m_rec(rec)
{
    // Its value cells write to the unit: an edit is written once, when it is committed.
    VKWheelPolicy::MarkLive(this);
    const bool talix = kind == TVKExpertTable::Page::TALIX;
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actPrint = ToolBar->addAction(QStringLiteral("Print"));
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actRefresh = ToolBar->addAction(QStringLiteral("Refresh"));
    actRefresh->setObjectName(QStringLiteral("actRefresh"));
    TBFastTune = new QToolButton(ToolBar);
    TBFastTune->setObjectName(QStringLiteral("TBFastTune"));
    TBFastTune->setText(QStringLiteral("Fast Tune"));
    // The widget action gets the name actFastTune so that subclasses can find it among
    // ToolBar->actions() and hide it.
    ToolBar->addWidget(TBFastTune)->setObjectName(QStringLiteral("actFastTune"));
    actSend = ToolBar->addAction(QStringLiteral("Send"));
    // The object name depends on the page kind, and each subclass sets the caption from the
    // matching language key.
    actSend->setObjectName(talix ? QStringLiteral("actSendFunction") : QStringLiteral("actSendMessage"));
    main->addWidget(ToolBar);

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(&m_table);
    // Column -1 makes the filter match text in any column.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    TabellaStrum = new QTableView(this);
    TabellaStrum->setObjectName(QStringLiteral("TabellaStrum"));
    TabellaStrum->setModel(m_proxy);
    m_delegate = new TVKExpertDelegate(&m_table, this);
    TabellaStrum->setItemDelegate(m_delegate);
    TabellaStrum->setAlternatingRowColors(true);
    // Any trigger may ask for an editor, but the delegate opens one only in the value column of a
    // row the table allows.
    TabellaStrum->setEditTriggers(QAbstractItemView::AllEditTriggers);
    TabellaStrum->setSelectionMode(QAbstractItemView::SingleSelection);
    TabellaStrum->verticalHeader()->hide();
    TabellaStrum->verticalHeader()->setDefaultSectionSize(25);
    TabellaStrum->setContextMenuPolicy(Qt::CustomContextMenu);
    // Starting widths, one per column. The last column is 64 on TALIX pages and 139 otherwise, and
    // it then stretches.
    const int widths[TVKExpertTable::ColCount] = {10, 39, 67, 255, 88, 64, 64, 64, 64, 64, talix ? 64 : 139};
    for (int c = 0; c < TVKExpertTable::ColCount; ++c)
        TabellaStrum->setColumnWidth(c, widths[c]);
    TabellaStrum->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    TabellaStrum->horizontalHeader()->setStretchLastSection(true);
    main->addWidget(TabellaStrum, 1);

    m_footer = new QWidget(this);
    auto *fl = new QHBoxLayout(m_footer);
    fl->setContentsMargins(4, 2, 4, 2);
    edSearch = new QLineEdit(m_footer);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setClearButtonEnabled(true);
    fl->addWidget(edSearch);
    main->addWidget(m_footer);
    // Each keystroke filters the rows by fixed substring. An empty text shows every row.
    connect(edSearch, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);

    StatusBar = new QWidget(this);
    StatusBar->setFixedHeight(40);
    auto *sl = new QHBoxLayout(StatusBar);
    sl->setContentsMargins(6, 2, 6, 2);
    Scanner = new VKScanner(StatusBar);
    Scanner->setObjectName(QStringLiteral("Scanner"));
    Scanner->setEnabled(false);
    sl->addWidget(Scanner);
    lblStsCom = new QLabel(StatusBar);
    lblStsCom->setObjectName(QStringLiteral("lblStsCom"));
    lblStsCom->setMinimumWidth(60);
    sl->addWidget(lblStsCom);
    lblModel = new QLabel(QStringLiteral("Model"), StatusBar);
    lblModel->setObjectName(QStringLiteral("lblModel"));
    lblModel->setMinimumWidth(140);
    sl->addWidget(lblModel);
    lblOption = new QLabel(QStringLiteral("Option"), StatusBar);
    lblOption->setObjectName(QStringLiteral("lblOption"));
    sl->addWidget(lblOption);
    lblLastError = new QLabel(QStringLiteral("Last Error: No error"), StatusBar);
    lblLastError->setObjectName(QStringLiteral("lblLastError"));
    lblLastError->hide();
    sl->addWidget(lblLastError);
    sl->addStretch(1);
    main->addWidget(StatusBar);

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    actSearch = PopMenu->addAction(QStringLiteral("Search"));
    actSearch->setObjectName(QStringLiteral("actSearch"));
    actSearch->setCheckable(true);
    // Search starts checked because the footer starts visible; the two stay in step through
    // actSearchExecute.
    actSearch->setChecked(true);
    PopMenu->addAction(actPrint);
    PopMenu->addAction(actRefresh);

    // TALIX pages tick every 100 ms and the others every 10 ms. Each tick stops and restarts the
    // timer, so the interval counts from the end of the previous tick.
    tmrFrefreshTab.setInterval(talix ? 100 : 10);
    tmrFrefreshTab.setSingleShot(false);
    connect(&tmrFrefreshTab, &QTimer::timeout, this, &TVKExpertPage::tmrFrefreshTabTimer);

    connect(actPrint, &QAction::triggered, this, &TVKExpertPage::actPrintExecute);
    connect(actRefresh, &QAction::triggered, this, &TVKExpertPage::VKReadLabel);
    connect(actSearch, &QAction::triggered, this, &TVKExpertPage::actSearchExecute);
    connect(actSend, &QAction::triggered, this, &TVKExpertPage::actSendExecute);
    connect(TabellaStrum, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopMenu->popup(TabellaStrum->viewport()->mapToGlobal(p)); });
    // The grid shows the proxy's rows. Clicks and the current cell are mapped to table rows, so a
    // filtered row still addresses its own parameter.
    connect(TabellaStrum, &QTableView::clicked, this, [this](const QModelIndex &i) {
        const QModelIndex s = m_proxy->mapToSource(i);
        TabellaStrumClickCell(s.row(), s.column());
    });
    connect(TabellaStrum->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        const QModelIndex s = m_proxy->mapToSource(i);
        TabellaStrumSelectCell(s.row(), s.column());
    });
    // Only the recipe is set here. The rows are built by VKReadLabel, at the latest when the page
    // is first shown.
    m_table.SetRecipe(rec);
}

TVKExpertPage::~TVKExpertPage() = default;

// A page made with a null recipe follows PActiveRec, so it shows whichever recipe is active at the
// time.
TVKRecipes *TVKExpertPage::Recipe() const { return m_rec ? m_rec : PActiveRec; }

QString TVKExpertPage::caption(const char *key) const
{
    // Every caption comes from the EXPERTSV3PH section, on both Expert pages.
    return LNG_GetString(QStringLiteral("EXPERTSV3PH"), QString::fromLatin1(key));
}

void TVKExpertPage::VKLanguage()
{
    actPrint->setText(caption("actPrint"));
    actSearch->setText(caption("actSearch"));
    lblModel->setText(caption("lblModel"));
    lblOption->setText(caption("lblOption"));
    lblLastError->setText(caption("lblLastError"));
    TBFastTune->setText(caption("actFastTune"));
    edSearch->setPlaceholderText(caption("edSearch"));
    // The headers come from the recipe's section: rebuilt with the rows.
    if (m_table.Rows() > 0)
        VKReadLabel();
}

void TVKExpertPage::VKReadLabel()
{
    // The recipe is set again first. A page that follows PActiveRec then picks up a new active
    // recipe before its rows are rebuilt.
    m_table.SetRecipe(Recipe());
    m_table.VKReadLabel();
    // The names, descriptions and list texts of a table are as long as their language makes
    // them: the columns grow to show them (up to a limit; the cell's hint holds the whole text).
    fitColumn(TVKExpertTable::ColName, 67, 200);
    fitColumn(TVKExpertTable::ColDesc, 255, 420);
    m_fitValues = true;   // once the first tick has filled them
}

void TVKExpertPage::fitColumn(int column, int least, int most)
{
    TabellaStrum->resizeColumnToContents(column);
    // The fitted width plus an 8-pixel margin is clamped. For example, a name column fitted to 230
    // becomes 238 and is cut to 200; one fitted to 40 becomes 48 and is raised to 67.
    TabellaStrum->setColumnWidth(column, qBound(least, TabellaStrum->columnWidth(column) + 8, most));
}

void TVKExpertPage::startRefresh()
{
    // The wish is kept while the page is hidden, and showEvent starts the timer once the page
    // appears.
    m_refreshWanted = true;
    if (isVisible())
        tmrFrefreshTab.start();
}

void TVKExpertPage::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system and rebuild nothing. Only shows made by the
    // application run the sequence below.
    if (e->spontaneous())
        return;
    AssegnaRicetta();
    VKLanguage();
    // The rows are rebuilt before formShown, so the subclass's GoOnLine starts the refresh over a
    // filled table.
    VKReadLabel();
    formShown();
    if (m_refreshWanted)
        tmrFrefreshTab.start();
}

void TVKExpertPage::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Only a hide made by the application stops the timer; a spontaneous hide leaves it running.
    if (!e->spontaneous())
        tmrFrefreshTab.stop();
}

void TVKExpertPage::updateScanner()
{
    IVKTestPoller *poller = m_table.Poller();
    // The Scanner is enabled and running only while the table has a poller that exists.
    const bool running = poller && poller->Exists();
    Scanner->setEnabled(running);
    Scanner->setRunning(running);
    TVKStrumMBus *s = VKActiveTestUnit().Strum();
    Scanner->setActiveColour(s && s->InError ? kLinkError : kLinkOk);
}

void TVKExpertPage::tmrFrefreshTabTimer()
{
    // Stopping first makes the next interval count from the end of this tick, not from its start.
    tmrFrefreshTab.stop();
    if (tickAllowed())
        m_table.RefreshTick();
    // The value column is widened once per row rebuild, on the first tick that finds written
    // cells. m_fitValues stays false until the next VKReadLabel.
    if (m_fitValues && m_table.CellsWritten() > 0) {
        m_fitValues = false;
        fitColumn(TVKExpertTable::ColValue, 88, 220);
    }
    updateScanner();
    if (m_refreshWanted && isVisible())
        tmrFrefreshTab.start();
}

void TVKExpertPage::TabellaStrumClickCell(int row, int column)
{
    // Column 0 passes the row to SetValueClick. The number column shows the 1-based row as the
    // page's tooltip, so row 0 shows 1.
    if (column == TVKExpertTable::Col0)
        m_table.SetValueClick(row);
    else if (column == TVKExpertTable::ColNum)
        setToolTip(QString::number(row + 1));
}

void TVKExpertPage::TabellaStrumSelectCell(int row, int column)
{
    TabRow = row;
    TabCol = column;
}

void TVKExpertPage::actPrintExecute()
{
    const TVKRecipes *r = Recipe();
    // Without a recipe the preview gets an empty title.
    VKShowGridPreview(this, TabellaStrum, r ? r->ModelDisplay : QString());
}

void TVKExpertPage::actSearchExecute()
{
    m_footer->setVisible(actSearch->isChecked());
    if (!actSearch->isChecked())
        edSearch->clear();
}

void TVKExpertPage::actSendExecute()
{
    // The form is created on the first Send, with the window as parent. Later Sends show and raise
    // the same form.
    if (!FormCallFunction)
        FormCallFunction = new TFormCallFunction(window());
    FormCallFunction->show();
    FormCallFunction->raise();
}
