#pragma once

#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QStyledItemDelegate>

class ConversationModel;
struct InboxItem;

// Paints one conversation of the list: avatar, name and time, the role line, and the campaign
// line with the unread count and dot; the open conversation on the selected ground with a blue
// bar, a hovered one a shade lighter. All rows are one height.
class ConversationRow : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ConversationRow(ConversationModel &model, QObject *parent = nullptr);

    [[nodiscard]] static int rowHeight();
    // The campaign line's leading text: the campaign, else "One-off message".
    [[nodiscard]] static QString campaignText(const InboxItem &item);
    // The role, else the state in words.
    [[nodiscard]] static QString roleText(const InboxItem &item);
    // The unread figure beside the dot: only from two replies on.
    [[nodiscard]] static QString unreadFigure(const InboxItem &item);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    // A remote picture arrived: the rows showing it repaint.
    void pictureArrived();

private:
    [[nodiscard]] QImage picture(const InboxItem &item) const;
    [[nodiscard]] QString timeText(const QString &lastAt) const;
    // One line cut to `width`, laid out once and kept.
    [[nodiscard]] QStaticText line(const QFont &font, const QString &text, qreal width) const;
    void drawLine(QPainter &painter, QPointF baseline, const QFont &font,
                  const QStaticText &text) const;

    ConversationModel &m_model;
    mutable QHash<QString, QImage> m_demoPictures;
    // Row times of the current minute: "Yesterday" and the weekdays move on with the clock.
    mutable QHash<QString, QString> m_times;
    mutable qint64 m_timesMinute = -1;
    mutable QHash<QString, QStaticText> m_lines;
};
