#include "TFormSVSelectModel3.h"

#include "TVKWizardFrame.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormSVSelectModel3 *FormSVSelectModel3 = nullptr;

namespace {
using W = TVKSVWizardLogic;
} // namespace

TFormSVSelectModel3::TFormSVSelectModel3(QWidget *parent)
    : TVKNewRecipeWizardForm(new TVKSVWizardLogic, nullptr, parent),
      m_wizard(static_cast<TVKSVWizardLogic *>(&Logic()))
{
    setObjectName(QStringLiteral("FormSVSelectModel3"));
    buildPages({"OPStart", "OPModel", "OPCurrent", "OPVOltage", "OPLoadConn", "OPLoadType", "OPFiring",
                "OPFeedBack", "OPInput", "OPCurrentLimit", "OPRetrans", "OPEnd"},
               W::OPModel, W::OPRetrans);

    addStartAndSizes(W::OPStart, W::OPCurrent, W::OPVOltage);
    addLabel(W::OPVOltage, QStringLiteral("lblAux"), QStringLiteral("P03_Txt3"));
    addCombo(W::OPVOltage, QStringLiteral("CBAux"));

    // Firing settings under their buttons
    QGroupBox *bf = addFiringGroup(3, QStringLiteral("GBFitingBF"), QString(), 28);
    addSpinRow(bf, QStringLiteral("Burst"), QStringLiteral("SEBurst"), QString());
    QGroupBox *sbf = addFiringGroup(4, QStringLiteral("GBFitingSBF"), QString(), 56);
    delete sbf->layout();
    auto *sbfRows = new QVBoxLayout(sbf);
    sbfRows->setContentsMargins(6, 2, 6, 2);
    for (auto [label, spin] : {std::pair{"Burst", "SESBurst"}, std::pair{"Ramp Cycles ", "SESBurstCycle"}}) {
        auto *row = new QWidget(sbf);
        new QHBoxLayout(row);
        row->layout()->setContentsMargins(0, 0, 0, 0);
        addSpinRow(row, QString::fromLatin1(label), QString::fromLatin1(spin), QString());
        sbfRows->addWidget(row);
    }
    QGroupBox *spa = addFiringGroup(6, QStringLiteral("GBFitingSPA"), QString(), 56);
    delete spa->layout();
    auto *spaRows = new QVBoxLayout(spa);
    spaRows->setContentsMargins(6, 2, 6, 2);
    for (auto [label, spin] : {std::pair{"Ramp up", "SERumpUp"}, std::pair{"Ramp down", "SERumpDwn"}}) {
        auto *row = new QWidget(spa);
        new QHBoxLayout(row);
        row->layout()->setContentsMargins(0, 0, 0, 0);
        addSpinRow(row, QString::fromLatin1(label), QString::fromLatin1(spin), QStringLiteral("sec"));
        spaRows->addWidget(row);
    }
    QGroupBox *dt = addFiringGroup(7, QStringLiteral("GBFitingDT"), QString(), 56);
    delete dt->layout();
    auto *dtRows = new QVBoxLayout(dt);
    dtRows->setContentsMargins(6, 2, 6, 2);
    for (auto [label, spin, unit] : {std::tuple{"Burst", "SEDBurst", ""}, std::tuple{"Delay", "SEDTime", "Deg"}}) {
        auto *row = new QWidget(dt);
        new QHBoxLayout(row);
        row->layout()->setContentsMargins(0, 0, 0, 0);
        addSpinRow(row, QString::fromLatin1(label), QString::fromLatin1(spin), QString::fromLatin1(unit));
        dtRows->addWidget(row);
    }

    // Current limit from RS485
    auto *cl = new QGroupBox(QStringLiteral("Current Limit"), page(W::OPCurrentLimit));
    cl->setObjectName(QStringLiteral("CBRSCurrentLimit"));
    cl->setMaximumWidth(360);
    new QHBoxLayout(cl);
    addSpinRow(cl, QString(), QStringLiteral("AdvSpinEdit8"), QStringLiteral("%"));
    pageColumn(W::OPCurrentLimit)->addWidget(cl);

    // Retransmission full scales
    const char *ret[] = {"FS Power", "FS Amps L1", "FS Amps L2", "FS Amps L3"};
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

    addLabel(W::OPEnd, QStringLiteral("lblEnd1"), QString())->setText(QStringLiteral("Configuration End "));
    for (int p = 0; p < W::PageCount_; ++p)
        pageColumn(p)->addStretch(1);
    VKLanguage();
    ShowState();
}

TFormSVSelectModel3::~TFormSVSelectModel3() = default;

void TFormSVSelectModel3::VKLanguage()
{
    TVKNewRecipeWizardForm::VKLanguage();
}
