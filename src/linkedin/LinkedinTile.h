#pragma once

#include <QWidget>

// LinkedIn's tile: the account symbol in white on LinkedIn's blue, with a small "in" over the
// bottom right corner. The sign-in sheet and the connect step show it at their own sizes.
class LinkedinTile : public QWidget
{
    Q_OBJECT
public:
    struct Metrics
    {
        int side = 34;
        qreal radius = 8;
        qreal symbolSize = 17;
        qreal badgeSize = 8; // the "in"
        qreal badgePadding = 1.5;
    };

    explicit LinkedinTile(QWidget *parent = nullptr);
    LinkedinTile(Metrics metrics, QWidget *parent = nullptr);

    [[nodiscard]] const Metrics &metrics() const { return m_metrics; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Metrics m_metrics;
};
