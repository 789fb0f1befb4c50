#include "StepChain.h"

#include "Icons.h"
#include "Theme.h"

#include <QPainter>

namespace {

constexpr int kSymbolBox = 20;
constexpr qreal kSymbolSize = 10.5;
constexpr int kSpacing = 4;
constexpr int kConnector = 6;

} // namespace

StepChain::StepChain(QWidget *parent)
    : StepChain(QList<CampaignStep>(), parent)
{ }

StepChain::StepChain(const QList<CampaignStep> &steps, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSteps(steps);
}

void StepChain::setSteps(const QList<CampaignStep> &steps)
{
    QList<StepType> types;
    types.reserve(steps.size());
    for (const CampaignStep &step : steps)
        types.append(step.type);
    if (types == m_types)
        return;
    m_types = types;
    setAccessibleName(symbols().join(u' '));
    updateGeometry();
    update();
}

QStringList StepChain::symbols() const
{
    QStringList out;
    for (const StepType type : m_types)
        out << Icons::forStep(type);
    return out;
}

QSize StepChain::sizeHint() const
{
    const qsizetype n = m_types.size();
    if (n == 0)
        return {0, kSymbolBox};
    return {int(n * kSymbolBox + (n - 1) * (kConnector + 2 * kSpacing)), kSymbolBox};
}

void StepChain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = (height() - kSymbolBox) / 2;
    int x = 0;
    for (qsizetype i = 0; i < m_types.size(); ++i) {
        if (i > 0) {
            x += kSpacing;
            painter.fillRect(QRect(x, top + kSymbolBox / 2, kConnector, 1), Theme::text4());
            x += kConnector + kSpacing;
        }
        Icons::draw(painter, QRectF(x, top, kSymbolBox, kSymbolBox), Icons::forStep(m_types[i]),
                    kSymbolSize, Theme::text2());
        x += kSymbolBox;
    }
}
