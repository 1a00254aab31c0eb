// A unit of another model answers the search: the page refuses it with its message, and from that
// message on nothing beside the on-line button says that a unit was found. The same on every
// family's page.
#include "LiveRig.h"

#include "TFormSV3PHTest1.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormTalixSTest1.h"
#include "TFormVK64Test1.h"
#include "TVKRecipes.h"
#include "TVKValue.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <memory>
#include <ostream>

namespace {

struct RefusedCase {
    const char *page;
    const char *unit;
    std::function<TVKTestPageForm *()> make;
    bool autoBaud;   // the VK pages search at 9600 only with the automatic baud rate on
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.page << "/" << c.unit; }

template <class P> std::function<TVKTestPageForm *()> maker()
{
    return [] { return new P(); };
}

class PageRefusedUnit : public ::testing::TestWithParam<RefusedCase>
{
};

} // namespace

TEST_P(PageRefusedUnit, NoFoundBesideTheButtonOnceTheUnitIsRefused)
{
    const RefusedCase &c = GetParam();
    LiveRig rig(c.page, c.unit);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    // The refused unit's words the check read stay out of the next test: the recipes outlive it.
    struct KeepRecipe {
        TVKRecipes *rec;
        std::vector<uint16_t> raw;
        explicit KeepRecipe(TVKRecipes *r) : rec(r)
        {
            for (int n = 0; rec && n < rec->ParamsSize(); ++n)
                raw.push_back(rec->Par(n)->BinVal());
        }
        ~KeepRecipe()
        {
            for (int n = 0; rec && n < int(raw.size()); ++n)
                rec->Par(n)->SetBinVal(raw[size_t(n)]);
        }
    } keep(rig.recipe());
    std::unique_ptr<TVKTestPageForm> page(c.make());
    page->resize(1055, 700);
    page->show();
    const QString found = VKTestFoundText();
    // What the head says while the refusal is shown, and after it.
    QStringList whileShown;
    // The page's search words (the zone pages say them in their model label).
    const auto head = [&] {
        auto *model = page->findChild<QLabel *>(QStringLiteral("lblModel"));
        return page->lblSerch->text() + QLatin1Char('|') + (model ? model->text() : QString());
    };
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        rig.messages.push_back(m);
        whileShown << head();
        return VKResOk;
    });
    page->GoOnLine();
    EXPECT_FALSE(page->IsOnLine());
    ASSERT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();
    for (const QString &t : whileShown)
        EXPECT_FALSE(t.contains(found)) << "\"" << t.toStdString() << "\" beside the button while the refusal is shown";
    EXPECT_FALSE(head().contains(found)) << head().toStdString();
    EXPECT_FALSE(head().contains(VKTestSearchingText())) << head().toStdString();
    page.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(
    Families, PageRefusedUnit,
    ::testing::Values(RefusedCase{"VK64", "VK47", maker<TFormVK64Test1>(), true},
                      RefusedCase{"SOLVARA3PH", "SOLVARA1PH", maker<TFormSV3PHTest1>(), false},
                      RefusedCase{"TALIXM", "TALIXCL", maker<TFormTALIXTest1>(), false},
                      RefusedCase{"TALIXHP", "TALIXC", maker<TFormTALIXHPTest1>(), false},
                      RefusedCase{"TALIXPC", "TALIXPCRST", maker<TFormTalixPCTest1>(), false},
                      RefusedCase{"TALIXC", "TALIXC2PH", maker<TFormTALIXZelTest1>(), false},
                      RefusedCase{"TALIXS", "TALIXC", maker<TFormTalixSTest1>(), false},
                      RefusedCase{"TALEX1x3", "TALIXC", maker<TFormTALEX1x3Test1>(), false}),
    [](const ::testing::TestParamInfo<RefusedCase> &i) { return std::string(i.param.page) + "_" + i.param.unit; });
