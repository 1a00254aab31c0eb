#pragma once
// Rules of the TALIX M, M 3PH, CL and HP new-recipe wizard: fourteen pages with DI and DO, some of
// them out of the steps per model; the model's preset answers applied as clicks when shown; the
// firing code with its dependent defaults; the DO bit rule; help per page and number.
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

    void Show() override;
    void ClickButton(int page, int tag) override;
    void ChooseItem(const QString &combo, int index) override;
    void SpinEdited(const QString &spin, double value) override;
    void ControlEntered(const QString &name) override;

    QString HelpKey(int page, int number, bool *refresh = nullptr) const override;

    int SM_DI1 = 0, SM_DO1 = 0;

protected:
    void CheckBtnSts() override;
    int *field(int page) override;
    void reset() override;

private:
    void TBModel(int tag);
    void choose(int page, int tag);
    void writeDO();
    void offerFiring();
    void arrange();
    QString model() const;
};
