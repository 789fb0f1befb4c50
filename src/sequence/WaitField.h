#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class TextView;

// How many days a step waits: the caption "Wait", the number in a box with a stepper beside
// it, and what the days count from. The number only moves by the stepper, one day a press,
// within the range its host gives.
class WaitField : public QWidget
{
    Q_OBJECT
public:
    explicit WaitField(QWidget *parent = nullptr);

    // Each returns early when nothing changes.
    void setDays(qint64 days);
    void setRange(qint64 minimum, qint64 maximum);
    void setSuffix(const QString &suffix);

    [[nodiscard]] qint64 days() const { return m_days; }
    [[nodiscard]] qint64 minimum() const { return m_minimum; }
    [[nodiscard]] qint64 maximum() const { return m_maximum; }
    [[nodiscard]] QString suffix() const;
    [[nodiscard]] QAbstractButton *incrementButton() const { return m_up; }
    [[nodiscard]] QAbstractButton *decrementButton() const { return m_down; }

    // What a press writes, or nothing when it has no effect. A stored value outside the range
    // is brought to the nearest bound first, so a press never writes a value outside it.
    [[nodiscard]] static std::optional<qint64> pressed(qint64 days, qint64 minimum, qint64 maximum,
                                                       int step);

    void stepBy(int step);
    // Writes the value, brought into the range; nothing when it is the value shown.
    void choose(qint64 days);

Q_SIGNALS:
    // A press wrote a new value; the host answers with setDays() of what it stored.
    void daysEdited(qint64 days);

public:
    // The boxed number, in the field's coordinates: where the focus ring goes.
    [[nodiscard]] QRect box() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    qint64 m_days = 0;
    qint64 m_minimum = 0;
    qint64 m_maximum = 30;
    QAbstractButton *m_up;
    QAbstractButton *m_down;
    TextView *m_caption;
    TextView *m_suffix;
    // Digits typed in a row make one number; a pause or another key starts again.
    QString m_typed;
    QElapsedTimer m_lastDigit;
};
