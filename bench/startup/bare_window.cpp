// The yardstick of the start-up benchmark: the smallest window the same toolkit can show, built
// with the same compiler and flags as the program and probed the same way (VKStartupProbe.h).
#include "VKStartupProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello"));
    VKStartupProbe::Watch(&label);
    label.show();
    return app.exec();
}
