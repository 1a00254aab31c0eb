#pragma once
// ampora-datatool: converts the repository's text sources into the program's binary tables and
// back. Each subcommand lives in its own tools/*.cpp file and registers itself with
// AMPORA_DATATOOL_COMMAND; main() only dispatches.
#include <QString>
#include <QStringList>

namespace datatool {

struct Command
{
    QString name;       // as typed: "csv2lng"
    QString usage;      // arguments after the name, e.g. "<in.csv>... -o <out.lng>"
    QString summary;    // one line
    int (*run)(const QStringList &args);   // arguments after the name; returns the exit code
};

bool registerCommand(const Command &c);
const QList<Command> &commands();

// Shared helpers for subcommands.
void printError(const QString &text);     // to stderr, one line per line of text
void printWarning(const QString &text);
// Splits "-o <path>" out of args; false (and a message) when it is missing or given twice.
bool takeOutput(QStringList &args, QString *output);

} // namespace datatool

#define AMPORA_DATATOOL_CONCAT2(a, b) a##b
#define AMPORA_DATATOOL_CONCAT(a, b) AMPORA_DATATOOL_CONCAT2(a, b)
#define AMPORA_DATATOOL_COMMAND(...)                                                                   \
    [[maybe_unused]] static const bool AMPORA_DATATOOL_CONCAT(datatoolRegistered_, __LINE__) =                           \
        datatool::registerCommand(datatool::Command{__VA_ARGS__})
