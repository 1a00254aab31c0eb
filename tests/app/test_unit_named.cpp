// A TEST page that refuses the unit it found names that unit by its model, as the recipe sends and
// reads do: every model's TEST page, made by the program's page table, meets a unit of another
// model of its family on the line. The models come from the navigator's table, so a model added
// later has no wrong unit here and fails until one is given.
#include "LiveRig.h"

#include "ITestPage.h"
#include "VKNavigator.h"
#include "VKPageDockFactory.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Refused {
    const char *page;
    const char *unit;    // a unit of another model on the line
    const char *named;   // how the box names it
};

// The model names as the navigator shows them.
const Refused kRefused[] = {
    {"VK47", "VK64", "VK64"},
    {"VK64", "VK47", "VK58M"},
    {"SOLVARA1PH", "SOLVARA3PH", "SOLVARA 3PH"},
    {"SOLVARA2PH", "SOLVARA1PH", "SOLVARA 1PH"},
    {"SOLVARA3PH", "SOLVARA1PH", "SOLVARA 1PH"},
    {"VK58E2PH", "VK58E3PH", "VK58E/TALIX E 3PH"},
    {"VK58E3PH", "SOLVARA3PH", "SOLVARA 3PH"},
    {"TALIXM", "TALIXCL", "TALIX CL"},
    {"TALIXM3PH", "TALIXM", "TALIX M"},
    {"TALIXCL", "TALIXM", "TALIX M"},
    // Only the TALIX HP reads its model from register 41: a unit whose word there names no model.
    {"TALIXHP", "TALIXHP", "a unit of no known model"},
    // The TaleX 1x3 reports the TaleX's model code and has no type of its own.
    {"TALIXC", "TALEX", "TALEX 1PH / TALEX 1x3"},
    {"TALIXC2PH", "TALIXC", "TALIX C 1PH"},
    {"TALIXC3PH", "TALIXC", "TALIX C 1PH"},
    {"TALIXS", "TALIXC", "TALIX C 1PH"},
    {"TALIXPC", "TALIXPCRST", "TALIX PC 2/3PH"},
    // The PC and PN units report the same model code.
    {"TALIXPCRST", "TALIXPN", "TALIX PC 1PH / TALIX PN / TALIX PN v2"},
    {"TALIXPN", "TALIXPCRST", "TALIX PC 2/3PH"},
    {"TALIXPN2", "TALIXPCRST", "TALIX PC 2/3PH"},
    {"TALEX", "TALIXC", "TALIX C 1PH"},
    {"TALEX3PH", "TALIXC3PH", "TALIX C 3PH"},
    {"TALEX1x3", "TALIXC", "TALIX C 1PH"},
};

const Refused *refusedFor(const QString &key)
{
    for (const Refused &r : kRefused)
        if (key == QLatin1String(r.page))
            return &r;
    return nullptr;
}

class UnitNamed : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(UnitNamed, TheRefusingPageNamesTheUnitItFound)
{
    const TVKModelPages &m = VKModelPagesAt(GetParam());
    const QString key = QString::fromLatin1(m.Key);
    SCOPED_TRACE(m.Key);
    TVKPageFactory factory;
    factory.InstallDefaults();
    const TVKPageMaker make = factory.Maker(key, TVKPageKind::Test);
    if (!make)
        GTEST_SKIP() << "no TEST page";
    const Refused *r = refusedFor(key);
    ASSERT_NE(r, nullptr) << "no unit of another model given for this page";

    LiveRig rig(r->page, r->unit);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (key == QLatin1String("TALIXHP"))
        rig.sim.model.setReg(41, 0x0012);
    OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);   // the VK units answer at 9600
    TVKPageContext ctx;
    ctx.Model = &m;
    ctx.Recipe = rig.recipe();
    ctx.InstanceName = QString::fromLatin1(m.TestInstance);
    const TVKPage page = make(ctx);
    std::unique_ptr<QWidget> form(page.Form);
    ASSERT_NE(page.Test, nullptr);
    form->resize(1280, 800);
    form->show();
    page.Test->GoOnLine();
    EXPECT_FALSE(page.Test->IsOnLine());
    ASSERT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages[0].text.contains(QStringLiteral("Unit found: <B>%1</B>").arg(QLatin1String(r->named))))
        << rig.messages[0].text.toStdString();
    page.Test->GoOffLine();
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, UnitNamed, ::testing::Range(0, VKModelPagesCount),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(VKModelPagesAt(i.param).Key); });
