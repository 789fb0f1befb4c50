#pragma once

#include "FaceCache.h"

#include <QWidget>

// A start or end node of the flow: a capsule with an optional symbol and a short text, dimmed
// for the end node.
class Trigger : public QWidget
{
    Q_OBJECT
public:
    Trigger(const QString &symbol, const QString &text, bool dim, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QString symbol() const { return m_symbol; }
    [[nodiscard]] bool isDim() const { return m_dim; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(QPainter &painter);

    QString m_symbol;
    QString m_text;
    bool m_dim;
    FaceCache m_face;
};
