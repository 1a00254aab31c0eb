// The simulated TALIX C's data-logger side: its clock and logger registers, and the logger peer's
// command protocol (bytes in, replies out).
#include "DataLoggerPeer.h"
#include "LoopbackMaster.h"
#include "UnitTalixC.h"

#include <gtest/gtest.h>

namespace {
std::string feed(DataLoggerPeer &p, const std::string &bytes)
{
    std::vector<DataLoggerPeer::Chunk> out;
    p.receive(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), out);
    std::string all;
    for (const auto &c : out)
        all += c.bytes;
    return all;
}
} // namespace

TEST(UnitDataLogger, ClockTicksRollsOverAndLoggerRegistersTakeWritesOnALockedUnit)
{
    UnitModel model;
    TalixCUnit unit(model);
    ASSERT_TRUE(unit.apply("TALIXC"));
    EXPECT_EQ(model.reg(139), 1);
    LoopbackMaster m(model);
    m.openProtocol("COM1", 19200, 8, 1, 0);
    // 31/12/2026 23:59:59, then one second.
    m.writeSingleRegister(1, 92, 31 << 8 | 12);
    m.writeSingleRegister(1, 93, 26 << 8 | 23);
    m.writeSingleRegister(1, 94, 59 << 8 | 59);
    m.writeSingleRegister(1, 140, 0);
    m.writeSingleRegister(1, 71, 12);
    EXPECT_EQ(model.reg(139), 0);
    EXPECT_EQ(model.reg(70), 12);
    unit.step(1000);
    EXPECT_EQ(model.reg(91), 1 << 8 | 1);
    EXPECT_EQ(model.reg(92), 27 << 8 | 0);
    EXPECT_EQ(model.reg(93), 0);
}

TEST(UnitDataLogger, PeerAnswersItsCommandsAndStoresTheConfigurationWithItsHash)
{
    DataLoggerPeer p;
    p.loadDemo();
    EXPECT_EQ(feed(p, "g\r"), "FLINIT000.INI-LOG00001.CSV-LOG00002.CSV#");
    const std::string log = p.file("LOG00001.csv");
    char size[16];
    std::snprintf(size, sizeof size, "%09zu", log.size());
    EXPECT_EQ(feed(p, "rlog00001.CSV\r"), "RF0" + std::string(size) + "&" + log + "#");
    EXPECT_EQ(feed(p, "w\r"), "WOK");
    // Records may hold "#": only one where a record would start ends the file.
    const std::string rec = DataLoggerPeer::record(38, 0x2323, 1, "Load");
    EXPECT_EQ(feed(p, "fINIT000.ini\r" + rec + rec.substr(0, 5)), "");
    EXPECT_EQ(feed(p, rec.substr(5) + "#"), "");
    EXPECT_EQ(p.file("INIT000.ini"), rec + rec + "#");
    EXPECT_EQ(feed(p, "dLOG00002.CSV\r"), "OK#");
    EXPECT_FALSE(p.hasFile("LOG00002.csv"));
    EXPECT_FALSE(p.takeModbusRequest());
    feed(p, "m\r");
    EXPECT_TRUE(p.takeModbusRequest());
    // Knobs: a size that is no number, a reply cut short, chunks.
    p.sizeFault = DataLoggerPeer::SizeFault::NotNumber;
    EXPECT_EQ(feed(p, "rLOG00001.csv\r").substr(0, 13), "RF012x4?5678&");
    p.cutShort = 4;
    const std::string cut = feed(p, "rLOG00001.csv\r");
    EXPECT_EQ(cut.size(), 13 + log.size() - 4);
    p.splitChunks = 3;
    std::vector<DataLoggerPeer::Chunk> out;
    const std::string g = "g\r";
    p.receive(reinterpret_cast<const uint8_t *>(g.data()), g.size(), out);
    EXPECT_EQ(out.size(), 3u);
}
