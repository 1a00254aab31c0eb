#pragma once
// Rules of the SOLVARA 1PH/2PH/3PH and VK58E 2PH/3PH new-recipe wizard: twelve pages, all of them
// steps; the model's preset answers applied as clicks when shown; what each choice, list and spin
// writes into the recipe; which firing modes a model and load type offer; help per page and number.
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

    void Show() override;
    void ClickButton(int page, int tag) override;
    void ChooseItem(const QString &combo, int index) override;
    void SpinEdited(const QString &spin, double value) override;
    void ControlEntered(const QString &name) override;

    QString HelpKey(int page, int number, bool *refresh = nullptr) const override;


protected:
    void CheckBtnSts() override;
    int *field(int page) override;
    void reset() override;

private:
    void TBModel(int tag);
    void choose(int page, int tag);
    void firing(int tag);
    void CBcurrentChange(int index);
    void CBVMaxChange(int index);
    void CBAuxChange(int index);
    void offerFiring();
};
