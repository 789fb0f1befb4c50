#pragma once

#include "TourScene.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The drawing the welcome tour's scenes share: cards, capsules, symbols, pictures, and texts
// shaped once while some scene lives.
namespace ScenePaint {

[[nodiscard]] double clamp01(double value);
void fillCapsule(QPainter &painter, const QRectF &shape, const QColor &color);
void drawCard(QPainter &painter, const QRectF &shape, qreal radius);
// Text drawn as QPainter::drawText(box, flags, text) draws it; left or centred, one line or
// wrapped at words.
void drawShaped(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color,
                const QString &text, int flags);
// As Paint::textLine: one line, cut with an ellipsis when it does not fit `box`.
void textLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color,
              const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// One line of text with its box's top-left at `topLeft`; returns the box.
QRectF drawLine(QPainter &painter, QPointF topLeft, const QFont &font, const QColor &color,
                const QString &text, qreal opacity = 1);
void drawAvatar(QPainter &painter, const TourScene::Person &person, QPointF topLeft, qreal size);
void drawSymbol(QPainter &painter, QPointF centre, const QString &symbol, qreal size,
                const QColor &color);
// Lets the shaped texts go, once no scene is left to draw them.
void forgetShapedTexts();

} // namespace ScenePaint
