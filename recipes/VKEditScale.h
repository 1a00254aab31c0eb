#pragma once
// Behaviour of the scale-table editor: the scale grid over the active recipe's parameter
// definitions (what each column shows, which entries it accepts and how they are stored), the
// parameter map by group, the revisions list, and the commands (save and load the scale file,
// exports and imports as text, CSV, INI and spreadsheet). TFormEditScale shows it; tests drive
// it without a window.
//
// Edits change the recipe's TVKValue objects at once, so every page sees them; files change only
// through the save and export commands.
#include "IUnsavedEdits.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <cstdint>

class TVKRecipes;
class TVKRecipesSV3PH;
class TVKValue;
class QWidget;

class TVKEditScale;

// The scale grid's model (SVScaleTab): row r is parameter r, 12 columns.
class TVKScaleTabModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColPar = 0, ColDef, ColMin, ColMax, ColUMMin, ColUMMax, ColUM, ColUMDec, ColReadOnly, ColShow, ColGrp, ColEnab, ColCount };

    explicit TVKScaleTabModel(TVKEditScale *editor);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // EditRole: the entry as text, accepted or refused as the editor's CellValidate says;
    // CheckStateRole on the check-box columns: SetCheck.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void Rebuild();
    void RowChanged(int row);

private:
    TVKEditScale *m_ed;
    int m_rows = 0;
};

class TVKEditScale : public QObject, public IUnsavedEdits
{
    Q_OBJECT
public:
    explicit TVKEditScale(TVKRecipes *rec, QObject *parent = nullptr);
    ~TVKEditScale() override;

    // Unsaved edits are those "Save Binary File" would write.
    bool HasUnsavedEdits() const override { return m_saveBin; }
    QString UnsavedEditsName() const override;
    bool SaveUnsavedEdits() override { return SaveBin(); }

    TVKRecipes *Recipe() const { return m_rec; }
    // The recipe as a table-driven one; null for the VK47 and VK64, which have no scale table.
    TVKRecipesSV3PH *Table() const;
    bool HasScaleTable() const { return Table() != nullptr; }

    TVKScaleTabModel *ScaleModel() { return &m_scale; }
    QStandardItemModel *MapModel() { return &m_map; }

    // ---- the grid ----
    // The column names of the exchange files (CSV, text, spreadsheet), which stay the same in
    // every language; HeaderText is a column's head as the grid shows it, in the user's language.
    static const QStringList &Headers();
    static QString HeaderText(int column);
    static const QList<int> &ColumnWidths();
    // Rebuilds the grid from the recipe. False (nothing shown) for a model without a scale table.
    bool VKRefreshScale();
    // "<ModelDisplay> - <Model> - File:<Model>Scale_<ActiveRev>.scl"
    QString ToolbarCaption() const;
    int RowCount() const;
    TVKValue *ParamOf(int row) const;
    // Effective decimals of a row's parameter (UMDecRead).
    int DecimalsOf(int row) const;
    // The cell as the grid shows it (column 0 with its markup, numbers with the locale's
    // separator) and as the exports write it (markup stripped, numbers with '.').
    QString CellText(int row, int column) const;
    QString FileText(int row, int column) const;
    // Entry of an edited cell: refused silently unless the column accepts it; accepted entries
    // are stored in the parameter at once and enable both save commands.
    bool CellValidate(int row, int column, const QString &text);
    // Check-box click in column 8, 9 or 11: stored at once, enables "Save Binary File".
    bool SetCheck(int row, int column, bool checked);
    // A cell click.
    void CellClick(int row, int column);
    int TabRow = -1;
    int TabCol = -1;
    // Unit text of the row resets: the first four characters of what is typed.
    QString UMReset = QStringLiteral("%");
    void SetUMReset(const QString &text);
    // "Reset Val - 0 Dec" (tag 0) and "Reset Val - 1 Dec" (tag 1) on row TabRow.
    bool ResetRow(int tag);

    // ---- the map ----
    static const QStringList &MapHeaders();
    static QStringList MapHeaderTexts();   // as the map shows them, in the user's language
    // Rebuilds the map: one row per Enabled parameter under its group.
    void LoadMap();
    // Parameter of a map row, -1 for a group row.
    int MapParam(const QModelIndex &index) const;
    // Group item of a parameter in the map (invalid when it is not listed).
    QModelIndex MapIndexOf(int param) const;
    // The map as one flat table (group rows, then their parameters), for printing.
    QStandardItemModel *MapTable();

    // ---- revisions ----
    QStringList ReadRevisions() const;

    // ---- commands ----
    bool SaveBinEnabled() const { return m_saveBin; }
    bool SaveBinAndExtendEnabled() const { return m_saveExtend; }
    bool SaveBin();
    bool SaveBinAndExtend();
    bool LoadBin();

    QString CsvText() const;
    QString TabText() const;
    bool ExportText(const QString &path);
    bool ExportCsv(const QString &path);
    bool ExportIni(const QString &path);
    bool ImportIni(const QString &path);
    // Sheet of the exchange: named like the recipe's language table.
    QString SheetName() const;
    bool ExportExcel(const QString &path);
    bool ImportExcel(const QString &path);
    // The same through the file dialogs; a cancelled dialog does nothing and gives false.
    bool actExpTxt(QWidget *parent = nullptr);
    bool actExpCsv(QWidget *parent = nullptr);
    bool actExpIni(QWidget *parent = nullptr);
    bool actImpIni(QWidget *parent = nullptr);
    bool actExpExcel(QWidget *parent = nullptr);
    bool actImpExcel(QWidget *parent = nullptr);
    // The recipe report without its read-only parameters.
    void actPrintSwValue();

signals:
    void actionsChanged();
    void gridRebuilt();
    void mapRebuilt();
    // Progress of a grid build over parameters 0 .. max (the main window's PBRecLoad);
    // position -1 ends it.
    void progress(int position, int maximum);

private:
    void enableSaves(bool both);
    void storeRow(TVKValue &p, int column, long double value, const QString &text);
    bool writeText(const QString &path, const QString &text);
    QString askFile(bool save, const QString &caption, const QString &dir, const QString &filter,
                    const QString &suffix, QWidget *parent) const;

    TVKRecipes *m_rec;
    TVKScaleTabModel m_scale;
    QStandardItemModel m_map;
    QStandardItemModel m_mapTable;
    bool m_saveBin = false;
    bool m_saveExtend = true;
};

// Integer entry of the grid: a text that is not a number counts as 0.
long long VKScaleIntOf(const QString &text);
// value x 10^d as stored, without the binary noise of the multiplication (6553.5 x 10 is 65535).
long double VKScaleStored(long double shown, int decimals);
