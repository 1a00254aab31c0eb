// The TEST pages in German: the box that refuses a unit of another model or type names the
// actual and the required model (and type) in German on every family's page, and the SOLVARA
// page gives its current limit in the table's unit.
#include "TFormSV3PHTest1.h"
#include "TalixMRig.h"
#include "TVKSolvaraPage.h"
#include "TVKTalixHPPage.h"
#include "VKFuncLang.h"
#include "VKTalixCRegs.h"
#include "ZonePageRig.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include <functional>

namespace {

// The shared registry's tables in German for the length of a test, switched once a rig has
// settled the settings the registry reads its tables by.
class InGerman : public ::testing::Test
{
protected:
    static void german() { TestPageConfigurator().ChangneLang(3); }
    void TearDown() override { TestPageConfigurator().ChangneLang(2); }

    static void expectGerman(const QString &text, bool withType)
    {
        EXPECT_TRUE(text.contains(QStringLiteral("Aktuelles Modell"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Erforderliches Modell"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Aktueller Typ")), withType) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Erforderlicher Typ")), withType) << text.toStdString();
        for (const char *english : {"Actual Model", "Model required", "Actual Type", "Type required", " or "})
            EXPECT_FALSE(text.contains(QString::fromLatin1(english))) << english << " in " << text.toStdString();
    }
};

} // namespace

// The pages refuse a unit through the real check, over the line.
TEST_F(InGerman, TheTalixMPageNamesModelAndTypesInGerman)
{
    TalixMUnit::Options o;
    o.unitType = 3;
    TalixMRig rig("TALIXM3PH", "", o);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    german();
    rig.sim.model.setReg(121, 3);
    rig.clickOnLine();
    EXPECT_FALSE(rig.page->IsOnLine());
    ASSERT_EQ(rig.messages.size(), 1u);
    expectGerman(rig.messages[0].text, true);
    EXPECT_TRUE(rig.messages[0].text.contains(QStringLiteral("0004 oder 0005"))) << rig.messages[0].text.toStdString();
}

TEST_F(InGerman, TheZonePageNamesTheModelInGerman)
{
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    german();
    rig.sim.model.setReg(1000, 0x7063);
    rig.clickOnLine();
    EXPECT_FALSE(rig.page->IsOnLine());
    ASSERT_EQ(rig.messages.size(), 1u);
    expectGerman(rig.messages[0].text, false);
    EXPECT_TRUE(rig.messages[0].text.contains(QStringLiteral("(Par121) Aktuelles Modell  = <B>7063</B>Hex")))
        << rig.messages[0].text.toStdString();
}

// The messages of the other families, as their pages build them.
TEST_F(InGerman, EveryFamilysMessageIsInGerman)
{
    LiveRig rig("SOLVARA3PH");
    german();
    struct Case {
        const char *family;
        std::function<QString()> message;
        bool withType;
    } cases[] = {
        {"TALIX C", [] { return VKTalixC::UnitTypeMessage("X", "TALIX C 3PH", 3, 7, 8, VKTalixC::TypeRequiredText("TALIXC3PH")); }, true},
        {"SOLVARA", [] { return TVKSolvaraPage::UnitTypeMessage(TestPageConfigurator().RecipeByKey("SOLVARA3PH"), 0x45); }, false},
        {"TALIX HP", [] { return TVKTalixHPPage::ModelMessage("X", "TALIX HP", 0x12, "0100"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        expectGerman(c.message(), c.withType);
    }
    EXPECT_EQ(VKTalixC::TypeRequiredText("TALIXC3PH"), "0009 oder 000A");
}

TEST_F(InGerman, TheSolvaraCurrentLimitIsGivenInAmpere)
{
    LiveRig rig("SOLVARA3PH");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    german();
    auto page = std::make_unique<TFormSV3PHTest1>();
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitFor([&] { return !page->lbldisplaiCurrentLimit->text().isEmpty(); }));
    const QString limit = page->lbldisplaiCurrentLimit->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+[.,]\\d\\d A$")).match(limit).hasMatch()) << limit.toStdString();
    EXPECT_FALSE(limit.contains(QStringLiteral("Amps")));
    page->GoOffLine();
}
