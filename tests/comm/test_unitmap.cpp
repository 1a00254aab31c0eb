// The unit map the port gives the master: the active model's registers, the blocks its polling
// thread reads beyond them, its coils; nothing known for another slave address.
#include "TVKSerPortMBus.h"
#include "VKUnitMap.h"

#include <gtest/gtest.h>

namespace {

struct Span {
    bool known;
    int first;
    int end;
};

Span spanOf(const VKUnitMap &map, int slave, int function, int address)
{
    Span s{false, -1, -1};
    s.known = map.span(slave, function, address, &s.first, &s.end);
    return s;
}

} // namespace

TEST(UnitMap, TheActiveModelsMapHoldsItsRegistersAndTheBlocksItsThreadReads)
{
    TVKSerPortMBus port;
    port.VKAddInstruments();
    const VKUnitMap map(&port);
    struct Case {
        int slot;
        int function;
        int address;
        Span expected;
    };
    const Case cases[] = {
        {14, 3, 0, {true, 0, 210}},       // TALIX C: its 210 registers
        {14, 3, 209, {true, 0, 210}},
        {14, 3, 210, {true, 210, 210}},   // past them: nothing more is read there
        {14, 3, 300, {true, 300, 420}},   // the station name block
        {14, 3, 1001, {true, 1001, 1601}},   // the five capture blocks
        {14, 3, 1601, {true, 1601, 1601}},
        {14, 1, 0, {true, 0, 1}},         // one coil
        {17, 3, 2000, {true, 0, 2110}},   // TALIX PC: 2110 registers
        {17, 3, 300, {true, 0, 2110}},
        {10, 1, 99, {true, 0, 100}},      // TALIX HP: 100 coils
        {0, 3, 300, {true, 300, 300}},    // VK47: no name block
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + "/" + std::to_string(c.function) + "/" + std::to_string(c.address));
        port.ActiveStrumIndex = c.slot;
        const Span s = spanOf(map, 1, c.function, c.address);
        EXPECT_EQ(s.known, c.expected.known);
        EXPECT_EQ(s.first, c.expected.first);
        EXPECT_EQ(s.end, c.expected.end);
    }
    // Another slave address than the active instrument's: its model is not known.
    port.ActiveStrumIndex = 14;
    EXPECT_FALSE(spanOf(map, 2, 3, 0).known);
    port.VKStrum(14)->SetAddress(2);
    EXPECT_TRUE(spanOf(map, 2, 3, 0).known);
}
