/*
 * Lays out and paints a symbol with a text beside it, both as a widget and through static
 * functions that work without one. The two text setters share one private step, which stores the
 * text and the note flag and then brings size, visibility and fade into line. Measuring and
 * painting start from the same text style and text width, so a height reported for a width matches
 * what is drawn at that width.
 */
#include "Notice.h"

#include "Animation.h"
#include "Fade.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Icons.h"
#include "Paint.h"
#include "TextLayout.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

TextStyle textStyle(const Notice::Style &style)
{
    return {.font = Fonts::system(style.size),
            .color = style.tone,
            .lines = style.lines,
            .alignment = Qt::AlignTop | (style.centred ? Qt::AlignHCenter : Qt::AlignLeft)};
}

qreal textWidth(const Notice::Style &style, qreal width)
{
    // The floor of 1 keeps the layout width positive when the box is narrower than the symbol and
    // its gap.
    return qMax<qreal>(1, width - Icons::extent(style.size) - Notice::symbolGap);
}

} // namespace

Notice::Style Notice::underBar()
{
    return {.tone = Theme::red(), .lines = 1, .padding = QMargins(24, 8, 24, 8), .ruled = true};
}

Notice::Notice(const Style &style, QWidget *parent)
    : Notice(QString(), style, parent)
{ }

Notice::Notice(const QString &text, const Style &style, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(style)
{
    // One line has a height of its own; wrapped text depends on the width, and a layout asks for
    // that height only if the policy says so.
    QSizePolicy policy(QSizePolicy::Preferred,
                       style.lines == 1 ? QSizePolicy::Fixed : QSizePolicy::Minimum);
    policy.setHeightForWidth(style.lines != 1);
    setSizePolicy(policy);
    setAccessibleName(text);
    setToolTip(style.lines == 1 ? Paint::plainToolTip(text) : QString());
    if (text.isEmpty())
        hide();
}

void Notice::setText(const QString &text)
{
    say(text, false);
}

void Notice::setNote(const QString &text)
{
    // An empty text drops the note flag too, so the next look is the style's own.
    say(text, !text.isEmpty());
}

Notice::Style Notice::shownStyle() const
{
    if (!m_note)
        return m_style;
    Style quiet = m_style;
    quiet.symbol = QStringLiteral("checkmark.circle.fill");
    quiet.tone = Theme::text2();
    return quiet;
}

void Notice::say(const QString &text, bool note)
{
    // Saying the same thing again must not restart the fade.
    if (text == m_text && note == m_note)
        return;
    // Read before the text is replaced: a change from one message to another in a notice already
    // showing does not fade.
    const bool appearing = m_text.isEmpty() || isHidden();
    m_text = text;
    m_note = note;
    setAccessibleName(text);
    // A cut line keeps all of its words within reach.
    if (m_style.lines == 1)
        setToolTip(Paint::plainToolTip(text));
    updateGeometry();
    update();
    if (text.isEmpty()) {
        hide();
        return;
    }
    show();
    if (appearing && m_style.fade)
        m_fade = fadeIn(this, fadeMs);
}

bool Notice::isFading() const
{
    // The pointer clears itself when the animation is deleted, so a finished fade reads as not
    // running.
    return m_fade && m_fade->isRunning();
}

qreal Notice::heightFor(const QString &text, const Style &style, qreal width)
{
    if (text.isEmpty())
        return 0;
    TextLayout layout;
    layout.layout(text, textStyle(style),
                  textWidth(style, width - style.padding.left() - style.padding.right()));
    // The symbol sets the least height: a text 15 high with a symbol of 18 and padding of 8 above
    // and below gives 34.
    return style.padding.top() + qMax(layout.height(), Icons::extent(style.size))
        + style.padding.bottom();
}

void Notice::paint(QPainter &painter, const QRectF &box, const QString &text, const Style &style)
{
    // The rule is drawn even when there is no text.
    if (style.ruled)
        Hairline::paint(painter, QRectF(box.left(), box.bottom() - 1, box.width(), 1));
    if (text.isEmpty())
        return;
    const QRectF inner = box.adjusted(style.padding.left(), style.padding.top(),
                                      -style.padding.right(), -style.padding.bottom());
    const qreal side = Icons::extent(style.size);
    const TextStyle look = textStyle(style);
    TextLayout layout;
    layout.layout(text, look, textWidth(style, inner.width()));
    qreal left = inner.left();
    // Symbol, gap and text are centred as one group: with 300 of room, a symbol of 16, a gap of 6
    // and a text of 178, the group starts 50 in.
    if (style.centred)
        left += qMax<qreal>(0, (inner.width() - side - symbolGap - layout.naturalWidth()) / 2);
    const qreal line = TextLayout::lineHeight(look.font);
    const qreal textTop
        = style.lines == 1 ? inner.top() + (inner.height() - line) / 2 : inner.top();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Icons::draw(painter, QRectF(left, textTop + (line - side) / 2, side, side), style.symbol,
                style.size, style.tone);
    const qreal textLeft = left + side + symbolGap;
    const qreal textRight = style.centred ? textLeft + layout.naturalWidth() : inner.right();
    // Laid out again at its natural width, because centring within the wider first layout would
    // add a second offset and part the text from the symbol.
    if (style.centred)
        layout.layout(text, look, qMax<qreal>(1, textRight - textLeft));
    layout.draw(painter, QRectF(textLeft, textTop, textRight - textLeft, layout.height()));
    painter.restore();
}

int Notice::heightForWidth(int width) const
{
    if (m_style.lines == 1)
        return QWidget::heightForWidth(width);
    return qCeil(heightFor(m_text, m_style, width));
}

QSize Notice::sizeHint() const
{
    const TextStyle look = textStyle(m_style);
    const qreal across = m_style.padding.left() + Icons::extent(m_style.size) + symbolGap
        + TextLayout::lineWidth(m_text, look) + m_style.padding.right();
    if (m_style.lines == 1)
        return {qCeil(across),
                qCeil(m_style.padding.top() + TextLayout::lineHeight(look.font)
                      + m_style.padding.bottom())};
    const int wide = qCeil(across);
    return {wide, heightForWidth(wide)};
}

QSize Notice::minimumSizeHint() const
{
    const int least = qCeil(m_style.padding.left() + Icons::extent(m_style.size) + symbolGap
                            + m_style.padding.right());
    // The text may shrink to nothing, but the symbol and padding stay. Wrapped text claims no
    // least height here, since that depends on the width.
    return {least, m_style.lines == 1 ? sizeHint().height() : 0};
}

void Notice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_text, shownStyle());
}
