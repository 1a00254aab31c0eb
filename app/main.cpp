#include "TFormMain.h"
#include "VKStartup.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QCommandLineParser cmd;
    cmd.setApplicationDescription(QStringLiteral("Set up, test and monitor thyristor power controllers."));
    cmd.addHelpOption();
    QCommandLineOption device(QStringLiteral("device"),
                              QStringLiteral("Serial device for this run (the port setting is not changed)."),
                              QStringLiteral("path"));
    cmd.addOption(device);
    cmd.process(app);

    VKStartOptions options;
    options.device = cmd.value(device);
    TFormMain *main = VKStartApplication(options);
    QObject::connect(main, &TFormMain::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    main->show();
    const int rc = app.exec();
    VKEndApplication();
    return rc;
}
