// Language tables: CSV sources (the language editor's columns) <-> binary .lng tables.
#include "DataTool.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"

namespace {

int csv2lng(const QStringList &arguments)
{
    QStringList args = arguments;
    QString output;
    if (!datatool::takeOutput(args, &output))
        return 2;
    if (args.isEmpty()) {
        datatool::printError(QStringLiteral("no input CSV file"));
        return 2;
    }
    // Fragments of one table (base texts, parameter names, ...) are joined in the given order.
    QVector<TLNGRecord> rows;
    for (const QString &in : args) {
        QVector<TLNGRecord> part;
        QString error;
        if (!lngcsv::ReadFile(in, &part, &error)) {
            datatool::printError(error);
            return 1;
        }
        rows += part;
    }
    // A table without rows is refused by the program: building one is a mistake in the sources.
    if (rows.isEmpty()) {
        datatool::printError(QStringLiteral("%1: no rows in %2").arg(output, args.join(QStringLiteral(", "))));
        return 1;
    }
    TLNGLang2System table(QStringLiteral("out"));
    if (!table.SetRows(rows)) {
        datatool::printError(QStringLiteral("%1: %2 rows in all, a table holds at most %3")
                                 .arg(output).arg(rows.size()).arg(LNG_MAX_ROWS));
        return 1;
    }
    QString error;
    if (!table.SaveFile(output, &error)) {
        datatool::printError(error);
        return 1;
    }
    return 0;
}

int lng2csv(const QStringList &arguments)
{
    QStringList args = arguments;
    QString output;
    if (!datatool::takeOutput(args, &output))
        return 2;
    if (args.size() != 1) {
        datatool::printError(QStringLiteral("give exactly one input .lng file"));
        return 2;
    }
    TLNGLang2System table(QStringLiteral("in"));
    QString error;
    if (!table.LoadFile(args.front(), &error)) {
        datatool::printError(error);
        return 1;
    }
    // Rows that csv2lng would refuse are still exported (a maker's table may carry its own
    // types), but said so, so that the way back does not come as a surprise.
    for (int i = 0; i < table.rowCount(); ++i) {
        const QString reason = lngcsv::CheckRow(table.Rows[i]);
        if (!reason.isEmpty())
            datatool::printWarning(QStringLiteral("%1: record %2: %3").arg(args.front()).arg(i + 1).arg(reason));
    }
    if (!lngcsv::WriteFile(output, table.Rows.mid(0, table.rowCount()), &error)) {
        datatool::printError(error);
        return 1;
    }
    return 0;
}

} // namespace

AMPORA_DATATOOL_COMMAND(QStringLiteral("csv2lng"), QStringLiteral("<in.csv> [<more.csv>...] -o <out.lng>"),
                        QStringLiteral("builds a language table from CSV files (joined in the given order); "
                                       "a bad line refuses everything"),
                        &csv2lng);
AMPORA_DATATOOL_COMMAND(QStringLiteral("lng2csv"), QStringLiteral("<in.lng> -o <out.csv>"),
                        QStringLiteral("writes a language table as CSV with the language editor's columns"),
                        &lng2csv);
