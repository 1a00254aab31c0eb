// Every dialog of the program opens in the same place at every opening: centred on the window it
// is opened from (the main window here), or on the screen where it asks for that; a click aimed
// where it stood the first time lands on the same control the second time.
#include "FormCallFunction.h"
#include "FormOption.h"
#include "PrintOutput.h"
#include "TFormMain.h"
#include "TFormSecurity.h"
#include "TFormVKScope.h"
#include "TPagePreview.h"
#include "TVKMemoEditor.h"
#include "VKFileDialog.h"
#include "VKMainCommands.h"
#include "VKNavigator.h"
#include "VKNavigatorWidget.h"
#include "VKSimplePageHost.h"
#include "VKStartup.h"
#include "VKToolOpeners.h"
#include "VKWait.h"
#include "frmMBTestCom.h"
#include "test_startup_folder.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include "QtPrinters.h"
#include <gtest/gtest.h>

#include <functional>
#include "WaitUntil.h"

namespace {

// The expected centre of a dialog: the main window's frame centre, or the centre of the primary
// screen's available area.
enum class Where { OnMainWindow, OnScreen };

// One row of the suite: its name also names the test, and the model (when set) picks which Simple
// page is shown before the dialog opens; the default finder takes the active modal widget, while
// non-modal tools give their own form pointer instead.
struct DialogCase {
    const char *name;
    const char *model;   // model whose Simple page is shown first (nullptr: none)
    Where where;
    // Opens the dialog as the program does; returns once it is closed (modal) or shown.
    std::function<void(TFormMain *)> open;
    // The dialog once it is up (nullptr while it is not).
    std::function<QWidget *()> find = [] { return QApplication::activeModalWidget(); };
};

// Where the dialog stood once it was on the screen; it is closed then.
QRect openedFrame(TFormMain *main, const DialogCase &c)
{
    // Polling from a timer is needed because a modal open does not return until the dialog closes;
    // the timer still fires inside that modal loop.
    QRect frame;
    bool seen = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget *d = c.find();
        // Only a visible dialog with an exposed native window counts, and seen stops a second
        // measurement while the first close is still being processed.
        if (seen || !d || !d->isVisible() || !d->windowHandle() || !d->windowHandle()->isExposed())
            return;
        seen = true;
        // Pending layout requests are delivered first, so the measured frame is the one after the
        // dialog's layout has settled.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        frame = d->frameGeometry();
        // reject ends a QDialog's modal loop so that open returns; close also covers forms that
        // are not QDialogs.
        if (auto *dlg = qobject_cast<QDialog *>(d))
            dlg->reject();
        d->close();
    });
    look.start();
    c.open(main);
    // If nothing comes up within 10000 ms, the frame stays empty and the test's isEmpty assertion
    // then fails.
    EXPECT_TRUE(ampora_test::waitUntil([&] { return seen; }, 10000)) << "no dialog came up";
    look.stop();
    // Lets the close finish before the next opening or the next case runs.
    QApplication::processEvents();
    return frame;
}

class DialogPlaces : public StartupFolderTest, public ::testing::WithParamInterface<DialogCase>
{
protected:
    void SetUp() override
    {
        StartupFolderTest::SetUp();
        // The shipped settings are copied into the test folder, which becomes the program's
        // application path.
        copyShippedSettings();
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
        ASSERT_NE(main, nullptr);
        // Away from the screen's middle, and wide enough for the widest dialog to be centred on it.
        main->setGeometry(10, 10, 1200, 700);
        main->show();
        // The main window must be exposed and active before any dialog is opened, so that every
        // case starts from the same owner state.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    TFormMain *main = nullptr;
};

// The model and view are static, so every call returns the same 30-row, 4-column table; setModel
// runs again on each call with that same model.
QTableView *grid()
{
    static QStandardItemModel model(30, 4);
    static QTableView view;
    view.setModel(&model);
    return &view;
}

} // namespace

TEST_P(DialogPlaces, OpensAtTheSamePlaceEveryTimeCentredOnItsOwner)
{
    const DialogCase &c = GetParam();
    // Cases that name a model first bring its Simple page up through the navigator, because their
    // open calls act on that page's host.
    if (c.model) {
        const TVKModelPages *pages = VKModelPagesByKey(QString::fromLatin1(c.model));
        ASSERT_NE(pages, nullptr);
        main->Navigator->SelectItem(QString::fromLatin1(pages->Item));
        main->Navigator->SelectTab(pages->Index, TVKTab::Simple);
        QApplication::processEvents();
    }
    const QRect first = openedFrame(main, c);
    // The main window is made active again before the second opening, so both openings start from
    // the same active window.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const QRect second = openedFrame(main, c);
    ASSERT_FALSE(first.isEmpty());
    // Equality is exact: a shift of even one pixel between openings fails.
    EXPECT_EQ(second, first);
    // For example, the main window set at 10,10 with a 1200×700 client area has a frame centre a
    // little right of and below 610,360, depending on its frame.
    const QPoint centre = c.where == Where::OnScreen ? QGuiApplication::primaryScreen()->availableGeometry().center()
                                                     : main->frameGeometry().center();
    // A Manhattan tolerance of 2 allows for halving odd sizes; for example, an off-by-one in both
    // x and y gives exactly 2.
    EXPECT_LE((first.center() - centre).manhattanLength(), 2)
        << "centre " << first.center().x() << "," << first.center().y() << ", owner's " << centre.x() << ","
        << centre.y();
}

// The last argument names each instantiated test after the case's name field, so test names read
// as Dialogs/DialogPlaces.OpensAtTheSamePlaceEveryTimeCentredOnItsOwner/About.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogPlaces,
    ::testing::Values(
        DialogCase{"SolvaraRead", "SOLVARA3PH", Where::OnMainWindow, [](TFormMain *) { VKSimplePageHost().runUploadDialog(); }},
        DialogCase{"SolvaraSend", "SOLVARA3PH", Where::OnMainWindow, [](TFormMain *) { VKSimplePageHost().runDownloadDialog(); }},
        DialogCase{"VKRead", "VK47", Where::OnMainWindow, [](TFormMain *) { VKSimplePageHost().runSimpleUploadDialog(); }},
        DialogCase{"VKSend", "VK64", Where::OnMainWindow, [](TFormMain *) { VKSimplePageHost().runSimpleDownloadDialog(); }},
        DialogCase{"MemoEditor", nullptr, Where::OnMainWindow,
                   [](TFormMain *) {
                       // A named string is needed because Edit takes the text by reference.
                       QString text = QStringLiteral("note");
                       VKFormMemoEditor()->Edit(text);
                   }},
        DialogCase{"LogIn", nullptr, Where::OnMainWindow, [](TFormMain *) { FormSecurity->Execute(); }},
        DialogCase{"About", nullptr, Where::OnMainWindow, [](TFormMain *) { VKMainCmds->mnuHelpExecute(); }},
        DialogCase{"FileDialog", nullptr, Where::OnMainWindow,
                   [](TFormMain *m) {
                       // Only the parent is set; every other field of the request keeps its
                       // default.
                       VKFileRequest r;
                       r.parent = m;
                       VKAskFile(r);
                   }},
        DialogCase{"PrintOutputBox", nullptr, Where::OnMainWindow,
                   [](TFormMain *m) { VKPrint::askOutput(m, QStringLiteral("Output Options")); }},
        DialogCase{"Options", nullptr, Where::OnMainWindow, [](TFormMain *) { VKMainCmds->actOptionsExecute(); },
                   [] { return static_cast<QWidget *>(FormOption); }},
        DialogCase{"ModbusTest", nullptr, Where::OnMainWindow, [](TFormMain *) { VKMainCmds->actMBTestExecute(); },
                   [] { return static_cast<QWidget *>(frmMBTestComm); }},
        DialogCase{"RawSender", nullptr, Where::OnMainWindow, [](TFormMain *) { VKMainCmds->actCallFunctionExecute(); },
                   [] { return static_cast<QWidget *>(FormCallFunction); }},
        DialogCase{"TrendScope", nullptr, Where::OnMainWindow, [](TFormMain *) { VKOpenTool(TVKTool::Scope); },
                   [] { return static_cast<QWidget *>(FormVKScope); }},
        DialogCase{"GridPreview", nullptr, Where::OnScreen, [](TFormMain *m) { VKShowGridPreview(m, grid()); }},
        DialogCase{"WaitBox", nullptr, Where::OnScreen, [](TFormMain *) { VKWaitShow(QStringLiteral("...")); },
                   [] { return static_cast<QWidget *>(FormWait2); }},
        DialogCase{"MessageBox", nullptr, Where::OnScreen,
                   [](TFormMain *) {
                       TVKMsg::setResponder({});
                       VKMsg->VKShow(QStringLiteral("A notice<BR>on two lines"), VKclInfo, false, VKbtOk);
                   },
                   [] { return static_cast<QWidget *>(VKMsg); }}),
    [](const ::testing::TestParamInfo<DialogCase> &i) { return std::string(i.param.name); });
