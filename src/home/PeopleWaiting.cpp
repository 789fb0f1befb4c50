/*
 * Lists the inbox items that count as replied as clickable rows, or shows a quiet line when there
 * are none. PeopleWaiting listens to the store's inbox signal; its refresh filters the inbox,
 * updates the heading and reuses the rows it has before adding more. WaitingRow paints its texts,
 * unread dot and time itself and holds the avatar as a child widget. Clicks leave through AppBus:
 * a row asks for its conversation, the heading's button for the inbox section.
 */
#include "PeopleWaiting.h"

#include "AppBus.h"
#include "Avatar.h"
#include "Dates.h"
#include "Fonts.h"
#include "Hairline.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "SectionHead.h"
#include "TextView.h"
#include "Theme.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kRowHeight = 36;
constexpr qreal kRowPaddingX = 4;
constexpr qreal kRowSpacing = 12;
constexpr qreal kAvatar = 22;
constexpr qreal kNameWidth = 180;
constexpr qreal kMinimumGap = 12;
constexpr qreal kDot = 6;
constexpr qreal kTimeWidth = 72;
constexpr qreal kTextSize = 13;
constexpr qreal kCampaignSize = 12.5;
constexpr qreal kTimeSize = 12;

constexpr qreal kButtonSize = 12;
constexpr qreal kQuietSize = 13;
constexpr int kQuietPaddingY = 10;

const QString kSection = QStringLiteral("inbox");

// A text that is a button, with no face of its own.
class TextButton : public QAbstractButton
{
public:
    TextButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFont font = Fonts::system(kButtonSize);
        // Rounded up, since a fraction of a pixel lost here could clip the text.
        return {qCeil(Paint::textWidth(font, text())), qCeil(Paint::lineHeight(font))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Paint::textLine(painter, rect(), Fonts::system(kButtonSize), Theme::text2(), text());
    }
};

// A box with a hairline laid over its top edge, above whatever it holds.
class RuledBox : public QWidget
{
public:
    explicit RuledBox(QWidget *parent)
        : QWidget(parent)
    {
        m_rule = new Hairline(this);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The rule is in no layout, so its place is set by hand whenever the box changes size.
        m_rule->setGeometry(0, 0, width(), 1);
        m_rule->raise();
    }
    void childEvent(QChildEvent *event) override
    {
        QWidget::childEvent(event);
        // A new child is stacked above its siblings, so the rule is raised again. Creating the
        // rule sends this event too, while m_rule is still null, hence the test.
        if (event->added() && m_rule)
            m_rule->raise();
    }

private:
    Hairline *m_rule = nullptr;
};

} // namespace

// WaitingRow

WaitingRow::WaitingRow(const InboxItem &item, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_avatar(new Avatar(item.name(), item.avatarUrl, item.demoAvatar, kAvatar, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // Lets a press on the avatar count as a press on the row.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(item.name());
    // The id is read at the moment of the click, so a row that setItem has given another item
    // opens that one.
    connect(this, &QAbstractButton::clicked, this,
            [this] { Q_EMIT AppBus::shared().openConversation(m_item.id); });
}

void WaitingRow::setItem(const InboxItem &item)
{
    if (item == m_item)
        return;
    m_item = item;
    m_avatar->setName(item.name());
    m_avatar->setUrl(item.avatarUrl);
    m_avatar->setDemo(item.demoAvatar);
    setAccessibleName(item.name());
    update();
}

QString WaitingRow::roleText() const
{
    return m_item.role().value_or(QStringLiteral("On LinkedIn"));
}

QString WaitingRow::campaignText() const
{
    return m_item.campaignName.value_or(QStringLiteral("One-off message"));
}

QString WaitingRow::timeText() const
{
    return Dates::shortText(m_item.lastAt);
}

QFont WaitingRow::nameFont() const
{
    return Fonts::system(kTextSize,
                         m_item.unread > 0 ? Fonts::Weight::Semibold : Fonts::Weight::Regular);
}

QSize WaitingRow::sizeHint() const
{
    // Room for the fixed parts alone: 8 + 22 + 180 + 48 + 72 = 330 px. The role and campaign get
    // whatever the row has beyond that.
    return {qCeil(2 * kRowPaddingX + kAvatar + kNameWidth + 4 * kRowSpacing + kTimeWidth),
            kRowHeight};
}

QSize WaitingRow::minimumSizeHint() const
{
    // A zero minimum width lets the page become narrower than the hint; paintEvent then cuts the
    // texts.
    return {0, kRowHeight};
}

void WaitingRow::resizeEvent(QResizeEvent *)
{
    // In a 36 px row the avatar sits at x 4 and y (36 - 22) / 2 = 7.
    m_avatar->setGeometry(
        QRectF(kRowPaddingX, (height() - kAvatar) / 2, kAvatar, kAvatar).toAlignedRect());
}

void WaitingRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal w = width();
    const qreal h = height();
    if (m_hover)
        painter.fillRect(rect(), Theme::rowHover());

    const QFont text = Fonts::system(kTextSize);
    const QFont campaign = Fonts::system(kCampaignSize);
    const QFont time = Fonts::system(kTimeSize);

    // x moves right past the avatar and name while right moves left past the time and dot; the
    // space between them goes to role and campaign. In a 600 px row x ends at 230, and right at
    // 512, or at 494 with the unread dot.
    qreal x = kRowPaddingX + kAvatar + kRowSpacing;
    Paint::textLine(painter, QRectF(x, 0, kNameWidth, h), nameFont(), Theme::text(), m_item.name());
    x += kNameWidth + kRowSpacing;

    qreal right = w - kRowPaddingX;
    const QString when = timeText();
    const QRectF timeBox(right - kTimeWidth, 0, kTimeWidth, h);
    painter.save();
    painter.setPen(Theme::text3());
    const qreal baseline = Paint::centredBaseline(time, 0, h);
    // The text is drawn from a left point on the baseline, so its width is subtracted to align it
    // right.
    Fonts::drawTabular(
        painter, QPointF(timeBox.right() - Fonts::tabularWidth(time, when), baseline), time, when);
    painter.restore();
    right = timeBox.left() - kRowSpacing;
    if (m_item.unread > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::blue());
        painter.drawEllipse(QRectF(right - kDot, (h - kDot) / 2, kDot, kDot));
        right -= kDot + kRowSpacing;
    }

    // The role and the campaign share what is left; the role gives way first to a short
    // campaign name, then both are cut.
    const QString role = roleText();
    const QString where = campaignText();
    // Never negative, so a narrow row gives empty boxes and not inverted ones. In the 600 px row
    // with a dot it is 494 - 230 - 12 - 24 = 228.
    const qreal room = qMax<qreal>(0, right - x - kMinimumGap - 2 * kRowSpacing);
    const qreal roleWidth = Paint::textWidth(text, role);
    const qreal whereWidth = Paint::textWidth(campaign, where);
    qreal shownWhere = whereWidth;
    // With 228 px of room, a 200 px role and a 100 px campaign do not fit: the campaign may take
    // max(28, 114) = 114, so it stays whole and the role gets 128. A 60 px role beside a 200 px
    // campaign stays whole and leaves the campaign 168.
    if (roleWidth + whereWidth > room)
        shownWhere = qMin(whereWidth, qMax(room - roleWidth, room / 2));
    Paint::textLine(painter, QRectF(x, 0, qMax<qreal>(0, room - shownWhere), h), text,
                    Theme::text2(), role);
    Paint::textLine(painter, QRectF(right - shownWhere, 0, shownWhere, h), campaign, Theme::text3(),
                    where, Qt::AlignRight | Qt::AlignVCenter);

    // Painted last, so it lies over the hover fill.
    Hairline::paint(painter, QRectF(0, h - 1, w, 1));
}

void WaitingRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void WaitingRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void WaitingRow::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // Clears the hover without waiting for a leave event, so a row hidden under the pointer does
    // not come back highlighted.
    setHovered(false);
}

void WaitingRow::setHovered(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

// PeopleWaiting

PeopleWaiting::PeopleWaiting(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_head(new SectionHead(QStringLiteral("Waiting for you"), QString(), this))
    , m_openInbox(new TextButton(QStringLiteral("Open the Inbox"), this))
    , m_quiet(new RuledBox(this))
    , m_rows(new RuledBox(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_openInbox->setObjectName(QStringLiteral("waiting.openInbox"));
    m_head->trailing()->addWidget(m_openInbox, 0, Qt::AlignVCenter);
    column->addWidget(m_head);

    m_quiet->setObjectName(QStringLiteral("waiting.quiet"));
    auto *quietBox = new QVBoxLayout(m_quiet);
    quietBox->setContentsMargins(0, kQuietPaddingY, 0, kQuietPaddingY);
    quietBox->addWidget(new TextView(QStringLiteral("Replies land here the moment they arrive."),
                                     {Fonts::system(kQuietSize), Theme::text3()}, m_quiet));
    column->addWidget(m_quiet);

    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(m_rows);

    connect(m_openInbox, &QAbstractButton::clicked, this,
            [] { Q_EMIT AppBus::shared().showSection(kSection); });
    connect(&m_store, &OrvaneStore::inboxChanged, this, &PeopleWaiting::refresh);
    refresh();
}

QList<InboxItem> PeopleWaiting::waitingItems(const QList<InboxItem> &inbox)
{
    QList<InboxItem> out;
    for (const InboxItem &item : inbox) {
        // Stops at the limit and keeps the inbox's order, so the rows are the first matches in
        // that order.
        if (out.size() == maxRows)
            break;
        if (item.state == u"replied" || item.repliedAt)
            out.append(item);
    }
    return out;
}

QString PeopleWaiting::note(int unreadCount)
{
    // Zero and negative counts both read as caught up.
    if (unreadCount < 1)
        return QStringLiteral("You are caught up");
    return QString::number(unreadCount) + QStringLiteral(" unread");
}

bool PeopleWaiting::showsQuietText() const
{
    return !m_quiet->isHidden();
}

void PeopleWaiting::refresh()
{
    const QList<InboxItem> items = waitingItems(m_store.inbox());
    // The count comes from the store, not from the filtered items, so the heading need not match
    // the number of rows.
    m_head->setNote(note(m_store.unreadCount()));
    m_openInbox->setHidden(items.isEmpty());
    m_quiet->setHidden(!items.isEmpty());
    m_rows->setHidden(items.isEmpty());

    // The cast relies on the constructor having given m_rows a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(m_rows->layout());
    // Surplus rows go from the end; deleting a widget also takes it out of its layout. After this
    // no row lacks an item.
    while (m_rowList.size() > items.size())
        delete m_rowList.takeLast();
    // Rows are matched by position, not by id. With two rows and four items, the first two are
    // refilled and two are appended, so m_rowList and the layout keep the same order.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i < m_rowList.size()) {
            m_rowList[i]->setItem(items[i]);
            continue;
        }
        auto *row = new WaitingRow(items[i], m_rows);
        layout->addWidget(row);
        m_rowList.append(row);
    }
}
