// A file-size limit (ulimit -f) fails a write, never the program: under the limit the writes the
// program makes (a trend export) and those the toolkit makes for itself (its file dialog keeping
// where it was) fail as writes, and the program says so as for any failed save. The program runs
// its own start-up first, in a child of this test: a program that did not ignore the limit's
// signal is ended by it, which the test sees as the child's death.
#include "TFormMain.h"
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "VKFileDialog.h"
#include "VKToolOpeners.h"
#include "test_startup_folder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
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
