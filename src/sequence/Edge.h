#pragma once

#include "CampaignSteps.h"
#include "FaceCache.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class Popover;

// A wait as a small clickable chip on the page ground, hiding the connector behind it.
class WaitChip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit WaitChip(QWidget *parent = nullptr);

    // Returns early when nothing changes.
    void setLook(const QString &symbol, const QString &text, const QColor &color);
    [[nodiscard]] QString symbol() const { return m_symbol; }
    [[nodiscard]] QColor color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color;
    FaceCache m_face;
};

// The connector above a step: a line with the step's wait on it, and a plus button that opens
// the menu of step kinds. Above a step the button shows only under the pointer (or while its
// menu is open), 92 points right of the line; on the last connector it always shows, on the
// line.
class Edge : public QWidget
{
    Q_OBJECT
public:
    explicit Edge(QWidget *parent = nullptr);

    // `label` absent for the last connector; `accepted` when the step below follows the
    // connection request.
    void setLabel(const std::optional<QString> &label, bool accepted);
    void setCanInsert(bool canInsert);
    void setHasInvite(bool hasInvite);

    [[nodiscard]] std::optional<QString> label() const { return m_label; }
    [[nodiscard]] bool isAccepted() const { return m_accepted; }
    [[nodiscard]] bool canInsert() const { return m_canInsert; }
    [[nodiscard]] bool isHovered() const { return m_hover; }
    [[nodiscard]] bool isAdding() const;
    [[nodiscard]] WaitChip *waitChip() const { return m_chip; }
    [[nodiscard]] QAbstractButton *insertButton() const { return m_plus; }
    // Whether the plus button is drawn now.
    [[nodiscard]] bool showsInsertButton() const;
    // The open menu of kinds, while there is one.
    [[nodiscard]] Popover *menu() const;

    void openMenu();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The wait label was clicked.
    void selectRequested();
    void insertRequested(StepType type);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void sync();

    std::optional<QString> m_label;
    bool m_accepted = false;
    bool m_canInsert = true;
    bool m_hasInvite = false;
    bool m_hover = false;
    WaitChip *m_chip;
    QAbstractButton *m_plus;
    QPointer<Popover> m_popover;
};
