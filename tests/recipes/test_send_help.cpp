// The send dialog's help says what the send of the model in hand does. For every table-driven model
// of the registry the recipe is sent to a simulated unit of the model and the dialog is opened with
// that model active: its help speaks of unlocking and locking again exactly when the send wrote the
// lock word around the values, and of the configuration mode exactly when the send put the unit
// into it first.
#include "SimUnit.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TVKConfigurator.h"
#include "TVKSerPortMBus.h"
#include "UnitClasses.h"
#include "VK47VK64BuiltIn.h"
#include "VKHelp.h"
#include "VKHelpPanel.h"
#include "VKInstrumentTable.h"
#include "VKSimpleTransfer.h"
#include "VKTransferEngine.h"
#include "test_transfer_support.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace rectest;

namespace {

std::vector<std::string> tableModels()
{
    std::vector<std::string> keys;
    for (const TVKModelInfo &m : TVKConfigurator::Models())
        if (m.Index >= 0 && m.Class == TVKRecipeClass::SV3PH)
            keys.emplace_back(m.Key);
    return keys;
}

class SendHelp : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        m_help.InitAt(sourceDir() + "/data/hlp/hlp2", QStringLiteral("HLP_Simple.ini"));
        m_savedHelp = VKHLP_Simple;
        VKHLP_Simple = &m_help;
    }
    void TearDown() override
    {
        VKFreeTransferDialogs();
        VKHLP_Simple = m_savedHelp;
        PActiveRec = nullptr;
        PortaSeriale = nullptr;
    }
    MessageLog log;
    TVKHLPUtil m_help{QStringLiteral("HLP_Simple.ini"), nullptr};
    TVKHLPUtil *m_savedHelp = nullptr;
};

} // namespace

TEST_P(SendHelp, SaysWhatTheSendWritesAroundTheValues)
{
    const QString key = QString::fromStdString(GetParam());
    SimUnit sim(GetParam());
    auto unit = SimMakeUnit(sim.model, GetParam());
    ASSERT_NE(unit, nullptr);
    TVKSerPortMBus port;
    port.SetMasterFactory(sim.loopbackFactory());
    port.VKAddInstruments();
    port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex(key.toLatin1().constData()));
    port.VKComSetting.Ser_Baudrate = sim.model.baud;
    port.Connect();
    ASSERT_TRUE(port.Connected);
    auto rec = shippedRecipe(key);
    ASSERT_NE(rec, nullptr);

    // What the send writes.
    TVKTransferEngine engine;
    engine.SetDelay([](int, bool) {});
    ASSERT_TRUE(engine.BeginDownload(*rec, *port.VKStrum(port.ActiveStrumIndex), 0, false));
    for (int guard = 0; engine.Running() && guard < 100000; ++guard)
        engine.Tick();
    ASSERT_FALSE(engine.Running());
    std::vector<std::pair<int, uint16_t>> writes;
    for (const SimRequest &r : sim.trace().entries())
        if (r.function == 6 || r.function == 16)
            writes.emplace_back(r.address, r.values.empty() ? 0 : r.values[0]);
    ASSERT_GT(writes.size(), 2u) << "the send reached the unit";
    // The lock word: register 1 written before the first value and given 0 after the last.
    const bool locks = writes.front().first == 1 && writes.back() == std::make_pair(1, uint16_t(0));
    bool configurationMode = false;
    for (const auto &w : writes)
        configurationMode = configurationMode || w.first == 503;

    // What the send dialog's help says, the model active.
    PActiveRec = rec.get();
    VKActiveRecipe = key;
    PortaSeriale = &port;
    TFormSV3PHDownLoad *dialog = VKFormSV3PHDownLoad();
    dialog->show();
    ASSERT_NE(dialog->PanelGroup->LastPanel(), nullptr);
    const QString help = dialog->PanelGroup->LastPanel()->Text();
    dialog->hide();
    EXPECT_EQ(help.contains(QStringLiteral("unlocked for writing before the first value and locked again at the end")),
              locks)
        << help.toStdString();
    EXPECT_EQ(help.contains(QStringLiteral("the send writes no lock word")) ||
                  help.contains(QStringLiteral("The send writes no lock word")),
              !locks)
        << help.toStdString();
    EXPECT_EQ(help.contains(QStringLiteral("configuration mode")), configurationMode) << help.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryTableModel, SendHelp, ::testing::ValuesIn(tableModels()),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// The VK58M and VK64 send help: the values a Send box or an enable holds back, and the ones that
// always go, as the sends' own register sequences have them.
TEST(SendHelpVK, NamesWhatIsHeldBackAndWhatAlwaysGoes)
{
    TVKHLPUtil help(QStringLiteral("HLP_Simple.ini"), nullptr);
    help.InitAt(sourceDir() + "/data/hlp/hlp2", QStringLiteral("HLP_Simple.ini"));
    const QString text = help.VKHLPReadSection(QStringLiteral("HELP_58_DownLoadSingle"));

    TVKRecipesVK64 vk64;
    vk64.SizeParams(21);
    VKLoadBuiltInVK64(vk64);
    vk64.SetSend = false;
    vk64.PISend = false;
    std::vector<int> regs;
    for (const TVKSimpleTransfer::Step &s : TVKSimpleTransfer::SendSteps64(vk64))
        regs.push_back(s.reg);
    // Without SetSend the set values (registers 2 and 127) stay back; the PI gains (128) go all the same.
    const bool setValuesHeld = std::find(regs.begin(), regs.end(), 2) == regs.end();
    const bool piAlways = std::find(regs.begin(), regs.end(), 128) != regs.end();
    ASSERT_TRUE(setValuesHeld && piAlways);
    EXPECT_TRUE(text.contains(QStringLiteral("the set values (VK64) only when their Send box is ticked"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the PI gains included, is always sent"))) << text.toStdString();

    TVKRecipesVK47 vk47;
    vk47.SizeParams(21);
    VKLoadBuiltInVK47(vk47);
    vk47.HBSet->Enabled = false;
    regs.clear();
    for (const TVKSimpleTransfer::Step &s : TVKSimpleTransfer::SendSteps47(vk47))
        regs.push_back(s.reg);
    ASSERT_EQ(std::find(regs.begin(), regs.end(), 2), regs.end());
    EXPECT_TRUE(text.contains(QStringLiteral("The heater break current (VK58M) is sent only when it is enabled")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("locked again"))) << text.toStdString();
}
