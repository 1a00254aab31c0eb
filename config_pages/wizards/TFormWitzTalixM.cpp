/*
 * Builds the TALIX wizard form around its own TVKTalixWizardLogic and the recipe it is made for.
 * It lays out fourteen pages, OPDI and OPDO among them, the start and size controls, the setting
 * groups of five firing buttons and the end text.
 */
#include "TFormWitzTalixM.h"

#include "TVKRecipes.h"
#include "TVKWizardFrame.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using W = TVKTalixWizardLogic;
} // namespace

// The recipe goes both to the base and to m_rec; a null recipe is accepted, and the window then
// keeps its default title.
TFormWitzTalixM::TFormWitzTalixM(TVKRecipes *rec, QWidget *parent)
    : TVKNewRecipeWizardForm(new TVKTalixWizardLogic, rec, parent), m_rec(rec),
      m_wizard(static_cast<TVKTalixWizardLogic *>(&Logic()))
{
    if (rec)
        setWindowTitle(rec->ModelDisplay);
    buildPages({"OPStart", "OPModel", "OPCurrent", "OPVOltage", "OPLoadConn", "OPLoadType", "OPFiring",
                "OPFeedBack", "OPInput", "OPCurrentLimit", "OPDI", "OPDO", "OPRetrans", "OPEnd"},
               W::OPModel, W::OPRetrans);

    addStartAndSizes(W::OPStart, W::OPCurrent, W::OPVOltage);

    // Firing settings under their buttons.
    addFiringSettings(1, "GBFitingZC", 28, {{"P06_Txt1", true, "lblFiringZC_CT", "SEFiringZC_CT", ""}});
    addFiringSettings(3, "GBFitingBF", 28, {{"P06_Txt2", true, "lblFiringBF1", "SEBurst", ""}});
    addFiringSettings(4, "GBFitingSBF", 56,
                      {{"P06_Txt3", true, "lblFiringBF2", "SESBurst", ""}, {"P06_Txt4", true, "lblFiringBF_CY", "SESBurstCycle", ""}});
    addFiringSettings(6, "GBFitingSPA", 28, {{"P06_Txt5", true, "lblFiringPA_SS", "SERumpUp", "sec"}});
    addFiringSettings(7, "GBFitingDT", 56,
                      {{"Burst", false, "lblDTBurst", "SEDBurst", ""}, {"Delay", false, "lblDTTime", "SEDTime", "Deg"}});

    // P13 is the end page's number, the last of the fourteen names above.
    addLabel(W::OPEnd, QStringLiteral("lblEnd1"), QStringLiteral("P13_Txt1"));
    finishPages();
}

TFormWitzTalixM::~TFormWitzTalixM() = default;
