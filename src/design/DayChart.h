#pragma once

#include "ChartTip.h"

#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// Rounded axis values: a step of 1, 2 or 5 times a power of ten, and a top that is a whole
// number of steps at or above the largest value.
struct NiceAxis
{
    double step = 1;
    double top = 1;
    QList<double> ticks; // 0, step, ..., top

    // About `desired` marks; `integral` keeps the step at 1 or more (counts of people).
    [[nodiscard]] static NiceAxis forMaximum(double maximum, int desired = 4, bool integral = true);
};

// One series of a day chart: a value per day, drawn as stacked bars, a stacked area or a line.
struct ChartSeries
{
    enum class Kind { Bar, Area, Line };

    QString name;
    QColor color;
    QList<double> values; // one per day, oldest first
    Kind kind = Kind::Bar;

    bool operator==(const ChartSeries &) const = default;
};

// The chart layer the screens share: values over days on a value axis with grid lines, day
// labels below, and, under the pointer, a rule at the day with a ChartTip above it.
class DayChart : public QWidget
{
    Q_OBJECT
public:
    struct Tip
    {
        QString title;
        QString value;
    };
    using TipText = std::function<Tip(int day)>;
    using DayLabel = std::function<QString(const QDate &)>;

    explicit DayChart(QWidget *parent = nullptr);
    ~DayChart() override;

    void setDays(const QList<QDate> &days);
    [[nodiscard]] const QList<QDate> &days() const { return m_days; }
    void setSeries(const QList<ChartSeries> &series);
    [[nodiscard]] const QList<ChartSeries> &series() const { return m_series; }

    // Day labels every `stride` days from the first day; 0 shows none.
    void setLabelStride(int stride);
    void setDayLabel(DayLabel label);
    void setBarWidth(qreal ratio); // of a day's width
    void setLineWidth(qreal width);
    // A dot on this series at the hovered day (-1: none).
    void setPointSeries(int index);
    // The tip's text for a day; without it no tip shows.
    void setTipText(TipText text);
    // Distance between the tip and the top of its mark.
    void setTipSpacing(qreal spacing);
    // What a screen reader says for the whole chart, in the host's words: "Replies, last 30
    // days: 45, up 67 %".
    void setSummary(const QString &summary);
    [[nodiscard]] QString summary() const { return m_summary; }

    void setHoveredDay(int day);
    [[nodiscard]] int hoveredDay() const { return m_hovered; }
    [[nodiscard]] ChartTip *tip() const { return m_tip; }

    [[nodiscard]] NiceAxis axis() const;
    [[nodiscard]] QRectF plotRect() const;
    [[nodiscard]] int dayAt(QPointF point) const;
    [[nodiscard]] qreal dayCentre(int day) const;
    [[nodiscard]] qreal yFor(double value) const;
    // The highest point a day's marks reach, in widget coordinates.
    [[nodiscard]] qreal markTop(int day) const;

    [[nodiscard]] static QString defaultDayLabel(const QDate &day);

    QSize sizeHint() const override;

Q_SIGNALS:
    void hoveredDayChanged(int day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The axis and the plot area, worked out once per change of data or size.
    struct Layout
    {
        QSize size;
        NiceAxis axis;
        QRectF plot;
    };
    [[nodiscard]] const Layout &layout() const;
    void invalidate();

    [[nodiscard]] double stackedMaximum() const;
    [[nodiscard]] double stackTop(int day, ChartSeries::Kind kind, int upTo) const;
    [[nodiscard]] qreal axisWidth(const NiceAxis &axis) const;
    void paintGrid(QPainter &painter, const NiceAxis &axis) const;
    void paintBars(QPainter &painter) const;
    void paintAreas(QPainter &painter) const;
    void paintLines(QPainter &painter) const;
    void paintDayLabels(QPainter &painter) const;
    void paintHover(QPainter &painter) const;
    void paintMarks(QPainter &painter) const;
    void placeTip();

    QList<QDate> m_days;
    QList<ChartSeries> m_series;
    int m_stride = 7;
    DayLabel m_dayLabel;
    qreal m_barWidth = 0.6;
    qreal m_lineWidth = 1.75;
    int m_pointSeries = -1;
    TipText m_tipText;
    qreal m_tipSpacing = 4;
    int m_hovered = -1;
    QPointer<ChartTip> m_tip;
    mutable std::optional<Layout> m_layout;
    QPixmap m_marks; // grid, marks and labels, dropped with the data or the size
    QString m_summary;
};
