// The data-logger window as the user meets it: Connect follows the TEST page through the hook while
// the window exists, the service gesture, the configuration table's refused entries.
#include "TFormDataLog.h"
#include "TFrameLogViewer.h"
#include "VKMsgBox.h"
#include "VKTestSession.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct NoLine : IVKDataLogLine {
    bool IsOpen() const override { return false; }
    bool Open(const QString &, QString *e) override
    {
        if (e)
            *e = QStringLiteral("no device");
        return false;
    }
    void Close() override {}
    void Write(const QByteArray &) override {}
};

struct FakePoller : IVKTestPoller {
    bool exists = false;
    bool Exists() const override { return exists; }
    QString Model() const override { return QString(); }
    void Create(const QString &) override { exists = true; }
    void Free() override { exists = false; }
    bool PollWrite(int, uint16_t) override { return exists; }
    bool PollWriteAndDelay(int, uint16_t, uint16_t) override { return exists; }
    bool PollWriteTab(const std::vector<VKTestTabEntry> &, uint16_t, bool) override { return exists; }
    bool ForceWrite(int, uint16_t) override { return exists; }
    std::optional<uint16_t> ForcedRead(int) override { return std::nullopt; }
    std::optional<uint64_t> CompletedCycles() const override { return std::nullopt; }
};

} // namespace

TEST(DataLogWindow, ConnectFollowsThePageWhileTheWindowLivesAndTheServiceGestureShowsCommands)
{
    NoLine line;
    FakePoller poller;
    std::vector<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown.push_back(m);
        return VKResOk;
    });
    {
        TFormDataLog form(&line, &poller);
        form.show();
        // Opened with the page off line: Connect and Set Time are off.
        EXPECT_FALSE(form.TBConnect->isEnabled());
        EXPECT_FALSE(form.TBSetDateTime->isEnabled());
        EXPECT_FALSE(form.TBDisconnect->isEnabled());
        EXPECT_FALSE(form.TBConfig->isEnabled());
        VKTestDataLogConnect(true);
        EXPECT_TRUE(form.TBConnect->isEnabled());
        VKTestDataLogConnect(false);
        EXPECT_FALSE(form.TBConnect->isEnabled());
        // Connect without a polling thread tells the user and starts nothing.
        form.TBConnectClick();
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_FALSE(form.Logic().LogInConnection);

        const int commands = form.LogViewer->OPDatapager->indexOf(form.OPCommands);
        EXPECT_FALSE(form.LogViewer->OPDatapager->isTabVisible(commands));
        EXPECT_TRUE(form.SGLogConfTable->isColumnHidden(3));
        QTest::mouseClick(form.lbl1, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(form.LogViewer->OPDatapager->isTabVisible(commands));
        QTest::mouseClick(form.lbl1, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(form.LogViewer->OPDatapager->isTabVisible(commands));
        EXPECT_FALSE(form.SGLogConfTable->isColumnHidden(3));
        EXPECT_TRUE(form.TBDataExplorer->isVisible());
        // Without an active model no typed parameter is taken: the cell shows what it held.
        form.SGLogConfTable->item(0, 1)->setText(QStringLiteral("46"));
        EXPECT_EQ(form.SGLogConfTable->item(0, 1)->text(), QString());
    }
    // The window is gone: the pages' calls reach nothing.
    VKTestDataLogConnect(true);
    TVKMsg::setResponder(nullptr);
}

// The Data Explorer toggle widens the window to show the file viewer: on the screen the program is
// made for (1280 x 800) the widened window stays inside the screen's area, wherever it stood, and
// the toggle back leaves it as narrow as before.
TEST(DataLogWindow, TheDataExplorerKeepsTheWindowInsideTheScreen)
{
    NoLine line;
    FakePoller poller;
    TFormDataLog form(&line, &poller);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect avail = form.screen()->availableGeometry();
    ASSERT_EQ(avail.width(), 1280);
    // Moved by the user towards the right edge of the screen.
    form.move(avail.right() - form.frameGeometry().width() - 40, form.y());
    QApplication::processEvents();
    const QRect narrow = form.frameGeometry();
    ASSERT_TRUE(avail.contains(narrow));
    QTest::mouseClick(form.lbl1, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(form.TBDataExplorer->isVisible());
    QTest::mouseClick(form.TBDataExplorer, Qt::LeftButton);
    ASSERT_TRUE(form.TBDataExplorer->isChecked());
    QApplication::processEvents();
    const QRect wide = form.frameGeometry();
    EXPECT_GT(wide.width(), 2 * narrow.width()) << "the explorer is not in view";
    EXPECT_TRUE(avail.contains(wide)) << wide.x() << "," << wide.y() << " " << wide.width() << "x" << wide.height()
                                      << " on a screen of " << avail.width() << "x" << avail.height();
    EXPECT_TRUE(form.AdvPanel1->isVisible());
    QTest::mouseClick(form.TBDataExplorer, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_LE(form.frameGeometry().width(), narrow.width() + 10);
    EXPECT_TRUE(avail.contains(form.frameGeometry()));
}
