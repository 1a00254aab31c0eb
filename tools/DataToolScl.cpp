// Scale tables: scale INI sources <-> binary .scl tables, through the program's own codecs.
#include "DataTool.h"
#include "ScaleFile.h"
#include "ScaleIni.h"

namespace {

// Splits "--records <n>" out of args.
bool takeRecords(QStringList &args, int *records)
{
    *records = -1;
    // Every argument is scanned so that a second --records is caught; each found pair is removed
    // and i steps back, so the element that slid into place i is not skipped. Example: ["a.ini",
    // "--records", "40"] gives 40 and leaves ["a.ini"].
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] != u"--records")
            continue;
        bool ok = false;
        // A trailing --records with nothing after it leaves ok false and is refused, as are "abc",
        // "0" and "70000".
        const int n = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
        // A records value of 0 or more means one was already taken, so giving it twice fails even
        // with the same number.
        if (*records >= 0 || !ok || n < 1 || n > 65536) {
            datatool::printError(QStringLiteral("give the table size once, as --records <1..65536>"));
            return false;
        }
        *records = n;
        args.remove(i, 2);
        --i;
    }
    // The -1 set at the top survives only when no --records appeared at all.
    if (*records < 0) {
        datatool::printError(QStringLiteral("no table size (--records <n>: the model's highest parameter + 1)"));
        return false;
    }
    return true;
}

int ini2scl(const QStringList &arguments)
{
    QStringList args = arguments;
    QString output;
    int records = 0;
    // Both options are stripped before the remaining arguments are counted, so a correct call
    // leaves only the input file; usage mistakes exit with 2, failures to read, check or write
    // with 1.
    if (!datatool::takeOutput(args, &output) || !takeRecords(args, &records))
        return 2;
    if (args.size() != 1) {
        datatool::printError(QStringLiteral("give exactly one input .ini file"));
        return 2;
    }
    const QString input = args.front();
    ScaleIniContent content;
    QString error;
    if (!ScaleIni::readFile(input, &content, &error)) {
        datatool::printError(error);
        return 1;
    }
    // The content is checked against the table size before anything is written, so a bad line
    // produces no output.
    if (!ScaleIni::check(content, records, &error)) {
        datatool::printError(input + QStringLiteral(": ") + error);
        return 1;
    }
    if (!ScaleFile::write(output, ScaleIni::toRecords(content.entries, records), &error)) {
        datatool::printError(error);
        return 1;
    }
    return 0;
}

int scl2ini(const QStringList &arguments)
{
    QStringList args = arguments;
    QString output;
    if (!datatool::takeOutput(args, &output))
        return 2;
    if (args.size() != 1) {
        datatool::printError(QStringLiteral("give exactly one input .scl file"));
        return 2;
    }
    ScaleFileContent content;
    QString error;
    // An empty, cut or damaged table is refused: the output would not be the table.
    if (!ScaleFile::read(args.front(), -1, &content, &error)) {
        datatool::printError(error);
        return 1;
    }
    if (!ScaleIni::writeFile(output, ScaleIni::fromRecords(content.records), &error)) {
        datatool::printError(error);
        return 1;
    }
    return 0;
}

} // namespace

// The macro's static bool makes the registration run during static initialisation; the arguments
// follow Command's field order: name, usage, summary, handler.
AMPORA_DATATOOL_COMMAND(QStringLiteral("ini2scl"), QStringLiteral("<in.ini> --records <n> -o <out.scl>"),
                        QStringLiteral("builds a scale table of n records from a scale INI file; "
                                       "a bad line refuses everything"),
                        &ini2scl);
AMPORA_DATATOOL_COMMAND(QStringLiteral("scl2ini"), QStringLiteral("<in.scl> -o <out.ini>"),
                        QStringLiteral("writes a scale table as a scale INI file (parameters holding only "
                                       "the defaults are left out)"),
                        &scl2ini);
