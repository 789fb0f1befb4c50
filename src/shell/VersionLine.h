#pragma once

#include <QAbstractButton>
#include <QWidget>

class QPushButton;
class Spinner;
class TextView;
class Updates;

// The version line at the foot of the sidebar: the installed version with a link that starts
// the user's update check, or, once a newer version is out, a card that offers it.
class VersionLine : public QWidget
{
    Q_OBJECT
public:
    explicit VersionLine(Updates &updates, QWidget *parent = nullptr);

    [[nodiscard]] bool showsCard() const;
    // The parts tests look at.
    [[nodiscard]] QAbstractButton *checkLink() const { return m_link; }
    [[nodiscard]] QPushButton *updateButton() const { return m_update; }
    [[nodiscard]] QString versionText() const;
    [[nodiscard]] QString cardText() const;
    [[nodiscard]] bool showsChecking() const;
    [[nodiscard]] bool showsUpToDateDot() const;

private:
    void sync();

    Updates &m_updates;
    QWidget *m_line;
    QWidget *m_dot;
    TextView *m_version;
    Spinner *m_spinner;
    TextView *m_checking;
    QAbstractButton *m_link;
    QWidget *m_card;
    QWidget *m_cardBody;
    TextView *m_cardTitle;
    TextView *m_cardText;
    QPushButton *m_update;
};

// A text button drawn like a link: underlined and brighter while the pointer is on it.
class LinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    LinkButton(const QString &text, qreal size, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    qreal m_size;
    bool m_hover = false;
};
