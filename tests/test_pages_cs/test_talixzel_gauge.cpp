// What the current gauge of the C-family page shows, by model and unit type: the single-phase
// units their load current, the three-phase units a needle per phase current, and a two-phase unit
// only the phases it measures: no needle lies at 0 for a current the unit does not have.
#include "TVKTalixZelPage.h"
#include "TVKValue.h"
#include "VKNameBinder.h"
#include "VKTestSession.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// The unit's registers as the page reads them: words, and parameters with no scaling.
class Registers : public IVKPageData
{
public:
    void set(int n, uint16_t v)
    {
        m_words[n] = v;
        auto &p = m_pars[n];
        if (!p) {
            p = std::make_unique<TVKValue>();
            p->VKInit(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), 0, 0, 65535, 0, 65535, "A", 0, true, true,
                      500, true);
        }
        p->SetBinVal(v);
    }
    uint16_t Word(int n) const override
    {
        auto it = m_words.find(n);
        return it == m_words.end() ? 0 : it->second;
    }
    bool WordChanged(int) const override { return false; }
    TVKValue *Par(int n) const override
    {
        auto it = m_pars.find(n);
        return it == m_pars.end() ? nullptr : it->second.get();
    }

private:
    std::map<int, uint16_t> m_words;
    std::map<int, std::unique_ptr<TVKValue>> m_pars;
};

} // namespace

TEST(TalixZelGauge, NeedlesShowTheCurrentsTheUnitMeasures)
{
    const double none = std::nan("");
    const struct {
        const char *model;
        uint16_t type;
        bool phases;
        double current, current2, current3;
    } cases[] = {
        // Single phase: the load current (register 11), no phase needles.
        {"TALIXC", 7, false, 123, 0, 0},
        {"TALEX", 7, false, 123, 0, 0},
        // Three phases: L1 on the main needle, L2 and L3 on the extra ones.
        {"TALIXC3PH", 9, true, 21, 22, 23},
        {"TALIXC3PH", 10, true, 21, 22, 23},
        {"TALEX3PH", 9, true, 21, 22, 23},
        // Two phases switched (type 8): L1 and L2; the third needle has no value.
        {"TALIXC2PH", 8, true, 21, 22, none},
        {"TALEX3PH", 8, true, 21, 22, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " type " << c.type);
        Registers r;
        r.set(36, c.type);
        r.set(11, 123);
        r.set(54, 21);
        r.set(55, 22);
        r.set(56, 23);
        VKPageTexts texts;
        const TVKTalixZelView v = TVKTalixZelPage::BuildView(r, QString::fromLatin1(c.model), QStringLiteral("TAB"),
                                                             QStringLiteral("TEST"), false, texts);
        EXPECT_EQ(v.threePhaseCurrent, c.phases);
        EXPECT_DOUBLE_EQ(v.current, c.current);
        if (!c.phases)
            continue;
        EXPECT_DOUBLE_EQ(v.current2, c.current2);
        if (std::isnan(c.current3))
            EXPECT_TRUE(std::isnan(v.current3)) << v.current3;
        else
            EXPECT_DOUBLE_EQ(v.current3, c.current3);
    }
}

// The energy totaliser: offered when register 6 has its energy bit (6) and the model is a TALIX C,
// never on a TaleX nor on the 1x3, whatever the bit says.
TEST(TalixZelOptions, TheEnergyTotaliserOnlyOnATalixCWithTheEnergyOption)
{
    const struct {
        const char *key;
        uint16_t r6;
        bool shown;
    } cases[] = {
        {"TALIXC", 1u << 6, true},     {"TALIXC3PH", 1u << 6, true}, {"TALIXC", 0xFFBF, false},
        {"TALEX", 1u << 6, false},     {"TALEX3PH", 0xFFFF, false},  {"TALEX1x3", 1u << 6, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " r6=" + std::to_string(c.r6));
        Registers r;
        r.set(6, c.r6);
        EXPECT_EQ(TVKTalixZelPage::Options(r, QString::fromLatin1(c.key), TVKTalixZelVariant::ForC()).totaliser,
                  c.shown);
    }
}
