/*
 * Builds the frame every TEST page shares: a scroll area whose body starts with a header row
 * (title, link label, access-level label, scanner and on-line toggle) above a stretch. Going on
 * line runs through a TVKTestSession that is created on first use from the subclass's Poller() and
 * the Profile from MakeProfile(). That profile's search and model-check callbacks call back into
 * SearchUnit() and CheckUnitModel(). The session's link and on-line signals recolour the scanner
 * and make the page follow the session when it drops off line by itself. The flags m_inGoOnLine
 * and m_followingSession stop these paths from re-entering one another.
 */
#include "TVKTestPageForm.h"

#include "BusyIndicator.h"
#include "TFormSecurity.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKLinkView.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKWait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TVKTestPageForm::TVKTestPageForm(QWidget *parent) : QWidget(parent), ModelKey(VKActiveRecipe)
{
    // Zero margins let the scroll area fill the page, and a resizable PanBody stretches to the
    // scroll area's width.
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

    auto *head = new QHBoxLayout;
    lblTitle = new QLabel(PanBody);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setBold(true);
    // The title is 1.4 times the default point size, so 9 pt becomes 12.6 pt.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblTitle->setFont(f);
    GBOnLine = new QPushButton(QStringLiteral("ON LINE"), PanBody);
    GBOnLine->setObjectName(QStringLiteral("GBOnLine"));
    GBOnLine->setCheckable(true);
    scanner = new BusyIndicator(PanBody);
    scanner->setObjectName(QStringLiteral("scanner"));
    lblSecurity = new QLabel(PanBody);
    lblSecurity->setObjectName(QStringLiteral("lblSecurity"));
    lblLink = new QLabel(PanBody);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->hide();
    head->addWidget(lblTitle, 1);
    head->addWidget(lblLink);
    head->addWidget(lblSecurity);
    head->addWidget(scanner);
    head->addWidget(GBOnLine);
    BodyLayout->addLayout(head);
    // The trailing stretch keeps the header row at the top while nothing else fills the body.
    BodyLayout->addStretch(1);

    // clicked carries the state after the toggle, so GBOnLineClick receives true when the button
    // has just gone down.
    connect(GBOnLine, &QPushButton::clicked, this, &TVKTestPageForm::GBOnLineClick);
    // Design title; pages with captions of their own replace it in VKLanguage.
    if (TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(ModelKey) : nullptr)
        lblTitle->setText(rec->ModelDisplay);
}

TVKTestPageForm::~TVKTestPageForm() = default;

TVKStrumMBus *TVKTestPageForm::ActiveStrum()
{
    // With no port this is null; otherwise it is the instrument in the port's active slot,
    // whatever model the page was made for.
    return PortaSeriale ? PortaSeriale->fGetVKStrum(PortaSeriale->ActiveStrumIndex) : nullptr;
}

TVKRecipes *TVKTestPageForm::ActiveRecipe()
{
    // Callers treat a null recipe as "no recipe", as CheckUnitModel does when it builds its
    // message.
    return PActiveRec;
}

void TVKTestPageForm::VKLanguage()
{
    TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(ModelKey) : nullptr;
    // The language table's MAIN entry for ModelKey replaces the recipe's ModelDisplay that the
    // constructor set.
    lblTitle->setText(LNG_GetString(QStringLiteral("MAIN"), ModelKey));
    // With no recipe for ModelKey the label is emptied, so no earlier text is left behind.
    lblSecurity->setText(rec ? LNG_GetString(rec->TabTestName, QStringLiteral("SecurityActualLevel")) : QString());
}

void TVKTestPageForm::FocusOnLine()
{
    GBOnLine->setFocus(Qt::OtherFocusReason);
}

void TVKTestPageForm::ShowOnLine(bool on)
{
    // setChecked does not emit clicked, so showing the state never re-enters GBOnLineClick.
    GBOnLine->setChecked(on);
    if (on)
        scanner->start();
    else
        scanner->stop();
}

void TVKTestPageForm::GBOnLineClick(bool down)
{
    if (down)
        GoOnLine();
    else
        GoOffLine();
}

bool TVKTestPageForm::SearchUnit()
{
    return PortaSeriale && PortaSeriale->VKSetSerialPortSV();
}

TVKTestSession &TVKTestPageForm::Session()
{
    // The session is built lazily so that the virtual Poller() and MakeProfile() run on a fully
    // constructed subclass, not inside this base constructor.
    if (!m_session) {
        m_session = std::make_unique<TVKTestSession>(Poller(), MakeProfile(), this);
        m_linkView = new VKLinkView(*m_session, PanBody, lblLink, this);
        for (QWidget *w : {static_cast<QWidget *>(GBOnLine), static_cast<QWidget *>(scanner), static_cast<QWidget *>(lblTitle),
                           static_cast<QWidget *>(lblSecurity)})
            m_linkView->KeepUsable(w);
        // Widgets registered through KeepUsableWhenStale before the view existed are handed to it
        // here.
        for (QWidget *w : m_keepUsable)
            m_linkView->KeepUsable(w);
        // A link error shows in the scanner as on every page.
        connect(m_session.get(), &TVKTestSession::linkChanged, this, [this](TVKLinkState state) {
            scanner->setActiveColour(state == TVKLinkState::Live ? QColor() : QColor(Qt::red));
        });
        // The session may go off line by itself (a unit of another model took the place of the
        // one that stopped answering): the page follows with its own going off line.
        connect(m_session.get(), &TVKTestSession::onlineChanged, this, [this](bool on) {
            // The handler ignores going on line, a page that is already off line, its own nested
            // GoOffLine, and changes made while GoOnLine runs, because GoOnLine sets OnLine
            // itself.
            if (on || !OnLine || m_followingSession || m_inGoOnLine)
                return;
            // The flag stays set through GoOffLine, so any onlineChanged emitted inside it returns
            // at once.
            m_followingSession = true;
            GoOffLine();
            OnLine = false;
            ShowOnLine(false);
            m_followingSession = false;
        });
    }
    return *m_session;
}

bool TVKTestPageForm::IsStale() const
{
    // This is false until Session() has created the link view.
    return m_linkView && m_linkView->Stale();
}

void TVKTestPageForm::KeepUsableWhenStale(QWidget *w)
{
    // The widget is kept for a link view that is created later and is also passed straight to one
    // that already exists.
    m_keepUsable.push_back(w);
    if (m_linkView)
        m_linkView->KeepUsable(w);
}

TVKTestSession::Profile TVKTestPageForm::MakeProfile()
{
    TVKTestSession::Profile p;
    p.search = [this] { return SearchUnit(); };
    p.relockRegister = -1;
    p.disconnectOnOffline = ClosesPortOffLine();
    // For example, with AlwaysCheckModel() false and OptTALIXUnChkModel set, the callback returns
    // true without asking the unit.
    p.checkModel = [this] { return (AlwaysCheckModel() || !OptTALIXUnChkModel) ? CheckUnitModel() : true; };
    return p;
}

bool TVKTestPageForm::CheckUnitModel()
{
    TVKStrumMBus *strum = ActiveStrum();
    if (strum && strum->Check121())
        return true;
    TVKRecipes *rec = ActiveRecipe();
    VKShowMsg(LNG_GetString("MSG", "TST_No_Valid_UnitType") + (rec ? rec->ModelDisplay : QString()), VKclAlarm,
              VKbtOk);
    return false;
}

bool TVKTestPageForm::CheckByteUnitModel(int slot)
{
    TVKStrumMBus *s = PortaSeriale ? PortaSeriale->fGetVKStrum(slot) : nullptr;
    // This checks the instrument in the given slot, not the port's active one.
    if (s && s->Check121(0x00FF))
        return true;
    TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(ModelKey) : nullptr;
    VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_No_Valid_UnitType")) + QStringLiteral(" ")
                  + (rec ? rec->ModelDisplay : QString()) + QStringLiteral("- Type:")
                  + (rec ? rec->ActiveRev : QString()) + QStringLiteral(" (P121)"),
              VKclInfo, VKbtOk);
    return false;
}

void TVKTestPageForm::GoOnLine()
{
    // A second GoOnLine arriving while one is still running does nothing.
    if (!PortaSeriale || m_inGoOnLine)
        return;
    // While the port's search is already running, the button is held down and OnLine is left
    // unchanged.
    if (PortaSeriale->VKSetSerialPortSV_InExecution) {
        GBOnLine->setChecked(true);
        return;
    }
    m_inGoOnLine = true;
    const bool on = Session().GoOnLine();
    OnLine = on;
    // After a failed attempt, ShowOnLine(false) releases the button and stops the scanner.
    ShowOnLine(on);
    m_inGoOnLine = false;
}
