#pragma once

#include "InboxItem.h"

#include <QAbstractListModel>

#include <optional>

// The rows of the conversation list: the store's visible conversations, in its order, and
// which one is open. A new list with the same conversations in the same order only repaints
// the rows, so the column keeps its place and its hovered row.
class ConversationModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit ConversationModel(QObject *parent = nullptr);

    void setItems(QList<InboxItem> items);
    void setSelectedID(std::optional<QString> id);
    [[nodiscard]] const QList<InboxItem> &items() const { return m_items; }
    [[nodiscard]] const InboxItem &item(int row) const { return m_items.at(row); }
    [[nodiscard]] bool isSelected(int row) const;
    [[nodiscard]] std::optional<int> rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<InboxItem> m_items;
    std::optional<QString> m_selectedID;
};
