/*
 * Makes a plain text edit as tall as its wrapped text and turns one key into a signal instead of
 * typing. Edits and layout changes both end in fitHeight(), which counts the lines as laid out and
 * fixes the height within the bounds given at construction. A key reaches event() first, where it
 * can be claimed from shortcuts, and then keyPressEvent(); both ask submits() and breaksLine(), so
 * the two stages agree on which keys belong to the field.
 */
#include "ReplyField.h"

#include "Fonts.h"
#include "TextMemory.h"
#include "Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QtMath>

namespace {

constexpr int kWidthHint = 240;

bool isReturn(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

ReplyField::ReplyField(Submit submit, int minLines, int maxLines, qreal textSize, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_submit(submit)
    , m_minLines(minLines)
    , m_maxLines(maxLines)
{
    setFrameShape(QFrame::NoFrame);
    setFont(Fonts::system(textSize));
    TextMemory::keep(this);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The fixed vertical policy makes a layout keep to sizeHint(), which reports the height that
    // fitHeight() has set.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // heightFor() counts line spacing and the frame only, so a document margin would leave the
    // field too short for its text.
    document()->setDocumentMargin(0);
    QPalette palette = Theme::palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        Q_EMIT textEdited(toPlainText());
    });
    // A new width can rewrap the text without any textChanged, so the layout's own size signal
    // refits the height as well.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ReplyField::fitHeight);
    fitHeight();
}

void ReplyField::setText(const QString &text)
{
    // Also ends the round trip when a listener of textEdited writes the same text back.
    if (text == toPlainText())
        return;
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

bool ReplyField::submits(const QKeyEvent *event) const
{
    if (!isReturn(event))
        return false;
    // Other modifiers are not looked at here, so Ctrl+Shift+Return submits too.
    if (m_submit == Submit::ctrlReturn)
        return event->modifiers().testFlag(Qt::ControlModifier);
    // Ctrl+Return sends here too, rather than reaching a window shortcut behind the field.
    return !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier));
}

bool ReplyField::breaksLine(const QKeyEvent *event) const
{
    // In this mode every Return press either submits or breaks the line, and Shift or Alt decides:
    // Ctrl+Shift+Return breaks it. In ctrlReturn mode the base class handles the plain Return.
    return m_submit == Submit::plainReturn && isReturn(event)
        && (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier));
}

bool ReplyField::event(QEvent *event)
{
    // The submitting key belongs to the field while it has focus, ahead of any window shortcut
    // on the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (submits(key) || breaksLine(key)) {
            // An accepted override makes Qt deliver the key as a normal press, which then arrives
            // in keyPressEvent().
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ReplyField::keyPressEvent(QKeyEvent *event)
{
    if (submits(event)) {
        event->accept();
        Q_EMIT submitted();
        return;
    }
    if (breaksLine(event)) {
        // A real new paragraph, so the text reads back with a plain line feed.
        event->accept();
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ReplyField::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    // The flag lets only a real change through, so a repeated focus event emits nothing.
    if (!m_focused) {
        m_focused = true;
        Q_EMIT focusChanged(true);
    }
}

void ReplyField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_focused) {
        m_focused = false;
        Q_EMIT focusChanged(false);
    }
}

int ReplyField::heightFor(int lines) const
{
    const QFontMetricsF metrics(font());
    // Rounded up so that the last line is not cut: 3 lines of 17.5 without a frame give 52.5, so
    // 53.
    return qCeil(lines * metrics.lineSpacing() + 2 * frameWidth());
}

void ReplyField::fitHeight()
{
    // Wrapped lines of every paragraph, as laid out at the field's width now.
    int lines = 0;
    // A paragraph counts as one line even where its layout reports none.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        lines += qMax(1, block.lineCount());
    // With bounds of 1 and 6, four lines give a height of four, and nine give six with a scroll
    // bar.
    const int wanted = heightFor(qBound(m_minLines, lines, m_maxLines));
    // Only text beyond the most lines scrolls; below that the field grows instead.
    setVerticalScrollBarPolicy(lines > m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Setting the height can cause a new layout that leads back here; an unchanged height ends
    // that.
    if (wanted != height()) {
        setFixedHeight(wanted);
        updateGeometry();
    }
}

QSize ReplyField::sizeHint() const
{
    return {kWidthHint, height() > 0 ? height() : heightFor(m_minLines)};
}

QSize ReplyField::minimumSizeHint() const
{
    return {0, heightFor(m_minLines)};
}
