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

// One label + spin row in a setting group; the label's text is a key of the wizard's section
// (keyed) or a text of its own.
struct Row {
    const char *label;
    bool keyed;
    const char *labelName;
    const char *spin;
    const char *unit;
};
} // namespace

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
    const auto group = [this](int tag, const char *name, int height, std::initializer_list<Row> rows) {
        QGroupBox *g = addFiringGroup(tag, QLatin1String(name), QString(), height);
        delete g->layout();
        auto *col = new QVBoxLayout(g);
        col->setContentsMargins(6, 2, 6, 2);
        for (const Row &r : rows) {
            auto *row = new QWidget(g);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            QLabel *l = addLabel(W::OPFiring, QLatin1String(r.labelName), r.keyed ? QLatin1String(r.label) : QString(), row);
            if (!r.keyed)
                l->setText(QLatin1String(r.label));
            h->addWidget(l);
            QDoubleSpinBox *s = addSpin(QLatin1String(r.spin), row);
            if (*r.unit)
                s->setSuffix(QStringLiteral(" ") + QLatin1String(r.unit));
            h->addWidget(s);
            col->addWidget(row);
        }
    };
    group(1, "GBFitingZC", 28, {{"P06_Txt1", true, "lblFiringZC_CT", "SEFiringZC_CT", ""}});
    group(3, "GBFitingBF", 28, {{"P06_Txt2", true, "lblFiringBF1", "SEBurst", ""}});
    group(4, "GBFitingSBF", 56,
          {{"P06_Txt3", true, "lblFiringBF2", "SESBurst", ""}, {"P06_Txt4", true, "lblFiringBF_CY", "SESBurstCycle", ""}});
    group(6, "GBFitingSPA", 28, {{"P06_Txt5", true, "lblFiringPA_SS", "SERumpUp", "sec"}});
    group(7, "GBFitingDT", 56,
          {{"Burst", false, "lblDTBurst", "SEDBurst", ""}, {"Delay", false, "lblDTTime", "SEDTime", "Deg"}});

    addLabel(W::OPEnd, QStringLiteral("lblEnd1"), QStringLiteral("P13_Txt1"));
    for (int p = 0; p < W::PageCount_; ++p)
        pageColumn(p)->addStretch(1);
    VKLanguage();
    ShowState();
}

TFormWitzTalixM::~TFormWitzTalixM() = default;

void TFormWitzTalixM::VKLanguage()
{
    TVKNewRecipeWizardForm::VKLanguage();
}
