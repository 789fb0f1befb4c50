/*
 * Animates an opacity effect from 0 to 1, then removes the effect and the animation when the run
 * finishes.
 */
#include "Fade.h"

#include "Animation.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

Animation *fadeIn(QWidget *widget, int durationMs)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto *fade = new Animation(widget);
    fade->setDuration(durationMs);
    fade->setEasing(QEasingCurve::OutCubic);
    QObject::connect(fade, &Animation::valueChanged, effect, &QGraphicsOpacityEffect::setOpacity);
    // Setting another effect on the widget deletes this one, so the finished handler needs a
    // pointer that turns null.
    const QPointer<QGraphicsOpacityEffect> mine = effect;
    QObject::connect(fade, &Animation::finished, widget, [widget, fade, mine] {
        // A later fade may have put its own effect in place; that one stays.
        if (mine && widget->graphicsEffect() == mine)
            widget->setGraphicsEffect(nullptr);
        fade->deleteLater();
    });
    fade->start(0, 1);
    return fade;
}
