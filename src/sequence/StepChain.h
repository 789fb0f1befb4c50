#pragma once

#include "CampaignSteps.h"

#include <QWidget>

// A sequence in miniature: the symbol of each top-level step, joined by short lines. Used on
// ready-made sequences and wherever a sequence is named without being edited.
class StepChain : public QWidget
{
    Q_OBJECT
public:
    explicit StepChain(QWidget *parent = nullptr);
    explicit StepChain(const QList<CampaignStep> &steps, QWidget *parent = nullptr);

    // Returns early when the kinds in order stay the same.
    void setSteps(const QList<CampaignStep> &steps);
    // The symbols drawn, in order.
    [[nodiscard]] QStringList symbols() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<StepType> m_types;
    QList<CampaignStep> m_steps;
};
