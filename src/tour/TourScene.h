#pragma once

#include "Loop.h"
#include "Tween.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QRegion>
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
    // Draws the scene centred in `area` as it stands at `seconds` (on the shared Clock), and
    // notes where each of its motions shows.
    void paint(QPainter &painter, const QRectF &area, double seconds);
    // What has to be drawn again at `seconds`, relative to the area last painted: where a
    // motion runs, and once more where one ended since the last call. Empty while all rests.
    [[nodiscard]] QRegion damage(double seconds);

protected:
    TourScene(int count, qint64 periodMs, qint64 startMs);
    // Sets what `frame` shows, from `seconds` on, gliding there or (not `animated`) at once.
    virtual void show(int frame, double seconds, bool animated) = 0;
    virtual void draw(QPainter &painter, const QRectF &area, double seconds) = 0;
    void watch(std::initializer_list<Tween *> tweens);
    // While drawing: everything `tween` changes, its whole motion long, lies within `box`.
    void mark(const Tween &tween, const QRectF &box);
    static void glideTo(Tween &tween, double target, double seconds, bool animated);

private:
    struct Watched
    {
        const Tween *tween;
        QRectF box; // in the area's coordinates, from its top-left corner
        bool wasMoving = false;
    };

    Loop m_loop;
    int m_frame = -1;
    std::vector<Watched> m_tweens;
    QRectF m_area;
};

// A text that changes by cross-fading from the old one to the new.
struct CrossFadedText
{
    QString from;
    QString to;
    Tween fade{1};

    void change(const QString &text, double seconds, bool animated);
};
