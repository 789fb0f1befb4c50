#include "StatusLabel.h"

#include "Campaign.h"
#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kTextSize = 12;
constexpr qreal kDot = 6;
constexpr qreal kSpacing = 6;

QFont wordFont()
{
    return Fonts::system(kTextSize);
}

} // namespace

StatusLabel::StatusLabel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

StatusLabel::StatusLabel(const Campaign &campaign, QWidget *parent)
    : StatusLabel(parent)
{
    m_status = campaign.status;
}

void StatusLabel::setCampaign(const Campaign &campaign)
{
    setStatus(campaign.status);
}

void StatusLabel::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    updateGeometry();
    update();
}

StatusLabel::Look StatusLabel::lookFor(const QString &status)
{
    if (status == QLatin1String("active"))
        return {Theme::green(), QStringLiteral("Running")};
    if (status == QLatin1String("draft"))
        return {Theme::text4(), QStringLiteral("Draft")};
    return {Theme::text4(), QStringLiteral("Paused")};
}

QSize StatusLabel::sizeHint() const
{
    const qreal width = kDot + kSpacing + Paint::textWidth(wordFont(), lookFor(m_status).word);
    return {qCeil(width), qCeil(qMax(kDot, Paint::lineHeight(wordFont())))};
}

void StatusLabel::paint(QPainter &painter, const QRectF &box, const QString &status)
{
    const Look look = lookFor(status);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.dot);
    painter.drawEllipse(QRectF(box.left(), box.top() + (box.height() - kDot) / 2, kDot, kDot));
    Paint::textLine(painter,
                    QRectF(box.left() + kDot + kSpacing, box.top(), box.width() - kDot - kSpacing,
                           box.height()),
                    wordFont(), Theme::text2(), look.word);
    painter.restore();
}

void StatusLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_status);
}
