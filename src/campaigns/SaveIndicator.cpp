/*
 * Keeps two copies of the save state: m_state is the latest one set, and m_shown is the one
 * measured and drawn. They differ while "Saved" fades out, when m_state is already idle.
 * setState() updates both, except at the start of that fade, where the animation's finished signal
 * lets m_shown catch up. text(), color() and symbol() answer from m_state, so they go empty or
 * neutral before the drawing does.
 */
#include "SaveIndicator.h"

#include "Animation.h"
#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "Spinner.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

using Kind = StepAutosave::State::Kind;

constexpr qreal kTextSize = 11.5;
constexpr qreal kSpacing = 4;
constexpr int kFadeMs = 200;

QFont indicatorFont()
{
    return Fonts::system(kTextSize);
}

// Idle yields an empty string, which sizeHint() and paintEvent() take as nothing to show.
QString textOf(const StepAutosave::State &state)
{
    switch (state.kind) {
    case Kind::saving:
        return QStringLiteral("Saving");
    case Kind::saved:
        return QStringLiteral("Saved");
    case Kind::failed:
        return state.text;
    case Kind::idle:
        break;
    }
    return {};
}

} // namespace

SaveIndicator::SaveIndicator(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new SpinnerClock(this))
    , m_fade(new Animation(this))
{
    setObjectName(QStringLiteral("campaign.saveState"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_fade->setDuration(kFadeMs);
    // Full opacity from the start, as saving and failed are drawn without a fade.
    m_fade->reset(1);
    connect(m_fade, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_fade, &Animation::finished, this, [this] {
        // The signal also comes after the fade in, and the state may have moved on during a fade
        // out. Just an idle state may clear what is drawn.
        if (m_state.kind == Kind::idle) {
            m_shown = m_state;
            updateGeometry();
            update();
        }
    });
}

void SaveIndicator::setState(const StepAutosave::State &state)
{
    if (state == m_state)
        return;
    // Has to be worked out before m_state is overwritten, as it compares the old kind with the
    // new.
    const bool fading = m_state.kind == Kind::saved && state.kind == Kind::idle;
    m_state = state;
    m_spinner->setRunning(state.kind == Kind::saving);
    if (fading) {
        // m_shown is left at "Saved" and the geometry untouched, so the words keep their room
        // until the fade ends.
        m_fade->start(1, 0);
        return;
    }
    m_shown = state;
    if (state.kind == Kind::saved)
        m_fade->start(0, 1);
    else
        m_fade->reset(1);
    // A new state during a fade out lands here too: it replaces the drawn one at once and takes
    // over the fade.
    updateGeometry();
    update();
}

QString SaveIndicator::text() const
{
    return textOf(m_state);
}

QColor SaveIndicator::color() const
{
    return m_state.kind == Kind::failed ? Theme::orange() : Theme::text3();
}

QString SaveIndicator::symbol() const
{
    switch (m_state.kind) {
    case Kind::saved:
        return QStringLiteral("checkmark");
    case Kind::failed:
        return QStringLiteral("exclamationmark.triangle");
    default:
        return {};
    }
}

QSize SaveIndicator::sizeHint() const
{
    const QString words = textOf(m_shown);
    // No width, but still a line's height, so the row does not shrink while idle.
    if (words.isEmpty())
        return {0, qCeil(Paint::lineHeight(indicatorFont()))};
    const qreal lead = m_shown.kind == Kind::saving ? Spinner::diameterFor(Spinner::Size::Mini)
                                                    : Icons::extent(kTextSize);
    // The extra 1 is slack for the text: a lead of 12 and words of 40.2 make 57.2, rounded up to
    // 58, which leaves the words 58 - 12 - 4 = 42.
    return {qCeil(lead + kSpacing + Paint::textWidth(indicatorFont(), words) + 1),
            qCeil(qMax(lead, Paint::lineHeight(indicatorFont())))};
}

void SaveIndicator::paintEvent(QPaintEvent *)
{
    const QString words = textOf(m_shown);
    if (words.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(m_fade->value());
    const QColor ink = m_shown.kind == Kind::failed ? Theme::orange() : Theme::text3();
    qreal x = 0;
    if (m_shown.kind == Kind::saving) {
        const qreal side = Spinner::diameterFor(Spinner::Size::Mini);
        Spinner::paint(painter, QRectF(0, (height() - side) / 2, side, side), m_spinner->step(),
                       Theme::text3());
        x = side;
    } else {
        // Idle has left above with empty words and saving was handled, so the kind here is saved
        // or failed.
        const qreal side = Icons::extent(kTextSize);
        const QString mark = m_shown.kind == Kind::saved
            ? QStringLiteral("checkmark")
            : QStringLiteral("exclamationmark.triangle");
        Icons::draw(painter, QRectF(0, (height() - side) / 2, side, side), mark, kTextSize, ink);
        x = side;
    }
    Paint::textLine(painter, QRectF(x + kSpacing, 0, width() - x - kSpacing, height()),
                    indicatorFont(), ink, words);
}
