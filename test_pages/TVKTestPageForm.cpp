#include "TVKTestPageForm.h"

#include "BusyIndicator.h"
#include "TFormSecurity.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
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
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblTitle->setFont(f);
    GBOnLine = new QPushButton(QStringLiteral("ON LINE"), PanBody);
    GBOnLine->setObjectName(QStringLiteral("GBOnLine"));
    GBOnLine->setCheckable(true);
    scanner = new BusyIndicator(PanBody);
    scanner->setObjectName(QStringLiteral("scanner"));
    lblSecurity = new QLabel(PanBody);
    lblSecurity->setObjectName(QStringLiteral("lblSecurity"));
    head->addWidget(lblTitle, 1);
    head->addWidget(lblSecurity);
    head->addWidget(scanner);
    head->addWidget(GBOnLine);
    BodyLayout->addLayout(head);
    BodyLayout->addStretch(1);

    connect(GBOnLine, &QPushButton::clicked, this, &TVKTestPageForm::GBOnLineClick);
    // Design title; pages with captions of their own replace it in VKLanguage.
    if (TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(ModelKey) : nullptr)
        lblTitle->setText(rec->ModelDisplay);
}

TVKTestPageForm::~TVKTestPageForm() = default;

TVKStrumMBus *TVKTestPageForm::ActiveStrum()
{
    return PortaSeriale ? PortaSeriale->fGetVKStrum(PortaSeriale->ActiveStrumIndex) : nullptr;
}

TVKRecipes *TVKTestPageForm::ActiveRecipe()
{
    return PActiveRec;
}

void TVKTestPageForm::VKLanguage()
{
    TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(ModelKey) : nullptr;
    lblTitle->setText(LNG_GetString(QStringLiteral("MAIN"), ModelKey));
    lblSecurity->setText(rec ? LNG_GetString(rec->TabTestName, QStringLiteral("SecurityActualLevel")) : QString());
}

void TVKTestPageForm::FocusOnLine()
{
    GBOnLine->setFocus(Qt::OtherFocusReason);
}

void TVKTestPageForm::ShowOnLine(bool on)
{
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
    if (!m_session)
        m_session = std::make_unique<TVKTestSession>(Poller(), MakeProfile(), this);
    return *m_session;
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
    VKShowMsg(LNG_GetString("MSG", "TST_No_Valid_UnitType") + (rec ? rec->ModelDisplay : QString()), VKclAlarm,
              VKbtOk);
    return false;
}

bool TVKTestPageForm::CheckByteUnitModel(int slot)
{
    TVKStrumMBus *s = PortaSeriale ? PortaSeriale->fGetVKStrum(slot) : nullptr;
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
    if (!PortaSeriale || m_inGoOnLine)
        return;
    if (PortaSeriale->VKSetSerialPortSV_InExecution) {
        GBOnLine->setChecked(true);
        return;
    }
    m_inGoOnLine = true;
    const bool on = Session().GoOnLine();
    OnLine = on;
    ShowOnLine(on);
    m_inGoOnLine = false;
}
