/*
 * Builds the common frame of a topic page: a title bar, a group box whose grid holds pictures,
 * radio options and value editors, and a help panel on the right. A subclass fills the grid in its
 * constructor with AddOption, AddPicture and AddValueEditor. RefreshData then shows the recipe
 * through ShowChoice, ShowOptions and ShowEditors, none of which stores anything. The user's
 * choices come back through OptionClicked from the button group, and committed values through
 * StoreEditor from commitEditor. A "Tag" property links pictures, options and editors to help
 * numbers, and the event filter uses it to show help and hints.
 */
#include "TVKTopicPage.h"

#include "TVKRecipes.h"
#include "VKFuncLang.h"
#include "VKHelp.h"
#include "VKHelpPanel.h"
#include "VKParamEditor.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolTip>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A dynamic property name; the event filter reads it back to choose the help section.
constexpr const char *kTagProperty = "Tag";
}

TVKTopicPage::TVKTopicPage(TVKRecipes &rec, int page, const char *titleDesign, QWidget *parent)
    : QWidget(parent), m_rec(&rec), m_page(page)
{
    // Page 3 gives the key "Pag3Title".
    const QByteArray titleKey = "Pag" + QByteArray::number(page) + "Title";
    setAutoFillBackground(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    lblTitolo = new QLabel(Text(titleKey.constData(), titleDesign), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setStyleSheet(QStringLiteral("background-color: #61A8AD; color: white; font-weight: bold; padding: 6px;"));
    QFont tf = lblTitolo->font();
    tf.setPointSize(tf.pointSize() + 3);
    lblTitolo->setFont(tf);
    root->addWidget(lblTitolo);

    auto *body = new QHBoxLayout;
    // The body takes all spare height; inside it the options box keeps its natural width and the
    // help panel takes the rest.
    root->addLayout(body, 1);
    GBOptions = new QGroupBox(this);
    GBOptions->setObjectName(QStringLiteral("GBOptions"));
    auto *left = new QVBoxLayout(GBOptions);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(12);
    left->addLayout(m_grid);
    left->addStretch(1);
    body->addWidget(GBOptions, 0);
    HlpPanelGroup = new TVKHelpPanelGroup(this);
    HlpPanelGroup->setObjectName(QStringLiteral("HlpPanelGroup"));
    HlpPanelGroup->setStyleSheet(QStringLiteral("#HlpPanelGroup { background-color: white; }"));
    HlpPanelGroup->setMinimumWidth(280);
    body->addWidget(HlpPanelGroup, 1);

    Options = new QButtonGroup(this);
    // idClicked comes only from clicks, never from setChecked, so showing a stored choice runs no
    // handler.
    connect(Options, &QButtonGroup::idClicked, this, [this](int tag) { OptionClicked(tag); });
}

QString TVKTopicPage::Text(const char *key, const char *design) const
{
    const QString t = LNG_GetString(m_rec->TabSimpleName, QLatin1String(key));
    return (t.isEmpty() || t == QLatin1String("-")) ? QString::fromUtf8(design) : t;
}

QPixmap TVKTopicPage::Picture(const QString &glyph)
{
    QPixmap pm(72, 48);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x80, 0x80), 2));
    p.drawRoundedRect(QRectF(1, 1, 70, 46), 6, 6);
    QFont f(QStringLiteral("Arial"));
    // Glyphs longer than 4 characters are drawn at 13 px, others at 20 px, to fit the 72x48 frame.
    f.setPixelSize(glyph.size() > 4 ? 13 : 20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1F, 0x3A, 0x5F));
    p.drawText(QRectF(0, 0, 72, 48), Qt::AlignCenter, glyph);
    return pm;
}

QLabel *TVKTopicPage::AddPicture(int tag, const char *name, const QString &glyph, int row, int column)
{
    auto *img = new QLabel(GBOptions);
    img->setObjectName(QLatin1String(name));
    img->setPixmap(Picture(glyph));
    img->setToolTip(QStringLiteral("Click to help"));
    img->setCursor(Qt::PointingHandCursor);
    img->setProperty(kTagProperty, tag);
    // The filter turns a click on the picture into VKHelp(tag).
    img->installEventFilter(this);
    m_grid->addWidget(img, row, column);
    return img;
}

QRadioButton *TVKTopicPage::AddOption(int tag, const char *name, const char *key, const char *design,
                                      const char *pictureName, const QString &glyph)
{
    // The picture and the button share one row: the picture in column 0, the button in column 1;
    // editors use column 2.
    const int row = m_rows++;
    AddPicture(tag, pictureName, glyph, row, 0);
    auto *rb = new QRadioButton(Text(key, design), GBOptions);
    rb->setObjectName(QLatin1String(name));
    rb->setProperty(kTagProperty, tag);
    // The button's id is its tag, so Option(tag) and idClicked map straight back to it.
    Options->addButton(rb, tag);
    m_grid->addWidget(rb, row, 1);
    return rb;
}

QRadioButton *TVKTopicPage::Option(int tag) const { return qobject_cast<QRadioButton *>(Options->button(tag)); }

void TVKTopicPage::ShowOptions(int checked, const std::function<bool(int)> &enabled)
{
    // Checking from code runs no handler: the group reports clicks only.
    Options->setExclusive(false);
    for (QAbstractButton *b : Options->buttons()) {
        const int tag = Options->id(b);
        b->setChecked(tag == checked);
        const bool on = enabled(tag);
        b->setEnabled(on);
        // The picture of an option that cannot be chosen is greyed with it.
        for (QObject *o : GBOptions->children())
            if (auto *img = qobject_cast<QLabel *>(o); img && img->property(kTagProperty).toInt() == tag)
                img->setEnabled(on);
    }
    Options->setExclusive(true);
}

void TVKTopicPage::VKHelp(int n)
{
    const QString section = HelpSection(n);
    // An empty section or a missing help object shows nothing.
    if (section.isEmpty() || !VKHLP_Simple)
        return;
    VKHLP_Simple->LoadHelpPanel(HlpPanelGroup, section, true);
}

void TVKTopicPage::showEvent(QShowEvent *e)
{
    // The page reads the recipe again on every show, so edits made elsewhere appear.
    RefreshData();
    QWidget::showEvent(e);
}

void TVKTopicPage::closeEvent(QCloseEvent *e)
{
    if (OnCloseQuery)
        OnCloseQuery();
    QWidget::closeEvent(e);
}

void TVKTopicPage::ShowChoice(int checked, const std::array<bool, 6> &enabled)
{
    // Tags outside 0..5 are always disabled; checked 0 shows no help.
    ShowOptions(checked, [&enabled](int tag) { return tag >= 0 && tag < int(enabled.size()) && enabled[tag]; });
    if (checked)
        VKHelp(checked);
}

TVKStepDoubleSpinBox *TVKTopicPage::AddValueEditor(int e, const char *name, int helpTag, const EditorBox &b,
                                                   const char *labelName, const char *key, const char *design,
                                                   const QString &unit, int row)
{
    // With no labelName there is no caption, and m_labels has no entry for e.
    if (labelName) {
        auto *l = new QLabel(Text(key, design), GBOptions);
        l->setObjectName(QLatin1String(labelName));
        m_grid->addWidget(l, row, 1);
        m_labels[e] = l;
    }
    auto *ed = new TVKStepDoubleSpinBox(GBOptions);
    ed->setObjectName(QLatin1String(name));
    ed->setDecimals(b.decimals);
    ed->setRange(b.min, b.max);
    ed->setSingleStep(b.step);
    ed->setMinimumWidth(90);
    ed->setProperty(kTagProperty, helpTag);
    ed->installEventFilter(this);
    auto *u = new QLabel(unit, GBOptions);
    auto *box = new QHBoxLayout;
    box->addWidget(ed);
    box->addWidget(u);
    box->addStretch(1);
    m_grid->addLayout(box, row, 2);
    m_editors[e] = ed;
    m_units[e] = u;
    // Values put in by ShowEditor do not mark the editor dirty, because m_filling is set and
    // signals are blocked.
    connect(ed, &QDoubleSpinBox::textChanged, this, [this, e] {
        if (!m_filling)
            m_dirty[e] = true;
    });
    // An arrow step stores at once.
    connect(ed, &TVKStepDoubleSpinBox::stepped, this, [this, e](double) { commitEditor(e); });
    // editingFinished comes on Enter or focus loss; it stores only text changed since the last
    // show or commit.
    connect(ed, &QAbstractSpinBox::editingFinished, this, [this, e] {
        if (m_dirty.value(e))
            commitEditor(e);
    });
    return ed;
}

TVKTopicPage::~TVKTopicPage()
{
    // The editors outlive this part of the page: the window's own teardown closes it and takes the
    // focus from an editor, whose editingFinished would reach a page whose maps are gone. Text
    // typed and never committed goes with the page.
    for (TVKStepDoubleSpinBox *ed : std::as_const(m_editors))
        disconnect(ed, nullptr, this, nullptr);
}

void TVKTopicPage::commitEditor(int e)
{
    TVKStepDoubleSpinBox *ed = m_editors.value(e);
    // An emptied box stores nothing and stays dirty, so the next finish tries again.
    if (!ed || ed->text().trimmed().isEmpty())
        return;
    m_dirty[e] = false;
    StoreEditor(e, ed->value());
}

void TVKTopicPage::ShowEditor(int e, double value)
{
    TVKStepDoubleSpinBox *ed = m_editors.value(e);
    if (!ed)
        return;
    m_filling = true;
    {
        const QSignalBlocker block(ed);
        ed->setValue(value);
    }
    // Resetting dirty keeps a later editingFinished from storing the shown value back.
    m_dirty[e] = false;
    m_filling = false;
}

void TVKTopicPage::ShowEditors(const std::function<double(int)> &shown, const std::function<bool(int)> &enabled)
{
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        ShowEditor(it.key(), shown(it.key()));
        // When no enabled function is given, the enables are left as they were.
        if (enabled) {
            const bool on = enabled(it.key());
            it.value()->setEnabled(on);
            // Every editor has a unit label, added with it in AddValueEditor.
            m_units.value(it.key())->setEnabled(on);
        }
    }
}

bool TVKTopicPage::eventFilter(QObject *o, QEvent *e)
{
    // The -1 default marks a spin box that is not one of this page's editors.
    if (auto *ed = qobject_cast<TVKStepDoubleSpinBox *>(o); ed && m_editors.key(ed, -1) >= 0) {
        if (e->type() == QEvent::FocusIn) {
            const QString hint = EditorFocused(m_editors.key(ed));
            ed->setToolTip(hint);
            // The hint appears under the editor's bottom-left corner.
            QToolTip::showText(ed->mapToGlobal(QPoint(0, ed->height())), hint, ed);
        } else if (e->type() == QEvent::MouseButtonPress) {
            VKHelp(ed->property(kTagProperty).toInt());
        } else if (e->type() == QEvent::KeyPress && ed->property("ArrowsOnly").toBool()) {
            // Arrows only: keys other than the steps and moving on are swallowed.
            const int key = static_cast<QKeyEvent *>(e)->key();
            // Only editors flagged with "ArrowsOnly" swallow typed keys.
            if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown &&
                key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress) {
        auto *w = qobject_cast<QWidget *>(o);
        // A greyed picture or option shows no help; the event is never consumed, so the click
        // still reaches the widget.
        if (w && w->isEnabled() && o->property(kTagProperty).isValid())
            VKHelp(o->property(kTagProperty).toInt());
    }
    return QWidget::eventFilter(o, e);
}
