/*
 * Lays out the fast-settings wizard's pages on a TVKWizardFrame and mirrors the state of a
 * TVKWitzFastSet logic object that the form creates as its child. User actions on the widgets are
 * forwarded to the logic. The logic's changed signal brings the form back to ShowState, which
 * rereads every displayed value. VKLanguage reloads the texts for the current recipe. The load
 * page's toolbox is rebuilt from the logic's GroupVisible flags, and the value table views the
 * logic's grid model through TVKFastTuneDelegate.
 */
#include "TFormWitzFastSet.h"
#include "VKSteadyWidth.h"

#include "BusyIndicator.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "TVKWizardFrame.h"
#include "VKFuncLang.h"
#include "VKParamListDelegate.h"
#include "VKRichText.h"
#include "VKWitzFastSet.h"
#include "VKWindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBox>
#include <QVBoxLayout>

// Global instance; the destructor clears it when it points to the form being destroyed.
TFormWitzFastSet *FormWitzFastSet = nullptr;

namespace {

// Joins the lines into one HTML text, each converted by VKRichText and followed by a line break;
// an empty list gives an empty text.
QString rich(const QStringList &lines)
{
    QString html;
    for (const QString &l : lines)
        html += VKRichText::toQtHtml(l) + QStringLiteral("<br>");
    return html;
}

// A text of the wizard's section, or the design text when the table has none.
QString textOr(const TVKWitzFastSet &w, const QString &key, const QString &design)
{
    // A "-" entry counts as missing, like an empty one.
    const QString t = w.Text(key);
    return t.isEmpty() || t == QLatin1String("-") ? design : t;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Grid editors

QWidget *TVKFastTuneDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Only the proposed-value column of a row with a known parameter gets an editor. Any other
    // cell returns null and so cannot be edited.
    auto *model = qobject_cast<TVKFastTuneGridModel *>(const_cast<QAbstractItemModel *>(index.model()));
    if (!model || index.column() != TVKFastTuneGridModel::ColProposed)
        return nullptr;
    const int row = index.row();
    const TVKFastTuneGridModel::EditorRule ed = model->EditorFor(row);
    switch (ed.kind) {
    case TVKFastTuneGridModel::EditorKind::List: {
        // A list choice is sent to the model on activation, without waiting for the commit.
        auto *cb = new QComboBox(parent);
        cb->addItems(ed.items);
        connect(cb, QOverload<int>::of(&QComboBox::activated), cb,
                [model, row](int i) { model->SetProposedItem(row, i); });
        return cb;
    }
    case TVKFastTuneGridModel::EditorKind::IntSpin: {
        // Each arrow step goes straight to the model; a typed value reaches it through
        // setModelData.
        auto *sp = VKCreateIntSpin(parent, ed);
        connect(sp, &TVKStepSpinBox::stepped, sp, [model, row](int v) { model->SetProposedValue(row, v); });
        return sp;
    }
    case TVKFastTuneGridModel::EditorKind::DecSpin: {
        auto *sp = VKCreateDecSpin(parent, ed);
        connect(sp, &TVKStepDoubleSpinBox::stepped, sp, [model, row](double v) { model->SetProposedValue(row, v); });
        return sp;
    }
    case TVKFastTuneGridModel::EditorKind::None:
        break;
    }
    return nullptr;
}

void TVKFastTuneDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Filled once: a refresh never overwrites what the user types.
    if (editor->property("vkLoaded").toBool())
        return;
    editor->setProperty("vkLoaded", true);
    // The edit role gives the item index for a list and the engineering value for a spin (see
    // data()).
    const QVariant v = index.data(Qt::EditRole);
    if (auto *cb = qobject_cast<QComboBox *>(editor))
        cb->setCurrentIndex(v.toInt());
    else if (auto *sp = qobject_cast<QSpinBox *>(editor))
        sp->setValue(qRound(v.toDouble()));
    else if (auto *dsp = qobject_cast<QDoubleSpinBox *>(editor))
        dsp->setValue(v.toDouble());
}

void TVKFastTuneDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *cb = qobject_cast<QComboBox *>(editor))
        model->setData(index, cb->currentIndex());
    else if (auto *sp = qobject_cast<QSpinBox *>(editor))
        model->setData(index, double(sp->value()));
    else if (auto *dsp = qobject_cast<QDoubleSpinBox *>(editor))
        model->setData(index, dsp->value());
}

// ---------------------------------------------------------------------------------------------
// Form

TFormWitzFastSet::TFormWitzFastSet(QWidget *parent, IVKFastSetLink *link) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormWitzFastSet"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The logic is created first, because the frame is built on a reference to it.
    m_logic = new TVKWitzFastSet(link, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Frame = new TVKWizardFrame(*m_logic, this);
    column->addWidget(Frame);

    // The wizard's page indices follow the order of AddPage, so the six empty pages keep the end
    // page at index 10.
    Frame->AddPage(buildStart(), false);        // 0
    Frame->AddPage(buildLoad(), false);         // 1
    Frame->AddPage(buildDisclaimer(), true);    // 2
    Frame->AddPage(buildSend(), true);          // 3
    for (int p = 4; p <= 9; ++p)                // never shown
        Frame->AddPage(new QWidget, false);
    Frame->AddPage(buildEnd(), false);          // 10

    connect(m_logic, &TVKWizardLogic::changed, this, &TFormWitzFastSet::ShowState);
    // m_closing is set while done() runs, so a close request raised during closing does not call
    // reject() a second time.
    connect(m_logic, &TVKWizardLogic::closeRequested, this, [this] {
        if (!m_closing)
            reject();
    });

    // Height 700, centred on the screen.
    resize(1100, 700);
    VKWindowPlacement::SetPlace(this, VKWindowPlacement::Place::OnScreen);
    // The disclaimer and state are shown once at construction; VKShow refreshes them again for
    // each opening.
    DisclaimerReload();
    ShowState();
}

TFormWitzFastSet::~TFormWitzFastSet()
{
    if (FormWitzFastSet == this)
        FormWitzFastSet = nullptr;
}

QWidget *TFormWitzFastSet::buildStart()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("OPStart"));
    auto *col = new QVBoxLayout(page);
    lblStart1 = new QLabel(page);
    lblStart1->setObjectName(QStringLiteral("lblStart1"));
    QFont big = lblStart1->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lblStart1->setFont(big);
    lblStart1->setWordWrap(true);
    lblStartTxt1 = new QLabel(page);
    lblStartTxt1->setWordWrap(true);
    lblStartTxt2 = new QLabel(page);
    lblStartTxt2->setWordWrap(true);
    col->addStretch(1);
    col->addWidget(lblStart1);
    col->addSpacing(20);
    col->addWidget(lblStartTxt1);
    col->addWidget(lblStartTxt2);
    col->addStretch(2);
    return page;
}

QWidget *TFormWitzFastSet::buildLoad()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("OPStep1"));
    auto *grid = new QGridLayout(page);

    auto *left = new QVBoxLayout;
    auto *connectRow = new QHBoxLayout;
    GBConnect = new QPushButton(page);
    GBConnect->setObjectName(QStringLiteral("GBConnect"));
    GBConnect->setMinimumSize(120, 40);
    CPSearch = new BusyIndicator(page);
    CPSearch->setObjectName(QStringLiteral("CPSearch"));
    CPSearch->setFixedSize(32, 32);
    lblSerch = new QLabel(page);
    lblSerch->setObjectName(QStringLiteral("lblSerch"));
    connectRow->addWidget(GBConnect);
    connectRow->addWidget(CPSearch);
    connectRow->addWidget(lblSerch, 1);
    left->addLayout(connectRow);

    // Both load fields start disabled with a 1..1000 range; ShowState enables them and sets their
    // decimals. Without keyboard tracking the spin reports no value changes while the user types.
    auto spin = [page](const char *name, int decimals) {
        auto *s = new TVKStepDoubleSpinBox(page);
        s->setObjectName(QLatin1String(name));
        s->setDecimals(decimals);
        s->setRange(1, 1000);
        s->setKeyboardTracking(false);
        s->setEnabled(false);
        return s;
    };
    SE37 = spin("SE37", 0);
    SE38 = spin("SE38", 1);
    lblSE37 = new QLabel(page);
    lblSE37->setObjectName(QStringLiteral("lblSE37"));
    lblSE37->setBuddy(SE37);
    lblSE38 = new QLabel(page);
    lblSE38->setObjectName(QStringLiteral("lblSE38"));
    lblSE38->setBuddy(SE38);
    auto *edits = new QGridLayout;
    edits->addWidget(lblSE37, 0, 0);
    edits->addWidget(SE37, 0, 1);
    edits->addWidget(lblSE38, 1, 0);
    edits->addWidget(SE38, 1, 1);
    left->addLayout(edits);

    LBUnitDescription = new QTextBrowser(page);
    LBUnitDescription->setObjectName(QStringLiteral("LBUnitDescription"));
    LBUnitDescription->setMinimumWidth(300);
    LBUnitDescription->setMaximumWidth(360);
    left->addWidget(LBUnitDescription, 1);
    grid->addLayout(left, 0, 0, 2, 1);

    APAppPager = new QToolBox(page);
    APAppPager->setObjectName(QStringLiteral("APAppPager"));
    // One height whatever groups of loads it holds: the table under it stays where it is.
    APAppPager->setFixedHeight(260);
    // One list per group is created here and kept in m_groupLists; rebuildPager decides which of
    // them the toolbox holds. Each item carries its application type in Qt::UserRole, which is
    // sent with its text on a click.
    for (int g = 0; g < TVKWitzFastSet::GroupCount; ++g) {
        auto *list = new QListWidget;
        list->setObjectName(QStringLiteral("LBGroup%1").arg(g));
        // Long load names wrap instead of being cut at the list's edge.
        list->setWordWrap(true);
        list->setTextElideMode(Qt::ElideNone);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(list, &QListWidget::itemClicked, m_logic,
                [this](QListWidgetItem *it) { m_logic->LoadTypeSelected(it->data(Qt::UserRole).toInt(), it->text()); });
        m_groupLists.push_back(list);
    }
    // The toolbox index is turned into a group through m_pagerGroups; indices outside it, such as
    // -1, are ignored.
    connect(APAppPager, &QToolBox::currentChanged, m_logic, [this](int i) {
        if (i >= 0 && i < static_cast<int>(m_pagerGroups.size()))
            m_logic->GroupClicked(m_pagerGroups[static_cast<size_t>(i)]);
    });
    // It shows once a unit is found; its room is there before, so the values' table under it
    // does not move down when the unit answers.
    VKKeepRoomWhenHidden(APAppPager);
    APAppPager->hide();
    grid->addWidget(APAppPager, 0, 1);

    ValsTabelle = new QTableView(page);
    ValsTabelle->setObjectName(QStringLiteral("ValsTabelle"));
    // The table views the logic's grid model directly, so its rows follow whatever table the logic
    // sets.
    ValsTabelle->setModel(&m_logic->Grid());
    ValsTabelle->setItemDelegate(new TVKFastTuneDelegate(ValsTabelle));
    ValsTabelle->verticalHeader()->hide();
    ValsTabelle->setWordWrap(false);
    ValsTabelle->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Column widths: set with the headers' texts (VKLanguage).
    ValsTabelle->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(ValsTabelle, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // Arrow steps and commits of the load fields both go through loadEdit, which tells them apart
    // by the flag.
    connect(GBConnect, &QPushButton::clicked, m_logic, [this] { m_logic->GBConnectClick(); });
    connect(SE37, &TVKStepDoubleSpinBox::stepped, this, [this] { loadEdit(SE37, 37, true); });
    connect(SE38, &TVKStepDoubleSpinBox::stepped, this, [this] { loadEdit(SE38, 38, true); });
    connect(SE37, &QDoubleSpinBox::editingFinished, this, [this] { loadEdit(SE37, 37, false); });
    connect(SE38, &QDoubleSpinBox::editingFinished, this, [this] { loadEdit(SE38, 38, false); });
    return page;
}

void TFormWitzFastSet::loadEdit(TVKStepDoubleSpinBox *spin, int par, bool stepped)
{
    // Only the user's edits count: an arrow step while the field has the focus, or a commit.
    if (!spin->hasFocus())
        return;
    if (stepped)
        m_logic->LoadValueStepped(par, spin->value());
    else if (std::abs(spin->value() - m_logic->LoadValue(par)) > 1e-9)
        m_logic->LoadValueCommitted(par, spin->value());
}

QWidget *TFormWitzFastSet::buildDisclaimer()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("OPStep2"));
    auto *col = new QVBoxLayout(page);
    LBDisclamer = new QTextBrowser(page);
    LBDisclamer->setObjectName(QStringLiteral("LBDisclamer"));
    // With ActionsContextMenu the text's right-click menu lists its actions, here only the reload
    // command.
    LBDisclamer->setContextMenuPolicy(Qt::ActionsContextMenu);
    actDisclaimerReload = new QAction(QStringLiteral("Disclaimer Reload"), LBDisclamer);
    connect(actDisclaimerReload, &QAction::triggered, this, &TFormWitzFastSet::DisclaimerReload);
    LBDisclamer->addAction(actDisclaimerReload);
    CBAccept = new QCheckBox(page);
    CBAccept->setObjectName(QStringLiteral("CBAccept"));
    // clicked comes only from the user, not from setChecked, so the state ShowState writes into
    // the box is not sent back to the logic.
    connect(CBAccept, &QCheckBox::clicked, m_logic, [this](bool on) { m_logic->SetDisclaimerAccepted(on); });
    col->addWidget(LBDisclamer, 1);
    col->addWidget(CBAccept);
    return page;
}

QWidget *TFormWitzFastSet::buildSend()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("OPStep3"));
    auto *col = new QVBoxLayout(page);
    BtnSend = new QPushButton(page);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    BtnSend->setMinimumSize(260, 60);
    connect(BtnSend, &QPushButton::clicked, m_logic, [this] { m_logic->SendClick(); });
    pnlProgress = new QWidget(page);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    auto *prow = new QVBoxLayout(pnlProgress);
    lblSending = new QLabel(pnlProgress);
    PBSend = new QProgressBar(pnlProgress);
    prow->addWidget(lblSending);
    prow->addWidget(PBSend);
    // The progress of a send shows under the button; its room is kept, so the button stays
    // under the pointer that pressed it.
    VKKeepRoomWhenHidden(pnlProgress);
    pnlProgress->hide();
    LBSummary = new QTextBrowser(page);
    LBSummary->setObjectName(QStringLiteral("LBSummary"));
    col->addWidget(LBSummary, 3);
    col->addSpacing(10);
    col->addWidget(BtnSend, 0, Qt::AlignCenter);
    col->addWidget(pnlProgress);
    col->addStretch(1);
    return page;
}

QWidget *TFormWitzFastSet::buildEnd()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("OPEnd"));
    auto *col = new QVBoxLayout(page);
    lblEnd = new QLabel(page);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    QFont big = lblEnd->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblEnd->setFont(big);
    lblEnd->setWordWrap(true);
    lblEndReport = new QLabel(page);
    lblEndReport->setObjectName(QStringLiteral("lblEndReport"));
    // The report is red and bold; ShowState shows it only when the logic gives a non-empty text.
    lblEndReport->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblEndReport->setWordWrap(true);
    col->addStretch(1);
    col->addWidget(lblEnd);
    col->addWidget(lblEndReport);
    col->addStretch(2);
    return page;
}

void TFormWitzFastSet::DisclaimerReload()
{
    // The disclaimer lines are taken from the logic again at each reload.
    LBDisclamer->setHtml(rich(m_logic->DisclaimerLines()));
}

void TFormWitzFastSet::VKLanguage()
{
    const TVKWitzFastSet &w = *m_logic;
    Frame->VKLanguage();
    TVKRecipes *rec = w.Recipe();
    // The title is the recipe's model name, or empty without a recipe.
    setWindowTitle(rec ? rec->ModelDisplay : QString());
    lblStart1->setText(w.Text(QStringLiteral("Step0_Subtitle")));
    lblStartTxt1->setText(w.Text(QStringLiteral("Step0_Txt1")));
    lblStartTxt2->setText(w.Text(QStringLiteral("Step0_Txt2")));
    GBConnect->setText(w.Text(QStringLiteral("Step1_Connect")));
    CBAccept->setText(w.Text(QStringLiteral("Step2_Accept")));
    actDisclaimerReload->setText(textOr(w, QStringLiteral("Step2_Reload"), QStringLiteral("Disclaimer Reload")));
    BtnSend->setText(w.Text(QStringLiteral("Step3_Txt1")));
    lblSending->setText(w.Text(QStringLiteral("Step3_Sending")));
    lblEnd->setText(w.EndHeadline());
    // The design's widths, widened where a header in this language needs more.
    const int widths[] = {10, 40, 80, 244, 140, 140, 50};
    const QFontMetrics hm = ValsTabelle->horizontalHeader()->fontMetrics();
    for (int c = 0; c < 7; ++c) {
        const QString header = m_logic->Grid().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        ValsTabelle->setColumnWidth(c, std::max(widths[c], hm.horizontalAdvance(header) + 16));
    }
    // Labels of the load fields: the parameter's long name and its unit.
    for (auto [label, n] : {std::pair{lblSE37, 37}, std::pair{lblSE38, 38}}) {
        // Without a recipe, or when Par gives no parameter, the field keeps its previous label.
        const TVKValue *p = rec ? rec->Par(n) : nullptr;
        if (!p)
            continue;
        QString text = LNG_GetStringName(rec->TabName, static_cast<uint16_t>(n));
        const QString um = p->UM.trimmed();
        // Units "-", "Sw" and "." are left out; a unit "A" makes "name (A)".
        if (um != QLatin1String("-") && um != QLatin1String("Sw") && um != QLatin1String("."))
            text += QStringLiteral(" (") + um + QLatin1Char(')');
        label->setText(text);
    }
    for (int g = 0; g < TVKWitzFastSet::GroupCount; ++g) {
        QListWidget *list = m_groupLists[static_cast<size_t>(g)];
        list->clear();
        // Item captions come from the section text "AppGrp<g>_Item<i>", falling back to the
        // built-in caption; items of application type 0 are bold.
        const auto items = TVKWitzFastSet::GroupItems(g);
        for (size_t i = 0; i < items.size(); ++i) {
            auto *it = new QListWidgetItem(
                textOr(w, QStringLiteral("AppGrp%1_Item%2").arg(g).arg(i), QString::fromLatin1(items[i].caption)), list);
            it->setData(Qt::UserRole, items[i].appType);
            it->setToolTip(it->text());
            if (items[i].appType == 0) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            }
        }
    }
    // Clearing m_pagerBuilt makes rebuildPager rebuild even with the same groups, so the toolbox
    // titles take the new language.
    m_pagerBuilt = false;
    rebuildPager();
}

void TFormWitzFastSet::VKShow()
{
    // The logic takes the active recipe before VKLanguage, which reads its texts and parameters
    // through it.
    m_logic->FormShow(PActiveRec);
    VKLanguage();
    DisclaimerReload();
    CBAccept->setChecked(m_logic->DisclaimerAccepted);
    ShowState();
    // Modality is set before show(), since Qt applies it when the window is shown. show() returns
    // at once instead of running a local loop like exec().
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

int TFormWitzFastSet::PagerIndexOfGroup(int group) const
{
    // Linear search over the shown groups; the position found is the toolbox index.
    for (size_t i = 0; i < m_pagerGroups.size(); ++i) {
        if (m_pagerGroups[i] == group)
            return static_cast<int>(i);
    }
    return -1;
}

void TFormWitzFastSet::rebuildPager()
{
    const auto shown = m_logic->GroupVisible;
    // Rebuilding only when the visible groups change keeps the user's open group across ShowState
    // calls.
    if (m_pagerBuilt && shown == m_groupsShown)
        return;
    m_pagerBuilt = true;
    m_groupsShown = shown;
    // The blocker stops the removals and additions from emitting currentChanged, which would
    // report group clicks to the logic.
    const QSignalBlocker block(APAppPager);
    while (APAppPager->count() > 0) {
        QWidget *w = APAppPager->widget(0);
        APAppPager->removeItem(0);
        // removeItem does not delete the page; the list is detached and kept in m_groupLists for a
        // later rebuild.
        w->setParent(nullptr);
    }
    m_pagerGroups.clear();
    for (int g = 0; g < TVKWitzFastSet::GroupCount; ++g) {
        if (!shown[static_cast<size_t>(g)])
            continue;
        QListWidget *list = m_groupLists[static_cast<size_t>(g)];
        APAppPager->addItem(list, textOr(*m_logic, QStringLiteral("AppGrp%1").arg(g),
                                         QString::fromLatin1(TVKWitzFastSet::GroupCaption(g))));
        m_pagerGroups.push_back(g);
    }
    // The logic's FirstGroup opens when it is shown; otherwise the toolbox keeps the page it
    // selects itself.
    const int first = PagerIndexOfGroup(m_logic->FirstGroup);
    if (first >= 0)
        APAppPager->setCurrentIndex(first);
}

void TFormWitzFastSet::ShowState()
{
    const TVKWitzFastSet &w = *m_logic;
    GBConnect->setVisible(w.ConnectShown());
    GBConnect->setEnabled(w.ConnectEnabled);
    lblSerch->setText(w.lblSerch);
    CPSearch->setVisible(w.Searching);
    if (w.Searching)
        CPSearch->start();
    else
        CPSearch->stop();

    // A focused field keeps what the user is typing. Decimals are set before the value because the
    // spin rounds to its current decimals: 12.5 set while the field still had 0 decimals would
    // lose its fraction. The blocker keeps these programmatic changes away from the field's
    // handlers.
    for (auto [spin, n] : {std::pair{SE37, 37}, std::pair{SE38, 38}}) {
        spin->setEnabled(w.LoadEditsEnabled);
        if (spin->hasFocus())
            continue;
        const QSignalBlocker block(spin);
        spin->setDecimals(w.LoadDecimals(n));
        spin->setValue(w.LoadValue(n));
    }
    LBUnitDescription->setHtml(rich(w.UnitDescription));
    rebuildPager();
    APAppPager->setVisible(w.AppPagerVisible);
    // When the logic has no fast-tune table the view is reset, so it drops the rows it showed
    // before.
    if (!w.FastTuneTab())
        ValsTabelle->reset();

    // The box is written only on a difference, under a blocker, so no signal goes back to the
    // logic.
    if (CBAccept->isChecked() != w.DisclaimerAccepted) {
        const QSignalBlocker block(CBAccept);
        CBAccept->setChecked(w.DisclaimerAccepted);
    }
    LBSummary->setHtml(rich(w.SendSummary()));
    BtnSend->setEnabled(w.SendEnabled());
    pnlProgress->setVisible(w.Sending());
    // The range is set again at each state so it follows the logic's total: a maximum 11 with
    // position 4 shows about 36 %.
    PBSend->setRange(0, w.SendMaximum());
    PBSend->setValue(w.SendPosition());
    lblEnd->setText(w.EndHeadline());
    lblEndReport->setText(w.SendReport());
    lblEndReport->setVisible(!w.SendReport().isEmpty());
}

void TFormWitzFastSet::done(int r)
{
    // m_closing is held through QDialog::done and the logic's Closed(), so a closeRequested raised
    // in either is not turned into another reject().
    m_closing = true;
    QDialog::done(r);
    m_logic->Closed();
    m_closing = false;
}

void TFormWitzFastSet::closeEvent(QCloseEvent *e)
{
    // The close box: the wizard resets as after Cancel (done() runs through reject()).
    QDialog::closeEvent(e);
}
