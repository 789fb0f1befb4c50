#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <functional>

// A widget's painted face kept as a picture, so an unchanged card costs one copy when the
// canvas around it repaints. The widget drops it whenever it calls update() for a change of
// its own; a new size or pixel ratio drops it by itself.
class FaceCache
{
public:
    void drop() { m_face = QPixmap(); }

    // Paints `widget` through `paint` once, then copies the kept picture.
    void paint(QWidget *widget, const std::function<void(QPainter &)> &draw)
    {
        const qreal ratio = widget->devicePixelRatioF();
        const QSize pixels = widget->size() * ratio;
        if (m_face.isNull() || m_face.size() != pixels || m_face.devicePixelRatio() != ratio) {
            m_face = QPixmap(pixels);
            m_face.setDevicePixelRatio(ratio);
            m_face.fill(Qt::transparent);
            QPainter painter(&m_face);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            draw(painter);
        }
        QPainter painter(widget);
        painter.drawPixmap(0, 0, m_face);
    }

private:
    QPixmap m_face;
};
