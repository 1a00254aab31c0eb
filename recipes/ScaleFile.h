#pragma once
// Binary scale tables (scl/<Model>Scale_<rev>.scl): a plain run of 111-byte records, record k
// describing parameter k. This layer knows the bytes only; loading into a recipe is in
// ScaleRecipe.h. Everything here is independent of the host's float layout and code page.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace scl {
constexpr int RecordSize = 111;
constexpr int NumParWidth = 5;   // SR_MAXCHAR_NumPar
constexpr int NameWidth = 50;    // SR_MAXCHAR_Name
constexpr int UMWidth = 20;      // SR_MAXCHAR_UM

// Field offsets inside one record.
constexpr int OffShow = 0, OffEnabled = 1, OffReadOnly = 2, OffChanged = 3, OffNumPar = 4,
              OffName = 9, OffBinVal = 59, OffDef = 61, OffMax = 63, OffMin = 65, OffUMMax = 67,
              OffUMMin = 77, OffUMDec = 87, OffUM = 89, OffGrp = 109;
}

// One record as stored. Texts are kept as read: NumPar and UM are trimmed by the loader,
// Name is kept whole (trailing blanks included).
struct ScaleRecord
{
    bool Show = false;
    bool Enabled = false;
    bool ReadOnly = false;
    bool Changed = false;
    QString NumPar;
    QString Name;
    uint16_t BinVal = 0;
    uint16_t Def = 0;
    uint16_t Max = 0;
    uint16_t Min = 0;
    long double UMMax = 0;
    long double UMMin = 0;
    uint16_t UMDec = 0;
    QString UM;
    uint16_t Grp = 0;

    bool operator==(const ScaleRecord &o) const;
    bool operator!=(const ScaleRecord &o) const { return !(*this == o); }
};

// x87 80-bit extended precision: 64-bit significand with explicit integer bit, then sign and a
// 15-bit exponent (bias 16383), little-endian. Encoded by arithmetic, never by copying memory.
void encodeExtended80(long double value, unsigned char out[10]);
// False for NaN, infinities and unnormal encodings (value then 0).
bool decodeExtended80(const unsigned char in[10], long double *value);

// Windows-1252 single-byte texts. Characters the code page cannot hold become '?'.
QByteArray toCp1252(const QString &text);
QString fromCp1252(const char *data, int size);
// Cut to width bytes or padded with blanks to it.
QByteArray cp1252Field(const QString &text, int width);

QByteArray encodeScaleRecord(const ScaleRecord &r);
// Decodes one record; NumPar and UM trimmed, Name kept whole. A limit that is not a finite
// number reads as 0 and is named in *problem.
ScaleRecord decodeScaleRecord(const char *data, QString *problem = nullptr);

// Why a record cannot describe a parameter (minimum above maximum, default outside minimum..maximum,
// decimals rule naming no parameter, non-finite limits); empty when it can. maxNumPar bounds the
// decimals reference.
QString scaleRecordFault(const ScaleRecord &r, int maxNumPar);

struct ScaleFileContent
{
    QVector<ScaleRecord> records;   // whole records, every one able to describe its parameter
};

namespace ScaleFile {
// Records are found by a parameter number of one word: no table holds more.
constexpr qint64 MaxRecords = 65536;
// Why a table of `size` bytes cannot be loaded when it must hold at least `needed` records
// (needed < 1: any number of them): empty, more than MaxRecords records, a partial record at the
// end (the file was cut), or fewer records than parameters. Empty when the size is fine.
QString sizeFault(qint64 size, int needed);
// The cheap check, from the file's size alone (nothing is decoded): present, readable and
// sizeFault() empty. The error names the file; for a missing file it is "FIle <path> Not Found".
bool check(const QString &path, int needed, QString *error);
// Reads the first `needed` records of a table that must hold at least that many (needed < 0:
// all records, at least one). The table is refused whole (false, *error naming the file and
// what is wrong, *out empty) when check() refuses it or when a record cannot describe a
// parameter; maxNumPar bounds the decimals rule (records count - 1 when negative).
bool read(const QString &path, int needed, ScaleFileContent *out, QString *error, int maxNumPar = -1);
// Writes all records through a temporary file, so an old table survives a failed write.
bool write(const QString &path, const QVector<ScaleRecord> &records, QString *error);
QString notFoundText(const QString &path);
}
