#pragma once
// Parameter list of a table-driven model, docked by the list Simple pages beside their menus:
// the grid of the recipe's parameters (one group range shown), an editor in the value column and
// the help of the selected parameter below. The behaviour is TVKParamListModel's.
#include <QModelIndex>
#include <QWidget>
#include <cstdint>

class QLabel;
class QScrollArea;
class QSplitter;
class QTableView;
class TVKParamListDelegate;
class TVKParamListGroupProxy;
class TVKParamListModel;
class TVKRecipes;
class TVKRecipesSV3PH;

class TFormSV3PHList : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSV3PHList(TVKRecipesSV3PH *rec, QWidget *parent = nullptr);
    ~TFormSV3PHList() override;

    // Rebuilds the grid from the recipe (after New, Open, Upload).
    void VKReadLabel(uint16_t refType = 0);
    // Shows one group range (start included, end excluded); -1, -1 keeps the last one.
    void VKHideNotUse(int start, int end);

    TVKParamListModel *Model() const { return m_model; }
    // The rows as the grid shows them (group headers included while grouped).
    TVKParamListGroupProxy *GridModel() const { return m_grid; }
    // Grid index of a parameter's cell.
    QModelIndex GridIndex(int paramRow, int column) const;
    // Header right-click at a column of the grid: groups the grid by it (see
    // TVKParamListModel::HeaderRightClick).
    void HeaderRightClicked(int logicalColumn);
    TVKRecipesSV3PH *Recipe() const;

    QTableView *TabellaStrum = nullptr;
    QSplitter *Splitter = nullptr;
    QScrollArea *ScrollHelp = nullptr;
    QLabel *pnlHelp = nullptr;

    // Makes AssegnaRicetta create this form for every table-driven model (once, at start-up).
    static void InstallFactory();

signals:
    // The form is closing: the guided page refreshes its summary.
    void summaryRefreshRequested();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void applyFilter();
    void regroup();
    void applyColumns();
    void loadHelp();
    void moveDown();

    TVKParamListModel *m_model = nullptr;
    TVKParamListGroupProxy *m_grid = nullptr;
    TVKParamListDelegate *m_delegate = nullptr;
    bool m_regroupPending = false;
};

// The list form of a recipe (its PSimpleList); null unless the active recipe's guided page is a
// list page (SOLVARA type or TALIX PC type).
TFormSV3PHList *GetSimpleList(TVKRecipes *rec);
