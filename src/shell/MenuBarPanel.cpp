#include "MenuBarPanel.h"

#include "AppBus.h"
#include "AppState.h"
#include "Avatar.h"
#include "Brand.h"
#include "Dates.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "Icons.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "Surfaces.h"
#include "SystemLook.h"
#include "Text.h"
#include "Updates.h"
#include "Windows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The panel.
constexpr int padding = 12;
constexpr int spacing = 10;
// The header.
constexpr int headerSpacing = 8;
constexpr qreal tileSize = 22;
constexpr qreal titleSize = 13;
constexpr qreal unreadSize = 11.5;
// The list of replies.
constexpr int rowSpacing = 2;
constexpr qreal calloutSize = 12;
constexpr int emptyPadding = 8;
// One reply row.
constexpr int rowPaddingX = 6;
constexpr int rowPaddingY = 5;
constexpr int rowGap = 9;
constexpr int flexibleMinimum = 4;
constexpr qreal avatarSize = 28;
constexpr qreal nameSize = 12.5;
constexpr qreal campaignSize = 11;
constexpr qreal timeSize = 10.5;
constexpr qreal dotSize = 7;
// The update row.
constexpr int updateHeight = 26;
constexpr int updateGap = 7;
constexpr qreal updateSymbol = 13;
constexpr qreal updateTextSize = 12;
// The bottom row.
constexpr qreal buttonTextSize = 13;
constexpr int borderlessHeight = 22;
constexpr int borderlessPadding = 4;
constexpr qreal focusRadius = 6;

QLabel *textLabel(const QString &text, const QFont &font, bool secondary, QWidget *parent)
{
    return plainLabel(text, font, secondary ? QPalette::PlaceholderText : QPalette::WindowText,
                      parent);
}

// The platform's divider: a faint rule across the panel.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), SystemLook::separator(palette()));
    }
};

// A button that is only its title, in the secondary text style.
class BorderlessButton : public QAbstractButton
{
public:
    BorderlessButton(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setFont(Fonts::system(buttonTextSize));
        setFocusPolicy(Qt::TabFocus);
        FocusRing::attach(this, focusRadius);
    }

    QSize sizeHint() const override
    {
        return {int(std::ceil(Paint::textWidth(font(), text()))) + 2 * borderlessPadding,
                borderlessHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour
            = isDown() ? SystemLook::primary(palette()) : SystemLook::secondary(palette());
        Paint::textLine(painter, rect(), font(), colour, text(), Qt::AlignCenter);
    }
};

} // namespace

// MenuBarReplyRow

MenuBarReplyRow::MenuBarReplyRow(const InboxItem &item, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
{
    auto *avatar = new Avatar(item.name(), item.avatarUrl, item.demoAvatar, avatarSize, this);
    // The whole row takes the click, the picture too.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatar = avatar;
    setText(item.name());
    setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(this, focusRadius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont MenuBarReplyRow::nameFont() const
{
    return Fonts::system(nameSize,
                         m_item.unread >= 1 ? Fonts::Weight::Bold : Fonts::Weight::Medium);
}

QString MenuBarReplyRow::campaignText() const
{
    return m_item.campaignName.value_or(QStringLiteral("One-off message"));
}

QRectF MenuBarReplyRow::dotRect() const
{
    const QRectF inner
        = QRectF(rect()).adjusted(rowPaddingX, rowPaddingY, -rowPaddingX, -rowPaddingY);
    const qreal right
        = inner.right() - Fonts::tabularWidth(Fonts::system(timeSize), timeText()) - rowGap;
    return {right - dotSize, inner.center().y() - dotSize / 2, dotSize, dotSize};
}

QString MenuBarReplyRow::timeText() const
{
    return Dates::shortText(m_item.lastAt);
}

QSize MenuBarReplyRow::sizeHint() const
{
    const qreal texts
        = Paint::lineHeight(nameFont()) + Paint::lineHeight(Fonts::system(campaignSize));
    const int content = int(std::ceil(qMax(avatarSize, texts)));
    return {MenuBarContent::panelWidth - 2 * padding, content + 2 * rowPaddingY};
}

void MenuBarReplyRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const int side = int(avatarSize);
    m_avatar->setGeometry(rowPaddingX, (height() - side) / 2, side, side);
}

void MenuBarReplyRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const QRectF inner
        = QRectF(rect()).adjusted(rowPaddingX, rowPaddingY, -rowPaddingX, -rowPaddingY);

    // From the right: the time, the dot, the flexible space; the texts take what is left.
    const QFont timeFont = Fonts::system(timeSize);
    const QString time = timeText();
    // Tabular digits keep the times, and the dots beside them, in one column.
    const qreal timeWidth = Fonts::tabularWidth(timeFont, time);
    qreal right = inner.right();
    painter.setPen(SystemLook::secondary(colours));
    Fonts::drawTabular(
        painter,
        QPointF(right - timeWidth, Paint::centredBaseline(timeFont, inner.top(), inner.height())),
        timeFont, time);
    right -= timeWidth;
    if (showsDot()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::accent());
        painter.drawEllipse(dotRect());
        right -= rowGap + dotSize;
    }
    right -= rowGap + flexibleMinimum + rowGap;

    const qreal left = inner.left() + avatarSize + rowGap;
    const QFont name = nameFont();
    const QFont campaign = Fonts::system(campaignSize);
    const qreal nameHeight = Paint::lineHeight(name);
    const qreal campaignHeight = Paint::lineHeight(campaign);
    const qreal top = inner.center().y() - (nameHeight + campaignHeight) / 2;
    const qreal width = qMax<qreal>(0, right - left);
    Paint::textLine(painter, QRectF(left, top, width, nameHeight), name,
                    SystemLook::primary(colours), m_item.name());
    Paint::textLine(painter, QRectF(left, top + nameHeight, width, campaignHeight), campaign,
                    SystemLook::secondary(colours), campaignText());
}

// MenuBarUpdateRow

MenuBarUpdateRow::MenuBarUpdateRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(Fonts::system(updateTextSize, Fonts::Weight::Medium));
    setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(this, focusRadius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuBarUpdateRow::setVersion(const QString &version)
{
    const QString title = QStringLiteral("Update to Velto ") + Text::isolate(version);
    if (title == text())
        return;
    setText(title);
    updateGeometry();
    update();
}

QSize MenuBarUpdateRow::sizeHint() const
{
    return {MenuBarContent::panelWidth - 2 * padding, updateHeight};
}

void MenuBarUpdateRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal symbol = Icons::extent(updateSymbol);
    const QRectF inner = QRectF(rect()).adjusted(rowPaddingX, 0, -rowPaddingX, 0);
    Icons::draw(painter, QRectF(inner.left(), inner.center().y() - symbol / 2, symbol, symbol),
                QStringLiteral("arrow.down.circle.fill"), updateSymbol, Brand::accent());
    const qreal x = inner.left() + symbol + updateGap;
    Paint::textLine(painter, QRectF(x, inner.top(), inner.right() - x, inner.height()), font(),
                    SystemLook::primary(palette()), text());
}

// MenuBarContent

MenuBarContent::MenuBarContent(OrvaneStore &store, Updates &updates, Open open, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_updates(updates)
    , m_open(std::move(open))
{
    setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    header->addWidget(new VeltoTile(tileSize, this));
    header->addWidget(textLabel(QStringLiteral("Velto"),
                                Fonts::system(titleSize, Fonts::Weight::Bold), false, this));
    header->addStretch(1);
    m_unread = textLabel(QString(), Fonts::system(unreadSize), true, this);
    header->addWidget(m_unread);
    column->addLayout(header);

    m_noReplies
        = textLabel(QStringLiteral("No replies yet."), Fonts::system(calloutSize), true, this);
    m_noReplies->setContentsMargins(0, emptyPadding, 0, emptyPadding);
    column->addWidget(m_noReplies);
    m_replies = new QWidget(this);
    m_replyColumn = new QVBoxLayout(m_replies);
    m_replyColumn->setContentsMargins(0, 0, 0, 0);
    m_replyColumn->setSpacing(rowSpacing);
    column->addWidget(m_replies);

    m_updateRow = new MenuBarUpdateRow(this);
    connect(m_updateRow, &QAbstractButton::clicked, &updates, &Updates::checkNow);
    column->addWidget(m_updateRow);

    column->addWidget(new Divider(this));

    auto *bottom = new QHBoxLayout;
    m_openButton = new QPushButton(QStringLiteral("Open Velto"), this);
    m_openButton->setFont(Fonts::system(buttonTextSize));
    m_openButton->setAutoDefault(false);
    veltoProminentButton(m_openButton);
    connect(m_openButton, &QAbstractButton::clicked, this, [this] {
        if (m_open)
            m_open(std::nullopt);
    });
    bottom->addWidget(m_openButton);
    bottom->addStretch(1);
    m_quitButton = new BorderlessButton(QStringLiteral("Quit"), this);
    connect(m_quitButton, &QAbstractButton::clicked, qApp, &QCoreApplication::quit);
    bottom->addWidget(m_quitButton);
    column->addLayout(bottom);

    connect(&store, &OrvaneStore::inboxChanged, this, [this] {
        syncHeader();
        syncReplies();
    });
    connect(&updates, &Updates::latestChanged, this, &MenuBarContent::syncUpdate);
    syncHeader();
    syncReplies();
    syncUpdate();
}

QList<InboxItem> MenuBarContent::latestReplies(const QList<InboxItem> &inbox)
{
    QList<InboxItem> kept;
    for (const InboxItem &item : inbox) {
        if (kept.size() == latestCount)
            break;
        if (item.hasReplied())
            kept.append(item);
    }
    return kept;
}

QString MenuBarContent::unreadText(int unreadCount)
{
    if (unreadCount < 1)
        return QStringLiteral("All read");
    return QString::number(unreadCount) + QStringLiteral(" unread");
}

QString MenuBarContent::headerText() const
{
    return m_unread->text();
}

QList<MenuBarReplyRow *> MenuBarContent::rows() const
{
    return m_replies->findChildren<MenuBarReplyRow *>(Qt::FindDirectChildrenOnly);
}

bool MenuBarContent::showsNoReplies() const
{
    return !m_noReplies->isHidden();
}

bool MenuBarContent::showsUpdate() const
{
    return !m_updateRow->isHidden();
}

void MenuBarContent::syncHeader()
{
    if (m_store)
        m_unread->setText(unreadText(m_store->unreadCount()));
}

void MenuBarContent::syncReplies()
{
    if (!m_store)
        return;
    QList<InboxItem> latest = latestReplies(m_store->inbox());
    if (m_built && latest == m_shown)
        return;
    m_built = true;
    m_shown = std::move(latest);
    for (MenuBarReplyRow *row : rows())
        delete row;
    for (const InboxItem &item : std::as_const(m_shown)) {
        auto *row = new MenuBarReplyRow(item, m_replies);
        const QString id = item.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] {
            if (m_open)
                m_open(id);
        });
        m_replyColumn->addWidget(row);
    }
    m_noReplies->setHidden(!m_shown.isEmpty());
    m_replies->setHidden(m_shown.isEmpty());
}

void MenuBarContent::syncUpdate()
{
    const Updates::Latest &latest = m_updates.latest();
    const bool available = latest.kind() == Updates::Latest::Kind::available;
    if (available)
        m_updateRow->setVersion(latest.version());
    if (m_updateRow->isHidden() == !available)
        return;
    m_updateRow->setHidden(!available);
}

// MenuBarPanel

MenuBarPanel::MenuBarPanel(AppState &app, Updates &updates, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_updates(updates)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    // The panel grows and shrinks with its rows and the update offer.
    m_column->setSizeConstraint(QLayout::SetFixedSize);
    connect(&app, &AppState::storeChanged, this, &MenuBarPanel::rebuild);
    rebuild();
}

void MenuBarPanel::rebuild()
{
    delete m_content;
    m_content = nullptr;
    OrvaneStore *store = m_app.store();
    if (!store)
        return;
    m_content = new MenuBarContent(
        *store, m_updates, [this](std::optional<QString> id) { open(std::move(id)); }, this);
    m_column->addWidget(m_content);
}

void MenuBarPanel::open(std::optional<QString> conversationID)
{
    Windows::open(QStringLiteral("main"));
    if (conversationID)
        Q_EMIT AppBus::shared().openConversation(*conversationID);
    // A popup keeps the pointer to itself while it is open: the window just brought forward
    // would lose its first click to closing it.
    close();
}

void MenuBarPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isVisible()
        && windowType() != Qt::Popup && !isActiveWindow())
        close();
}

void MenuBarPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));
    Paint::innerBorder(painter, rect(), 0, SystemLook::separator(colours));
}
