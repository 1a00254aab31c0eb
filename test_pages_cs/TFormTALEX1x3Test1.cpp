#include "TFormTALEX1x3Test1.h"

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

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TFormTALEX1x3Test1::TFormTALEX1x3Test1(QWidget *parent, IVKTestPoller *poller)
    : QWidget(parent),
      m_session(std::make_unique<TVKTestSession>(poller ? *poller : VKTalixZelPollerInstance(),
                                                 TVKTestSession::Profile{100, {}, {}, VKTalixC_RegWriteLock, 0, true}))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    SBTalex1x3 = new QScrollArea(this);
    SBTalex1x3->setObjectName(QStringLiteral("SBTalex1x3"));
    SBTalex1x3->setWidgetResizable(true);
    SBTalex1x3->setFrameShape(QFrame::NoFrame);
    outer->addWidget(SBTalex1x3);
    auto *body = new QWidget(SBTalex1x3);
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
    auto *phases = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        pnlPhase[i] = new QWidget(body);
        pnlPhase[i]->setObjectName(QStringLiteral("pnlPhase%1").arg(i + 1));
        phases->addWidget(pnlPhase[i]);
    }
    v->addLayout(phases);
    CBLoadNeutralConnected = new QCheckBox(QStringLiteral("Neutral connected"), body);
    CBLoadNeutralConnected->setObjectName(QStringLiteral("CBLoadNeutralConnected"));
    v->addWidget(CBLoadNeutralConnected);
    v->addStretch(1);
    SBTalex1x3->setWidget(body);

    m_session->CheckInitialValue = [this] { return CheckInitialValue(); };
    connect(m_session.get(), &TVKTestSession::onlineChanged, this, &TFormTALEX1x3Test1::setOnlineState);
    connect(GBOnLine, &QPushButton::clicked, this, &TFormTALEX1x3Test1::GBOnLineClick);
}

TFormTALEX1x3Test1::~TFormTALEX1x3Test1()
{
    QObject::disconnect(m_session.get(), nullptr, this, nullptr);
}

bool TFormTALEX1x3Test1::IsOnLine() const
{
    return m_session->OnLine();
}

void TFormTALEX1x3Test1::setOnlineState(bool on)
{
    GBOnLine->setChecked(on);
    if (on)
        scanner->start();
    else
        scanner->stop();
}

void TFormTALEX1x3Test1::GBOnLineClick(bool down)
{
    if (down)
        GoOnLine();
    else
        GoOffLine();
}

void TFormTALEX1x3Test1::GoOnLine()
{
    if (PortaSeriale && PortaSeriale->VKSetSerialPortSV_InExecution) {
        GBOnLine->setChecked(true);
        return;
    }
    m_session->GoOnLine();
    setOnlineState(m_session->OnLine());
}

void TFormTALEX1x3Test1::GoOffLine()
{
    m_session->GoOffLine();
    setOnlineState(false);
}

bool TFormTALEX1x3Test1::CheckInitialValue()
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

void TFormTALEX1x3Test1::VKLanguage()
{
    TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(QStringLiteral("TALEX1x3")) : nullptr;
    lblTitle->setText(LNG_GetString(QStringLiteral("MAIN"), QStringLiteral("TALEX1x3")));
    lblSecurity->setText(rec ? LNG_GetString(rec->TabTestName, QStringLiteral("SecurityActualLevel")) : QString());
}

void TFormTALEX1x3Test1::CheckModel(int ForzaRefresh)
{
    if (ForzaRefresh == 0 && !m_session->WordChanged(36))
        return;
    TVKValue *type = m_session->Par(36);
    if (!type)
        return;
    switch (type->BinVal()) {
    case 7: Phases = 1; break;
    case 8:
    case 9: Phases = 2; break;
    case 10: Phases = 3; break;
    default: return;
    }
    for (int i = 0; i < 3; ++i)
        pnlPhase[i]->setVisible(i < Phases);
    CBLoadNeutralConnected->setVisible(type->BinVal() == 9 || type->BinVal() == 10);
}

void TFormTALEX1x3Test1::FocusOnLine()
{
    GBOnLine->setFocus(Qt::OtherFocusReason);
    SBTalex1x3->update();
}
