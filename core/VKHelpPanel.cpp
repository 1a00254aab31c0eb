/*
 * Converts the help markup's colour names into #rrggbb and builds collapsible help panels. Each
 * panel is a checkable caption button above a rich-text label, and the button's toggled signal
 * drives SetCollapsed, which hides the label and swaps the arrow. A group stacks its panels in a
 * scrolled column above a trailing stretch and keeps them in a list, which ClearPanels empties by
 * deleting each panel. SetStyler colours the caption and frame through style sheets and the body
 * through its palette.
 */
#include "VKHelpPanel.h"
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

QString VKHelpToQtHtml(const QString &html)
{
    static const struct {
        const char *name;
        const char *rgb;
    } colours[] = {
        {"clBlack", "#000000"}, {"clMaroon", "#800000"}, {"clGreen", "#008000"}, {"clOlive", "#808000"},
        {"clNavy", "#000080"},  {"clPurple", "#800080"}, {"clTeal", "#008080"},  {"clGray", "#808080"},
        {"clSilver", "#C0C0C0"}, {"clRed", "#FF0000"},   {"clLime", "#00FF00"},  {"clYellow", "#FFFF00"},
        {"clBlue", "#0000FF"},  {"clFuchsia", "#FF00FF"}, {"clAqua", "#00FFFF"}, {"clWhite", "#FFFFFF"},
        {"clGrey", "#808080"},
    };
    // Group 1 holds the attribute prefix and group 2 the name. Only group 2 is replaced, so quotes
    // and spacing are kept. Matching ignores case, so COLOR=clred also matches.
    static const QRegularExpression re(QStringLiteral("(color\\s*=\\s*\"?)(cl[A-Za-z]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size());
    qsizetype last = 0;
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(2);
        const char *rgb = nullptr;
        for (const auto &c : colours)
            if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                rgb = c.rgb;
        // An unlisted name such as clBtnFace is not replaced. Its text stays in the span after
        // last, which is copied by the next match or by the final tail.
        if (!rgb)
            continue;
        // Copies everything since the previous replacement up to the name, prefix included. For
        // example, color="clRed" becomes color="#FF0000".
        out += html.mid(last, m.capturedStart(2) - last);
        out += QLatin1String(rgb);
        last = m.capturedEnd(2);
    }
    out += html.mid(last);
    return out;
}

TVKHelpPanel::TVKHelpPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_head = new QToolButton(this);
    m_head->setCheckable(true);
    // Checked means open: Collapsed() returns the inverse of this state, so a new panel starts
    // expanded.
    m_head->setChecked(true);
    m_head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_head->setArrowType(Qt::DownArrow);
    m_head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_body = new QLabel(this);
    m_body->setTextFormat(Qt::RichText);
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body->setContentsMargins(6, 2, 6, 6);
    // Without auto-fill, the Window colour that SetStyler puts in the palette would not paint the
    // body.
    m_body->setAutoFillBackground(true);
    lay->addWidget(m_head);
    lay->addWidget(m_body);
    connect(m_head, &QToolButton::toggled, this, [this](bool open) { SetCollapsed(!open); });
}

void TVKHelpPanel::SetStyler(const TVKHelpPanelStyler *styler)
{
    // A null styler takes the struct's built-in colours but keeps the caption's current font.
    static const TVKHelpPanelStyler plain;
    const TVKHelpPanelStyler &s = styler ? *styler : plain;
    m_head->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: none; padding: 3px; "
                                         "text-align: left; font-weight: bold; }")
                              .arg(s.captionBackground.name(), s.captionText.name()));
    if (styler)
        m_head->setFont(s.captionFont);
    QPalette p = m_body->palette();
    p.setColor(QPalette::Window, s.bodyBackground);
    m_body->setPalette(p);
    setStyleSheet(QStringLiteral("TVKHelpPanel { border: 1px solid %1; }").arg(s.border.name()));
}

void TVKHelpPanel::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_head->setText(caption);
}

void TVKHelpPanel::SetText(const QString &html)
{
    m_text = html;
    m_body->setText(VKHelpToQtHtml(html));
}

void TVKHelpPanel::SetCollapsed(bool collapsed)
{
    m_body->setVisible(!collapsed);
    m_head->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    // A direct call brings the button into line with the new state. Blocking its signals stops the
    // toggled handler from calling back in. When the call comes from that handler, the states
    // already agree and nothing is set.
    if (m_head->isChecked() == collapsed) {
        const QSignalBlocker block(m_head);
        m_head->setChecked(!collapsed);
    }
}

bool TVKHelpPanel::Collapsed() const { return !m_head->isChecked(); }

TVKHelpPanelGroup::TVKHelpPanelGroup(QWidget *parent) : QFrame(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(2, 2, 2, 2);
    m_column->setSpacing(4);
    m_column->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

TVKHelpPanel *TVKHelpPanelGroup::AddPanel()
{
    // The panel's parent is the widget inside the scroll area that owns the column layout.
    auto *panel = new TVKHelpPanel(m_column->parentWidget());
    // Before the stretch, so panels stack from the top.
    m_column->insertWidget(m_column->count() - 1, panel);
    m_panels.append(panel);
    return panel;
}

void TVKHelpPanelGroup::ClearPanels()
{
    for (TVKHelpPanel *p : std::as_const(m_panels)) {
        // Only panels are removed, so the stretch stays last and count() - 1 in AddPanel still
        // places new panels before it.
        m_column->removeWidget(p);
        delete p;
    }
    m_panels.clear();
}
