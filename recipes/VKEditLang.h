#pragma once
// Behaviour of the scale editor's "Language Text" page: the grid over one language table (the
// active model's or the main one), its editing rules, Insert and Delete, the search, the clipboard,
// "Save Language", and the exchange files (CSV in the data/lng format, spreadsheet with one sheet
// named like the table). TFormEditScale shows it; tests drive it without a window.
//
// The grid holds one table at a time, chosen by the last load or import. Imports replace the
// in-memory table at once (the program's texts change immediately); the .lng file changes only
// with "Save Language", which writes exactly the grid's rows into the table the grid belongs to.
// An import that is cancelled or refused changes nothing: grid, flags and "Save Language".
#include "TLNGCsv.h"
#include "TLNGLang2System.h"

#include "IUnsavedEdits.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QString>
#include <QVector>

class TVKRecipes;
class QWidget;

// SGLanguage: row r is row r of the table (the headers are the model's header data), ten
// columns as LNG_CsvHeader.
class TVKLangTabModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColSection = 0, ColKey, ColType, ColValue, ColLn1, ColCount = ColLn1 + LNG_LANGUAGES };
    static constexpr int ValueMax = 4096;   // range of the "Value" spin

    using QAbstractTableModel::QAbstractTableModel;

    // Texts right-trimmed as the grid shows them.
    void SetRecords(const QVector<TLNGRecord> &rows);
    // The rows as the grid shows them: texts right-trimmed, Value 0 where the cell is empty (what
    // CopyTableToMemory stores).
    QVector<TLNGRecord> GridRecords() const;
    const TLNGRecord &Record(int row) const { return m_rows.at(row); }

    // "Value" shows the row's number only for "item" rows and rows whose type begins with "txt_".
    static bool HasValue(const QString &type);
    bool ValueShown(int row) const;
    QString CellText(int row, int column) const;
    // Every cell is editable but "Value" of a row without a value.
    bool CanEdit(int row, int column) const;
    // An entry: texts as typed, "Value" a whole number 0..4096; refused otherwise.
    bool SetCell(int row, int column, const QString &text);
    QString Hint(int row, int column) const;

    // Inserts an empty row at row (appends when row is past the end); removes a row.
    void InsertRow(int row);
    bool RemoveRowAt(int row);

    // Next cell after (row, column), row by row, whose text holds what (ignoring case); wraps
    // round once. Invalid when none.
    QModelIndex FindNext(const QString &what, int row, int column) const;

    // Clipboard: the cells of a rectangle as tab-separated lines; a paste from (row, column) on
    // through SetCell (rows and columns past the grid are dropped). Returns the cells stored.
    QString CopyText(int top, int left, int bottom, int right) const;
    int PasteText(int row, int column, const QString &text);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A cell was changed by the user (entry, paste, insert or delete).
    void edited();

private:
    QVector<TLNGRecord> m_rows;
};

class TVKEditLang : public QObject, public IUnsavedEdits
{
    Q_OBJECT
public:
    // mainTable: the program's main table (VKConfigurator's when null).
    explicit TVKEditLang(TVKRecipes *rec, TLNGLang2System *mainTable = nullptr, QObject *parent = nullptr);
    ~TVKEditLang() override;

    // Unsaved edits are those "Save Language" would write.
    bool HasUnsavedEdits() const override { return m_saveEnabled; }
    QString UnsavedEditsName() const override;
    bool SaveUnsavedEdits() override { return SaveLanguage(); }

    TVKLangTabModel *Model() { return &m_model; }
    TLNGLang2System *InstrumentTable() const;
    TLNGLang2System *MainTable() const;

    // Which table the grid holds; both false until a table is loaded.
    bool InstrumentLang = false;
    bool MainLang = false;
    bool SaveLanguageEnabled() const { return m_saveEnabled; }
    // " File:" + the file name of the table last shown (empty before).
    QString FileCaption() const { return m_caption; }

    // "Load Language" / "Load Main Language": reads the table's file and shows it. A missing
    // file gives an empty grid that Save then creates; a file that cannot be read gives an empty
    // grid too, but nothing can be saved over it. Returns the rows read.
    int LoadLanguage();
    int LoadMainLanguage();
    // Fills the grid from a table.
    void LangRefresh(const TLNGLang2System &table);
    // "Save Language": the grid into the table it belongs to, then the file.
    bool SaveLanguage();

    void Insert(int row) { m_model.InsertRow(row); }
    bool Delete(int row) { return m_model.RemoveRowAt(row); }

    // Exchange files. The sheet is named like the table the grid holds (the model's unless the
    // main table is shown).
    QString ExportSheetName() const;
    bool ExportXls(const QString &path);
    bool ExportCsv(const QString &path);
    // Imports: every row is checked (lngcsv::CheckRow) before anything changes; a refused file
    // is named with its row in a red message and changes nothing. A file with no rows is refused;
    // one that lacks keys the table holds says how many and replaces the table only on Yes.
    bool ImportInstrXls(const QString &path);
    bool ImportMainXls(const QString &path);
    bool ImportCsv(const QString &path);
    // Reads the rows of a language sheet (header row first); false with *error naming the file,
    // sheet and row.
    // Keys (section and key; with the value for list and value-dependent rows) of held that rows
    // lacks.
    static int MissingKeys(const QVector<TLNGRecord> &held, const QVector<TLNGRecord> &rows);
    static bool ReadSheetRows(const QString &path, const QString &sheet, QVector<TLNGRecord> *rows, QString *error);

    // The same through the file dialogs; a cancelled dialog changes nothing and gives false.
    bool actXlsExport(QWidget *parent = nullptr);
    bool actCsvExport(QWidget *parent = nullptr);
    bool actImportInstrXls(QWidget *parent = nullptr);
    bool actImportMainXls(QWidget *parent = nullptr);
    bool actImportCsv(QWidget *parent = nullptr);

signals:
    // Flags, "Save Language" or the caption changed.
    void stateChanged();

private:
    int load(TLNGLang2System *table, bool main);
    bool takeRows(const QString &path, const QVector<TLNGRecord> &rows, TLNGLang2System *table, bool main);
    void setSaveEnabled(bool on);

    TVKRecipes *m_rec;
    TLNGLang2System *m_main;
    TVKLangTabModel m_model;
    bool m_saveEnabled = false;
    QString m_caption;
};
