#include "FormVK47SimpleSetValue.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "VKFuncLang.h"
#include "VKSetValueModel.h"

#include <QButtonGroup>
#include <QDial>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QLineEdit>
#include <QLabel>
#include <gtest/gtest.h>
#include <map>

namespace {

// Texts of the list positions: parameter 070 has three named positions, 071 none.
QString fakeText(const QString &section, const QString &key)
{
    static const std::map<QString, QString> texts = {
        {"070", "Feedback"}, {"070_0", "Current"}, {"070_1", "Voltage"}, {"070_2", "Power"}};
    if (section != QLatin1String("EXPERTSV3PH"))
        return QStringLiteral("-");
    auto it = texts.find(key);
    return it == texts.end() ? QStringLiteral("-") : it->second;
}

struct SetValueTest : testing::Test
{
    TVKRecipesSV3PH rec;
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        rec.SizeParams(128);
        rec.MaxNumPar = 127;
        // 0.0 .. 100.0 %, raw 0..1000, one decimal.
        rec.Par(4)->VKInit("004", 250, 0, 1000, 0, 1000, "%", 1, false, true, 1, true);
        // 0 .. 255 A, no decimals.
        rec.Par(8)->VKInit("008", 10, 0, 255, 0, 255, "A", 0, false, true, 1, true);
        // List parameter with three positions, and one whose positions are missing.
        rec.Par(70)->VKInit("070", 1, 0, 3, 0, 3, "Sw", 0, false, true, 1, true);
        rec.Par(71)->VKInit("071", 2, 0, 3, 0, 3, "Sw", 0, false, true, 1, true);
        // Decimals taken from parameter 125 of the recipe (2 there).
        rec.Par(125)->VKInit("125", 2, 0, 3, 0, 3, "", 0, false, true, 1, true);
        rec.Par(90)->VKInit("090", 1234, 0, 5000, 0, 5000, "A", 125, false, true, 1, true);
        rec.Change = false;
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(SetValueTest, NumberPanelScaleLabelsAndWheel)
{
    TVKSetValueModel m(fakeText);
    m.Init("Power", *rec.Par(4), &rec);
    EXPECT_EQ(m.caption(), "Set Value - Power");
    EXPECT_EQ(m.panel(), TVKSetValueModel::Panel::Number);
    EXPECT_EQ(m.lblMin(), "0.0");
    EXPECT_EQ(m.lblHalf(), "50.0");
    EXPECT_EQ(m.lblMax(), "100.0");
    EXPECT_EQ(m.lblUM(), "%");
    EXPECT_EQ(m.wheelMin(), 0);
    EXPECT_EQ(m.wheelMax(), 1000);
    EXPECT_EQ(m.wheelPosition(), 250);
    EXPECT_EQ(m.textPrecision(), 1);
    EXPECT_EQ(m.txtVal(), "25.0");
    EXPECT_TRUE(rec.Change);   // marked changed as soon as the dialog opens

    m.WheelChanged(1000);
    EXPECT_EQ(m.txtVal(), "100.0");
    EXPECT_EQ(m.VKGetBunValue(), 1000);
    EXPECT_DOUBLE_EQ(static_cast<double>(m.VKGetValue()), 100.0);
    // The spinner reaches the raw maximum from one below and stops there.
    m.WheelChanged(999);
    m.SpinUp();
    EXPECT_EQ(m.VKGetBunValue(), 1000);
    EXPECT_EQ(m.txtVal(), "100.0");
    m.SpinUp();
    EXPECT_EQ(m.VKGetBunValue(), 1000);
    m.WheelChanged(0);
    m.SpinDown();
    EXPECT_EQ(m.VKGetBunValue(), 0);
    m.SpinUp();
    EXPECT_EQ(m.VKGetBunValue(), 1);
    EXPECT_EQ(m.txtVal(), "0.1");
    // The caller's parameter never moved.
    EXPECT_EQ(rec.Par(4)->BinVal(), 250);
}

TEST_F(SetValueTest, LabelsWithoutDecimalsAndReferencedDecimals)
{
    TVKSetValueModel m(fakeText);
    m.Init("", *rec.Par(8), nullptr);
    EXPECT_EQ(m.caption(), "Set Value - ");
    EXPECT_EQ(m.lblMin(), "0");
    EXPECT_EQ(m.lblHalf(), "127");
    EXPECT_EQ(m.lblMax(), "255");
    EXPECT_EQ(m.txtVal(), "10");

    // Decimals of parameter 90 come from parameter 125 (2): the working copy keeps them although
    // it belongs to no recipe.
    m.Init("Current", *rec.Par(90), &rec);
    EXPECT_EQ(m.textPrecision(), 2);
    EXPECT_EQ(m.txtVal(), "12.34");
    EXPECT_EQ(m.lblMax(), "50.0");
    m.WheelChanged(5000);
    EXPECT_DOUBLE_EQ(static_cast<double>(m.VKGetValue()), 50.0);
    // Three decimals exist only through such a reference.
    rec.Par(125)->SetBinVal(3);
    m.Init("Current", *rec.Par(90), &rec);
    EXPECT_EQ(m.textPrecision(), 3);
    EXPECT_EQ(m.txtVal(), "1.234");
    m.WheelChanged(4000);
    m.Cancel();
    EXPECT_EQ(m.txtVal(), "1.234");
    EXPECT_DOUBLE_EQ(static_cast<double>(m.VKGetValue()), 1.234);
}

TEST(SetValueFormat, ScaleFormats)
{
    QLocale::setDefault(QLocale::c());
    struct Case { long double v; bool oneDecimal, leadingZero; const char *out; };
    const Case cases[] = {
        {0, true, true, "0.0"},        {0, true, false, ".0"},   {0, false, true, "0"},
        {0, false, false, ""},         {0.45L, true, false, ".5"}, {1234.56L, true, false, "1,234.6"},
        {-5, true, true, "-5.0"},      {999999, false, false, "999,999"}, {-0.01L, true, true, "0.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TVKSetValueModel::FormatScale(c.v, c.oneDecimal, c.leadingZero), c.out)
            << static_cast<double>(c.v);
    QLocale::setDefault(QLocale::system());
}

TEST_F(SetValueTest, SwitchPanelPositions)
{
    TVKSetValueModel m(fakeText);
    m.Init("Feedback", *rec.Par(70), &rec);
    EXPECT_EQ(m.panel(), TVKSetValueModel::Panel::Switch);
    EXPECT_EQ(m.memName(), "070-Feedback");
    EXPECT_EQ(m.options(), QStringList({"Current", "Voltage", "Power"}));
    EXPECT_EQ(m.selectedOption(), 1);
    EXPECT_EQ(m.VKGetBunValue(), 1);
    m.OptionClicked(2);
    EXPECT_EQ(m.VKGetBunValue(), 2);
    m.OptionClicked(7);   // no such position
    EXPECT_EQ(m.VKGetBunValue(), 2);

    // A raw value beyond the last position selects nothing and stays what it is: OK changes
    // nothing (never the last position in its place).
    rec.Par(70)->SetBinVal(3);
    m.Init("Feedback", *rec.Par(70), &rec);
    EXPECT_EQ(m.selectedOption(), -1);
    EXPECT_EQ(m.VKGetBunValue(), 3);

    // Without positions the working copy answers the parameter's own value, not the last use's.
    m.Init("No list", *rec.Par(71), &rec);
    EXPECT_TRUE(m.options().isEmpty());
    EXPECT_EQ(m.selectedOption(), -1);
    EXPECT_EQ(m.VKGetBunValue(), 2);
}

TEST_F(SetValueTest, CancelGivesTheStartingValue)
{
    TVKSetValueModel m(fakeText);
    m.Init("Power", *rec.Par(4), &rec);
    m.WheelChanged(900);
    m.Cancel();
    EXPECT_EQ(m.VKGetBunValue(), 250);
    EXPECT_DOUBLE_EQ(static_cast<double>(m.VKGetValue()), 25.0);
    EXPECT_TRUE(rec.Change);
}

// The dialog itself, worked through its controls: OK gives the edited raw value, Cancel the
// starting one, for a list, a number turned with the wheel and a number stepped with the spinner
// (the gauge follows the value).
TEST_F(SetValueTest, DialogOkAndCancelThroughTheControls)
{
    TFormVK47SimpleSetValue dlg;
    dlg.Model.SetTextLookup(fakeText);

    struct Case {
        const char *name;
        int par;
        std::function<void(TFormVK47SimpleSetValue &)> edit;
        uint16_t edited;
    };
    const Case cases[] = {
        {"list", 70, [](TFormVK47SimpleSetValue &d) { d.SwitchGroup->button(2)->click(); }, 2},
        {"wheel", 4, [](TFormVK47SimpleSetValue &d) { d.Pot->setValue(730); }, 730},
        {"spinner", 8, [](TFormVK47SimpleSetValue &d) {
             d.VrSpinnerUp->click();
             d.VrSpinnerUp->click();
             d.VrSpinnerDown->click();
             d.VrSpinnerUp->click();
         }, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t start = rec.Par(c.par)->BinVal();
        for (bool ok : {true, false}) {
            QString shownText;
            int gauge = -1;
            TFormVK47SimpleSetValue::setResponder([&](TFormVK47SimpleSetValue &d) {
                c.edit(d);
                shownText = d.txtVal->text();
                gauge = d.POLevel->value();
                (ok ? d.BitBtn1 : d.BitBtn2)->click();
            });
            const int res = dlg.VKInit(c.name, *rec.Par(c.par), &rec);
            EXPECT_EQ(res, ok ? QDialog::Accepted : QDialog::Rejected);
            EXPECT_EQ(dlg.VKGetBunValue(), ok ? c.edited : start);
            EXPECT_EQ(rec.Par(c.par)->BinVal(), start);   // the caller's value is untouched
            if (c.par != 70) {
                EXPECT_EQ(gauge, c.edited);
                TVKValue expect;
                expect.VKInit("x", c.edited, 0, rec.Par(c.par)->Max, 0, rec.Par(c.par)->UMMax, "",
                              rec.Par(c.par)->fUMDec, false, true, 1, true);
                EXPECT_EQ(shownText, expect.UMReadText());
            }
        }
    }
    TFormVK47SimpleSetValue::setResponder({});
}

TEST_F(SetValueTest, DialogShowsThePanelOfTheParameter)
{
    TFormVK47SimpleSetValue dlg;
    dlg.Model.SetTextLookup(fakeText);
    // A responder that does not close the dialog counts as Cancel.
    TFormVK47SimpleSetValue::setResponder([](TFormVK47SimpleSetValue &d) {
        EXPECT_TRUE(d.PnlSwitch->isVisibleTo(&d));
        EXPECT_FALSE(d.pnlNorm->isVisibleTo(&d));
        EXPECT_EQ(d.memName->toPlainText(), "070-Feedback");
        ASSERT_EQ(d.SwitchGroup->buttons().size(), 3);
        EXPECT_TRUE(d.SwitchGroup->button(1)->isChecked());
        EXPECT_EQ(d.SwitchGroup->button(0)->text(), "Current");
        d.SwitchGroup->button(0)->click();
    });
    EXPECT_EQ(dlg.VKInit("Feedback", *rec.Par(70), &rec), QDialog::Rejected);
    EXPECT_EQ(dlg.VKGetBunValue(), 1);
    EXPECT_EQ(dlg.windowTitle(), "Set Value - Feedback");

    // Reopened on a number: the number panel, loaded without changing the value.
    TFormVK47SimpleSetValue::setResponder([](TFormVK47SimpleSetValue &d) {
        EXPECT_TRUE(d.pnlNorm->isVisibleTo(&d));
        EXPECT_FALSE(d.PnlSwitch->isVisibleTo(&d));
        EXPECT_EQ(d.Pot->minimum(), 0);
        EXPECT_EQ(d.Pot->maximum(), 1000);
        EXPECT_EQ(d.Pot->value(), 250);
        EXPECT_EQ(d.POLevel->value(), 250);
        EXPECT_EQ(d.lblHalf->text(), "50.0");
        EXPECT_EQ(d.txtVal->text(), "25.0");
        d.BitBtn1->click();
    });
    EXPECT_EQ(dlg.VKInit("Power", *rec.Par(4), &rec), QDialog::Accepted);
    EXPECT_EQ(dlg.VKGetBunValue(), 250);
    TFormVK47SimpleSetValue::setResponder({});
}

// In the German program the dialog's title is German, the parameter's name after it.
TEST_F(SetValueTest, TheTitleIsInTheLanguageOfTheTables)
{
    TLNGLang2System german(QStringLiteral("MAIN"));
    ASSERT_TRUE(german.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), nullptr));
    german.ChangeLang(3);
    LNG_SetMainTable(&german);
    const auto reset = qScopeGuard([] { LNG_SetMainTable(nullptr); });
    TFormVK47SimpleSetValue dlg;
    TFormVK47SimpleSetValue::setResponder([](TFormVK47SimpleSetValue &d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Wert einstellen - Leistung");
    });
    const auto noResponder = qScopeGuard([] { TFormVK47SimpleSetValue::setResponder({}); });
    EXPECT_EQ(dlg.VKInit("Leistung", *rec.Par(4), &rec), QDialog::Rejected);
}
