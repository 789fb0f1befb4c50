#pragma once

#include "LinkedinStatus.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Animation;
class ConversationList;
class ConversationPane;
class IconButton;
class OrvaneStore;
class PersonPanel;
class QGraphicsOpacityEffect;
class QStackedLayout;
class QuietState;
class TextView;

// The inbox screen: the page bar with the unread count and a refresh button over either the
// empty state or the conversation list, the open conversation and, while the "inboxDetails"
// preference is on, the person panel. It opens nothing by itself: opening marks a
// conversation read, so only the user (or the shell, for the tray and notifications) does.
class InboxView : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, emptyNotConnected, empty, couldNotLoad, normal };

    // Below this width of the screen the list and the panel take their narrow widths.
    static constexpr int narrowBelow = 960;
    struct Widths
    {
        int list;
        int panel;
        bool operator==(const Widths &) const = default;
    };

    explicit InboxView(OrvaneStore &store, QWidget *parent = nullptr);
    ~InboxView() override;

    [[nodiscard]] static State state(const OrvaneStore &store);
    [[nodiscard]] static bool notConnected(const std::optional<LinkedinStatus> &status);
    [[nodiscard]] static Widths widths(int areaWidth);
    // "3 unread" (conversations, not messages) or "All read".
    [[nodiscard]] static QString unreadText(int unreadCount);

    [[nodiscard]] State currentState() const;
    // What the page bar shows beside the refresh button; none when it shows nothing.
    [[nodiscard]] std::optional<QString> shownUnreadText() const;
    [[nodiscard]] ConversationList *list() const { return m_list; }
    [[nodiscard]] ConversationPane *pane() const { return m_pane; }
    [[nodiscard]] PersonPanel *panel() const { return m_panel; }
    [[nodiscard]] QuietState *emptyState() const { return m_empty; }
    [[nodiscard]] QuietState *pickState() const { return m_pick; }
    [[nodiscard]] IconButton *refreshButton() const { return m_refresh; }
    // The panel is wanted (preference on and a conversation open); it may still be fading.
    [[nodiscard]] bool showsPanel() const { return m_panelWanted; }
    [[nodiscard]] qreal panelShare() const;
    [[nodiscard]] bool showsEmptyState() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBar();
    // The list, the conversation and the person panel side by side.
    QWidget *buildPanes();
    void refresh();
    void refreshBar();
    void refreshEmpty();
    void refreshSelection();
    void refreshPanel(bool animated);
    void applyWidths();
    void setPanelShare(qreal share);

    QPointer<OrvaneStore> m_store;
    TextView *m_unread;
    IconButton *m_refresh;
    QStackedLayout *m_body;
    QWidget *m_emptyPage;
    QuietState *m_empty = nullptr;
    std::optional<std::pair<bool, bool>> m_emptyKind; // (not connected, no campaigns)
    QWidget *m_panes;
    ConversationList *m_list;
    QStackedLayout *m_middle;
    QuietState *m_pick;
    ConversationPane *m_pane = nullptr;
    QWidget *m_panelBox;
    QWidget *m_panelRule;
    QGraphicsOpacityEffect *m_panelFade;
    PersonPanel *m_panel = nullptr;
    Animation *m_panelMotion;
    bool m_panelWanted = false;
    Widths m_widths{0, 0};
};
