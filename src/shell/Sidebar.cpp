/*
 * Draws the shell's left column and turns clicks in it into changes of ShellState. The column does
 * not mark a row as selected when it is clicked: the click changes ShellState, whose signals call
 * syncSelection(), so changes made elsewhere light the right row too. Store signals refresh the
 * unread count, the campaign rows and the account name in the same one-way manner. The rows, the
 * plus and the live line paint themselves from a few stored values and repaint when these change.
 * The build methods must run before the connections and first syncs, which use the widgets they
 * create.
 */
#include "Sidebar.h"

#include "AppConfig.h"
#include "Brand.h"
#include "Fonts.h"
#include "Hairline.h"
#include "IconButton.h"
#include "Icons.h"
#include "InitialsDisc.h"
#include "Menus.h"
#include "Navigation.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "ShellState.h"
#include "Tag.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"
#include "Updates.h"
#include "UrlOpener.h"
#include "VersionLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The column.
constexpr int sidePadding = 10;
constexpr int bottomPadding = 10;
// Left empty above the brand header.
constexpr int topBand = 44;
// Brand header.
constexpr qreal tileSize = 18;
constexpr qreal productText = 13;
constexpr int headerHeight = 30;
constexpr int headerPadding = 6;
constexpr int headerBelow = 12;
// Rows.
constexpr int rowPadding = 8;
constexpr int rowSpacing = 9;
constexpr qreal rowRadius = 6;
constexpr qreal symbolText = 13;
constexpr int symbolFrame = 16;
constexpr qreal dotSize = 6;
// With its margins the dot takes 3 + 6 + 2 = 11 pixels, against 16 for a symbol.
constexpr qreal dotLeft = 3;
constexpr qreal dotRight = 2;
constexpr qreal titleText = 13;
constexpr qreal smallTitleText = 12.5;
constexpr qreal countText = 11;
constexpr int minimumGap = 4;
// Campaigns header and list.
constexpr qreal campaignsHeaderText = 11.5;
constexpr int campaignsHeaderLeft = 8;
constexpr int campaignsHeaderAbove = 18;
constexpr int campaignsHeaderBelow = 6;
constexpr qreal emptyText = 12;
constexpr qreal plusSymbol = 11;
constexpr qreal plusRadius = 5;
// Footer.
constexpr int footerAbove = 10;
constexpr int footerSpacing = 4;
constexpr int versionAbove = 6;
constexpr int accountSpacing = 9;
constexpr int accountPadding = 6;
constexpr int accountPaddingVertical = 4;
constexpr int initialsDisc = 26;
constexpr qreal initialsText = 10.5;
constexpr qreal nameText = 12;
// LiveLine.
constexpr qreal liveText = 11;
constexpr qreal liveDot = 6;
constexpr int liveSpacing = 5;

// The footer's ground: a rule along its top edge.
class FooterBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // One pixel high at the very top; footerAbove keeps the footer's content 10 pixels below
        // the top edge.
        Hairline::paint(painter, QRectF(0, 0, width(), 1));
    }
};

// The account button: its children only show; the button takes every click.
class AccountButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves paintEvent pure virtual, so it needs a body. There is nothing to
    // draw, as the disc, the name and the live line paint themselves.
    void paintEvent(QPaintEvent *) override { }
};

void passClicksThrough(QWidget *widget)
{
    // Mouse events over the child go to the widget beneath it, here the account button, so the
    // whole area works as one target.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

// SidebarRow

SidebarRow::SidebarRow(std::optional<QString> symbol, const QString &title, bool small,
                       QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_title(title)
    , m_small(small)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reached with the Tab key, while a mouse click does not take the focus away from where the
    // user was working.
    setFocusPolicy(Qt::TabFocus);
    // The title is painted by hand and is not the button's own text, so assistive tools learn it
    // only from here. setTitle() has to keep it in step.
    setAccessibleName(title);
}

void SidebarRow::setTitle(const QString &title)
{
    // rebuildCampaigns() sets every row again on each refresh; the check spares unchanged rows a
    // repaint. The other setters do the same.
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    update();
}

void SidebarRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void SidebarRow::setCount(qint64 count)
{
    if (count == m_count)
        return;
    m_count = count;
    update();
}

void SidebarRow::setDot(std::optional<QColor> dot)
{
    if (dot == m_dot)
        return;
    m_dot = std::move(dot);
    update();
}

QSize SidebarRow::sizeHint() const
{
    // The sidebar's width less its padding on both sides, which is the room a row gets in the
    // column.
    return {Sidebar::fixedWidth - 2 * sidePadding, height};
}

QSize SidebarRow::minimumSizeHint() const
{
    // Only the two paddings, 16 pixels, so a long title cannot force the column or the scrolled
    // list wider.
    return {2 * rowPadding, height};
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Selection wins over hover, so the selected row does not change its ground under the pointer.
    if (m_selected)
        Paint::fillRounded(painter, box, rowRadius, Theme::selected());
    else if (m_hover)
        Paint::fillRounded(painter, box, rowRadius, Theme::card());

    // x moves right past whatever is drawn and right moves left past the count; the title gets
    // what remains. With a symbol the title starts at 8 + 16 + 9 = 33, with a dot at 8 + 11 + 9 =
    // 28, and with neither at 8.
    qreal x = rowPadding;
    if (m_symbol) {
        Icons::draw(painter, QRectF(x, 0, symbolFrame, box.height()), *m_symbol, symbolText,
                    m_selected ? Theme::text() : Theme::text3());
        x += symbolFrame + rowSpacing;
    }
    if (m_dot) {
        x += dotLeft;
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_dot);
        // Centred by height: in a row 28 high the dot's top is at (28 - 6) / 2 = 11.
        painter.drawEllipse(QRectF(x, (box.height() - dotSize) / 2, dotSize, dotSize));
        x += dotSize + dotRight + rowSpacing;
    }

    qreal right = box.width() - rowPadding;
    // Zero and negative counts draw nothing and leave their room to the title.
    if (m_count >= 1) {
        const QFont font = Fonts::system(countText, Fonts::Weight::Semibold);
        const QString digits = QString::number(m_count);
        // Measured first, because the digits are aligned to the right edge and so start at right -
        // w.
        const qreal w = Fonts::tabularWidth(font, digits);
        painter.setPen(Theme::blue());
        Fonts::drawTabular(painter,
                           QPointF(right - w, Paint::centredBaseline(font, 0, box.height())), font,
                           digits);
        // In a row 200 wide, right starts at 192. A count 14 wide moves it to 192 - 14 - 4 = 174,
        // so a title after a symbol has 174 - 33 = 141 pixels.
        right -= w + minimumGap;
    }
    // In a very narrow row x can pass right; the clamp then gives a width of zero and not a
    // negative one.
    Paint::textLine(painter, QRectF(x, 0, qMax<qreal>(0, right - x), box.height()),
                    Fonts::system(m_small ? smallTitleText : titleText),
                    m_selected || m_hover ? Theme::text() : Theme::text2(), m_title);
}

void SidebarRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // The flag is read by paintEvent(), so a change shows only with the update() that follows.
    m_hover = true;
    update();
}

void SidebarRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

// SidebarPlus

SidebarPlus::SidebarPlus(QWidget *parent)
    : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("New campaign (Ctrl+N)"));
    // The button shows nothing but an icon, so this name is what a screen reader has to announce.
    setAccessibleName(QStringLiteral("New campaign"));
}

void SidebarPlus::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded ground appears only under the pointer; at rest there is just the dimmer plus.
    if (m_hover)
        Paint::fillRounded(painter, rect(), plusRadius, Theme::card());
    Icons::draw(painter, rect(), QStringLiteral("plus"), plusSymbol,
                m_hover ? Theme::text() : Theme::text3());
}

void SidebarPlus::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void SidebarPlus::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

// LiveLine

LiveLine::Look LiveLine::lookFor(const std::optional<LinkedinStatus> &status)
{
    // Checked before everything else, so a connection that must be renewed is shown even if the
    // same status also says it is sending.
    if (status && status->status && *status->status == u"reconnect")
        return {Theme::orange(), QStringLiteral("Reconnect LinkedIn")};
    // No status has arrived yet. This is not the same as a status that says the account is not
    // connected, which ends in the last line.
    if (!status)
        return {Theme::text4(), QStringLiteral("Connecting")};
    // A status that is not enabled also enters here, connected or not. With enabled false and
    // connected false the line therefore reads "Resting" and not "Not connected".
    if (!status->enabled || status->connected) {
        // The hour is padded to two digits: an endHour of 9 gives "Sending until 09:00" and 18
        // gives "Sending until 18:00".
        if (status->sendingNow)
            return {Theme::green(),
                    QStringLiteral("Sending until %1:00")
                        .arg(status->schedule.endHour, 2, 10, QLatin1Char('0'))};
        return {Theme::text4(), QStringLiteral("Resting")};
    }
    // Reached only when the status is enabled but not connected.
    return {Theme::orange(), QStringLiteral("Not connected")};
}

LiveLine::LiveLine(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&store, &OrvaneStore::statusChanged, this, &LiveLine::sync);
    // The signal tells only of later changes, so the state at hand is read once now.
    sync();
}

void LiveLine::sync()
{
    Look look = lookFor(m_store.status());
    // Both parts are compared because looks share colours: "Connecting" and "Resting" have the
    // same dot, as do "Reconnect LinkedIn" and "Not connected".
    if (look.dot == m_look.dot && look.text == m_look.text)
        return;
    m_look = std::move(look);
    setAccessibleName(m_look.text);
    update();
}

QSize LiveLine::sizeHint() const
{
    const QFont font = Fonts::system(liveText);
    // The dot and its gap take 6 + 5 = 11 pixels before the text. Rounding up keeps a fraction of
    // a pixel from cutting the last letter.
    return {int(std::ceil(liveDot + liveSpacing + Paint::textWidth(font, m_look.text))),
            int(std::ceil(Paint::lineHeight(font)))};
}

QSize LiveLine::minimumSizeHint() const
{
    // May shrink down to the dot alone, so a long text does not push the settings button out of
    // the footer.
    return {int(liveDot), sizeHint().height()};
}

void LiveLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.dot);
    painter.drawEllipse(QRectF(0, (height() - liveDot) / 2, liveDot, liveDot));
    const qreal x = liveDot + liveSpacing;
    Paint::textLine(painter, QRectF(x, 0, width() - x, height()), Fonts::system(liveText),
                    Theme::text3(), m_look.text);
}

// Sidebar

Sidebar::Sidebar(OrvaneStore &store, ShellState &shell, SessionModel &session, Updates &updates,
                 QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_shell(shell)
    , m_session(&session)
    , m_updates(updates)
    , m_menu(new QMenu(this))
{
    // The width is fixed, so long names have to fit the column and cannot widen it.
    setFixedWidth(fixedWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sidePadding, 0, sidePadding, bottomPadding);
    column->setSpacing(0);
    column->addSpacing(topBand);
    column->addWidget(buildHeader(store));
    column->addSpacing(headerBelow);
    column->addLayout(buildNavigation());
    column->addLayout(buildCampaignsHeader());
    // The only item with a stretch, so the list takes all spare height and the footer stays at the
    // bottom.
    column->addWidget(buildCampaignList(), 1);
    column->addSpacing(8);
    column->addWidget(buildFooter(store));
    column->addSpacing(versionAbove);
    column->addWidget(new VersionLine(updates, this));

    connect(m_home, &QAbstractButton::clicked, this, [this] { m_shell.go(AppSection::today); });
    connect(m_inbox, &QAbstractButton::clicked, this, [this] { m_shell.go(AppSection::inbox); });
    // go() also closes an open campaign, so this row leads back to the list even when the
    // campaigns screen is already showing.
    connect(m_campaigns, &QAbstractButton::clicked, this,
            [this] { m_shell.go(AppSection::campaigns); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] {
        // The shell is moved to the campaign list first, and only then is the new campaign asked
        // for.
        m_shell.go(AppSection::campaigns);
        Navigation::newCampaignSoon();
    });
    connect(m_account, &QAbstractButton::clicked, this, &Sidebar::openAccountMenu);
    connect(m_settings, &QAbstractButton::clicked, this, &Sidebar::settingsRequested);

    connect(&store, &OrvaneStore::inboxChanged, this,
            [this] { m_inbox->setCount(m_store.unreadCount()); });
    connect(&store, &OrvaneStore::campaignsChanged, this, &Sidebar::rebuildCampaigns);
    // The "No campaigns yet" note depends on loaded() as well as on the list, so a first load that
    // brings no campaigns still needs this call.
    connect(&store, &OrvaneStore::loadedChanged, this, &Sidebar::rebuildCampaigns);
    // The shown name can come from the store's status or from the session's phase, so both signals
    // lead to syncAccount().
    connect(&store, &OrvaneStore::statusChanged, this, &Sidebar::syncAccount);
    connect(&session, &SessionModel::phaseChanged, this, &Sidebar::syncAccount);
    connect(&shell, &ShellState::sectionChanged, this, &Sidebar::syncSelection);
    connect(&shell, &ShellState::openCampaignChanged, this, &Sidebar::syncSelection);

    // First fill, as the signals above report only later changes. Selection needs no call of its
    // own because rebuildCampaigns() ends with it.
    m_inbox->setCount(store.unreadCount());
    rebuildCampaigns();
    syncAccount();
}

QWidget *Sidebar::buildHeader(OrvaneStore &store)
{
    auto *header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(headerPadding, 0, headerPadding, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(new VeltoTile(tileSize, header));
    headerRow->addWidget(
        new TextView(QStringLiteral("Velto"),
                     {Fonts::system(productText, Fonts::Weight::Semibold), Theme::text()}, header));
    headerRow->addStretch(1);
    m_sampleTag = new Tag(QStringLiteral("Sample data"), Theme::text2(), false, header);
    // Set once, from the store this sidebar is built over.
    m_sampleTag->setVisible(store.isDemo());
    headerRow->addWidget(m_sampleTag);
    return header;
}

// Creates the three rows that the constructor connects and syncSelection() lights; they carry a
// symbol and no dot.
QLayout *Sidebar::buildNavigation()
{
    auto *navigation = new QVBoxLayout;
    navigation->setSpacing(1);
    m_home = new SidebarRow(QStringLiteral("house"), QStringLiteral("Home"), false, this);
    m_inbox = new SidebarRow(QStringLiteral("tray"), QStringLiteral("Inbox"), false, this);
    m_campaigns
        = new SidebarRow(QStringLiteral("paperplane"), QStringLiteral("Campaigns"), false, this);
    navigation->addWidget(m_home);
    navigation->addWidget(m_inbox);
    navigation->addWidget(m_campaigns);
    return navigation;
}

QLayout *Sidebar::buildCampaignsHeader()
{
    auto *campaignsHeader = new QHBoxLayout;
    // The right margin is zero, so the plus stands at the edge of the column's content.
    campaignsHeader->setContentsMargins(campaignsHeaderLeft, campaignsHeaderAbove, 0,
                                        campaignsHeaderBelow);
    campaignsHeader->addWidget(new TextView(
        QStringLiteral("Campaigns"),
        {Fonts::system(campaignsHeaderText, Fonts::Weight::Medium), Theme::text3()}, this));
    campaignsHeader->addStretch(1);
    m_plus = new SidebarPlus(this);
    campaignsHeader->addWidget(m_plus);
    return campaignsHeader;
}

QWidget *Sidebar::buildCampaignList()
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No bar is shown in either direction; the list still scrolls with the wheel.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the list fill the viewport, so rows get the full width and the stretch below them has
    // height to take up.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    m_campaignList = new QVBoxLayout(list);
    m_campaignList->setContentsMargins(0, 0, 0, 0);
    m_campaignList->setSpacing(1);
    m_noCampaigns = plainLabel(QStringLiteral("No campaigns yet"), Fonts::system(emptyText),
                               Theme::text4(), list);
    m_noCampaigns->setContentsMargins(8, 4, 0, 0);
    // Hidden until the first refresh says so, and not measured before.
    m_noCampaigns->hide();
    m_campaignList->addWidget(m_noCampaigns);
    // Must stay the last item: rebuildCampaigns() inserts new rows at count() - 1, just before it.
    m_campaignList->addStretch(1);
    // The scroll area takes ownership of the list and turns its autoFillBackground on. That is why
    // it is switched off again after this call; doing so only before it would not last.
    scroll->setWidget(list);
    // The column's own ground shows through the list.
    list->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    return scroll;
}

QWidget *Sidebar::buildFooter(OrvaneStore &store)
{
    auto *footer = new FooterBand(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, footerAbove, 0, 0);
    footerRow->setSpacing(footerSpacing);
    // The disc and the two lines of text are laid out inside the button as its children, each one
    // passed to passClicksThrough().
    m_account = new AccountButton(footer);
    m_account->setFocusPolicy(Qt::TabFocus);
    m_account->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *accountRow = new QHBoxLayout(m_account);
    accountRow->setContentsMargins(accountPadding, accountPaddingVertical, accountPadding,
                                   accountPaddingVertical);
    accountRow->setSpacing(accountSpacing);
    m_initials = new InitialsDisc(initialsDisc, initialsText, m_account);
    passClicksThrough(m_initials);
    accountRow->addWidget(m_initials);
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(1);
    // Empty until syncAccount() sets the name at the end of the constructor.
    m_accountName = new TextView(
        QString(), {Fonts::system(nameText, Fonts::Weight::Medium), Theme::text()}, m_account);
    passClicksThrough(m_accountName);
    auto *live = new LiveLine(store, m_account);
    passClicksThrough(live);
    nameColumn->addWidget(m_accountName);
    nameColumn->addWidget(live);
    // The text column takes the width left beside the disc, and the button in turn takes what the
    // settings icon leaves.
    accountRow->addLayout(nameColumn, 1);
    footerRow->addWidget(m_account, 1);
    m_settings = new IconButton(QStringLiteral("gearshape"), QStringLiteral("Settings"), footer);
    footerRow->addWidget(m_settings);
    return footer;
}

QString Sidebar::displayName(const std::optional<LinkedinStatus> &status,
                             const SessionModel::Phase &phase, bool isDemo)
{
    // A name that is missing, empty or just "You" says nothing about the account, so the next
    // source is tried. With the name "You" and a signed-in phase, the email is shown.
    if (status && status->name && !status->name->isEmpty() && *status->name != u"You")
        return Text::oneLine(*status->name);
    if (phase.isSignedIn())
        return phase.email();
    if (isDemo)
        return QStringLiteral("Sample account");
    // Neither a usable name, a signed-in phase nor sample data, so the footer falls back to the
    // app's name and is not blank.
    return QStringLiteral("Velto");
}

QString Sidebar::initials(const QString &name)
{
    const QString letters = Text::initials(name);
    // A name of nothing but spaces still leaves a mark on the disc.
    return letters.isEmpty() ? QStringLiteral("·") : letters;
}

void Sidebar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    Paint::fill(painter, event->region(), rect(), Theme::bg0());
    // The dividing line is the last pixel column: at a width of 240 it is drawn at x = 239. It
    // comes after the ground, which would cover it otherwise.
    Paint::fill(painter, event->region(), QRect(width() - 1, 0, 1, height()), Theme::line());
}

QList<SidebarRow *> Sidebar::campaignRows() const
{
    QList<SidebarRow *> rows;
    for (const auto &[id, row] : m_campaignRows)
        rows.append(row);
    return rows;
}

bool Sidebar::showsNoCampaigns() const
{
    // Asks for the label's own hidden flag, so the answer does not depend on whether the window is
    // on screen.
    return !m_noCampaigns->isHidden();
}

bool Sidebar::showsSampleTag() const
{
    return !m_sampleTag->isHidden();
}

QString Sidebar::accountName() const
{
    return m_accountName->text();
}

QString Sidebar::accountInitials() const
{
    return m_initials->text();
}

void Sidebar::rebuildCampaigns()
{
    const QList<Campaign> &campaigns = m_store.campaigns();
    // An empty list before loading means only that nothing is known yet, so the note waits for
    // loaded().
    m_noCampaigns->setVisible(m_store.loaded() && campaigns.isEmpty());
    // Rows are kept and relabelled, so a refresh does not drop the pointer's hover.
    while (m_campaignRows.size() > campaigns.size())
        delete m_campaignRows.takeLast().second;
    // Row i shows campaign i. With 5 rows and 3 campaigns, the last two rows were deleted above;
    // with 3 rows and 5 campaigns, this loop relabels three and adds two.
    for (qsizetype i = 0; i < campaigns.size(); ++i) {
        const Campaign &campaign = campaigns[i];
        // The rows have run out. Each pass appends at most one, so i is never beyond the size
        // here.
        if (i == m_campaignRows.size()) {
            auto *row = new SidebarRow(std::nullopt, campaign.name, true, this);
            // Before the stretch that keeps the rows at the top.
            m_campaignList->insertWidget(m_campaignList->count() - 1, row);
            // The click looks up its row's present id. Capturing campaign.id would go wrong,
            // because a later refresh can give the same row to another campaign.
            connect(row, &QAbstractButton::clicked, this, [this, row] {
                for (const auto &[id, shown] : m_campaignRows) {
                    if (shown != row)
                        continue;
                    // Copied because id refers into m_campaignRows, and the setters below emit
                    // signals whose handlers could change that list.
                    const QString campaignID = id;
                    // setSection() and not go(), which would first close the open campaign and so
                    // pass through the list on the way to this one.
                    m_shell.setSection(AppSection::campaigns);
                    m_shell.setOpenCampaign(campaignID);
                    return;
                }
            });
            m_campaignRows.append({campaign.id, row});
        }
        // Taken after the append, which may move the list's elements. Writing through these
        // references updates the stored pair, and with it what a click on the row opens.
        auto &[id, row] = m_campaignRows[i];
        id = campaign.id;
        row->setTitle(campaign.name);
        // Only the status "active" gives a green dot; every other status gets the grey one.
        row->setDot(campaign.status == u"active" ? Theme::green() : Theme::text4());
    }
    // Rows may now stand for other campaigns, so which of them is selected has to be worked out
    // again.
    syncSelection();
}

void Sidebar::syncSelection()
{
    const AppSection section = m_shell.section();
    const auto &open = m_shell.openCampaign();
    m_home->setSelected(section == AppSection::today);
    m_inbox->setSelected(section == AppSection::inbox);
    // Lit only while the campaign list shows. With a campaign open, that campaign's own row is lit
    // in its place.
    m_campaigns->setSelected(section == AppSection::campaigns && !open);
    // Needs the section as well: a campaign can stay open in ShellState while Home or Inbox shows,
    // and its row must not be lit then. If the open id is not among the rows, none is lit.
    for (const auto &[id, row] : m_campaignRows)
        row->setSelected(section == AppSection::campaigns && open && *open == id);
}

void Sidebar::syncAccount()
{
    // Without a session a default phase stands in, so the name can still come from the store.
    const SessionModel::Phase phase = m_session ? m_session->phase() : SessionModel::Phase();
    const QString name = displayName(m_store.status(), phase, m_store.isDemo());
    m_accountName->setText(name);
    // Made from the same name that was just shown, so the disc and the text cannot disagree.
    m_initials->setText(initials(name));
    m_account->setAccessibleName(name);
}

QMenu *Sidebar::accountMenu()
{
    // The one menu is refilled at each call, so its items match the present phase and store.
    // Clearing deletes the actions it owns, and their connections go with them.
    m_menu->clear();
    const SessionModel::Phase phase = m_session ? m_session->phase() : SessionModel::Phase();
    // Disabled entries serve as captions: they tell whose account this is and cannot be chosen.
    if (phase.isSignedIn())
        m_menu->addAction(phase.email())->setEnabled(false);
    if (m_store.isDemo())
        m_menu->addAction(QStringLiteral("Sample data"))->setEnabled(false);
    connect(m_menu->addAction(QStringLiteral("Open Velto on the web")), &QAction::triggered, this,
            [] { (void)UrlOpener::shared().open(AppConfig::website()); });
    // Guarded, so the item does nothing if the store has been destroyed by the time it is
    // triggered.
    QPointer<OrvaneStore> store(&m_store);
    connect(m_menu->addAction(QStringLiteral("Check for replies")), &QAction::triggered, this,
            [store] {
                if (store)
                    (void)store->refresh(false);
            });
    // The menu is also this action's parent, so the next clear() removes it with the rest.
    m_menu->addAction(new CheckForUpdatesButton(m_updates, m_menu));
    m_menu->addSeparator();
    // A copy of the guarded pointer: the handler checks the session itself and does not reach
    // through the sidebar.
    QPointer<SessionModel> session = m_session;
    connect(m_menu->addAction(m_store.isDemo() ? QStringLiteral("Leave sample data")
                                               : QStringLiteral("Sign out")),
            &QAction::triggered, this, [session] {
                if (session)
                    session->signOut();
            });
    return m_menu;
}

void Sidebar::openAccountMenu()
{
    // Filled right before it opens, so no signal has to keep the menu up to date while it is
    // closed.
    QMenu *menu = accountMenu();
    Menus::openAbove(menu, m_account);
}
