#include "Fade.h"

#include "Animation.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

void fadeIn(QWidget *page, int durationMs)
{
    auto *effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0);
    page->setGraphicsEffect(effect);
    auto *fade = new Animation(page);
    fade->setDuration(durationMs);
    fade->setEasing(QEasingCurve::OutCubic);
    QObject::connect(fade, &Animation::valueChanged, effect, &QGraphicsOpacityEffect::setOpacity);
    QObject::connect(fade, &Animation::finished, page, [page, fade] {
        page->setGraphicsEffect(nullptr);
        fade->deleteLater();
    });
    fade->start(0, 1);
}
