#pragma once

#include <QWidget>

class QHBoxLayout;
class TextView;

// The 44-point bar across the top of a main screen: a title side and a controls side, with a
// hairline along its bottom edge and no ground of its own.
class PageBar : public QWidget
{
    Q_OBJECT
public:
    explicit PageBar(QWidget *parent = nullptr);

    // The title side: a row with spacing 8 for the caller's widgets. It gives way (titles are
    // cut) before the controls side does.
    [[nodiscard]] QHBoxLayout *leading() const { return m_leading; }
    // The controls side: a row with spacing 8.
    [[nodiscard]] QHBoxLayout *trailing() const { return m_trailing; }

    // Puts a title in the bar's own font (13 points, medium) on the title side.
    TextView *setTitle(const QString &title);
    // The font the title side sets for its texts.
    [[nodiscard]] static QFont titleFont();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_leading;
    QHBoxLayout *m_trailing;
    TextView *m_title = nullptr;
};
