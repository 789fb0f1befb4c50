/*
 * Builds the whole card once, in the constructor: a row widget for each person in list order, then
 * the closing line, stacked without gaps so that the hairline ending each row is the only divider.
 * The people and the count are also kept as members, but the widgets are not rebuilt from them, so
 * a different answer needs a new card.
 */
#include "PeoplePreviewList.h"

#include "Avatar.h"
#include "Fonts.h"
#include "Hairline.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 7;
constexpr int kSpacing = 10;
constexpr qreal kAvatar = 26;
constexpr qreal kRadius = 12;
constexpr qreal kNameSize = 12.5;
constexpr qreal kSubtitleSize = 11;
constexpr qreal kMoreSize = 11.5;

// Returns the row without a parent; adding it to the card's layout makes the card its owner.
QWidget *personRow(const PreviewPerson &person)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("preview.row"));
    auto *line = new QVBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);

    auto *content = new QHBoxLayout;
    content->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    content->setSpacing(kSpacing);
    content->addWidget(new Avatar(person.name, person.avatarUrl, std::nullopt, kAvatar));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *name = new TextView(person.name,
                              {Fonts::system(kNameSize, Fonts::Weight::Medium), Theme::text()});
    name->setObjectName(QStringLiteral("preview.name"));
    texts->addWidget(name);
    // A missing and an empty subtitle are treated alike: no second label, so the row takes no
    // height for it.
    if (person.subtitle && !person.subtitle->isEmpty()) {
        auto *subtitle
            = new TextView(*person.subtitle, {Fonts::system(kSubtitleSize), Theme::text2()});
        subtitle->setObjectName(QStringLiteral("preview.subtitle"));
        texts->addWidget(subtitle);
    }
    content->addLayout(texts, 1);
    line->addLayout(content);
    line->addWidget(new Hairline);
    return row;
}

} // namespace

PeoplePreviewList::PeoplePreviewList(const QList<PreviewPerson> &people, qint64 more,
                                     QWidget *parent)
    : RoundedBlock(kRadius, Theme::surface(), Theme::line(), parent)
    , m_people(people)
    , m_more(more)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const PreviewPerson &person : people)
        column->addWidget(personRow(person));
    // Same threshold as moreText(), so the closing label never has empty text.
    if (more >= 1) {
        auto *closing = new TextView(moreText(more), {Fonts::system(kMoreSize), Theme::text3()});
        closing->setObjectName(QStringLiteral("preview.more"));
        auto *box = new QHBoxLayout;
        box->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
        box->addWidget(closing);
        column->addLayout(box);
    }
    // With no rows and no closing line the layout has no height of its own; this keeps the card 14
    // pixels tall.
    if (people.isEmpty() && more < 1)
        setMinimumHeight(kPadY * 2);
}

// The number is written without group separators: 1200 gives "and 1200 more".
QString PeoplePreviewList::moreText(qint64 more)
{
    if (more < 1)
        return {};
    return QStringLiteral("and ") + QString::number(more) + QStringLiteral(" more");
}
