// A recipe transfer over the real master layer and a pseudo-terminal, against the simulated unit.
#include "SimUnit.h"
#include "TVKSerPortMBus.h"
#include "VKTransferEngine.h"
#include "test_transfer_support.h"

using namespace rectest;

TEST(TransferWire, DownloadThenAnUploadCutShortByASilentUnit)
{
    SimUnit unit("SOLVARA3PH");
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    MessageLog log;
    TVKSerPortMBus port;   // the real master
    port.VKAddInstruments();
    port.VKComSetting.Ser_PortNumber = unit.device();
    port.VKComSetting.Ser_TimeOut = 150;
    port.ActiveStrumIndex = 4;
    port.Connect();
    ASSERT_TRUE(port.Connected) << port.LastPortError().toStdString();

    TVKRecipesSV3PH rec;
    rec.Model = "SOLVARA3PH";
    rec.ModelDisplay = "SOLVARA 3PH";
    rec.ActiveRev = "1";
    rec.MaxNumPar = 6;
    rec.SizeParams(7);
    for (int i = 1; i <= 6; ++i)
        rec.Par(i)->VKInit(QString::number(i), static_cast<uint16_t>(100 + i), 0, 1000, 0, 1000, "-", 0, false, true,
                           static_cast<uint16_t>(i == 6 ? 400 : 1), true);

    TVKTransferEngine engine;
    engine.SetDelay([](int, bool) {});
    TVKStrumMBus &strum = *port.VKStrum(4);
    ASSERT_TRUE(engine.BeginDownload(rec, strum, 0, false));
    while (engine.Running())
        engine.Tick();
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(unit.model.reg(i), 100 + i);
    EXPECT_EQ(unit.model.reg(6), 0);   // group 400 stays on the unit's side
    EXPECT_EQ(log.last(), MessageLog::text("REC_Sended"));

    // The unit goes quiet after the model check and two parameters.
    for (int i = 1; i <= 6; ++i)
        unit.model.setReg(i, static_cast<uint16_t>(500 + i));
    const RecipeSnapshot before(rec);
    ASSERT_TRUE(engine.BeginUpload(rec, strum, false));
    const size_t mark = unit.requests();
    while (engine.Running() && unit.requests() < mark + 4)
        engine.Tick();
    unit.model.silent = true;
    while (engine.Running())
        engine.Tick();
    EXPECT_EQ(engine.LastResult(), TVKTransferEngine::Result::ReadFailed);
    EXPECT_TRUE(RecipeSnapshot(rec) == before);
    EXPECT_EQ(log.lastColour(), VKclAlarm);
    // The unit was found and read from: the box says the read stopped, not that there is no unit.
    EXPECT_TRUE(log.last().startsWith("The unit (ID:1) stopped answering at register ")) << log.last().toStdString();
    EXPECT_TRUE(log.last().endsWith(": the read stopped and the recipe is unchanged.")) << log.last().toStdString();
}
