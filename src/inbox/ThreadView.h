#pragma once

#include "InboxItem.h"

#include <QAbstractScrollArea>

#include <memory>
#include <optional>
#include <vector>

class Animation;
class QTextLayout;
class QTimer;
class SpinnerClock;

// One conversation's messages as chat bubbles, grouped by day, with the time under the last
// bubble of each run, then the conversation's error line. It paints every row itself and
// measures a bubble only when it comes near the visible area (the rest is measured a little at
// a time while the app is idle), so a thread of thousands of messages opens at once. Bubble
// texts can be selected with the pointer and copied.
class ThreadView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // What stands above the error line.
    enum class Body { spinner, nothing, empty, messages };

    explicit ThreadView(QWidget *parent = nullptr);
    ~ThreadView() override;

    // The cached thread, oldest first; none while it has not been loaded.
    void setThread(const std::optional<QList<ChatMessage>> &thread);
    void setError(const std::optional<QString> &error);
    // A quiet line in the error's place while there is no error ("Sent. The answer came late.").
    void setNote(const std::optional<QString> &note);
    [[nodiscard]] const std::optional<QString> &note() const { return m_note; }
    // The other person's first name, for the captions of their messages.
    void setName(const QString &name);

    [[nodiscard]] Body body() const;
    [[nodiscard]] qsizetype messageCount() const { return qsizetype(m_messages.size()); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }

    // The day label above `message`, or none: only a message with a readable time gets one,
    // when it opens the thread, follows one without a readable time, or starts another day.
    [[nodiscard]] static std::optional<QString> dayDivider(const ChatMessage *message,
                                                           const ChatMessage *previous);
    // Whether the bubble of message `index` carries the time: the last of a run from one side
    // within one day.
    [[nodiscard]] static bool showsTime(const QList<ChatMessage> &messages, qsizetype index);
    // "You · 14:07" or "Ana · 14:07"; none when the time cannot be read.
    [[nodiscard]] static std::optional<QString> caption(const ChatMessage &message,
                                                        const QString &name);

    // What one message shows, measured at the current width (tests).
    struct Shown
    {
        std::optional<QString> divider;
        bool showTime = false;
        std::optional<QString> caption;
        QRectF bubble; // in viewport coordinates at the current scroll
    };
    [[nodiscard]] Shown shown(qsizetype index);
    [[nodiscard]] qsizetype measuredCount() const;
    [[nodiscard]] bool isAtEnd() const;
    [[nodiscard]] QString selectedText() const;
    // Scrolls so that the end of the thread sits at the bottom of the visible area.
    void scrollToEnd(bool animated);
    // Measures everything still waiting for the idle passes (tests and the benchmark).
    void measureAll();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Block;

    [[nodiscard]] qreal viewportWidth() const;
    [[nodiscard]] qreal columnWidth() const;
    [[nodiscard]] qreal headHeight() const;
    [[nodiscard]] qreal errorHeight() const;
    [[nodiscard]] qreal contentHeight() const;
    [[nodiscard]] qreal blocksTop() const;
    [[nodiscard]] qreal blockTop(qsizetype index) const;
    [[nodiscard]] qreal endScroll() const;
    [[nodiscard]] qsizetype blockAt(qreal y) const;
    [[nodiscard]] QRectF bubbleRect(qsizetype index) const;
    [[nodiscard]] QPointF textOrigin(qsizetype index) const;
    [[nodiscard]] int textPosition(qsizetype index, QPointF point) const;
    [[nodiscard]] std::optional<qsizetype> bubbleAt(QPointF point) const;
    [[nodiscard]] QString blockText(qsizetype index, int from, int to) const;

    [[nodiscard]] qreal estimate(qsizetype index) const;
    void measure(qsizetype index);
    void invalidate(qsizetype from);
    void restack();
    // Measures the blocks that `run` picks while keeping the content at the top of the visible
    // area where it was (or the end in view, when it was).
    template <typename Run> void measureKeepingPlace(Run run);
    void measureVisible();
    void idlePass();
    void scheduleIdle();
    void syncScrollBar();
    void setScroll(qreal value);
    void syncSpinner();
    void copySelection();
    void clearSelection();

    QList<ChatMessage> m_messages;
    bool m_loaded = false;
    std::optional<QString> m_error;
    std::optional<QString> m_note;
    // The error, else the note: what the line under the thread says.
    [[nodiscard]] const std::optional<QString> &lineText() const
    {
        return m_error ? m_error : m_note;
    }
    QString m_name;

    std::vector<Block> m_blocks;
    std::vector<qreal> m_tops; // m_blocks.size() + 1 offsets from the first block
    qreal m_measuredWidth = -1;
    qsizetype m_idleNext = -1;
    bool m_pinned = true;
    bool m_adjusting = false;
    bool m_shownOnce = false;

    // Selection inside one bubble's text.
    std::optional<qsizetype> m_selBlock;
    int m_selAnchor = 0;
    int m_selCursor = 0;
    bool m_selecting = false;

    QTimer *m_idle;
    Animation *m_scrollAnimation;
    qreal m_scrollFrom = 0;
    SpinnerClock *m_spinner;
};
