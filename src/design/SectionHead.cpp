/*
 * Paints the title and note by hand and leaves only the accessory to a layout, where a stretch
 * pushes its box to the right edge. The painter reads that box's position to learn where the text
 * must end. The setters store the text, ask for a new layout and a repaint, and then tell
 * assistive tools what changed.
 */
#include "SectionHead.h"

#include "Accessibility.h"
#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kTitleSize = 13;
constexpr qreal kNoteSize = 12;
constexpr qreal kSpacing = 12;
constexpr qreal kMinimumGap = 8;
constexpr int kBottomPadding = 14;

QFont titleFont()
{
    return Fonts::system(kTitleSize, Fonts::Weight::Semibold);
}

QFont noteFont()
{
    return Fonts::system(kNoteSize);
}

} // namespace

SectionHead::SectionHead(const QString &title, const QString &note, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_note(note)
    , m_trailing(new QHBoxLayout)
    , m_trailingBox(new QWidget(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(int(kSpacing));
    m_trailingBox->setLayout(m_trailing);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, kBottomPadding);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(m_trailingBox, 0, Qt::AlignVCenter);
    // The text is in no label, so its name and description are supplied here; the callbacks read
    // the fields when called and so give the current text.
    Accessibility::describe(this,
                            {.role = QAccessible::Heading,
                             .name = [this] { return m_title; },
                             .description = [this] { return m_note; }});
}

void SectionHead::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateGeometry();
    update();
    Accessibility::notify(this, QAccessible::NameChanged);
}

void SectionHead::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    updateGeometry();
    update();
    Accessibility::notify(this, QAccessible::DescriptionChanged);
}

qreal SectionHead::lineHeight() const
{
    return qMax(Paint::lineHeight(titleFont()), Paint::lineHeight(noteFont()));
}

QSize SectionHead::sizeHint() const
{
    qreal width = Paint::textWidth(titleFont(), m_title);
    if (!m_note.isEmpty())
        width += kSpacing + Paint::textWidth(noteFont(), m_note);
    const QSize trailing = m_trailingBox->sizeHint();
    // The text keeps 12 + 8 + 12 = 32 clear of the accessory, the same distance paintEvent() takes
    // off.
    width += kSpacing + kMinimumGap + kSpacing + trailing.width();
    const qreal line = qMax(lineHeight(), qreal(trailing.height()));
    return {qCeil(width), qCeil(line) + kBottomPadding};
}

QSize SectionHead::minimumSizeHint() const
{
    // The text can be elided, so only the accessory's width is held as the minimum; the height
    // does not shrink.
    return {m_trailingBox->sizeHint().width(), sizeHint().height()};
}

void SectionHead::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal rowHeight = height() - kBottomPadding;
    // Title and note share one baseline, the one that centres the taller line in the row.
    const qreal top = (rowHeight - lineHeight()) / 2;
    // The baseline comes from the title's font, and the note is drawn on it too.
    const qreal baseline = Paint::centredBaseline(titleFont(), top, lineHeight());
    // An empty trailing row gives the text the full width. Otherwise a box at x = 400 ends the
    // text at 368.
    const bool accessory = m_trailing->count() > 0;
    const qreal right
        = accessory ? m_trailingBox->x() - kSpacing - kMinimumGap - kSpacing : width();

    // The title takes its width first and the note gets the remainder: with right at 200 and a
    // 150-wide title, the note starts at 162 and has 38.
    const qreal titleWidth = qMin(Paint::textWidth(titleFont(), m_title), qMax<qreal>(0, right));
    const QFontMetricsF titleMetrics(titleFont());
    painter.setFont(titleFont());
    painter.setPen(Theme::text());
    painter.drawText(QPointF(0, baseline),
                     titleMetrics.elidedText(m_title, Qt::ElideRight, titleWidth + 0.5));
    if (m_note.isEmpty())
        return;
    const qreal noteX = titleWidth + kSpacing;
    const QFontMetricsF noteMetrics(noteFont());
    painter.setFont(noteFont());
    painter.setPen(Theme::text3());
    painter.drawText(QPointF(noteX, baseline),
                     noteMetrics.elidedText(m_note, Qt::ElideRight, qMax<qreal>(0, right - noteX)));
}
