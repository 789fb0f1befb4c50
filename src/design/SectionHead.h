#pragma once

#include <QWidget>

class QHBoxLayout;

// The title line above a section of a page: a semibold title, an optional short note after it
// and an optional accessory on the right, with 14 points of room below.
class SectionHead : public QWidget
{
    Q_OBJECT
public:
    explicit SectionHead(const QString &title = QString(), const QString &note = QString(),
                         QWidget *parent = nullptr);

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const { return m_title; }
    // An empty note shows none.
    void setNote(const QString &note);
    [[nodiscard]] QString note() const { return m_note; }
    // The accessory side, a row the caller fills (empty by default).
    [[nodiscard]] QHBoxLayout *trailing() const { return m_trailing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] qreal lineHeight() const;

    QString m_title;
    QString m_note;
    QHBoxLayout *m_trailing;
    QWidget *m_trailingBox;
};
