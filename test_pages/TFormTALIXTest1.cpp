#include "TFormTALIXTest1.h"

#include "VKTestPollers.h"

#include "TPollingTalixx.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

const char *const TFormTALIXTest1::FiringNames[FiringCount] = {"ZC", "SC", "BF", "BF+S", "BF+DT", "PA+S", "PA"};

TFormTALIXTest1::TFormTALIXTest1(QWidget *parent) : TVKTestPageForm(parent)
{
    OPFiring = new QTabWidget(PanBody);
    OPFiring->setObjectName(QStringLiteral("OPFiring"));
    for (const char *n : FiringNames)
        OPFiring->addTab(new QWidget(OPFiring), QString::fromLatin1(n));
    pnlCurrentLimit = new QWidget(PanBody);
    pnlCurrentLimit->setObjectName(QStringLiteral("pnlCurrentLimit"));
    BodyLayout->insertWidget(1, OPFiring);
    BodyLayout->insertWidget(2, pnlCurrentLimit);
    IDPolNumber = uint16_t(sizeof(TPollingTalixx::Steps) / sizeof(TPollingTalixx::Steps[0]));
}

TFormTALIXTest1::~TFormTALIXTest1() = default;

bool TFormTALIXTest1::FiringVisible(int i) const
{
    return OPFiring->isTabVisible(i);
}

void TFormTALIXTest1::CheckCLorM(int ForzaRefresh)
{
    TVKStrumMBus *strum = ActiveStrum();
    const bool changed = strum && strum->ParCount > 36 && strum->Par[36].Changed();
    if (!changed && ForzaRefresh == 0)
        return;
    TVKRecipes *rec = ActiveRecipe();
    TVKValue *type = rec ? rec->Par(36) : nullptr;
    if (!type)
        return;
    bool show[FiringCount] = {};
    bool limits = false;
    switch (type->BinVal()) {
    case 3:
        for (bool &s : show)
            s = true;
        break;
    case 4:
    case 5:
        show[ZC] = show[BF] = true;
        break;
    case 6:
        show[BFDT] = show[PAS] = show[PA] = true;
        limits = true;
        break;
    default:
        return;
    }
    for (int i = 0; i < FiringCount; ++i)
        OPFiring->setTabVisible(i, show[i]);
    pnlCurrentLimit->setVisible(limits);
}

void TFormTALIXTest1::GoOffLine()
{
    SessionOffLine();
    OnLine = false;
    ShowOnLine(false);
}

IVKTestPoller &TFormTALIXTest1::Poller()
{
    return VKTalixxPollerInstance();
}
