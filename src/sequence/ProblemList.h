#pragma once

#include "CampaignSteps.h"
#include "TextView.h"

#include <QWidget>

class QVBoxLayout;

// The card of what stands between a sequence and its launch: a line for each finding about
// the whole sequence, and, while anything blocks, a count of every blocking finding, those on
// single steps included.
class ProblemList : public QWidget
{
    Q_OBJECT
public:
    explicit ProblemList(QWidget *parent = nullptr);
    explicit ProblemList(const QList<StepProblem> &problems, QWidget *parent = nullptr);

    // Returns early when the findings are the same.
    void setProblems(const QList<StepProblem> &problems);
    [[nodiscard]] const QList<StepProblem> &problems() const { return m_problems; }

    // The messages of the rows shown, in order.
    [[nodiscard]] QStringList rowTexts() const;
    // "1 thing to fix before this can launch." and its plural; empty when nothing blocks.
    [[nodiscard]] static QString closingLine(const QList<StepProblem> &problems);
    [[nodiscard]] static bool anyBlocking(const QList<StepProblem> &problems);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QList<StepProblem> m_problems;
    QVBoxLayout *m_column;
};

// One line under the step inspector or in the problem card: the finding's message with its
// symbol, red while it blocks and orange otherwise, wrapped to as many lines as it needs.
class ProblemLine : public QWidget
{
    Q_OBJECT
public:
    ProblemLine(const StepProblem &problem, qreal textSize, bool medium, QWidget *parent = nullptr);

    [[nodiscard]] const StepProblem &problem() const { return m_problem; }
    [[nodiscard]] QString text() const;
    [[nodiscard]] QString symbol() const;
    [[nodiscard]] QColor color() const;

private:
    StepProblem m_problem;
    TextView *m_label;
};
