#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

// Concentric rings that swell out from the centre and fade, spread evenly over one pulse. They
// never take clicks. The pulse runs only while shown and while motion is allowed, on the beats of
// the shared FrameTicker, its time taken from the clock; under reduce motion (read at each
// rebuild) the rings stand still at full size with fading opacities. Only the part of the view
// the rings cover is repainted, and they are drawn straight onto what lies beneath.
class CARings : public QWidget
{
    Q_OBJECT
public:
    struct Spec
    {
        QColor color;
        int count = 0;
        double duration = 1; // seconds of one pulse
        qreal from = 0.18; // the scale a ring starts from
        qreal to = 1.0; // the scale it grows to unless fillsBounds
        qreal lineWidth = 1.2;
        float startOpacity = 0.55f;
        bool fillsBounds = true; // grow to full size, ignoring `to`

        bool operator==(const Spec &other) const = default;
    };

    // One ring as drawn: its scale about the centre and its opacity.
    struct Ring
    {
        qreal scale = 1;
        qreal opacity = 0;
    };

    explicit CARings(const Spec &spec, QWidget *parent = nullptr);
    ~CARings() override;

    // A new colour, count or duration rebuilds the rings and restarts their pulse; the other
    // fields alone move the inset at once and the rest at the next rebuild.
    void configure(const Spec &spec);
    [[nodiscard]] const Spec &spec() const { return m_spec; }

    // The rings as they stand now, in ring order.
    [[nodiscard]] QList<Ring> rings() const;
    [[nodiscard]] bool isStill() const { return m_still; }
    [[nodiscard]] bool isAnimating() const;
    // How many times the rings were built; each build restarts the pulse.
    [[nodiscard]] int builds() const { return m_builds; }
    // The square the rings fill at full size: the largest one centred in the view, inset so
    // the whole stroke stays inside.
    [[nodiscard]] QRectF circleRect() const;

    // Ring `index` of a pulse `seconds` after the rings were built.
    [[nodiscard]] static Ring ringAt(const Spec &spec, int index, double seconds);
    [[nodiscard]] static Ring stillRing(const Spec &spec, int index);
    // How far ring `index` runs ahead of ring 0.
    [[nodiscard]] static double timeOffset(const Spec &spec, int index);
    // Draws `rings` over `image` (premultiplied ARGB32, its device pixel ratio mapping view units
    // to pixels) in the ring look's colour and line width, each circle scaled about the centre of
    // `circle` with its stroke, antialiased as an exact coverage rasteriser would, the centre on
    // the nearest half pixel; only inside `clip` (in pixels) when one is given.
    static void drawRings(QImage &image, const Spec &spec, const QRectF &circle,
                          const QList<Ring> &rings, const QRect &clip = QRect());
    // The square in view units that `ring`'s antialiased stroke stays inside.
    [[nodiscard]] static QRectF ringBounds(const Spec &spec, const QRectF &circle,
                                           const Ring &ring);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void run();
    void beat();
    // What the rings as they stand cover of the part of the view its ancestors let show.
    [[nodiscard]] QRect cover() const;
    [[nodiscard]] QRect visibleArea() const;

    Spec m_spec;
    Spec m_built; // what the rings were built with
    bool m_configured = false;
    bool m_still = false;
    int m_builds = 0;
    qint64 m_startMs = 0; // the clock's time when the pulse started
    double m_seconds = 0; // into the pulse at the last beat
    QRect m_covered; // the part of the view the rings covered at the last beat
};

// The decoration of the sign-in and onboarding screens: rings from 18% to the full size of the
// frame, 1.2 wide, starting at 55% opacity.
class ListeningRings : public CARings
{
    Q_OBJECT
public:
    ListeningRings(const QColor &color, int count, double duration, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    void setCount(int count);
    void setDuration(double duration);

    [[nodiscard]] static Spec specFor(const QColor &color, int count, double duration);
};
