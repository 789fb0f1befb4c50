#pragma once

#include "CancelToken.h"
#include "LinkedinStatus.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class KeyValueRow;
class OrvaneStore;
class TextView;

// The day's 24 hours as a row of cells: the sending window's hours already begun are solid,
// those still to come faint and outlined, the rest plain; a thin marker stands at the current
// hour. The marker reaches past the cells at the top and bottom, so the widget is taller than
// the cells by that much on each side.
class HourStrip : public QWidget
{
    Q_OBJECT
public:
    enum class Cell { Outside, Begun, Ahead };

    static constexpr qreal cellsHeight = 24;
    static constexpr qreal overhang = 4;

    explicit HourStrip(QWidget *parent = nullptr);

    // Hours from start up to, not including, end; `now` is a fractional hour (10.5 at 10:30).
    [[nodiscard]] static Cell cell(int hour, qint64 start, qint64 end, qreal now);
    // Where the marker's left edge sits for cells `width` wide.
    [[nodiscard]] static qreal markerX(qreal width, qreal now);

    void setHours(qint64 start, qint64 end);
    void setNow(qreal now);
    [[nodiscard]] qreal now() const { return m_now; }
    [[nodiscard]] QRectF cellRect(int hour) const;
    [[nodiscard]] QRectF markerRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_start = 9;
    qint64 m_end = 17;
    qreal m_now = 0;
};

// The Home page's sending window: whether Velto is sending, the live hour strip (moved on once a
// minute), the hours, the days and the schedule's time zone. Without a status it shows the
// default schedule: 9 to 17, Monday to Friday, the device's zone, resting.
class SendingWindow : public QWidget
{
    Q_OBJECT
public:
    struct Values
    {
        qint64 startHour = 9;
        qint64 endHour = 17;
        QList<qint64> days{1, 2, 3, 4, 5};
        QString timezone;
        bool sendingNow = false;
    };

    explicit SendingWindow(OrvaneStore &store, QWidget *parent = nullptr);
    ~SendingWindow() override;

    [[nodiscard]] static Values values(const std::optional<LinkedinStatus> &status);
    // "Monday to Friday", "Every day", or the days' short names joined by ", " (0 is Sunday;
    // numbers from 7 up wrap around the week).
    [[nodiscard]] static QString days(QList<qint64> days);
    // "09:00 to 17:00".
    [[nodiscard]] static QString hoursText(qint64 start, qint64 end);
    // The fractional hour of `now` in the schedule's time zone, or in the device's when the
    // schedule names no zone this system knows: the window's hours are the schedule's.
    [[nodiscard]] static qreal currentHour(const QDateTime &now, const QString &timezone);

    [[nodiscard]] HourStrip *strip() const { return m_strip; }
    [[nodiscard]] QString stateText() const;
    [[nodiscard]] QColor dotColor() const;
    [[nodiscard]] KeyValueRow *hoursRow() const { return m_hours; }
    [[nodiscard]] KeyValueRow *daysRow() const { return m_days; }
    [[nodiscard]] KeyValueRow *zoneRow() const { return m_zone; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<> minuteLoop(QPointer<SendingWindow> window, Cancellation cancel);
    void refresh();
    // Moves the strip's marker to the clock's current hour.
    void tick();
    void placeStrip();

    OrvaneStore &m_store;
    Values m_values;
    QWidget *m_dot;
    TextView *m_state;
    QWidget *m_stripSlot;
    HourStrip *m_strip;
    KeyValueRow *m_hours;
    KeyValueRow *m_days;
    KeyValueRow *m_zone;
    Cancellation m_ticking;
};
