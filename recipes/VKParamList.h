#pragma once
// Behaviour of a table-driven model's parameter list: one row per parameter of the recipe, the
// rows of one group range shown, the recipe value edited with a list or a spin editor, the
// dependency rules run after every accepted edit, and the help text of a parameter. The list form
// (TFormSV3PHList) shows it in a table view; tests drive it without one.
//
// Values are read from the recipe whenever the view asks, so a rebuild shows what is there now;
// an editor the user has open is never refilled by a refresh (see TVKParamListDelegate).
#include "VKParamEditor.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class TVKRecipesSV3PH;
class TVKValue;

class TVKParamListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColBlank = 0, ColNum, ColName, ColDesc, ColValue, ColUM, ColHex, ColGrp, ColShow, ColReadOnly, ColCount };

    explicit TVKParamListModel(TVKRecipesSV3PH *rec = nullptr, QObject *parent = nullptr);

    TVKRecipesSV3PH *Recipe() const { return m_rec; }

    // Rebuilds rows and headers from the recipe (every caller passes 0: full rebuild).
    void VKReadLabel(uint16_t refType = 0);
    // Shows the parameters with Enabled, start <= Grp < end, Show and not ReadOnly; -1, -1 keeps
    // the last range (none before a page set one).
    void VKHideNotUse(int start, int end);
    int ValToShowStart = 0;
    int ValToShowEnd = 0;
    bool RowVisible(int row) const { return row >= 0 && row < m_visible.size() && m_visible[row]; }
    QList<int> VisibleRows() const;
    // Whether the hexadecimal column is shown (OptSVVisulData).
    bool ShowHex() const;

    // Texts of a row as the grid shows them.
    QString CellText(int row, int column) const;
    // Parameter of a row (row = parameter number), or null.
    TVKValue *ParamOf(int row) const;

    // ---- editing ----
    using EditorKind = TVKEditorKind;
    using EditorRule = TVKEditorRule;
    // Only the value column of a parameter that is not read-only is edited.
    bool CanEdit(int row, int column) const;
    EditorRule EditorFor(int row) const;
    // A list choice: the recipe value becomes the value of item `index`.
    void ComboChange(int row, int index);
    // An arrow step of the integer spin: the step's value goes into the live value.
    void SpinClick(int row, double value);
    // The edit is committed (Enter, leaving the cell, a list choice). Numbers must lie within the
    // parameter's engineering range; an empty text or one outside is refused without a message and
    // the recipe keeps its value. Accepted: recipe value stored, recipe marked changed and not in
    // step with the unit, dependency rules applied; a list parameter also re-filters the rows.
    bool CellValidate(int row, const QString &text);
    // Parses a number typed with '.' or ',' (or the locale's separator).
    static bool ParseNumber(const QString &text, long double *v);

    // Repaints every cell from the recipe (an open editor keeps its text).
    void Refresh();

    // ---- grouping (header right-click) ----
    // Column the grid is grouped by, -1 when it is not. The grouped column is taken out of the
    // grid and every group gets a header row with the column's text.
    int GroupColumn = -1;
    // Right click on header cell `shownColumn` of the grid as shown: groups by that column. While
    // grouped the group column is not shown, so an index at or beyond it counts one further;
    // clicking the current group column changes nothing. True when the grouping changed.
    bool HeaderRightClick(int shownColumn);
    struct Group
    {
        QString value;     // the column's text shared by the rows
        QList<int> rows;   // parameter rows, in parameter order
    };
    // The groups in the order shown: numbers by value, other texts alphabetically. Empty when
    // the grid is not grouped.
    QList<Group> Groups() const;

    // Help of a row's parameter: header lines, topics of section "Help_NNN" of the recipe's help
    // file, pictures from the help folder only, and the scale.
    QString LoadHelp(int row) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The shown rows changed (a filter ran).
    void filterChanged();

private:
    QString paramText(int row) const;
    int decimalsOf(const TVKValue &p) const;
    void computeVisible();

    TVKRecipesSV3PH *m_rec = nullptr;
    QStringList m_headers;
    QList<bool> m_visible;
    int m_rows = 0;
};
