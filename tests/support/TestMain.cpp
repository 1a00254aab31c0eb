#include "VKWheelPolicy.h"
#include "VKWindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// What is up on the screen: the windows a test may be waiting on, with what they say.
std::string windowsUp()
{
    std::string out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        out += "  ";
        out += w->metaObject()->className();
        out += " \"" + w->windowTitle().toStdString() + "\"";
        if (w->isModal() || w == QApplication::activeModalWidget())
            out += " (waits for an answer)";
        out += "\n";
        // Enough of what it says to know it: a box says it all in a few lines.
        int lines = 0;
        for (QLabel *l : w->findChildren<QLabel *>()) {
            if (!l->isVisible() || l->text().isEmpty() || ++lines > 12)
                continue;
            QTextDocument doc;
            doc.setHtml(l->text());
            out += "    " + doc.toPlainText().left(200).simplified().toStdString() + "\n";
        }
        int buttons = 0;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisible() && !b->text().isEmpty() && ++buttons <= 8)
                out += "    [" + b->text().toStdString() + "]\n";
    }
    return out.empty() ? "  no window\n" : out;
}

// A test that waits longer than any of them should is stopped with what it was waiting on,
// well before the runner's own limit would kill it without a word. The limit is
// AMPORA_TEST_LIMIT_S seconds (100 unless set; 0 switches the watch off).
class Watchdog : public ::testing::EmptyTestEventListener
{
public:
    explicit Watchdog(int seconds) : m_limit(seconds), m_thread([this] { watch(); }) {}
    ~Watchdog() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void OnTestStart(const ::testing::TestInfo &info) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_name = std::string(info.test_suite_name()) + "." + info.name();
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_running = true;
        m_wake.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_running) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) != std::cv_status::timeout || !m_running
                || std::chrono::steady_clock::now() < m_deadline)
                continue;
            const std::string name = m_name;
            const long seconds = long(m_limit.count());
            lock.unlock();
            std::fprintf(stderr, "\n%s is still running after %ld s: stopped.\n", name.c_str(), seconds);
            // The windows are read where they live; a GUI thread that runs no event loop at all
            // cannot answer, and that is said instead.
            QMetaObject::invokeMethod(qApp, [] {
                std::fprintf(stderr, "Windows up:\n%s", windowsUp().c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::seconds(10));
            std::fprintf(stderr, "The GUI thread runs no event loop (blocked outside one).\n");
            std::fflush(stderr);
            std::_Exit(3);
        }
    }

    std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_name;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_running = false;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace

// Every test program runs a QApplication so that widgets, timers and queued calls work offscreen,
// on a screen of the size the program is made for (1280 x 800), with the wheel policy and the
// window placement the program itself puts in force.
int main(int argc, char **argv)
{
    QTemporaryFile screens;
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (asked.isEmpty() || asked == "offscreen") {
        QByteArray platform("offscreen");
        if (screens.open()) {
            screens.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 800,)"
                          R"( "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})");
            screens.flush();
            platform += ":configfile=" + screens.fileName().toLocal8Bit();
        }
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    VKWheelPolicy::Install();
    VKWindowPlacement::Install();
    ::testing::InitGoogleTest(&argc, argv);
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("AMPORA_TEST_LIMIT_S", &ok);
    if (!ok || limit > 0)
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(ok ? limit : 100));
    return RUN_ALL_TESTS();
}
