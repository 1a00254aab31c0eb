#include "TFormMain.h"
#include "VKNavigatorWidget.h"
#include "VKStartup.h"
#include "VKStartupProbe.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    // The menu stays in the window, as the pages and their help refer to it. Handing it to a
    // desktop's global menu bar would also connect to the session bus while the window is built,
    // which without a bus means starting one: about 10 ms of every start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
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
    // The start-up benchmark's probe (off unless asked for in the environment): its follow-up
    // opens every model's TEST page, as a user who has used every model once.
    VKStartupProbe::Watch(main, [main] {
        for (int m = 0; m < VKModelPagesCount && main->Navigator; ++m) {
            main->Navigator->SelectItem(QString::fromLatin1(VKModelPagesAt(m).Item));
            main->Navigator->SelectTab(m, TVKTab::Test);
            QCoreApplication::processEvents();
        }
    });
    main->show();
    const int rc = app.exec();
    VKEndApplication();
    return rc;
}
