/*
 * Builds a modal wizard dialog around a TVKNewRecipeWizardLogic and keeps it in step with that
 * logic. buildPages makes one page per name, each holding a title and a button area. The add*
 * helpers then put labels, lists and spin edits on those pages and record them in name-keyed maps,
 * and finishPages ends the build. Button clicks, list choices, committed spin values, Enter and
 * focus all go into the logic. The logic's changed signal comes back into ShowState, which
 * rewrites every recorded control from the logic's state; m_showing stops those writes being
 * reported back as edits.
 */
#include "TVKNewRecipeWizardForm.h"
#include "VKParamListDelegate.h"

#include "TVKRecipes.h"
#include "TVKWizardFrame.h"
#include "VKWindowPlacement.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Fixed size of every choice button. ButtonWidth also sets the horizontal step on non-firing
// pages, ButtonWidth + 10 = 140 px per position.
constexpr int ButtonWidth = 130;
constexpr int ButtonHeight = TVKFiringLayout::ButtonHeight;
} // namespace

TVKNewRecipeWizardForm::TVKNewRecipeWizardForm(TVKNewRecipeWizardLogic *logic, TVKRecipes *rec, QWidget *parent)
    : QDialog(parent), m_logic(logic), m_rec(rec)
{
    // As a QObject child of the dialog, the logic is deleted together with the form.
    m_logic->setParent(this);
    setModal(true);
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    // 80 % of the screen's width, 700 high, centred.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1280, 800);
    // With the 1280x800 fallback used when there is no primary screen, the width is 1280 * 80 /
    // 100 = 1024. Multiplying before dividing keeps the integer arithmetic from truncating the
    // percentage to zero.
    resize(screen.width() * 80 / 100, 700);
    VKWindowPlacement::SetPlace(this, VKWindowPlacement::Place::OnScreen);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Frame = new TVKWizardFrame(*m_logic, this);
    column->addWidget(Frame);
    // Every change in the logic redraws the whole form. A close request from the logic rejects the
    // dialog rather than accepting it.
    connect(m_logic, &TVKWizardLogic::changed, this, &TVKNewRecipeWizardForm::ShowState);
    connect(m_logic, &TVKWizardLogic::closeRequested, this, &QDialog::reject);
    // The logic names the control to focus by object name, and the search covers all descendants.
    // A name with no matching child is ignored.
    connect(m_logic, &TVKNewRecipeWizardLogic::focusRequested, this, [this](const QString &name) {
        if (QWidget *w = findChild<QWidget *>(name))
            w->setFocus();
    });
}

TVKNewRecipeWizardForm::~TVKNewRecipeWizardForm() = default;

// A page's index is its position in pageNames, and that index keys its title, its area, its
// buttons and the help range. Choice buttons are children of the area and are placed by hand in
// layoutButtons, not by a layout. Must run before any add* helper, because those look pages up
// with at(), which throws for an unbuilt index.
void TVKNewRecipeWizardForm::buildPages(const std::vector<QString> &pageNames, int firstHelpPage, int lastHelpPage)
{
    for (size_t i = 0; i < pageNames.size(); ++i) {
        const int index = static_cast<int>(i);
        auto *p = new QWidget;
        p->setObjectName(pageNames[i]);
        p->setFocusPolicy(Qt::StrongFocus);
        auto *col = new QVBoxLayout(p);
        auto *title = new QLabel(p);
        title->setObjectName(QStringLiteral("lblTitle%1").arg(index));
        QFont f = title->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        title->setFont(f);
        col->addWidget(title);
        m_titles.push_back(title);
        auto *area = new QWidget(p);
        area->setObjectName(QStringLiteral("Area%1").arg(index));
        col->addWidget(area);
        m_pages.push_back(p);
        m_areas.push_back(area);

        if (m_logic->HasGroup(index)) {
            const TVKChoiceGroup &g = m_logic->Group(index);
            // The firing page's area has room for seven stacked buttons, 7 * (ButtonHeight + 5),
            // plus 200 px for the setting groups. Every other page needs one row of buttons with
            // 10 px spare.
            area->setMinimumHeight(index == m_logic->FiringPage() ? 7 * (ButtonHeight + 5) + 200 : ButtonHeight + 10);
            for (const TVKChoiceButton &b : g.Buttons) {
                auto *tb = new QToolButton(area);
                tb->setObjectName(b.Name);
                tb->setText(b.Caption);
                tb->setToolTip(b.Hint);
                tb->setCheckable(true);
                tb->setFixedSize(ButtonWidth, ButtonHeight);
                QFont bf = tb->font();
                bf.setBold(true);
                bf.setPointSize(bf.pointSize() + 2);
                tb->setFont(bf);
                tb->setStyleSheet(QStringLiteral(
                    "QToolButton { background: #F4F8FA; border: 2px solid #B0C4DE; border-radius: 6px; }"
                    "QToolButton:checked { background: #61A8AD; color: white; border-color: #2F6F74; }"));
                const int tag = b.Tag;
                // index and tag are captured by value, so each button reports its own page and
                // tag. The checked look shown afterwards is the one layoutButtons copies from the
                // logic.
                connect(tb, &QToolButton::clicked, this, [this, index, tag] { m_logic->ClickButton(index, tag); });
                // Keyed by the pair (page, tag), so the same tag may appear on several pages. A
                // repeated pair overwrites the earlier pointer.
                m_buttons[{index, tag}] = tb;
            }
        } else {
            // A page with no choice group gets a zero-height area, so its content starts right
            // under the title.
            area->setMaximumHeight(0);
        }
        // Pages whose index lies in [firstHelpPage, lastHelpPage], both ends included, are flagged
        // to the frame. A first page greater than the last flags none.
        Frame->AddPage(p, index >= firstHelpPage && index <= lastHelpPage);
    }
}

QVBoxLayout *TVKNewRecipeWizardForm::pageColumn(int index) const
{
    // Assumes the page's layout is the QVBoxLayout made in buildPages; static_cast does no
    // checking.
    return static_cast<QVBoxLayout *>(page(index)->layout());
}

// With into null, the label is a child of the page and is appended to its column. With into given,
// it is only parented there, and the caller places it in into's layout. A non-empty key registers
// the label for VKLanguage to retext; with an empty key, setting the text is left to the caller.
QLabel *TVKNewRecipeWizardForm::addLabel(int pageIndex, const QString &name, const QString &key, QWidget *into)
{
    auto *l = new QLabel(into ? into : page(pageIndex));
    l->setObjectName(name);
    l->setWordWrap(true);
    if (!into)
        pageColumn(pageIndex)->addWidget(l);
    if (!key.isEmpty())
        m_labelKeys[l] = key;
    return l;
}

QComboBox *TVKNewRecipeWizardForm::addCombo(int pageIndex, const QString &name)
{
    auto *c = new QComboBox(page(pageIndex));
    c->setObjectName(name);
    c->setMinimumWidth(240);
    c->setMaximumWidth(360);
    // The filter lets eventFilter report focus-in on this list to the logic.
    c->installEventFilter(this);
    pageColumn(pageIndex)->addWidget(c);
    // activated fires only on user choices, not on the setCurrentIndex in ShowState, so refreshes
    // never reach ChooseItem.
    connect(c, &QComboBox::activated, this, [this, name](int i) { m_logic->ChooseItem(name, i); });
    m_combos[name] = c;
    return c;
}

QDoubleSpinBox *TVKNewRecipeWizardForm::addSpin(const QString &name, QWidget *into)
{
    // A typed number out of range is refused in words, never cut to fit.
    auto *s = new TVKStepDoubleSpinBox(into);
    s->setObjectName(name);
    s->setKeyboardTracking(false);
    // Starts with no decimals until ShowState applies the logic's decimals for this name.
    s->setDecimals(0);
    s->setMinimumWidth(120);
    s->setMaximumWidth(200);
    // Routes Enter and focus-in through eventFilter.
    s->installEventFilter(this);
    // Committed values only (Enter, leaving the field, an arrow step): a unit never sees half a number.
    connect(s, &QDoubleSpinBox::valueChanged, this, [this, name](double v) {
        // m_showing is set while ShowState writes values, so a refresh is never taken for an edit.
        if (!m_showing)
            m_logic->SpinEdited(name, v);
    });
    // A second spin with the same name replaces the entry, and only the last one is refreshed by
    // ShowState.
    m_spins[name] = s;
    return s;
}

QGroupBox *TVKNewRecipeWizardForm::addFiringGroup(int tag, const QString &name, const QString &caption, int height)
{
    // Always a child of the firing page's area and outside any layout, since layoutButtons moves
    // it by hand. Throws if the firing page has not been built.
    auto *g = new QGroupBox(caption, m_areas.at(static_cast<size_t>(m_logic->FiringPage())));
    g->setObjectName(name);
    g->setFixedSize(360, height);
    // The group owns this horizontal layout, and addSpinRow appends to it through into->layout().
    new QHBoxLayout(g);
    g->layout()->setContentsMargins(6, 2, 6, 2);
    m_firingGroups[tag] = g;
    return g;
}

QDoubleSpinBox *TVKNewRecipeWizardForm::addSpinRow(QWidget *into, const QString &label, const QString &spinName,
                                                    const QString &unit)
{
    // into must already have a layout, as groups from addFiringGroup do. The label is named "lbl"
    // + spinName, so ShowState's name rules treat it as a label.
    auto *row = into->layout();
    auto *l = new QLabel(label, into);
    l->setObjectName(QStringLiteral("lbl") + spinName);
    row->addWidget(l);
    QDoubleSpinBox *s = addSpin(spinName, into);
    if (!unit.isEmpty())
        s->setSuffix(QStringLiteral(" ") + unit);
    row->addWidget(s);
    return s;
}

void TVKNewRecipeWizardForm::addFiringSettings(int tag, const char *name, int height,
                                               std::initializer_list<SettingRow> rows)
{
    QGroupBox *g = addFiringGroup(tag, QLatin1String(name), QString(), height);
    // A widget holds only one layout, so the horizontal one from addFiringGroup is deleted to let
    // the vertical one stack the rows.
    delete g->layout();
    auto *col = new QVBoxLayout(g);
    col->setContentsMargins(6, 2, 6, 2);
    for (const SettingRow &r : rows) {
        auto *row = new QWidget(g);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        const QString labelName =
            r.labelName ? QLatin1String(r.labelName) : QStringLiteral("lbl") + QLatin1String(r.spin);
        // For keyed rows the label text is passed as a key, so VKLanguage translates it. Unkeyed
        // rows get their text set literally below and are never retexted.
        QLabel *l = addLabel(m_logic->FiringPage(), labelName, r.keyed ? QLatin1String(r.label) : QString(), row);
        if (!r.keyed)
            l->setText(QLatin1String(r.label));
        h->addWidget(l);
        QDoubleSpinBox *s = addSpin(QLatin1String(r.spin), row);
        // unit must not be null; an empty string means no suffix.
        if (*r.unit)
            s->setSuffix(QStringLiteral(" ") + QLatin1String(r.unit));
        h->addWidget(s);
        col->addWidget(row);
    }
}

// The trailing stretch keeps each page's content at the top. Any widget added after this call
// would land under the stretch.
void TVKNewRecipeWizardForm::finishPages()
{
    for (size_t p = 0; p < m_pages.size(); ++p)
        pageColumn(static_cast<int>(p))->addStretch(1);
    VKLanguage();
    ShowState();
}

QToolButton *TVKNewRecipeWizardForm::Button(int page, int tag) const
{
    auto it = m_buttons.find({page, tag});
    return it == m_buttons.end() ? nullptr : it->second;
}

QDoubleSpinBox *TVKNewRecipeWizardForm::SpinEdit(const QString &name) const
{
    auto it = m_spins.find(name);
    return it == m_spins.end() ? nullptr : it->second;
}

QComboBox *TVKNewRecipeWizardForm::ComboBox(const QString &name) const
{
    auto it = m_combos.find(name);
    return it == m_combos.end() ? nullptr : it->second;
}

QGroupBox *TVKNewRecipeWizardForm::FiringGroup(int tag) const
{
    auto it = m_firingGroups.find(tag);
    return it == m_firingGroups.end() ? nullptr : it->second;
}

void TVKNewRecipeWizardForm::VKLanguage()
{
    for (size_t i = 0; i < m_titles.size(); ++i) {
        // Keys are zero-padded to two digits: page 3 reads "P03_Title" and page 12 reads
        // "P12_Title".
        const QString key = QStringLiteral("P%1_Title").arg(static_cast<int>(i), 2, 10, QLatin1Char('0'));
        const QString t = m_logic->Text(key);
        // A text of "-" blanks the title.
        m_titles[i]->setText(t == QLatin1String("-") ? QString() : t);
    }
    for (auto &[label, key] : m_labelKeys)
        label->setText(m_logic->Text(key));
    Frame->VKLanguage();
}

// Copies each group's state onto its tool buttons: visibility, the checked state (with signals
// blocked, so no click is reported), then position. Hidden buttons take no position, so the
// visible ones close up. On non-firing pages, position 2 lands at x = 5 + 2 * 140 = 285. On the
// firing page, each button's top comes from the logic's firing layout, or Gap if none is listed.
void TVKNewRecipeWizardForm::layoutButtons()
{
    for (const auto &[page, group] : m_logic->Groups()) {
        const bool firing = page == m_logic->FiringPage();
        const TVKFiringLayout &fl = m_logic->FiringLayout();
        int pos = 0;
        for (const TVKChoiceButton &b : group.Buttons) {
            QToolButton *tb = Button(page, b.Tag);
            if (!tb)
                continue;
            tb->setVisible(b.Visible);
            {
                const QSignalBlocker block(tb);
                tb->setChecked(b.Down);
            }
            if (!b.Visible)
                continue;
            if (firing) {
                auto top = fl.ButtonTop.find(b.Tag);
                tb->move(TVKFiringLayout::Left, top == fl.ButtonTop.end() ? TVKFiringLayout::Gap : top->second);
            } else {
                tb->move(5 + pos * (ButtonWidth + 10), 5);
            }
            ++pos;
        }
        if (firing) {
            for (const auto &[tag, box] : m_firingGroups) {
                auto vis = fl.GroupVisible.find(tag);
                // A group missing from GroupVisible is hidden.
                const bool shown = vis != fl.GroupVisible.end() && vis->second;
                box->setVisible(shown);
                if (shown)
                    box->move(TVKFiringLayout::Left + 20, fl.GroupTop.at(tag) - 2);
            }
        }
    }
}

// Runs in a fixed order: buttons and groups first, then spins and lists while m_showing is set,
// then visibility by name last. That last pass skips names starting with TB or GBFiting, which
// layoutButtons handles.
void TVKNewRecipeWizardForm::ShowState()
{
    layoutButtons();
    m_showing = true;
    for (auto &[name, spin] : m_spins) {
        const TVKSpinState s = m_logic->Spin(name);
        const QSignalBlocker block(spin);
        spin->setDecimals(s.Decimals);
        // A Max below Min pins the range to Min alone: Min 10 and Max 5 give 10..10.
        spin->setRange(s.Min, std::max(s.Min, s.Max));
        spin->setSingleStep(s.Step);
        // A focused spin that already holds the value is left alone, so the user's cursor stays
        // put. An unfocused spin is always rewritten.
        if (!spin->hasFocus() || spin->value() != s.Value)
            spin->setValue(s.Value);
    }
    for (auto &[name, combo] : m_combos) {
        const TVKComboState s = m_logic->Combo(name);
        const QSignalBlocker block(combo);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        // Items are replaced only when their texts differ from the logic's list; the current index
        // is set either way.
        if (shown != s.Items) {
            combo->clear();
            combo->addItems(s.Items);
        }
        combo->setCurrentIndex(s.Index);
    }
    m_showing = false;
    // Controls the rules show and hide by name.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString n = w->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("TB")) || n.startsWith(QLatin1String("GBFiting")))
            continue;
        // Any control the logic hides is hidden, whatever its name. A visible one is shown again
        // only if its name starts with lbl, SE or CB; other named widgets keep their current
        // visibility.
        if (!m_logic->ControlVisible(n))
            w->setVisible(false);
        else if (w->isHidden() && (n.startsWith(QLatin1String("lbl")) || n.startsWith(QLatin1String("SE")) ||
                                   n.startsWith(QLatin1String("CB"))))
            w->setVisible(true);
    }
}

void TVKNewRecipeWizardForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system and are skipped. The recipe is bound and
    // the logic restarted only when the program shows the dialog.
    if (e->spontaneous())
        return;
    m_logic->SetRecipe(m_rec ? m_rec : PActiveRec);
    if (TVKRecipes *r = m_logic->Recipe())
        setWindowTitle(r->ModelDisplay);
    Frame->StatusBar->setMinimumHeight(50);
    VKLanguage();
    m_logic->Show();
    // Called directly after Show, so the controls reflect Show's work even when no changed signal
    // arrives.
    ShowState();
}

void TVKNewRecipeWizardForm::closeEvent(QCloseEvent *e)
{
    // The logic is told before the base handler runs.
    m_logic->Closed();
    QDialog::closeEvent(e);
}

// Enter or Return in a spin edit first commits the typed text, then moves focus to the control the
// logic names for that spin. Returning true stops the key from going any further. An empty target,
// or a name with no matching child, leaves focus where it is. Focus entering any filtered control
// is reported to the logic, and all other events pass on.
bool TVKNewRecipeWizardForm::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QDoubleSpinBox *>(o)) {
            auto *spin = static_cast<QDoubleSpinBox *>(o);
            spin->interpretText();
            const QString target = m_logic->EnterTarget(o->objectName());
            if (QWidget *w = target.isEmpty() ? nullptr : findChild<QWidget *>(target))
                w->setFocus();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        m_logic->ControlEntered(o->objectName());
    }
    return QDialog::eventFilter(o, e);
}

void TVKNewRecipeWizardForm::addStartAndSizes(int startPage, int currentPage, int voltagePage)
{
    QLabel *start = addLabel(startPage, QStringLiteral("lblStart1"), QStringLiteral("P00_Subtitle"));
    QFont f = start->font();
    f.setPointSize(f.pointSize() + 2);
    start->setFont(f);

    addLabel(currentPage, QStringLiteral("lblCurrent"), QStringLiteral("P02_Txt1"));
    addCombo(currentPage, QStringLiteral("CBcurrent"));
    addLabel(currentPage, QStringLiteral("lblOperativeCurrent"), QStringLiteral("P02_Txt2"));
    // addSpin places nothing in a layout, so the spin is made with the page as parent and appended
    // by hand.
    pageColumn(currentPage)->addWidget(addSpin(QStringLiteral("SELoadCurrent"), page(currentPage)));
    addLabel(voltagePage, QStringLiteral("lblVMax"), QStringLiteral("P03_Txt1"));
    addCombo(voltagePage, QStringLiteral("CBVMax"));
    addLabel(voltagePage, QStringLiteral("lblVoltage"), QStringLiteral("P03_Txt2"));
    pageColumn(voltagePage)->addWidget(addSpin(QStringLiteral("SELoadVoltage"), page(voltagePage)));
}
