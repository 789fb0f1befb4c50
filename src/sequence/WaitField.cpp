/*
 * Shows a number of days in a painted box with two arrow buttons, and turns clicks, keys and
 * accessibility requests into proposed values. User input ends in stepBy() or choose(), which
 * bring the value into the range and emit daysEdited() without storing it. The number on screen
 * changes once the host calls setDays(), which emits nothing back, so the exchange cannot loop.
 * The box and the arrows are placed by hand over a spacer in the layout, so their sizes must
 * agree.
 */
#include "WaitField.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "KeyboardList.h"
#include "Paint.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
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
constexpr int kPageStep = 7; // Page Up and Page Down move a week
constexpr qint64 kTypingPause = 1000; // ms between digits that still make one number
constexpr qreal kArrowRingRadius = 3;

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
        setFocusPolicy(Qt::TabFocus);
        // While the button is held, clicked() fires again after the delay and then at each
        // interval, so every repeat is one more step.
        setAutoRepeat(true);
        setAutoRepeatDelay(kRepeatDelay);
        setAutoRepeatInterval(kRepeatInterval);
        const QString name = up ? QStringLiteral("More days") : QStringLiteral("Fewer days");
        setAccessibleName(name);
        setToolTip(Paint::plainToolTip(name));
        FocusRing::attach(this, kArrowRingRadius);
        KeyboardList::pressOnReturn(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = !isEnabled() ? Theme::text4()
            : isDown()                    ? Theme::text()
                                          : Theme::text2();
        // The arrow is an open stroke around the centre, 7 wide and 4.5 high, and its tip points
        // up or down.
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

// The field as a spin box: "Wait", its number of days and what they count from.
class WaitAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit WaitAccessible(WaitField *field)
        : QAccessibleWidget(field, QAccessible::SpinBox)
    { }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return QStringLiteral("Wait");
        case QAccessible::Value:
            return QString::number(field()->days());
        case QAccessible::Description:
            return field()->suffix();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    // Assistive tools reach the value methods below through this cast; without it the field would
    // offer no value to read or set.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return field()->days(); }
    // Takes the same path as typing: the value is clamped and proposed to the host, and the field
    // changes when the host answers.
    void setCurrentValue(const QVariant &value) override { field()->choose(value.toLongLong()); }
    QVariant maximumValue() const override { return field()->maximum(); }
    QVariant minimumValue() const override { return field()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    WaitField *field() const { return static_cast<WaitField *>(object()); }
};

QAccessibleInterface *waitFactory(const QString &className, QObject *object)
{
    // The class name is compared as a string, so renaming the class means changing it here too. A
    // null result leaves the object to Qt's other factories.
    if (className == QLatin1String("WaitField") && object && object->isWidgetType())
        return new WaitAccessible(static_cast<WaitField *>(object));
    return nullptr;
}

} // namespace

WaitField::WaitField(QWidget *parent)
    : QWidget(parent)
    , m_up(new StepArrow(true, this))
    , m_down(new StepArrow(false, this))
    , m_caption(new TextView(QStringLiteral("Wait"),
                             {Fonts::system(12, Fonts::Weight::Medium), Theme::text2()}, this))
    , m_suffix(new TextView(QString(), {Fonts::system(13), Theme::text2()}, this))
{
    // A static initialiser runs once, so the factory is installed with the first field and not
    // again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(waitFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // The ring follows the number box, not the whole widget with its caption and suffix.
    FocusRing::attach(this, {kRadius, [](const QWidget *control) {
                                 return KeyboardList::fitRing(
                                     control,
                                     QRectF(static_cast<const WaitField *>(control)->box()));
                             }});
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
    // Presses on the spacer go through to the field beneath it.
    boxRoom->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(boxRoom);
    // Never wrapped: a long suffix is cut with an ellipsis.
    m_suffix->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_suffix, 1);
    column->addLayout(row);
    // The spacer was created after the arrows and would be stacked above them, so they are brought
    // back to the front.
    m_up->raise();
    m_down->raise();

    connect(m_up, &QAbstractButton::clicked, this, [this] { stepBy(+1); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { stepBy(-1); });
}

// Clamps before and after the step, and needs a minimum no greater than the maximum. In a range of
// 0 to 30, a stored 45 gives 30 on +1 and 29 on -1; 28 with a step of 7 gives 30; 30 on +1 stays
// 30 and returns nothing.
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

void WaitField::choose(qint64 days)
{
    const qint64 next = std::clamp(days, m_minimum, m_maximum);
    if (next != m_days)
        Q_EMIT daysEdited(next);
}

// Stores the value as given, without clamping, so the field can show a number outside its range
// until the next edit.
void WaitField::setDays(qint64 days)
{
    if (days == m_days)
        return;
    m_days = days;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, days);
        QAccessible::updateAccessibility(&changed);
    }
    update();
}

void WaitField::keyPressEvent(QKeyEvent *event)
{
    const bool plain
        = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const QString text = event->text();
    // isDigit() also accepts digits of other scripts; the bound of 128 keeps this to 0 to 9.
    if (plain && text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128) {
        if (m_typed.isEmpty() || !m_lastDigit.isValid() || m_lastDigit.elapsed() > kTypingPause)
            m_typed.clear();
        m_typed.append(text);
        // A number past the range starts again from the digit just typed.
        if (m_typed.toLongLong() > m_maximum)
            m_typed = text;
        // Restarted at each digit, so the pause is measured from the previous digit and not from
        // the first.
        m_lastDigit.start();
        choose(m_typed.toLongLong());
        return;
    }
    // Any key that is not a plain digit ends the number being typed, even one the field does not
    // handle.
    m_typed.clear();
    if (!plain) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(+1);
        break;
    case Qt::Key_Down:
        stepBy(-1);
        break;
    case Qt::Key_PageUp:
        stepBy(+kPageStep);
        break;
    case Qt::Key_PageDown:
        stepBy(-kPageStep);
        break;
    default:
        // Keys without a meaning here go to the base class, which lets them travel on to the
        // parent.
        QWidget::keyPressEvent(event);
        return;
    }
}

void WaitField::focusOutEvent(QFocusEvent *event)
{
    // Digits typed after the focus returns start a new number.
    m_typed.clear();
    QWidget::focusOutEvent(event);
}

// Does not touch the stored days or emit anything; a value now outside the range is corrected by
// the next step or choice.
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

// Repeats by calculation what the layout does with the caption, spacing and spacer. The width is 6
// + 30 + 15 + 4 = 55, the same sum as the spacer's, and both must change together.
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
    // The number is centred by its own width within the 30 pixels left of the arrows, so it stays
    // centred as digits come and go.
    Fonts::drawTabular(
        painter,
        QPointF(valueBox.center().x() - w / 2,
                Paint::centredBaseline(valueFont(), valueBox.top(), valueBox.height())),
        valueFont(), value);
}

// The arrows are in no layout, so they are placed here. They meet at the middle of the box: at a
// height of 28 the upper one covers 3 to 14 and the lower one 14 to 25, both starting 36 from the
// left.
void WaitField::resizeEvent(QResizeEvent *)
{
    const QRect b = box();
    const int x = b.left() + kBoxPadding + kValueWidth;
    m_up->move(x, b.top() + b.height() / 2 - kArrowHeight);
    m_down->move(x, b.top() + b.height() / 2);
}
