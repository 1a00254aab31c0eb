#include "TVKTestPageForm.h"

#include "TVKAddressSpin.h"
#include "VKInstrumentTable.h"
#include "VKUnitIdentity.h"

#include "BusyIndicator.h"
#include "TFormSecurity.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKLinkView.h"
#include "VKLiveStepGuard.h"
#include "VKMsgBox.h"
#include "VKScanner.h"
#include "VKSteadyWidth.h"
#include "VKToolOpeners.h"
#include "VKUtils.h"
#include "VKWait.h"
#include "VKWheelPolicy.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

TVKTestPageForm::TVKTestPageForm(QWidget *parent, Frame frame) : QWidget(parent), ModelKey(VKActiveRecipe)
{
    QWidget *holder = nullptr;
    if (frame == Frame::Standard) {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        SBMain = new QScrollArea(this);
        SBMain->setObjectName(QStringLiteral("SBMain"));
        SBMain->setWidgetResizable(true);
        SBMain->setFrameShape(QFrame::NoFrame);
        outer->addWidget(SBMain);
        PanBody = new QWidget(SBMain);
        PanBody->setObjectName(QStringLiteral("PanBody"));
        BodyLayout = new QVBoxLayout(PanBody);
        SBMain->setWidget(PanBody);
        holder = PanBody;
    } else {
        // The page lays itself out; what it does not place stays out of sight here.
        m_spare = new QWidget(this);
        m_spare->setObjectName(QStringLiteral("spareControls"));
        m_spare->hide();
        holder = m_spare;
    }

    lblTitle = new QLabel(holder);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblTitle->setFont(f);
    GBOnLine = new QPushButton(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("OnLine"), QStringLiteral("ON LINE")), holder);
    GBOnLine->setObjectName(QStringLiteral("GBOnLine"));
    GBOnLine->setCheckable(true);
    scanner = new VKScanner(holder);
    scanner->setObjectName(QStringLiteral("scanner"));
    scanner->setEnabled(false);
    lblSerch = new QLabel(holder);
    lblSerch->setObjectName(QStringLiteral("lblSerch"));
    CPSearch = new BusyIndicator(holder);
    CPSearch->setObjectName(QStringLiteral("CPSearch"));
    CPSearch->setEnabled(false);
    {
        // Shown only while a search runs: its room stays, so the head does not shift for it.
        QSizePolicy keep = CPSearch->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        CPSearch->setSizePolicy(keep);
    }
    CPSearch->hide();
    lblSecurity = new QLabel(holder);
    lblSecurity->setObjectName(QStringLiteral("lblSecurity"));
    lblSecurity->installEventFilter(this);
    lblLink = new QLabel(holder);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    // The link's word comes and goes while the user works the page: it has its room whether it
    // shows or not, its lines (two unless the page asks for more) in whatever width its place
    // gives it, so that nothing beside or below it moves when a unit stops answering.
    {
        QFont bold = lblLink->font();
        bold.setBold(true);
        lblLink->setFont(bold);
        lblLink->setWordWrap(true);
        QSizePolicy keep(QSizePolicy::Ignored, QSizePolicy::Fixed);
        keep.setRetainSizeWhenHidden(true);
        // A wrapping label asks for its height by width once it has a text, and that makes the
        // scrolling body take its preferred height instead of its least: ask so from the start,
        // or the page's read-outs grow and move down when the word first comes.
        keep.setHeightForWidth(true);
        lblLink->setSizePolicy(keep);
    }
    SetLinkLineLines(m_linkLines);
    lblLink->hide();
    m_valueArea = frame == Frame::Standard ? PanBody : this;

    if (frame == Frame::Standard) {
        auto *head = new QHBoxLayout;
        head->addWidget(lblTitle, 1);
        head->addWidget(lblLink, 1);
        head->addWidget(lblSecurity);
        head->addWidget(lblSerch);
        head->addWidget(CPSearch);
        head->addWidget(scanner);
        head->addWidget(GBOnLine);
        BodyLayout->addLayout(head);
        BodyLayout->addStretch(1);
    }

    // While a search runs the whole page but its head is greyed: the title, the search indicator
    // and the on-line button (which calls the page's own search off).
    m_searchGrey.SetArea(this);
    for (QWidget *w : std::initializer_list<QWidget *>{GBOnLine, scanner, lblTitle, lblSerch, CPSearch, lblLink})
        m_searchGrey.Keep(w);
    WatchPortSearch();

    // Its controls write to the unit: a held gesture writes once, typed text only when committed.
    // Going off line by the button drops what was typed, it does not send it on the way (going on
    // line takes what was typed: the unit's address above all).
    VKWheelPolicy::MarkLive(this);
    connect(GBOnLine, &QPushButton::clicked, this, &TVKTestPageForm::GBOnLineClick);
    ApplyOnLineLook();
    // Design title; pages with captions of their own replace it in VKLanguage.
    if (TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(ModelKey) : nullptr)
        lblTitle->setText(rec->ModelDisplay);
}

TVKTestPageForm::~TVKTestPageForm()
{
    // The session's signals reach the page no more: its controls are going.
    if (m_session)
        QObject::disconnect(m_session.get(), nullptr, this, nullptr);
}

TVKTestUnit TVKTestPageForm::Unit() const { return m_session ? m_session->Unit() : VKActiveTestUnit(); }

TVKRecipes *TVKTestPageForm::ActiveRecipe() const
{
    const TVKTestUnit u = Unit();
    return u.Recipe ? u.Recipe() : nullptr;
}

void TVKTestPageForm::VKLanguage()
{
    TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(ModelKey) : nullptr;
    lblTitle->setText(LNG_GetString(QStringLiteral("MAIN"), ModelKey));
    // The caption with the level in force after it, as on every page that shows the level.
    lblSecurity->setText(rec ? VKFormSecurity().GetStringLevel() : QString());
    FitLinkLine();
}

void TVKTestPageForm::SetLinkLineLines(int lines)
{
    m_linkLines = std::max(1, lines);
    lblLink->setFixedHeight(m_linkLines * QFontMetrics(lblLink->font()).lineSpacing());
    FitLinkLine();
}

void TVKTestPageForm::FitLinkLine()
{
    // Its width policy lets the line give way in a row that is short of room; a page that sets it
    // beside a stretch, or in a narrow column, would otherwise leave it no width at all, and a
    // unit gone or a write failed would be greyed without a word. It asks for the least width in
    // which each of its texts takes no more than its lines.
    const QFontMetrics fm(lblLink->font());
    const int lines = m_linkLines;
    int least = 0;
    for (const QString &text : VKLinkView::LineTexts()) {
        int lo = 1, hi = std::max(1, fm.horizontalAdvance(text));
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (fm.boundingRect(QRect(0, 0, mid, 100 * fm.lineSpacing()), Qt::TextWordWrap, text).height()
                <= lines * fm.lineSpacing())
                hi = mid;
            else
                lo = mid + 1;
        }
        least = std::max(least, lo);
    }
    const QMargins m = lblLink->contentsMargins();
    // A little over: the label lays its text out by itself, to the pixel not quite as measured.
    lblLink->setMinimumWidth(least + m.left() + m.right() + 2 * lblLink->margin() + fm.averageCharWidth());
}

void TVKTestPageForm::FocusOnLine()
{
    GBOnLine->setFocus(Qt::OtherFocusReason);
}

void TVKTestPageForm::ApplyOnLineLook()
{
    // On line is said by colour (green, grey otherwise): a pressed-in look alone is easy to miss at
    // a glance. The caption is bold in both looks, so the button keeps its width and nothing
    // beside it moves when the page goes on line, whatever caption a language gives it. Green is
    // the page's state, not the button's: a button pressed for a search that is still running, or
    // left down by a search elsewhere, is not on line.
    const bool on = OnLine;
    GBOnLine->setStyleSheet(QStringLiteral("QPushButton#GBOnLine { background-color: %1; color: %2; border: 1px solid #404040;"
                                           " padding: 4px 12px; font-weight: bold; }")
                                .arg(on ? QStringLiteral("#008000") : QStringLiteral("#808080"),
                                     on ? QStringLiteral("white") : QStringLiteral("black")));
}

void TVKTestPageForm::SetOnlineState(bool on)
{
    // The unit found has passed its check, or it goes no further (a page may refuse it itself
    // and go off line before it says why).
    if (m_foundUnchecked) {
        m_foundUnchecked = false;
        if (on)
            SearchFinished(true);
        else
            UnitRejected();
    }
    OnLine = on;
    // This page's unit is the one shown now: a tool window showing another model's goes.
    if (on)
        VKToolsModelTakesOver(ModelKey);
    {
        QSignalBlocker b(GBOnLine);
        GBOnLine->setChecked(on);
    }
    ApplyOnLineLook();
    scanner->setEnabled(on);
    scanner->setRunning(on);
    VKWheelPolicy::MarkEndsEdits(GBOnLine, on);
    // Nothing typed or held on the page outlives the unit it was meant for.
    if (!on)
        VKWheelPolicy::EndEdits(this);
    OnLineChanged(on);
}

void TVKTestPageForm::OnTick()
{
    RefreshTick();
    // The page's refresh may have enabled controls by the unit's last state: stale, they stay grey.
    if (m_linkView && m_linkView->Stale())
        m_linkView->Regrey();
}

void TVKTestPageForm::WatchPortSearch()
{
    TVKSerPortMBus *port = Port();
    if (!port || m_watchedPort == port)
        return;
    if (m_watchedPort)
        QObject::disconnect(m_watchedPort, nullptr, this, nullptr);
    m_watchedPort = port;
    m_portSearching = port->VKSetSerialPortSV_InExecution;
    connect(port, &TVKSerPortMBus::searchBusy, this, [this](bool busy) {
        m_portSearching = busy;
        UpdateSearchBusy();
    });
    UpdateSearchBusy();
}

void TVKTestPageForm::UpdateSearchBusy()
{
    const bool own = m_session && m_session->Searching();
    const bool busy = own || m_portSearching;
    // Greyed last and given back first: the link view greys and gives back its own part after.
    if (busy)
        m_searchGrey.Grey();
    else
        m_searchGrey.Restore();
    GBOnLine->setEnabled(!busy || own);
}

void TVKTestPageForm::SearchStarted()
{
    lblSerch->setText(VKTestSearchingText());
    CPSearch->setEnabled(true);
    CPSearch->show();
    CPSearch->start();
}

void TVKTestPageForm::SearchFinished(bool found)
{
    lblSerch->setText(found ? SearchTexts.found : SearchTexts.notFound);
    CPSearch->stop();
    CPSearch->setEnabled(false);
    CPSearch->hide();
}

void TVKTestPageForm::SearchChecking()
{
    lblSerch->clear();
    CPSearch->stop();
    CPSearch->setEnabled(false);
    CPSearch->hide();
}

void TVKTestPageForm::UnitRejected()
{
    // Only a "found" is taken back: a search that found nothing still says so.
    if (lblSerch->text() == SearchTexts.found)
        lblSerch->clear();
}

bool TVKTestPageForm::event(QEvent *e)
{
    // Before every showing, once the page has chosen its search words (and again in another
    // language): the search label keeps the width of the longest, so nothing beside it moves
    // between off line, searching and found; the link line keeps room for its texts likewise.
    if (e->type() == QEvent::Show) {
        VKReserveWidthFor(lblSerch, {VKTestSearchingText(), SearchTexts.found, SearchTexts.notFound});
        FitLinkLine();
    }
    // The page left (another tab, another model): nothing typed on it, in its pop-ups either,
    // outlives it. A window only minimised keeps it.
    if (e->type() == QEvent::Hide && !e->spontaneous())
        VKWheelPolicy::EndEdits(this);
    return QWidget::event(e);
}

bool TVKTestPageForm::eventFilter(QObject *o, QEvent *e)
{
    if (o == lblSecurity && e->type() == QEvent::MouseButtonRelease && !SearchBusy()
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        SecurityLabelClicked();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TVKTestPageForm::GBOnLineClick(bool down)
{
    if (!down && m_session && m_session->Searching()) {
        m_session->CancelSearch();
        return;
    }
    if (down)
        GoOnLine();
    else
        GoOffLine();
}

bool TVKTestPageForm::SearchUnit()
{
    TVKSerPortMBus *port = Port();
    return port && port->VKSetSerialPortSV();
}

TVKTestSession &TVKTestPageForm::Session()
{
    if (!m_session) {
        m_session = MakeSession();
        TVKTestSession *s = m_session.get();
        s->CheckInitialValue = [this] { return CheckInitialValue(); };
        connect(s, &TVKTestSession::onlineChanged, this, &TVKTestPageForm::SetOnlineState);
        connect(s, &TVKTestSession::tick, this, &TVKTestPageForm::OnTick);
        // Before the link view: the search's greying is given back before the link view decides
        // whether what the page shows is stale.
        connect(s, &TVKTestSession::searchStarted, this, [this] {
            WatchPortSearch();
            UpdateSearchBusy();
            SearchStarted();
        });
        connect(s, &TVKTestSession::searchFinished, this, [this](bool found) {
            UpdateSearchBusy();
            m_foundUnchecked = found;
            if (found)
                SearchChecking();
            else
                SearchFinished(false);
        });
        connect(s, &TVKTestSession::unitRejected, this, [this] {
            m_foundUnchecked = false;
            UnitRejected();
        });
        // A write that did not reach the unit ends the edits: the controls show the unit's values.
        connect(s, &TVKTestSession::writeRefused, this, [this] { VKWheelPolicy::EndEdits(this); });
        // Link state and stale values show the same on every page; the head stays usable.
        m_linkView = new VKLinkView(*s, m_valueArea, lblLink, this);
        for (QWidget *w : std::initializer_list<QWidget *>{GBOnLine, scanner, lblTitle, lblSecurity, lblSerch, CPSearch})
            m_linkView->KeepUsable(w);
        m_linkView->GreyWhenStale(lblSerch);
        for (QWidget *w : m_keepUsable)
            m_linkView->KeepUsable(w);
        for (const QPointer<QWidget> &w : m_extraAreas)
            if (w)
                m_linkView->AddValueArea(w);
        // A link error shows in the scanner's colour, in the segment that trails the active one
        // too where a page draws one: the page's own refresh, which colours that one, stops while
        // the link is down, and may not have run between the first failure and the link's fall.
        connect(s, &TVKTestSession::linkChanged, this, [this, live = scanner->activeColour()](TVKLinkState state) {
            const QColor red(Qt::red);
            const bool up = state == TVKLinkState::Live;
            scanner->setActiveColour(up ? live : red);
            // The page's refresh gives the trailing segment its own colour back once the link is.
            if (!up && scanner->transitionColour().isValid())
                scanner->setTransitionColour(red);
            // The unit answers again and passed its check: the head says it was found, whatever
            // the search before said (one that could not run while another program held the
            // port, one that met a silent unit).
            if (up && OnLine && m_session->OnLine())
                SearchFinished(true);
            LinkStateChanged(up);
        });
    }
    return *m_session;
}

bool TVKTestPageForm::IsStale() const
{
    return m_linkView && m_linkView->Stale();
}

void TVKTestPageForm::KeepUsableWhenStale(QWidget *w)
{
    m_keepUsable.push_back(w);
    if (m_linkView)
        m_linkView->KeepUsable(w);
}

void TVKTestPageForm::SetAddressBox(TVKAddressSpin *box, std::function<TVKStrumMBus *()> strum)
{
    m_addressBox = box;
    if (!strum)
        strum = [this] { return ActiveStrum(); };
    box->SetAddressInUse([strum] {
        const TVKStrumMBus *s = strum();
        return s ? int(s->ID.load()) : 1;
    });
    // The on-line button reads the box itself: a click on it leaves the typed text to it.
    box->CommitOnLeave({GBOnLine});
    KeepUsableWhenStale(box);
}

void TVKTestPageForm::AddScopeButton(QAbstractButton *b)
{
    KeepUsableWhenStale(b);
    connect(b, &QAbstractButton::clicked, this, [this] {
        VKOpenTool(TVKTool::Scope);
        ScopeOpened();
    });
}

void TVKTestPageForm::AddSnapshotButton(QAbstractButton *b)
{
    m_snapshot = b;
    KeepUsableWhenStale(b);
    connect(b, &QAbstractButton::clicked, this, [this] { VKSaveFormImg(window()); });
}

void TVKTestPageForm::SetLinkValueArea(QWidget *w)
{
    m_valueArea = w;
    if (m_linkView)
        m_linkView->SetValueArea(w);
}

void TVKTestPageForm::AddLinkValueArea(QWidget *w)
{
    m_extraAreas.emplace_back(w);
    if (m_linkView)
        m_linkView->AddValueArea(w);
}

VKLiveStepGuard *TVKTestPageForm::GuardLiveStep(QAbstractSlider *slider)
{
    return new VKLiveStepGuard(slider, [this] { return OnLine; }, [this] { Session().ShowNotOnline(); });
}

std::unique_ptr<TVKTestSession> TVKTestPageForm::MakeSession()
{
    return std::make_unique<TVKTestSession>(Poller(), MakeProfile(), VKActiveTestUnit());
}

TVKTestSession::Profile TVKTestPageForm::MakeProfile()
{
    TVKTestSession::Profile p;
    p.search = [this] { return SearchUnit(); };
    p.relockRegister = -1;
    p.disconnectOnOffline = ClosesPortOffLine();
    p.checkModel = [this] { return (AlwaysCheckModel() || !OptTALIXUnChkModel) ? CheckUnitModel() : true; };
    return p;
}

bool TVKTestPageForm::CheckUnitModel()
{
    TVKStrumMBus *strum = ActiveStrum();
    if (strum && strum->Check121())
        return true;
    TVKRecipes *rec = ActiveRecipe();
    QString text = LNG_GetString("MSG", "TST_No_Valid_UnitType") + (rec ? rec->ModelDisplay : QString());
    // A unit that answered is named by the word it sent; one that did not answer is named by none.
    if (strum && !strum->InError)
        text = VKNameUnitFound(text, ModelKey, strum->ParVal[strum->Par121], 0);
    VKShowMsg(text, VKclAlarm, VKbtOk);
    return false;
}

bool TVKTestPageForm::CheckByteUnitModel(int slot)
{
    TVKStrumMBus *s = StrumAt(slot);
    // The one identity rule the recipe sends and reads apply too.
    // The slot is the instrument's, whose row names the model.
    const QString key = slot >= 0 && slot < VKInstrumentCount ? QString::fromLatin1(VKInstrumentTable[slot].Key) : ModelKey;
    if (s && VKIdentityMatches(key, s->ParVal[s->Par121], 0))
        return true;
    TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(ModelKey) : nullptr;
    // The box names the unit found, as the recipe sends and reads do, not the type asked for.
    VKShowMsg(VKUnitIdentityFromWords(key, rec ? rec->ModelDisplay : QString(), s ? s->ParVal[s->Par121].load() : 0, 0, false)
                  .message,
              VKclInfo, VKbtOk);
    return false;
}

void TVKTestPageForm::GoOnLine()
{
    TVKSerPortMBus *port = Port();
    if (!port || m_inGoOnLine)
        return;
    if (port->VKSetSerialPortSV_InExecution) {
        QSignalBlocker b(GBOnLine);
        GBOnLine->setChecked(true);
        return;
    }
    // The unit at the address the box shows, or none: a text that is no address sends nothing.
    if (m_addressBox && !OnLine && !m_addressBox->Take()) {
        QSignalBlocker b(GBOnLine);
        GBOnLine->setChecked(false);
        return;
    }
    m_inGoOnLine = true;
    PrepareOnLine();
    const bool on = Session().GoOnLine();
    m_inGoOnLine = false;
    if (on && OnLine)
        WentOnLine();
}

void TVKTestPageForm::GoOffLineRefused()
{
    // A check that missed a reply of the unit it takes back has not met it: the session waits.
    if (!Session().CheckUnheard())
        GoOffLine();
}

void TVKTestPageForm::GoOffLine()
{
    BeforeOffLine();
    Session().GoOffLine();
    AfterOffLine();
}

void TVKTestPageForm::TakeOffLine(const QString &why)
{
    if (!OnLine)
        return;
    GoOffLine();
    if (m_linkView)
        m_linkView->ShowOffLineReason(why);
}
