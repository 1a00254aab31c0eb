// ampora-logview: the log file viewer of the data-logger window on its own, for reading log files
// fetched earlier. Texts and the recipe folder come from the program folder's tables and NUXAPP.ini.
#include "TFrameLogViewer.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKWait.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cmd;
    cmd.setApplicationDescription(QStringLiteral("Shows a data-logger log file as a table and a chart."));
    cmd.addHelpOption();
    QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Language: 1 Italian, 2 English (default: the setting)."),
                            QStringLiteral("n"));
    cmd.addOption(lang);
    QCommandLineOption graph(QStringLiteral("graph"), QStringLiteral("Start on the Graph page."));
    cmd.addOption(graph);
    cmd.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Log file to read at start."));
    cmd.process(app);

    OPT_Init();
    OPT_LoadOptions();
    TLNGLang2System table(QStringLiteral("MAIN"));
    table.Read();
    // --lang wins over the LNG/Lang setting, which defaults to 1; a non-numeric --lang value
    // converts to 0.
    table.ChangeLang(cmd.isSet(lang) ? cmd.value(lang).toInt() : OPT_ReadInteger(QStringLiteral("LNG"), QStringLiteral("Lang"), 1));
    LNG_SetMainTable(&table);

    // These globals are made before the viewer and freed only after the event loop ends, in the
    // reverse order of creation.
    VKMsg = new TVKMsg;
    FormWait2 = new TFormWait2;
    auto *viewer = new TFrameLogViewer;
    // The viewer frees itself when closed, and closing the last window ends app.exec().
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(QStringLiteral("Data Log"));
    viewer->resize(1000, 620);
    viewer->show();
    const QStringList files = cmd.positionalArguments();
    const bool toGraph = cmd.isSet(graph);
    // Runs on the first pass of the event loop, so the window is already shown when the file is
    // read; the texts are set and the columns sized after the read.
    QTimer::singleShot(0, viewer, [viewer, files, toGraph] {
        if (!files.isEmpty())
            viewer->Logic().ReadFile(files.first());
        viewer->VKLanguage();
        viewer->SGData->resizeColumnsToContents();
        // Without --graph the viewer stays on whatever page it starts on.
        if (toGraph)
            viewer->OPDatapager->setCurrentWidget(viewer->OPGraph);
    });
    const int rc = app.exec();
    delete FormWait2;
    FormWait2 = nullptr;
    delete VKMsg;
    VKMsg = nullptr;
    // Cleared before the local table goes out of scope, so the global never points at a destroyed
    // table.
    LNG_SetMainTable(nullptr);
    OPT_Free();
    return rc;
}
