// Send and read of the VK47 and VK64 recipes against the simulated units: register order and words
// on the unit's trace, the waits between them, the unpacking, and every way a transfer fails.
#include "DipSwitch8.h"
#include "SimUnit.h"
#include "TFormSimpleDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "UnitVK.h"
#include "VK47VK64BuiltIn.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKSimpleAddress.h"
#include "VKSimpleTransfer.h"
#include "VKUnitWordsVK58.h"
#include "test_transfer_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <utility>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using Write = std::pair<int, uint16_t>;   // register, value
constexpr uint16_t Enable = VK58_WriteEnableWord;

// The program's English texts (main table and its fragments the transfers use) and every message.
class Texts
{
public:
    Texts()
    {
        QLocale::setDefault(QLocale::c());
        QVector<TLNGRecord> all;
        for (const char *f :
             {"MAIN.csv", "MAIN.testcs.csv", "MAIN.vksend.csv", "VK47_.report.csv", "MAIN.transfer.csv", "MAIN.send.csv"}) {
            QVector<TLNGRecord> rows;
            QString error;
            EXPECT_TRUE(lngcsv::ReadFile(rectest::sourceDir() + "/data/lng/" + f, &rows, &error)) << error.toStdString();
            all += rows;
        }
        m_main.SetRows(all);
        m_main.ChangeLang(2);
        LNG_SetMainTable(&m_main);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.append(m);
            return VKResOk;
        });
    }
    ~Texts()
    {
        TVKMsg::setResponder(nullptr);
        LNG_SetMainTable(nullptr);
    }
    QVector<VKMsgShown> shown;

private:
    TLNGLang2System m_main{QStringLiteral("MAIN")};
};

QString msg(const char *key)
{
    return LNG_GetString(QStringLiteral("MSG"), QLatin1String(key));
}

class SimpleTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OPT_InitFile(dir.filePath("NUXAPP.ini"));
        // The VK searches probe at 9600 baud only when the automatic baud rate is on.
        VKPutIniBool("Dev1", "AutoBaud", true);
        VKLoadBuiltInVK47(rec47);
        rec47.TabSimpleName = QStringLiteral("SIMPLE_VK47");
        VKLoadBuiltInVK64(rec64);
    }
    void TearDown() override
    {
        PortaSeriale = nullptr;
        VKRecipeVK47 = nullptr;
        VKRecipeVK64 = nullptr;
        VKActiveRecipe.clear();
        OPT_Free();
    }

    // A unit of the model on the loopback (or on a pseudo-terminal with the real master).
    bool start(const char *key, bool pty = false, int address = 1)
    {
        unit = std::make_unique<SimUnit>(key);
        EXPECT_TRUE(VKUnit(unit->model).apply(key));
        unit->model.address = address;
        port = std::make_unique<TVKSerPortMBus>();
        if (pty) {
            if (!unit->startPty())
                return false;
            port->VKComSetting.Ser_PortNumber = unit->device();
            port->VKComSetting.Ser_TimeOut = 150;
        } else {
            port->SetMasterFactory(unit->loopbackFactory());
        }
        port->VKAddInstruments();
        for (int slot : {0, 1})
            port->VKStrum(slot)->SetAddress(static_cast<uint16_t>(address));
        engine.SetDelay([this](int ms, bool events) { delays.push_back(ms); EXPECT_TRUE(events); });
        return true;
    }
    void run()
    {
        for (int guard = 0; engine.Running() && guard < 1000; ++guard)
            engine.Tick();
        ASSERT_FALSE(engine.Running());
    }
    // Single-register writes the unit took, in order.
    std::vector<Write> writes() const
    {
        std::vector<Write> w;
        for (const SimRequest &r : unit->trace().entries())
            if (r.function == 6 && r.answered) {
                EXPECT_EQ(r.note, "") << "register " << r.address;
                w.emplace_back(r.address, r.values.at(0));
            }
        return w;
    }
    // Registers read after the last write of the write-enable word or from the start.
    std::vector<int> readsAfter(size_t mark) const
    {
        std::vector<int> regs;
        const auto e = unit->trace().entries();
        for (size_t i = mark; i < e.size(); ++i)
            if (e[i].function == 3)
                regs.push_back(e[i].address);
        return regs;
    }
    // Silences the unit from its n-th request on.
    void silentFrom(size_t n)
    {
        const size_t base = unit->requests();
        unit->trace().setListener([this, base, n](const SimRequest &r) {
            if (r.seq >= base + n - 1)
                unit->model.silent = true;
        });
    }

    QTemporaryDir dir;
    Texts texts;
    TVKRecipesVK47 rec47;
    TVKRecipesVK64 rec64;
    std::unique_ptr<SimUnit> unit;
    std::unique_ptr<TVKSerPortMBus> port;
    TVKSimpleTransfer engine;
    std::vector<int> delays;
};

// ---- send ----------------------------------------------------------------------------------------

struct Send47Case {
    const char *name;
    bool hbEnabled;
    uint16_t hbSet, firingType, firingOpt, hbSens, delayTrig;
    std::vector<Write> expected;
};

TEST_F(SimpleTransfer, VK47SendWritesTheRegistersInOrderOverTheWire)
{
    // Built-in values: PowerScal 255, SoftStart 2, HBDelay 3, NumBurst 8, CycleTime 240, SsrOn 255.
    const Send47Case cases[] = {
        {"heater break off, firing option 1", false, 0, 3, 1, 20, 30,
         {{123, Enable}, {6, 255}, {124, 0x141E}, {125, 0x0203}, {126, 0x0308}, {127, 0xF0FF}, {128, 1}}},
        {"heater break on, option 2", true, 120, 3, 2, 20, 30,
         {{123, Enable}, {2, 120}, {6, 255}, {124, 0x141E}, {125, 0x0213}, {126, 0x0308}, {127, 0xF0FF}, {128, 1}}},
        {"option 3, phase angle", false, 0, 3, 3, 20, 30,
         {{123, Enable}, {6, 255}, {124, 0x141E}, {125, 0x0223}, {126, 0x0308}, {127, 0xF0FF}, {128, 1}}},
        {"bytes above 255 cut to 8 bits", false, 0, 4, 1, 300, 0x1FF,
         {{123, Enable}, {6, 255}, {124, 0x2CFF}, {125, 0x0204}, {126, 0x0308}, {127, 0xF0FF}, {128, 1}}},
    };
    if (!start("VK47", true, 17))
        GTEST_SKIP() << "no pseudo-terminal: " << unit->error();
    for (const Send47Case &c : cases) {
        SCOPED_TRACE(c.name);
        unit->trace().clear();
        delays.clear();
        texts.shown.clear();
        rec47.HBSet->Enabled = c.hbEnabled;
        rec47.HBSet->RecBinVal = c.hbSet;
        rec47.FiringType->RecBinVal = c.firingType;
        rec47.FiringOpt->RecBinVal = c.firingOpt;
        rec47.HBSens->RecBinVal = c.hbSens;
        rec47.DelayTrig->RecBinVal = c.delayTrig;
        ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, false));
        run();
        EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
        EXPECT_EQ(writes(), c.expected);
        // 50 ms before every write after the write-enable word, and once more before the values
        // written are read back, in the order they went.
        EXPECT_EQ(delays, std::vector<int>(c.expected.size(), 50));
        std::vector<int> written;
        for (const Write &w : c.expected)
            if (w.first != 123)
                written.push_back(w.first);
        const std::vector<SimRequest> t = unit->trace().entries();
        ASSERT_GE(t.size(), written.size());
        std::vector<int> lastReads;
        for (size_t i = t.size() - written.size(); i < t.size(); ++i) {
            EXPECT_EQ(t[i].function, 3);
            lastReads.push_back(t[i].address);
        }
        EXPECT_EQ(lastReads, written);
        for (const Write &w : c.expected)
            if (w.first != 123)
                EXPECT_EQ(unit->model.reg(w.first), w.second) << "register " << w.first;
        ASSERT_EQ(texts.shown.size(), 1);
        EXPECT_EQ(texts.shown[0].text, msg("REC_Sended"));
        EXPECT_EQ(texts.shown[0].colour, VKclInfo);
    }
}

TEST_F(SimpleTransfer, VK64SendWithAndWithoutSetValuesOverTheWire)
{
    if (!start("VK64", true))
        GTEST_SKIP() << "no pseudo-terminal: " << unit->error();
    // Built-in values: SoftStart 20, HBSens 20, HBDelay 60, Prop 18, Itegral 50, FeedBack 0.
    rec64.FeedBack->RecBinVal = 0x80;
    rec64.SetSend = false;
    ASSERT_TRUE(engine.BeginSend64(rec64, *port, true, false));
    run();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_EQ(writes(), (std::vector<Write>{{123, Enable}, {125, 0x1480}, {126, 0x143C}, {128, 0x1232}}));
    EXPECT_EQ(delays, (std::vector<int>{100, 50, 50}));

    unit->trace().clear();
    delays.clear();
    rec64.SetSend = true;
    rec64.SetCurrent->RecBinVal = 200;
    rec64.SetVoltage->RecBinVal = 0x1AB;   // above 255: only its low byte
    rec64.SetPower->RecBinVal = 40000;
    rec64.Prop->RecBinVal = 7;
    ASSERT_TRUE(engine.BeginSend64(rec64, *port, false, false));
    run();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_EQ(writes(), (std::vector<Write>{{123, Enable}, {2, 0xC8AB}, {127, 40000}, {125, 0x1480}, {126, 0x143C},
                                            {128, 0x0732}}));
    EXPECT_EQ(delays, (std::vector<int>{50, 50, 50, 50, 50}));
    EXPECT_EQ(unit->model.reg(128), 0x0732);
    EXPECT_EQ(texts.shown.size(), 1u);   // the second send asked for no message
}

TEST_F(SimpleTransfer, VK47CautionNamesTheValuesOffStandard)
{
    struct Case {
        uint16_t cycle, ssr;
        QString expected;
    };
    // CycleTime 100 of 255 is 5000 ms; SsrOn 200 of 255 is 78 %.
    const QString head = msg("REC_Send_Caution") + " ";
    const Case cases[] = {
        {240, 255, QString()},
        {100, 255, head + msg("REC_Send_V5") + "5000msec"},
        {240, 200, head + msg("REC_Send_V15") + "78%"},
        {100, 200, head + msg("REC_Send_V5") + "5000msec" + msg("REC_Send_V15") + "78%"},
    };
    start("VK47");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        rec47.CycleTime->RecBinVal = c.cycle;
        rec47.SsrOn->RecBinVal = c.ssr;
        EXPECT_EQ(TVKSimpleTransfer::Caution47(rec47).toStdString(), c.expected.toStdString());
        texts.shown.clear();
        ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, false));
        run();
        // The caution in red, then the end message.
        ASSERT_EQ(texts.shown.size(), c.expected.isEmpty() ? 1 : 2);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(texts.shown[0].text.toStdString(), c.expected.toStdString());
            EXPECT_EQ(texts.shown[0].colour, VKclAlarm);
        }
        EXPECT_EQ(texts.shown.last().text, msg("REC_Sended"));
    }
    EXPECT_NE(msg("REC_Send_Caution"), "-");
}

TEST_F(SimpleTransfer, UnitRefusesConfigurationWritesWithoutTheEnableWord)
{
    start("VK47");
    TVKStrumMBus &s = *port->VKStrum(0);
    port->VKComSetting.Ser_Baudrate = 9600;
    port->Connect();
    const uint16_t before = unit->model.reg(124);
    s.VKWriteID(124, 0x1111);
    EXPECT_EQ(unit->model.reg(124), before);
    ASSERT_FALSE(unit->trace().entries().empty());
    EXPECT_EQ(unit->trace().entries().back().note, "write refused by guard");
    s.VKWriteID(123, Enable);
    s.VKWriteID(124, 0x1111);
    EXPECT_EQ(unit->model.reg(124), 0x1111);
}

// ---- read ----------------------------------------------------------------------------------------

TEST_F(SimpleTransfer, SendThenReadGivesTheSameRecipe)
{
    start("VK47");
    rec47.HBSet->Enabled = true;
    const std::pair<TVKValue *, uint16_t> set47[] = {
        {rec47.HBSet.get(), 150}, {rec47.PowerScal.get(), 200}, {rec47.HBSens.get(), 40}, {rec47.DelayTrig.get(), 12},
        {rec47.SoftStart.get(), 9}, {rec47.FiringType.get(), 4}, {rec47.FiringOpt.get(), 3},
        {rec47.HBDelay.get(), 7}, {rec47.NumBurst.get(), 33}, {rec47.CycleTime.get(), 120}, {rec47.SsrOn.get(), 99}};
    for (auto [p, v] : set47)
        p->RecBinVal = v;
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, false, false));
    run();
    ASSERT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);

    TVKRecipesVK47 back;
    VKLoadBuiltInVK47(back);
    back.VKChange(false);   // as just saved or opened
    const size_t mark = unit->requests();
    ASSERT_TRUE(engine.BeginRead47(back, *port, true, false));
    run();
    ASSERT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    // The probe reads 121 twice first.
    EXPECT_EQ(readsAfter(mark), (std::vector<int>{121, 121, 121, 121, 5, 6, 2, 121, 122, 124, 125, 126, 127, 128}));
    const std::pair<TVKValue *, uint16_t> got[] = {
        {back.HBSet.get(), 150}, {back.PowerScal.get(), 200}, {back.HBSens.get(), 40}, {back.DelayTrig.get(), 12},
        {back.SoftStart.get(), 9}, {back.FiringType.get(), 4}, {back.FiringOpt.get(), 3},
        {back.HBDelay.get(), 7}, {back.NumBurst.get(), 33}, {back.CycleTime.get(), 120}, {back.SsrOn.get(), 99}};
    for (auto [p, v] : got)
        EXPECT_EQ(p->RecBinVal, v) << p->Name.toStdString();
    EXPECT_TRUE(back.Change);   // what the unit holds is in no file yet
    EXPECT_EQ(texts.shown.last().text, msg("REC_Uploaded"));

    start("VK64");
    rec64.SetSend = true;
    const std::pair<TVKValue *, uint16_t> set64[] = {
        {rec64.SetCurrent.get(), 100}, {rec64.SetVoltage.get(), 230}, {rec64.SetPower.get(), 12345},
        {rec64.SoftStart.get(), 11}, {rec64.FeedBack.get(), 0x20}, {rec64.HBSens.get(), 30},
        {rec64.HBDelay.get(), 44}, {rec64.Prop.get(), 5}, {rec64.Itegral.get(), 6}};
    for (auto [p, v] : set64)
        p->RecBinVal = v;
    ASSERT_TRUE(engine.BeginSend64(rec64, *port, false, false));
    run();
    ASSERT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    TVKRecipesVK64 back64;
    VKLoadBuiltInVK64(back64);
    back64.VKChange(false);
    const size_t mark64 = unit->requests();
    ASSERT_TRUE(engine.BeginRead64(back64, *port, true, false));
    run();
    ASSERT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_EQ(readsAfter(mark64), (std::vector<int>{121, 121, 2, 121, 122, 125, 126, 127, 128}));
    const std::pair<TVKValue *, uint16_t> got64[] = {
        {back64.SetCurrent.get(), 100}, {back64.SetVoltage.get(), 230}, {back64.SetPower.get(), 12345},
        {back64.SoftStart.get(), 11}, {back64.FeedBack.get(), 0x20}, {back64.HBSens.get(), 30},
        {back64.HBDelay.get(), 44}, {back64.Prop.get(), 5}, {back64.Itegral.get(), 6}};
    for (auto [p, v] : got64)
        EXPECT_EQ(p->RecBinVal, v);
    EXPECT_EQ(back64.SetPower->Max, 23000);   // 100 x 230
    EXPECT_TRUE(back64.Change);
    // Nothing was saved: the end says where the values came from.
    EXPECT_EQ(texts.shown.last().text, "Recipe read from the unit");

    // A second read asks the same registers again, no more.
    const size_t again = unit->requests();
    ASSERT_TRUE(engine.BeginRead64(back64, *port, true, false));
    run();
    ASSERT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_EQ(readsAfter(again), (std::vector<int>{121, 121, 2, 121, 122, 125, 126, 127, 128}));
}

TEST_F(SimpleTransfer, VK47FiringByteOfRegister125)
{
    struct Case {
        uint16_t word, type, opt;
    };
    // Start: FiringType 2, FiringOpt 2. Codes the unit does not know leave them as they were.
    const Case cases[] = {
        {0x0003, 3, 1}, {0x0013, 3, 2}, {0x0024, 4, 3}, {0x0001, 1, 1},
        {0x0000, 2, 1}, {0x0035, 2, 2}, {0x00F7, 2, 2}, {0x0A21, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        rec47.FiringType->RecBinVal = 2;
        rec47.FiringOpt->RecBinVal = 2;
        TVKSimpleTransfer::Unpack47(rec47, {{125, c.word}});
        EXPECT_EQ(rec47.FiringType->RecBinVal, c.type);
        EXPECT_EQ(rec47.FiringOpt->RecBinVal, c.opt);
        EXPECT_EQ(rec47.SoftStart->RecBinVal, c.word >> 8);
    }
}

TEST_F(SimpleTransfer, VK64FeedBackKeepsItsHighBitsAndSetPowerTakesTheProductAsMaximum)
{
    TVKSimpleTransfer::Unpack64(rec64, {{2, 0xFFFF}, {125, 0x1447}, {127, 500}});
    EXPECT_EQ(rec64.FeedBack->RecBinVal, 0x40);
    EXPECT_EQ(rec64.SoftStart->RecBinVal, 0x14);
    EXPECT_EQ(rec64.SetPower->Max, 65025);   // 255 x 255
    EXPECT_EQ(rec64.SetPower->RecBinVal, 500);

    // A zero current byte gives a zero maximum: the value still shows (fallback), no division.
    TVKSimpleTransfer::Unpack64(rec64, {{2, 0x0032}, {125, 0x0181}, {127, 300}});
    EXPECT_EQ(rec64.SetPower->Max, 0);
    EXPECT_EQ(rec64.FeedBack->RecBinVal, 0x80);
    EXPECT_EQ(rec64.SetPower->UMReadRecText(), "1");
}

// ---- failures ------------------------------------------------------------------------------------

TEST_F(SimpleTransfer, AFailedTransactionFailsTheWholeSendOrRead)
{
    struct Case {
        const char *model;
        bool read;
        size_t silentFrom;   // the unit answers no request from this one on (counted from the start)
        const char *box;
    };
    // Requests: the search's two probe reads; a send and the VK47 read probe twice more; then the
    // writes or the register reads. A read the unit cuts after it was found says so, and that the
    // recipe is unchanged: never that the unit was not found.
    // (A send cut after its first write says what it left: see ASendCutHalfwaySaysWhatItLeft.)
    const char *const stopped5 = "The unit (ID:23) stopped answering at register 5: the read stopped and the recipe is unchanged.";
    const char *const stopped128 =
        "The unit (ID:23) stopped answering at register 128: the read stopped and the recipe is unchanged.";
    const char *const stopped2 = "The unit (ID:23) stopped answering at register 2: the read stopped and the recipe is unchanged.";
    const Case cases[] = {
        {"VK47", true, 5, stopped5},   {"VK47", true, 14, stopped128}, {"VK64", true, 3, stopped2},
        {"VK64", true, 9, stopped128}, {"VK47", false, 3, "Unit not found.<br>Check the serial port, the address and the cable."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.read ? " read from " : " send from ") + std::to_string(c.silentFrom));
        start(c.model, false, 23);
        texts.shown.clear();
        // The unit holds values other than the recipe's, so a half-stored read would show.
        for (int reg : {2, 5, 6, 124, 125, 126, 127, 128})
            unit->model.setReg(reg, 0x0909);
        TVKRecipes &rec = c.model == std::string("VK47") ? static_cast<TVKRecipes &>(rec47) : rec64;
        const rectest::RecipeSnapshot before(rec);
        std::vector<uint16_t> named;
        for (TVKValue *p : {rec47.PowerScal.get(), rec47.HBSens.get(), rec47.SoftStart.get(), rec64.SetPower.get(),
                            rec64.SoftStart.get(), rec64.Prop.get()})
            named.push_back(p->RecBinVal);
        silentFrom(c.silentFrom);
        const bool begun = c.model == std::string("VK47")
                               ? (c.read ? engine.BeginRead47(rec47, *port, true, false)
                                         : engine.BeginSend47(rec47, *port, true, false))
                               : (c.read ? engine.BeginRead64(rec64, *port, true, false)
                                         : engine.BeginSend64(rec64, *port, true, false));
        ASSERT_TRUE(begun);
        run();
        unit->trace().setListener(nullptr);
        EXPECT_NE(engine.LastResult(), TVKSimpleTransfer::Result::Done);
        ASSERT_FALSE(texts.shown.isEmpty());
        EXPECT_EQ(texts.shown.last().colour, VKclAlarm);
        EXPECT_EQ(texts.shown.last().text, QString::fromUtf8(c.box));
        for (const VKMsgShown &m : texts.shown)
            EXPECT_NE(m.text, msg("REC_Sended"));
        EXPECT_TRUE(rectest::RecipeSnapshot(rec) == before);
        std::vector<uint16_t> after;
        for (TVKValue *p : {rec47.PowerScal.get(), rec47.HBSens.get(), rec47.SoftStart.get(), rec64.SetPower.get(),
                            rec64.SoftStart.get(), rec64.Prop.get()})
            after.push_back(p->RecBinVal);
        EXPECT_EQ(after, named);
    }
}

// A send the unit stops answering halfway stops there for good, even though the unit answers
// again at once, and says how much went and what did not: never "Unit not found".
TEST_F(SimpleTransfer, ASendCutHalfwaySaysWhatItLeft)
{
    struct Case {
        const char *model;
        size_t missed;   // the request the unit does not answer (counted from the start)
        const char *box;
    };
    // Requests: the search's two probe reads, the send's two probes, then the write-enable word
    // (5) and the values: VK47 registers 6, 124-128; VK64 (no set values) 125, 126, 128.
    const char *const stopped = "<br>The unit stopped answering: the send stopped and wrote nothing more.";
    const Case cases[] = {
        // None went: the headline says so, and there is no list of all six.
        {"VK47", 6, "Not sent: the unit confirmed none of the 6 parameters"},
        {"VK47", 9, "Partly sent: 3 of 6 parameters written; the unit now holds a mix of the old and the new recipe"},
        {"VK47", 11, "Partly sent: 5 of 6 parameters written; the unit now holds a mix of the old and the new recipe"},
        {"VK64", 7, "Partly sent: 1 of 3 parameters written; the unit now holds a mix of the old and the new recipe"},
    };
    const char *const lists[] = {"", "<br>Not written: Reg. 126, Reg. 127, Reg. 128", "<br>Not written: Reg. 128",
                                 "<br>Not written: Reg. 126, Reg. 128"};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " missing request " + std::to_string(c.missed));
        start(c.model);
        rec64.SetSend = false;
        texts.shown.clear();
        const size_t base = unit->requests();
        size_t missedSeq = 0;
        unit->trace().setListener([&](const SimRequest &r) {
            if (r.seq + 1 == base + c.missed)
                unit->model.silent = true;     // the next request goes unanswered
            else if (!r.answered) {
                missedSeq = r.seq;
                unit->model.silent = false;    // and the unit is back for the one after it
            }
        });
        const bool vk47 = c.model == std::string("VK47");
        ASSERT_TRUE(vk47 ? engine.BeginSend47(rec47, *port, true, false) : engine.BeginSend64(rec64, *port, true, false));
        run();
        unit->trace().setListener(nullptr);
        ASSERT_NE(missedSeq, 0u);
        ASSERT_EQ(unit->trace().entries().at(missedSeq - 1).function, 6);
        // Nothing after the missed write, though the unit answered again.
        EXPECT_EQ(unit->trace().entries().back().seq, missedSeq);
        EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::PartlySent);
        EXPECT_TRUE(engine.Stopped());
        ASSERT_EQ(texts.shown.size(), 1);
        EXPECT_EQ(texts.shown[0].colour, VKclAlarm);
        EXPECT_EQ(texts.shown[0].text,
                  QString::fromUtf8(c.box) + QString::fromUtf8(stopped) + QString::fromUtf8(lists[&c - cases]));
    }
}

// A value the unit refuses is listed, the send goes on with the others.
TEST_F(SimpleTransfer, ARefusedValueIsListedAndTheRestStillGoes)
{
    start("VK47");
    unit->model.setException(6, 125, 3);
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, false));
    run();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::PartlySent);
    EXPECT_FALSE(engine.Stopped());
    EXPECT_EQ(engine.NotWritten(), std::vector<int>{125});
    std::vector<int> taken;
    for (const SimRequest &r : unit->trace().entries())
        if (r.function == 6 && r.answered && r.exception == 0)
            taken.push_back(r.address);
    EXPECT_EQ(taken, (std::vector<int>{123, 6, 124, 126, 127, 128}));
    ASSERT_EQ(texts.shown.size(), 1);
    EXPECT_EQ(texts.shown[0].text, "Partly sent: 5 of 6 parameters written; the unit now holds a mix of the old and the new "
                                   "recipe<br>Not written: Reg. 125 (refused by the unit)");
}

// A unit that refuses the write-enable word would ignore every value after it: the send writes
// nothing more and says why.
TEST_F(SimpleTransfer, ARefusedWriteEnableWordEndsTheSendBeforeAnyValue)
{
    start("VK47");
    unit->model.setException(6, 123, 3);
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, false));
    run();
    EXPECT_NE(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_TRUE(engine.Stopped());
    std::vector<int> tried;
    for (const SimRequest &r : unit->trace().entries())
        if (r.function == 6)
            tried.push_back(r.address);
    EXPECT_EQ(tried, std::vector<int>{123});
    ASSERT_EQ(texts.shown.size(), 1);
    EXPECT_TRUE(texts.shown[0].text.contains(
        "The unit refused the write to register 123 that opens it for the values: nothing more was written."))
        << texts.shown[0].text.toStdString();
}

// A unit that answers 150 ms late, with the real waits between the writes: the write-enable word
// goes again before a value that would otherwise reach the unit after its window closed, and the
// unit takes every value.
TEST_F(SimpleTransfer, ASlowVK58MStillTakesEveryValue)
{
    start("VK47");
    engine.SetDelay(nullptr);
    // Every master the port makes (the search reopens the port) waits for the replies as a line
    // would.
    port->SetMasterFactory([this]() -> std::unique_ptr<MbusMaster> {
        auto m = std::make_unique<LoopbackMaster>(unit->model);
        m->realTime = true;
        return m;
    });
    unit->model.responseDelayMs = 150;
    rec47.HBSet->Enabled = true;
    rec47.HBSet->RecBinVal = 77;
    rec47.HBSens->RecBinVal = 21;
    rec47.SoftStart->RecBinVal = 5;
    rec47.NumBurst->RecBinVal = 9;
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, true));
    EXPECT_TRUE(VKRunSimpleTransfer(engine));
    for (const SimRequest &r : unit->trace().entries())
        EXPECT_EQ(r.note, "") << "register " << r.address;
    const std::vector<TVKSimpleTransfer::Step> steps = TVKSimpleTransfer::SendSteps47(rec47);
    ASSERT_EQ(steps.size(), 8u);
    for (const TVKSimpleTransfer::Step &st : steps)
        if (st.reg != 123)
            EXPECT_EQ(unit->model.reg(st.reg), st.value) << "register " << st.reg;
    // Literal words of the values changed above: 124 = 21 << 8 | 30, 126 = 3 << 8 | 9.
    EXPECT_EQ(unit->model.reg(2), 77);
    EXPECT_EQ(unit->model.reg(124), 0x151E);
    EXPECT_EQ(unit->model.reg(126), 0x0309);
    EXPECT_EQ(unit->model.reg(125) >> 8, 5);
    ASSERT_FALSE(texts.shown.isEmpty());
    EXPECT_EQ(texts.shown.last().text, msg("REC_Sended"));
}

// A unit that answers 550 ms late, inside the 1000 ms time-out: each configuration value reaches
// it more than its 500 ms after the write-enable word that went just before, and the unit answers
// the write without taking the value (no exception tells it). The send reads back what it wrote:
// what the unit does not hold is listed, and the end is "Partly sent", never "sent".
TEST_F(SimpleTransfer, AVK58MTooLateForItsWriteWindowIsNeverSaidSent)
{
    start("VK47");
    engine.SetDelay(nullptr);
    port->VKComSetting.Ser_TimeOut = 1000;
    port->SetMasterFactory([this]() -> std::unique_ptr<MbusMaster> {
        auto m = std::make_unique<LoopbackMaster>(unit->model);
        m->realTime = true;
        return m;
    });
    // Late from the first write on (the search and the probes before it answer at once).
    unit->trace().setListener([this](const SimRequest &r) {
        if (r.function == 6)
            unit->model.responseDelayMs = 550;
    });
    // Values other than the unit's in every configuration register.
    rec47.HBSens->RecBinVal = 21;
    rec47.SoftStart->RecBinVal = 5;
    rec47.NumBurst->RecBinVal = 9;
    rec47.CycleTime->RecBinVal = 100;
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, true));
    EXPECT_FALSE(VKRunSimpleTransfer(engine));
    unit->trace().setListener(nullptr);
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::PartlySent);
    // The unit took register 6 (it has no window) and none of 124-128.
    EXPECT_EQ(unit->model.reg(6), 255);
    EXPECT_EQ(unit->model.reg(128), 0);
    ASSERT_EQ(texts.shown.size(), 1);
    EXPECT_EQ(texts.shown[0].colour, VKclAlarm);
    EXPECT_EQ(texts.shown[0].text.toStdString(),
              "Partly sent: 1 of 6 parameters written; the unit now holds a mix of the old and the new recipe<br>Not "
              "written: Reg. 124 (not held by the unit when read back), Reg. 125 (not held by the unit when read back), "
              "Reg. 126 (not held by the unit when read back), Reg. 127 (not held by the unit when read back), Reg. 128 "
              "(not held by the unit when read back)");
}

// The unit falls silent once the values are written, as the send reads them back: the send ends
// there, with the values it could not look at not counted as taken.
TEST_F(SimpleTransfer, AVK58MSilentAtTheReadBackEndsTheSendWithoutClaimingTheValues)
{
    start("VK47");
    unit->trace().setListener([this](const SimRequest &r) {
        if (r.function == 6 && r.address == 128)
            unit->model.silent = true;
    });
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, false));
    // The send ends with the step that met the silence: no step of its own is left to run (with
    // its timers there would be none to run it).
    const auto unanswered = [this] {
        const std::vector<SimRequest> t = unit->trace().entries();
        return std::any_of(t.begin(), t.end(), [](const SimRequest &r) { return !r.answered; });
    };
    for (int guard = 0; engine.Running() && !unanswered() && guard < 1000; ++guard)
        engine.Tick();
    unit->trace().setListener(nullptr);
    ASSERT_TRUE(unanswered());
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::PartlySent);
    // One read-back went unanswered, and nothing after it.
    const std::vector<SimRequest> t = unit->trace().entries();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back().function, 3);
    EXPECT_EQ(t.back().address, 6);
    EXPECT_FALSE(t.back().answered);
    ASSERT_EQ(texts.shown.size(), 1);
    EXPECT_EQ(texts.shown[0].text, "Not sent: the unit confirmed none of the 6 parameters<br>The unit stopped "
                                   "answering: the send stopped and wrote nothing more.");
}

TEST_F(SimpleTransfer, WrongModelOrNoUnit)
{
    // A VK64 answers where a VK47 is expected: nothing is written.
    start("VK64");
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, false));
    run();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::WrongModel);
    ASSERT_FALSE(texts.shown.isEmpty());
    // The box names the unit found and the model of the recipe.
    EXPECT_EQ(texts.shown.last().text.toStdString(), "The connected unit is not a VK58M<br>Unit type not valid for&nbsp; <B>VK58M</B><HR><BR>"
                                       "Unit found: <B>VK64</B> (Par121 = B764 Hex)");
    EXPECT_EQ(texts.shown.last().colour, VKclInfo);
    EXPECT_TRUE(writes().empty());

    start("VK47");
    texts.shown.clear();
    ASSERT_TRUE(engine.BeginRead64(rec64, *port, true, false));
    run();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::WrongModel);
    EXPECT_EQ(texts.shown.last().text.toStdString(), "The connected unit is not a VK64<br>Unit type not valid for&nbsp; <B>VK64</B><HR><BR>"
                                       "Unit found: <B>VK58M</B> (Par121 = 0001 Hex)");

    // No unit: the search reports it and the read ends there, and so does the send.
    start("VK47");
    unit->model.silent = true;
    texts.shown.clear();
    const uint16_t before = rec47.PowerScal->RecBinVal;
    ASSERT_TRUE(engine.BeginRead47(rec47, *port, true, false));
    run();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::NoUnit);
    ASSERT_EQ(texts.shown.size(), 1);
    EXPECT_EQ(texts.shown[0].text, msg("REC_ID_Not_Found"));
    EXPECT_EQ(rec47.PowerScal->RecBinVal, before);
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, true, false));
    run();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::NoUnit);
    EXPECT_EQ(texts.shown.size(), 2);
    EXPECT_EQ(texts.shown.last().text, msg("REC_ID_Not_Found"));
}

// One Send, one box. A unit the search did not find gets nothing: not when it stays silent (no
// second box for the same failure) and not when it answers again by the time the user presses OK
// (no send the user did not ask for). Without the automatic baud rate the search does not probe,
// and the send's own probe tells it instead.
TEST_F(SimpleTransfer, ASendWhoseUnitWasNotFoundEndsAtItsOneBox)
{
    struct Case {
        const char *name;
        bool autoBaud;
        bool backAtOk;   // the unit answers again while the box is open
        QColor colour;
    };
    const Case cases[] = {
        {"silent", true, false, VKclInfo},
        {"back when the box is closed", true, true, VKclInfo},
        {"no automatic baud rate", false, false, VKclAlarm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VKPutIniBool("Dev1", "AutoBaud", c.autoBaud);
        start("VK47");
        PortaSeriale = port.get();
        VKRecipeVK47 = &rec47;
        unit->model.silent = true;
        texts.shown.clear();
        TVKMsg::setResponder([&](const VKMsgShown &m) {
            texts.shown.append(m);
            if (c.backAtOk)
                unit->model.silent = false;
            return VKResOk;
        });
        VKSimpleTransfer().SetDelay([](int, bool) {});
        EXPECT_FALSE(TFormSimpleDownLoad::VK47ScriviConf(true));
        VKSimpleTransfer().SetDelay(nullptr);
        EXPECT_EQ(VKSimpleTransfer().LastResult(), TVKSimpleTransfer::Result::NoUnit);
        ASSERT_EQ(texts.shown.size(), 1);
        EXPECT_EQ(texts.shown[0].text, msg("REC_ID_Not_Found"));
        EXPECT_EQ(texts.shown[0].colour, c.colour);
        // The flow has returned. The unit, answering again, takes a request of the test's own, and
        // before it the trace holds no write.
        // (At the unit's 9600 baud, which no search has set when the automatic rate is off.)
        unit->model.silent = false;
        port->Disconnect();
        port->VKComSetting.Ser_Baudrate = 9600;
        port->Connect();
        const size_t mark = unit->requests();
        EXPECT_TRUE(port->VKStrum(0)->VKCheckID());
        ASSERT_TRUE(unit->waitRequests(mark + 1));
        const std::vector<SimRequest> seen = unit->trace().entries();
        for (size_t i = 0; i < mark; ++i)
            EXPECT_NE(seen[i].function, 6) << "request " << i << ", register " << seen[i].address;
    }
    VKPutIniBool("Dev1", "AutoBaud", true);
}

TEST_F(SimpleTransfer, ASecondStartWhileOneRunsIsRefused)
{
    start("VK47");
    ASSERT_TRUE(engine.BeginSend47(rec47, *port, false, false));
    EXPECT_FALSE(engine.BeginRead47(rec47, *port, false, false));
    EXPECT_FALSE(engine.BeginSend64(rec64, *port, false, false));
    run();
    EXPECT_EQ(engine.LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_TRUE(engine.BeginRead47(rec47, *port, false, false));
    run();
}

// ---- the dialogs ---------------------------------------------------------------------------------

TEST_F(SimpleTransfer, ConnectionChoiceOfTheVK47Read)
{
    struct Case {
        int item;
        uint16_t loadType;
        int phases;   // 0: left to the phase choice
    };
    const Case cases[] = {{0, 1, 1}, {1, 2, 0}, {2, 3, 3}, {3, 4, 0}, {4, 5, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const TVKConnectionChoice ch = VKConnection47(c.item);
        EXPECT_EQ(ch.wiring.loadType, c.loadType);
        EXPECT_EQ(ch.phasesShown, c.phases == 0);
        EXPECT_EQ(ch.readEnabled, c.phases != 0);
        EXPECT_EQ(ch.wiring.phases, c.phases);
    }
    EXPECT_EQ(VKPhases47(0), 2);
    EXPECT_EQ(VKPhases47(1), 3);

    // The dialog: READ waits for the phase choice of a delta 3-wire load. The recipe keeps its own
    // wiring until a read takes the one chosen.
    start("VK47");
    PortaSeriale = port.get();
    VKRecipeVK47 = &rec47;
    VKActiveRecipe = "VK47";
    rec47.LoadType->RecBinVal = 5;
    rec47.Phases->RecBinVal = 9;
    TFormSimpleUpLoad form;
    form.show();
    EXPECT_TRUE(form.pnlVK58M->isVisible());
    EXPECT_FALSE(form.btnSendRec->isEnabled());
    ASSERT_EQ(form.CBConnection->count(), 5);
    EXPECT_EQ(form.CBConnection->itemText(1), "Delta 3 Wires");
    form.CBConnectionChange(1);
    EXPECT_TRUE(form.CBPhases->isVisible());
    EXPECT_FALSE(form.btnSendRec->isEnabled());
    form.CBPhasesChange(1);
    EXPECT_TRUE(form.btnSendRec->isEnabled());
    EXPECT_EQ(rec47.LoadType->RecBinVal, 5);
    EXPECT_EQ(rec47.Phases->RecBinVal, 9);

    // A read the unit cuts keeps the recipe's wiring as well as its values.
    engine.SetDelay(nullptr);
    VKSimpleTransfer().SetDelay([](int, bool) {});
    unit->model.setReg(6, 77);
    unit->model.setException(3, 124, 2);
    texts.shown.clear();
    form.btnSendRec->click();
    unit->model.clearExceptions();
    EXPECT_EQ(VKSimpleTransfer().LastResult(), TVKSimpleTransfer::Result::TransferFailed);
    EXPECT_EQ(rec47.LoadType->RecBinVal, 5);
    EXPECT_EQ(rec47.Phases->RecBinVal, 9);
    EXPECT_NE(rec47.PowerScal->RecBinVal, 77);
    EXPECT_TRUE(form.isVisible());

    // A good read takes the delta 3-wire wiring with the values.
    form.btnSendRec->click();
    EXPECT_EQ(rec47.PowerScal->RecBinVal, 77);
    EXPECT_EQ(rec47.LoadType->RecBinVal, 2);
    EXPECT_EQ(rec47.Phases->RecBinVal, 3);

    // READ with the dialog as sender: the message, and the dialog closes with OK.
    form.show();
    form.CBConnectionChange(0);
    EXPECT_FALSE(form.CBPhases->isVisible());
    EXPECT_TRUE(form.btnSendRec->isEnabled());
    texts.shown.clear();
    form.btnSendRec->click();
    VKSimpleTransfer().SetDelay(nullptr);
    EXPECT_EQ(rec47.LoadType->RecBinVal, 1);   // the user's wiring
    EXPECT_EQ(rec47.Phases->RecBinVal, 1);
    ASSERT_FALSE(texts.shown.isEmpty());
    EXPECT_EQ(texts.shown.last().text, msg("REC_Uploaded"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(SimpleTransfer, AddressSwitches)
{
    start("VK47", false, 1);
    TVKStrumMBus *strum = port->VKStrum(0);
    TVKSimpleAddress a([strum] { return strum; });
    a.VKRefreshDip1();
    // Switches 1 and 3 on give 5.
    EXPECT_TRUE(a.SwitchChanged(3, true));
    EXPECT_EQ(strum->ID, 5);
    EXPECT_EQ(a.DipAddress(), 5);
    EXPECT_TRUE(texts.shown.isEmpty());
    // 0 and 248..255 are refused and the switches show the unit's address again.
    struct Refused {
        int from;
        int k;
        bool bit;
    };
    for (const Refused &r : {Refused{1, 1, false}, Refused{120, 8, true}, Refused{247, 4, true}, Refused{127, 8, true}}) {
        SCOPED_TRACE(r.from);
        strum->SetAddress(static_cast<uint16_t>(r.from));
        a.VKRefreshDip1();
        texts.shown.clear();
        EXPECT_FALSE(a.SwitchChanged(r.k, r.bit));
        EXPECT_EQ(strum->ID, r.from);
        EXPECT_EQ(a.DipAddress(), r.from);
        ASSERT_EQ(texts.shown.size(), 1);
        EXPECT_EQ(texts.shown[0].text, msg("TST_AddressRange"));
    }
    strum->SetAddress(1);
    EXPECT_TRUE(a.AddressCommitted(200));
    EXPECT_EQ(strum->ID, 200);
    EXPECT_EQ(a.DipAddress(), 200);
    EXPECT_FALSE(a.AddressCommitted(248));
    EXPECT_EQ(strum->ID, 200);

    // In the dialog the switches follow the address without raising their own event.
    PortaSeriale = port.get();
    port->ActiveStrumIndex = 0;
    TFormSimpleDownLoad form;
    QSignalSpy changes(form.ASDip1, &DipSwitch8::switchChanged);
    strum->SetAddress(37);
    form.VKRefreshDip1();
    EXPECT_EQ(form.ASDip1->value(), 37);
    EXPECT_EQ(changes.count(), 0);
    form.ASDip1->toggleByUser(2);   // 37 + 2
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(strum->ID, 39);
    EXPECT_EQ(form.SEIndirizzo->value(), 39);
    texts.shown.clear();
    form.ASDip1->toggleByUser(8);   // 167: taken
    form.ASDip1->toggleByUser(7);   // 231: taken
    form.ASDip1->toggleByUser(5);   // 247: taken
    form.ASDip1->toggleByUser(4);   // 255: refused
    EXPECT_EQ(strum->ID, 247);
    EXPECT_EQ(form.ASDip1->value(), 247);
    EXPECT_EQ(form.SEIndirizzo->value(), 247);
    EXPECT_EQ(texts.shown.size(), 1);
}

// The address the box shows is the address used: typed and never committed (no Enter, no arrow),
// it is the unit Send or Read talks to, and the switches show it as it is typed. Text that is no
// address refuses the transfer with a message and sends nothing.
struct TypedAddressCase {
    const char *name;
    const char *model;
    bool read;
};

class SimpleTransferTypedAddress : public SimpleTransfer, public ::testing::WithParamInterface<TypedAddressCase>
{
};

TEST_P(SimpleTransferTypedAddress, IsTheAddressUsedAndBadTextSendsNothing)
{
    const TypedAddressCase &c = GetParam();
    start(c.model);
    const bool vk47 = c.model == std::string("VK47");
    const int slot = vk47 ? 0 : 1;
    unit->model.address = 2;   // the unit the user means; the instrument still holds 1
    port->VKStrum(slot)->SetAddress(1);
    port->ActiveStrumIndex = static_cast<uint16_t>(slot);
    PortaSeriale = port.get();
    VKRecipeVK47 = &rec47;
    VKRecipeVK64 = &rec64;
    VKActiveRecipe = c.model;
    VKSimpleTransfer().SetDelay([](int, bool) {});
    std::unique_ptr<TVKSimpleTransferForm> form;
    if (c.read)
        form = std::make_unique<TFormSimpleUpLoad>();
    else
        form = std::make_unique<TFormSimpleDownLoad>();
    form->show();
    ASSERT_EQ(form->SEIndirizzo->value(), 1);
    auto *edit = form->SEIndirizzo->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);

    // Text that is no address: refused with one box, no request, the instrument unchanged.
    for (const char *bad : {"0", "", "abc", "300"}) {
        SCOPED_TRACE(bad);
        edit->setText(QString::fromLatin1(bad));
        texts.shown.clear();
        const size_t before = unit->requests();
        form->btnSendRec->click();
        // The transfer runs to its end inside the click (the waits are replaced): had it started,
        // its requests would be in the trace now.
        EXPECT_FALSE(VKSimpleTransfer().Running());
        EXPECT_EQ(unit->requests(), before);
        EXPECT_EQ(port->VKStrum(slot)->ID, 1);
        ASSERT_EQ(texts.shown.size(), 1);
        EXPECT_EQ(texts.shown[0].text.toStdString(),
                  "Not an address:&nbsp;<B>" + std::string(bad) + "</B><br>The address must be from 1 to 247");
    }

    edit->selectAll();
    QTest::keyClicks(edit, "2");
    EXPECT_EQ(form->ASDip1->value(), 2);   // the switches follow the box
    texts.shown.clear();
    const size_t mark = unit->requests();
    form->btnSendRec->click();
    VKSimpleTransfer().SetDelay(nullptr);
    EXPECT_EQ(VKSimpleTransfer().LastResult(), TVKSimpleTransfer::Result::Done);
    const std::vector<SimRequest> seen = unit->trace().entries();
    ASSERT_GT(seen.size(), mark);
    int writesSeen = 0, readsSeen = 0;
    for (size_t i = mark; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].slave, 2) << "request " << i;
        writesSeen += seen[i].function == 6;
        readsSeen += seen[i].function == 3;
    }
    EXPECT_GT(c.read ? readsSeen : writesSeen, 0);
    EXPECT_EQ(port->VKStrum(slot)->ID, 2);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SimpleTransferTypedAddress,
                         ::testing::Values(TypedAddressCase{"VK58M_send", "VK47", false},
                                           TypedAddressCase{"VK64_send", "VK64", false},
                                           TypedAddressCase{"VK64_read", "VK64", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SimpleTransfer, SendDialogSendsTheActiveModelAndCloses)
{
    start("VK47");
    PortaSeriale = port.get();
    VKRecipeVK47 = &rec47;
    VKActiveRecipe = "VK47";
    TFormSimpleDownLoad *form = VKFormSimpleDownLoad();
    EXPECT_EQ(VKFormSimpleDownLoad(), form);   // made once, kept
    form->show();
    EXPECT_EQ(form->rbSingle->text(), "Single unit");
    EXPECT_EQ(form->btnSendRec->text(), "Send");
    VKSimpleTransfer().SetDelay([](int, bool) {});
    form->btnSendRec->click();
    VKSimpleTransfer().SetDelay(nullptr);
    EXPECT_EQ(VKSimpleTransfer().LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_EQ(unit->model.reg(128), 1);
    EXPECT_FALSE(form->isVisible());
    delete form;
    EXPECT_EQ(FormSimpleDownLoad, nullptr);
}

} // namespace

namespace {

TEST_F(SimpleTransfer, WaitsAreTimerStatesBetweenTheWrites)
{
    start("VK64");
    engine.SetDelay(nullptr);
    rec64.SetSend = false;
    ASSERT_TRUE(engine.BeginSend64(rec64, *port, false, true));
    EXPECT_TRUE(engine.Running());
    EXPECT_TRUE(VKRunSimpleTransfer(engine));
    std::vector<SimRequest> w;
    for (const SimRequest &r : unit->trace().entries())
        if (r.function == 6)
            w.push_back(r);
    ASSERT_EQ(w.size(), 4u);
    // 123, then 100 ms to 125, 50 ms to 126 and to 128.
    const int gaps[] = {100, 50, 50};
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(w[i + 1].time - w[i].time).count(), gaps[i])
            << "before register " << w[i + 1].address;
}

} // namespace
