#pragma once
// Language tables: binary files of fixed 1838-byte records (section, key, type, value and the
// text in six languages), searched linearly.
//
// A table holds its rows whole (Rows) unless it is compact: the model registry keeps 23 tables
// of thousands of rows for the whole run, and six fixed-width UTF-16 texts per row would cost
// megabytes for texts nobody asks for. A compact table keeps, per row, the normalized section and
// key, the type, the value and the active language's text, plus the file's records packed; the
// other languages and the whole rows (editor, Save) are decoded from the packed records on demand.
//
// File layout of one record, little-endian, texts as UTF-16 code units padded with U+0020 and
// no terminator:
//   @0 Section 50 units | @100 Key 50 | @200 Tpy 50 | @300 Value u16 | @302 Ln1..Ln6 128 units each
// A file is a plain run of records. An empty or cut file (a part of a record at the end) or one
// with more rows than a table holds is refused whole; the rows loaded before stay.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>
#include <optional>

class QAbstractItemModel;

constexpr int LNG_MAXCHAR_Section = 50;
constexpr int LNG_MAXCHAR_Key = 50;
constexpr int LNG_MAXCHAR_Tpy = 50;
constexpr int LNG_MAXCHAR_Ln1 = 128;   // the same for Ln2..Ln6
constexpr int LNG_LANGUAGES = 6;
constexpr int LNG_RECORD_SIZE = 1838;
constexpr int LNG_MAX_ROWS = 65535;    // Count is 16 bits wide

struct TLNGRecord
{
    QString Section;
    QString Key;
    QString Tpy;
    uint16_t Value = 0;
    QString Ln[LNG_LANGUAGES];   // Ln[0] is language 1 (Italian), Ln[1] English, Ln[2] German

    bool operator==(const TLNGRecord &o) const;
};

class TLNGLang2System
{
public:
    // Value of parameter n of the active recipe, for the "txt_NNN" rows; nullopt when no recipe
    // is active or n is not one of its parameters (the lookup then answers "-").
    using RecipeValueSource = std::function<std::optional<uint16_t>(int parIndex)>;
    static void SetRecipeValueSource(RecipeValueSource source);

    explicit TLNGLang2System(const QString &tabName);
    // A table that goes away is no longer answered from: the lookups forget it.
    ~TLNGLang2System();
    TLNGLang2System(const TLNGLang2System &) = default;
    TLNGLang2System &operator=(const TLNGLang2System &) = default;

    QString FileName;       // "LNG_" + TabName
    QString FullFileName;   // path used by the last Read
    QString TabName;
    uint16_t Count = 0;     // rows in use; lookups and Save use the first Count of Rows
    QVector<TLNGRecord> Rows;   // the whole rows; empty while the table is compact (see AllRows)
    uint16_t ActiveLang = 1;
    QString PathLang = QStringLiteral("doc/");
    // Program folder with a trailing '/'; empty = VKApplicationPath, or the executable's folder.
    QString ProgramFolder;

    QString filePath() const;   // program folder + PathLang + FileName + ".lng"

    // Loads the file at filePath(). A table name that is not a plain file name (letters, digits,
    // '.', '_', '-', no "..") is refused with a red message. A missing file shows "FIle <path> Not Found" and returns 0;
    // a file that cannot be read, or that CheckFile refuses, shows a red message naming the file
    // and the fault and returns 0; the rows then stay as they were. Returns the number of rows read.
    int Read();
    // Read keeps the compact form instead of whole rows (see the top of this file).
    void SetCompact(bool compact) { m_compactReads = compact; }
    // A compact table's packed records are compressed unless this is off: compressing takes a
    // couple of milliseconds for a large table and saves about three quarters of its bytes.
    void SetCompressPacked(bool compress) { m_compressPacked = compress; }
    // The start-up check of a table read on first use: the name, then CheckFile (present,
    // readable, a size Read would take), without reading the records. A fault is shown as Read
    // shows it, the table keeps its rows and is not read later; otherwise Count is the number of
    // records and the first lookup (or rowCount, AllRows, Save) reads the file.
    bool CheckForFirstUse();
    bool IsPending() const { return m_pending; }
    // Every row whole, decoded from the packed records when the table is compact.
    QVector<TLNGRecord> AllRows() const;
    // Writes the first Count rows to filePath(), atomically. A failure shows a red message
    // naming the file and returns false; the file on disk is then untouched.
    bool Save();
    // Replaces the rows with the editor grid's: every row of the model is a data row (the
    // headers are the model's header data), columns as LNG_CsvHeader (TLNGCsv.h). Texts longer than their
    // field stay whole here and are cut by Save.
    void CopyTableToMemory(const QAbstractItemModel &grid);
    void ChangeLang(int language);

    // Lookups: section and key compare trimmed (characters up to U+0020) and ASCII-lower-cased;
    // texts come back in the active language with trailing blanks removed.
    // On a table without rows GetString, GetStringVariant and GetStringItem answer an empty
    // text; otherwise a missing row answers "-".
    QString GetString(const QString &section, const QString &key) const;
    QString GetStringVariant(const QString &section, const QString &key, int value) const;
    QString GetStringItem(const QString &section, const QString &key, int value) const;
    // 0-based position of the "item" row with that value among the list's rows; -1 when none,
    // 0 when the table has no rows.
    int GetIndexItem(const QString &section, const QString &key, int value) const;
    // Value of the index-th "item" row of the list; 0 when there are fewer.
    int GetValueItemIndex(const QString &section, const QString &key, int index) const;
    // Texts of the list's first consecutive run of "item" rows (the scan goes on past items of
    // other lists and stops at the first row of another type).
    QStringList GetStringItems(const QString &section, const QString &key) const;
    // Text of row `row` in the active language, trailing blanks removed; empty when the active
    // language is not 1..6 or the row does not exist.
    QString iGetRightString(int row) const;

    // Why a table file of `size` bytes is refused whole (empty, cut, more than LNG_MAX_ROWS rows);
    // empty when the size is fine.
    static QString SizeFault(qint64 size);
    // The cheap check, from the file's size alone (nothing is decoded): present, readable and
    // SizeFault() empty. *error names the file ("FIle <path> Not Found" when missing).
    static bool CheckFile(const QString &path, QString *error);
    // Message-free layer (tools and tests): CheckFile, then the rows. On failure *error names the
    // file and the reason and nothing changes.
    bool LoadFile(const QString &path, QString *error);
    bool SaveFile(const QString &path, QString *error) const;
    // A save writes the whole table to a copy beside it and renames that over the table; a save
    // killed before its rename leaves the copy. RemoveSaveLeftovers takes such copies from a
    // tables folder (those of every table save, SafeSaveFile's, and SaveCopyName(path) of
    // LNG_*.lng tables, which earlier versions left): only while no other copy of the program can be
    // saving. Returns the names removed.
    static QString SaveCopyName(const QString &path);
    static QStringList RemoveSaveLeftovers(const QString &folder);
    // Replaces the rows (at most LNG_MAX_ROWS; false and nothing changed when there are more).
    bool SetRows(const QVector<TLNGRecord> &rows);
    int rowCount() const;

    // Codec of one record; decode takes exactly LNG_RECORD_SIZE bytes.
    static QByteArray EncodeRecord(const TLNGRecord &r);
    static TLNGRecord DecodeRecord(const char *data);

private:
    struct CompactRow
    {
        quint32 section = 0, key = 0, text = 0;   // offsets into m_pool
        quint16 sectionLen = 0, keyLen = 0, textLen = 0;
        quint16 value = 0;
        quint16 variantPar = 0;
        quint8 type = 0;
    };
    struct FullView;
    struct CompactView;
    template <class F> auto withRows(F &&f) const;
    void ensureRead() const;
    int readNow();
    bool loadCompact(const QString &path, QString *error);
    void buildIndex(const QByteArray &records);
    // One record's row, the active language's text only, added to index and pool.
    void indexRecord(const char *record, QVector<CompactRow> &index, QString &pool) const;
    void dropCompact();

    bool m_compactReads = false;
    bool m_compact = false;          // the rows live in m_index / m_packed, not in Rows
    bool m_pending = false;          // checked, read at first use
    QByteArray m_packed;             // the file's records, blanks cut (and compressed, see below)
    bool m_compressPacked = true;
    bool m_packedCompressed = true;  // m_packed is compressed
    QVector<CompactRow> m_index;     // one per record, active language
    int m_indexLang = 0;             // the language m_index holds the texts of
    QString m_pool;                  // the normalized sections and keys and the texts
};
