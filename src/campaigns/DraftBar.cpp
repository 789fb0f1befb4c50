/*
 * Sets a dot, a title, an explanation and two buttons in one row of fixed height, over a faint
 * blue ground. The bar connects nothing to its buttons: whoever holds it takes their clicks
 * through discardButton() and publishButton().
 */
#include "DraftBar.h"

#include "BlueButton.h"
#include "Dot.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Hairline.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kPaddingX = 24;
constexpr int kSpacing = 10;
constexpr qreal kDot = 6;
constexpr qreal kTextSize = 12.5;
constexpr qreal kGroundOpacity = 0.5;

} // namespace

DraftBar::DraftBar(QWidget *parent)
    : QWidget(parent)
    , m_discard(new GhostButton(QStringLiteral("Discard"), QString(), Theme::text(), this))
    , m_publish(new BlueButton(QStringLiteral("Publish"), this))
{
    setObjectName(QStringLiteral("campaign.draftBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPaddingX, 0, kPaddingX, 0);
    row->setSpacing(kSpacing);
    row->addWidget(new Dot(Theme::blue(), kDot, this));
    row->addWidget(new TextView(QStringLiteral("Unpublished changes"),
                                {Fonts::system(kTextSize, Fonts::Weight::Medium), Theme::text()},
                                this));
    auto *explain = new TextView(
        QStringLiteral("The campaign keeps sending the live steps until you publish."),
        {Fonts::system(kTextSize), Theme::text3()}, this);
    // Ignored leaves the sentence's own width out of the layout, so the bar's minimum width does
    // not depend on it. With the stretch of 1 it takes what the other items leave and pushes the
    // buttons to the right edge.
    explain->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(explain, 1);
    m_discard->setObjectName(QStringLiteral("campaign.discard"));
    m_publish->setObjectName(QStringLiteral("campaign.publish"));
    row->addWidget(m_discard);
    row->addWidget(m_publish);
}

void DraftBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::withOpacity(Theme::blueWeak(), kGroundOpacity));
    // Drawn after the ground so that it lies on top, in the last of the 44 rows of the bar's
    // height.
    Hairline::paint(painter, QRectF(0, height() - 1, width(), 1));
}
