#include "TVKTestPageForm.h"

#include "BusyIndicator.h"
#include "TFormSecurity.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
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

void TVKTestPageForm::GoOnLine()
{
    if (!PortaSeriale || m_inGoOnLine)
        return;
    if (PortaSeriale->VKSetSerialPortSV_InExecution) {
        GBOnLine->setChecked(true);
        return;
    }
    m_inGoOnLine = true;
    VKWaitShow(QStringLiteral("Searching..."));
    SearchUnit();
    VKWaitHide();
    TVKStrumMBus *strum = ActiveStrum();
    auto giveUp = [this] {
        m_inGoOnLine = false;
        OnLine = false;
        ShowOnLine(false);
    };
    if (!strum || (strum->InError && OptUnitNotFound)) {
        giveUp();
        return;
    }
    if (AlwaysCheckModel() || !OptTALIXUnChkModel) {
        if (!strum->Check121()) {
            TVKRecipes *rec = ActiveRecipe();
            VKShowMsg(LNG_GetString("MSG", "TST_No_Valid_UnitType") + (rec ? rec->ModelDisplay : QString()),
                      VKclAlarm, VKbtOk);
            giveUp();
            return;
        }
    }
    if (!ThreadExists())
        CreateThread();
    OnLine = true;
    ShowOnLine(true);
    m_inGoOnLine = false;
}
