/*
 * Builds the SV wizard form around its own TVKSVWizardLogic, given no recipe. The constructor
 * names twelve pages with buildPages, then fills them: start and size controls, an auxiliary
 * voltage list, setting groups under four firing buttons, a current-limit spin group and four
 * retransmission full-scale rows. Every helper that takes a page is called after buildPages, and
 * finishPages is called once, after the last control is added.
 */
#include "TFormSVSelectModel3.h"

#include "TVKWizardFrame.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Null as defined here; the constructor below does not assign it.
TFormSVSelectModel3 *FormSVSelectModel3 = nullptr;

namespace {
using W = TVKSVWizardLogic;
} // namespace

// The base is given a new TVKSVWizardLogic and a null recipe; m_wizard downcasts Logic(), which
// holds only while Logic() returns that same object.
TFormSVSelectModel3::TFormSVSelectModel3(QWidget *parent)
    : TVKNewRecipeWizardForm(new TVKSVWizardLogic, nullptr, parent),
      m_wizard(static_cast<TVKSVWizardLogic *>(&Logic()))
{
    setObjectName(QStringLiteral("FormSVSelectModel3"));
    // Unlike the TALIX form, this list has no OPDI or OPDO page, so OPRetrans comes right after
    // OPCurrentLimit.
    buildPages({"OPStart", "OPModel", "OPCurrent", "OPVOltage", "OPLoadConn", "OPLoadType", "OPFiring",
                "OPFeedBack", "OPInput", "OPCurrentLimit", "OPRetrans", "OPEnd"},
               W::OPModel, W::OPRetrans);

    addStartAndSizes(W::OPStart, W::OPCurrent, W::OPVOltage);
    // The P03 prefix of the text key is page 3, the voltage page, in the two-digit form StepTitle
    // uses.
    addLabel(W::OPVOltage, QStringLiteral("lblAux"), QStringLiteral("P03_Txt3"));
    addCombo(W::OPVOltage, QStringLiteral("CBAux"));

    // Firing settings under their buttons
    addFiringSettings(3, "GBFitingBF", 28, {{"Burst", false, nullptr, "SEBurst", ""}});
    // The first arguments, 3, 4, 6 and 7, are the positions of BF, S+BF, S+PA and DT in the shared
    // firing group, whose tags count from 1. The third argument is 28 for one setting row and 56
    // for two.
    addFiringSettings(4, "GBFitingSBF", 56,
                      {{"Burst", false, nullptr, "SESBurst", ""}, {"Ramp Cycles ", false, nullptr, "SESBurstCycle", ""}});
    addFiringSettings(6, "GBFitingSPA", 56,
                      {{"Ramp up", false, nullptr, "SERumpUp", "sec"}, {"Ramp down", false, nullptr, "SERumpDwn", "sec"}});
    addFiringSettings(7, "GBFitingDT", 56,
                      {{"Burst", false, nullptr, "SEDBurst", ""}, {"Delay", false, nullptr, "SEDTime", "Deg"}});

    // Current limit from RS485
    auto *cl = new QGroupBox(QStringLiteral("Current Limit"), page(W::OPCurrentLimit));
    cl->setObjectName(QStringLiteral("CBRSCurrentLimit"));
    cl->setMaximumWidth(360);
    // The layout is installed on the group box, which owns it, so the pointer need not be kept.
    new QHBoxLayout(cl);
    addSpinRow(cl, QString(), QStringLiteral("AdvSpinEdit8"), QStringLiteral("%"));
    pageColumn(W::OPCurrentLimit)->addWidget(cl);

    // Retransmission full scales
    const char *ret[] = {"FS Power", "FS Amps L1", "FS Amps L2", "FS Amps L3"};
    // Rows, labels and spins are numbered from 1 (RowRet1 to RowRet4), so i + 1 keeps each name in
    // step with its caption in ret.
    for (int i = 0; i < 4; ++i) {
        auto *row = new QWidget(page(W::OPRetrans));
        row->setObjectName(QStringLiteral("RowRet%1").arg(i + 1));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *l = new QLabel(QString::fromLatin1(ret[i]), row);
        l->setObjectName(QStringLiteral("lblRet%1").arg(i + 1));
        l->setMinimumWidth(120);
        h->addWidget(l);
        h->addWidget(addSpin(QStringLiteral("SERet%1").arg(i + 1), row));
        h->addStretch(1);
        pageColumn(W::OPRetrans)->addWidget(row);
    }

    // No text key is given here; the returned label gets a fixed English text instead.
    addLabel(W::OPEnd, QStringLiteral("lblEnd1"), QString())->setText(QStringLiteral("Configuration End "));
    finishPages();
}

TFormSVSelectModel3::~TFormSVSelectModel3() = default;
