/*
 * Turns a list of findings into child widgets and paints the rounded card behind them. Both
 * constructors and setProblems() end in rebuild(), which makes the rows and the closing count anew
 * from m_problems, while paintEvent() reads the same list for the border colour. A new list must
 * therefore be stored before the rebuild and the repaint. A row takes its symbol and colour from
 * the blocking flag of the finding it was made with.
 */
#include "ProblemList.h"

#include "Fonts.h"
#include "Paint.h"
#include "SymbolView.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPaddingX = 12;
constexpr int kPaddingY = 10;
constexpr int kSpacing = 6;
constexpr int kSymbolSpacing = 6;
constexpr qreal kRowSize = 12.5;
constexpr qreal kClosingSize = 11.5;
constexpr qreal kRadius = 8;
constexpr qreal kBlockingBorder = 0.4;

} // namespace

// ProblemLine

ProblemLine::ProblemLine(const StepProblem &problem, qreal textSize, bool medium, QWidget *parent)
    : QWidget(parent)
    , m_problem(problem)
{
    const QFont font
        = Fonts::system(textSize, medium ? Fonts::Weight::Medium : Fonts::Weight::Regular);
    m_label = new TextView(problem.message, TextStyle::block(font, color()), this);
    auto *symbolView = new SymbolView(symbol(), textSize, color(), this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSymbolSpacing);
    row->addWidget(symbolView, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
}

QString ProblemLine::text() const
{
    return m_label->text();
}

QString ProblemLine::symbol() const
{
    return m_problem.blocking ? QStringLiteral("exclamationmark.circle")
                              : QStringLiteral("info.circle");
}

QColor ProblemLine::color() const
{
    return m_problem.blocking ? Theme::red() : Theme::orange();
}

// ProblemList

ProblemList::ProblemList(QWidget *parent)
    : ProblemList(QList<StepProblem>(), parent)
{ }

ProblemList::ProblemList(const QList<StepProblem> &problems, QWidget *parent)
    : QWidget(parent)
    , m_problems(problems)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    m_column->setSpacing(kSpacing);
    rebuild();
}

void ProblemList::setProblems(const QList<StepProblem> &problems)
{
    // A change destroys the rows and makes them again, so an equal list stops here and keeps the
    // widgets it has.
    if (problems == m_problems)
        return;
    m_problems = problems;
    rebuild();
    update();
}

bool ProblemList::anyBlocking(const QList<StepProblem> &problems)
{
    return std::any_of(problems.cbegin(), problems.cend(),
                       [](const StepProblem &p) { return p.blocking; });
}

QString ProblemList::closingLine(const QList<StepProblem> &problems)
{
    const auto count = std::count_if(problems.cbegin(), problems.cend(),
                                     [](const StepProblem &p) { return p.blocking; });
    // The empty string tells rebuild() to add no closing row.
    if (count == 0)
        return {};
    if (count == 1)
        return QStringLiteral("1 thing to fix before this can launch.");
    return QStringLiteral("%1 things to fix before this can launch.").arg(count);
}

QStringList ProblemList::rowTexts() const
{
    QStringList out;
    // The closing count is a plain TextView, so asking for ProblemLine children leaves it out.
    for (const ProblemLine *line : findChildren<ProblemLine *>(Qt::FindDirectChildrenOnly))
        out << line->text();
    return out;
}

void ProblemList::rebuild()
{
    // takeAt() gives up the layout item but leaves the widget a child of this card, so both are
    // deleted. Deleting at once keeps old rows out of rowTexts().
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const StepProblem &problem : m_problems) {
        // Findings on a single step get no row, though closingLine() still counts them: one
        // whole-list warning and two blocking step findings give one row and "2 things to fix
        // before this can launch."
        if (!problem.stepID)
            m_column->addWidget(new ProblemLine(problem, kRowSize, true, this));
    }
    if (const QString closing = closingLine(m_problems); !closing.isEmpty())
        m_column->addWidget(new TextView(
            closing, TextStyle::block(Fonts::system(kClosingSize), Theme::text3()), this));
}

void ProblemList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape(rect());
    Paint::fillRounded(painter, shape, kRadius, Theme::card());
    Paint::innerBorder(painter, shape, kRadius,
                       anyBlocking(m_problems) ? Theme::withOpacity(Theme::red(), kBlockingBorder)
                                               : Theme::lineStrong());
}
