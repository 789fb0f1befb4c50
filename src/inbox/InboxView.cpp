/*
 * Builds the inbox screen and keeps it in step with the store. The store's signals lead to
 * refresh(), which updates the bar, picks the empty page or the panes, swaps the conversation pane
 * and hands on to refreshPanel(). How far the person panel is open is a share from 0 to 1:
 * m_panelMotion drives setPanelShare(), which turns it into a width and an opacity. m_panelWanted
 * holds the target, so a panel can stay for a while after it stops being wanted. Widths must be
 * applied before the share is first set, since the share scales them.
 */
#include "InboxView.h"

#include "Animation.h"
#include "AppBus.h"
#include "BlueButton.h"
#include "Clock.h"
#include "ConversationList.h"
#include "ConversationPane.h"
#include "Fonts.h"
#include "Hairline.h"
#include "IconButton.h"
#include "OrvaneStore.h"
#include "PageBar.h"
#include "PersonPanel.h"
#include "Preferences.h"
#include "QuietState.h"
#include "TextView.h"
#include "Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace std::chrono_literals;

namespace {

constexpr qreal kUnreadSize = 12;
constexpr int kPanelMs = 150;
// The campaign list must be on screen and listening before it is asked for the sheet.
constexpr auto kNewCampaignDelay = 150ms;

const QString kSymbol = QStringLiteral("bubble.left.and.bubble.right");
// Dynamic property on the panel holding the id of its conversation; refreshPanel() compares it
// with the selection.
constexpr const char *kPanelConversation = "conversation";

// Holds the person panel at its full width while the box itself narrows as the panel fades,
// so the panel's text does not reflow on the way out.
class PanelBox : public QWidget
{
public:
    using QWidget::QWidget;

    void place(QWidget *panel, int width)
    {
        m_width = width;
        panel->setGeometry(0, 0, width, height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Only the height follows the box. At half share a 280 wide panel sits in a 140 wide box
        // and its right half is clipped, not squeezed.
        for (auto *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(0, 0, m_width, height());
    }

private:
    int m_width = 0;
};

// Uses nothing of the button or the view, so it does not matter if either is gone when the sleep
// ends.
QCoro::Task<> askForNewCampaign()
{
    Q_EMIT AppBus::shared().showSection(QStringLiteral("campaigns"));
    co_await Clock::shared().sleep(kNewCampaignDelay);
    Q_EMIT AppBus::shared().newCampaign();
}

} // namespace

InboxView::InboxView(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_unread(new TextView(QString(), {Fonts::system(kUnreadSize), Theme::text3()}))
    , m_refresh(new IconButton(QStringLiteral("arrow.clockwise"),
                               QStringLiteral("Check for replies (Ctrl+R)")))
    , m_emptyPage(new QWidget)
    , m_panes(new QWidget)
    , m_list(new ConversationList(store))
    , m_pick(new QuietState(kSymbol, QStringLiteral("Pick a conversation"),
                            QStringLiteral("Opening one marks it read on LinkedIn too, so "
                                           "nothing opens by itself.")))
    , m_panelBox(new PanelBox)
    , m_panelRule(new VHairline)
    , m_panelFade(new QGraphicsOpacityEffect(m_panelBox))
    , m_panelMotion(new Animation(this))
{
    setObjectName(QStringLiteral("inbox"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    page->addWidget(buildBar());

    auto *body = new QWidget(this);
    m_body = new QStackedLayout(body);
    auto *emptyColumn = new QVBoxLayout(m_emptyPage);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_emptyPage);

    m_body->addWidget(buildPanes());
    page->addWidget(body, 1);

    m_panelMotion->setDuration(kPanelMs);
    m_panelMotion->setEasing(QEasingCurve::OutCubic);
    connect(m_panelMotion, &Animation::valueChanged, this, &InboxView::setPanelShare);
    // A fade in leaves m_panelWanted true, so the panel stays when that one ends.
    connect(m_panelMotion, &Animation::finished, this, [this] {
        // A panel faded out goes; the next one is built for the conversation then open.
        if (!m_panelWanted && m_panel) {
            m_panel->deleteLater();
            m_panel = nullptr;
        }
    });

    connect(m_refresh, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            (void)m_store->refresh(false);
    });
    // The six signals share one signature, so a single list can hold them.
    for (const auto signal : {&OrvaneStore::loadedChanged, &OrvaneStore::inboxChanged,
                              &OrvaneStore::errorChanged, &OrvaneStore::statusChanged,
                              &OrvaneStore::campaignsChanged, &OrvaneStore::selectedIDChanged})
        connect(&store, signal, this, &InboxView::refresh);
    connect(&Preferences::shared(), &Preferences::changed, this, [this](const QString &key) {
        if (key == Preferences::inboxDetailsKey)
            refreshPanel(true);
    });

    applyWidths();
    refresh();
    // refreshPanel() returns early when no panel is wanted, as m_panelWanted starts out false.
    // Setting the share and the motion here gives the closed panel its starting state too.
    setPanelShare(m_panelWanted ? 1 : 0);
    m_panelMotion->reset(m_panelWanted ? 1 : 0);
}

QWidget *InboxView::buildBar()
{
    auto *bar = new PageBar(this);
    bar->setTitle(QStringLiteral("Inbox"));
    m_unread->setObjectName(QStringLiteral("inbox.unread"));
    m_refresh->setObjectName(QStringLiteral("inbox.refresh"));
    bar->trailing()->addWidget(m_unread);
    bar->trailing()->addWidget(m_refresh);
    return bar;
}

QWidget *InboxView::buildPanes()
{
    auto *row = new QHBoxLayout(m_panes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_list);
    row->addWidget(new VHairline);
    auto *middle = new QWidget;
    m_middle = new QStackedLayout(middle);
    m_pick->setObjectName(QStringLiteral("inbox.pick"));
    m_middle->addWidget(m_pick);
    // The middle takes all the width left over: the list's width is fixed by applyWidths() and the
    // box's by setPanelShare().
    row->addWidget(middle, 1);
    row->addWidget(m_panelRule);
    m_panelBox->setObjectName(QStringLiteral("inbox.panelBox"));
    // The effect covers the box with its children, so the whole panel fades as one.
    m_panelBox->setGraphicsEffect(m_panelFade);
    row->addWidget(m_panelBox);
    return m_panes;
}

InboxView::~InboxView() = default;

// Rules

bool InboxView::notConnected(const std::optional<LinkedinStatus> &status)
{
    // An unknown status or a disabled one does not count as "not connected".
    return status && status->enabled && !status->connected;
}

InboxView::State InboxView::state(const OrvaneStore &store)
{
    // The order decides. Before the first load nothing else is looked at, and an error counts only
    // while the inbox is empty: a failed reload with conversations still in the store stays
    // normal.
    if (!store.loaded())
        return State::loading;
    if (store.inbox().isEmpty()) {
        if (store.error())
            return State::couldNotLoad;
        return notConnected(store.status()) ? State::emptyNotConnected : State::empty;
    }
    return State::normal;
}

InboxView::Widths InboxView::widths(int areaWidth)
{
    // 959 gives 280 and 240; 960 already gives 320 and 280.
    return areaWidth < narrowBelow ? Widths{280, 240} : Widths{320, 280};
}

QString InboxView::unreadText(int unreadCount)
{
    return unreadCount >= 1 ? QString::number(unreadCount) + QStringLiteral(" unread")
                            : QStringLiteral("All read");
}

InboxView::State InboxView::currentState() const
{
    return m_store ? state(*m_store) : State::loading;
}

bool InboxView::showsEmptyState() const
{
    return m_body->currentWidget() == m_emptyPage;
}

std::optional<QString> InboxView::shownUnreadText() const
{
    // isHidden() tells whether the label itself was hidden, so the answer does not depend on the
    // window being on screen.
    if (m_unread->isHidden())
        return std::nullopt;
    return m_unread->text();
}

// Following the store

void InboxView::refresh()
{
    if (!m_store)
        return;
    refreshBar();
    const State now = currentState();
    const bool empty = now == State::empty || now == State::emptyNotConnected;
    if (empty) {
        refreshEmpty();
        m_body->setCurrentWidget(m_emptyPage);
    } else {
        // Loading and a failed load land here too; only a loaded, empty inbox without an error
        // gets the empty page.
        m_body->setCurrentWidget(m_panes);
    }
    // Runs behind the empty page as well, so a pane or panel whose selection is gone does not
    // linger there.
    refreshSelection();
}

void InboxView::refreshBar()
{
    const State now = currentState();
    // Nothing is claimed about unread replies before the first load has told.
    const bool shown
        = now != State::loading && now != State::empty && now != State::emptyNotConnected;
    m_unread->setVisible(shown);
    m_unread->setText(unreadText(m_store->unreadCount()));
}

void InboxView::refreshEmpty()
{
    const bool disconnected = notConnected(m_store->status());
    const bool noCampaigns = m_store->campaigns().isEmpty();
    // The second flag is forced to false while disconnected, because that page does not mention
    // campaigns. Going from no campaigns to two then keeps {true, false}, and the page is not
    // rebuilt.
    const std::pair kind{disconnected, !disconnected && noCampaigns};
    if (m_empty && m_emptyKind == kind)
        return;
    m_emptyKind = kind;
    // Later, not now: this may run inside a click on the old state's own button.
    if (m_empty) {
        // deleteLater() waits for the event loop; without hiding, the old state would share the
        // page with the new one until then.
        m_empty->hide();
        m_empty->deleteLater();
    }

    QWidget *action = nullptr;
    QString message;
    if (disconnected) {
        message = QStringLiteral(
            "Conversations start from your LinkedIn. Connect it, then launch a campaign.");
        auto *connect
            = new BlueButton(QStringLiteral("Connect LinkedIn"), QStringLiteral("link"), QString());
        connect->setObjectName(QStringLiteral("inbox.connect"));
        // The click handler holds a guarded pointer, so it does nothing once the store is
        // destroyed.
        QPointer<OrvaneStore> store = m_store;
        QObject::connect(connect, &QAbstractButton::clicked, connect, [store] {
            if (store)
                store->setLinkedinSignIn(true);
        });
        action = connect;
    } else {
        message = QStringLiteral(
            "When a campaign sends its first message, the conversation shows up here.");
        if (noCampaigns) {
            auto *create
                = new BlueButton(QStringLiteral("New campaign"), QStringLiteral("plus"), QString());
            create->setObjectName(QStringLiteral("inbox.newCampaign"));
            QObject::connect(create, &QAbstractButton::clicked, create,
                             [] { askForNewCampaign(); });
            action = create;
        }
    }
    m_empty = new QuietState(kSymbol, QStringLiteral("No conversations yet"), message, action,
                             m_emptyPage);
    m_empty->setObjectName(QStringLiteral("inbox.empty"));
    m_emptyPage->layout()->addWidget(m_empty);
}

void InboxView::refreshSelection()
{
    const auto selected = m_store->selected();
    if (!selected) {
        if (m_pane) {
            // Deletion comes later, so the pane leaves the stack now and the pointer is cleared
            // for pane() and the next refresh.
            m_middle->removeWidget(m_pane);
            m_pane->deleteLater();
            m_pane = nullptr;
        }
        m_middle->setCurrentWidget(m_pick);
    } else if (m_pane && m_pane->conversationID() == selected->id) {
        // Same conversation: the pane is updated in place, as a new one would lose the draft.
        m_pane->setItem(*selected);
    } else {
        // Another conversation: a new pane, so the draft and the focus start over.
        if (m_pane) {
            m_middle->removeWidget(m_pane);
            m_pane->deleteLater();
        }
        m_pane = new ConversationPane(*m_store, *selected);
        m_middle->addWidget(m_pane);
        m_middle->setCurrentWidget(m_pane);
    }
    // A panel that comes or goes with the selection does so at once; only the preference animates
    // it.
    refreshPanel(false);
}

void InboxView::refreshPanel(bool animated)
{
    const auto selected = m_store ? m_store->selected() : std::nullopt;
    const bool wanted = selected && Preferences::shared().inboxDetails();
    // Tested before anything is built, so facts of the previous person never stay beside another
    // conversation.
    if (m_panel
        && (!selected || m_panel->property(kPanelConversation).toString() != selected->id)) {
        // Each conversation gets its own panel.
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    // A panel that is fading out is no longer wanted but still on screen, so it keeps getting new
    // data.
    if (selected && (wanted || m_panel)) {
        const auto campaign = m_store->campaign(selected->campaignId);
        if (m_panel) {
            m_panel->setItem(*selected, campaign);
        } else {
            m_panel = new PersonPanel(*selected, campaign, m_panelBox);
            m_panel->setProperty(kPanelConversation, selected->id);
            static_cast<PanelBox *>(m_panelBox)->place(m_panel, m_widths.panel);
            // A child added to a parent that is already visible stays hidden until it is shown.
            m_panel->show();
        }
    }
    // Moving between conversations with the panel open ends here: the content was replaced above
    // and the width stays.
    if (wanted == m_panelWanted)
        return;
    m_panelWanted = wanted;
    if (animated) {
        // Starts from the present value, so switching the preference back at 0.4 turns round from
        // 0.4 instead of jumping to an end.
        m_panelMotion->start(m_panelMotion->value(), wanted ? 1 : 0);
        return;
    }
    // The motion's value must move along with the box, because applyWidths() reads it to set the
    // share again.
    m_panelMotion->reset(wanted ? 1 : 0);
    setPanelShare(wanted ? 1 : 0);
    if (!wanted && m_panel) {
        m_panel->deleteLater();
        m_panel = nullptr;
    }
}

qreal InboxView::panelShare() const
{
    return m_panelMotion->value();
}

void InboxView::setPanelShare(qreal share)
{
    // The share scales the width of the current layout: 240 at 0.25 gives a box of 60, while the
    // panel inside is still placed at 240.
    const int width = qRound(m_widths.panel * share);
    m_panelBox->setFixedWidth(width);
    // Without this a closed panel would leave its rule at the window's edge.
    m_panelRule->setVisible(width > 0);
    m_panelFade->setOpacity(share);
    // At full share the effect is off and the panel paints as if it had none.
    m_panelFade->setEnabled(share < 1);
    if (m_panel)
        static_cast<PanelBox *>(m_panelBox)->place(m_panel, m_widths.panel);
}

void InboxView::applyWidths()
{
    const Widths now = widths(width());
    // Resizing within one range changes nothing, so only crossing narrowBelow goes on. The first
    // call always does, since m_widths starts as {0, 0}.
    if (now == m_widths)
        return;
    m_widths = now;
    m_list->setFixedWidth(now.list);
    // Applies the present share to the new widths, so a fade under way goes on from where it was.
    setPanelShare(m_panelMotion->value());
}

void InboxView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidths();
}
