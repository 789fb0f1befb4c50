/*
 * Draws a sequence as a short chain of symbols followed by a text with the number of steps, either
 * as a widget or through the static paint() in a cell of someone else's view. marks() is the
 * shared core: chainFor() picks how many symbols fit and how far apart, and painting, measuring
 * and the help lookup all take their boxes from it. That keeps the tip under the pointer in line
 * with what is painted, provided helpAt() gets the same steps and cell as paint(). The text counts
 * the whole list, including steps whose symbols were left out.
 */
#include "SequenceIcons.h"

#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "StepSymbols.h"
#include "Theme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>

namespace {

constexpr qreal kSymbolSize = 10.5;
constexpr qreal kTextSize = 11.5;
constexpr qreal kTextPadding = 10;
// How tight the step from one symbol to the next may get before a symbol gives way instead.
constexpr qreal kTightestStep = 6;

// Built on the first call and then shared, so Icons::extent() does not run during static
// initialisation.
const StepSymbols::Row &row()
{
    static const StepSymbols::Row row{
        .box = Icons::extent(kSymbolSize), .symbolSize = kSymbolSize, .padding = 2, .connector = 6};
    return row;
}

QFont textFont()
{
    return Fonts::system(kTextSize);
}

// How many symbols are drawn and how far apart, for the closing text to fit after them.
struct Chain
{
    qsizetype drawn = 0;
    qreal step = row().step();
};

// Sets aside the closing text first, then tries from the largest number of symbols down. Each
// number is tried at the normal gap, then squeezed to what is left. With symbols 12 wide, a normal
// gap of 10 and a space of 70, five fail (60 + 40, and squeezed just 2.5 apart), while four fit at
// (70 - 48) / 3 = 7.3.
Chain chainFor(const QList<CampaignStep> &steps, qreal room)
{
    const qreal side = row().box;
    const qreal space
        = room - kTextPadding - Paint::textWidth(textFont(), SequenceIcons::closingText(steps));
    for (qsizetype n = qMin<qsizetype>(steps.size(), SequenceIcons::drawnSteps); n > 0; --n) {
        const qreal symbols = n * side;
        if (symbols + (n - 1) * row().step() <= space)
            return {n, row().step()};
        // A lone symbol has no gap to squeeze, and n - 1 would divide by zero.
        if (n > 1) {
            const qreal step = (space - symbols) / (n - 1);
            if (step >= kTightestStep)
                return {n, step};
        }
    }
    // Not even one symbol fits, or there are no steps: drawn stays 0 and the text stands alone.
    return {};
}

} // namespace

SequenceIcons::SequenceIcons(const QList<CampaignStep> &steps, QWidget *parent)
    : QWidget(parent)
    , m_steps(steps)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SequenceIcons::setSteps(const QList<CampaignStep> &steps)
{
    if (steps == m_steps)
        return;
    m_steps = steps;
    // With a fixed size policy the width follows sizeHint(), so the layout has to ask for it
    // again.
    updateGeometry();
    update();
}

QString SequenceIcons::help(StepType type)
{
    if (type == StepType::message)
        return QStringLiteral("Message");
    // StepRules::name() takes a list and an index, so the type is wrapped in a list of one step.
    CampaignStep step;
    step.type = type;
    return StepRules::name({step}, 0);
}

void SequenceIcons::showHelp(QHelpEvent *event, QWidget *owner, const QString &text)
{
    // An empty text means the pointer is on no symbol, and a tip left from the last one is taken
    // down.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), Paint::plainToolTip(text), owner);
}

QString SequenceIcons::closingText(const QList<CampaignStep> &steps)
{
    if (steps.isEmpty())
        return QStringLiteral("No steps");
    return QString::number(steps.size()) + QStringLiteral(" steps");
}

QList<SequenceIcons::Mark> SequenceIcons::marks(const QList<CampaignStep> &steps, QPointF origin,
                                                qreal room)
{
    const Chain chain = chainFor(steps, room);
    return StepSymbols::marks(steps, chain.drawn, origin, row(), chain.step);
}

qreal SequenceIcons::width(const QList<CampaignStep> &steps)
{
    // Measured from x = 0, so the right edge of the last box is the width of the chain.
    const QList<Mark> drawn = marks(steps, QPointF());
    const qreal icons = drawn.isEmpty() ? 0 : drawn.constLast().box.right();
    const qreal padding = steps.isEmpty() ? 0 : kTextPadding;
    return icons + padding + Paint::textWidth(textFont(), closingText(steps));
}

void SequenceIcons::paint(QPainter &painter, const QRectF &cell, const QList<CampaignStep> &steps)
{
    // The painter may belong to a view that goes on to other cells, so its state is put back at
    // the end.
    painter.save();
    const QList<Mark> drawn = marks(steps, QPointF(cell.left(), cell.center().y()), cell.width());
    StepSymbols::paint(painter, drawn, row());
    qreal x = cell.left();
    if (!drawn.isEmpty())
        x = drawn.constLast().box.right() + kTextPadding;
    const QString text = closingText(steps);
    // Never cut: the text keeps its width even when the cell is tight.
    Paint::textLine(painter,
                    QRectF(x, cell.top(), Paint::textWidth(textFont(), text) + 1, cell.height()),
                    textFont(), Theme::text3(), text);
    painter.restore();
}

QString SequenceIcons::helpAt(const QList<CampaignStep> &steps, const QRectF &cell, QPointF point)
{
    for (const Mark &mark : marks(steps, QPointF(cell.left(), cell.center().y()), cell.width())) {
        if (mark.box.contains(point))
            return help(mark.type);
    }
    return {};
}

QSize SequenceIcons::sizeHint() const
{
    return {qCeil(width(m_steps)), qCeil(qMax(row().box, Paint::lineHeight(textFont())))};
}

bool SequenceIcons::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // rect() is also the cell that paintEvent() uses, so the boxes tested are the boxes drawn.
        showHelp(help, this, helpAt(m_steps, rect(), help->pos()));
        return true;
    }
    return QWidget::event(event);
}

void SequenceIcons::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, rect(), m_steps);
}
