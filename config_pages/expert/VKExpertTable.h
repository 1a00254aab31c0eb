#pragma once
// Behaviour of the Expert tables without a view: one row per enabled parameter of the active
// recipe (number, short and long name, live value, unit, access, the live register word in
// hexadecimal, decimal and binary, group), the refresh that follows the unit's registers, the
// editors of the value column and the writes that go through the running polling thread of the
// model's family. TFormExpertSV3PH and TFormExpertTALIX show it in a table view.
//
// The refresh touches a cell only when its text changes, compares the hexadecimal text first so
// the unit, hexadecimal, decimal and binary columns move only with their register, skips a row
// whose inputs did not change since the last tick, and never rewrites the value cell the user is
// editing.
//
// Writes: every handler first asks CheckOnline (the family's thread exists; otherwise
// "BeOnLine" in navy and nothing is stored or sent). The VK47/VK64 rows are read-only: their
// registers carry two byte-wide parameters behind a write-enable word.
#include "VKParamList.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class IVKTestPoller;
class TVKRecipes;
class TVKValue;

// The adapter of the polling thread that serves a model's Expert page (null for the VK47/VK64,
// whose pages do not write).
IVKTestPoller *VKExpertPollerFor(const QString &modelKey);

class TVKExpertTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Page { SV3PH, TALIX };
    enum Column { Col0 = 0, ColNum, ColName, ColDesc, ColValue, ColUM, ColRW, ColHex, ColDec, ColGrp, ColBin, ColCount };
    using EditorKind = TVKParamListModel::EditorKind;
    using EditorRule = TVKParamListModel::EditorRule;

    explicit TVKExpertTable(Page page, QObject *parent = nullptr);

    // The recipe the table shows (the active one when the page is shown) and the adapter writes
    // go to; the adapter defaults to the model's family (VKExpertPollerFor).
    void SetRecipe(TVKRecipes *rec);
    TVKRecipes *Recipe() const { return m_rec; }
    void SetPoller(IVKTestPoller *poller) { m_poller = poller; m_pollerSet = true; }
    IVKTestPoller *Poller() const;
    // Live register words; by default the active instrument's image (0 without one).
    void SetWordSource(std::function<uint16_t(int)> word) { m_word = std::move(word); }
    uint16_t Word(int n) const;

    // ---- rows ----
    // Rebuilds the rows and headers from the recipe (VKReadLabel).
    void VKReadLabel();
    int Rows() const { return int(m_rows.size()); }
    QString Cell(int row, int column) const;
    // Parameter number read back from the row's number cell; -1 when that is not a number.
    int ParNumOfRow(int row) const;
    TVKValue *ParamOfRow(int row) const;
    // The row of parameter n, -1 when it has none.
    int RowOfPar(int n) const;

    // ---- refresh ----
    // One refresh tick over every row. True when a table-driven pass reached the last parameter.
    bool RefreshTick();
    bool FirstRefresh = false;
    // Row whose value cell the user is editing (-1 none): the refresh leaves its value text alone.
    void SetEditingRow(int row) { m_editingRow = row; }
    int EditingRow() const { return m_editingRow; }
    // Cells rewritten by the last tick (for tests and the benchmark).
    int CellsWritten() const { return m_cellsWritten; }
    // What the family's thread reads is not the checked unit's (its link was lost, its address
    // changed, or the unit there failed the check): the refresh shows none of it and the unit's
    // columns are greyed until a unit passes the check again.
    bool ValuesStale() const { return m_stale; }

    // Text of a value as the refresh shows it (exposed for tests).
    static QString FormatWord(const QString &unit, uint16_t word);
    static QString FormatNumber(long double v, int decimals);

    // ---- editing ----
    bool CanEdit(int row, int column) const;
    // A cell editor may open on the row: it can be edited, a unit that passed its check is on
    // the line (the values are not stale), and the row shows a value the editor can start from.
    bool CanOpenEditor(int row) const;
    // The editor of the row, starting from the value the row shows (the unit's value at the last
    // refresh), never from one the grid has not shown.
    EditorRule EditorFor(int row) const;
    // On line for writes; otherwise shows "BeOnLine" of the recipe's TabName (navy, OK). While
    // the values are stale nothing is written either: the unit on the line is not known to be
    // the checked one (said in red, as the TEST page's link line says it).
    bool CheckOnline() const;
    // The user's actions on the value column. Each checks CheckOnline first; true when a write
    // was posted (CellValidate: when the text was accepted).
    bool ComboChange(int row, int index);
    bool CellValidate(int row, const QString &text);

    // ---- set-value dialog (column 0) ----
    // Asks the new raw value of a working copy; nothing when the user cancelled.
    using ValueAsker = std::function<std::optional<uint16_t>(const QString &title, const TVKValue &copy, TVKRecipes *rec)>;
    // Default: the modal set-value dialog.
    void SetValueAsker(ValueAsker asker) { m_asker = std::move(asker); }
    // Rows without a parameter number are ignored; a read-only parameter shows "ReadOnly"; off
    // line "BeOnLine" comes first. After OK with a changed raw value: one confirmed write; a
    // failure shows in red. True when a write was confirmed.
    bool SetValueClick(int row);

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        int par = -1;          // parameter number (VK rows: index in the built-in set)
        bool vk = false;       // a VK47/VK64 built-in row
        QString cells[ColCount];
        // Inputs of the last tick: the row is skipped while they stay the same.
        bool seen = false;
        uint16_t lastBin = 0, lastWordN = 0, lastWordM = 0;
        int lastM = -1;
        // The word the value cell shows, and whether it shows one and as changed.
        bool shown = false;
        bool shownChanged = false;
        uint16_t shownWord = 0;
        int shownDecimals = 0;
    };
    bool isVK() const;
    bool isSolvara() const;
    QString tabName() const;
    QString text(const QString &key) const;
    void setCell(int row, int column, const QString &text);
    void refreshTableRow(int row, int n);
    void refreshVKRow(int row, int n);
    void showWord(int row, uint16_t word, bool changed, int decimals);
    bool post(int n, uint16_t raw) const;
    // The set point's guard of the C family: true, after its message, when n may not be written now.
    bool setPointRefused(int n) const;
    void showNotOnline() const;
    int decimalsOf(const TVKValue &p) const;

    Page m_page;
    TVKRecipes *m_rec = nullptr;
    IVKTestPoller *m_poller = nullptr;
    bool m_pollerSet = false;
    std::function<uint16_t(int)> m_word;
    ValueAsker m_asker;
    std::vector<Row> m_rows;
    QStringList m_headers;
    int m_editingRow = -1;
    int m_cellsWritten = 0;
    bool m_stale = false;
};
