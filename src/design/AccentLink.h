#pragma once

#include <QAbstractButton>

// A button that reads as a link: accent text, no face, brighter under the pointer and dimmed
// while disabled.
class AccentLink : public QAbstractButton
{
    Q_OBJECT
public:
    AccentLink(const QString &title, qreal size, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};
