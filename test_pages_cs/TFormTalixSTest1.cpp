#include "TFormTalixSTest1.h"

#include "BusyIndicator.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKTestSession.h"
#include "VKTestSessionTalixZel.h"
#include "VKUnitWordsTalixC.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

TFormTalixSTest1::TFormTalixSTest1(QWidget *parent, IVKTestPoller *poller)
    : QWidget(parent),
      m_session(std::make_unique<TVKTestSession>(poller ? *poller : VKTalixZelPollerInstance(),
                                                 TVKTestSession::Profile{100, {}, {}, VKTalixC_RegWriteLock, 0, true}))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    SBTalixS = new QScrollArea(this);
    SBTalixS->setObjectName(QStringLiteral("SBTalixS"));
    SBTalixS->setWidgetResizable(true);
    SBTalixS->setFrameShape(QFrame::NoFrame);
    outer->addWidget(SBTalixS);
    auto *body = new QWidget(SBTalixS);
    auto *v = new QVBoxLayout(body);
    auto *head = new QHBoxLayout;
    lblTitle = new QLabel(body);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblSecurity = new QLabel(body);
    lblSecurity->setObjectName(QStringLiteral("lblSecurity"));
    scanner = new BusyIndicator(body);
    scanner->setObjectName(QStringLiteral("scanner"));
    GBOnLine = new QPushButton(QStringLiteral("ON LINE"), body);
    GBOnLine->setObjectName(QStringLiteral("GBOnLine"));
    GBOnLine->setCheckable(true);
    head->addWidget(lblTitle, 1);
    head->addWidget(lblSecurity);
    head->addWidget(scanner);
    head->addWidget(GBOnLine);
    v->addLayout(head);
    OPFiring = new QTabWidget(body);
    OPFiring->setObjectName(QStringLiteral("OPFiring"));
    for (const char *n : {"ZC", "SC", "BF", "BF+S", "BF+DT", "PA+S", "PA"})
        OPFiring->addTab(new QWidget(OPFiring), QString::fromLatin1(n));
    v->addWidget(OPFiring);
    v->addStretch(1);
    SBTalixS->setWidget(body);

    m_session->CheckInitialValue = [this] { return CheckInitialValue(); };
    connect(m_session.get(), &TVKTestSession::onlineChanged, this, &TFormTalixSTest1::setOnlineState);
    connect(GBOnLine, &QPushButton::clicked, this, &TFormTalixSTest1::GBOnLineClick);
}

TFormTalixSTest1::~TFormTalixSTest1()
{
    QObject::disconnect(m_session.get(), nullptr, this, nullptr);
}

bool TFormTalixSTest1::IsOnLine() const
{
    return m_session->OnLine();
}

void TFormTalixSTest1::setOnlineState(bool on)
{
    GBOnLine->setChecked(on);
    if (on)
        scanner->start();
    else
        scanner->stop();
}

void TFormTalixSTest1::GBOnLineClick(bool down)
{
    if (down)
        GoOnLine();
    else
        GoOffLine();
}

void TFormTalixSTest1::GoOnLine()
{
    if (PortaSeriale && PortaSeriale->VKSetSerialPortSV_InExecution) {
        GBOnLine->setChecked(true);
        return;
    }
    m_session->GoOnLine();
    setOnlineState(m_session->OnLine());
}

void TFormTalixSTest1::GoOffLine()
{
    m_session->GoOffLine();
    setOnlineState(false);
}

bool TFormTalixSTest1::CheckInitialValue()
{
    if (OptTALIXUnChkModel)
        return true;
    TVKStrumMBus *s = m_session->Strum();
    if (s && s->Check121())
        return true;
    // A unit that did not answer is not of a wrong type. A failed search has told the user
    // already; a unit that fell silent after it is told here.
    if (!s || s->InError) {
        m_session->GoOffLine();
        if (m_session->LastSearchFound())
            VKShowMsg(LNG_GetString("MSG", "REC_ID_Not_Found"), VKclInfo, VKbtOk);
        return false;
    }
    TVKRecipes *rec = m_session->Recipe();
    VKShowMsg(LNG_GetString("MSG", "TST_No_Valid_UnitType") + (rec ? rec->ModelDisplay : QString()), VKclAlarm,
              VKbtOk);
    m_session->GoOffLine();
    return false;
}

void TFormTalixSTest1::VKLanguage()
{
    TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(QStringLiteral("TALIXS")) : nullptr;
    lblTitle->setText(LNG_GetString(QStringLiteral("MAIN"), QStringLiteral("TALIXS")));
    lblSecurity->setText(rec ? LNG_GetString(rec->TabTestName, QStringLiteral("SecurityActualLevel")) : QString());
}

void TFormTalixSTest1::CheckModel(int ForzaRefresh)
{
    if (ForzaRefresh == 0 && !m_session->WordChanged(36))
        return;
    if (TVKValue *type = m_session->Par(36))
        UnitType = type->BinVal();
    for (int i = 0; i < OPFiring->count(); ++i)
        OPFiring->setTabVisible(i, OPFiring->tabText(i) == QLatin1String("BF"));
}

void TFormTalixSTest1::FocusOnLine()
{
    GBOnLine->setFocus(Qt::OtherFocusReason);
    SBTalixS->update();
}
