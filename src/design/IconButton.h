#pragma once

#include <QAbstractButton>

// A 28-point square button showing one symbol, with a card ground under the pointer and its
// help text as tooltip. It has no pressed look of its own.
class IconButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit IconButton(QWidget *parent = nullptr);
    IconButton(const QString &symbol, const QString &help, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    [[nodiscard]] QString symbol() const { return m_symbol; }
    void setHelp(const QString &help);
    [[nodiscard]] QString help() const { return m_help; }
    [[nodiscard]] bool isHovered() const { return m_hover; }

    // Where the square is drawn; the focus ring goes round it.
    [[nodiscard]] QRectF faceRect() const;

    QSize sizeHint() const override;

    // The look shared with MoreMenu's button.
    static void paintFace(QPainter &painter, const QRectF &box, const QString &symbol, bool hover);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void setHovered(bool hover);

private:
    QString m_symbol;
    QString m_help;
    bool m_hover = false;
};
