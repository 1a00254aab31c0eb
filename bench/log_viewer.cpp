// Opening a data-logger log in the viewer, at 1, 10 and 100 MB of ten value columns.
// For each size, in a process of its own so that no size inherits another's memory: the viewer is
// shown at 1280x800, then the file is opened and the time taken until its table and its chart
// are drawn is measured, with the resident memory it then holds beyond the empty viewer and the
// peak while reading; then the same file is opened once more, as a user opens the next one.
// Aims: 100 MB shown within 2 s with at most 2 bytes of resident memory per byte of file; time
// and memory growing with the file, not faster: from one size to the next, the added memory per
// added byte ("step B/B") stays at most 2 and the time per MB does not rise. The smallest file
// also carries the fixed cost of a first file shown (a worker's memory pool, glyphs drawn), which
// is why its own figure per byte is higher.
//   bench_log_viewer [MB ...]      (default: 1 10 100)
#include "TFrameLogViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Kilobytes of a /proc/self/status entry.
long statusKb(const char *key)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            kb = std::atol(line + n);
            break;
        }
    std::fclose(f);
    return kb;
}

// A log as the logger writes it: period, titles, then lines of the time and ten values, up to
// about bytes.
bool writeLog(const char *path, long bytes)
{
    FILE *f = std::fopen(path, "w");
    if (!f)
        return false;
    long written = std::fprintf(f, "1;0\r\nTime;U1;U2;U3;I1;I2;I3;P;Q;T;F\r\n");
    unsigned seed = 12345;
    for (long i = 0; written < bytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int r = int(seed >> 16) % 100;
        written += std::fprintf(f, "%ld;%d.%d;%d.%d;%d.%d;%d.%d;%d.%d;%d.%d;%d;%d;%d.%d;%d.%02d\r\n", i, 228 + r % 5, r % 10,
                                229 + r % 3, (r + 3) % 10, 230 + r % 4, (r + 7) % 10, 10 + r % 7, r % 10, 11 + r % 5,
                                (r + 1) % 10, 12 + r % 3, (r + 2) % 10, 2300 + r * 3, 100 + r, 45 + r % 20, r % 10, 49 + r % 2,
                                r);
    }
    return std::fclose(f) == 0;
}

struct Figures {
    double seconds = 0;
    long baseKb = 0, shownKb = 0, peakKb = 0;
    double againSeconds = 0;
    long againKb = 0;   // resident once the same file was opened a second time
};

// Opens path in v and waits until its table and chart are drawn; false when it was not shown.
bool openAndDraw(TFrameLogViewer &v, const char *path)
{
    bool shown = false;
    const auto c = QObject::connect(&v.Logic(), &TVKLogViewer::FileShown, [&] { shown = true; });
    v.OPDatapager->setCurrentWidget(v.OPData);
    if (!v.Logic().ReadFile(QString::fromLocal8Bit(path)))
        return false;
    while (v.Logic().Reading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(c);
    if (!shown)
        return false;
    // The table as the user first sees it, then the chart page with its first layout.
    QApplication::processEvents();
    v.SGData->repaint();
    v.OPDatapager->setCurrentWidget(v.OPGraph);
    QApplication::processEvents();
    v.repaint();
    return true;
}

// In the child: the empty viewer, then the file opened and drawn.
int measure(int argc, char **argv, const char *path, int fd)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TFrameLogViewer v;
    v.resize(1280, 800);
    v.show();
    v.OPDatapager->setCurrentWidget(v.OPGraph);
    QApplication::processEvents();
    v.OPDatapager->setCurrentWidget(v.OPData);
    QApplication::processEvents();
    v.repaint();

    Figures fig;
    fig.baseKb = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    if (!openAndDraw(v, path))
        return 1;
    fig.seconds = t.nsecsElapsed() / 1e9;
    fig.shownKb = statusKb("VmRSS:");
    fig.peakKb = statusKb("VmHWM:");
    // "Open" again: the file shown before is to be given back, not to add to what is held.
    t.restart();
    if (!openAndDraw(v, path))
        return 1;
    fig.againSeconds = t.nsecsElapsed() / 1e9;
    fig.againKb = statusKb("VmRSS:");
    return write(fd, &fig, sizeof fig) == ssize_t(sizeof fig) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {1, 10, 100};
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("%8s %10s %10s %10s %14s %14s %10s %10s %12s %8s\n", "size MB", "lines", "open s", "s per MB",
                "resident B/B", "peak B/B", "step B/B", "again s", "again B/B", "aim");
    bool allMet = true;
    double lastBytes = 0, lastKb = 0, lastSecondsPerMb = 0;
    for (long mb : sizes) {
        const QByteArray path = dir.filePath(QStringLiteral("LOG%1.csv").arg(mb)).toLocal8Bit();
        if (!writeLog(path.constData(), mb * 1000000)) {
            std::fprintf(stderr, "cannot write %s\n", path.constData());
            return 1;
        }
        long lines = 0;
        long fileBytes = 0;
        if (FILE *f = std::fopen(path.constData(), "r")) {
            for (int c; (c = std::fgetc(f)) != EOF; ++fileBytes)
                lines += c == '\n';
            std::fclose(f);
        }
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            _exit(measure(argc > 0 ? 1 : 0, argv, path.constData(), fds[1]));
        }
        close(fds[1]);
        Figures fig;
        const bool got = read(fds[0], &fig, sizeof fig) == ssize_t(sizeof fig);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!got) {
            std::fprintf(stderr, "%ld MB: the viewer did not show the file\n", mb);
            return 1;
        }
        const double perByte = (fig.shownKb - fig.baseKb) * 1024.0 / double(fileBytes);
        const double peakPerByte = (fig.peakKb - fig.baseKb) * 1024.0 / double(fileBytes);
        const double secondsPerMb = fig.seconds / (fileBytes / 1e6);
        const double shownKb = fig.shownKb - fig.baseKb;
        const bool first = lastBytes == 0;
        const double step = first ? perByte : (shownKb - lastKb) * 1024.0 / (double(fileBytes) - lastBytes);
        const double againPerByte = (fig.againKb - fig.baseKb) * 1024.0 / double(fileBytes);
        bool met = step <= 2 && (first || secondsPerMb <= lastSecondsPerMb * 1.1) && againPerByte <= perByte + 0.1;
        if (mb >= 100)
            met = met && fig.seconds <= 2 && perByte <= 2;
        allMet = allMet && met;
        std::printf("%8ld %10ld %10.3f %10.4f %14.2f %14.2f %10.2f %10.3f %12.2f %8s\n", mb, lines - 2, fig.seconds,
                    secondsPerMb, perByte, peakPerByte, step, fig.againSeconds, againPerByte, first ? "-" : met ? "met" : "MISSED");
        std::fflush(stdout);
        lastBytes = double(fileBytes);
        lastKb = shownKb;
        lastSecondsPerMb = secondsPerMb;
    }
    std::printf("aim: 100 MB within 2 s and at most 2 bytes resident per byte of file beyond the empty viewer;\n"
                "     from size to size at most 2 bytes per added byte and no rise in seconds per MB;\n"
                "     opened again, the file held no more than once (\"again\": the second open of the same file)\n");
    return allMet ? 0 : 2;
}
