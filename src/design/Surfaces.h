#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QAbstractButton;

// The card and glass surfaces any view can be put on. Glass exists only on another platform,
// so the glass helpers always give their fallback looks here.
class SurfaceFrame : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Card, Glass };

    SurfaceFrame(Kind kind, qreal cornerRadius, QWidget *parent = nullptr);

    // Puts `content` on the surface, filling it; the surface adds no padding.
    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] qreal cornerRadius() const { return m_radius; }

    // The surface's look, for widgets that paint a card themselves: ground and border.
    static void paintGround(QPainter &painter, Kind kind, const QRectF &shape, qreal radius);
    static void paintBorder(QPainter &painter, Kind kind, const QRectF &shape, qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    Kind m_kind;
    qreal m_radius;
    QWidget *m_content = nullptr;
    QWidget *m_border = nullptr;
};

// `content` on the card surface: Theme card ground, 1-point line border inside the edge.
SurfaceFrame *veltoCard(QWidget *content, qreal cornerRadius);
// `content` on the glass fallback: a translucent material with a thin white border. `tint` and
// `interactive` only matter where real glass exists.
SurfaceFrame *veltoGlass(QWidget *content, qreal cornerRadius, std::optional<QColor> tint,
                         bool interactive);
// Restyles a button (or each button of a group) as the bordered button; label, shortcut,
// tooltip, enabled state and action stay the caller's.
void veltoGlassButton(QWidget *buttonOrGroup);
// Restyles a button as the bordered prominent (filled accent) button.
void veltoProminentButton(QAbstractButton *button);
