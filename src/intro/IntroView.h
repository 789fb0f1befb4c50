#pragma once

#include "IntroMode.h"
#include "Tween.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// The animated brand intro. Over the sky the four pieces of the mark fly in and lock together,
// the mark turns upright, a glow and (full form) rings appear, the name and the headline rise,
// a glint crosses the mark, and the picture opens like an iris from the centre to show what
// lies beneath. Under reduce motion it shows the finished picture and fades out. A click,
// Return, Escape or Space ends it early; the end is reported once, through finished().
class IntroView : public QWidget
{
    Q_OBJECT
public:
    struct Metrics
    {
        qreal mark = 0; // the mark's side
        qreal flyIn = 0; // how far each piece travels
        bool nameBlock = false; // the name and the headline under the mark
        bool rings = false;
    };
    [[nodiscard]] static Metrics metrics(IntroMode mode);

    // Where the reveal stands; each runs from 0 (not yet) to 1 (there) and a spring may carry it
    // a little past. The glint runs from -1 (left of the mark) to 1 (right of it).
    struct Frame
    {
        double sky = 0;
        double assembled = 0;
        double settled = 0;
        double word = 0;
        double sweep = -1;
        double opening = 0;
        double fading = 0;
    };

    IntroView(IntroMode mode, const QString &headline, QWidget *parent = nullptr);
    ~IntroView() override;

    [[nodiscard]] IntroMode mode() const { return m_mode; }
    void setHeadline(const QString &headline);
    [[nodiscard]] QString headline() const { return m_headline; }

    // Starts the timeline; the view starts it itself when it is first shown. Whether motion is
    // reduced is read here, once.
    void play();
    // Ends the intro early: the iris opens over 0.4 s and the end is reported 0.41 s later.
    void finish();

    [[nodiscard]] bool isPlaying() const { return m_playing; }
    [[nodiscard]] bool hasFinished() const { return m_finished; }
    [[nodiscard]] bool playsReduced() const { return m_reduced; }
    // Milliseconds since play() on the shared Clock.
    [[nodiscard]] qint64 elapsedMs() const;
    [[nodiscard]] Frame frame() const { return frameAt(double(elapsedMs()) / 1000.0); }
    [[nodiscard]] Frame frameAt(double seconds) const;
    // Whether the frame timer runs, and whether a wake-up for the next step is set.
    [[nodiscard]] bool isAnimating() const;
    [[nodiscard]] bool hasPendingWake() const;

    // Where the mark rests in a view of `size`.
    [[nodiscard]] QRectF markRect(const QSizeF &size) const;
    // Draws the picture `seconds` into the timeline over `size`.
    void paintFrame(QPainter &painter, const QSize &size, double seconds);

Q_SIGNALS:
    void finished();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class StepKind {
        reveal, // runs at once when the timeline is cut short
        stopIfCut, // a cut-short timeline ends here
        end,
    };
    struct Step
    {
        qint64 atMs;
        StepKind kind;
        std::function<void(double seconds)> run;
    };

    void advance();
    void runStep(const Step &step, double seconds);
    void cutShort(double seconds);
    void done();
    void afterChange();
    // Takes a beat of the frame clock on every frame while it moves.
    void setFrames(bool running);
    [[nodiscard]] bool movesAt(double seconds) const;
    void updateOpacity(const Frame &frame);

    void paintSky(QPainter &painter, const QRectF &bounds, double seconds, double opacity);
    void paintGlow(QPainter &painter, QPointF centre, const Frame &frame);
    void paintRings(QPainter &painter, QPointF centre, const Frame &frame, double seconds,
                    qreal open);
    void paintMark(QPainter &painter, const QRectF &markRect, const Frame &frame);
    void paintNameBlock(QPainter &painter, QPointF topCentre, const Frame &frame);
    static void openIris(QImage &layer, const QRectF &bounds, double opening);
    // What the open iris leaves of the picture: all but a disc in the middle; none for all.
    [[nodiscard]] static std::optional<QRegion> irisKeeps(const QRectF &bounds, double opening);
    [[nodiscard]] qreal nameBlockHeight() const;
    [[nodiscard]] qreal stackHeight(const Metrics &look) const;
    // The radius of the iris's fully open middle.
    [[nodiscard]] static qreal openRadius(const QRectF &bounds, double opening);
    void prepare(qreal dpr);
    const QImage &pieceGlow(int index, qreal dpr);
    const QImage &glowImage(qreal dpr);
    const QImage &nameImage(qreal blur, qreal dpr);

    IntroMode m_mode;
    QString m_headline;
    bool m_playing = false;
    bool m_reduced = false;
    bool m_finished = false;
    bool m_prepared = false;
    qint64 m_originMs = 0;
    mutable qint64 m_lastMs = 0;
    qint64 m_doneAtMs = -1; // when an early end reports, once asked for
    std::vector<Step> m_steps;

    Tween m_sky;
    Tween m_assembled;
    Tween m_settled;
    Tween m_word;
    Tween m_sweep{-1};
    Tween m_opening;
    Tween m_fading;

    // Pictures kept between frames: the sky at its last phase, the glow of each piece, the name
    // block's unblurred mask, and the layer the iris is cut from.
    QImage m_skyImage;
    qint64 m_skyStepMs = -1;
    std::array<QImage, 4> m_pieceGlows;
    qreal m_glowDpr = 0;
    QImage m_glow;
    QImage m_nameMask;
    QString m_nameMaskHeadline;
    qreal m_nameMaskDpr = 0;
    QImage m_name; // the name block as last drawn, at m_nameBlur
    qreal m_nameBlur = -1;
    QImage m_layer;
    QImage m_rings;
};
