// Instrument table, probe and model check, on the loopback master.
#include "SimUnit.h"
#include "TVKSerPortMBus.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the instrument tests. The unit starts on the TALIXC preset, and the port's master
// comes from that unit's loopback. The instrument table is filled before the port connects, so
// every test starts with 22 instruments on an open link.
class Instruments : public ::testing::Test
{
protected:
    // The factory is set before Connect so that Connect builds its master on the loopback. The
    // ASSERT stops the test here if the link did not come up, because every later step needs it.
    void SetUp() override
    {
        port.SetMasterFactory(unit.loopbackFactory());
        port.VKAddInstruments();
        port.Connect();
        ASSERT_TRUE(port.Connected);
    }
    // Tests that need another model call applyPreset on unit.model. The port's table stays the
    // same.
    SimUnit unit{"TALIXC"};
    TVKSerPortMBus port;
};

// Slots 17 to 20 are the table rows whose MaskForUpload is 0xFFFF. Every other slot has 0x00FF, so
// callers pick 0xFFFF or 255 for Check121 from this.
bool isPcFamily(int slot)
{
    return slot >= 17 && slot <= 20;
}

} // namespace

// Each of the 22 slots must match its row: ID 1, both parameter counts, both type codes, the code
// and probe registers and the upload mask. It must also be enabled and not in error. Index 22 (one
// past the last), -1 and 256 must each give nullptr.
TEST_F(Instruments, TwentyTwoRowsInModelOrder)
{
    struct Row {
        uint16_t numPar, numBit, tp, tp2, par121, parCheck, mask;
    };
    // Row i is slot i. Slot 10 alone has ParCountBit 100 and a code register of 41. Slots 17 to 20
    // probe a register (100 or 900) other than their code register 1000.
    const Row rows[22] = {
        {200, 1, 0x0001, 0xFFFF, 121, 121, 0x00FF},   {200, 1, 0xB764, 0xFFFF, 121, 121, 0x00FF},
        {200, 1, 0x001D, 0xFFFF, 121, 121, 0x00FF},   {200, 1, 0x002D, 0xFFFF, 121, 121, 0x00FF},
        {200, 1, 0x003D, 0xFFFF, 121, 121, 0x00FF},   {200, 1, 0x002E, 0xFFFF, 121, 121, 0x00FF},
        {200, 1, 0x003E, 0xFFFF, 121, 121, 0x00FF},   {200, 1, 0x0003, 0xFFFF, 121, 121, 0x00FF},
        {200, 1, 0x0003, 0xFFFF, 121, 121, 0x00FF},   {200, 1, 0x0006, 0xFFFF, 121, 121, 0x00FF},
        {200, 100, 0x0000, 0xFFFF, 41, 41, 0x00FF},   {210, 1, 0x0008, 0xFFFF, 121, 121, 0x00FF},
        {210, 1, 0x0008, 0xFFFF, 121, 121, 0x00FF},   {210, 1, 0x0008, 0xFFFF, 121, 121, 0x00FF},
        {210, 1, 0x0007, 0xFFFF, 121, 121, 0x00FF},   {210, 1, 0x0007, 0xFFFF, 121, 121, 0x00FF},
        {210, 1, 0x0007, 0xFFFF, 121, 121, 0x00FF},   {2110, 1, 0x5043, 0x5250, 1000, 100, 0xFFFF},
        {2110, 1, 0x7063, 0xFFFF, 1000, 900, 0xFFFF}, {2110, 1, 0x5043, 0x5250, 1000, 100, 0xFFFF},
        {2110, 1, 0x5043, 0x5250, 1000, 100, 0xFFFF}, {210, 1, 0x0009, 0xFFFF, 121, 121, 0x00FF},
    };
    EXPECT_EQ(port.VkCount, 22);
    for (int i = 0; i < 22; ++i) {
        const TVKStrumMBus *s = port.VKStrum(i);
        // ASSERT rather than EXPECT, since the lines after dereference s.
        ASSERT_NE(s, nullptr) << i;
        const Row &r = rows[i];
        EXPECT_EQ(s->ID, 1) << i;
        EXPECT_EQ(s->ParCount, r.numPar) << i;
        EXPECT_EQ(s->ParCountBit, r.numBit) << i;
        EXPECT_EQ(s->VKType, r.tp) << i;
        EXPECT_EQ(s->VKType2, r.tp2) << i;
        EXPECT_EQ(s->Par121, r.par121) << i;
        EXPECT_EQ(s->ParCheck, r.parCheck) << i;
        EXPECT_EQ(s->MaskForUpload, r.mask) << i;
        EXPECT_TRUE(s->Enabled);
        EXPECT_FALSE(s->InError);
    }
    EXPECT_EQ(port.VKStrum(22), nullptr);
    EXPECT_EQ(port.VKStrum(-1), nullptr);
    EXPECT_EQ(port.VKStrum(256), nullptr);
}

// A port without VKAddInstruments accepts exactly 256 AddID calls. The 257th returns nullptr and
// leaves VkCount at 256, and index 255 is the last valid slot.
TEST(InstrumentTable, HoldsAtMost256)
{
    TVKSerPortMBus port;
    for (int i = 0; i < 256; ++i)
        ASSERT_NE(port.AddID(1, 10, 1, 0, 0xFFFF, 1, 1, 0xFF), nullptr);
    EXPECT_EQ(port.AddID(1, 10, 1, 0, 0xFFFF, 1, 1, 0xFF), nullptr);
    EXPECT_EQ(port.VkCount, 256);
    EXPECT_NE(port.VKStrum(255), nullptr);
}

TEST_F(Instruments, Check121OnTheCachedCode)
{
    // Each case puts code into the slot's code register and expects pass from Check121(mask). Slot
    // 0 has types 0x0001 and 0xFFFF. So 0x0101 masked with 255 gives 0x01 and fits the first, and
    // 0x00FF fits the second masked to 0xFF. Slot 17 has the pair 0x5043/0x5250, so 0x5250 passes
    // there. Slot 18 has 0x7063/0xFFFF, so 0x5250 fails there.
    struct Case {
        int slot;
        uint16_t code, mask;
        bool pass;
    } cases[] = {
        {0, 0x0000, 255, true},     // a unit reporting 0 passes
        {0, 0x0101, 255, true},     // low byte 1
        {0, 0x0002, 255, false},
        {0, 0x00FF, 255, true},     // the second code 0xFFFF, masked
        {1, 0x0064, 255, true},     // VK64: low byte of 0xB764
        {1, 0x0065, 255, false},
        {14, 0x0007, 255, true},
        {14, 0x0009, 255, false},
        {17, 0x5250, 0xFFFF, true}, // second type
        {18, 0x5250, 0xFFFF, false},
        {19, 0x5250, 0xFFFF, true},
        {20, 0x5250, 0xFFFF, true},
        {18, 0x7063, 0xFFFF, true},
        {17, 0x7063, 0xFFFF, false},
        {18, 0x5043, 0xFFFF, false},
        {10, 0x0000, 255, true},
    };
    // The code goes straight into the image, so Check121 with a mask judges what ParVal already
    // holds. The request count must not move, which shows the check sends nothing.
    for (const auto &c : cases) {
        TVKStrumMBus &s = *port.VKStrum(c.slot);
        const size_t before = unit.requests();
        s.ParVal[s.Par121] = c.code;
        EXPECT_EQ(s.Check121(c.mask), c.pass) << c.slot << " " << std::hex << c.code;
        EXPECT_EQ(unit.requests(), before);
    }
    // With 0 in the image every slot passes at its own mask: 0xFFFF for slots 17 to 20 and 255 for
    // the rest.
    for (int slot = 0; slot < 22; ++slot) {
        TVKStrumMBus &s = *port.VKStrum(slot);
        s.ParVal[s.Par121] = 0;
        EXPECT_TRUE(s.Check121(isPcFamily(slot) ? 0xFFFF : 255)) << slot;
    }
}

// Check121 without a mask reads the code from the unit. Slot 10's code register is 41, so 5 there
// fails and 0 passes.
TEST_F(Instruments, ReadingModelCheck)
{
    unit.model.applyPreset("TALIXHP");
    TVKStrumMBus &hp = *port.VKStrum(10);
    unit.model.setReg(41, 5);
    EXPECT_FALSE(hp.Check121());
    unit.model.setReg(41, 0);
    EXPECT_TRUE(hp.Check121());
    unit.model.silent = true;   // a failed read fails the check, even with 0 in the image
    EXPECT_FALSE(hp.Check121());
    unit.model.silent = false;

    // 0x013D masked with 0xFF is 0x3D. That fits slot 4's type 0x003D but not slot 3's 0x002D.
    unit.model.applyPreset("SOLVARA3PH");
    unit.model.setReg(121, 0x013D);
    EXPECT_TRUE(port.VKStrum(4)->Check121());     // masked with 0xFF
    EXPECT_FALSE(port.VKStrum(3)->Check121());

    // Slots 17 and 20 carry the same type pair in the table, so both pass on this preset. Slot 18,
    // with 0x7063, does not.
    unit.model.applyPreset("TALIXPN2");
    EXPECT_TRUE(port.VKStrum(20)->Check121());
    EXPECT_TRUE(port.VKStrum(17)->Check121());
    EXPECT_FALSE(port.VKStrum(18)->Check121());
}

// Slot 14 probes and codes on register 121 with type 0x0007. One broken answer costs one retry:
// exactly two reads of 121, success, and 7 left in the image. A silent unit makes the probe fail
// and sets InError.
TEST_F(Instruments, ProbeCountsOnlyTheSecondRead)
{
    TVKStrumMBus &s = *port.VKStrum(14);
    unit.model.nextFault = UnitModel::Fault::Short;   // the first answer is broken
    EXPECT_TRUE(s.VKCheckID());
    const auto t = unit.trace().entries();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].address, 121);
    EXPECT_EQ(t[1].address, 121);
    EXPECT_EQ(s.ParVal[121], 7);
    unit.model.silent = true;
    EXPECT_FALSE(s.VKCheckID());
    EXPECT_TRUE(s.InError);
}

// Every answered read gives the words it read one number, larger than any before, so a live view
// can tell a value read since it last looked; what the unit did not answer, and writes, number
// nothing. What a read copies elsewhere is copied before the number is given.
TEST_F(Instruments, EachAnsweredReadNumbersExactlyTheWordsItRead)
{
    TVKStrumMBus &s = *port.VKStrum(14);
    // at(n) is the atomic read number of word n. 0 means that word was never numbered.
    const auto at = [&](int n) { return s.ReadNo[n].load(); };
    EXPECT_EQ(s.LastReadNo.load(), 0u);
    s.VKReadID(10, 5);
    ASSERT_FALSE(s.InError);
    // The whole 5-word block shares one number. Words 9 and 15, just outside it, stay 0.
    const uint64_t block = at(10);
    EXPECT_GT(block, 0u);
    for (int n = 10; n < 15; ++n)
        EXPECT_EQ(at(n), block) << n;
    EXPECT_EQ(at(9), 0u);
    EXPECT_EQ(at(15), 0u);
    EXPECT_EQ(s.LastReadNo.load(), block);

    // With no count, one word is read. Only word 20 gets the new, larger number, and the block's
    // words keep theirs.
    s.VKReadID(20);
    const uint64_t single = at(20);
    EXPECT_GT(single, block);
    EXPECT_EQ(at(19), 0u);
    EXPECT_EQ(at(21), 0u);
    EXPECT_EQ(at(10), block);
    EXPECT_EQ(s.LastReadNo.load(), single);

    // seenInCopy starts at 99, so 0 afterwards proves two things: the callback ran, and it ran
    // before word 30 was numbered.
    uint64_t seenInCopy = 99;
    s.VKReadID(30, 2, [&] { seenInCopy = at(30); });
    EXPECT_EQ(seenInCopy, 0u);
    EXPECT_GT(at(30), single);
    const uint64_t last = s.LastReadNo.load();

    // None of the following numbers anything: a write, a read starting at ParCount (past the
    // table), and two reads from a silent unit. The silent read's copy callback never runs. Every
    // earlier number and LastReadNo stay as they were.
    s.VKWriteID(10, 3);
    s.VKReadID(s.ParCount, 1);   // refused without traffic
    unit.model.silent = true;
    bool copied = false;
    s.VKReadID(10, 5, [&] { copied = true; });
    s.VKReadID(20);
    EXPECT_FALSE(copied);
    EXPECT_EQ(at(10), block);
    EXPECT_EQ(at(20), single);
    EXPECT_EQ(s.LastReadNo.load(), last);
}

// presetKeys() is indexed by slot, so each slot meets its own model. The probe must succeed with
// its last request at ParCheck. The code read by VKReadID must then pass at the slot's mask.
TEST_F(Instruments, EveryModelAnswersItsOwnProbeAndCode)
{
    for (int slot = 0; slot < 22; ++slot) {
        const std::string key = UnitModel::presetKeys()[slot];
        unit.model.applyPreset(key);
        TVKStrumMBus &s = *port.VKStrum(slot);
        unit.trace().clear();
        ASSERT_TRUE(s.VKCheckID()) << key;
        EXPECT_EQ(unit.trace().entries().back().address, s.ParCheck) << key;
        s.VKReadID(s.Par121);
        EXPECT_TRUE(s.Check121(isPcFamily(slot) ? 0xFFFF : 255)) << key;
        // The reading check compares the masked code with the unmasked types: the VK64's 0xB764 never
        // fits its mask 0xFF (its transfers check with mask 255 instead).
        EXPECT_EQ(s.Check121(), key != "VK64") << key;
        // Neither the probe nor the checks may leave the instrument in error.
        EXPECT_FALSE(s.InError) << key;
    }
    // A unit of another model fails the check of the page's instrument.
    unit.model.applyPreset("TALIXC");
    TVKStrumMBus &m = *port.VKStrum(7);   // TALIX M
    // A successful probe alone does not prove the model: VKCheckID passes here, yet both forms of
    // Check121 reject the code.
    ASSERT_TRUE(m.VKCheckID());
    EXPECT_FALSE(m.Check121(255));
    EXPECT_FALSE(m.Check121());
    unit.model.applyPreset("TALIXPCRST");
    TVKStrumMBus &pc = *port.VKStrum(17);
    // The code is read first, then checked against the image with 0xFFFF. The TALIXPCRST unit's
    // code must not fit slot 17's types.
    pc.VKReadID(pc.Par121);
    EXPECT_FALSE(pc.Check121(0xFFFF));
}
