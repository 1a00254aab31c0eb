#pragma once
// The parameter list as the grid shows it: the rows of TVKParamListModel in parameter order, or,
// once the grid is grouped by a column, a header row per group followed by the group's rows.
// Header rows map to no parameter.
#include <QAbstractProxyModel>
#include <QVector>

class TVKParamListModel;

class TVKParamListGroupProxy : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit TVKParamListGroupProxy(TVKParamListModel *model, QObject *parent = nullptr);

    // Re-reads the model's groups; resets the view only when the rows shown in groups change.
    void Regroup();
    // Whether the model's groups differ from the rows shown (a value moved a row elsewhere).
    bool GroupsChanged() const;
    // Header row of a group (no parameter behind it).
    bool IsGroupRow(int row) const;
    // Parameter row behind a grid row, -1 for a group header.
    int ParamRow(int row) const;
    // Grid row of a parameter row.
    int GridRow(int paramRow) const;
    // Parameter rows of the group whose header is at `row`.
    QList<int> GroupMembers(int row) const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Entry
    {
        int group = -1;    // index into m_groupTitles; -1 when not grouped
        int source = -1;   // parameter row; -1 for a group header
    };
    QVector<Entry> build() const;
    void adopt(const QVector<Entry> &entries);

    TVKParamListModel *m_model;
    QVector<Entry> m_entries;
    QVector<int> m_gridOfSource;
    QStringList m_groupTitles;
};
