// Entry point of ampora-datatool: dispatches to the subcommands that registered themselves.
#include "DataTool.h"
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace datatool {

namespace {
// Constructed on first call, so commands can register before main runs, whatever order the files
// are initialized in.
QList<Command> &registry()
{
    static QList<Command> list;
    return list;
}

void printLines(const QString &prefix, const QString &text)
{
    QTextStream err(stderr);
    // Blank lines are dropped, and every other line gets its own prefix.
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
        err << prefix << line << Qt::endl;
}

void printUsage(FILE *to)
{
    QTextStream out(to);
    out << "usage: ampora-datatool <command> [arguments]\n\ncommands:\n";
    for (const Command &c : registry())
        out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
}
} // namespace

bool registerCommand(const Command &c)
{
    registry().append(c);
    return true;
}

const QList<Command> &commands() { return registry(); }

void printError(const QString &text) { printLines(QStringLiteral("error: "), text); }
void printWarning(const QString &text) { printLines(QStringLiteral("warning: "), text); }

bool takeOutput(QStringList &args, QString *output)
{
    output->clear();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] != u"-o")
            continue;
        // A second -o, or an -o with nothing after it, fails at once.
        if (!output->isEmpty() || i + 1 >= args.size()) {
            printError(QStringLiteral("give the output once, as -o <file>"));
            return false;
        }
        *output = args[i + 1];
        // Removes the flag and its file, then steps back so the argument that moved into slot i is
        // still checked; for example, ["a","-o","f","b"] leaves args ["a","b"] and output "f".
        args.remove(i, 2);
        --i;
    }
    if (output->isEmpty()) {
        printError(QStringLiteral("no output file (-o <file>)"));
        return false;
    }
    return true;
}

} // namespace datatool

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.front() == u"-h" || args.front() == u"--help" || args.front() == u"help") {
        // A bare call is treated as misuse (usage to stderr, exit 2); an explicit help request
        // goes to stdout with exit 0.
        datatool::printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    // The first registered command with a matching name wins, so a later duplicate is never run.
    for (const datatool::Command &c : datatool::commands())
        if (c.name == name)
            return c.run(args);
    datatool::printError(QStringLiteral("unknown command \"%1\"").arg(name));
    datatool::printUsage(stderr);
    return 2;
}
