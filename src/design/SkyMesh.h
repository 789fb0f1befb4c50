#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <array>

// The animated brand sky: a 3 x 3 mesh of brand blues whose inner points drift slowly. The
// drift is a pure function of the wall clock, so every sky of one speed shows the same mesh at
// the same moment. It renders a frame only when the drift has moved far enough to show, at most
// 15 a second, on beats of the shared FrameTicker and only while it is shown; repaints in between
// copy the last frame. Under reduce motion it stands still at phase 0 and takes no beats.
class SkyMesh : public QWidget
{
    Q_OBJECT
public:
    // Mesh points in unit coordinates of the view, row by row from the top, each row from the
    // left; the colours in the same order.
    using Points = std::array<QPointF, 9>;
    using Colors = std::array<QColor, 9>;

    static constexpr int minimumIntervalMs = 67; // just over 1/15 s

    explicit SkyMesh(QWidget *parent = nullptr);
    SkyMesh(double speed, bool dim, QWidget *parent = nullptr);
    ~SkyMesh() override;

    // Radians of phase per second.
    void setSpeed(double speed);
    [[nodiscard]] double speed() const { return m_speed; }
    void setDim(bool dim);
    [[nodiscard]] bool dim() const { return m_dim; }

    // The phase the sky shows: the clock's at the last tick, 0 under reduce motion.
    [[nodiscard]] double phase() const { return m_phase; }
    [[nodiscard]] bool isAnimating() const;

    [[nodiscard]] static double phaseAt(const QDateTime &moment, double speed);
    [[nodiscard]] static Points points(double phase);
    [[nodiscard]] static const Colors &colors(bool dim);
    // Paints the whole of `image` (premultiplied ARGB32) with the sky at `phase`.
    static void drawFrame(QImage &image, double phase, bool dim);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTicking();
    void joinTicker();
    void refreshPhase();

    double m_speed;
    bool m_dim;
    double m_phase = 0;
    QImage m_frame;
    double m_framePhase = 0;
    bool m_frameDim = false;
};
