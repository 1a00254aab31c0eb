// Every way of sending a recipe or a set of values to a unit, and of reading a recipe from it, met
// with the same faults, side by side: the recipe download and upload of a TALIX C, the VK58M and
// VK64 send and read, the SOLVARA send and read, and the fast settings. Each runs through the
// routine the program runs (the address box cases through the dialog, clicked as a user clicks),
// against a simulated unit on an in-process line whose trace shows what reached it.
//
// - a silence midway: the unit misses one request and answers the next. A send writes nothing
//   after the missed write but its lock word and says it stopped, with what did not go; a read
//   says it stopped and leaves the recipe as it was.
// - a refused value: the unit answers one write (or read) with an exception. A send lists it as
//   refused and goes on; a read says the unit refused it and leaves the recipe as it was.
// - a unit swapped for one of another model: no write at all, one box that names the unit found
//   as the navigator names it.
// - an address box holding no address when Send or Read is clicked: refused with one box, nothing
//   reaches the unit, the box keeps the text the user typed.
#include "LiveRig.h"
#include "TFormDownUpload.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TFormSimpleDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKSimpleTransfer.h"
#include "VKTransferEngine.h"
#include "VKWitzFastSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Sender { Download, Upload, VK58MSend, VK58MRead, VK64Send, VK64Read, SolvaraSend, SolvaraRead, FastSettings };
enum class Fault { Silence, Refused, Swapped, AddressAtClick };

struct SenderRow {
    Sender sender;
    const char *name;
    const char *model;       // the recipe's model and the unit's
    bool read;
    const char *swapTo;      // the model of the unit put in its place
    const char *found;       // how the box names that unit
};

const SenderRow Rows[] = {
    {Sender::Download, "Download", "TALIXC", false, "TALEX", "TALEX 1PH / TALEX 1x3"},
    {Sender::Upload, "Upload", "TALIXC", true, "TALEX", "TALEX 1PH / TALEX 1x3"},
    {Sender::VK58MSend, "VK58MSend", "VK47", false, "VK64", "VK64"},
    {Sender::VK58MRead, "VK58MRead", "VK47", true, "VK64", "VK64"},
    {Sender::VK64Send, "VK64Send", "VK64", false, "TALIXC", "TALIX C 1PH / TALIX C 2PH / TALIX C 3PH"},
    {Sender::VK64Read, "VK64Read", "VK64", true, "TALIXC", "TALIX C 1PH / TALIX C 2PH / TALIX C 3PH"},
    {Sender::SolvaraSend, "SolvaraSend", "SOLVARA3PH", false, "SOLVARA1PH", "SOLVARA 1PH"},
    {Sender::SolvaraRead, "SolvaraRead", "SOLVARA3PH", true, "SOLVARA1PH", "SOLVARA 1PH"},
    {Sender::FastSettings, "FastSettings", "TALIXC", false, "TALEX", "TALEX 1PH / TALEX 1x3"},
};

struct Case {
    const SenderRow *row;
    Fault fault;
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    static const char *const faults[] = {"SilenceMidway", "RefusedValue", "UnitSwapped", "AddressNoneAtTheClick"};
    return std::string(info.param.row->name) + "_" + faults[static_cast<int>(info.param.fault)];
}

std::vector<Case> allCases()
{
    std::vector<Case> out;
    for (const SenderRow &r : Rows)
        for (Fault f : {Fault::Silence, Fault::Refused, Fault::Swapped, Fault::AddressAtClick})
            if (!(f == Fault::AddressAtClick && r.sender == Sender::FastSettings))   // it has no address box
                out.push_back({&r, f});
    return out;
}

// Every value a recipe holds, the named ones of the VK recipes included.
std::vector<uint16_t> recipeValues(const TVKRecipes &rec)
{
    std::vector<uint16_t> v;
    for (const auto &p : rec.Params)
        v.push_back(p ? p->RecBinVal : 0);
    std::vector<const TVKValue *> named;
    if (const auto *r = dynamic_cast<const TVKRecipesVK47 *>(&rec))
        named = {r->LoadType.get(), r->Phases.get(),   r->FiringType.get(), r->FiringOpt.get(), r->NumBurst.get(),
                 r->SoftStart.get(), r->DelayTrig.get(), r->PowerScal.get(),  r->SsrOn.get(),     r->CycleTime.get(),
                 r->HBSet.get(),    r->HBSens.get(),    r->HBDelay.get()};
    if (const auto *r = dynamic_cast<const TVKRecipesVK64 *>(&rec))
        named = {r->SoftStart.get(), r->SetCurrent.get(), r->SetVoltage.get(), r->SetPower.get(), r->HBSens.get(),
                 r->HBDelay.get(),   r->Itegral.get(),    r->Prop.get(),       r->FeedBack.get()};
    for (const TVKValue *p : named)
        v.push_back(p ? p->RecBinVal : 0);
    return v;
}

class EverySender : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        const SenderRow &row = *GetParam().row;
        const QString ini = dir.filePath(QStringLiteral("NUXAPP.ini"));
        QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), ini);
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        OPT_InitFile(ini);
        // The VK units are searched for at their own rate only with the automatic baud rate.
        VKPutIniBool("Dev1", "AutoBaud", true);
        OptUnitNotFound = false;
        OptTALIXUnChkModel = false;
        shared = &TestPageConfigurator();
        rec = shared->RecipeByKey(QLatin1String(row.model));
        ASSERT_NE(rec, nullptr);
        VKSetActiveRecipe(rec);
        sim = std::make_unique<SimUnit>(row.model);
        unit = SimMakeUnit(sim->model, row.model);
        ASSERT_NE(unit, nullptr);
        port.SetMasterFactory(sim->loopbackFactory());
        port.VKAddInstruments();
        port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex(row.model));
        port.VKComSetting.Ser_Baudrate = sim->model.baud;
        port.Connect();
        ASSERT_TRUE(port.Connected);
        PortaSeriale = &port;
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages.push_back(m);
            return m.kind == VKbtOk ? VKResOk : VKResNo;
        });
        // The waits between the VK transactions are taken at once.
        VKSimpleTransfer().SetDelay([](int, bool) {});
    }
    void TearDown() override
    {
        sim->trace().setListener(nullptr);
        VKSimpleTransfer().SetDelay(nullptr);
        VKFreeTransferDialogs();
        delete FormDownUpload;
        FormDownUpload = nullptr;
        PortaSeriale = nullptr;
        port.Disconnect();
        VKSetActiveRecipe(nullptr);
        TVKMsg::setResponder(nullptr);
        OPT_Free();
        if (VKConfigurator == shared)
            VKConfigurator = nullptr;
    }

    TVKStrumMBus *strum() { return port.VKStrum(port.ActiveStrumIndex); }
    TVKRecipesSV3PH *table() { return dynamic_cast<TVKRecipesSV3PH *>(rec); }
    bool isVK() const
    {
        const Sender s = GetParam().row->sender;
        return s == Sender::VK58MSend || s == Sender::VK58MRead || s == Sender::VK64Send || s == Sender::VK64Read;
    }
    // The lock word the send writes after everything else (the C family's register 1).
    int lockRegister() const
    {
        const Sender s = GetParam().row->sender;
        return s == Sender::Download || s == Sender::FastSettings ? 1 : -1;
    }
    // Registers the send unlocks (not values of the recipe).
    bool preamble(int reg) const { return reg == lockRegister() || (isVK() && reg == 123); }

    // The n-th (from 0) register the transfer moves: a writable parameter of a downloadable group
    // for a send, an enabled one for an upload.
    int nthTableRegister(int n)
    {
        TVKRecipesSV3PH *t = table();
        for (int i = 0; i <= t->MaxNumPar; ++i) {
            const TVKValue *p = t->Par(i);
            const bool moved = GetParam().row->read ? p && p->Enabled
                                                    : p && p->Enabled && !p->ReadOnly && p->Grp >= 1 && p->Grp <= 299;
            if (moved && i != 36 && i != 101 && i != 121 && n-- == 0)
                return i;
        }
        return -1;
    }
    // The register the faults are put on: the fourth value the transfer moves.
    int faultRegister()
    {
        switch (GetParam().row->sender) {
        case Sender::VK58MSend:
            return 125;
        case Sender::VK58MRead:
            return 124;
        case Sender::VK64Send:
        case Sender::VK64Read:
            return 126;
        case Sender::FastSettings:
            return 20;
        default:
            return nthTableRegister(3);
        }
    }
    // The register the transfer moves just before the fault register.
    int previousRegister()
    {
        switch (GetParam().row->sender) {
        case Sender::VK58MSend:
            return 124;
        case Sender::VK58MRead:
            return 122;
        case Sender::VK64Send:
        case Sender::VK64Read:
            return 125;
        case Sender::FastSettings:
            return 19;
        default:
            return nthTableRegister(2);
        }
    }
    // How the box lists a register the send did not write.
    QString listed(int reg)
    {
        switch (GetParam().row->sender) {
        case Sender::VK58MSend:
        case Sender::VK64Send:
            return QStringLiteral("Reg. %1").arg(reg);
        case Sender::FastSettings:
            return QStringLiteral("P%1").arg(reg, 3, 10, QLatin1Char('0'));
        default:
            return QStringLiteral("P") + table()->Par(reg)->NumPar.trimmed();
        }
    }

    void swapUnit()
    {
        const SenderRow &row = *GetParam().row;
        const int baud = sim->model.baud;
        unit.reset();
        ASSERT_TRUE(sim->model.applyPreset(row.swapTo));
        unit = SimMakeUnit(sim->model, row.swapTo);
        ASSERT_NE(unit, nullptr);
        sim->model.baud = baud;   // the same line speed: only the model differs
    }

    // Runs the transfer as the program does; between is called where a swap would happen (after
    // the fast settings' Connect, before anything else's start).
    void runTransfer(const std::function<void()> &between = {})
    {
        const Sender s = GetParam().row->sender;
        if (s != Sender::FastSettings && between)
            between();
        mark = sim->requests();
        switch (s) {
        case Sender::Download:
        case Sender::SolvaraSend:
        case Sender::Upload:
        case Sender::SolvaraRead: {
            TVKTransferEngine engine;
            engine.SetDelay([](int, bool) {});
            const bool started = GetParam().row->read ? engine.BeginUpload(*table(), *strum(), false)
                                                      : engine.BeginDownload(*table(), *strum(), 0, false);
            ASSERT_TRUE(started);
            for (int guard = 0; engine.Running() && guard < 100000; ++guard)
                engine.Tick();
            ASSERT_FALSE(engine.Running());
            break;
        }
        case Sender::VK58MSend:
            TFormSimpleDownLoad::VK47ScriviConf(true);
            break;
        case Sender::VK64Send:
            TFormSimpleDownLoad::VK64ScriviConf(true);
            break;
        case Sender::VK58MRead:
            TFormSimpleUpLoad::VK47UpLoad(nullptr);
            break;
        case Sender::VK64Read:
            TFormSimpleUpLoad::VK64UpLoad(nullptr);
            break;
        case Sender::FastSettings: {
            TVKWitzFastSet w;
            w.FormShow(rec);
            w.Next();
            w.GBConnectClick();
            ASSERT_TRUE(w.SM_Step1);
            w.LoadTypeSelected(1, QStringLiteral("Normal Resistance"));
            if (between)
                between();
            mark = sim->requests();
            w.GoTo(TVKWitzFastSet::PgSend);
            w.SetScheduler([](int) {});
            w.SendClick();
            for (int guard = 0; w.Sending() && guard < 1000; ++guard)
                w.SendTick();
            ASSERT_FALSE(w.Sending());
            break;
        }
        }
    }

    // Requests the unit saw from the mark on.
    std::vector<SimRequest> seen() const
    {
        const std::vector<SimRequest> t = sim->trace().entries();
        return std::vector<SimRequest>(t.begin() + static_cast<long>(std::min(mark, t.size())), t.end());
    }
    std::vector<int> writesSeen() const
    {
        std::vector<int> w;
        for (const SimRequest &r : seen())
            if (r.function == 6 || r.function == 16)
                w.push_back(r.address);
        return w;
    }
    QString texts() const
    {
        QString all;
        for (const VKMsgShown &m : messages)
            all += m.text + QStringLiteral("\n");
        return all;
    }
    // No box of the sender claims a whole transfer.
    void expectNoSuccess() const
    {
        for (const VKMsgShown &m : messages) {
            EXPECT_FALSE(m.text.startsWith(QStringLiteral("Recipe sent"))) << m.text.toStdString();
            EXPECT_FALSE(m.text.contains(QStringLiteral("Parameters sent to the unit"))) << m.text.toStdString();
            EXPECT_FALSE(m.text.startsWith(QStringLiteral("Recipe uploaded"))) << m.text.toStdString();
        }
    }

    QTemporaryDir dir;
    TVKConfigurator *shared = nullptr;
    TVKRecipes *rec = nullptr;
    std::unique_ptr<SimUnit> sim;
    std::unique_ptr<SimFamilyUnit> unit;
    TVKSerPortMBus port;
    std::vector<VKMsgShown> messages;
    size_t mark = 0;
};

TEST_P(EverySender, MeetsTheFault)
{
    const SenderRow &row = *GetParam().row;
    std::vector<uint16_t> before = recipeValues(*rec);
    switch (GetParam().fault) {
    case Fault::Silence: {
        // The unit misses the request after the one that moves the register before the fault
        // register, and answers every one after it.
        const int reg = faultRegister();
        const int previous = previousRegister();
        ASSERT_GT(reg, 0);
        ASSERT_GT(previous, 0);
        const int function = row.read ? 3 : 6;
        uint64_t missedSeq = 0;
        int missedReg = -1;
        sim->trace().setListener([&](const SimRequest &r) {
            if (!r.answered) {
                missedSeq = r.seq;
                missedReg = r.address;
                sim->model.silent = false;   // back for the next request
            } else if (missedSeq == 0 && r.function == function && r.address == previous) {
                sim->model.silent = true;
            }
        });
        runTransfer();
        sim->trace().setListener(nullptr);
        ASSERT_NE(missedSeq, 0u);
        EXPECT_EQ(missedReg, reg);
        ASSERT_EQ(messages.size(), 1u) << texts().toStdString();
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        expectNoSuccess();
        if (row.read) {
            EXPECT_EQ(messages[0].text, QStringLiteral("The unit (ID:1) stopped answering at register %1: the read "
                                                       "stopped and the recipe is unchanged.")
                                            .arg(reg));
            EXPECT_TRUE(writesSeen().empty());
        } else {
            // After the missed write nothing but the lock word went, though the unit answered.
            std::vector<int> after;
            for (const SimRequest &r : seen())
                if (r.seq > missedSeq && (r.function == 6 || r.function == 16))
                    after.push_back(r.address);
            EXPECT_EQ(after, lockRegister() > 0 ? std::vector<int>{lockRegister()} : std::vector<int>{});
            EXPECT_TRUE(messages[0].text.contains(
                QStringLiteral("<br>The unit stopped answering: the send stopped and wrote nothing more.")))
                << messages[0].text.toStdString();
            EXPECT_TRUE(messages[0].text.contains(QStringLiteral("<br>Not written: ") + listed(reg)))
                << messages[0].text.toStdString();
        }
        break;
    }
    case Fault::Refused: {
        const int reg = faultRegister();
        ASSERT_GT(reg, 0);
        sim->model.setException(row.read ? 3 : 6, reg, 2);
        runTransfer();
        sim->model.clearExceptions();
        ASSERT_EQ(messages.size(), 1u) << texts().toStdString();
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        expectNoSuccess();
        if (row.read) {
            EXPECT_EQ(messages[0].text, QStringLiteral("The unit (ID:1) refused the read of register %1: the read "
                                                       "stopped and the recipe is unchanged.")
                                            .arg(reg));
            EXPECT_TRUE(writesSeen().empty());
        } else {
            // Every value but the refused one was taken: "Partly sent: N-1 of N".
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^Partly sent: (\\d+) of (\\d+) parameters")).match(messages[0].text);
            ASSERT_TRUE(m.hasMatch()) << messages[0].text.toStdString();
            EXPECT_EQ(m.captured(1).toInt() + 1, m.captured(2).toInt()) << messages[0].text.toStdString();
            EXPECT_TRUE(messages[0].text.contains(listed(reg) + QStringLiteral(" (refused by the unit)")))
                << messages[0].text.toStdString();
            // The send went on after the refused value.
            const std::vector<int> w = writesSeen();
            const auto at = std::find(w.begin(), w.end(), reg);
            ASSERT_NE(at, w.end());
            EXPECT_TRUE(std::any_of(at + 1, w.end(), [this](int r) { return !preamble(r); }));
        }
        break;
    }
    case Fault::Swapped: {
        runTransfer([this] { swapUnit(); });
        EXPECT_TRUE(writesSeen().empty()) << writesSeen().size() << " writes, the first to " << writesSeen().front();
        ASSERT_EQ(messages.size(), 1u) << texts().toStdString();
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Unit found: <B>") + QString::fromUtf8(row.found) +
                                              QStringLiteral("</B>")))
            << messages[0].text.toStdString();
        expectNoSuccess();
        break;
    }
    case Fault::AddressAtClick: {
        // The dialog the user opens for the transfer.
        std::unique_ptr<QDialog> own;
        QDialog *dialog = nullptr;
        QSpinBox *box = nullptr;
        QPushButton *button = nullptr;
        switch (row.sender) {
        case Sender::Download:
        case Sender::SolvaraSend: {
            TFormSV3PHDownLoad *d = VKFormSV3PHDownLoad();
            dialog = d;
            box = d->AdvSpinEdit1;
            button = d->btnSendRec;
            break;
        }
        case Sender::Upload:
        case Sender::SolvaraRead: {
            TFormSV3PHUpLoad *d = VKFormSV3PHUpLoad();
            dialog = d;
            box = d->SEIndirizzo;
            button = d->btnSendRec;
            break;
        }
        case Sender::VK58MSend:
        case Sender::VK64Send: {
            auto *d = new TFormSimpleDownLoad();
            own.reset(d);
            dialog = d;
            box = d->SEIndirizzo;
            button = d->btnSendRec;
            break;
        }
        default: {
            auto *d = new TFormSimpleUpLoad();
            own.reset(d);
            dialog = d;
            box = d->SEIndirizzo;
            button = d->btnSendRec;
            break;
        }
        }
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        if (auto *d = qobject_cast<TFormSimpleUpLoad *>(dialog); d && row.sender == Sender::VK58MRead) {
            // The VK58M read asks for the load wiring first, and the recipe takes it at once.
            d->CBConnectionChange(0);
            before = recipeValues(*rec);
        }
        ASSERT_TRUE(button->isEnabled());
        QLineEdit *edit = box->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        const int address = strum()->ID;
        for (const char *typed : {"0", ""}) {
            SCOPED_TRACE(std::string("typed \"") + typed + "\"");
            messages.clear();
            QTest::mouseClick(edit, Qt::LeftButton);
            ASSERT_TRUE(box->hasFocus());
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            mark = sim->requests();
            // A click as the user's: the button takes the focus from the box first.
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_FALSE(box->hasFocus());
            // Any transfer would have run inside the click (its window and waits are modal). A
            // read of the test's own reaches the unit now, and before it there is nothing.
            const size_t after = sim->requests();
            strum()->Par[121].ReadVal();
            ASSERT_TRUE(sim->waitRequests(after + 1));
            EXPECT_EQ(after, mark) << "the transfer reached the unit";
            ASSERT_EQ(messages.size(), 1u) << texts().toStdString();
            EXPECT_EQ(messages[0].text, QStringLiteral("Not an address:&nbsp;<B>") + QString::fromLatin1(typed) +
                                            QStringLiteral("</B><br>The address must be from 1 to 247"));
            EXPECT_EQ(strum()->ID, address);
            EXPECT_EQ(edit->text(), QString::fromLatin1(typed));   // what the user typed stays to be mended
        }
        dialog->hide();
        break;
    }
    }
    // No fault leaves anything of the unit in the recipe, and no send changes the recipe.
    EXPECT_EQ(recipeValues(*rec), before);
}

INSTANTIATE_TEST_SUITE_P(Senders, EverySender, ::testing::ValuesIn(allCases()), caseName);

} // namespace
