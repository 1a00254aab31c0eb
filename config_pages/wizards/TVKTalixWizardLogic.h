#pragma once
// Rules of the TALIX M, M 3PH, CL and HP new-recipe wizard: fourteen pages with DI and DO, some of
// them out of the steps per model; the model's preset answers; the firing code with its dependent
// defaults; the DO bit rule; help per page and number. The way a wizard runs on these rules is
// TVKNewRecipeWizardLogic's.
#include "TVKNewRecipeWizard.h"

class TVKTalixWizardLogic : public TVKNewRecipeWizardLogic
{
    Q_OBJECT
public:
    enum Page {
        OPStart, OPModel, OPCurrent, OPVOltage, OPLoadConn, OPLoadType, OPFiring, OPFeedBack, OPInput,
        OPCurrentLimit, OPDI, OPDO, OPRetrans, OPEnd, PageCount_
    };
    static constexpr const char *Section = "WitzNew";

    explicit TVKTalixWizardLogic(QObject *parent = nullptr);

    int SM_DI1 = 0, SM_DO1 = 0;

protected:
    int *field(int page) override;
    void writeChoice(int page, int tag) override;
    void offerFiring() override;
    void presetApplied(int tag) override;
    void flagsChanged(int page) override;
    QString modelHelpKey(int page, int n, bool *refresh) const override;
};
