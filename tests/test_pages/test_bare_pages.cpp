// The TEST pages that are still bare go on and off line through the shared session; a unit of
// another model keeps every page kind off line and gets nothing written.
#include "LiveRig.h"

#include "TFormSV3PHTest1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormVK47Test1.h"
#include "TFormVK64Test1.h"
#include "VKFileDialog.h"
#include "VKToolOpeners.h"

#include <QAbstractButton>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>

namespace {
struct BarePageCase {
    const char *model;
    std::function<TVKTestPageForm *()> make;
    std::function<bool()> threadRuns;
    bool closesPort;
};

template <class P> std::function<TVKTestPageForm *()> maker()
{
    return [] { return new P(); };
}
} // namespace

TEST(BarePages, OnLineWithTheFamilysThreadOffLineWithoutAndOnlyHpClosesThePort)
{
    const BarePageCase cases[] = {
        {"SOLVARA3PH", maker<TFormSV3PHTest1>(), [] { return PollingSV != nullptr; }, false},
        {"TALIXHP", maker<TFormTALIXHPTest1>(), [] { return PollingTalixHP != nullptr; }, true},
    };
    for (const BarePageCase &c : cases) {
        SCOPED_TRACE(c.model);
        LiveRig rig(c.model);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        std::unique_ptr<TVKTestPageForm> page(c.make());

        // Never on line: going off line says nothing to any unit.
        page->GoOffLine();
        EXPECT_EQ(rig.sim.requests(), 0u);

        page->GoOnLine();
        EXPECT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(page->GBOnLine->isChecked());
        EXPECT_TRUE(c.threadRuns());
        EXPECT_TRUE(rig.port.Connected);

        page->GoOffLine();
        EXPECT_FALSE(page->IsOnLine());
        EXPECT_FALSE(page->GBOnLine->isChecked());
        EXPECT_FALSE(c.threadRuns());
        EXPECT_EQ(rig.port.Connected, !c.closesPort);

        // Taken off line again (every page is, when one goes): still nothing on the line.
        const size_t mark = rig.sim.requests();
        page->GoOffLine();
        EXPECT_EQ(rig.sim.requests(), mark);
    }
}

namespace {
struct ForeignUnitCase {
    const char *page;
    const char *unit;
    std::function<TVKTestPageForm *()> make;
    std::function<bool()> threadRuns;
    // Where no unit of another model tells itself apart (the HP's model word is 0 on every other
    // unit, which passes), the unit's model word is set to another model's.
    int codeRegister = -1;
    uint16_t code = 0;
};

std::ostream &operator<<(std::ostream &o, const ForeignUnitCase &c)
{
    o << c.page << " page, " << c.unit << " unit";
    if (c.codeRegister >= 0)
        o << " reporting " << c.code << " in register " << c.codeRegister;
    return o;
}

class ForeignUnit : public ::testing::TestWithParam<ForeignUnitCase>
{
};
} // namespace

TEST_P(ForeignUnit, KeepsThePageOffLineWithoutAThreadAndGetsNoWrite)
{
    const ForeignUnitCase &c = GetParam();
    LiveRig rig(c.page, c.unit);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.codeRegister >= 0)
        rig.sim.model.setReg(c.codeRegister, c.code);
    std::unique_ptr<TVKTestPageForm> page(c.make());
    page->GoOnLine();
    EXPECT_FALSE(page->IsOnLine());
    EXPECT_FALSE(c.threadRuns());
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.startsWith(QStringLiteral("Unit type not valid for"))) << rig.messages[0].text.toStdString();
    // The unit's identity was read, and nothing was ever written to it.
    const std::vector<SimRequest> t = rig.trace();
    EXPECT_FALSE(t.empty());
    for (const SimRequest &r : t)
        EXPECT_TRUE(r.function == 1 || r.function == 3) << "function " << r.function << " at " << r.address;
}

INSTANTIATE_TEST_SUITE_P(
    PageKinds, ForeignUnit,
    ::testing::Values(
        ForeignUnitCase{"TALIXM", "SOLVARA1PH", maker<TFormTALIXTest1>(), [] { return PollingTalixx != nullptr; }},
        ForeignUnitCase{"TALIXPC", "TALIXPCRST", maker<TFormTalixPCTest1>(), [] { return PollingTalixPC != nullptr; }},
        ForeignUnitCase{"TALIXHP", "TALIXHP", maker<TFormTALIXHPTest1>(), [] { return PollingTalixHP != nullptr; }, 41,
                        0x0007},
        ForeignUnitCase{"VK64", "VK47", maker<TFormVK64Test1>(), [] { return PollingVK64 != nullptr; }},
        ForeignUnitCase{"SOLVARA3PH", "SOLVARA1PH", maker<TFormSV3PHTest1>(), [] { return PollingSV != nullptr; }}));

// Each page's scope button opens the scope and its snapshot button asks where to save the picture,
// on line or not.
TEST(BarePages, ScopeAndSnapshotButtonsDoTheirJobOnEveryPage)
{
    const struct {
        const char *model;
        std::function<TVKTestPageForm *()> make;
        const char *scope;      // none on the VK47 page
        const char *snapshot;
    } cases[] = {
        {"VK47", maker<TFormVK47Test1>(), nullptr, "AdvGlassButton2"},
        {"VK64", maker<TFormVK64Test1>(), "AdvGlassButton1", "AdvGlassButton2"},
        {"SOLVARA3PH", maker<TFormSV3PHTest1>(), "GBScope", "GBSaveImg"},
        {"TALIXM", maker<TFormTALIXTest1>(), "GBScope", "GBSaveImg"},
        {"TALIXHP", maker<TFormTALIXHPTest1>(), "GBScope", "GBSaveImg"},
    };
    int scopes = 0, asked = 0;
    VKSetToolOpener(TVKTool::Scope, [&] { ++scopes; });
    VKSetFileResponder([&](const VKFileRequest &) {
        ++asked;
        return VKFileAnswer{};
    });
    struct Restore {
        ~Restore()
        {
            VKSetToolOpener(TVKTool::Scope, {});
            VKSetFileResponder({});
        }
    } restore;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        LiveRig rig(c.model);
        std::unique_ptr<TVKTestPageForm> page(c.make());
        page->show();
        const int scopesBefore = scopes, askedBefore = asked;
        if (c.scope) {
            auto *b = page->findChild<QAbstractButton *>(QString::fromLatin1(c.scope));
            ASSERT_NE(b, nullptr);
            b->click();
            EXPECT_EQ(scopes, scopesBefore + 1);
        }
        auto *s = page->findChild<QAbstractButton *>(QString::fromLatin1(c.snapshot));
        ASSERT_NE(s, nullptr);
        s->click();
        EXPECT_EQ(asked, askedBefore + 1);
        EXPECT_EQ(scopes, scopesBefore + (c.scope ? 1 : 0));
    }
}
