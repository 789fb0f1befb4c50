/*
 * Runs what the tour's scenes have in common: stepping through frames, gliding tweens and working
 * out which pixels need repainting. advance() calls the scene's show() when the frame changes, and
 * show() sets the tweens going. paint() calls draw(), which reports through mark() where each
 * tween shows, and damage() later turns those boxes into a region, so it depends on the last
 * paint().
 */
#include "TourScene.h"

#include "PeopleScene.h"
#include "ReplyScene.h"
#include "SafeScene.h"
#include "ScenePaint.h"
#include "StepsScene.h"
#include "Theme.h"

#include <algorithm>

namespace {

// A page turn creates the new scene while the old one still lives, so the count goes 1, 2, 1 and
// the shaped texts survive it.
int liveScenes = 0;

} // namespace

QString TourScene::Person::firstName() const
{
    return name.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QColor TourScene::blend(const QColor &from, const QColor &to, double amount)
{
    return Theme::blend(from, to, amount);
}

const TourScene::Person &TourScene::samplePerson()
{
    static const Person person{QStringLiteral("Maya Lindqvist"),
                               QStringLiteral("Head of Growth at Brightlane"),
                               QStringLiteral("Demo/maya")};
    return person;
}

TourScene::TourScene(int count, qint64 periodMs, qint64 startMs)
    : m_loop(count, periodMs, startMs)
{
    ++liveScenes;
}

TourScene::~TourScene()
{
    if (--liveScenes == 0)
        ScenePaint::forgetShapedTexts();
}

std::unique_ptr<TourScene> TourScene::forPage(int page, qint64 startMs)
{
    // The numbers follow the order of WelcomeTour::pages(); page 3 is served by the default.
    switch (page) {
    case 0:
        return std::make_unique<StepsScene>(startMs);
    case 1:
        return std::make_unique<PeopleScene>(startMs);
    case 2:
        return std::make_unique<ReplyScene>(startMs);
    default:
        return std::make_unique<SafeScene>(startMs);
    }
}

bool TourScene::advance(qint64 nowMs, bool reduceMotion)
{
    const int next = m_loop.frameAt(nowMs, reduceMotion);
    if (next == m_frame)
        return false;
    // The first frame is where the scene begins, not a change to glide to.
    show(next, double(nowMs) / 1000.0, m_frame >= 0 && !reduceMotion);
    // Stored only after show(), whose animated argument depends on the old value still being -1
    // the first time.
    m_frame = next;
    return true;
}

bool TourScene::movesAt(double seconds) const
{
    return std::any_of(m_tweens.begin(), m_tweens.end(), [seconds](const Watched &watched) {
        return watched.tween->movingAt(seconds);
    });
}

void TourScene::paint(QPainter &painter, const QRectF &area, double seconds)
{
    // Set before draw(), because mark() measures from it. Clearing the boxes keeps places from an
    // earlier drawing out of the next damage().
    m_area = area;
    for (Watched &watched : m_tweens)
        watched.box = QRectF();
    draw(painter, area, seconds);
}

QRegion TourScene::damage(double seconds)
{
    QRegion region;
    for (Watched &watched : m_tweens) {
        const bool moving = watched.tween->movingAt(seconds);
        if (moving || watched.wasMoving) {
            // A motion no drawing has placed yet may show anywhere.
            const QRectF box
                = watched.box.isNull() ? QRectF(QPointF(), m_area.size()) : watched.box;
            region += box.toAlignedRect();
        }
        // Each call uses this up, so damage() belongs once in a beat: a motion seen running and
        // then ended is included in both calls and dropped from the third.
        watched.wasMoving = moving;
    }
    return region;
}

void TourScene::watch(std::initializer_list<Tween *> tweens)
{
    for (const Tween *tween : tweens)
        m_tweens.push_back({tween});
}

void TourScene::mark(const Tween &tween, const QRectF &box)
{
    // Room for antialiased edges and a spring's overshoot.
    constexpr qreal margin = 2;
    // With the area's top at -18, a box at 30 becomes 48, then 46 with the margin.
    const QRectF placed
        = box.translated(-m_area.topLeft()).adjusted(-margin, -margin, margin, margin);
    for (Watched &watched : m_tweens) {
        if (watched.tween == &tween)
            watched.box = watched.box.isNull() ? placed : watched.box.united(placed);
    }
}

void TourScene::glideTo(Tween &tween, double target, double seconds, bool animated)
{
    if (animated)
        tween.animateTo(target, seconds, glide);
    else
        tween.jumpTo(target);
}

void CrossFadedText::change(const QString &text, double seconds, bool animated)
{
    // An unchanged text must not restart the fade, as when the steps scene holds its last status.
    if (text == to)
        return;
    from = to;
    to = text;
    if (!animated) {
        fade.jumpTo(1);
        return;
    }
    // An earlier change leaves the fade heading for 1 or resting there, so it has to go back to 0
    // to run again.
    fade.jumpTo(0);
    fade.animateTo(1, seconds, TourScene::glide);
}
