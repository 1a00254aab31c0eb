#pragma once
// The proposal of the fast-settings wizard: the table of writes it offers for a kind of load
// (TFastTuneTab), the rule that fills it (FasttuneFillTable) and the grid model that shows the
// proposal beside the unit's values and lets the user change it (TVKFastTuneGridModel). No
// widgets; the wizard's form shows the model in a table view.
#include "VKParamEditor.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TVKRecipes;
class TVKValue;

struct TFastTuneRecord {
    uint16_t ParNum = 0;
    uint16_t Val = 0;
};

// Entry i: write Vals[i].Val to Vals[i].ParNum and, when Vals2[i].ParNum is not 0, the same value
// to that companion parameter.
class TFastTuneTab
{
public:
    uint16_t CountVals = 0;
    std::vector<TFastTuneRecord> Vals;
    std::vector<TFastTuneRecord> Vals2;
    void Add(uint16_t parNum, uint16_t companion, uint16_t val);
};

namespace VKFastTune {

constexpr int ParCurrentLimit = 17;
constexpr int ParCurrentLimitCompanion = 136;
constexpr int ParLoadVoltage = 37;
constexpr int ParLoadCurrent = 38;
constexpr int ParUnitSize = 62;

// Where a type's current limit takes the load current and the unit size from.
enum class LimitSource { None, Recipe, Unit };

// Current limit (raw) = 10 x the nearest integer to I x 1.1 x 100 / S, halves to even; nothing
// when S is not above 0.
std::optional<long> CurrentLimitRaw(long double loadCurrent, long double unitSize);

// What the current limit is computed from: the load current and unit size in engineering units,
// read from the wizard's recipe-side values and from the unit's, and the raw limits of parameter
// 17 (a proposal outside them is clamped).
struct FillInputs {
    long double recipeCurrent = 0, recipeSize = 0;
    long double unitCurrent = 0, unitSize = 0;
    uint16_t limitMin = 0, limitMax = 0xFFFF;
};

// The proposal for an application type (0..13); type 0 and unknown types give an empty table.
TFastTuneTab FasttuneFillTable(int appType, const FillInputs &in);

} // namespace VKFastTune

// The proposal grid ValsTabelle: one row per entry; columns blank, number, short name, long name,
// the unit's value, the proposed value (the only editable one) and the unit.
class TVKFastTuneGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColBlank = 0, ColNum, ColName, ColDesc, ColUnit, ColProposed, ColUM, ColCount };

    explicit TVKFastTuneGridModel(QObject *parent = nullptr);

    // Shows tab (null: empty grid) for recipe rec; unitWord gives the unit's cached register n.
    void SetTable(TFastTuneTab *tab, TVKRecipes *rec, std::function<uint16_t(int)> unitWord);
    // No rows; the recipe stays for the column captions, which show before a load type is chosen.
    void Clear() { SetTable(nullptr, m_rec, {}); }
    TFastTuneTab *Table() const { return m_tab; }

    // Texts and looks as the grid shows them.
    QString CellText(int row, int column) const;
    // The proposed value differs from the unit's (the cell is red).
    bool Differs(int row) const;
    // The parameter of the row is shown by the recipe's rules (otherwise the row is grey).
    bool RowShown(int row) const;
    TVKValue *ParamOf(int row) const;
    // A value in the parameter's engineering units as text ("Sw" parameters: the item text).
    QString ValueText(const TVKValue &p, uint16_t raw) const;

    // ---- editing (changes the table only, never the recipe) ----
    using EditorKind = TVKEditorKind;
    using EditorRule = TVKEditorRule;
    EditorRule EditorFor(int row) const;
    // An engineering value typed or spun; refused (false) outside the parameter's range.
    bool SetProposedValue(int row, long double v);
    // Item index of a "Sw" parameter's list.
    bool SetProposedItem(int row, int index);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    uint16_t unitWord(int par) const { return m_unitWord ? m_unitWord(par) : 0; }

    TFastTuneTab *m_tab = nullptr;
    TVKRecipes *m_rec = nullptr;
    std::function<uint16_t(int)> m_unitWord;
};
