#pragma once
// What the unit's data logger records: up to 10 parameters, each as a 13-byte record of its
// configuration file INIT000.ini, and the editable table of them in the data-logger window.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>

class TVKRecipes;

// One logged parameter; on the wire and in the file: Par, MaxVal high byte, MaxVal low byte, DP,
// Dim, 8 name bytes.
struct TSaveLogConfRecord {
    static constexpr int Size = 13;
    uint8_t Par = 0;
    uint16_t MaxVal = 0;
    uint8_t DP = 0;
    uint8_t Dim = 0;
    std::array<char, 8> Name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

    QByteArray Encode() const;
    // p holds at least Size bytes.
    static TSaveLogConfRecord Decode(const char *p);
    QString NameText() const { return QString::fromLatin1(Name.data(), 8); }
};

// Dim from the decimals: 0 gives 3, 1 gives 6, 2 gives 8, 3 gives 4; -1 for any other.
int VKLogDimFromDP(int dp);

class TVKLogConfTable
{
public:
    static constexpr int MaxRecords = 10;
    static const std::array<uint16_t, 10> AvailableParForLog;

    // Columns of SGLogConfTable.
    enum Column { _COL_Par = 1, _COL_ParAlias = 2, _COL_MaxVal = 3, _COL_DP = 4, _COL_Dim = 5, _COL_Name = 6 };
    struct Row {
        QString cell[7];   // column 0 is the row header
    };

    // recipe: the active model's parameter set (read when a row is filled).
    explicit TVKLogConfTable(std::function<TVKRecipes *()> recipe);

    // Record rows (table rows 1..n).
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    QString Cell(int row, int col) const { return m_rows[row - 1].cell[col]; }
    uint16_t CountLogConfTabItems = 1;
    std::array<TSaveLogConfRecord, MaxRecords> SaveLogConfTab{};

    // "+" and "-": false when the table is at its limit.
    bool AddRow();
    bool DelRow();

    // Column 2's list: the long names of AvailableParForLog, in order.
    QStringList ListItems() const;
    // A list item chosen in row r (1-based). False (row unchanged) when the parameter is missing
    // or its maximum does not fit 16 bits.
    bool ChooseItem(int row, int item);
    // A number typed into column 1 of row r. False (row unchanged, the caller restores the cell)
    // unless it names a parameter of the active model within 1..255 whose maximum fits 16 bits.
    bool TypePar(int row, const QString &text);

    enum class ReadResult { Ok, Missing, Failed };
    // Fills the table from the local copy after checking it whole (CheckConfig). Missing and
    // Failed change nothing; Failed sets *error to what is wrong with the file.
    ReadResult ReadFileConfigLog(const QString &path, QString *error = nullptr);
    // Why a configuration file's bytes are refused: cut (a part of a record after the whole
    // ones, other than the closing "#"), no record, more than 10, or a record that fails
    // RecordFault. Empty when fine; the records are then in *records.
    QString CheckConfig(const QByteArray &data, QVector<TSaveLogConfRecord> *records = nullptr) const;
    // The checks a typed entry gets, applied to a record from a file: a parameter 1..255 of the
    // active model, decimals 0..3 with their Dim code, a maximum the parameter can reach (its
    // maximum, with the decimals multiplied in at most, and 65535), a name without control bytes.
    QString RecordFault(const TSaveLogConfRecord &r) const;

    // Every record row has a parameter number.
    bool AllRowsFilled() const;
    // The records to send, in row order.
    QList<QByteArray> Records() const;

    QString LongName(int par) const;

private:
    bool Fill(int row, int par, bool typed);
    void Resize(int records);

    std::function<TVKRecipes *()> m_recipe;
    QVector<Row> m_rows;
};
