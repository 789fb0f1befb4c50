/*
 * Keeps the rows and the open conversation's id, and tells the view as little as a change needs: a
 * reset when ids or their order differ, dataChanged when only contents do. The id is stored apart
 * from the rows, so it may name a conversation that is not listed.
 */
#include "ConversationModel.h"

#include <algorithm>

ConversationModel::ConversationModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void ConversationModel::setItems(QList<InboxItem> items)
{
    // Going from A, B to B, A or to A alone is a reset; A, B with a new unread count is not.
    const bool sameRows
        = std::equal(m_items.cbegin(), m_items.cend(), items.cbegin(), items.cend(),
                     [](const InboxItem &a, const InboxItem &b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
        return;
    }
    if (items == m_items)
        return;
    m_items = std::move(items);
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
}

void ConversationModel::setSelectedID(std::optional<QString> id)
{
    if (id == m_selectedID)
        return;
    // The old row is looked up before the id is overwritten, so both the row losing the highlight
    // and the one gaining it repaint. An unlisted id gives no row and no signal.
    const auto before = m_selectedID ? rowOf(*m_selectedID) : std::nullopt;
    m_selectedID = std::move(id);
    const auto after = m_selectedID ? rowOf(*m_selectedID) : std::nullopt;
    for (const auto &row : {before, after}) {
        if (row)
            Q_EMIT dataChanged(index(*row), index(*row));
    }
}

bool ConversationModel::isSelected(int row) const
{
    // The row must be within the list, as at() does not accept others.
    return m_selectedID && m_items.at(row).id == *m_selectedID;
}

std::optional<int> ConversationModel::rowOf(const QString &id) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return int(row);
    }
    return std::nullopt;
}

int ConversationModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ConversationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const InboxItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name();
    case IdRole:
        return item.id;
    default:
        return {};
    }
}
