#pragma once
// The scale INI text format: one section [P<k>] per parameter k with the keys Num, Def, Min,
// Max, UMMin, UMMax, UM, UMDec, ReadOnly, Show, Grp, Enab (and Name when the record has one).
// A missing key means its default; every section the writer writes holds every key, in that
// order, Enab last. What the writer writes the reader reads back unchanged, and a canonical file
// (no section that holds only defaults) survives INI -> table -> INI byte for byte. The reasons
// a file is refused are worded in the language of the tables (English without them).
#include "ScaleFile.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

struct ScaleIniEntry
{
    QString Num = QStringLiteral("000");
    uint16_t Def = 0;
    uint16_t Min = 0;
    uint16_t Max = 1;
    long double UMMin = 0;
    long double UMMax = 1;
    QString UM = QStringLiteral("-");
    uint16_t UMDec = 0;
    bool ReadOnly = true;
    bool Show = true;
    uint16_t Grp = 0;
    bool Enab = false;
    QString Name;   // optional; blank in every table we author (names live in the language tables)

    bool operator==(const ScaleIniEntry &o) const;
    bool operator!=(const ScaleIniEntry &o) const { return !(*this == o); }
    bool isDefault() const { return *this == ScaleIniEntry(); }
};

struct ScaleIniContent
{
    QMap<int, ScaleIniEntry> entries;   // by parameter number
    QMap<int, int> sectionLine;         // line of each [P<k>] header, for messages
    QSet<int> withEnab;                 // sections that hold the key Enab
};

namespace ScaleIni {
// Files are read whole: a scale INI describes some hundred parameters in about 150 bytes each
// (the largest model's table: some 150 kB). A larger file is none, and no table is exported larger.
constexpr qint64 MaxFileSize = 2 * 1024 * 1024;
// Strict reader: a line that is not blank, a ';' comment, a [P<k>] header or a known key with a
// valid value is refused with "line <n>: <reason>". Numbers take '.' or ',' as decimal mark.
bool parse(const QByteArray &text, ScaleIniContent *out, QString *error);
// As parse, from a file; the error names the file. A missing file, or one over MaxFileSize, is an
// error, and so is a file with a section that lacks Enab (see incompleteFault).
bool readFile(const QString &path, ScaleIniContent *out, QString *error);
// Every export writes each of its sections whole, Enab last: a section without Enab is what a file
// cut at a line end looks like, and is refused ("line <n>: section [P<k>] ..."); empty when every
// section holds it. A cut between two sections leaves whole sections only: see unnamedCount.
QString incompleteFault(const ScaleIniContent &c);
// Parameters 0 .. recordCount - 1 that the file does not name: they take the import's defaults.
int unnamedCount(const ScaleIniContent &c, int recordCount);
// Checks what a table of recordCount records can hold: at least one section, none beyond the
// table, no impossible values (minimum above maximum, default outside minimum..maximum, decimals
// rule naming no parameter).
// Errors carry the line.
bool check(const ScaleIniContent &c, int recordCount, QString *error);

// Sections: AllSections writes one for every entry (the editor's export names every parameter of
// the table, so that an import can tell a file that leaves parameters out); NonDefaultSections
// leaves out entries that hold only defaults (the canonical form of the data sources).
enum Sections { NonDefaultSections, AllSections };
QByteArray format(const QMap<int, ScaleIniEntry> &entries, Sections sections = NonDefaultSections);
bool writeFile(const QString &path, const QMap<int, ScaleIniEntry> &entries, QString *error,
               Sections sections = NonDefaultSections);

// Record of parameter k as the program's import builds it: live value = default, Changed clear,
// an empty identifier becomes k written with three digits (as the table writer does).
ScaleRecord toRecord(const ScaleIniEntry &e, int k);
ScaleIniEntry fromRecord(const ScaleRecord &r);
QVector<ScaleRecord> toRecords(const QMap<int, ScaleIniEntry> &entries, int recordCount);
QMap<int, ScaleIniEntry> fromRecords(const QVector<ScaleRecord> &records);

// Texts (Num, Name, UM): a backslash is written \\, and a control character, or a blank at
// either end, as \xHH, so no value can end its line or lose its blanks to the reader's
// trimming. The reader takes any other backslash as it stands.
QString escapeText(const QString &text);
QString unescapeText(const QString &text);
// Why entry k cannot be written so that it reads back the same (a text beyond its field width
// or outside the table's code page); empty when it can.
QString exportFault(int k, const ScaleIniEntry &e);

// Numbers in the text: '.' always, shortest form that reads back to the same value (down to
// the subnormal limits of the 80-bit format).
QString formatNumber(long double v);
bool parseNumber(const QString &text, long double *v);
}
