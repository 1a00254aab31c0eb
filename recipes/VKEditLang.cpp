/*
 * Edits language tables in two layers. TVKLangTabModel is a Qt table model over TLNGRecord rows
 * (section, key, type, value and one text per language) with cell editing, search, copy and paste.
 * TVKEditLang loads the instrument's or the main language table into that model, saves it back,
 * and exports or imports xlsx and CSV files. Each model edit emits edited, which the editor turns
 * into an enabled Save. The InstrumentLang and MainLang flags, set by loading or by an import,
 * decide which table SaveLanguage writes. Every import goes through takeRows, which refuses empty
 * or oversized row sets and asks before dropping keys.
 */
#include "VKEditLang.h"

#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKUtils.h"
#include "TLNGCsv.h"
#include "TLNGText.h"
#include "XlsxBook.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace {

// Only trailing characters up to 0x20 (spaces, tabs, control characters) are removed; leading ones
// stay. For example, "  ab \t" gives "  ab".
QString rightTrimmed(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1].unicode() <= 0x20)
        --e;
    return s.left(e);
}

// Any column other than section, key or type is treated as a language index counted from ColLn1.
// ColValue must never reach this function; CellText and SetCell handle that column before calling
// it.
QString &field(TLNGRecord &r, int column)
{
    switch (column) {
    case TVKLangTabModel::ColSection: return r.Section;
    case TVKLangTabModel::ColKey: return r.Key;
    case TVKLangTabModel::ColType: return r.Tpy;
    default: return r.Ln[column - TVKLangTabModel::ColLn1];
    }
}

TLNGRecord trimmedRecord(const TLNGRecord &in)
{
    TLNGRecord r = in;
    r.Section = rightTrimmed(r.Section);
    r.Key = rightTrimmed(r.Key);
    r.Tpy = rightTrimmed(r.Tpy);
    for (QString &t : r.Ln)
        t = rightTrimmed(t);
    return r;
}

// When the language table has no text, or only "-", the English design text is shown instead.
QString lngText(const char *key, const char *design)
{
    const QString t = LNG_GetString(QStringLiteral("EDITSCALE"), QString::fromLatin1(key));
    return t.isEmpty() || t == QLatin1String("-") ? QString::fromUtf8(design) : t;
}

// Returns false so callers can write "return refuse(...)". The reason is escaped so it is shown as
// plain text.
bool refuse(const QString &why)
{
    VKShowMsg(VKFileReasonText(why).toHtmlEscaped(), VKclAlarm, VKbtOk);
    return false;
}

QString docFolder() { return TVKConfigurator::ProgramPath() + QStringLiteral("doc/"); }

// The file dialogs' titles and filters, in the user's language (read when a dialog opens).
QString XlsTitle() { return lngText("XlsTitle", "Open a Multi XLS file"); }
QString XlsFilter() { return lngText("FilterSpreadsheet", "Spreadsheet") + QStringLiteral(" (*.xlsx)"); }
const QString CsvFilter = QStringLiteral("CSV (*.csv)");

// The dialog opens in the program's doc folder. Every caller treats an empty name as "nothing
// chosen".
QString askFile(bool save, const QString &caption, const QString &filter, const QString &suffix, QWidget *parent)
{
    VKFileRequest req;
    req.mode = save ? VKFileRequest::Save : VKFileRequest::Open;
    req.parent = parent;
    req.caption = caption;
    req.dir = docFolder();
    req.filter = filter;
    req.defaultSuffix = suffix;
    return VKAskFile(req).fileName;
}

} // namespace

// ---------------------------------------------------------------- grid model

void TVKLangTabModel::SetRecords(const QVector<TLNGRecord> &rows)
{
    // Records are right-trimmed on the way in, so cells, searches and saves never see trailing
    // blanks.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const TLNGRecord &r : rows)
        m_rows.append(trimmedRecord(r));
    endResetModel();
}

QVector<TLNGRecord> TVKLangTabModel::GridRecords() const
{
    // Values of rows whose type shows none are zeroed, so hidden values never reach an export or a
    // save.
    QVector<TLNGRecord> out = m_rows;
    for (int r = 0; r < out.size(); ++r)
        if (!ValueShown(r))
            out[r].Value = 0;
    return out;
}

// After trimming, and ignoring case, only "item" or a type starting with "txt_" carries a value.
// For example, "Item " does, "TXT_05" does, and "txt" does not.
bool TVKLangTabModel::HasValue(const QString &type)
{
    const QString t = type.trimmed();
    return t.compare(QLatin1String("item"), Qt::CaseInsensitive) == 0
        || t.startsWith(QLatin1String("txt_"), Qt::CaseInsensitive);
}

bool TVKLangTabModel::ValueShown(int row) const
{
    return row >= 0 && row < m_rows.size() && HasValue(m_rows[row].Tpy);
}

QString TVKLangTabModel::CellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColCount)
        return QString();
    const TLNGRecord &r = m_rows[row];
    if (column == ColValue)
        return ValueShown(row) ? QString::number(r.Value) : QString();
    // The const_cast only lets field serve reads; the record is not changed.
    return field(const_cast<TLNGRecord &>(r), column);
}

bool TVKLangTabModel::CanEdit(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColCount)
        return false;
    return column != ColValue || ValueShown(row);
}

bool TVKLangTabModel::SetCell(int row, int column, const QString &text)
{
    if (!CanEdit(row, column))
        return false;
    TLNGRecord &r = m_rows[row];
    if (column == ColValue) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // Text that is not an integer, or is outside 0..ValueMax, leaves the cell unchanged. An
        // equal value returns true without any signal, so Save is not enabled.
        if (!ok || v < 0 || v > ValueMax)
            return false;
        if (r.Value == v)
            return true;
        r.Value = uint16_t(v);
    } else {
        // For example, "a\r\nb\n" becomes "a b" once joined and right-trimmed.
        QString t = text;
        // A cell holds one line: what a paste or an editor brings in with line breaks is joined.
        t.replace(QLatin1String("\r\n"), QLatin1String(" "));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t = rightTrimmed(t);
        if (field(r, column) == t)
            return true;
        field(r, column) = t;
    }
    // A new type shows or hides the row's value.
    emit dataChanged(index(row, 0), index(row, ColCount - 1));
    emit edited();
    return true;
}

QString TVKLangTabModel::Hint(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    if (column == ColValue && ValueShown(row)) {
        const uint16_t v = m_rows[row].Value;
        // The tip uses language text Ln[1] as its caption and shows the value in decimal and hex.
        // For example, 300 gives 300(Dec) and 012C(Hex).
        return QStringLiteral("<B>") + m_rows[row].Ln[1].toHtmlEscaped() + QStringLiteral(": <br></B>") +
               QString::number(v) + QStringLiteral("(Dec) <br> ") + QString::asprintf("%04X", unsigned(v)) +
               QStringLiteral("(Hex)<br>");
    }
    if (column == ColType)
        return lngText("LangTypeHint", "txt = simple text <br>txt_xx = text with dependace of xx Value <br>item = "
                                       "Description for \"Sw\" item");
    return QString();
}

void TVKLangTabModel::InsertRow(int row)
{
    // A row past the end appends, and a negative row inserts at the top.
    const int at = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, TLNGRecord());
    endInsertRows();
    emit edited();
}

bool TVKLangTabModel::RemoveRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    emit edited();
    return true;
}

QModelIndex TVKLangTabModel::FindNext(const QString &what, int row, int column) const
{
    const qsizetype cells = qsizetype(m_rows.size()) * ColCount;
    if (what.isEmpty() || cells == 0)
        return QModelIndex();
    // Cells are numbered row by row as row*ColCount+column. The search starts at the cell after
    // the given one and wraps around. A negative start gives -1, so the first cell is checked
    // first. The double modulo keeps the position non-negative.
    qsizetype start = (row < 0 || column < 0) ? -1 : qsizetype(row) * ColCount + column;
    for (qsizetype i = 1; i <= cells; ++i) {
        const qsizetype at = ((start + i) % cells + cells) % cells;
        const int r = int(at / ColCount), c = int(at % ColCount);
        if (CellText(r, c).contains(what, Qt::CaseInsensitive))
            return index(r, c);
    }
    return QModelIndex();
}

QString TVKLangTabModel::CopyText(int top, int left, int bottom, int right) const
{
    QStringList lines;
    // The rectangle is clipped to the grid. Cells are joined by tabs and rows by newlines, and a
    // hidden value is copied as an empty cell.
    for (int r = std::max(0, top); r <= bottom && r < m_rows.size(); ++r) {
        QStringList cells;
        for (int c = std::max(0, left); c <= right && c < ColCount; ++c)
            cells << CellText(r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

int TVKLangTabModel::PasteText(int row, int column, const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A trailing line break from the clipboard is dropped so it does not paste an empty cell into
    // the next row.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    int stored = 0;
    const QStringList lines = t.split(QLatin1Char('\n'));
    // Rows and columns beyond the grid are dropped, and no rows are added. The count includes
    // cells whose text was already equal, because SetCell returns true for those.
    for (int i = 0; i < lines.size() && row + i < m_rows.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        for (int j = 0; j < cells.size() && column + j < ColCount; ++j)
            if (SetCell(row + i, column + j, cells[j]))
                ++stored;
    }
    return stored;
}

int TVKLangTabModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int TVKLangTabModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColCount; }

QVariant TVKLangTabModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return CellText(index.row(), index.column());
    case Qt::ToolTipRole: {
        const QString h = Hint(index.row(), index.column());
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    default: return {};
    }
}

QVariant TVKLangTabModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The heads of the exchange files are the format's; the grid shows them in the user's language.
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < LNG_CsvHeader.size()
                   ? QVariant(LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("LangCol") + LNG_CsvHeader.at(section),
                                       LNG_CsvHeader.at(section)))
                   : QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}

Qt::ItemFlags TVKLangTabModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (CanEdit(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TVKLangTabModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return SetCell(index.row(), index.column(), value.toString());
}

// ---------------------------------------------------------------- editor

TVKEditLang::TVKEditLang(TVKRecipes *rec, TLNGLang2System *mainTable, QObject *parent)
    : QObject(parent), m_rec(rec), m_main(mainTable)
{
    // Each model edit enables Save.
    connect(&m_model, &TVKLangTabModel::edited, this, [this] { setSaveEnabled(true); });
    VKRegisterUnsavedEdits(this);
}

TVKEditLang::~TVKEditLang() { VKUnregisterUnsavedEdits(this); }

QString TVKEditLang::UnsavedEditsName() const
{
    QString name = LNG_GetString(QStringLiteral("MSG"), QStringLiteral("EDIT_Name_Lang"));
    // Only an instrument table's name carries the model name.
    if (m_rec && !MainLang)
        name += QStringLiteral(" ") + m_rec->ModelDisplay;
    return name + QStringLiteral(":") + m_caption;
}

TLNGLang2System *TVKEditLang::InstrumentTable() const { return m_rec ? m_rec->Lang2.get() : nullptr; }

TLNGLang2System *TVKEditLang::MainTable() const
{
    // The table given to the constructor comes first, then the configurator's table, then
    // LNG_MainTable.
    if (m_main)
        return m_main;
    if (VKConfigurator && VKConfigurator->Lang2)
        return VKConfigurator->Lang2.get();
    return LNG_MainTable();
}

void TVKEditLang::setSaveEnabled(bool on)
{
    if (m_saveEnabled == on)
        return;
    m_saveEnabled = on;
    emit stateChanged();
}

namespace {
// " File:" before the table's name, in the user's language.
QString fileCaption()
{
    return QLatin1Char(' ') + LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("FileWord"), QStringLiteral("File"))
           + QLatin1Char(':');
}
} // namespace

void TVKEditLang::LangRefresh(const TLNGLang2System &table)
{
    m_caption = fileCaption() + table.FileName;
    m_model.SetRecords(table.AllRows());
    emit stateChanged();
}

int TVKEditLang::load(TLNGLang2System *table, bool main)
{
    if (!table)
        return 0;
    // Told apart before reading: a missing file may be created by Save, a file that is there but
    // could not be read must never be overwritten by the empty grid.
    const bool existed = QFileInfo::exists(table->filePath());
    // Read returns the number of rows read; zero leaves the grid empty.
    const int n = table->Read();
    if (n > 0) {
        LangRefresh(*table);
    } else {
        m_caption = fileCaption() + table->FileName;
        m_model.SetRecords({});
    }
    // An empty read of an existing file disables Save and clears both flags, so SaveLanguage has
    // no table to write. A missing file stays usable, so Save can create it.
    const bool usable = n > 0 || !existed;
    InstrumentLang = usable && !main;
    MainLang = usable && main;
    m_saveEnabled = usable;
    // stateChanged is emitted here even when m_saveEnabled was assigned directly.
    emit stateChanged();
    return n;
}

int TVKEditLang::LoadLanguage() { return load(InstrumentTable(), false); }
int TVKEditLang::LoadMainLanguage() { return load(MainTable(), true); }

bool TVKEditLang::SaveLanguage()
{
    // Save is disabled before writing and re-enabled only on a failed write. With neither flag
    // set, Save stays disabled and nothing is written.
    setSaveEnabled(false);
    TLNGLang2System *table = InstrumentLang ? InstrumentTable() : MainLang ? MainTable() : nullptr;
    if (!table)
        return false;
    // The grid is copied into the table's memory before the file is written.
    table->CopyTableToMemory(m_model);
    if (!table->Save()) {
        setSaveEnabled(true);   // the file is as it was: the user may try again
        return false;
    }
    return true;
}

namespace {
// What a lookup finds a row by: section and key (compared as the lookups compare them), and for
// a row of a list or of a text that varies with a value, the value too.
QString rowIdentity(const TLNGRecord &r)
{
    const lngtext::RowType t = lngtext::rowType(r.Tpy);
    // The NUL separators keep the parts apart, so "ab"+"c" and "a"+"bc" give different identities.
    QString id = lngtext::normalized(r.Section) + QChar(0) + lngtext::normalized(r.Key);
    if (t == lngtext::RowType::Item || t == lngtext::RowType::Variant)
        id += QChar(0) + lngtext::normalized(r.Tpy) + QChar(0) + QString::number(r.Value);
    return id;
}
} // namespace

int TVKEditLang::MissingKeys(const QVector<TLNGRecord> &held, const QVector<TLNGRecord> &rows)
{
    QSet<QString> incoming;
    for (const TLNGRecord &r : rows)
        incoming.insert(rowIdentity(r));
    QSet<QString> missing;
    // Rows with both section and key empty are ignored. Identities are counted once, so held rows
    // A/1, A/2, A/2 against incoming A/1 give 1.
    for (const TLNGRecord &r : held)
        if (!lngtext::trimmed(r.Section).isEmpty() || !lngtext::trimmed(r.Key).isEmpty())
            if (const QString id = rowIdentity(r); !incoming.contains(id))
                missing.insert(id);
    return int(missing.size());
}

bool TVKEditLang::takeRows(const QString &path, const QVector<TLNGRecord> &rows, TLNGLang2System *table, bool main)
{
    if (!table)
        return false;
    // A file with no rows would empty the table, and a save would then write an empty file.
    if (rows.isEmpty())
        return refuse(lngText("ImportNoRows", "%1: no rows: the language table was not replaced").arg(path));
    if (rows.size() > LNG_MAX_ROWS)
        return refuse(QStringLiteral("%1 rows, a language table holds at most %2").arg(rows.size()).arg(LNG_MAX_ROWS));
    // A file cut at a row's end reads as a shorter table: what it lacks is said before it is lost.
    if (const int missing = MissingKeys(table->AllRows(), rows); missing > 0) {
        const QString question =
            lngText("ImportMissingKeys", "%1 lacks %2 of the keys the table %3 holds: replacing the table "
                                         "removes their texts.<BR>Replace the table?")
                .arg(path.toHtmlEscaped())
                .arg(missing)
                .arg(table->FileName.toHtmlEscaped());
        if (VKShowMsg(question, VKclInfo, VKbtYesNo) != VKResYes)
            return false;
    }
    // The grid and the table's memory are replaced, but the file is written only by SaveLanguage.
    // The flags point Save at the table that was imported into.
    m_model.SetRecords(rows);
    table->CopyTableToMemory(m_model);
    m_caption = fileCaption() + table->FileName;
    InstrumentLang = !main;
    MainLang = main;
    m_saveEnabled = true;
    emit stateChanged();
    return true;
}

QString TVKEditLang::ExportSheetName() const
{
    // The sheet is named after the table's TabName, which is the sheet name the imports read, so
    // an export can be imported back.
    const TLNGLang2System *t = MainLang ? MainTable() : InstrumentTable();
    return t ? t->TabName : QString();
}

bool TVKEditLang::ExportXls(const QString &path)
{
    Xlsx::Sheet s;
    s.name = ExportSheetName();
    if (s.name.isEmpty())
        return refuse(path + QStringLiteral(": no language table to name the sheet after"));
    for (int c = 0; c < TVKLangTabModel::ColCount; ++c)
        s.setCell(0, c, LNG_CsvHeader.at(c));
    for (int r = 0; r < m_model.rowCount(); ++r) {
        for (int c = 0; c < TVKLangTabModel::ColCount; ++c) {
            // A value is written as a number only when the row's type shows it, and empty text
            // cells are left unset.
            if (c == TVKLangTabModel::ColValue) {
                if (m_model.ValueShown(r))
                    s.setCell(r + 1, c, double(m_model.Record(r).Value));
                continue;
            }
            const QString t = m_model.CellText(r, c);
            if (!t.isEmpty())
                s.setCell(r + 1, c, t);
        }
    }
    QString error;
    if (!Xlsx::write(path, {s}, &error))
        return refuse(error);
    return true;
}

bool TVKEditLang::ExportCsv(const QString &path)
{
    QString error;
    if (!lngcsv::WriteFile(path, m_model.GridRecords(), &error))
        return refuse(error);
    return true;
}

namespace {
// A text cell, or a number another program made of what was typed ("12" in the Key column).
QString cellText(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}
} // namespace

bool TVKEditLang::ReadSheetRows(const QString &path, const QString &sheet, QVector<TLNGRecord> *rows, QString *error)
{
    Xlsx::Limits limits;
    // A table's spreadsheet packs what its CSV holds: no larger than the largest CSV import.
    limits.maxFileBytes = lngcsv::MaxFileSize();
    // Limits are checked before the sheet is read: the row limit allows one header row plus a full
    // table, and columns beyond the grid are not read.
    limits.maxEntryBytes = 4 * lngcsv::MaxFileSize();   // its sheet unpacked, every cell marked up
    limits.maxRows = LNG_MAX_ROWS + 1;   // the header and a full table
    limits.maxColumns = TVKLangTabModel::ColCount;
    Xlsx::Sheet s;
    if (!Xlsx::readSheet(path, sheet, &s, error, limits))
        return false;
    const auto where = [&](int r) {
        return lngText("XlsWhere", "%1: sheet \"%2\", row %3").arg(path, s.name).arg(r + 1) + QStringLiteral(": ");
    };
    QStringList header;
    for (int c = 0; c < TVKLangTabModel::ColCount; ++c)
        header << cellText(s.cell(0, c)).trimmed();
    // The header is compared after trimming and ignoring case, against LNG_CsvHeader.
    if (header.join(u',').compare(LNG_CsvHeader.join(u','), Qt::CaseInsensitive) != 0) {
        *error = where(0) + QStringLiteral("the header must be %1").arg(LNG_CsvHeader.join(QStringLiteral(", ")));
        return false;
    }
    QVector<TLNGRecord> out;
    for (int r = 1; r < s.rows.size(); ++r) {
        bool any = false;
        for (int c = 0; c < TVKLangTabModel::ColCount; ++c)
            any = any || !cellText(s.cell(r, c)).trimmed().isEmpty();
        // A row is skipped only when all of its cells are blank.
        if (!any)
            continue;   // an empty row of the sheet is no table row
        TLNGRecord rec;
        rec.Section = rightTrimmed(cellText(s.cell(r, TVKLangTabModel::ColSection)));
        rec.Key = rightTrimmed(cellText(s.cell(r, TVKLangTabModel::ColKey)));
        rec.Tpy = rightTrimmed(cellText(s.cell(r, TVKLangTabModel::ColType)));
        const QVariant value = s.cell(r, TVKLangTabModel::ColValue);
        double v = 0;
        bool ok = true;
        // A value may be a number or text, and an empty cell gives 0. NaN, fractions, negatives
        // and values above 65535 stop the import. For example, "3.5" is an error and a blank cell
        // gives 0.
        if (value.typeId() == QMetaType::Double) {
            v = value.toDouble();
        } else if (!cellText(value).trimmed().isEmpty()) {
            v = cellText(value).trimmed().toDouble(&ok);
        }
        if (!ok || !std::isfinite(v) || v != std::floor(v) || v < 0 || v > 65535) {
            *error = where(r) + QStringLiteral("value \"%1\" is not a number from 0 to 65535").arg(cellText(value));
            return false;
        }
        rec.Value = uint16_t(v);
        for (int l = 0; l < LNG_LANGUAGES; ++l)
            rec.Ln[l] = rightTrimmed(cellText(s.cell(r, TVKLangTabModel::ColLn1 + l)));
        // Each row must also pass lngcsv::CheckRow, the check the CSV import uses.
        const QString reason = lngcsv::CheckRow(rec);
        if (!reason.isEmpty()) {
            *error = where(r) + reason;
            return false;
        }
        out.append(rec);
    }
    *rows = out;
    return true;
}

bool TVKEditLang::ImportInstrXls(const QString &path)
{
    TLNGLang2System *t = InstrumentTable();
    if (!t)
        return false;
    QVector<TLNGRecord> rows;
    QString error;
    // The sheet read is the one named after the instrument table's TabName.
    if (!ReadSheetRows(path, t->TabName, &rows, &error))
        return refuse(error);
    return takeRows(path, rows, t, false);
}

bool TVKEditLang::ImportMainXls(const QString &path)
{
    TLNGLang2System *t = MainTable();
    if (!t)
        return false;
    QVector<TLNGRecord> rows;
    QString error;
    if (!ReadSheetRows(path, t->TabName, &rows, &error))
        return refuse(error);
    return takeRows(path, rows, t, true);
}

bool TVKEditLang::ImportCsv(const QString &path)
{
    // A CSV import always replaces the instrument's table.
    TLNGLang2System *t = InstrumentTable();
    if (!t)
        return false;
    QVector<TLNGRecord> rows;
    QString error;
    if (!lngcsv::ReadFile(path, &rows, &error))
        return refuse(error);
    return takeRows(path, rows, t, false);
}

bool TVKEditLang::actXlsExport(QWidget *parent)
{
    // The file dialog opens first, and the export runs only if a file was chosen.
    const QString f = askFile(true, XlsTitle(), XlsFilter(), QStringLiteral("xlsx"), parent);
    return !f.isEmpty() && ExportXls(f);
}

bool TVKEditLang::actCsvExport(QWidget *parent)
{
    const QString f = askFile(true, lngText("CsvSaveTitle", "Save a CSV file"), CsvFilter, QStringLiteral("csv"), parent);
    return !f.isEmpty() && ExportCsv(f);
}

bool TVKEditLang::actImportInstrXls(QWidget *parent)
{
    const QString f = askFile(false, XlsTitle(), XlsFilter(), QStringLiteral("xlsx"), parent);
    return !f.isEmpty() && ImportInstrXls(f);
}

bool TVKEditLang::actImportMainXls(QWidget *parent)
{
    const QString f = askFile(false, XlsTitle(), XlsFilter(), QStringLiteral("xlsx"), parent);
    return !f.isEmpty() && ImportMainXls(f);
}

bool TVKEditLang::actImportCsv(QWidget *parent)
{
    // Unlike the CSV export, this import dialog uses the upper-case suffix "CSV".
    const QString f = askFile(false, lngText("CsvImportTitle", "Import file"), CsvFilter, QStringLiteral("CSV"), parent);
    return !f.isEmpty() && ImportCsv(f);
}
