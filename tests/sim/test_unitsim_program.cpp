// The ampora-unitsim program as scripts and users run it, and a cross-check with mbpoll.
#include "LibModbusMaster.h"
#include "ScaleFile.h"
#include "SimUnit.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

namespace {

class UnitSimProgram : public ::testing::Test
{
protected:
    void start(const QStringList &args)
    {
        const QString program = SimProgramPath();
        ASSERT_TRUE(QFileInfo::exists(program)) << "build ampora-unitsim first: " << program.toStdString();
        proc.start(program, args);
        ASSERT_TRUE(proc.waitForStarted(5000));
        ASSERT_TRUE(proc.waitForReadyRead(5000)) << proc.readAllStandardError().toStdString();
        device = QString::fromUtf8(proc.readLine()).trimmed();
    }
    QString command(const QString &line)
    {
        proc.write((line + "\n").toUtf8());
        if (!proc.canReadLine())
            proc.waitForReadyRead(3000);
        return QString::fromUtf8(proc.readLine()).trimmed();
    }
    void TearDown() override
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(2000);
        }
    }
    QProcess proc;
    QString device;
};

} // namespace

TEST_F(UnitSimProgram, ServesItsModelAndEndsWithStdin)
{
    start({"--model", "TALIXPC", "--baud", "38400", "--address", "5"});
    EXPECT_TRUE(QFileInfo::exists(device)) << device.toStdString();
    LibModbusMaster m;
    m.setTimeout(200);
    m.openProtocol(device, 38400, 8, 1, 0);
    uint16_t v = 0;
    m.readMultipleRegisters(5, 1001, &v, 1);
    EXPECT_EQ(v, 0x5043);
    EXPECT_EQ(command("set 10 1234"), "ok");
    m.readMultipleRegisters(5, 11, &v, 1);
    EXPECT_EQ(v, 1234);
    m.writeSingleRegister(5, 12, 99);
    EXPECT_EQ(command("get 11"), "99");
    EXPECT_EQ(command("silent on"), "ok");
    EXPECT_THROW(m.readMultipleRegisters(5, 11, &v, 1), MbusError);
    EXPECT_EQ(command("bogus"), "?");
    m.closeProtocol();

    proc.closeWriteChannel();
    ASSERT_TRUE(proc.waitForFinished(3000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
}

TEST_F(UnitSimProgram, EndsOnSigterm)
{
    start({"--model", "VK64"});
    ::kill(static_cast<pid_t>(proc.processId()), SIGTERM);
    ASSERT_TRUE(proc.waitForFinished(3000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
}

TEST_F(UnitSimProgram, RefusesAnUnknownModel)
{
    QProcess p;
    p.start(SimProgramPath(), {"--model", "NOPE"});
    ASSERT_TRUE(p.waitForFinished(3000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("unknown model"));
}

TEST_F(UnitSimProgram, MbpollReadsItsRegisters)
{
    const QString mbpoll = QStandardPaths::findExecutable("mbpoll");
    if (mbpoll.isEmpty())
        GTEST_SKIP() << "mbpoll is not installed: cross-check with an independent master skipped";
    start({"--model", "TALIXS"});
    QProcess p;
    // mbpoll counts references from 1: reference 122 is register 121, the model code.
    p.start(mbpoll, {"-m", "rtu", "-b", "19200", "-P", "none", "-a", "1", "-r", "122", "-c", "2", "-1", "-o", "0.5", device});
    ASSERT_TRUE(p.waitForFinished(5000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains("[122]: \t9")) << out.toStdString();
    EXPECT_TRUE(out.contains("[123]: \t2")) << out.toStdString();   // Profibus address 2
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
}

TEST_F(UnitSimProgram, SettingsStartAtTheScaleTableDefaults)
{
    // An upload from the simulated unit gives a recipe of sensible values, not test patterns.
    start({"--model", "SOLVARA3PH"});
    ScaleFileContent table;
    QString error;
    ASSERT_TRUE(ScaleFile::read(QStringLiteral(AMPORA_BUILD_DIR "/scl/SOLVARA3PHScale_013D.scl"), -1, &table, &error))
        << error.toStdString();
    int settings = 0;
    for (int p = 1; p < table.records.size(); ++p) {
        const ScaleRecord &r = table.records[p];
        if (!r.Enabled || r.Grp < 1 || r.Grp > 301 || p == 36)
            continue;
        EXPECT_EQ(command(QStringLiteral("get %1").arg(p)), QString::number(r.Def)) << "P" << p;
        ++settings;
    }
    EXPECT_GT(settings, 10);
    // Measurements too lie inside their ranges, so an upload takes every word the unit gives.
    for (int p = 0; p < table.records.size(); ++p) {
        const ScaleRecord &r = table.records[p];
        if (!r.Enabled || r.UMMin < 0 || p == 121)
            continue;
        const int w = command(QStringLiteral("get %1").arg(p)).toInt();
        EXPECT_TRUE(w >= r.Min && w <= r.Max) << "P" << p << " = " << w;
    }
}

TEST_F(UnitSimProgram, TalixCAnswersItsStationNameWhereThePollingThreadReadsIt)
{
    start({"--model", "TALIXC"});
    LibModbusMaster m;
    m.setTimeout(200);
    m.openProtocol(device, 19200, 8, 1, 0);
    uint16_t v[7] = {};
    // Library reference 301 is data address 300: "ampora-sim-talixc", two characters a word.
    m.readMultipleRegisters(1, 301, v, 7);
    EXPECT_EQ(v[0], 0x616D);   // "am"
    EXPECT_EQ(v[1], 0x706F);   // "po"
    EXPECT_EQ(v[5], 0x2D74);   // "-t"
    m.closeProtocol();
}

TEST_F(UnitSimProgram, TheModelCommandGivesTheSameWorkingUnitAsTheOption)
{
    // Started as another model and switched on stdin, a TALIX C must work as one started so:
    // enabling it (register 14 bit 2) lights its ON status bit (register 13 bit 2), and a SOLVARA
    // unit class left behind must not answer for it.
    start({"--model", "SOLVARA3PH"});
    ASSERT_EQ(command("model TALIXC"), "ok");
    LibModbusMaster m;
    m.setTimeout(300);
    m.openProtocol(device, 19200, 8, 1, 0);
    uint16_t code = 0;
    m.readMultipleRegisters(1, 122, &code, 1);
    EXPECT_NE(code, 0);
    m.writeSingleRegister(1, 15, 0x0004);
    uint16_t status = 0;
    m.readMultipleRegisters(1, 14, &status, 1);
    EXPECT_TRUE(status & 0x0004) << status;
    // The settings start at the scale table's defaults, as with --model.
    EXPECT_EQ(command("model KEYNOTHERE"), "unknown model");
    m.readMultipleRegisters(1, 14, &status, 1);   // still the TALIX C
    EXPECT_TRUE(status & 0x0004);
}
