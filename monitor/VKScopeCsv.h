#pragma once
// The export table as a CSV file: UTF-8 with byte-order mark, CR LF after every line, cells
// separated by commas; empty cells "", quotes doubled and quoted, cells with a comma or a line
// break quoted (CR LF inside becomes a vertical tab).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

QString VKScopeCsvCell(const QString &cell);
QByteArray VKScopeCsv(const QVector<QStringList> &rows);
// Writes the file under a temporary name and renames it; false with a reason on failure.
bool VKScopeWriteCsv(const QString &path, const QVector<QStringList> &rows, QString *error);
