#pragma once
// A minimal .xlsx (Office Open XML spreadsheet) writer and reader: named sheets of text and
// number cells, nothing else (no styles, formulas or formats). Written as our own small package
// (content types, relationships, workbook, one part per sheet, inline strings) in a zip
// (XlsxZip.h). The reader accepts what other programs write: it finds a sheet by name through the
// workbook and its relationships, reads shared strings, inline strings and numbers, places each
// cell by its reference (gaps stay empty) and ignores styles.
//
// Files from outside are not trusted: the file, every zip entry and the sheet have size limits,
// and a refused file gives an error naming it and the reason.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Xlsx {

// One sheet: rows[r][c] is row r + 1, column c + 1 of the spreadsheet (A1 is rows[0][0]).
// A cell is a QString (text), a double (number) or an invalid QVariant (empty). Rows may be of
// different lengths.
struct Sheet
{
    QString name;
    QVector<QVector<QVariant>> rows;

    QVariant cell(int row, int column) const;
    void setCell(int row, int column, const QVariant &value);
};

struct Limits
{
    qint64 maxFileBytes = 64ll * 1024 * 1024;    // the whole file
    qint64 maxEntryBytes = 32ll * 1024 * 1024;   // one unpacked part
    int maxRows = 100000;
    int maxColumns = 256;
};

// Writes the sheets, in order, to path through a temporary file: an existing file is replaced
// only when the new one is complete. Sheet names must be 1 to 31 characters without
// []:*?/\ and unique (ignoring case).
bool write(const QString &path, const QVector<Sheet> &sheets, QString *error);

// The names of the sheets in workbook order.
bool sheetNames(const QString &path, QStringList *names, QString *error, const Limits &limits = {});

// Reads the sheet called name (compared without regard to case). False with *error (file name
// and reason) when the file is not a readable spreadsheet, the sheet is missing, malformed or
// larger than the limits.
bool readSheet(const QString &path, const QString &name, Sheet *out, QString *error,
               const Limits &limits = {});

// "A1"-style reference of a 0-based cell, and back (false for a malformed reference).
QString cellReference(int row, int column);
bool parseCellReference(const QString &ref, int *row, int *column);

} // namespace Xlsx
