// The trend scope shows one unit, in the whole program against the simulated unit on a pseudo-
// terminal, as a user works it: the scope opened from a model's TEST page closes, sampling stopped
// and its channels off, when another model's page takes over (chosen in the navigator, or gone on
// line); opened again for another model, it draws and exports that model's readings only.
#include "SimUnit.h"
#include "UnitClasses.h"

#include "ITestPage.h"
#include "TFormMain.h"
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "TVKTestPageForm.h"
#include "VKChart.h"
#include "VKIni.h"
#include "VKLinkView.h"
#include "VKNavigator.h"
#include "VKNavigatorWidget.h"
#include "VKPageDock.h"
#include "VKStartup.h"
#include "VKUtils.h"
#include "QtPrinters.h"
#include "test_startup_folder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include "WaitUntil.h"

namespace {

int modelIndex(const char *key)
{
    for (int i = 0; i < VKModelPagesCount; ++i)
        if (QLatin1String(VKModelPagesAt(i).Key) == QLatin1String(key))
            return i;
    return -1;
}

class ScopeOneUnit : public StartupFolderTest
{
protected:
    void SetUp() override
    {
        StartupFolderTest::SetUp();
        copyShippedSettings();
        ASSERT_TRUE(sim.startPty()) << sim.error();
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        o.device = sim.device();
        main = VKStartApplication(o);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(VKMainNavigator, nullptr);
        // The VK pages search their unit at 9600 with the automatic baud rate.
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
        // Quick polls: the scope gets readings to draw in a short test.
        for (const char *k : {"PollDelayTalixx", "PollDelayVK64"})
            OPT_WriteInteger(QStringLiteral("DEV1"), QString::fromLatin1(k), 5);
        main->resize(1280, 800);
        main->show();
    }
    void TearDown() override
    {
        if (PageDock)
            PageDock->SetAllOffline();
        VKFreePollingThreads();
        main = nullptr;
        StartupFolderTest::TearDown();
        unit.reset();
        VKDeviceOverride.clear();
    }

    // The unit on the line becomes one of this model.
    void unitIs(const char *key)
    {
        unit.reset();
        unit = SimMakeUnit(sim.model, key);
        ASSERT_NE(unit, nullptr) << key;
    }
    // Chooses the model in the navigator and its TEST tab, as the user does.
    TVKTestPageForm *testPage(const char *key)
    {
        const int model = modelIndex(key);
        EXPECT_GE(model, 0) << key;
        if (model < 0)
            return nullptr;
        VKMainNavigator->SelectItem(QString::fromLatin1(VKModelPagesAt(model).Item));
        VKMainNavigator->SelectTab(model, TVKTab::Test);
        QCoreApplication::processEvents();
        ITestPage *itf = VKMainNavigator->Dock().TestPage(model);
        EXPECT_NE(itf, nullptr) << key;
        return itf ? dynamic_cast<TVKTestPageForm *>(itf->PageWidget()) : nullptr;
    }
    ::testing::AssertionResult onLine(TVKTestPageForm *page)
    {
        QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
        if (!page->OnLine)
            return ::testing::AssertionFailure() << "not on line";
        auto *link = page->findChild<VKLinkView *>();
        if (!link || !ampora_test::waitUntil([link] { return !link->Stale(); }, 5000))
            return ::testing::AssertionFailure() << "the link never became live";
        return ::testing::AssertionSuccess();
    }
    // The page's scope button, clicked.
    void openScope(TVKTestPageForm *page, const char *button)
    {
        auto *b = page->findChild<QAbstractButton *>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isVisible()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_NE(FormVKScope, nullptr);
        ASSERT_TRUE(ampora_test::waitUntil([] { return FormVKScope->isVisible(); }, 2000)) << "the scope did not open";
    }
    // Waits until channel ch holds n more points than now.
    bool morePoints(int ch, int n)
    {
        const int64_t from = FormVKScope->Scope.Store.Count(ch);
        return ampora_test::waitUntil([&] { return FormVKScope->Scope.Store.Count(ch) >= from + n; }, 5000);
    }
    void expectClosed()
    {
        EXPECT_FALSE(FormVKScope->isVisible());
        EXPECT_FALSE(FormVKScope->tmrSampling->isActive());
        for (int ch = 0; ch < 4; ++ch) {
            EXPECT_FALSE(FormVKScope->sooCh[ch]->isChecked()) << ch;
            EXPECT_FALSE(FormVKScope->Scope.Ch[ch].On) << ch;
            EXPECT_FALSE(FormVKScope->LEDCh[ch]->isEnabled()) << ch;
        }
    }

    SimUnit sim{"VK64"};
    std::unique_ptr<SimFamilyUnit> unit;
    TFormMain *main = nullptr;
};

} // namespace

// The VK64 scope, channel 2 on; the user chooses the TALIX C 1PH and takes its page on line. The
// scope closes with the choice and never draws the C unit's values in the VK64's channel; opened
// from the C page it offers the C family's list and none of the VK64's points.
TEST_F(ScopeOneUnit, AnotherModelChosenClosesTheScopeAndItsPointsStayTheirModels)
{
    unitIs("VK64");
    // Power read back 100 of 200: 50 %.
    sim.model.setReg(124, 100);
    sim.model.setReg(127, 200);
    TVKTestPageForm *vk64 = testPage("VK64");
    ASSERT_NE(vk64, nullptr);
    ASSERT_TRUE(onLine(vk64));
    openScope(vk64, "AdvGlassButton1");
    const QString vkEntry = FormVKScope->CBChannel[1]->currentText();
    QTest::mouseClick(FormVKScope->sooCh[1], Qt::LeftButton);
    ASSERT_TRUE(FormVKScope->Scope.Ch[1].On);
    ASSERT_TRUE(morePoints(1, 3)) << "the VK64 gave no points";
    ASSERT_TRUE(ampora_test::waitUntil([] { return FormVKScope->LEDCh[1]->text() == QLocale().toString(50.0, 'f', 1); }, 5000))
        << FormVKScope->LEDCh[1]->text().toStdString();

    unitIs("TALIXC");
    TVKTestPageForm *talixC = testPage("TALIXC");
    ASSERT_NE(talixC, nullptr);
    {
        SCOPED_TRACE("the TALIX C 1PH chosen");
        expectClosed();
    }
    const int64_t kept = FormVKScope->Scope.Store.Count(1);
    ASSERT_TRUE(onLine(talixC));
    // Polled several times meanwhile: nothing of the C unit went into the VK64's curve.
    const size_t mark = sim.requests();
    ASSERT_TRUE(sim.waitRequests(mark + 6, 5000));
    QCoreApplication::processEvents();
    {
        SCOPED_TRACE("the TALIX C 1PH on line");
        expectClosed();
    }
    EXPECT_EQ(FormVKScope->Scope.Store.Count(1), kept);

    // Opened from the C page: the C family's list, no VK64 point drawn or kept.
    openScope(talixC, "TBLoadAnalyze");
    EXPECT_NE(FormVKScope->CBChannel[1]->currentText(), vkEntry);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(FormVKScope->Scope.Store.Count(ch), 0) << ch;
        EXPECT_EQ(FormVKScope->Series[ch]->count(), 0) << ch;
        // Nor a value of the VK64 in a display: they start as the window did.
        EXPECT_EQ(FormVKScope->LEDCh[ch]->text(), QLocale().toString(0.0, 'f', 1)) << ch;
    }
    FormVKScope->close();
}

// A TALIX M's readings, then the VK64 chosen and on line: the scope opened there draws none of the
// TALIX M's points, and its export holds the VK64's rows only, under the VK64's channel.
TEST_F(ScopeOneUnit, OpenedForAnotherModelItDrawsAndExportsThatModelOnly)
{
    unitIs("TALIXM");
    TVKTestPageForm *talixM = testPage("TALIXM");
    ASSERT_NE(talixM, nullptr);
    ASSERT_TRUE(onLine(talixM));
    openScope(talixM, "GBScope");
    QTest::mouseClick(FormVKScope->sooCh[0], Qt::LeftButton);
    ASSERT_TRUE(morePoints(0, 5)) << "the TALIX M gave no points";

    unitIs("VK64");
    TVKTestPageForm *vk64 = testPage("VK64");
    ASSERT_NE(vk64, nullptr);
    expectClosed();
    const int64_t switched = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(onLine(vk64));
    openScope(vk64, "AdvGlassButton1");
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(FormVKScope->Scope.Store.Count(ch), 0) << ch;
        EXPECT_EQ(FormVKScope->Series[ch]->count(), 0) << ch;
    }
    QTest::mouseClick(FormVKScope->sooCh[0], Qt::LeftButton);
    ASSERT_TRUE(morePoints(0, 3)) << "the VK64 gave no points";
    QTest::mouseClick(FormVKScope->sooCh[0], Qt::LeftButton);   // off: the points stay
    const int64_t points = FormVKScope->Scope.Store.Count(0);
    for (int64_t i = 0; i < points; ++i)
        EXPECT_GE(FormVKScope->Scope.Store.At(0, i).TimeMs, switched) << "point " << i << " was read before the VK64";

    QTest::mouseClick(FormVKScope->AdvToolButton5, Qt::LeftButton);   // "Export"
    ASSERT_NE(FormScopeExport, nullptr);
    int64_t rows = 0;
    for (int64_t r = 1; r < FormScopeExport->Model->Rows(); ++r)
        if (!FormScopeExport->Model->Cell(r, 2).isEmpty())
            ++rows;
    EXPECT_EQ(rows, points);
    FormScopeExport->close();
    FormVKScope->close();
}
