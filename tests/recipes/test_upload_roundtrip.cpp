// Upload from the simulated unit over the pseudo-terminal, save, open: every table-driven model gets
// back what the unit reported, at its defaults and with its bit-field registers at their highest
// legal values; a word outside its parameter's range is listed in red and not taken.
#include "SimUnit.h"
#include "TVKRecipeFile.h"
#include "TVKSerPortMBus.h"
#include "UnitTalixC.h"
#include "VKInstrumentTable.h"
#include "VKTransferEngine.h"
#include "test_transfer_support.h"

#include <QTemporaryDir>
#include <map>

using namespace rectest;

namespace {

// Highest legal words of the bit fields the register maps define, per family (every defined bit set).
std::map<int, uint16_t> highestBitFields(const QString &key)
{
    if (QStringList{"TALIXC", "TALIXC2PH", "TALIXC3PH", "TALEX", "TALEX3PH", "TALIXS", "TALEX1x3"}.contains(key))
        return {{5, 0x000E}, {6, 0x00FF}, {34, 0x02D7}, {52, 1}, {101, 1}, {119, 0x0FFF}};
    if (key.startsWith(u"SOLVARA") || key.startsWith(u"VK58E"))
        return {{1, 0x0033}, {2, 0x0007}, {48, 0x003F}, {49, 0x000F}};
    if (key == u"TALIXM" || key == u"TALIXM3PH" || key == u"TALIXCL")
        return {{13, 0x033F}, {14, 0x0016}};
    if (key == u"TALIXHP")
        return {{2, 1}, {6, 1}, {131, 1}, {132, 1}, {133, 1}, {134, 1}, {135, 1}, {136, 1}, {138, 1}, {139, 1}, {140, 1}};
    return {{252, 0xFFFF}, {256, 0x000F}, {522, 0x0007}, {652, 0xFFFF}, {653, 0x00FF}, {936, 0x0007}};
}

struct Case {
    QString key;
    bool highest;
};

// Every table-driven model, at its defaults and with its bit fields at their highest.
std::vector<Case> tableCases()
{
    std::vector<Case> cases;
    for (const TVKModelInfo &m : TVKConfigurator::Models())
        if (m.Class == TVKRecipeClass::SV3PH && m.Index >= 0)
            for (bool highest : {false, true})
                cases.push_back({QString::fromLatin1(m.Key), highest});
    return cases;
}

} // namespace

TEST(UploadRoundTripCases, CoverEveryTableModel)
{
    ASSERT_EQ(tableCases().size(), 40u);
}

// Each model is its own case: the transfers wait on the line, not on the processor, and run side by side.
class UploadRoundTrip : public ::testing::TestWithParam<Case>
{
};

TEST_P(UploadRoundTrip, OpensWhatItUploaded)
{
    MessageLog log;
    QTemporaryDir dir;
    const Case &c = GetParam();
    const std::string key = c.key.toStdString();
    const int index = VKInstrumentIndex(key.c_str());
    ASSERT_GE(index, 0);
    const VKInstrumentRow &row = VKInstrumentTable[index];
    auto rec = shippedRecipe(c.key);
    ASSERT_TRUE(rec);

    SimUnit unit(key);
    TalixCUnit talixC(unit.model);
    if (TalixCUnit::Serves(key)) {
        ASSERT_TRUE(talixC.apply(key));
    } else {
        // The unit holds the table's defaults, as a new one does.
        for (int i = 0; i <= rec->MaxNumPar; ++i)
            if (const TVKValue *p = rec->Par(i); p->Enabled && i != row.Par121 && i != row.ParCheck)
                unit.model.setReg(i, p->Def);
    }
    int outside = -1;
    uint16_t outsideWord = 0;
    if (c.highest) {
        for (const auto &[reg, word] : highestBitFields(c.key))
            unit.model.setReg(reg, word);
        // One word the table does not allow: listed, not taken.
        for (int i = rec->MaxNumPar; i >= 0 && outside < 0; --i) {
            const TVKValue *p = rec->Par(i);
            if (p->Enabled && p->UMMin >= 0 && p->Max < 65535 && i != row.Par121 && i != row.ParCheck
                && !highestBitFields(c.key).count(i)) {
                outside = i;
                outsideWord = static_cast<uint16_t>(p->Max + 1);
                unit.model.setReg(i, outsideWord);
            }
        }
        ASSERT_GE(outside, 0);
    }
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();

    TVKSerPortMBus port;
    port.VKAddInstruments();
    port.VKComSetting.Ser_PortNumber = unit.device();
    port.VKComSetting.Ser_TimeOut = 1000;   // nothing here times out on purpose: a loaded machine must not fail it
    port.ActiveStrumIndex = static_cast<uint16_t>(index);
    port.Connect();
    ASSERT_TRUE(port.Connected) << port.LastPortError().toStdString();

    const uint16_t kept = outside >= 0 ? rec->Par(outside)->RecBinVal : 0;
    TVKTransferEngine engine;
    log.shown.clear();
    ASSERT_TRUE(engine.BeginUpload(*rec, *port.VKStrum(index), false));
    while (engine.Running())
        engine.Tick();
    ASSERT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done) << log.last().toStdString();
    ASSERT_EQ(log.shown.size(), 1);

    // Every enabled parameter holds the unit's word, but the one outside its range.
    for (int i = 0; i <= rec->MaxNumPar; ++i) {
        const TVKValue *p = rec->Par(i);
        if (!p->Enabled)
            continue;
        if (i == outside)
            EXPECT_EQ(p->RecBinVal, kept);
        else
            EXPECT_EQ(p->RecBinVal, unit.model.reg(i)) << "parameter " << i;
    }
    if (outside < 0) {
        EXPECT_TRUE(engine.RejectedWords().empty());
        EXPECT_EQ(log.last(), MessageLog::text("REC_Uploaded"));
        EXPECT_EQ(log.lastColour(), VKclInfo);
    } else {
        ASSERT_EQ(engine.RejectedWords().size(), 1u);
        EXPECT_EQ(engine.RejectedWords()[0].param, outside);
        EXPECT_EQ(log.lastColour(), VKclAlarm);
        const TVKValue *p = rec->Par(outside);
        const QString line = QStringLiteral("<br>P%1: %2 (%3 - %4)")
                                 .arg(p->NumPar.trimmed())
                                 .arg(outsideWord)
                                 .arg(p->Min)
                                 .arg(p->Max);
        EXPECT_TRUE(log.last().endsWith(line)) << log.last().toStdString();
        EXPECT_TRUE(log.last().startsWith(MessageLog::text("REC_Uploaded")));
    }

    // Saved and opened again: the same values.
    const QString file = dir.filePath(c.key + QStringLiteral(".rec"));
    ASSERT_TRUE(VKSave(*rec, file));
    auto back = shippedRecipe(c.key);
    log.shown.clear();
    ASSERT_EQ(VKRead(*back, file), 1) << log.last().toStdString();
    for (int i = 0; i <= rec->MaxNumPar; ++i)
        if (rec->Par(i)->Enabled)
            EXPECT_EQ(back->Par(i)->RecBinVal, rec->Par(i)->RecBinVal) << "parameter " << i;
}

INSTANTIATE_TEST_SUITE_P(TableModels, UploadRoundTrip, ::testing::ValuesIn(tableCases()),
                         [](const ::testing::TestParamInfo<Case> &i) {
                             return i.param.key.toStdString() + (i.param.highest ? "_HighestBitFields" : "_Defaults");
                         });
