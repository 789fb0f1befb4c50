#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

// A run of daily counts as a calendar grid: a column per week, Monday at the top, today's week
// on the right. Each square takes one of five steps of blue by its share of the largest count;
// today is outlined, and the square under the pointer is outlined with a tip naming its day and
// count. Abbreviated month names under the grid mark where months begin. "Today" is the date of
// Clock::shared().now().
class Heatmap : public QWidget
{
    Q_OBJECT
public:
    // The grid for one width, in column-major order (index = column * 7 + row).
    struct Layout
    {
        QList<qint64> cells; // padding cells hold -1, the others a day's count
        int lead = 0; // padding cells before the first day
        int weeks = 0;
        qreal cell = 4; // the side of one square
        qreal gap = 0;

        // The square under `point` (grid coordinates); each square owns the gap to its right
        // and below it. Padding and points off the grid give none.
        [[nodiscard]] std::optional<int> index(QPointF point) const;
        [[nodiscard]] QPointF origin(int index) const;
    };

    struct MonthStart
    {
        int column = 0;
        QString name;
        bool operator==(const MonthStart &other) const = default;
    };

    struct Hover
    {
        int index = 0;
        QPointF point; // the pointer in the canvas's own coordinates
    };

    struct Tip
    {
        QString title;
        QString value;
        QPointF position; // top-left of the box in the heat map
    };

    static constexpr qreal margin = 2; // the grid sits this far in from the canvas's edges

    explicit Heatmap(QWidget *parent = nullptr);
    Heatmap(const QList<qint64> &values, qreal gap, qreal maxCell, QWidget *parent = nullptr);

    // One count per day, oldest first; the last is today.
    void setValues(const QList<qint64> &values);
    [[nodiscard]] const QList<qint64> &values() const { return m_values; }
    void setGap(qreal gap);
    [[nodiscard]] qreal gap() const { return m_gap; }
    void setMaxCell(qreal maxCell);
    [[nodiscard]] qreal maxCell() const { return m_maxCell; }
    // What a screen reader says for the whole grid, in the host's words (its total and streak).
    void setSummary(const QString &summary);
    [[nodiscard]] QString summary() const { return m_summary; }

    // From no activity to the most.
    [[nodiscard]] static const std::array<QColor, 5> &steps();
    [[nodiscard]] static int step(qint64 count, qint64 largest);
    // The largest count, never less than 1.
    [[nodiscard]] static qint64 largest(const QList<qint64> &values);
    // Monday 0 to Sunday 6.
    [[nodiscard]] static int row(const QDate &day);
    [[nodiscard]] static Layout layout(const QList<qint64> &values, qreal width, qreal gap,
                                       qreal maxCell, const QDate &today);
    [[nodiscard]] static QList<MonthStart> monthStarts(const Layout &layout, qsizetype days,
                                                       const QDate &today);
    // The date as the locale writes a day: abbreviated weekday, day and abbreviated month.
    [[nodiscard]] static QString dayTitle(const QDate &day);

    // For the current width and day.
    [[nodiscard]] Layout layout() const;
    [[nodiscard]] QDate today() const;
    [[nodiscard]] std::optional<Hover> hover() const { return m_hover; }
    [[nodiscard]] std::optional<Tip> tip() const;
    [[nodiscard]] qreal canvasHeight(const Layout &layout) const;
    // Where each month's name is drawn, for the current width and day; a name that would run
    // past the right edge moves left to end there.
    [[nodiscard]] QList<std::pair<QRectF, QString>> monthLabels() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHover(std::optional<Hover> hover);

    QList<qint64> m_values;
    qreal m_gap = 3;
    qreal m_maxCell = 18;
    std::optional<Hover> m_hover;
    QString m_summary;
};
