/*
 * Shows a campaign's steps as a scrolling, read-only column of rows. setSteps() compares the new
 * list with the one held and, if it differs, stores it and calls rebuild(), which throws the rows
 * away and builds them again from m_steps. No row is updated in place, so a pointer to a row does
 * not outlive the next change. Code that wants the pane gets it from make() as a StepsPane and
 * need not know the concrete class.
 */
#include "StepsPane.h"

#include "Fonts.h"
#include "Hairline.h"
#include "PlainLabel.h"
#include "ScrollColumn.h"
#include "SequenceIcons.h"
#include "SymbolView.h"
#include "TextLine.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPaddingX = 40;
constexpr int kPaddingTop = 28;
constexpr int kPaddingBottom = 48;
constexpr int kBranchIndent = 28;
constexpr qreal kSymbolSize = 13;
constexpr qreal kNameSize = 13;
constexpr qreal kDetailSize = 12;

QString waitText(qint64 days)
{
    // A wait of 1 gets the singular. A wait of 0 would read "Wait 0 days", but stepRow() shows no
    // wait unless it is above 0.
    return days == 1 ? QStringLiteral("Wait 1 day") : QStringLiteral("Wait %1 days").arg(days);
}

// One step: its symbol, name and wait on a line, its note or message below.
QWidget *stepRow(const CampaignStep &step, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(12);
    line->addWidget(new SymbolView(SequenceIcons::symbol(step.type), kSymbolSize, Theme::text2()),
                    0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(
        new TextLine(name, Fonts::system(kNameSize, Fonts::Weight::Medium), Theme::text(), row));
    if (step.waitDays > 0)
        head->addWidget(
            new TextLine(waitText(step.waitDays), Fonts::system(kDetailSize), Theme::text3(), row));
    head->addStretch(1);
    text->addLayout(head);
    // A connection request keeps its text in the note, the other types in the body. Both are
    // optional, and a missing text and an empty one alike leave the line out.
    const std::optional<QString> &words = step.type == StepType::invite ? step.note : step.body;
    if (words && !words->isEmpty())
        text->addWidget(wrappingLabel(*words, Fonts::system(kDetailSize), Theme::text2(), row));
    line->addLayout(text, 1);
    return row;
}

} // namespace

StepsPane *StepsPane::make(QWidget *parent)
{
    return new StepList(parent);
}

StepList::StepList(QWidget *parent)
    : StepsPane(parent)
{
    setObjectName(QStringLiteral("campaign.steps"));
    const ScrollColumn page = ScrollColumn::make(this);
    m_column = page.column;
    m_rows = new QVBoxLayout(m_column);
    m_rows->setContentsMargins(kPaddingX, kPaddingTop, kPaddingX, kPaddingBottom);
    m_rows->setSpacing(0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page.scroll);
    // Needed here because setSteps() returns early for an empty list while m_steps is still empty;
    // without this call the "No steps" text would not appear.
    rebuild();
}

void StepList::setSteps(const QList<CampaignStep> &steps)
{
    if (steps == m_steps)
        return;
    // Stored first, since rebuild() reads m_steps and not an argument.
    m_steps = steps;
    rebuild();
}

void StepList::rebuild()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted, the widget first because it
        // is reached through the item. The closing stretch has no widget, and deleting null does
        // nothing.
        delete item->widget();
        delete item;
    }
    if (m_steps.isEmpty()) {
        m_rows->addWidget(
            wrappingLabel(SequenceIcons::closingText(m_steps), Fonts::system(kNameSize), Theme::text3(),
                          m_column));
    }
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        const CampaignStep &step = m_steps[i];
        m_rows->addWidget(stepRow(step, StepRules::name(m_steps, i), m_column));
        // An absent branch and an empty one look the same: no heading and no indent.
        if (step.unaccepted && !step.unaccepted->isEmpty()) {
            auto *branch = new QWidget(m_column);
            auto *column = new QVBoxLayout(branch);
            column->setContentsMargins(kBranchIndent, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(new TextLine(QStringLiteral("If not accepted"),
                                           Fonts::system(kDetailSize, Fonts::Weight::Medium),
                                           Theme::text3(), branch));
            for (const CampaignStep &other : *step.unaccepted) {
                // A branch step is named as the only step of its own list, so its place in the
                // main list plays no part in the name. stepRow() draws no branch of its own, so
                // nesting stops at this level.
                QList<CampaignStep> alone{other};
                column->addWidget(stepRow(other, StepRules::name(alone, 0), branch));
            }
            m_rows->addWidget(branch);
        }
        m_rows->addWidget(new Hairline(m_column));
    }
    // Takes the spare height, so a short list stays at the top instead of spreading out.
    m_rows->addStretch(1);
}
