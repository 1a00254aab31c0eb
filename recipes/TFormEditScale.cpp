/*
 * Builds the scale-table editor form of one model and links its widgets to a TVKEditScale, which
 * owns the grid and map models and does the actual work. The two delegates paint the program's
 * rich-text markup in cells and give each grid column its own editor, writing the entry back as
 * text only on commit. The constructor builds the four pages, the shared actions and the wiring,
 * then runs the captions, the grid refresh, the map load, the revisions and the enabling, in that
 * order. After that the editor's signals drive the form: actionsChanged re-enables commands,
 * mapRebuilt re-lays the tree, and progress drives the main window's progress bar.
 */
#include "TFormEditScale.h"

#include "TPagePreview.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKEditScale.h"
#include "VKFuncLang.h"
#include "VKRichText.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using Col = TVKScaleTabModel::Column;

// Text of the language tables, or the design text where the tables have none.
QString text(const char *key, const char *design)
{
    // The table's answer is used unless it is empty or the placeholder "-". For example, a lookup
    // of "OPText" that returns "-" gives the design text "Help".
    const QString t = LNG_GetString(QStringLiteral("EDITSCALE"), QString::fromLatin1(key));
    return t.isEmpty() || t == QLatin1String("-") ? QString::fromUtf8(design) : t;
}

// Looks in every top-level window for a child bar named "PBRecLoad" and returns the first one
// found. When none exists the result is null, and showProgress then does nothing.
QProgressBar *mainProgressBar()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *bar = w->findChild<QProgressBar *>(QStringLiteral("PBRecLoad")))
            return bar;
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------- delegates

void TVKHtmlCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString markup = index.data(Qt::DisplayRole).toString();
    // Plain text keeps the default painting; only text that Qt takes for rich text is laid out
    // through a QTextDocument.
    if (!Qt::mightBeRichText(markup)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The text is removed before the style draws the cell, so the style paints only the
    // background, selection and focus and does not overlap the document drawn next.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    QTextDocument doc;
    doc.setDefaultFont(opt.font);
    doc.setDocumentMargin(1);
    doc.setHtml(VKRichText::toQtHtml(markup));
    painter->save();
    // The document is drawn from the cell's top-left corner and clipped to the cell, so long
    // markup cannot spill into neighbouring cells.
    painter->translate(opt.rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), opt.rect.size()));
    QAbstractTextDocumentLayout::PaintContext ctx;
    // In a selected cell the text takes the highlighted-text colour, so it stays readable on the
    // selection background.
    if (opt.state & QStyle::State_Selected)
        ctx.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
    doc.documentLayout()->draw(painter, ctx);
    painter->restore();
}

TVKScaleTabDelegate::TVKScaleTabDelegate(TVKEditScale *editor, QObject *parent) : TVKHtmlCellDelegate(parent), m_ed(editor) {}

void TVKScaleTabDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the parameter column holds markup; the other columns go straight to the plain painter
    // without the rich-text test.
    if (index.column() == Col::ColPar)
        TVKHtmlCellDelegate::paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

QWidget *TVKScaleTabDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int col = index.column();
    // createEditor is const, but the combo's lambda has to emit commitData and closeEditor on the
    // delegate, so a non-const pointer is needed.
    auto *self = const_cast<TVKScaleTabDelegate *>(this);
    switch (col) {
    case Col::ColDef:
    case Col::ColMin:
    case Col::ColMax: {
        // Default, min and max are raw unsigned 16-bit values, 0 to 65535.
        auto *sb = new QSpinBox(parent);
        sb->setRange(0, 65535);
        return sb;
    }
    case Col::ColUMMin:
    case Col::ColUMMax: {
        auto *sb = new QDoubleSpinBox(parent);
        // The row's own number of decimals is used, so the unit minimum and maximum are edited
        // with the same precision the row shows.
        sb->setDecimals(m_ed->DecimalsOf(index.row()));
        sb->setRange(-1e12, 1e12);
        return sb;
    }
    case Col::ColUMDec:
    case Col::ColReadOnly:
    case Col::ColShow: {
        auto *cb = new QComboBox(parent);
        // The choices run from 0 to last. For the decimals column, last is the recipe's MaxNumPar,
        // or 2 when the editor has no recipe; the read-only and show columns offer only 0 and 1.
        const int last = col == Col::ColUMDec ? (m_ed->Recipe() ? m_ed->Recipe()->MaxNumPar : 2) : 1;
        for (int i = 0; i <= last; ++i)
            cb->addItem(QString::number(i));
        // Picking an entry commits it and closes the editor at once, so one choice takes effect
        // without leaving the cell.
        connect(cb, &QComboBox::activated, self, [self, cb] {
            emit self->commitData(cb);
            emit self->closeEditor(cb, QAbstractItemDelegate::SubmitModelCache);
        });
        return cb;
    }
    case Col::ColUM:
    case Col::ColGrp:
        return new QLineEdit(parent);
    // Any other column, including the parameter column, gets no editor and so cannot be edited.
    default:
        return nullptr;
    }
}

void TVKScaleTabDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Filled once when the editor opens; a repaint of the grid never overwrites an entry.
    if (editor->property("filled").toBool())
        return;
    // The mark lives on the editor widget, so it lasts as long as that editor. A newly opened
    // editor is filled again from the model.
    editor->setProperty("filled", true);
    // The cell's edit text is converted for each kind of editor. If the value is not among a
    // combo's items, findText gives -1 and the combo shows no selection.
    const QString t = index.data(Qt::EditRole).toString();
    if (auto *sb = qobject_cast<QSpinBox *>(editor))
        sb->setValue(t.toInt());
    else if (auto *ds = qobject_cast<QDoubleSpinBox *>(editor))
        ds->setValue(t.toDouble());
    else if (auto *cb = qobject_cast<QComboBox *>(editor))
        cb->setCurrentIndex(cb->findText(t));
    else if (auto *le = qobject_cast<QLineEdit *>(editor))
        le->setText(t);
}

void TVKScaleTabDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The entry goes back to the model as text. The double is written in fixed notation with the
    // spin box's decimals, for example 3.14159 with 2 decimals becomes "3.14". An editor of any
    // other kind writes an empty string.
    QString t;
    if (auto *sb = qobject_cast<QSpinBox *>(editor))
        t = QString::number(sb->value());
    else if (auto *ds = qobject_cast<QDoubleSpinBox *>(editor))
        t = QString::number(ds->value(), 'f', ds->decimals());
    else if (auto *cb = qobject_cast<QComboBox *>(editor))
        t = cb->currentText();
    else if (auto *le = qobject_cast<QLineEdit *>(editor))
        t = le->text();
    model->setData(index, t, Qt::EditRole);
}

// ---------------------------------------------------------------- form

TFormEditScale::TFormEditScale(TVKRecipes *rec, QWidget *parent) : QWidget(parent)
{
    // The model name is appended to the object name, so each model's form has its own name;
    // without a recipe the name is just "FormEditScale".
    setObjectName(QStringLiteral("FormEditScale") + (rec ? rec->Model : QString()));
    Editor = new TVKEditScale(rec, this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    OPagerScale = new QTabWidget(this);
    OPagerScale->setObjectName(QStringLiteral("OPagerScale"));
    outer->addWidget(OPagerScale);
    // The pages are created without a parent, and addTab gives them to the tab widget. Their tab
    // titles are set later by VKLanguage.
    OPScale = new QWidget;
    OPScale->setObjectName(QStringLiteral("OPScale"));
    OPText = new QWidget;
    OPText->setObjectName(QStringLiteral("OPText"));
    OPLanguage = new QWidget;
    OPLanguage->setObjectName(QStringLiteral("OPLanguage"));
    OPRev = new QWidget;
    OPRev->setObjectName(QStringLiteral("OPRev"));
    OPagerScale->addTab(OPScale, QString());
    OPagerScale->addTab(OPText, QString());
    OPagerScale->addTab(OPLanguage, QString());
    OPagerScale->addTab(OPRev, QString());

    // ---- "Scale" page
    auto *v = new QVBoxLayout(OPScale);
    v->setContentsMargins(4, 4, 4, 4);
    lblCaption = new QLabel(OPScale);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(lblCaption, 1);
    lblUMReset = new QLabel(OPScale);
    captionRow->addWidget(lblUMReset);
    // The unit used for resets starts as "%". Each change to this field is passed on to the editor
    // (see the connection further down), which also limits it to four characters.
    txtUMReset = new QLineEdit(QStringLiteral("%"), OPScale);
    txtUMReset->setObjectName(QStringLiteral("txtUMReset"));
    txtUMReset->setFixedWidth(60);
    captionRow->addWidget(txtUMReset);
    v->addLayout(captionRow);
    TBScale = new QToolBar(OPScale);
    TBScale->setObjectName(QStringLiteral("TBScale"));
    TBScale->setToolButtonStyle(Qt::ToolButtonTextOnly);
    v->addWidget(TBScale);

    // Each action has the form as its parent, so one action can appear in the toolbar, the menus
    // and the popup, and its enabled state holds in all of them.
    const auto makeAction = [this](const char *name) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    actSaveBin = makeAction("actSaveBin");
    actSaveBinAndExtend = makeAction("actSaveBinAndExtend");
    actLoadBin = makeAction("actLoadBin");
    actRefresh = makeAction("actRefresh");
    actPrint = makeAction("actPrint");
    actPrintSwValue = makeAction("actPrintSwValue");
    actExpCsv = makeAction("actExpCsv");
    actExpTxt = makeAction("actExpTxt");
    actExpIni = makeAction("actExpIni");
    actImpIni = makeAction("actImpIni");
    actExpExcel = makeAction("actExpExcel");
    actImpExcel = makeAction("actImpExcel");
    actLoadMap = makeAction("actLoadMap");
    actMapPrint = makeAction("actMapPrint");
    actMapContract = makeAction("actMapContract");
    actMapExpand = makeAction("actMapExpand");
    actReset0 = makeAction("actReset0");
    // The data tag is the value that ResetRow receives when the action is triggered.
    actReset0->setData(0);
    actReset1 = makeAction("actReset1");
    actReset1->setData(1);

    TBScale->addAction(actSaveBin);
    TBScale->addAction(actSaveBinAndExtend);
    TBScale->addAction(actLoadBin);
    TBScale->addSeparator();
    TBScale->addAction(actRefresh);
    TBScale->addAction(actPrint);
    TBScale->addAction(actPrintSwValue);
    TBScale->addSeparator();
    MenuExport = new QMenu(this);
    MenuExport->setObjectName(QStringLiteral("MenuExport"));
    MenuExport->addActions({actExpCsv, actExpTxt, actExpIni, actExpExcel});
    MenuImport = new QMenu(this);
    MenuImport->setObjectName(QStringLiteral("MenuImport"));
    MenuImport->addActions({actImpIni, actImpExcel});
    for (QMenu *m : {MenuExport, MenuImport}) {
        auto *b = new QToolButton(TBScale);
        b->setMenu(m);
        b->setPopupMode(QToolButton::InstantPopup);
        // The button's name is its menu's name plus "Button". VKLanguage finds the buttons by this
        // name to set their captions, so the two names must stay in step.
        b->setObjectName(m->objectName() + QStringLiteral("Button"));
        TBScale->addWidget(b);
    }

    auto *split = new QSplitter(Qt::Horizontal, OPScale);
    v->addWidget(split, 1);
    SVScaleTab = new QTableView(split);
    SVScaleTab->setObjectName(QStringLiteral("SVScaleTab"));
    SVScaleTab->setModel(Editor->ScaleModel());
    // The delegate is given the editor so it can ask for each row's decimals and for the recipe's
    // MaxNumPar.
    SVScaleTab->setItemDelegate(new TVKScaleTabDelegate(Editor, SVScaleTab));
    SVScaleTab->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    SVScaleTab->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SVScaleTab->verticalHeader()->setDefaultSectionSize(20);
    SVScaleTab->verticalHeader()->hide();
    SVScaleTab->setContextMenuPolicy(Qt::CustomContextMenu);
    // The design widths, but never narrower than the column's caption ("ReadOnly", "Enab").
    const QFontMetrics headFont(SVScaleTab->horizontalHeader()->font());
    // Each column gets its design width plus 18 pixels from ColReadOnly onward, or plus 8 before
    // it, but never less than its caption width plus 20. For example, a design width of 40 and a
    // caption 60 pixels wide give max(58, 80) = 80.
    for (int c = 0; c < TVKEditScale::ColumnWidths().size(); ++c) {
        const QString head = Editor->ScaleModel()->headerData(c, Qt::Horizontal).toString();
        SVScaleTab->setColumnWidth(c, std::max(TVKEditScale::ColumnWidths().at(c) + (c >= Col::ColReadOnly ? 18 : 8),
                                               headFont.horizontalAdvance(head) + 20));
    }

    auto *mapBox = new QWidget(split);
    auto *mv = new QVBoxLayout(mapBox);
    mv->setContentsMargins(0, 0, 0, 0);
    auto *mapBar = new QToolBar(mapBox);
    mapBar->setObjectName(QStringLiteral("TBMap"));
    mapBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mapBar->addActions({actLoadMap, actMapPrint, actMapContract, actMapExpand});
    mv->addWidget(mapBar);
    SGMap = new QTreeView(mapBox);
    SGMap->setObjectName(QStringLiteral("SGMap"));
    SGMap->setModel(Editor->MapModel());
    // The map uses only the rich-text painter and is read-only; it is used to navigate, not to
    // edit.
    SGMap->setItemDelegate(new TVKHtmlCellDelegate(SGMap));
    SGMap->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGMap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGMap->setUniformRowHeights(true);
    mv->addWidget(SGMap);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // The grid and the map start at 720 and 400 pixels wide, and the stretch factors give the grid
    // three quarters of any later resize.
    split->setSizes({720, 400});

    PopupScale = new QMenu(this);
    PopupScale->setObjectName(QStringLiteral("PopupScale"));
    PopupScale->addAction(actExpTxt);
    PopupScale->addAction(actExpCsv);
    PopupScale->addSeparator();
    PopupScale->addAction(actReset0);
    PopupScale->addAction(actReset1);

    // ---- "Revisions" page
    auto *rv = new QVBoxLayout(OPRev);
    LBRev = new QTextBrowser(OPRev);
    LBRev->setObjectName(QStringLiteral("LBRev"));
    rv->addWidget(LBRev);

    // ---- wiring
    connect(Editor, &TVKEditScale::actionsChanged, this, &TFormEditScale::updateActions);
    connect(Editor, &TVKEditScale::mapRebuilt, this, &TFormEditScale::mapRebuilt);
    connect(Editor, &TVKEditScale::progress, this, &TFormEditScale::showProgress);
    // Both a mouse press and a change of the current cell report the cell to the editor, so moving
    // with the keyboard updates it too. One click can therefore report the same cell twice.
    connect(SVScaleTab, &QTableView::pressed, this, [this](const QModelIndex &i) { Editor->CellClick(i.row(), i.column()); });
    connect(SVScaleTab->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) { Editor->CellClick(i.row(), i.column()); });
    connect(SVScaleTab, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right-click on a cell first makes that cell the editor's cell, so the popup's reset
        // commands act on it. Outside any cell the popup still opens and acts on the previous
        // cell.
        const QModelIndex i = SVScaleTab->indexAt(pos);
        if (i.isValid())
            Editor->CellClick(i.row(), i.column());
        PopupScale->popup(SVScaleTab->viewport()->mapToGlobal(pos));
    });
    connect(SGMap->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        // A negative result means the map row stands for no parameter, so the grid stays where it
        // is.
        const int p = Editor->MapParam(i);
        if (p < 0)
            return;
        // The grid keeps its current column when it moves to the parameter's row; with no current
        // cell, column() is -1 and column 0 is used.
        const QModelIndex target = Editor->ScaleModel()->index(p, std::max(0, SVScaleTab->currentIndex().column()));
        SVScaleTab->setCurrentIndex(target);
        SVScaleTab->scrollTo(target);
    });
    connect(txtUMReset, &QLineEdit::textChanged, this, [this](const QString &t) { Editor->SetUMReset(t); });
    txtUMReset->setMaxLength(4);

    connect(actSaveBin, &QAction::triggered, Editor, &TVKEditScale::SaveBin);
    connect(actSaveBinAndExtend, &QAction::triggered, Editor, &TVKEditScale::SaveBinAndExtend);
    connect(actLoadBin, &QAction::triggered, Editor, &TVKEditScale::LoadBin);
    connect(actRefresh, &QAction::triggered, this, &TFormEditScale::VKRefreshScale);
    // The grid view itself is previewed, so the printout shows what the grid shows.
    connect(actPrint, &QAction::triggered, this, [this] { VKShowGridPreview(this, SVScaleTab, Editor->ToolbarCaption()); });
    connect(actPrintSwValue, &QAction::triggered, Editor, &TVKEditScale::actPrintSwValue);
    connect(actExpTxt, &QAction::triggered, this, [this] { Editor->actExpTxt(this); });
    connect(actExpCsv, &QAction::triggered, this, [this] { Editor->actExpCsv(this); });
    connect(actExpIni, &QAction::triggered, this, [this] { Editor->actExpIni(this); });
    connect(actImpIni, &QAction::triggered, this, [this] { Editor->actImpIni(this); });
    connect(actExpExcel, &QAction::triggered, this, [this] { Editor->actExpExcel(this); });
    connect(actImpExcel, &QAction::triggered, this, [this] { Editor->actImpExcel(this); });
    connect(actLoadMap, &QAction::triggered, Editor, &TVKEditScale::LoadMap);
    connect(actMapPrint, &QAction::triggered, this, &TFormEditScale::printMap);
    connect(actMapContract, &QAction::triggered, SGMap, &QTreeView::collapseAll);
    connect(actMapExpand, &QAction::triggered, SGMap, &QTreeView::expandAll);
    for (QAction *a : {actReset0, actReset1})
        connect(a, &QAction::triggered, this, [this, a] { Editor->ResetRow(a->data().toInt()); });

    // The help and language pages are built before VKLanguage runs, because VKLanguage ends with
    // textPagesLanguage, which sets the captions on those pages.
    buildHelpPage();
    buildLanguagePage();

    VKLanguage();
    VKRefreshScale();
    Editor->LoadMap();
    ReadRevisions();
    // The enabling comes last, after the refresh has settled whether the model has a scale table.
    updateActions();
}

TFormEditScale::~TFormEditScale() = default;

void TFormEditScale::VKLanguage()
{
    // Tabs are found with indexOf rather than by position, so captions still land correctly when
    // the Scale tab is hidden.
    OPagerScale->setTabText(OPagerScale->indexOf(OPScale), text("OPScale", "Scale"));
    OPagerScale->setTabText(OPagerScale->indexOf(OPText), text("OPText", "Help"));
    OPagerScale->setTabText(OPagerScale->indexOf(OPLanguage), text("OPLanguage", "Language Text"));
    OPagerScale->setTabText(OPagerScale->indexOf(OPRev), text("OPRev", "Revisions"));
    actSaveBinAndExtend->setText(text("actSaveBinAndExtend", "Save Bin And Extend 10 Par"));
    actSaveBin->setText(text("actSaveBin", "Save Binary File"));
    actLoadBin->setText(text("actLoadBin", "Load Binary File"));
    actRefresh->setText(text("actRefresh", "Refresh"));
    actPrint->setText(text("actPrint", "Print"));
    actPrintSwValue->setText(text("actPrintSwValue", "Print Sw Values"));
    actExpCsv->setText(text("actExpCsv", "Exoprt CSV"));
    actExpTxt->setText(text("actExpTxt", "Exoprt Text"));
    actExpIni->setText(text("actExpIni", "Export INI"));
    actImpIni->setText(text("actImpIni", "Import INI"));
    actExpExcel->setText(text("actExpExcel", "Export Excel"));
    actImpExcel->setText(text("actImpExcel", "Import Excel"));
    actLoadMap->setText(text("actLoadMap", "Load Map"));
    actMapPrint->setText(text("actMapPrint", "Map Print"));
    actMapContract->setText(text("actMapContract", "Contract All"));
    actMapExpand->setText(text("actMapExpand", "Expand All"));
    actReset0->setText(text("Reset0", "Reset Val - 0 Dec"));
    actReset1->setText(text("Reset1", "Reset Val - 1 Dec"));
    MenuExport->setTitle(text("MenuExport", "Export"));
    MenuImport->setTitle(text("MenuImport", "Import"));
    for (QMenu *m : {MenuExport, MenuImport})
        if (auto *b = TBScale->findChild<QToolButton *>(m->objectName() + QStringLiteral("Button")))
            b->setText(m->title());
    // The trailing space keeps the caption apart from the field next to it.
    lblUMReset->setText(text("lblUMReset", "UM for Reset") + QLatin1Char(' '));
    textPagesLanguage();
}

void TFormEditScale::VKRefreshScale()
{
    lblCaption->setText(Editor->ToolbarCaption());
    // A false result means the model has no scale table, so the form opens on the Help page and
    // hides the Scale tab.
    if (!Editor->VKRefreshScale()) {
        // The VK47 and VK64 have no scale table.
        OPagerScale->setCurrentWidget(OPText);
        OPagerScale->setTabVisible(OPagerScale->indexOf(OPScale), false);
    }
}

void TFormEditScale::ReadRevisions()
{
    // The revision entries are joined with no separator and converted from the program's markup to
    // Qt's HTML.
    LBRev->setHtml(VKRichText::toQtHtml(Editor->ReadRevisions().join(QString())));
}

void TFormEditScale::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // AssegnaRicetta is called after the base handling on every show, not only the first one.
    AssegnaRicetta();
}

void TFormEditScale::updateActions()
{
    // Without a scale table every command here is disabled. The two save commands also need the
    // editor's own permission.
    const bool table = Editor->HasScaleTable();
    actSaveBin->setEnabled(table && Editor->SaveBinEnabled());
    actSaveBinAndExtend->setEnabled(table && Editor->SaveBinAndExtendEnabled());
    for (QAction *a : {actLoadBin, actRefresh, actPrint, actExpCsv, actExpTxt, actExpIni, actImpIni, actExpExcel,
                       actImpExcel, actLoadMap, actMapPrint, actMapContract, actMapExpand, actReset0, actReset1})
        a->setEnabled(table);
}

void TFormEditScale::mapRebuilt()
{
    QStandardItemModel *m = Editor->MapModel();
    // Each top-level row of the map spans all columns, so its caption can use the full width.
    for (int g = 0; g < m->rowCount(); ++g)
        SGMap->setFirstColumnSpanned(g, QModelIndex(), true);
    SGMap->collapseAll();
    // Widths fixed rather than fitted: the rows of collapsed groups cannot be measured.
    const int widths[] = {30 + SGMap->indentation(), 48, 240, 44, 44};
    for (int c = 0; c < m->columnCount() && c < 5; ++c)
        SGMap->setColumnWidth(c, widths[c]);
}

void TFormEditScale::printMap()
{
    // A flat table of the map is printed rather than the tree. The view is local, so it exists
    // only while VKShowGridPreview runs.
    QTableView table;
    table.setModel(Editor->MapTable());
    table.setColumnWidth(0, 60);
    table.setColumnWidth(2, 260);
    VKShowGridPreview(this, &table, Editor->ToolbarCaption());
}

void TFormEditScale::showProgress(int position, int maximum)
{
    QProgressBar *bar = mainProgressBar();
    if (!bar)
        return;
    // A negative position ends the progress and hides the bar.
    if (position < 0) {
        bar->hide();
        return;
    }
    // The maximum is set before the value, because QProgressBar ignores a value outside its
    // current range. For example, 150 would not be accepted while the old maximum was 100.
    bar->setMaximum(maximum);
    bar->setValue(position);
    bar->show();
}
