#pragma once

#include "StepAutosave.h"

#include <QWidget>

class Animation;
class SpinnerClock;

// The autosave state in the campaign screen's bar: nothing, a spinner with "Saving", a check
// with "Saved" that fades when it goes, or the reason a save failed, in orange.
class SaveIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit SaveIndicator(QWidget *parent = nullptr);

    void setState(const StepAutosave::State &state);
    [[nodiscard]] const StepAutosave::State &state() const { return m_state; }
    // What the indicator reads, empty while idle.
    [[nodiscard]] QString text() const;
    [[nodiscard]] QColor color() const;
    [[nodiscard]] QString symbol() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StepAutosave::State m_state;
    StepAutosave::State m_shown; // what is drawn, which outlives "Saved" while it fades
    SpinnerClock *m_spinner;
    Animation *m_fade;
};
