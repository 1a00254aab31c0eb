#pragma once
// Export of the trend scope: the points of channels 1 to 3 as a table (a model over the points the
// scope's store held at the export, nothing copied into cells: whatever the scope does afterwards,
// Clear included, the table and its CSV stay what the export showed), a picture of the scope, and
// saving as CSV or image. Channel 4 is exported while it is on or holds points (switching it off,
// or closing the scope, keeps what it recorded, as for the first three), in three more columns
// after the first nine, so a reader of the three-channel layout finds its columns where they
// always were. A channel 4 that is shown but was never on gets no columns, and the window says so.
#include "VKScopeStore.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <array>

class QLabel;
class QTableView;
class QToolButton;
class QLocale;
class TVKScope;

// The time separator of the locale's settings (":" when its time format shows none).
QString VKLocaleTimeSeparator(const QLocale &locale);

// Rows: header + the longest exported channel, never fewer than before (10 at creation).
class TVKScopeExportModel : public QAbstractTableModel
{
public:
    TVKScopeExportModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_rows); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : Columns(); }
    QVariant data(const QModelIndex &i, int role) const override;
    // Refills from the store's points as they are now: shown channels write their points, hidden
    // ones only size the rows. withChannel4: channel 4 is on and gets its three columns.
    void Fill(const TVKScopeStore *store, const std::array<bool, 4> &shown, bool withChannel4 = false);
    QString Cell(int64_t row, int col) const;
    int64_t Rows() const { return m_rows; }
    int Columns() const { return 3 * m_channels; }
    std::array<QColor, 4> RowGroupColor;

private:
    std::array<TScopePoints, 4> m_points;   // exported points per channel (none for a hidden one)
    int m_channels = 3;
    int64_t m_rows = 10;
};

class TFormScopeExport : public QDialog
{
    Q_OBJECT
public:
    explicit TFormScopeExport(QWidget *parent = nullptr);
    std::array<QColor, 4> RowGroupColor;
    TVKScopeExportModel *Model = nullptr;
    QTableView *SGData = nullptr;
    QLabel *Image = nullptr;
    QLabel *NoteLabel = nullptr;   // why a shown channel has no columns; hidden when none
    QToolButton *AdvToolBarButton1 = nullptr, *AdvToolBarButton2 = nullptr;

    void Fill(const TVKScope &scope, const QPixmap &picture);
    // Whether the scope's channel 4 gets columns in the export.
    static bool ExportsChannel4(const TVKScope &scope);
    // Writes the whole table as CSV; false with the reason in *error.
    bool SaveCsv(const QString &path, QString *error);

private:
    void AdvToolBarButton1Click();
};

extern TFormScopeExport *FormScopeExport;
