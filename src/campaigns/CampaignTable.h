#pragma once

#include "Campaign.h"

#include <QCache>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class OrvaneStore;
class QMenu;
class SpinnerClock;

// The campaigns of the list screen, in the order given: a header row and one row per campaign
// with its status, people, acceptance and reply rates, recent activity and step sequence. A
// click anywhere on a row opens the campaign; each row's context menu opens, pauses or
// resumes, and duplicates it. The rows are worked out once per new list and drawn by one
// widget, so a long list costs only the rows in sight.
class CampaignTable : public QWidget
{
    Q_OBJECT
public:
    // What one row shows, derived from its campaign.
    struct Row
    {
        Campaign campaign;
        QString subtitle;
        std::optional<qint64> acceptance; // percent; none without invitations ("–")
        qint64 replyRate = 0; // percent; 0 without messages
        QList<CampaignStep> steps; // the draft steps when present, else the live ones

        friend bool operator==(const Row &, const Row &) = default;
    };

    // The horizontal place of each column; the header's activity column is 16 points wider
    // than the rows', which moves the header's titles before it to the left.
    struct Columns
    {
        qreal name, status, people, acceptance, replies, activity, sequence; // left edges
        qreal nameWidth, activityWidth;
    };

    static constexpr qreal statusWidth = 84;
    static constexpr qreal peopleWidth = 56;
    static constexpr qreal acceptanceWidth = 70;
    static constexpr qreal repliesWidth = 84;
    static constexpr qreal activityWidth = 104;
    static constexpr qreal activityPadding = 16;
    static constexpr qreal sequenceWidth = 168;
    static constexpr qreal cellSpacing = 12;
    static constexpr QSizeF sparklineSize{88, 20};
    // Room past the last column (the page's right padding) that a long step count may run
    // into: it is never cut.
    static constexpr qreal overflowRoom = 40;

    explicit CampaignTable(OrvaneStore &store, QWidget *parent = nullptr);
    ~CampaignTable() override;

    void setCampaigns(const QList<Campaign> &campaigns);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

    [[nodiscard]] static Row row(const Campaign &campaign);
    [[nodiscard]] static QList<Row> rows(const QList<Campaign> &campaigns);
    // "4 steps · edited yesterday · unpublished changes".
    [[nodiscard]] static QString subtitle(const Campaign &campaign);
    [[nodiscard]] static QString acceptanceText(const Row &row);
    // "25%" and " · 1": the rate, and the count drawn after it in the faint colour.
    [[nodiscard]] static std::pair<QString, QString> repliesText(const Row &row);
    [[nodiscard]] static QColor sparklineColor(const Campaign &campaign);

    [[nodiscard]] static qreal headerHeight();
    [[nodiscard]] static qreal rowHeight();
    [[nodiscard]] Columns columns(bool header) const;
    // The width the columns share: the widget's, less the overflow room.
    [[nodiscard]] qreal tableWidth() const;
    [[nodiscard]] QRectF rowRect(int index) const;
    [[nodiscard]] int rowAt(QPointF point) const;
    [[nodiscard]] int hoveredRow() const { return m_hovered; }
    // The row the keys are on, -1 for none; Return opens it, the menu key gives its menu.
    [[nodiscard]] int currentRow() const { return m_current; }
    void setCurrentRow(int index);
    // What a screen reader says of a row: the name, status and figures as shown.
    [[nodiscard]] QString spokenRow(int index) const;
    [[nodiscard]] bool isBusy(int index) const;

    // The row's context menu, owned by `parent`: "Open", "Pause" or "Resume" (not for a
    // draft; disabled while the campaign is starting or pausing), "Duplicate".
    [[nodiscard]] QMenu *menuFor(int index, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void openRequested(const QString &campaignID);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setHovered(int index);
    void openMenu(int index, const QPoint &globalPos);
    // The ring goes round the current row.
    void ringCurrent();
    void busyChanged();
    [[nodiscard]] qreal totalHeight() const;
    void paintHeader(QPainter &painter) const;
    // What a row shows apart from its hover ground and its status cell, drawn once into a
    // picture: a row's texts, sparkline and symbols change only with a new list.
    [[nodiscard]] const QPixmap &rowPicture(int index) const;
    void paintRowContent(QPainter &painter, int index, const QRectF &box) const;
    void paintRow(QPainter &painter, int index) const;

    QPointer<OrvaneStore> m_store;
    QList<Row> m_rows;
    // The pictures of rows drawn lately, by campaign, each with the row it shows: a refresh
    // that brings the same campaign back reuses it.
    struct Picture
    {
        Row row;
        QPixmap pixmap;
    };
    mutable QCache<QString, Picture> m_pictures;
    mutable QPixmap m_uncached;
    mutable qreal m_picturesRatio = 0;
    mutable qreal m_picturesWidth = 0;
    int m_hovered = -1;
    int m_pressed = -1;
    int m_current = -1;
    SpinnerClock *m_spinner;
};
