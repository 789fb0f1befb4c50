#pragma once

#include "CampaignSteps.h"
#include "FaceCache.h"
#include "TextLayout.h"

#include <QAbstractButton>

// The card of one step on the canvas and in the branch column: the kind's symbol and the
// step's name, the request's note count, a red mark while a blocking problem holds, and the
// first line of its text with the variables highlighted. A click selects it.
//
// The widget reaches `ring` points beyond the card on every side, where the selection ring is
// drawn; hosts place it by the card's rectangle.
class StepNode : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int ring = 3;

    explicit StepNode(QWidget *parent = nullptr);

    // Each returns early when nothing changes.
    void setStep(const CampaignStep &step);
    void setTitle(const QString &title);
    void setSelected(bool selected);
    void setBlocking(bool blocking);

    [[nodiscard]] const CampaignStep &step() const { return m_step; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] bool isBlocking() const { return m_blocking; }
    [[nodiscard]] bool isHovered() const { return m_hover; }

    // What the card shows under its header, and in which colour; empty when nothing.
    [[nodiscard]] QString previewText() const;
    [[nodiscard]] QColor previewColor() const;
    [[nodiscard]] TextStyle previewStyle() const;
    // "Note · 12/300" or "No note" on a request, empty otherwise.
    [[nodiscard]] QString noteCounter() const;
    // The border's colour, by the first rule that holds: selected, blocking, hover.
    [[nodiscard]] QColor borderColor() const;

    // The card's height at a card width.
    [[nodiscard]] int cardHeight(int width) const;
    void setCardGeometry(const QRect &card);
    [[nodiscard]] QRect cardRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // Delete or Backspace while the card wears the focus ring.
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void changed(bool resized);
    void draw(QPainter &painter);

    CampaignStep m_step;
    QString m_title;
    bool m_selected = false;
    bool m_blocking = false;
    bool m_hover = false;
    mutable TextLayout m_preview; // laid out on demand, at the card's text width
    FaceCache m_face;
};
