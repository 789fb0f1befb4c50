#pragma once

#include "CampaignSteps.h"

#include <QWidget>

class QVBoxLayout;

// What the campaign screen's Steps tab shows: a view of the steps that takes the working list
// through setSteps() and hands back each new list the user makes through stepsChanged(). The
// screen saves whatever comes back and knows nothing else of the view.
class StepsPane : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setSteps(const QList<CampaignStep> &steps) = 0;

    // The view this build shows on the Steps tab; the one place that chooses it.
    [[nodiscard]] static StepsPane *make(QWidget *parent);

Q_SIGNALS:
    void stepsChanged(const QList<CampaignStep> &steps);
};

// The steps as a plain list to read: each step's name, its wait and its text, with the
// not-accepted branch under its connection request. It never changes the list.
class StepList : public StepsPane
{
    Q_OBJECT
public:
    explicit StepList(QWidget *parent = nullptr);

    void setSteps(const QList<CampaignStep> &steps) override;
    [[nodiscard]] const QList<CampaignStep> &steps() const { return m_steps; }

private:
    void rebuild();

    QList<CampaignStep> m_steps;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_rows = nullptr;
};
