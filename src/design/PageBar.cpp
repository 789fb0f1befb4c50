/*
 * Builds a fixed-height row from two boxes, with stretching space between them that pushes them to
 * opposite ends. Callers fill the boxes through their layouts, and the title joins the first box
 * on demand. Painting adds only the bottom rule.
 */
#include "PageBar.h"

#include "Fonts.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kHeight = 44;
constexpr int kLeadingPadding = 24;
constexpr int kTrailingPadding = 16;
constexpr int kSpacing = 12;
constexpr int kMinimumGap = 12;
constexpr int kInnerSpacing = 8;
constexpr qreal kTitleSize = 13;

} // namespace

PageBar::PageBar(QWidget *parent)
    : QWidget(parent)
    , m_leading(new QHBoxLayout)
    , m_trailing(new QHBoxLayout)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Child widgets without a font of their own inherit this one.
    setFont(titleFont());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kLeadingPadding, 0, kTrailingPadding, 0);
    row->setSpacing(0);
    m_leading->setSpacing(kInnerSpacing);
    m_trailing->setSpacing(kInnerSpacing);
    m_leading->setContentsMargins(0, 0, 0, 0);
    m_trailing->setContentsMargins(0, 0, 0, 0);

    // The title side may shrink to nothing; the controls side keeps its size.
    auto *leadingBox = new QWidget(this);
    leadingBox->setLayout(m_leading);
    leadingBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    leadingBox->setMinimumWidth(0);
    auto *trailingBox = new QWidget(this);
    trailingBox->setLayout(m_trailing);
    trailingBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    row->addWidget(leadingBox, 0, Qt::AlignVCenter);
    row->addSpacing(kSpacing);
    // The fixed spacings on both sides of this spacer hold 24 between the boxes, while the spacer
    // itself takes up spare width.
    row->addSpacerItem(
        new QSpacerItem(kMinimumGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addSpacing(kSpacing);
    row->addWidget(trailingBox, 0, Qt::AlignVCenter);
}

QFont PageBar::titleFont()
{
    return Fonts::system(kTitleSize, Fonts::Weight::Medium);
}

// The view is made on the first call and reused, so later calls return the same pointer.
TextView *PageBar::setTitle(const QString &title)
{
    if (!m_title) {
        m_title = new TextView(title, {titleFont(), Theme::text()}, this);
        // Index 0 puts the title before widgets the caller has already added.
        m_leading->insertWidget(0, m_title, 1);
    }
    m_title->setText(title);
    return m_title;
}

QSize PageBar::sizeHint() const
{
    return {QWidget::sizeHint().width(), kHeight};
}

void PageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // At a height of 44 this fills the row at y = 43.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), Theme::line());
}
