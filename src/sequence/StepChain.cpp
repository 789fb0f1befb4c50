/*
 * Draws a row of step symbols on a fixed-size widget. setSteps() stores the steps with their
 * kinds, then asks for a new layout and a repaint. sizeHint() and paintEvent() both measure with
 * the metrics in kRow and have to keep sharing them, or the row no longer fits its widget.
 */
#include "StepChain.h"

#include "Icons.h"
#include "StepSymbols.h"

#include <QPainter>
#include <QtMath>

namespace {

const StepSymbols::Row kRow{.box = 20, .symbolSize = 10.5, .padding = 4, .connector = 6};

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
    m_steps = steps;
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
    return {qCeil(StepSymbols::width(m_steps.size(), kRow)), int(kRow.box)};
}

void StepChain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the row in a taller widget: at height 30, top is 5 and the point handed to marks()
    // has y = 15.
    const int top = (height() - int(kRow.box)) / 2;
    StepSymbols::paint(
        painter, StepSymbols::marks(m_steps, m_steps.size(), QPointF(0, top + kRow.box / 2), kRow),
        kRow);
}
