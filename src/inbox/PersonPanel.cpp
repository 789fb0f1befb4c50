/*
 * Shows the details of one person as a single scrolling column. The constructor sets up the scroll
 * area once; rebuild() then fills it with entirely new content, and setItem() calls it again when
 * the item or the campaign differs. While building, it records the fact rows, the journey and the
 * profile button, and the read-back methods answer from these records or look labels up by object
 * name. The journey is a stack of self-painted steps whose connectors meet the next step because
 * the column has no spacing of its own.
 */
#include "PersonPanel.h"

#include "Avatar.h"
#include "Dates.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "KeyValueRow.h"
#include "LinkedinAddress.h"
#include "Paint.h"
#include "TextView.h"
#include "Theme.h"
#include "UrlOpener.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kPadding = 20;
constexpr qreal kAvatarSize = 44;
constexpr qreal kNameSize = 14;
constexpr int kNameAbove = 12;
constexpr qreal kRoleSize = 11.5;
constexpr int kRoleAbove = 2;
constexpr int kFactsAbove = 16;
constexpr qreal kHeadingSize = 11.5;
constexpr int kHeadingAbove = 20;
constexpr int kHeadingBelow = 8;
constexpr int kButtonAbove = 12;

// One line of the journey.
constexpr qreal kDotColumn = 14;
constexpr qreal kDot = 7;
constexpr qreal kDotTop = 5;
constexpr qreal kStepSpacing = 8;
constexpr qreal kStepBelow = 14;
constexpr qreal kLabelSize = 13;
constexpr qreal kDateSize = 11.5;
constexpr qreal kDateAbove = 1;
// Centres the line, 1 wide, in the dot column: (14 - 1) / 2 = 6.5.
constexpr qreal kConnectorX = 6.5;
// The dot ends at 5 + 7 = 12, which leaves a gap of 3 above the connector.
constexpr qreal kConnectorTop = 15;

// A stage of the journey: its dot, and a connector down to the next stage's dot unless it is
// the last one.
class JourneyStep : public QWidget
{
public:
    // The date is read once, here. One that gives no text leaves m_date empty, and the step then
    // shows its label alone.
    JourneyStep(QString label, const QString &at, bool last, QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_date(Dates::longText(at).value_or(QString()))
        , m_last(last)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The date line is counted even when there is no date, so steps are equally high. The
        // space below belongs to the step itself, which lets the connector run through it;
        // rounding up keeps the fractional line heights from being cut.
        setFixedHeight(qCeil(Paint::lineHeight(Fonts::system(kLabelSize)) + kDateAbove
                             + Paint::lineHeight(Fonts::system(kDateSize)) + kStepBelow));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_last)
            painter.fillRect(QRectF(kConnectorX, kConnectorTop, 1, height() - kConnectorTop),
                             Theme::lineStrong());
        painter.setPen(Qt::NoPen);
        // The last step is the furthest stage reached, so it alone gets the blue dot.
        painter.setBrush(m_last ? Theme::blue() : Theme::text4());
        // Spans 3.5 to 10.5 across, centred on 7 like the connector, which covers 6.5 to 7.5.
        painter.drawEllipse(QRectF((kDotColumn - kDot) / 2, kDotTop, kDot, kDot));

        const qreal x = kDotColumn + kStepSpacing;
        const QFont label = Fonts::system(kLabelSize);
        const qreal labelHeight = Paint::lineHeight(label);
        Paint::textLine(painter, QRectF(x, 0, width() - x, labelHeight), label, Theme::text(),
                        m_label);
        if (m_date.isEmpty())
            return;
        const QFont date = Fonts::system(kDateSize);
        painter.setPen(Theme::text3());
        // The ascent leads from the top of the date line down to its baseline.
        Fonts::drawTabular(painter,
                           QPointF(x, labelHeight + kDateAbove + QFontMetricsF(date).ascent()),
                           date, m_date);
    }

private:
    QString m_label;
    QString m_date;
    bool m_last;
};

} // namespace

PersonPanel::PersonPanel(InboxItem item, std::optional<Campaign> campaign, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_campaign(std::move(campaign))
{
    setObjectName(QStringLiteral("inbox.person"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("inbox.person.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is fitted to the viewport's width, which matters because there is no horizontal
    // bar to reach anything beyond it.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    rebuild();
}

void PersonPanel::setItem(InboxItem item, std::optional<Campaign> campaign)
{
    // Equal data keeps the widgets as they are; a rebuild would replace them all, the profile
    // button included.
    if (item == m_item && campaign == m_campaign)
        return;
    m_item = std::move(item);
    m_campaign = std::move(campaign);
    rebuild();
}

QList<PersonPanel::Stage> PersonPanel::journey(const InboxItem &item)
{
    QList<Stage> stages;
    // Pointers to the item's fields, so only the times that are set get copied. With just
    // invitedAt and repliedAt set, the result is "Request sent" and "Replied", with no gaps for
    // the two between.
    const std::pair<const char *, const std::optional<QString> *> table[] = {
        {"Request sent", &item.invitedAt},
        {"Accepted", &item.acceptedAt},
        {"First message", &item.messagedAt},
        {"Replied", &item.repliedAt},
    };
    for (const auto &[label, at] : table) {
        if (*at)
            stages.append({QString::fromUtf8(label), **at});
    }
    return stages;
}

QString PersonPanel::campaignState(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("Running");
    if (status == u"draft")
        return QStringLiteral("Draft");
    // The comparison is exact, so an empty status or "Active" with a capital ends up here as well.
    return QStringLiteral("Paused");
}

std::optional<QUrl> PersonPanel::profileLink(const QString &profileUrl)
{
    return LinkedinAddress::profileLink(profileUrl);
}

void PersonPanel::rebuild()
{
    // Setting the new content deletes the old one.
    auto *scroll = findChild<QScrollArea *>(QStringLiteral("inbox.person.scroll"));
    // These point into the old content, which goes when the scroll area takes the new one.
    // m_profile stays null if the new item has no usable link.
    m_rows.clear();
    m_profile = nullptr;

    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(0);

    m_column->addWidget(
        new Avatar(m_item.name(), m_item.avatarUrl, m_item.demoAvatar, kAvatarSize, m_content), 0,
        Qt::AlignLeft);
    m_column->addSpacing(kNameAbove);
    auto *name = new TextView(
        m_item.name(),
        TextStyle::block(Fonts::system(kNameSize, Fonts::Weight::Semibold), Theme::text()),
        m_content);
    name->setObjectName(QStringLiteral("inbox.person.name"));
    m_column->addWidget(name);
    // Without a role the label and its spacing are both left out, and roleText() finds nothing.
    if (const auto role = m_item.role()) {
        m_column->addSpacing(kRoleAbove);
        auto *label = new TextView(
            *role, TextStyle::block(Fonts::system(kRoleSize), Theme::text2()), m_content);
        label->setObjectName(QStringLiteral("inbox.person.role"));
        m_column->addWidget(label);
    }

    m_column->addSpacing(kFactsAbove);
    // Adds a row to the column and to m_rows together, so facts() lists them in screen order.
    const auto addFact = [this](const QString &key, const QString &value, bool mono) {
        auto *row = new KeyValueRow(key, value, Theme::text(), mono, m_content);
        m_rows.append(row);
        m_column->addWidget(row);
    };
    // The name comes from the item but the state below from the campaign handed in, so a name can
    // appear without "Campaign is". Three rows are always there, and the company and the
    // campaign's state make it up to five.
    addFact(QStringLiteral("Campaign"), m_item.campaignName.value_or(QStringLiteral("None")),
            false);
    addFact(QStringLiteral("Status"), m_item.stateLabel(), false);
    if (m_item.company)
        addFact(QStringLiteral("Company"), *m_item.company, false);
    if (m_campaign)
        addFact(QStringLiteral("Campaign is"), campaignState(m_campaign->status), false);
    addFact(QStringLiteral("Last activity"), Dates::shortText(m_item.lastAt), true);

    m_column->addSpacing(kHeadingAbove);
    m_column->addWidget(new TextView(
        QStringLiteral("Journey"),
        {Fonts::system(kHeadingSize, Fonts::Weight::Medium), Theme::text3()}, m_content));
    m_column->addSpacing(kHeadingBelow);
    // Kept for shownJourney(). With no times set the loop adds nothing and the heading stands
    // alone.
    m_shownJourney = journey(m_item);
    for (qsizetype i = 0; i < m_shownJourney.size(); ++i)
        m_column->addWidget(new JourneyStep(m_shownJourney[i].label, m_shownJourney[i].at,
                                            i == m_shownJourney.size() - 1, m_content));

    if (const auto link = profileLink(m_item.profileUrl)) {
        m_column->addSpacing(kButtonAbove);
        m_profile = new GhostButton(QStringLiteral("Open LinkedIn profile"),
                                    QStringLiteral("arrow.up.right"), Theme::text(), m_content);
        m_profile->setObjectName(QStringLiteral("inbox.person.profile"));
        // The handler holds its own copy of the address; another item brings a new button with a
        // new handler.
        const QUrl address = *link;
        connect(m_profile, &QAbstractButton::clicked, this,
                [address] { (void)UrlOpener::shared().open(address); });
        m_column->addWidget(m_profile, 0, Qt::AlignLeft);
    }
    // Takes up the spare height, so short content stays at the top instead of spreading out.
    m_column->addStretch(1);
    // Comes last because QScrollArea wants the widget's layout in place before it takes the
    // widget.
    scroll->setWidget(m_content);
}

QList<std::pair<QString, QString>> PersonPanel::facts() const
{
    QList<std::pair<QString, QString>> out;
    for (const KeyValueRow *row : m_rows)
        out.append({row->key(), row->value()});
    return out;
}

QString PersonPanel::nameText() const
{
    const auto *label = m_content->findChild<TextView *>(QStringLiteral("inbox.person.name"));
    return label ? label->text() : QString();
}

std::optional<QString> PersonPanel::roleText() const
{
    const auto *label = m_content->findChild<TextView *>(QStringLiteral("inbox.person.role"));
    // A missing label means there is no role, which is kept apart from a role with empty text.
    if (!label)
        return std::nullopt;
    return label->text();
}
