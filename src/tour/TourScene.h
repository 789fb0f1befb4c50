#pragma once

#include "CampaignSteps.h"
#include "Loop.h"
#include "Tween.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;

// One of the welcome tour's small animated illustrations: a loop of frames with fixed sample
// content, each change of frame gliding on a spring. Under reduce motion it stands still on its
// last frame. A scene only draws; whoever shows it moves it on with advance().
class TourScene
{
public:
    // The sample person that the steps and the reply scenes follow.
    struct Person
    {
        QString name;
        QString title;
        QString picture; // "Demo/" and the first name in lower case
        [[nodiscard]] QString firstName() const;
    };
    [[nodiscard]] static const Person &samplePerson();

    static constexpr Tween::Spring glide{0.55, 0.8};

    // `from` turned `amount` (0 to 1) of the way to `to`.
    [[nodiscard]] static QColor blend(const QColor &from, const QColor &to, double amount);

    virtual ~TourScene();

    // The scene of one tour page, beginning its loop at `startMs`.
    [[nodiscard]] static std::unique_ptr<TourScene> forPage(int page, qint64 startMs);

    [[nodiscard]] const Loop &loop() const { return m_loop; }
    // The frame shown, -1 before the first advance().
    [[nodiscard]] int frame() const { return m_frame; }
    // Shows the frame due at `nowMs`; true when it changed.
    bool advance(qint64 nowMs, bool reduceMotion);
    [[nodiscard]] bool movesAt(double seconds) const;
    // Draws the scene centred in `area` as it stands at `seconds` (on the shared Clock).
    virtual void paint(QPainter &painter, const QRectF &area, double seconds) = 0;

protected:
    TourScene(int count, qint64 periodMs, qint64 startMs);
    // Sets what `frame` shows, from `seconds` on, gliding there or (not `animated`) at once.
    virtual void show(int frame, double seconds, bool animated) = 0;
    void watch(std::initializer_list<Tween *> tweens);
    static void glideTo(Tween &tween, double target, double seconds, bool animated);

private:
    Loop m_loop;
    int m_frame = -1;
    std::vector<const Tween *> m_tweens;
};

// A text that changes by cross-fading from the old one to the new.
struct CrossFadedText
{
    QString from;
    QString to;
    Tween fade{1};

    void change(const QString &text, double seconds, bool animated);
};

// "Campaigns run for you": one person going through visit, like, request and message.
class StepsScene : public TourScene
{
public:
    struct Step
    {
        StepType type;
        QString label;
    };
    struct State
    {
        int done = 0; // steps completed, from the first
        int enlarged = -1; // the tile of the step completed last, -1 for none
        int filledConnectors = 0;
        QString status;
    };
    static constexpr int frames = 7;
    static constexpr qint64 periodMs = 850;

    explicit StepsScene(qint64 startMs);

    [[nodiscard]] static const QList<Step> &steps();
    [[nodiscard]] static QString statusText(StepType type);
    [[nodiscard]] static State stateAt(int frame);

    void paint(QPainter &painter, const QRectF &area, double seconds) override;

protected:
    void show(int frame, double seconds, bool animated) override;

private:
    Tween m_done[4];
    Tween m_enlarged[4];
    Tween m_filled[3];
    CrossFadedText m_status;
};

// "Add people any way you like": the sources lit one after the other, people arriving.
class PeopleScene : public TourScene
{
public:
    struct State
    {
        int highlighted = 0; // index into sources()
        int rowsShown = 1;
    };
    static constexpr int frames = 8;
    static constexpr qint64 periodMs = 800;

    explicit PeopleScene(qint64 startMs);

    [[nodiscard]] static const QStringList &sources();
    [[nodiscard]] static const QList<Person> &people();
    [[nodiscard]] static State stateAt(int frame);

    void paint(QPainter &painter, const QRectF &area, double seconds) override;

protected:
    void show(int frame, double seconds, bool animated) override;

private:
    std::vector<Tween> m_lit;
    std::vector<Tween> m_shown;
};

// "Replies land in your Inbox": the other side typing, the reply, the follow-up stopped.
class ReplyScene : public TourScene
{
public:
    enum class Reply { none, typing, answer };
    struct State
    {
        Reply reply = Reply::none;
        int brightParity = 0; // typing circle d is bright when d % 2 equals this
        bool followUpStruck = false;
        bool stopped = false;
    };
    static constexpr int frames = 7;
    static constexpr qint64 periodMs = 900;

    explicit ReplyScene(qint64 startMs);

    [[nodiscard]] static QString sentText();
    [[nodiscard]] static QString replyText();
    [[nodiscard]] static QString stoppedText();
    [[nodiscard]] static State stateAt(int frame);

    void paint(QPainter &painter, const QRectF &area, double seconds) override;

protected:
    void show(int frame, double seconds, bool animated) override;

private:
    Tween m_typing;
    Tween m_answer;
    Tween m_bright[3];
    Tween m_stopped;
    Tween m_rowHeight;
    bool m_struck = false;
};

// "Careful by default": the day's requests counting up to a first-week limit, then a pause.
class SafeScene : public TourScene
{
public:
    struct State
    {
        int requests = 0;
        bool paused = false;
    };
    static constexpr int frames = 9;
    static constexpr qint64 periodMs = 750;
    static constexpr int dailyLimit = 8;

    explicit SafeScene(qint64 startMs);

    [[nodiscard]] static State stateAt(int frame);
    // "6 of 8".
    [[nodiscard]] static QString countText(int requests);

    void paint(QPainter &painter, const QRectF &area, double seconds) override;

protected:
    void show(int frame, double seconds, bool animated) override;

private:
    Tween m_bar;
    Tween m_paused;
    Tween m_roll{1};
    int m_rollFrom = 0;
    int m_rollTo = 0;
};
