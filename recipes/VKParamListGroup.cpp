/*
 * Flat proxy that shows the parameter list as it is or, when the model has a GroupColumn, as one
 * header row per group followed by that group's parameter rows. The layout is a list of entries
 * built from the model's Groups; adopt stores it together with a map from parameter row to grid
 * row and the group titles. Source resets rebuild the layout within a reset and data changes are
 * passed on; after a change of GroupColumn or of cell texts the owner calls Regroup, and
 * GroupsChanged tells whether the layout would differ.
 */
#include "VKParamListGroup.h"
#include "VKParamList.h"
#include <QColor>
#include <QFont>

TVKParamListGroupProxy::TVKParamListGroupProxy(TVKParamListModel *model, QObject *parent)
    : QAbstractProxyModel(parent), m_model(model)
{
    // The source is set before build, which reads the model's rows and groups.
    QAbstractProxyModel::setSourceModel(model);
    adopt(build());
    // The proxy's reset opens with the source's and its layout is rebuilt only once the source has
    // its new rows, so views never see a layout out of step with the rows.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        adopt(build());
        endResetModel();
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                if (m_entries.isEmpty())
                    return;
                // Ungrouped, grid rows equal parameter rows, so the range passes through
                // unchanged.
                if (m_model->GroupColumn < 0) {
                    emit dataChanged(index(tl.row(), tl.column()), index(br.row(), br.column()), roles);
                    return;
                }
                // Grouped, the changed rows may sit anywhere in the grid, so the full height of
                // the changed columns is signalled.
                emit dataChanged(index(0, tl.column()), index(rowCount() - 1, br.column()), roles);
            });
    connect(model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

QVector<TVKParamListGroupProxy::Entry> TVKParamListGroupProxy::build() const
{
    QVector<Entry> entries;
    const QList<TVKParamListModel::Group> groups = m_model->Groups();
    // Ungrouped, every parameter row becomes one entry of group -1.
    if (m_model->GroupColumn < 0) {
        for (int r = 0; r < m_model->rowCount(); ++r)
            entries.append({-1, r});
        return entries;
    }
    for (int g = 0; g < groups.size(); ++g) {
        // A header entry has source -1, which IsGroupRow tests; its members follow, so groups "1"
        // with rows 0, 2 and "2" with row 1 give header, 0, 2, header, 1.
        entries.append({g, -1});
        for (int r : groups[g].rows)
            entries.append({g, r});
    }
    return entries;
}

void TVKParamListGroupProxy::adopt(const QVector<Entry> &entries)
{
    m_entries = entries;
    // Parameter rows without an entry map to grid row -1, so mapFromSource gives an invalid index
    // for them.
    m_gridOfSource = QVector<int>(m_model->rowCount(), -1);
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].source >= 0 && m_entries[i].source < m_gridOfSource.size())
            m_gridOfSource[m_entries[i].source] = i;
    m_groupTitles.clear();
    const int column = m_model->GroupColumn;
    if (column >= 0) {
        const QString head = m_model->headerData(column, Qt::Horizontal).toString().trimmed();
        for (const TVKParamListModel::Group &g : m_model->Groups())
            m_groupTitles << (head.isEmpty() || head == QLatin1String("-") ? g.value : head + QStringLiteral(": ") + g.value);
    }
}

namespace {
template <class E>
bool sameEntries(const QVector<E> &a, const QVector<E> &b)
{
    // Two layouts match only when sizes and every entry's group and source agree.
    bool same = a.size() == b.size();
    for (int i = 0; same && i < a.size(); ++i)
        same = a[i].group == b[i].group && a[i].source == b[i].source;
    return same;
}
}

bool TVKParamListGroupProxy::GroupsChanged() const
{
    // Ungrouped never counts as changed, whatever build would give.
    return m_model->GroupColumn >= 0 && !sameEntries(build(), m_entries);
}

void TVKParamListGroupProxy::Regroup()
{
    const QVector<Entry> entries = build();
    if (sameEntries(entries, m_entries)) {
        // An unchanged layout needs no reset, so open editors and the selection survive and only
        // the data is sent again.
        adopt(entries);   // titles may have changed with the texts
        if (!m_entries.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // A different layout moves rows between positions, so it takes a reset.
    beginResetModel();
    adopt(entries);
    endResetModel();
}

bool TVKParamListGroupProxy::IsGroupRow(int row) const
{
    return row >= 0 && row < m_entries.size() && m_entries[row].source < 0;
}

int TVKParamListGroupProxy::ParamRow(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries[row].source : -1;
}

int TVKParamListGroupProxy::GridRow(int paramRow) const
{
    return paramRow >= 0 && paramRow < m_gridOfSource.size() ? m_gridOfSource[paramRow] : -1;
}

QList<int> TVKParamListGroupProxy::GroupMembers(int row) const
{
    QList<int> out;
    if (!IsGroupRow(row))
        return out;
    // Members are the parameter entries after the header up to the next header or the end.
    for (int i = row + 1; i < m_entries.size() && m_entries[i].source >= 0; ++i)
        out << m_entries[i].source;
    return out;
}

QModelIndex TVKParamListGroupProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    const int src = ParamRow(proxyIndex.row());
    return src < 0 ? QModelIndex() : m_model->index(src, proxyIndex.column());
}

QModelIndex TVKParamListGroupProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const int row = GridRow(sourceIndex.row());
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex TVKParamListGroupProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_entries.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TVKParamListGroupProxy::parent(const QModelIndex &) const { return {}; }

int TVKParamListGroupProxy::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int TVKParamListGroupProxy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_model->columnCount();
}

QVariant TVKParamListGroupProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (!IsGroupRow(index.row()))
        return m_model->data(mapToSource(index), role);
    const int g = m_entries[index.row()].group;
    switch (role) {
    // A header row shows its title in column 0 only; its other columns are empty.
    case Qt::DisplayRole: return index.column() == 0 ? m_groupTitles.value(g) : QVariant();
    case Qt::FontRole: {
        QFont f(QStringLiteral("Tahoma"));
        f.setBold(true);
        return f;
    }
    case Qt::BackgroundRole: return QColor(0xE0, 0xE0, 0xE0);
    default: return {};
    }
}

QVariant TVKParamListGroupProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_model->headerData(section, orientation, role);
}

Qt::ItemFlags TVKParamListGroupProxy::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Header rows are enabled but neither selectable nor editable.
    if (IsGroupRow(index.row()))
        return Qt::ItemIsEnabled;
    return m_model->flags(mapToSource(index));
}
