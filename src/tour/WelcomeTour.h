#pragma once

#include "Tween.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class BlueButton;
class GhostButton;
class QAbstractButton;
class TourCardLook;
class TourScene;

// The four-page welcome tour: a card over the dimmed window, each page with an animated scene,
// a title and a short text, a page indicator and the buttons to move between pages or leave.
// It reads and writes no settings; it hides itself with its own animation and then calls
// `onDone`, once per dismissal, and leaves removing it to its host. A click on the dimmed
// backdrop does nothing.
class WelcomeTour : public QWidget
{
    Q_OBJECT
public:
    struct Page
    {
        QString title;
        QString body;
    };
    [[nodiscard]] static const QList<Page> &pages();

    static constexpr qreal cardWidth = 560;
    static constexpr qreal sceneHeight = 232;
    static constexpr qint64 closeMs = 220;

    explicit WelcomeTour(std::function<void()> onDone, QWidget *parent = nullptr);
    ~WelcomeTour() override;

    [[nodiscard]] int page() const { return m_page; }
    // Moves to a page; an index outside the pages, or the page on show, changes nothing.
    void go(int index);
    // Hides the tour and calls `onDone` 0.22 s later; each call does both again.
    void dismiss();

    // On show (or on its way there), as opposed to closing or not yet opened.
    [[nodiscard]] bool isShown() const { return m_shown.target() >= 1; }
    // Whether the last page change went to a higher page.
    [[nodiscard]] bool wentForward() const { return m_forward; }
    [[nodiscard]] TourScene *scene() const { return m_scene.get(); }
    [[nodiscard]] TourScene *leavingScene() const { return m_leaving.get(); }
    [[nodiscard]] QWidget *card() const { return m_card; }
    [[nodiscard]] QWidget *stage() const { return m_stage; }
    [[nodiscard]] QWidget *pageDots() const { return m_dots; }
    [[nodiscard]] QAbstractButton *skipButton() const { return m_skip; }
    [[nodiscard]] GhostButton *backButton() const { return m_back; }
    [[nodiscard]] BlueButton *nextButton() const { return m_next; }
    // On the shared frame ticker's beats, and the wake-up for the scene's next frame.
    [[nodiscard]] bool isAnimating() const;
    [[nodiscard]] bool hasPendingWake() const;
    // Moves on to the frame clock's time now, as the next beat or wake-up would.
    void beat() { step(); }
    // Where the page indicator's capsule of `index` lies, in the indicator's coordinates.
    [[nodiscard]] QRectF dotRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCard();
    void showPage();
    void step();
    void placeCard();
    void updateStage();
    // Only `region` of the scene area, in its coordinates.
    void updateStage(const QRegion &region);
    void setCardLook(qreal scale, qreal opacity);
    void syncStageBody();
    // `area` is the whole scene area in the painter's coordinates; `rounded` clips it to the
    // card's top corners.
    void paintStage(QPainter &painter, const QRectF &area, bool rounded);
    void paintText(QPainter &painter, const QRectF &area);
    void paintDots(QPainter &painter, const QRectF &area);
    void pressDots(QPointF at);
    [[nodiscard]] qreal textHeight(int page) const;
    [[nodiscard]] bool reduced() const;
    void giveFocusBack();
    // The window's keyboard focus is the tour's or one of its controls'.
    [[nodiscard]] bool holdsFocus() const;

    std::function<void()> m_onDone;
    int m_page = 0;
    int m_fromPage = 0; // the page whose text fades out
    bool m_forward = true;
    bool m_opened = false;
    Tween m_shown;
    Tween m_turn{1}; // the page change: 0 on the old page, 1 on the new
    Tween m_dotsOn[4];
    std::unique_ptr<TourScene> m_scene;
    std::unique_ptr<TourScene> m_leaving;
    bool m_wasFading = false;
    bool m_wasTurning = false;

    QWidget *m_card = nullptr;
    QWidget *m_stage = nullptr;
    QWidget *m_stageCorners[2] = {};
    QWidget *m_stageOpaque[2] = {};
    QWidget *m_text = nullptr;
    QWidget *m_dots = nullptr;
    QAbstractButton *m_skip = nullptr;
    GhostButton *m_back = nullptr;
    BlueButton *m_next = nullptr;
    TourCardLook *m_look = nullptr; // only while the card is not at rest
    QPointer<QWidget> m_focusBefore;
    QPixmap m_stageGround;
};
