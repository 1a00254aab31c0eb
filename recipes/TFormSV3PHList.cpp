/*
 * A tool window lists a recipe's parameters in a grid, with the help of the current parameter in a
 * panel below. TVKParamListModel holds the parameters and decides which rows are visible.
 * TVKParamListGroupProxy shows them with group header rows and maps grid rows to parameter rows
 * (ParamRow, GridRow), and TVKParamListDelegate edits the value column. The model's signals drive
 * applyColumns, which hides columns, and applyFilter, which hides rows and can queue a regroup. A
 * new current cell loads its help. Regrouping remembers the current parameter, clears the current
 * cell, rebuilds the proxy and then selects that parameter again in its new grid row.
 */
#include "TFormSV3PHList.h"

#include <algorithm>
#include "TVKRecipes.h"
#include "VKParamList.h"
#include "VKParamListDelegate.h"
#include "VKParamListGroup.h"
#include "VKRichText.h"
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFormSV3PHList::TFormSV3PHList(TVKRecipesSV3PH *rec, QWidget *parent) : QWidget(parent)
{
    // A tool window with a white background, which the help panel shares through the same palette.
    setWindowFlag(Qt::Tool);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_model = new TVKParamListModel(rec, this);
    m_grid = new TVKParamListGroupProxy(m_model, this);
    m_delegate = new TVKParamListDelegate(m_model, this);

    TabellaStrum = new QTableView(this);
    TabellaStrum->setObjectName(QStringLiteral("TabellaStrum"));
    TabellaStrum->setModel(m_grid);
    TabellaStrum->setItemDelegateForColumn(TVKParamListModel::ColValue, m_delegate);
    // CurrentChanged opens the editor as soon as a cell becomes current. Combined with moveDown,
    // Enter goes straight into the next value.
    TabellaStrum->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    TabellaStrum->setSelectionMode(QAbstractItemView::SingleSelection);
    TabellaStrum->verticalHeader()->hide();
    TabellaStrum->verticalHeader()->setDefaultSectionSize(25);
    TabellaStrum->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont headerFont(QStringLiteral("Tahoma"));
    headerFont.setBold(true);
    TabellaStrum->horizontalHeader()->setFont(headerFont);
    // A right click on the header groups the grid by that column.
    TabellaStrum->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabellaStrum->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // logicalIndexAt gives -1 outside any section, and such clicks are ignored.
        const int logical = TabellaStrum->horizontalHeader()->logicalIndexAt(pos);
        if (logical >= 0)
            HeaderRightClicked(logical);
    });
    // Design widths in column order, ten entries, one per column up to ColCount.
    const int widths[] = {10, 32, 64, 336, 149, 50, 38, 30, 30, 25};
    for (int c = 0; c < TVKParamListModel::ColCount; ++c)
        TabellaStrum->setColumnWidth(c, widths[c]);
    // The number column holds four digits (parameter 2010) in this platform's font.
    const int fourDigits = TabellaStrum->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12;
    TabellaStrum->setColumnWidth(TVKParamListModel::ColNum, std::max(widths[TVKParamListModel::ColNum], fourDigits));

    pnlHelp = new QLabel(this);
    pnlHelp->setObjectName(QStringLiteral("pnlHelp"));
    pnlHelp->setTextFormat(Qt::RichText);
    pnlHelp->setWordWrap(true);
    pnlHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pnlHelp->setFont(QFont(QStringLiteral("Verdana")));
    pnlHelp->setAutoFillBackground(true);
    pnlHelp->setPalette(pal);
    ScrollHelp = new QScrollArea(this);
    ScrollHelp->setWidget(pnlHelp);
    ScrollHelp->setWidgetResizable(true);

    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->addWidget(TabellaStrum);
    Splitter->addWidget(ScrollHelp);
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter);

    connect(m_model, &TVKParamListModel::filterChanged, this, &TFormSV3PHList::applyFilter);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFormSV3PHList::applyColumns);
    // Help follows the current cell.
    connect(TabellaStrum->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFormSV3PHList::loadHelp);
    // Enter moves down to the next row shown.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
        // Only Enter (SubmitModelCache) moves on. Escape and focus changes leave the cursor in
        // place.
        if (hint == QAbstractItemDelegate::SubmitModelCache)
            moveDown();
    });
    applyColumns();
}

TFormSV3PHList::~TFormSV3PHList()
{
    // The recipe's pointer is cleared only while it still points at this form, so another form
    // registered since is not touched.
    if (TVKRecipesSV3PH *rec = Recipe())
        if (rec->PSimpleList == this)
            rec->PSimpleList = nullptr;
}

TVKRecipesSV3PH *TFormSV3PHList::Recipe() const { return m_model->Recipe(); }

void TFormSV3PHList::VKReadLabel(uint16_t refType)
{
    // New labels can change which columns apply, so the columns are set again.
    m_model->VKReadLabel(refType);
    applyColumns();
}

void TFormSV3PHList::VKHideNotUse(int start, int end)
{
    // The help panel is cleared before rows are hidden, as the current parameter may vanish.
    pnlHelp->clear();
    m_model->VKHideNotUse(start, end);
}

QModelIndex TFormSV3PHList::GridIndex(int paramRow, int column) const
{
    // Parameter rows and grid rows differ once group headers are inserted.
    return m_grid->index(m_grid->GridRow(paramRow), column);
}

void TFormSV3PHList::HeaderRightClicked(int logicalColumn)
{
    // The grid as shown has the group column taken out: the model counts columns that way.
    const int group = m_model->GroupColumn;
    // For example, with group column 4 hidden, a click on logical column 6 is passed on as 5.
    const int shown = group >= 0 && logicalColumn > group ? logicalColumn - 1 : logicalColumn;
    if (m_model->HeaderRightClick(shown))
        regroup();
}

void TFormSV3PHList::regroup()
{
    // Leaving the cell first commits and closes an open editor: the rows are about to move.
    const QModelIndex cur = TabellaStrum->currentIndex();
    // The parameter is kept rather than the grid row, because grid rows shift when regrouping.
    const int param = cur.isValid() ? m_grid->ParamRow(cur.row()) : -1;
    TabellaStrum->setCurrentIndex(QModelIndex());
    m_grid->Regroup();
    applyColumns();
    if (param >= 0)
        TabellaStrum->setCurrentIndex(GridIndex(param, cur.column()));
}

// Every column is shown first, so a column hidden for an earlier grouping or Hex setting comes
// back. Then Hex follows ShowHex, three columns stay hidden, and the group column is hidden. Row
// hiding is redone last.
void TFormSV3PHList::applyColumns()
{
    for (int c = 0; c < TVKParamListModel::ColCount; ++c)
        TabellaStrum->setColumnHidden(c, false);
    TabellaStrum->setColumnHidden(TVKParamListModel::ColHex, !m_model->ShowHex());
    for (int c : {int(TVKParamListModel::ColGrp), int(TVKParamListModel::ColShow), int(TVKParamListModel::ColReadOnly)})
        TabellaStrum->setColumnHidden(c, true);
    if (m_model->GroupColumn >= 0)
        TabellaStrum->setColumnHidden(m_model->GroupColumn, true);
    if (TVKRecipesSV3PH *rec = Recipe())
        TabellaStrum->setColumnWidth(TVKParamListModel::ColName, rec->ParNameFont == QLatin1String("7 Segment") ? 64 : 150);
    applyFilter();
}

void TFormSV3PHList::applyFilter()
{
    // A changed value may move a row to another group: regrouped once the edit that changed it
    // has finished (its editor still belongs to the rows as they are).
    if (m_grid->GroupsChanged() && !m_regroupPending) {
        // The flag keeps a single regroup queued however often the filter changes first. The zero
        // timer runs it after the current event returns.
        m_regroupPending = true;
        QTimer::singleShot(0, this, [this] {
            m_regroupPending = false;
            regroup();
        });
    }
    // Hiding rows one by one repaints each time: a list of 2000 rows is switched in one go.
    TabellaStrum->setUpdatesEnabled(false);
    // Group rows may have moved, so every span is removed and set again below.
    TabellaStrum->clearSpans();
    const int rows = m_grid->rowCount();
    for (int r = 0; r < rows; ++r) {
        bool shown = false;
        if (m_grid->IsGroupRow(r)) {
            // A group header is shown while one of its rows is.
            for (int member : m_grid->GroupMembers(r))
                shown = shown || m_model->RowVisible(member);
            // A group header spans the whole row.
            TabellaStrum->setSpan(r, 0, 1, TVKParamListModel::ColCount);
        } else {
            shown = m_model->RowVisible(m_grid->ParamRow(r));
        }
        TabellaStrum->setRowHidden(r, !shown);
    }
    TabellaStrum->setUpdatesEnabled(true);
}

void TFormSV3PHList::loadHelp()
{
    const QModelIndex cur = TabellaStrum->currentIndex();
    const int param = cur.isValid() ? m_grid->ParamRow(cur.row()) : -1;
    // Help is cleared when there is no current cell or the grid row maps to no parameter.
    pnlHelp->setText(param >= 0 ? VKRichText::toQtHtml(m_model->LoadHelp(param)) : QString());
}

void TFormSV3PHList::moveDown()
{
    const QModelIndex cur = TabellaStrum->currentIndex();
    if (!cur.isValid())
        return;
    // Skips hidden rows and group headers, keeping the column. On the last shown row the cursor
    // stays.
    for (int r = cur.row() + 1; r < m_grid->rowCount(); ++r)
        if (!TabellaStrum->isRowHidden(r) && !m_grid->IsGroupRow(r)) {
            TabellaStrum->setCurrentIndex(m_grid->index(r, cur.column()));
            return;
        }
}

void TFormSV3PHList::showEvent(QShowEvent *e)
{
    // AssegnaRicetta runs each time the window is shown, before the base handling.
    AssegnaRicetta();
    QWidget::showEvent(e);
}

void TFormSV3PHList::closeEvent(QCloseEvent *e)
{
    // Closing always asks for the summary to be refreshed and is never refused.
    emit summaryRefreshRequested();
    e->accept();
}

void TFormSV3PHList::InstallFactory()
{
    // Registers how list forms are made: each one gets the recipe and the object name, and reads
    // its labels with reference type 0.
    VKSetListFormFactory([](TVKRecipesSV3PH &rec, const QString &name) -> QWidget * {
        auto *form = new TFormSV3PHList(&rec);
        form->setObjectName(name);
        form->VKReadLabel(0);
        return form;
    });
}

TFormSV3PHList *GetSimpleList(TVKRecipes *rec)
{
    // The type that is checked belongs to the active recipe, not to rec. The result is null unless
    // both exist and that type is SV or PC.
    if (!rec || !PActiveRec)
        return nullptr;
    if (PActiveRec->SimpleType != vkRecTypeSV && PActiveRec->SimpleType != vkRecTypePC)
        return nullptr;
    // Also null when rec's list form is not a TFormSV3PHList.
    return qobject_cast<TFormSV3PHList *>(rec->PSimpleList);
}
