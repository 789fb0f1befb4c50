#pragma once

#include "SupportTicket.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Animation;
class Notice;
class QAbstractButton;
class QLabel;
class QPainter;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ReplyField;
class SpinnerClock;
class SupportChat;
class TextView;

// The support chat's panel over the corner bubble: a header with a menu and a close button,
// the thread (or a welcome with suggestions, or the e-mail fallback while the chat is not
// available), and the composer. Everything it shows is the chat model's; its own state is the
// composer's focus and whether the mail program failed to open.
class SupportPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize cardSize{360, 500};
    // Room around the card for its shadow: left, top, right, bottom.
    static constexpr QMargins shadowRoom{28, 16, 18, 40};
    static constexpr qreal cardRadius = 16;
    // The card's shadow, which the corner paints beneath the panel: only the card itself
    // takes the pointer, so nothing of the panel is drawn outside it.
    static void paintShadow(QPainter &painter, const QRectF &card);

    enum class Content { spinner, thread, welcome, unavailable };

    // How a thread entry looks next to the one before it.
    struct Grouping
    {
        bool showsName = false;
        int topPadding = 0;
        bool operator==(const Grouping &) const = default;
    };
    [[nodiscard]] static Grouping grouping(const QList<SupportMessage> &messages, qsizetype index);
    // The line under the thread: solved, or sent and waiting for an answer; none otherwise.
    [[nodiscard]] static std::optional<QString> statusLine(const QList<SupportMessage> &messages,
                                                           bool solved);
    // A message's time: the time alone today, else day, month, hour and minute.
    [[nodiscard]] static std::optional<QString> timeLabel(const QString &createdAt);
    static inline const QStringList suggestions{
        QStringLiteral("How do I connect LinkedIn?"),
        QStringLiteral("Why has my campaign not started?"),
        QStringLiteral("Something is not working"),
    };

    explicit SupportPanel(SupportChat &chat, QWidget *parent = nullptr);
    ~SupportPanel() override;

    [[nodiscard]] Content content() const;
    [[nodiscard]] ReplyField *field() const { return m_field; }
    [[nodiscard]] QAbstractButton *sendButton() const { return m_send; }
    [[nodiscard]] QAbstractButton *menuButton() const { return m_menu; }
    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }
    [[nodiscard]] QList<QAbstractButton *> chips() const { return m_chips; }
    [[nodiscard]] QWidget *composer() const { return m_composer; }
    [[nodiscard]] std::optional<QString> shownError() const;
    // The quiet line of a send found after its answer was lost.
    [[nodiscard]] std::optional<QString> shownNote() const;
    [[nodiscard]] std::optional<QString> shownStatus() const;
    // Each thread entry as shown: the name over it, its top padding and its text.
    struct Entry
    {
        bool showsName;
        int topPadding;
        QString body;
    };
    [[nodiscard]] QList<Entry> entries() const;
    // The address shown to copy after the mail program could not be opened; none before.
    [[nodiscard]] std::optional<QString> shownMailFallback() const;
    // The menu's "New conversation" and "Email us instead".
    void newConversation();
    void emailInstead();
    void chooseSuggestion(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void refreshThread();
    void refreshComposer();
    void refreshHeader();
    void scrollThreadToEnd(bool animated);
    void focusField();
    void send();
    QWidget *buildHeader();
    QWidget *buildWelcome();
    QWidget *buildUnavailable();
    QWidget *buildComposer();
    QWidget *buildMailFallback();

    QPointer<SupportChat> m_chat;
    QWidget *m_card;
    QStackedLayout *m_body;
    QWidget *m_spinner;
    QScrollArea *m_thread;
    QWidget *m_threadColumn = nullptr;
    QList<SupportMessage> m_shownMessages;
    bool m_threadShownOnce = false;
    QWidget *m_welcome;
    QWidget *m_unavailable;
    QWidget *m_lowerRule;
    QWidget *m_composer;
    Notice *m_error;
    TextView *m_note = nullptr;
    ReplyField *m_field;
    QAbstractButton *m_send;
    SpinnerClock *m_sendSpinner = nullptr;
    QAbstractButton *m_menu;
    QAbstractButton *m_close;
    QList<QAbstractButton *> m_chips;
    QList<QWidget *> m_mailFallbacks;
    bool m_mailFailed = false;
    Animation *m_scroll;
    int m_scrollFrom = 0;
};
