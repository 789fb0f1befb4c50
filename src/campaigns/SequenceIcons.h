#pragma once

#include "CampaignSteps.h"
#include "StepSymbols.h"

#include <QWidget>

#include <limits>

class QHelpEvent;

// A campaign's top-level steps as a row of step symbols joined by short lines (the first
// seven), then the number of steps; "No steps" for none. The campaign table draws it into its
// rows through paint(); the widget is the same drawing on its own.
class SequenceIcons : public QWidget
{
    Q_OBJECT
public:
    static constexpr int drawnSteps = 7;

    explicit SequenceIcons(const QList<CampaignStep> &steps = {}, QWidget *parent = nullptr);

    void setSteps(const QList<CampaignStep> &steps);
    [[nodiscard]] const QList<CampaignStep> &steps() const { return m_steps; }

    using Mark = StepSymbols::Mark;
    // The symbols of `steps` laid out from `origin` (the left edge, vertically centred on y),
    // so that they and the closing text fit in `room`. The count always keeps its full width:
    // when the row is too wide the connectors tighten, and then the last symbols give way.
    [[nodiscard]] static QList<Mark> marks(const QList<CampaignStep> &steps, QPointF origin,
                                           qreal room = std::numeric_limits<qreal>::infinity());
    [[nodiscard]] static QString help(StepType type);
    // "9 steps", or "No steps".
    [[nodiscard]] static QString closingText(const QList<CampaignStep> &steps);
    // The row's width with every symbol drawn (up to seven) at its natural spacing.
    [[nodiscard]] static qreal width(const QList<CampaignStep> &steps);
    // Draws the row at the left of `cell`, vertically centred and fitted to its width; only
    // a closing text wider than the cell on its own runs past it.
    static void paint(QPainter &painter, const QRectF &cell, const QList<CampaignStep> &steps);
    // The help text of the symbol under `point`, or an empty text.
    [[nodiscard]] static QString helpAt(const QList<CampaignStep> &steps, const QRectF &cell,
                                        QPointF point);
    // Shows `text` as the tooltip of a help event on `owner`; an empty text hides it.
    static void showHelp(QHelpEvent *event, QWidget *owner, const QString &text);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<CampaignStep> m_steps;
};
