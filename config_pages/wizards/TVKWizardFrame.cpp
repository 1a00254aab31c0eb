/*
 * Builds the wizard window around a TVKWizardLogic and keeps it in step with it. The logic's
 * changed() signal drives ShowState. ShowState selects the stacked page, shows the buttons the
 * logic allows, rebuilds the step bar only when its texts differ, and loads a page's help section
 * when it changes. The step bar keeps one QLabel per step, styles it by state and hides it outside
 * the shown window. Clicks go straight to the logic, and balloons wait for the event loop. Pages
 * must be added in logic page order, because the stack index is used as the page number.
 */
#include "TVKWizardFrame.h"

#include "VKBallon.h"
#include "VKHelp.h"
#include "VKHelpPanel.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// Step bar

TVKStepBar::TVKStepBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StepControl"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 4, 4, 4);
    m_row->setSpacing(4);
    setMinimumHeight(64);
}

void TVKStepBar::SetSteps(const QStringList &captions, const QStringList &descriptions)
{
    // All labels are replaced, so any per-label state, such as colours, is rebuilt by layoutSteps
    // below.
    m_captions = captions;
    m_descriptions = descriptions;
    for (QLabel *l : m_labels)
        delete l;
    m_labels.clear();
    for (int i = 0; i < m_captions.size(); ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("Step%1").arg(i));
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setMinimumWidth(120);
        l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Steps are shown, never chosen.
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        m_row->addWidget(l, 1);
        m_labels.push_back(l);
    }
    // An active index past the new count would mark every step done, so it falls back to none.
    // m_failed is kept as it was.
    if (m_active >= m_captions.size())
        m_active = -1;
    layoutSteps();
}

void TVKStepBar::SetFailed(const QList<bool> &failed)
{
    // Skips the restyle of every label when nothing changed, since ShowState calls this on each
    // change.
    if (failed == m_failed)
        return;
    m_failed = failed;
    layoutSteps();
}

QString TVKStepBar::StepText(int i) const
{
    // An index out of range yields an empty string.
    const QLabel *l = i >= 0 && i < static_cast<int>(m_labels.size()) ? m_labels[static_cast<size_t>(i)] : nullptr;
    return l ? l->text() : QString();
}

void TVKStepBar::SetActive(int active, int first)
{
    m_active = active;
    // A negative first is clamped to 0.
    m_first = std::max(first, 0);
    layoutSteps();
}

bool TVKStepBar::StepShown(int i) const
{
    // This is a window of VisibleSteps steps. With five, first 2 shows steps 2 to 6, and fewer if
    // the count ends sooner.
    return i >= m_first && i < m_first + TVKWizardLogic::VisibleSteps && i < m_captions.size();
}

TVKStepBar::State TVKStepBar::StepState(int i) const
{
    // With no active step, every step is pending. Steps before the active one are done, unless
    // flagged failed. QList::value gives false past the end of m_failed.
    if (m_active < 0 || i > m_active)
        return State::Pending;
    if (i == m_active)
        return State::Active;
    return m_failed.value(i) ? State::Failed : State::Done;
}

void TVKStepBar::layoutSteps()
{
    for (int i = 0; i < static_cast<int>(m_labels.size()); ++i) {
        QLabel *l = m_labels[static_cast<size_t>(i)];
        const State s = StepState(i);
        QString background, colour, mark;
        switch (s) {
        case State::Active:
            background = QStringLiteral("#61A8AD");
            colour = QStringLiteral("white");
            mark = QStringLiteral("&#9654; ");
            break;
        case State::Done:
            background = QStringLiteral("#DAFFD9");
            colour = QStringLiteral("#206020");
            mark = QStringLiteral("&#10003; ");
            break;
        case State::Failed:
            background = QStringLiteral("#FFE0D0");
            colour = QStringLiteral("#A00000");
            mark = QStringLiteral("&#9888; ");
            break;
        case State::Pending:
            background = QStringLiteral("#EEEEEE");
            colour = QStringLiteral("#606060");
            break;
        }
        // Colours follow the state, and every label gets the same border.
        l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid #B0C4DE; padding: 4px; }")
                             .arg(background, colour));
        // Caption and description are HTML-escaped so that characters such as < and & show
        // literally. The mark is an entity and stays unescaped.
        l->setText(QStringLiteral("<b>%1%2</b><br><small>%3</small>")
                       .arg(mark, m_captions.value(i).toHtmlEscaped(), m_descriptions.value(i).toHtmlEscaped()));
        l->setVisible(StepShown(i));
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

TVKWizardFrame::TVKWizardFrame(TVKWizardLogic &logic, QWidget *parent) : QWidget(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("WizardFrame"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    StepControl = new TVKStepBar(this);
    column->addWidget(StepControl);

    OPMain = new QStackedWidget(this);
    OPMain->setObjectName(QStringLiteral("OPMain"));
    column->addWidget(OPMain, 1);

    StatusBar = new QWidget(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setMinimumHeight(50);
    auto *row = new QHBoxLayout(StatusBar);
    row->setContentsMargins(8, 6, 8, 6);
    // Each button goes into the status bar row in the order the calls below make.
    auto button = [this, row](const char *name) {
        auto *b = new QPushButton(StatusBar);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(100);
        b->setAutoDefault(false);
        // A hidden button keeps its place, so the one beside it never slides under the cursor
        // between two clicks.
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
        row->addWidget(b);
        return b;
    };
    // The stretch sits after Cancel, so Cancel stays left and Back, Next and Finish sit right.
    BtnCancel = button("BtnCancel");
    row->addStretch(1);
    BtnBack = button("BtnBack");
    BtnNext = button("BtnNext");
    BtnFinish = button("BtnFinish");
    column->addWidget(StatusBar);

    // With the logic as context object, these connections drop if the logic is destroyed first.
    connect(BtnCancel, &QPushButton::clicked, &m_logic, [this] { m_logic.Cancel(); });
    connect(BtnBack, &QPushButton::clicked, &m_logic, [this] { m_logic.Back(); });
    connect(BtnNext, &QPushButton::clicked, &m_logic, [this] { m_logic.Next(); });
    connect(BtnFinish, &QPushButton::clicked, &m_logic, [this] { m_logic.Finish(); });
    connect(&m_logic, &TVKWizardLogic::changed, this, &TVKWizardFrame::ShowState);
    connect(&m_logic, &TVKWizardLogic::balloonRequested, this, &TVKWizardFrame::showBalloon);
    // Sets the captions once. A later language change needs another call.
    VKLanguage();
}

TVKWizardFrame::~TVKWizardFrame() = default;

int TVKWizardFrame::AddPage(QWidget *page, bool withHelp)
{
    // The page becomes item 0 of the holder's layout, which Page() relies on.
    auto *holder = new QWidget(OPMain);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(page, 1);
    TVKHelpPanelGroup *group = nullptr;
    if (withHelp) {
        group = new TVKHelpPanelGroup(holder);
        group->setObjectName(QStringLiteral("HlpPanelGroup%1").arg(OPMain->count()));
        group->setFixedWidth(320);
        row->addWidget(group);
    }
    // m_help and m_helpShown grow with OPMain, so a page index addresses all three. Pages without
    // help hold null.
    const int index = OPMain->addWidget(holder);
    m_help.push_back(group);
    m_helpShown.emplace_back();
    // Shows the page at once if it is the active one.
    ShowState();
    return index;
}

QWidget *TVKWizardFrame::Page(int index) const
{
    // An index with no page, or a holder without the expected layout, yields null.
    QWidget *holder = OPMain->widget(index);
    if (!holder || !holder->layout() || !holder->layout()->itemAt(0))
        return nullptr;
    return holder->layout()->itemAt(0)->widget();
}

TVKHelpPanelGroup *TVKWizardFrame::HelpGroup(int index) const
{
    return index >= 0 && index < static_cast<int>(m_help.size()) ? m_help[static_cast<size_t>(index)] : nullptr;
}

void TVKWizardFrame::VKLanguage()
{
    BtnNext->setText(m_logic.Text(QStringLiteral("Next")));
    BtnBack->setText(m_logic.Text(QStringLiteral("Back")));
    BtnCancel->setText(m_logic.Text(QStringLiteral("Cancel")));
    BtnFinish->setText(m_logic.Text(QStringLiteral("Finish")));
}

void TVKWizardFrame::ShowState()
{
    const int page = m_logic.ActivePage();
    // An active page not yet added leaves the stack where it is.
    if (page < OPMain->count())
        OPMain->setCurrentIndex(page);

    const TVKWizardLogic::Buttons b = m_logic.CurrentButtons();
    BtnNext->setVisible(b.next);
    BtnBack->setVisible(b.back);
    BtnCancel->setVisible(b.cancel);
    BtnFinish->setVisible(b.finish);

    QStringList captions, descriptions;
    QList<bool> failed;
    for (const TVKWizardLogic::Step &s : m_logic.Steps()) {
        captions << s.caption;
        descriptions << s.description;
        failed << s.failed;
    }
    // SetSteps deletes and recreates every label, so it runs only when the count or a caption or
    // description differs.
    if (captions.size() != StepControl->StepCount() || [&] {
            for (int i = 0; i < captions.size(); ++i) {
                if (StepControl->StepCaption(i) != captions[i] || StepControl->StepDescription(i) != descriptions[i])
                    return true;
            }
            return false;
        }())
        StepControl->SetSteps(captions, descriptions);
    // Failed flags and the active step come after SetSteps, which may reset the active step.
    StepControl->SetFailed(failed);
    StepControl->SetActive(m_logic.ActiveStep(), m_logic.FirstVisibleStep());

    TVKHelpPanelGroup *group = HelpGroup(page);
    const QString section = m_logic.HelpSection(page);
    // A non-null group implies the page is within m_helpShown. Each section is loaded once until
    // the page asks for a different one. Nothing loads while VKHLP_Simple is null.
    if (group && !section.isEmpty() && VKHLP_Simple && m_helpShown[static_cast<size_t>(page)] != section) {
        m_helpShown[static_cast<size_t>(page)] = section;
        VKHLP_Simple->LoadHelpPanel(group, section, true);
    }
}

void TVKWizardFrame::showBalloon(const QString &anchor, const QString &text)
{
    // Stored even if the anchor is never found.
    LastBalloonAnchor = anchor;
    LastBalloonText = text;
    // A wizard asks for its balloon while it changes page: the control is placed once the frame
    // has shown the new state.
    QTimer::singleShot(0, this, [this, anchor, text] {
        // Looks up the anchor by object name in the whole window. A missing or hidden control gets
        // no balloon.
        QWidget *target = window()->findChild<QWidget *>(anchor);
        if (!target || !target->isVisible())
            return;
        // A new balloon is made when the old one is gone (the QPointer is null) or belongs to
        // another window.
        if (!m_balloon || m_balloon->parentWidget() != window())
            m_balloon = new TFormBallon(window());
        // Points at the centre of the anchor, in screen coordinates.
        const QPoint p = target->mapToGlobal(QPoint(target->width() / 2, target->height() / 2));
        m_balloon->VKShow(p.x(), p.y(), text);
    });
}
