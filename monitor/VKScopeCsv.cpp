/*
 * Turns the export table into CSV bytes cell by cell and row by row, then writes them through
 * SafeSaveFile, passing its error text back on failure.
 */
#include "VKScopeCsv.h"
#include "SafeSaveFile.h"


QString VKScopeCsvCell(const QString &cell)
{
    if (cell.isEmpty())
        return QStringLiteral("\"\"");
    // Checked before the comma case: a cell with a quote and a line break gets its quotes doubled
    // but keeps its CR LF.
    if (cell.contains(QLatin1Char('"'))) {
        QString c = cell;
        c.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + c + QLatin1Char('"');
    }
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        QString c = cell;
        // Only the CR LF pair is replaced; a lone CR or LF stays inside the quotes.
        c.replace(QStringLiteral("\r\n"), QString(QChar(11)));
        return QLatin1Char('"') + c + QLatin1Char('"');
    }
    return cell;
}

QByteArray VKScopeCsv(const QVector<QStringList> &rows)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &c : row)
            cells << VKScopeCsvCell(c);
        out += cells.join(QLatin1Char(',')).toUtf8();
        out += "\r\n";
    }
    return out;
}

bool VKScopeWriteCsv(const QString &path, const QVector<QStringList> &rows, QString *error)
{
    SafeSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray data = VKScopeCsv(rows);
    // A short write or a failed commit both discard the temporary file.
    if (f.write(data) != data.size() || !f.commit()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}
