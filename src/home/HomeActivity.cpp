/*
 * Shows daily activity in one of three bodies stacked in a column: a heat map, an empty card or a
 * placeholder. The constructor builds all three, connects the store's history signal to refresh
 * and calls it once. refresh turns the history into day values, derives the total and streak from
 * them, picks the state, and sets the header and visibility to match. The Legend widget paints the
 * colour key from the same steps that Heatmap provides.
 */
#include "HomeActivity.h"

#include "Fonts.h"
#include "Heatmap.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "RoundedBlock.h"
#include "SectionHead.h"
#include "SymbolView.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include <numeric>

namespace {

constexpr int kTrailingSpacing = 14;
constexpr qreal kHeatmapGap = 3;
constexpr qreal kHeatmapMaxCell = 18;
constexpr int kPlaceholderHeight = 138;
constexpr qreal kPlaceholderRadius = 4;

constexpr qreal kStreakSize = 12;
constexpr qreal kStreakIconSize = 11;
constexpr int kStreakSpacing = 5;

constexpr qreal kLegendSize = 11;
constexpr qreal kSwatch = 10;
constexpr qreal kSwatchRadius = 2;
constexpr qreal kLegendSpacing = 3;
constexpr qreal kLegendWordPadding = 2;

constexpr int kEmptyPaddingX = 16;
constexpr int kEmptyMinHeight = 56;
constexpr int kEmptySpacing = 10;
constexpr qreal kEmptyRadius = 8;
constexpr qreal kEmptySymbolSize = 13;
constexpr qreal kEmptyTextSize = 12.5;
const QString kEmptyText
    = QStringLiteral("Each day's requests and messages show here once Velto starts sending.");

// "Less", the five steps of the heat map, "More".
class Legend : public QWidget
{
public:
    explicit Legend(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFont font = Fonts::system(kLegendSize);
        // A gap stands on both sides of each swatch, so there is one gap more than there are
        // steps. Five steps take 5 * 10 + 6 * 3 = 68 px, plus the two words. paintEvent walks the
        // same sums, so a change to one needs the other.
        const qreal steps = qreal(Heatmap::steps().size());
        const qreal width = wordWidth(QStringLiteral("Less")) + steps * kSwatch
            + (steps + 1) * kLegendSpacing + wordWidth(QStringLiteral("More"));
        return {qCeil(width), qCeil(qMax(Paint::lineHeight(font), kSwatch))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont font = Fonts::system(kLegendSize);
        const qreal h = height();
        qreal x = 0;
        const qreal less = wordWidth(QStringLiteral("Less"));
        Paint::textLine(painter, QRectF(0, 0, less, h), font, Theme::text3(),
                        QStringLiteral("Less"));
        x += less + kLegendSpacing;
        for (const QColor &color : Heatmap::steps()) {
            Paint::fillRounded(painter, QRectF(x, (h - kSwatch) / 2, kSwatch, kSwatch),
                               kSwatchRadius, color);
            x += kSwatch + kLegendSpacing;
        }
        // The last word is right-aligned in whatever width remains, so the fraction gained by
        // rounding up in sizeHint falls before it and not after it.
        Paint::textLine(painter, QRectF(x, 0, width() - x, h), font, Theme::text3(),
                        QStringLiteral("More"), Qt::AlignRight | Qt::AlignVCenter);
    }

private:
    static qreal wordWidth(const QString &word)
    {
        return Paint::textWidth(Fonts::system(kLegendSize), word) + kLegendWordPadding;
    }
};

} // namespace

// Members are initialised in declaration order and m_streakTitle takes m_streak as its parent, so
// m_streak has to stay declared before it.
HomeActivity::HomeActivity(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_head(new SectionHead(QStringLiteral("Activity"), QString(), this))
    , m_streak(new QWidget(this))
    , m_streakTitle(new TextView(QString(), {Fonts::system(kStreakSize), Theme::text2()}, m_streak))
    , m_legend(new Legend(this))
    , m_emptyCard(new RoundedBlock(kEmptyRadius, Theme::card(), Theme::line(), this))
    , m_heatmap(new Heatmap({}, kHeatmapGap, kHeatmapMaxCell, this))
    , m_placeholder(new RoundedBlock(kPlaceholderRadius, Theme::card(), std::nullopt, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *streakRow = new QHBoxLayout(m_streak);
    streakRow->setContentsMargins(0, 0, 0, 0);
    streakRow->setSpacing(kStreakSpacing);
    streakRow->addWidget(
        new SymbolView(QStringLiteral("flag"), kStreakIconSize, Theme::text2(), m_streak));
    streakRow->addWidget(m_streakTitle);
    m_streak->setObjectName(QStringLiteral("activity.streak"));
    m_legend->setObjectName(QStringLiteral("activity.legend"));
    m_head->trailing()->setSpacing(kTrailingSpacing);
    m_head->trailing()->addWidget(m_streak, 0, Qt::AlignVCenter);
    m_head->trailing()->addWidget(m_legend, 0, Qt::AlignVCenter);
    column->addWidget(m_head);

    m_emptyCard->setObjectName(QStringLiteral("activity.empty"));
    m_emptyCard->setMinimumHeight(kEmptyMinHeight);
    auto *emptyRow = new QHBoxLayout(m_emptyCard);
    emptyRow->setContentsMargins(kEmptyPaddingX, 0, kEmptyPaddingX, 0);
    emptyRow->setSpacing(kEmptySpacing);
    emptyRow->addWidget(new SymbolView(QStringLiteral("square.grid.3x3"), kEmptySymbolSize,
                                       Theme::text3(), m_emptyCard));
    emptyRow->addWidget(
        new TextView(kEmptyText, {Fonts::system(kEmptyTextSize), Theme::text2()}, m_emptyCard), 1);
    column->addWidget(m_emptyCard);

    m_heatmap->setObjectName(QStringLiteral("activity.heatmap"));
    column->addWidget(m_heatmap);

    m_placeholder->setObjectName(QStringLiteral("activity.placeholder"));
    m_placeholder->setFixedHeight(kPlaceholderHeight);
    column->addWidget(m_placeholder);

    // The signal reports later changes; the direct call after it shows a history the store already
    // holds.
    connect(&m_store, &OrvaneStore::historyChanged, this, &HomeActivity::refresh);
    refresh();
}

QList<qint64> HomeActivity::dailyValues(const std::optional<CampaignsSummary> &history)
{
    QList<qint64> values;
    // A missing history and one without a day list both give an empty list. refresh tells them
    // apart by looking at the history itself.
    if (!history || !history->days)
        return values;
    values.reserve(history->days->size());
    for (const CampaignDay &day : *history->days)
        values.append(day.invites + day.messages);
    return values;
}

qint64 HomeActivity::streak(const QList<qint64> &values)
{
    // Counts back from the newest value and stops at the first day without activity: 3, 0, 2, 5
    // gives 2, while 2, 5, 0 gives 0.
    qint64 count = 0;
    for (auto it = values.crbegin(); it != values.crend() && *it > 0; ++it)
        ++count;
    return count;
}

QString HomeActivity::totalNote(qint64 total)
{
    QLocale locale;
    // Clears just the flag that would drop the grouping and leaves the locale's other number
    // options as they are.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(total) + QStringLiteral(" actions in the last year");
}

QString HomeActivity::streakTitle(qint64 streak)
{
    return QString::number(streak) + QStringLiteral("-day streak");
}

std::optional<QString> HomeActivity::streakText() const
{
    // isHidden reads the label's own flag, so the text is available before the window is shown,
    // when isVisible would still be false.
    if (m_streak->isHidden())
        return std::nullopt;
    return m_streakTitle->text();
}

void HomeActivity::refresh()
{
    const auto &history = m_store.history();
    const QList<qint64> values = dailyValues(history);
    // The start value sets the type of the sum; a plain 0 would add up in int.
    const qint64 total = std::accumulate(values.cbegin(), values.cend(), qint64(0));
    const bool empty = history && total == 0;
    // The order of the tests matters. No history gives no values and so Placeholder; a history of
    // 0, 0, or one without days, is Empty; a history of 0, 4 is Map. A Map state therefore has at
    // least one value.
    m_state = empty ? State::Empty : values.isEmpty() ? State::Placeholder : State::Map;

    m_head->setNote(empty ? QString() : totalNote(total));
    m_streakTitle->setText(streakTitle(streak(values)));
    m_streak->setHidden(empty);
    m_legend->setHidden(empty);

    // In the other two states the heat map is hidden and its values are left untouched.
    if (m_state == State::Map)
        m_heatmap->setValues(values);
    m_emptyCard->setVisible(m_state == State::Empty);
    m_heatmap->setVisible(m_state == State::Map);
    m_placeholder->setVisible(m_state == State::Placeholder);
}
