#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
struct Campaign;

// A campaign's status as a coloured dot and a word: "Running" on green for an active campaign,
// "Draft", or "Paused" for any other status.
class StatusLabel : public QWidget
{
    Q_OBJECT
public:
    explicit StatusLabel(QWidget *parent = nullptr);
    explicit StatusLabel(const Campaign &campaign, QWidget *parent = nullptr);

    void setCampaign(const Campaign &campaign);
    void setStatus(const QString &status);
    [[nodiscard]] QString status() const { return m_status; }

    struct Look
    {
        QColor dot;
        QString word;
    };
    [[nodiscard]] static Look lookFor(const QString &status);
    // The label drawn at the left of `box`, vertically centred, for lists that paint rows.
    static void paint(QPainter &painter, const QRectF &box, const QString &status);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
};
