// Both new-recipe wizards on their Simple page: New, the wizard answered and finished, the answers
// in the recipe, then saved and opened again unchanged. One case per wizard.
#include "TFormSV3PHSimpleMain.h"
#include "TFormSVSelectModel3.h"
#include "TFormWitzTalixM.h"
#include "TVKListSimplePage.h"
#include "TVKSVWizardLogic.h"
#include "TVKTalixWizardLogic.h"
#include "TVKWizardFrame.h"
#include "VKSimplePageHost.h"
#include "wizard_fixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>

namespace {

struct RoundTripCase {
    const char *model;
    // The model's wizard form, named as the Simple page finds it.
    std::function<std::unique_ptr<QWidget>(TVKRecipesSV3PH *)> make;
    // Shows the wizard, answers it and presses Finish (the Simple page's New calls this).
    std::function<void(QWidget *)> answer;
    // Raw recipe values the answers leave.
    std::map<int, int> answers;
    // Further checks on the recipe after New.
    std::function<void(TVKRecipesSV3PH &)> more;
};

std::ostream &operator<<(std::ostream &o, const RoundTripCase &c) { return o << c.model; }

// SOLVARA 3PH: sizes, voltages, wiring, firing, feedback, current limit and retransmission.
void answerSolvara(QWidget *form)
{
    using W = TVKSVWizardLogic;
    auto &wizard = *static_cast<TFormSVSelectModel3 *>(form);
    wizard.show();
    TVKSVWizardLogic &l = wizard.Wizard();
    l.Next();
    l.Next();
    l.ChooseItem("CBcurrent", 5);                    // 150A: no decimals
    wizard.SpinEdit("SELoadCurrent")->setValue(120);
    l.Next();
    l.ChooseItem("CBVMax", 0);                       // 480V
    l.ChooseItem("CBAux", 1);
    wizard.SpinEdit("SELoadVoltage")->setValue(415);
    l.Next();
    wizard.Button(W::OPLoadConn, 3)->click();        // Delta 6 Wires
    l.Next();
    l.Next();
    wizard.Button(W::OPFiring, 6)->click();          // S+PA
    wizard.SpinEdit("SERumpUp")->setValue(12);
    l.Next();
    wizard.Button(W::OPFeedBack, 3)->click();        // VxI
    l.Next();
    l.Next();
    wizard.Button(W::OPCurrentLimit, 4)->click();    // RS485
    wizard.SpinEdit("AdvSpinEdit8")->setValue(80);
    l.Next();
    wizard.Button(W::OPRetrans, 2)->click();         // 4-20mA: released
    wizard.Button(W::OPRetrans, 1)->click();         // 0-10V
    wizard.SpinEdit("SERet1")->setValue(90);
    l.Next();
    EXPECT_EQ(l.ActivePage(), W::OPEnd);
    wizard.Frame->BtnFinish->click();
}

// TALIX M: size, voltage, load type, firing, feedback, input, digital input and output.
void answerTalixM(QWidget *form)
{
    using W = TVKTalixWizardLogic;
    auto &wizard = *static_cast<TFormWitzTalixM *>(form);
    wizard.show();
    TVKTalixWizardLogic &l = wizard.Wizard();
    EXPECT_EQ(l.ActivePage(), W::OPStart);
    l.Next();
    wizard.ComboBox("CBcurrent")->setCurrentIndex(-1);
    l.ChooseItem("CBcurrent", 2);   // 35A
    wizard.SpinEdit("SELoadCurrent")->setValue(30);
    l.Next();
    l.ChooseItem("CBVMax", 0);      // 480V
    wizard.SpinEdit("SELoadVoltage")->setValue(440);
    l.Next();
    wizard.Button(W::OPLoadType, 12)->click();   // TRA
    l.Next();
    ASSERT_TRUE(wizard.Button(W::OPFiring, 7)->isVisibleTo(&wizard));
    wizard.Button(W::OPFiring, 7)->click();      // DT
    wizard.SpinEdit("SEDTime")->setValue(70);
    l.Next();
    wizard.Button(W::OPFeedBack, 1)->click();    // I
    l.Next();
    wizard.Button(W::OPInput, 2)->click();       // 0-10V
    l.Next();
    wizard.Button(W::OPDI, 4)->click();          // Forza PA
    l.Next();
    wizard.Button(W::OPDO, 2)->click();          // SC released
    l.Next();
    EXPECT_EQ(l.ActivePage(), W::OPEnd);
    wizard.Frame->BtnFinish->click();
    EXPECT_FALSE(wizard.isVisible());
}

const RoundTripCase kRoundTrips[] = {
    {"SOLVARA3PH",
     [](TVKRecipesSV3PH *) {
         auto w = std::make_unique<TFormSVSelectModel3>();
         w->setObjectName("FormWitz_SOLVARA3PH");
         return std::unique_ptr<QWidget>(std::move(w));
     },
     answerSolvara,
     {{125, 0}, {119, 120}, {116, 415}, {123, 480}, {98, 3}, {23, 1}, {24, 12}, {70, 2}, {90, 1}, {91, 800}, {97, 0},
      {104, 90}},
     [](TVKRecipesSV3PH &) {}},
    {"TALIXM",
     [](TVKRecipesSV3PH *r) {
         auto w = std::make_unique<TFormWitzTalixM>(r);
         w->setObjectName("FormWitz_TALIXM");
         return std::unique_ptr<QWidget>(std::move(w));
     },
     answerTalixM,
     {{18, 35}, {19, 64}, {44, 1}, {32, 4}, {34, 2}, {37, 440}, {40, 1}, {22, 70}, {121, 3}},
     [](TVKRecipesSV3PH &r) { EXPECT_DOUBLE_EQ(static_cast<double>(r.Par(38)->UMReadRecValue()), 30); }},
};

class WizardRoundTrip : public ShippedRecipes, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(WizardRoundTrip, NewWithTheWizardThenSaveAndOpenKeepsTheAnswers)
{
    const RoundTripCase &c = GetParam();
    TVKRecipesSV3PH *r = fresh(c.model);
    ASSERT_NE(r, nullptr);
    std::unique_ptr<QWidget> wizard = c.make(r);
    const QString name = wizard->objectName();
    TVKSimplePageHost h;
    h.findComponent = [&](const QString &n) -> QObject * { return n == name ? wizard.get() : nullptr; };
    h.showWizard = [&](QObject *) { c.answer(wizard.get()); };
    VKSetSimplePageHost(h);
    {
        TFormSV3PHSimpleMain page(*r);
        page.Page.New();
        EXPECT_FALSE(wizard->isVisible());
        for (const auto &[n, v] : c.answers)
            EXPECT_EQ(r->Par(n)->RecBinVal, v) << "P" << n;
        c.more(*r);
        const std::vector<uint16_t> made = values(*r);
        page.Page.Save();
        ASSERT_TRUE(QFile::exists(recipeFile));
        r->VKLoadDefault();
        page.Page.Open();
        EXPECT_EQ(values(*r), made);
        if (r->PSimpleList) {
            delete r->PSimpleList;
            r->PSimpleList = nullptr;
        }
    }
    VKSetSimplePageHost({});
}

INSTANTIATE_TEST_SUITE_P(BothWizards, WizardRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTripCase> &i) { return std::string(i.param.model); });

} // namespace
