#include "VKWheelPolicy.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs a QApplication so that widgets, timers and queued calls work offscreen,
// with the wheel policy the program itself puts in force.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VKWheelPolicy::Install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
