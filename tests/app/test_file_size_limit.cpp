// A file-size limit (ulimit -f) fails a write, never the program: under the limit the writes the
// program makes (a trend export) and those the toolkit makes for itself (its file dialog keeping
// where it was) fail as writes, and the program says so as for any failed save. The program runs
// its own start-up first, in a child of this test: a program that did not ignore the limit's
// signal is ended by it, which the test sees as the child's death.
#include "NoPoller.h"
#include "TFormMain.h"
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKTalixPCPage.h"
#include "VKTestSession.h"
#include "TVKValue.h"
#include "TformTALIXZelScope.h"
#include "VKFileDialog.h"
#include "VKToolOpeners.h"
#include "VKUnitWordsTalixPC.h"
#include "../monitor/WaveSample.h"
#include "test_startup_folder.h"
#include "FileSizeLimit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class FileSizeLimit : public StartupFolderTest
{
};

// What the child found, for the parent's failure message; its exit code says whether all held.
[[noreturn]] void finish(const QStringList &faults)
{
    // The test's own report goes to a file too (the test framework keeps the child's output in
    // one): the limit is lifted for it.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    for (const QString &f : faults)
        std::fprintf(stderr, "%s\n", qPrintable(f));
    std::fflush(stderr);
    ::_exit(faults.isEmpty() ? 0 : 1);
}

} // namespace

TEST_F(FileSizeLimit, AWriteOverTheLimitFailsAndIsToldTheProgramGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Whatever this test program inherited: only the program's own start-up may keep the
            // limit's signal from ending it.
            std::signal(SIGXFSZ, SIG_DFL);
            // The toolkit keeps its dialog's settings in the user's configuration: here, ours.
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
            QList<VKMsgShown> shown;
            TVKMsg::setResponder([&](const VKMsgShown &m) {
                shown << m;
                return m.kind == VKbtOk ? VKResOk : VKResNo;
            });
            VKStartOptions o;
            o.applicationPath = dir.path();
            o.lockFile = dir.filePath("ampora.lock");
            TFormMain *m = VKStartApplication(o);
            QStringList faults;
            if (!m || !VKOpenTool(TVKTool::Scope) || !FormVKScope)
                finish({"the trend scope did not open"});
            FormVKScope->actExportExecute();
            if (!FormScopeExport)
                finish({"the trend export did not open"});
            const QString csv = dir.filePath("trend.csv");
            VKSetFileResponder([&](const VKFileRequest &r) { return VKFileAnswer{csv, r.filter}; });

            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8;   // bytes: any file the program writes is longer
            ::setrlimit(RLIMIT_FSIZE, &limit);

            shown.clear();
            FormScopeExport->AdvToolBarButton1->click();
            // The system's reason, in the program's language (the shipped settings: Italian).
            const QString tooLarge = QStringLiteral("File troppo grande");
            if (shown.size() != 1 || !shown[0].text.contains(csv) || !shown[0].text.contains(tooLarge)
                || shown[0].colour != VKclAlarm)
                faults << QStringLiteral("the trend export's failure was not told: %1 messages, first: %2")
                              .arg(shown.size())
                              .arg(shown.value(0).text);
            if (QFileInfo::exists(csv) || !QDir(dir.path()).entryList({"trend.csv*"}, QDir::Files | QDir::Hidden).isEmpty())
                faults << QStringLiteral("a part of the trend export was left");

            {
                // The toolkit's own dialog, shown and closed as a user does: it writes its settings.
                QFileDialog dialog(m, QStringLiteral("x"), dir.path());
                dialog.setOption(QFileDialog::DontUseNativeDialog);
                dialog.show();
                QApplication::processEvents();
                dialog.reject();
                QApplication::processEvents();
            }
            // Still here: the program goes on.
            finish(faults);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}


// Whole lines, each as pattern matches it.
bool wholeLines(const QByteArray &bytes, const QRegularExpression &pattern)
{
    if (bytes.isEmpty() || !bytes.endsWith("\r\n"))
        return false;
    const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
    for (QByteArray line : lines) {
        if (!line.endsWith('\r'))
            return false;
        line.chop(1);
        if (!pattern.match(QString::fromUtf8(line)).hasMatch())
            return false;
    }
    return true;
}

class LogAppends : public StartupFolderTest
{
protected:
    QList<VKMsgShown> shown;
    void SetUp() override
    {
        StartupFolderTest::SetUp();
        // The shipped settings (every model finds its tables), in German.
        QFile shipped(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini.default"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray settings = shipped.readAll();
        ASSERT_TRUE(settings.contains("\nLang=2"));
        settings.replace("\nLang=2", "\nLang=3");
        QFile ini(dir.filePath("NUXAPP.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(settings);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            return m.kind == VKbtOk ? VKResOk : VKResNo;
        });
    }
    void TearDown() override
    {
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
        StartupFolderTest::TearDown();
    }
};

} // namespace

// Each log the program appends to, holding 1,000 bytes of whole lines, meets an append under a
// 1,024-byte file-size limit: the append fails and is told, and the log is byte for byte as it
// was (no part of the record that would have fitted stays). The next append, with the limit gone,
// starts on a line of its own: a reading the unit never gave, or two records on one line, never
// appear. Driven through the program's own commands: the waveform viewer's raw log, the zone
// page's master error log.
TEST_F(LogAppends, AFailedAppendLeavesTheLogAsItWasAndTheNextStartsOnALineOfItsOwn)
{
    VKStartOptions o;
    o.applicationPath = dir.path();
    o.lockFile = dir.filePath("ampora.lock");
    ASSERT_NE(VKStartApplication(o), nullptr);
    shown.clear();

    // The waveform viewer's raw log, its header and then magnitudes, one a line.
    QByteArray rawBefore = "Log Dati scope\r\n" + QByteArray(24, '-') + "\r\n";
    while (rawBefore.size() < 1000 - 5)
        rawBefore += "123\r\n";
    rawBefore += QByteArray(1000 - rawBefore.size() - 2, '4') + "\r\n";
    ASSERT_EQ(rawBefore.size(), 1000);
    ASSERT_TRUE(QDir(dir.path()).mkpath("logs"));
    const QString rawLog = dir.filePath("logs/LogsDataScopeTC.txt");
    {
        QFile f(rawLog);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rawBefore);
    }
    ASSERT_TRUE(VKOpenTool(TVKTool::WaveViewer));
    TformTALIXZelScope *viewer = formTALIXZelScope;
    ASSERT_NE(viewer, nullptr);
    viewer->SetCaptureSource([](TVKWaveCapture &c) {
        c = sampleCapture();
        return true;
    });

    // The zone page's master error log, in the user's folder.
    TVKRecipes *pc = VKConfigurator->RecipeByKey("TALIXPC");
    ASSERT_NE(pc, nullptr);
    pc->VKEnsureTables();
    VKSetActiveRecipe(pc);
    NoPoller thread;
    TVKTestSession session(thread, TVKTestSession::Profile{});
    TVKTalixPCPage page(session, TVKZonePageConfig::For("TALIXPC"));
    const QString masterLog = dir.filePath("master.log");
    QByteArray masterBefore = "LogsMasterError\r\n" + QByteArray(24, '-') + "\r\n";
    for (int i = 0; masterBefore.size() < 1000 - 24 - 40; ++i)
        masterBefore += "01/02/2025 10:00:" + QByteArray::number(10 + i % 50) + " - Zone 1 in error\r\n";
    masterBefore += "01/02/2025 10:00:59 - " + QByteArray(1000 - masterBefore.size() - 24, 'Z') + "\r\n";
    ASSERT_EQ(masterBefore.size(), 1000);
    {
        QFile f(masterLog);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(masterBefore);
    }
    page.LogsMasterEanb = true;
    page.sLogsMaster_FileNane = masterLog;
    QStringList pageLines;
    page.LogError = [&](const QString &line) { pageLines << line; };
    const auto masterError = [&](uint16_t zones) {
        const auto set = [&](int n, uint16_t v) {
            pc->Par(n)->SetBinVal(v);
            pc->Par(n)->SetChanged(true);
        };
        set(VKTalixPC_RegZoneCount, uint16_t(page.Config().zones));
        set(VKTalixPC_RegDeviceMode, 0);
        set(652, zones);
        page.Tick(true, true, 0);
    };

    {
        ScopedFileSizeLimit limit(1024);
        ASSERT_TRUE(limit.set());
        viewer->CBLogRowData->setChecked(true);
        viewer->VKRefreshSelection();
        masterError(0x0001);   // the master's first zone in error
    }
    EXPECT_EQ(bytesOf(rawLog), rawBefore);
    EXPECT_EQ(bytesOf(masterLog), masterBefore);
    // Each failure told, with the system's reason in the program's language.
    QStringList texts;
    for (const VKMsgShown &m : shown)
        texts << m.text;
    ASSERT_EQ(shown.size(), 2) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts[0].contains(rawLog) && texts[0].contains(QString::fromUtf8("Datei zu groß"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains(masterLog) && texts[1].contains(QString::fromUtf8("Datei zu groß")))
        << texts[1].toStdString();
    EXPECT_EQ(pageLines.size(), 1);

    // Without the limit: each log takes its next record whole, on lines of their own.
    shown.clear();
    viewer->CBLogRowData->setChecked(true);
    viewer->VKRefreshSelection();
    masterError(0x0000);   // the zone's error gone: logged too
    const QByteArray rawAfter = bytesOf(rawLog);
    const QByteArray masterAfter = bytesOf(masterLog);
    ASSERT_TRUE(rawAfter.startsWith(rawBefore));
    ASSERT_TRUE(masterAfter.startsWith(masterBefore));
    EXPECT_TRUE(wholeLines(rawAfter.mid(1000), QRegularExpression(QStringLiteral(R"(^\d+$)"))))
        << rawAfter.mid(1000, 40).toStdString();
    EXPECT_TRUE(wholeLines(masterAfter.mid(1000), QRegularExpression(QStringLiteral(R"(^.+ \d\d:\d\d:\d\d - Par652: .+$)"))))
        << masterAfter.mid(1000).toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    delete viewer;
}
