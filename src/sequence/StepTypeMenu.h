#pragma once

#include "CampaignSteps.h"

#include <QAbstractButton>
#include <QWidget>

// The menu of step kinds that a connector's plus button opens: one row per kind with what it
// does. The connection request's row is greyed out while the sequence already holds one.
class StepTypeMenu : public QWidget
{
    Q_OBJECT
public:
    explicit StepTypeMenu(bool hasInvite, QWidget *parent = nullptr);

    [[nodiscard]] static QString title(StepType type);
    [[nodiscard]] static QString description(StepType type);

    // The row of a kind, for tests and keyboard users.
    [[nodiscard]] QAbstractButton *row(StepType type) const;
    // The first row that can be picked, where the keyboard starts.
    [[nodiscard]] QAbstractButton *firstRow() const;

Q_SIGNALS:
    void picked(StepType type);

private:
    QList<QAbstractButton *> m_rows;
};
