#pragma once
// Rules of the SOLVARA 1PH/2PH/3PH and VK58E 2PH/3PH new-recipe wizard: twelve pages, all of them
// steps; the model's preset answers; what each choice, list and spin writes into the recipe; which
// firing modes a model and load type offer; help per page and number. The way a wizard runs on
// these rules is TVKNewRecipeWizardLogic's.
#include "TVKNewRecipeWizard.h"

class TVKSVWizardLogic : public TVKNewRecipeWizardLogic
{
    Q_OBJECT
public:
    enum Page {
        OPStart, OPModel, OPCurrent, OPVOltage, OPLoadConn, OPLoadType, OPFiring, OPFeedBack, OPInput,
        OPCurrentLimit, OPRetrans, OPEnd, PageCount_
    };
    static constexpr const char *Section = "SV3PHWIZSelectModel3";

    explicit TVKSVWizardLogic(QObject *parent = nullptr);

protected:
    int *field(int page) override;
    void writeChoice(int page, int tag) override;
    void offerFiring() override;
    void presetApplied(int tag) override;
    void sizeChosen(const QString &combo, int index, int size) override;
    QString modelHelpKey(int page, int n, bool *refresh) const override;

private:
    void firing(int tag);
};
