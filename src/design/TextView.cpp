/*
 * Shows a text laid out by a TextLayout, and lets the pointer select and copy from a block.
 * Setters store into the text or style and then call changed(), which repaints and, where the size
 * may differ, asks for new geometry. Painting, hit testing and the line queries share one layout
 * at the current width, while size hints measure other widths in a second one. The selection is
 * two offsets into the text, an anchor and a cursor, which may stand in either order.
 */
#include "TextView.h"

#include "Fonts.h"
#include "Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>

TextView::TextView(QWidget *parent)
    : TextView(QString(), {.font = Fonts::system(13), .color = Theme::text()}, parent)
{ }

TextView::TextView(const QString &text, const TextStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(style)
{
    applyPolicy();
    setAccessibleName(text);
}

void TextView::applyPolicy()
{
    // The policy made here replaces the block's whole policy, height-for-width flag included.
    if (m_style.lines == 1) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return;
    }
    // A block is never squeezed below the lines it needs at its width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TextView::changed(bool geometry)
{
    // Colour and alignment leave the size alone, so they pass false and only repaint.
    if (geometry)
        updateGeometry();
    update();
}

void TextView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Offsets into the old text could lie past the end of a shorter new one.
    m_anchor = m_cursor = 0;
    setAccessibleName(text);
    changed(true);
}

void TextView::setSelectable(bool selectable)
{
    if (selectable == m_selectable)
        return;
    m_selectable = selectable;
    // Keys arrive only with focus, so a selectable text takes it on a click; Copy and Select All
    // depend on that.
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    select(0, 0);
}

QString TextView::selectedText() const
{
    // The shown text of a block has its breaks where the text has them, one for one.
    return m_text.mid(qMin(m_anchor, m_cursor), qAbs(m_cursor - m_anchor));
}

void TextView::selectAll()
{
    select(0, m_text.size());
}

void TextView::select(qsizetype anchor, qsizetype cursor)
{
    if (anchor == m_anchor && cursor == m_cursor)
        return;
    m_anchor = anchor;
    m_cursor = cursor;
    update();
}

qsizetype TextView::positionAt(QPointF point) const
{
    // The same rectangle as in paintEvent, so the offset found matches the character drawn under
    // the point.
    return laidOut().positionAt(QRectF(contentsRect()), point);
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    if (!m_selectable || m_style.lines == 1 || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position());
    // An empty selection at the press; dragging then moves the cursor alone.
    select(at, at);
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selectable || m_style.lines == 1 || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Dragging back past the press puts the cursor before the anchor. With anchor 7 and cursor 3,
    // readers take start 3 and length 4.
    select(m_anchor, positionAt(event->position()));
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_selectable || m_style.lines == 1 || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer.
    const qsizetype at = positionAt(event->position());
    // In "one two", position 5 gives start 4 and end 7. Position 4 already starts a word, so it is
    // kept as the start: stepping back from there would take in what precedes the word.
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_text);
    words.setPosition(at);
    qsizetype start = at;
    if (!(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        start = qMax<qsizetype>(0, words.toPreviousBoundary());
    words.setPosition(at);
    // Gives -1 when no boundary follows, as at the end of the text; the selection then runs to the
    // text's end.
    const qsizetype end = words.toNextBoundary();
    select(start, end < 0 ? m_text.size() : end);
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    if (m_selectable && event->matches(QKeySequence::Copy)) {
        // With nothing selected the clipboard keeps what it has, but the key still counts as
        // handled.
        if (m_cursor != m_anchor)
            QApplication::clipboard()->setText(selectedText());
        return;
    }
    if (m_selectable && event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // A menu opened from the text keeps the selection it acts on.
    if (event->reason() != Qt::PopupFocusReason)
        select(0, 0);
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_selectable || m_style.lines == 1) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("Copy"), this,
                                   [this] { QApplication::clipboard()->setText(selectedText()); });
    copy->setEnabled(m_cursor != m_anchor);
    menu.addAction(QStringLiteral("Select All"), this, &TextView::selectAll);
    // Blocks until the menu closes, so the menu can live on the stack. Copy reads the selection
    // when it is chosen, which is why focusOutEvent must not clear it for a popup.
    menu.exec(event->globalPos());
}

void TextView::setStyle(const TextStyle &style)
{
    // Compared before the old style is overwritten, as the size policy depends on the line count.
    const bool lines = style.lines != m_style.lines;
    m_style = style;
    if (lines)
        applyPolicy();
    changed(true);
}

void TextView::setTextFont(const QFont &font)
{
    if (font == m_style.font)
        return;
    m_style.font = font;
    changed(true);
}

void TextView::setColor(const QColor &color)
{
    if (color == m_style.color)
        return;
    m_style.color = color;
    changed(false);
}

void TextView::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_style.alignment)
        return;
    m_style.alignment = alignment;
    changed(false);
}

void TextView::setTabular(bool tabular)
{
    if (tabular == m_style.tabular)
        return;
    m_style.tabular = tabular;
    changed(true);
}

void TextView::setLines(int lines)
{
    if (lines == m_style.lines)
        return;
    // Goes through setStyle so that the size policy follows the new count.
    TextStyle style = m_style;
    style.lines = lines;
    setStyle(style);
}

const TextLayout &TextView::laidOut() const
{
    // Asked for on every use with the current text, style and width, so no setter has to mark the
    // layout stale. Margins wider than the widget give width 0, not a negative one.
    m_layout.layout(m_text, m_style, qMax(0, contentsRect().width()));
    return m_layout;
}

int TextView::lineCount() const
{
    return laidOut().lineCount();
}

bool TextView::isCut() const
{
    return laidOut().isCut();
}

QString TextView::shownText() const
{
    return laidOut().shownText();
}

bool TextView::hasHeightForWidth() const
{
    return m_style.lines != 1;
}

QSize TextView::blockSize(qreal width) const
{
    // Measuring below the minimum width would count lines the widget never needs. With a minimum
    // of 200 and side margins of 10 each, blockSize(0) lays the text out at 180.
    if (minimumWidth() > 0)
        width = qMax<qreal>(width, minimumWidth());
    const QMargins margins = contentsMargins();
    const int across = margins.left() + margins.right();
    const int down = margins.top() + margins.bottom();
    m_measure.layout(m_text, m_style, qMax<qreal>(0, width - across));
    if (m_text.isEmpty())
        return {across, down};
    // Rounded up, since a width cut from 120.3 to 120 could push the last word onto another line.
    return {qCeil(m_measure.naturalWidth()) + across, qCeil(m_measure.height()) + down};
}

int TextView::heightForWidth(int width) const
{
    if (m_style.lines == 1)
        return QWidget::heightForWidth(width);
    return blockSize(width).height();
}

QSize TextView::sizeHint() const
{
    const QMargins margins = contentsMargins();
    if (m_style.lines == 1)
        return {qCeil(TextLayout::lineWidth(m_text, m_style)) + margins.left() + margins.right(),
                qCeil(TextLayout::lineHeight(m_style.font)) + margins.top() + margins.bottom()};
    // A block proposes a width for pleasant lines, as a stock label does: about 80 characters,
    // narrower while that leaves the text only a line or two.
    const QFontMetrics metrics(m_style.font);
    // With an average character of 7 pixels this is 560, and the narrower tries below are 280 and
    // 140. A smaller maximum width scales all three down.
    const int wide = qMin(metrics.averageCharWidth() * 80, maximumWidth());
    QSize size = blockSize(wide);
    // Say lines are 16 high and the text is one line of 400: 16 is under 64 and 400 over 280, so
    // it is measured again at 280. Two lines there make 32, which is not under 32, and the next
    // step leaves it.
    if (size.height() < 4 * metrics.lineSpacing() && size.width() > wide / 2)
        size = blockSize(wide / 2);
    // Tests the size as it now stands. A single line of 200 skips the step above, being under 280,
    // but is over 140 and so is measured at 140.
    if (size.height() < 2 * metrics.lineSpacing() && size.width() > wide / 4)
        size = blockSize(wide / 4);
    return size;
}

// For a block, the least width and the least height come from different layouts: width 0 for the
// one, the largest widget width for the other, where lines end only at the text's own breaks. No
// single width need give both; heightForWidth answers for the actual width.
QSize TextView::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int line = qCeil(TextLayout::lineHeight(m_style.font)) + margins.top() + margins.bottom();
    if (m_style.lines == 1)
        return {margins.left() + margins.right(), line};
    if (m_text.isEmpty())
        return {margins.left() + margins.right(), margins.top() + margins.bottom()};
    // Words break anywhere, so a block narrows as far as its widest character.
    return {blockSize(0).width(), qMin(blockSize(QWIDGETSIZE_MAX).height(), sizeHint().height())};
}

void TextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Line breaks and the cut depend on the width, so the whole text is drawn again.
    update();
}

void TextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    laidOut().draw(painter, QRectF(contentsRect()), qMin(m_anchor, m_cursor),
                   qAbs(m_cursor - m_anchor));
}
