#include "TFormTalixSTest1.h"

#include "TFormSecurity.h"
#include "VKGauge.h"
#include "VKToolOpeners.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFormTalixSTest1 *FormTALIXSTest1 = nullptr;

TFormTalixSTest1::TFormTalixSTest1(QWidget *parent, IVKTestPoller *poller)
    : TFormTALIXZelTest1(parent, poller, TVKTalixZelVariant::ForS())
{
    setObjectName(QStringLiteral("FormTALIXSTest1"));
    // The phase currents are always shown (no layout rule hides them on this page); the split
    // of the current gauge stays where it is.
    _DMCurrent->setSplitPosition(100);
    // As designed, for the level 0 the page starts from: no Fast Tune, no PI gains.
    TBFastTune->hide();
    pnlPI->hide();
    // The communication pop-up cannot be opened on this page: the COM1 watchdog time sits in the
    // digital-output panel instead, shown with the output's watchdog alarm.
    if (QWidget *watchdog = Binder().Widget(QStringLiteral("SE143")))
        pmlDo1DWPar->layout()->addWidget(watchdog);
    if (!FormTALIXSTest1)
        FormTALIXSTest1 = this;
    VKLanguage();
}

TFormTalixSTest1::~TFormTalixSTest1()
{
    if (FormTALIXSTest1 == this)
        FormTALIXSTest1 = nullptr;
}

void TFormTalixSTest1::RefreshComponentAccessLevel()
{
    TFormSecurity &sec = VKFormSecurity();
    const uint32_t level = static_cast<uint32_t>(sec.Recipe().SecurityActualLevel());
    if (level == OldSecurityLevel)
        return;
    // Stored first: a tick run during the forced write below finds nothing to do.
    OldSecurityLevel = level;
    lblSecurity->setText(sec.GetStringLevel());
    const TVKTalixZelAccess a = Logic().Access(Variant());
    pnlPI->setVisible(a.piPanel);
    TBFastTune->setVisible(a.fastTune);
    Logic().LevelLockWrite(static_cast<int>(level));
}

bool TFormTalixSTest1::CheckInitialValue()
{
    // Taken before the unlock: a tick run during its wait must find nothing to act on.
    OldSecurityLevel = static_cast<uint32_t>(VKFormSecurity().Recipe().SecurityActualLevel());
    return TFormTALIXZelTest1::CheckInitialValue();
}

void TFormTalixSTest1::TBFastTuneClick()
{
    if (!CheckOnline(1))
        return;
    RefreshComponentAccessLevel();
    Logic().ServiceUnlock();
    VKOpenTool(TVKTool::STune);
}
