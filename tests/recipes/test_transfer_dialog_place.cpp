// The read and send dialogs open at one size and one place, call after call, with the help panel
// the program shows beside them: a click aimed at Send lands on Send whichever opening it is.
#include "QtPrinters.h"
#include "TFormSimpleDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKHelp.h"
#include "VKHelpPanel.h"
#include "test_transfer_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct DialogCase {
    const char *name;
    // Makes the dialog; owner: the window it is opened over (nothing: made as the program makes
    // it, with no parent).
    std::function<QDialog *(QWidget *owner)> make;
    bool owned;
};

// Where the dialog stood and where its Send (Read) button was, at one opening.
struct Opening {
    QRect shown;      // when the event loop first ran with the dialog on screen
    QRect settled;    // after every pending event (layout, help) was handled
    QRect button;     // btnSendRec on the screen, settled
    int helpPanels = 0;
};

class TransferDialogPlace : public ::testing::TestWithParam<DialogCase>
{
protected:
    void SetUp() override
    {
        QVector<TLNGRecord> rows;
        QString error;
        ASSERT_TRUE(lngcsv::ReadFile(rectest::sourceDir() + "/data/lng/MAIN.csv", &rows, &error));
        m_main.SetRows(rows);
        m_main.ChangeLang(2);
        LNG_SetMainTable(&m_main);
        // The help the program ships beside the dialogs (the program's own folder has it).
        m_help.InitAt(rectest::sourceDir() + "/data/hlp/hlp2", QStringLiteral("HLP_Simple.ini"));
        m_savedHelp = VKHLP_Simple;
        VKHLP_Simple = &m_help;
    }
    void TearDown() override
    {
        VKHLP_Simple = m_savedHelp;
        LNG_SetMainTable(nullptr);
    }
    TLNGLang2System m_main{QStringLiteral("MAIN")};
    TVKHLPUtil m_help{QStringLiteral("HLP_Simple.ini"), nullptr};
    TVKHLPUtil *m_savedHelp = nullptr;
};

TEST_P(TransferDialogPlace, OpensAtOneSizeAndPlaceOnEveryCall)
{
    QWidget owner;
    owner.setGeometry(100, 80, 1000, 650);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    std::unique_ptr<QDialog> d(GetParam().make(GetParam().owned ? &owner : nullptr));
    auto *send = d->findChild<QPushButton *>(QStringLiteral("btnSendRec"));
    ASSERT_NE(send, nullptr);
    auto *help = d->findChild<TVKHelpPanelGroup *>();
    ASSERT_NE(help, nullptr);
    QVector<Opening> seen;
    for (int call = 0; call < 3; ++call) {
        QTimer::singleShot(0, d.get(), [&] {
            Opening o;
            o.shown = d->frameGeometry();
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
            o.settled = d->frameGeometry();
            o.button = QRect(send->mapToGlobal(QPoint(0, 0)), send->size());
            o.helpPanels = help->PanelCount();
            seen.append(o);
            d->reject();
        });
        d->exec();
    }
    ASSERT_EQ(seen.size(), 3);
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        const Opening &o = seen[call];
        // The help column holds the help the program shows, not an empty column.
        EXPECT_GE(o.helpPanels, 1);
        // It does not grow or move once the user can see it.
        EXPECT_EQ(o.settled, o.shown);
        EXPECT_EQ(o.settled, seen[0].settled);
        EXPECT_EQ(o.button, seen[0].button);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TransferDialogPlace,
    ::testing::Values(
        DialogCase{"SimpleRead", [](QWidget *p) -> QDialog * { return new TFormSimpleUpLoad(p); }, true},
        DialogCase{"SimpleSend", [](QWidget *p) -> QDialog * { return new TFormSimpleDownLoad(p); }, true},
        // The Simple pages' send command opens the program's one send dialog, made without a parent.
        DialogCase{"SimpleSendAsOpened", [](QWidget *) -> QDialog * { return VKFormSimpleDownLoad(); }, false},
        DialogCase{"SimpleReadAsOpened", [](QWidget *) -> QDialog * { return VKFormSimpleUpLoad(); }, false},
        DialogCase{"Read", [](QWidget *p) -> QDialog * { return new TFormSV3PHUpLoad(p); }, true},
        DialogCase{"Send", [](QWidget *p) -> QDialog * { return new TFormSV3PHDownLoad(p); }, true}),
    [](const ::testing::TestParamInfo<DialogCase> &i) { return std::string(i.param.name); });

} // namespace
