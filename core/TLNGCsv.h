#pragma once
// The language tables' exchange format: UTF-8 CSV with the columns of the language editor. The
// binary tables (TLNGLang2System.h) are generated from these files and written back to them.
#include "TLNGLang2System.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The editor's (and the CSV files') column headers, in order.
extern const QStringList LNG_CsvHeader;

// CSV exchange files (UTF-8, header LNG_CsvHeader, RFC 4180 quoting). Parsing checks every row:
// a section, key or type longer than 50 units, a text longer than 128, a value outside 0..65535
// or a type other than "txt", "txt_NNN" (1 to 3 digits) and "item" refuses the whole file with
// "<file>:<line>: <reason>". Trailing blanks of every field are dropped.
namespace lngcsv {
bool Parse(const QByteArray &data, const QString &fileName, QVector<TLNGRecord> *rows, QString *error);
// Checks one row as Parse does; empty when it is fine, else the reason.
QString CheckRow(const TLNGRecord &r);
// The canonical text: the value column is filled for "item" and "txt_" rows and for any
// non-zero value, empty otherwise; fields are quoted only when they need it; LF line ends.
QByteArray Format(const QVector<TLNGRecord> &rows);
// The largest language CSV: far more than any table holds. A larger file is refused before it is
// read; no table is exported larger (the export could not be imported again).
qint64 MaxFileSize();
bool ReadFile(const QString &path, QVector<TLNGRecord> *rows, QString *error);
bool WriteFile(const QString &path, const QVector<TLNGRecord> &rows, QString *error);
}
