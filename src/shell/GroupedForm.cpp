/*
 * Lays out form rows in a column inside a box and paints the box behind them. A section holds an
 * optional heading above m_rows, and addRow() stacks widgets in that container. The section's own
 * paintEvent() draws the fill, the border and the rules from the geometry the layout has settled,
 * while the rows draw only their content. The padding constants are shared, so headings, rows and
 * rules line up at the same inset.
 */
#include "GroupedForm.h"

#include "Fonts.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "SystemLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int headingGap = 6; // between a section's title and its box
constexpr qreal boxRadius = 8;
constexpr int rowPaddingX = 10;
constexpr int rowPaddingY = 7;
constexpr int rowMinimumHeight = 22; // the row's content, without its padding
constexpr int rowSpacing = 12;
constexpr qreal bodySize = 13;
constexpr qreal calloutSize = 12;

} // namespace

QLabel *formText(const QString &text, QWidget *parent, bool secondary, bool callout)
{
    // Secondary text borrows the palette's placeholder colour, so it follows the palette as the
    // normal text does.
    return plainLabel(text, Fonts::system(callout ? calloutSize : bodySize),
                      secondary ? QPalette::PlaceholderText : QPalette::WindowText, parent);
}

// GroupedSection

GroupedSection::GroupedSection(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_rows(new QWidget(this))
    , m_rowColumn(new QVBoxLayout(m_rows))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headingGap);
    // Without a title m_heading stays null and the box is the column's only item, so no heading
    // gap appears above it.
    if (!title.isEmpty()) {
        m_heading = plainLabel(title, Fonts::system(bodySize, Fonts::Weight::Bold),
                               QPalette::WindowText, this);
        m_heading->setContentsMargins(rowPaddingX, 0, rowPaddingX, 0);
        column->addWidget(m_heading);
    }
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    // One pixel between rows holds the rule that parts them.
    m_rowColumn->setSpacing(1);
    column->addWidget(m_rows);
}

void GroupedSection::addRow(QWidget *row)
{
    // The row now belongs to the box and is deleted with it.
    row->setParent(m_rows);
    m_rowColumn->addWidget(row);
}

QRect GroupedSection::box() const
{
    // m_rows is a direct child, so its geometry is already in the coordinates paintEvent() draws
    // in.
    return m_rows->geometry();
}

void GroupedSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const QRectF shape = box();
    Paint::fillRounded(painter, shape, boxRadius, colours.color(QPalette::Base));
    Paint::innerBorder(painter, shape, boxRadius, SystemLook::separator(colours));
    // The rules between visible rows, inset like the rows' content.
    const QColor rule = SystemLook::separator(colours);
    // A rule is drawn above each visible row but the first. Hidden rows are skipped without
    // clearing this flag, so they leave neither a doubled rule nor one at the top of the box.
    bool first = true;
    for (int i = 0; i < m_rowColumn->count(); ++i) {
        QWidget *row = m_rowColumn->itemAt(i)->widget();
        if (!row || row->isHidden())
            continue;
        if (!first) {
            // The rule fills the one-pixel gap above the row. If the first row is 36 high, the
            // next starts at 37 and its rule lies at 36, plus the box's own offset in the section.
            // In a box 400 wide the rule is 380 long.
            const int y = m_rows->y() + row->y() - 1;
            painter.fillRect(
                QRectF(shape.left() + rowPaddingX, y, shape.width() - 2 * rowPaddingX, 1), rule);
        }
        first = false;
    }
}

// GroupedRow

GroupedRow::GroupedRow(const QString &label, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , m_trailing(trailing)
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(rowPaddingX, rowPaddingY, rowPaddingX, rowPaddingY);
    line->setSpacing(rowSpacing);
    // 22 for the content plus 7 above and below makes 36, so a row of plain text is as high as one
    // with a small control.
    setMinimumHeight(rowMinimumHeight + 2 * rowPaddingY);
    if (!label.isEmpty()) {
        m_label = formText(label, this);
        line->addWidget(m_label, 0, Qt::AlignVCenter);
        // Gives assistive tools the visible label as the control's name, as the two are separate
        // widgets.
        if (trailing)
            trailing->setAccessibleName(label);
    }
    // The stretch takes the spare width and keeps the control at the trailing edge, even when
    // there is no label.
    line->addStretch(1);
    if (trailing)
        line->addWidget(trailing, 0, Qt::AlignVCenter);
}

GroupedRow::GroupedRow(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_trailing(content)
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(rowPaddingX, rowPaddingY, rowPaddingX, rowPaddingY);
    setMinimumHeight(rowMinimumHeight + 2 * rowPaddingY);
    // The content takes the full width between the paddings; label() stays null for such a row and
    // trailing() returns the content.
    line->addWidget(content, 1);
}
