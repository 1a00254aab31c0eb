// The main window's port panel shows the port's state whole, in the window's usual size: a long
// device name, the timeout word, the open error, in English and German.
#include "TFormMain.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKFuncLang.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cmath>

TEST(MainStatusBar, ThePortPanelShowsThePortsStateWhole)
{
    QVector<TLNGRecord> rows;
    QString error;
    ASSERT_TRUE(lngcsv::ReadFile(QStringLiteral(AMPORA_FIXTURES "/../../data/lng/MAIN.captions.csv"), &rows, &error))
        << error.toStdString();
    TLNGLang2System main{QStringLiteral("MAIN")};
    main.SetRows(rows);
    // Restore is declared after main, so its destructor runs first and clears the global table
    // even when an ASSERT returns early; later tests then never see a pointer to the destroyed
    // local table.
    LNG_SetMainTable(&main);
    struct Restore { ~Restore() { LNG_SetMainTable(nullptr); } } restore;

    TFormMain m;
    m.resize(1280, 800);
    m.show();
    // The panel's geometry is only meaningful once the window is really shown, so the width checks
    // below wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    TVKSerPortMBus port;
    port.VKAddInstruments();
    port.ActiveStrumIndex = 0;
    port.VKComSetting.Ser_Baudrate = 19200;
    port.VKComSetting.Ser_TimeOut = 100;
    QLabel *panel = m.StatusPanel[1];
    for (const int lang : {2, 3}) {
        main.ChangeLang(lang);
        for (const char *device : {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"}) {
            // 2 languages, 2 device names and 3 states give 12 checked cases.
            for (const int state : {0, 1, 2}) {   // answering, timeout, port not opened
                SCOPED_TRACE(::testing::Message() << lang << " " << device << " " << state);
                port.VKComSetting.Ser_PortNumber = QString::fromLatin1(device);
                // Both flags are set on every pass, so state 0 clears what states 1 and 2 left
                // behind.
                port.VKStrum(0)->InError = state == 1;
                port.OpenPortError = state == 2;
                m.SetPortStatus(port.StringStatuBar_Com());
                // Lets the label relayout before its size is read.
                QCoreApplication::processEvents();
                QTextDocument doc;
                doc.setDefaultFont(panel->font());
                doc.setDocumentMargin(0);
                doc.setHtml(panel->text());
                // The label's own font and no margin reproduce its text width; rounding up means
                // any fraction of clipping fails.
                EXPECT_GE(panel->contentsRect().width(), int(std::ceil(doc.idealWidth())))
                    << panel->text().toStdString();
                EXPECT_TRUE(panel->isVisible());
                EXPECT_LE(panel->geometry().right(), m.StatusBar->width());
            }
        }
    }
}
