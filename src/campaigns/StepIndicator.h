#pragma once

#include <QStringList>
#include <QWidget>

class Spring;

// Where the new-campaign sheet is: a numbered badge and a title for each page, joined by short
// rules. Pages passed show a check, the current one its number in white; the badges fill with
// the accent as the sheet moves on.
class StepIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit StepIndicator(QStringList titles, QWidget *parent = nullptr);

    [[nodiscard]] const QStringList &titles() const { return m_titles; }
    [[nodiscard]] int page() const { return m_page; }
    void setPage(int page);

    // What one badge shows at the current page.
    enum class Badge { passed, current, ahead };
    [[nodiscard]] Badge badge(int index) const;
    // The badge's fill once the motion has settled.
    [[nodiscard]] QColor badgeFill(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] qreal titleSlot(int index) const;

    QStringList m_titles;
    int m_page = 0;
    Spring *m_motion;
};
