#include "WaitField.h"

#include "Fonts.h"
#include "Paint.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSpacing = 8; // caption to row
constexpr int kRowSpacing = 10; // box to suffix
constexpr int kBoxHeight = 28;
constexpr int kValueWidth = 30;
constexpr int kBoxPadding = 6; // leading, inside the box
constexpr int kArrowWidth = 15;
constexpr int kArrowHeight = 11;
constexpr int kBoxTrailing = 4;
constexpr qreal kRadius = 6;
constexpr qreal kValueSize = 13;
constexpr int kRepeatDelay = 400;
constexpr int kRepeatInterval = 90;

const QFont &valueFont()
{
    static const QFont font = Fonts::system(kValueSize);
    return font;
}

// One half of the stepper: a small arrow up or down; it repeats while held.
class StepArrow : public QAbstractButton
{
public:
    StepArrow(bool up, QWidget *parent)
        : QAbstractButton(parent)
        , m_up(up)
    {
        setFixedSize(kArrowWidth, kArrowHeight);
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setAutoRepeatDelay(kRepeatDelay);
        setAutoRepeatInterval(kRepeatInterval);
        setAccessibleName(up ? QStringLiteral("More days") : QStringLiteral("Fewer days"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = !isEnabled() ? Theme::text4()
            : isDown()                    ? Theme::text()
                                          : Theme::text2();
        const QPointF c = QRectF(rect()).center();
        const qreal w = 3.5, h = 2.25;
        QPainterPath arrow;
        if (m_up) {
            arrow.moveTo(c.x() - w, c.y() + h);
            arrow.lineTo(c.x(), c.y() - h);
            arrow.lineTo(c.x() + w, c.y() + h);
        } else {
            arrow.moveTo(c.x() - w, c.y() - h);
            arrow.lineTo(c.x(), c.y() + h);
            arrow.lineTo(c.x() + w, c.y() - h);
        }
        painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arrow);
    }

private:
    bool m_up;
};

} // namespace

WaitField::WaitField(QWidget *parent)
    : QWidget(parent)
    , m_up(new StepArrow(true, this))
    , m_down(new StepArrow(false, this))
    , m_caption(new TextView(QStringLiteral("Wait"),
                             {Fonts::system(12, Fonts::Weight::Medium), Theme::text2()}, this))
    , m_suffix(new TextView(QString(), {Fonts::system(13), Theme::text2()}, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addWidget(m_caption);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowSpacing);
    // The box is painted by the field; this spacer keeps its room.
    auto *boxRoom = new QWidget(this);
    boxRoom->setFixedSize(kBoxPadding + kValueWidth + kArrowWidth + kBoxTrailing, kBoxHeight);
    boxRoom->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(boxRoom);
    // Never wrapped: a long suffix is cut with an ellipsis.
    m_suffix->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_suffix, 1);
    column->addLayout(row);
    m_up->raise();
    m_down->raise();

    connect(m_up, &QAbstractButton::clicked, this, [this] { stepBy(+1); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { stepBy(-1); });
}

std::optional<qint64> WaitField::pressed(qint64 days, qint64 minimum, qint64 maximum, int step)
{
    const qint64 next
        = std::clamp<qint64>(std::clamp(days, minimum, maximum) + step, minimum, maximum);
    if (next == days)
        return std::nullopt;
    return next;
}

void WaitField::stepBy(int step)
{
    if (const auto next = pressed(m_days, m_minimum, m_maximum, step))
        Q_EMIT daysEdited(*next);
}

void WaitField::setDays(qint64 days)
{
    if (days == m_days)
        return;
    m_days = days;
    setAccessibleName(QStringLiteral("Wait %1").arg(days));
    update();
}

void WaitField::setRange(qint64 minimum, qint64 maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void WaitField::setSuffix(const QString &suffix)
{
    m_suffix->setText(suffix);
}

QString WaitField::suffix() const
{
    return m_suffix->text();
}

QRect WaitField::box() const
{
    const int top = m_caption->sizeHint().height() + kSpacing;
    return {0, top, kBoxPadding + kValueWidth + kArrowWidth + kBoxTrailing, kBoxHeight};
}

void WaitField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect b = box();
    Paint::fillRounded(painter, b, kRadius, Theme::bg0());
    Paint::innerBorder(painter, b, kRadius, Theme::lineStrong());

    const QString value = QString::number(m_days);
    const qreal w = Fonts::tabularWidth(valueFont(), value);
    painter.setPen(Theme::text());
    const QRectF valueBox(b.left() + kBoxPadding, b.top(), kValueWidth, b.height());
    Fonts::drawTabular(
        painter,
        QPointF(valueBox.center().x() - w / 2,
                Paint::centredBaseline(valueFont(), valueBox.top(), valueBox.height())),
        valueFont(), value);
}

void WaitField::resizeEvent(QResizeEvent *)
{
    const QRect b = box();
    const int x = b.left() + kBoxPadding + kValueWidth;
    m_up->move(x, b.top() + b.height() / 2 - kArrowHeight);
    m_down->move(x, b.top() + b.height() / 2);
}
