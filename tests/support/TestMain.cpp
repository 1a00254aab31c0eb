#include "VKWheelPolicy.h"
#include "VKWindowPlacement.h"

#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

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
    VKWheelPolicy::Install();
    VKWindowPlacement::Install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
