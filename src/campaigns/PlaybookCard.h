#pragma once

#include "TemplateLibrary.h"

#include <QAbstractButton>

class Spring;

// One card of the new-campaign sheet's start page: the blank campaign, or a playbook of the
// template library with its situation, name, detail and step chain. It reports a click and
// draws its content and check mark; the page paints its ground and outline under it (they grow
// past the card on hover), from look().
class PlaybookCard : public QAbstractButton
{
    Q_OBJECT
public:
    static inline const QString blankID = QStringLiteral("blank");
    static constexpr int minimumHeight = 138;
    static constexpr qreal radius = 8;

    // The blank campaign's card.
    explicit PlaybookCard(QWidget *parent = nullptr);
    PlaybookCard(const TemplateLibrary::Playbook &playbook, const QString &situationLabel,
                 QWidget *parent = nullptr);

    // "blank", or the playbook's id.
    [[nodiscard]] const QString &cardID() const { return m_id; }
    [[nodiscard]] const QString &situationLabel() const { return m_situation; }

    [[nodiscard]] bool isOn() const { return m_on; }
    void setOn(bool on);
    [[nodiscard]] bool isHovered() const { return m_hover; }

    // The card's look between resting, hovered and chosen: `on` and `hover` from 0 to 1.
    struct Look
    {
        QColor fill;
        QColor outline;
        qreal shadowOpacity = 0;
        qreal scale = 1;
    };
    [[nodiscard]] static Look look(double on, double hover);
    // The look on its way to the current state.
    [[nodiscard]] Look currentLook() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The look moved: the page repaints the card's ground.
    void lookChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void build(QWidget *content);
    void setHover(bool hover);

    QString m_id;
    QString m_situation;
    bool m_blank = true;
    bool m_on = false;
    bool m_hover = false;
    Spring *m_onMotion;
    Spring *m_hoverMotion;
    QWidget *m_chip = nullptr;
};
