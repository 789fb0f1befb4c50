#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ListeningRings;
class SignInReplyCard;
class SkyMesh;

// The left panel of the sign-in screen: the brand on the animated sky, three sample replies
// that rise into place one after another once the screen is shown, and the headline. It has no
// controls. The sky and the rings stand still under reduce motion; the cards' entrance is a
// one-shot spring and runs all the same.
class SignInShowcase : public QWidget
{
    Q_OBJECT
public:
    // One sample reply: the person, the picture's name ("Demo/" and a key), the reply, when
    // its entrance starts after the screen appeared, and its extra leading inset.
    struct Card
    {
        QString name;
        QString picture;
        QString reply;
        double delay = 0;
        int inset = 0;
    };

    static constexpr int columnWidth = 350;
    static constexpr int ringsSide = 520;
    static constexpr int ringsLift = 40;
    static constexpr double skySpeed = 0.14;
    // The spring each card rises on.
    static constexpr double cardResponse = 0.8;
    static constexpr double cardDamping = 0.7;

    explicit SignInShowcase(QWidget *parent = nullptr);

    // The three cards, from the first three people of the sample account.
    [[nodiscard]] static const QList<Card> &cards();

    // Turns true once, when the screen first comes into view: the cards start their entrance.
    void setAppeared(bool appeared);
    [[nodiscard]] bool appeared() const { return m_appeared; }

    // How far card `index` has come: 0 before the entrance, 1 in place.
    [[nodiscard]] double entrance(int index) const;
    [[nodiscard]] bool entranceRunning() const;
    // Where card `index` sits in the panel, without the entrance's offset.
    [[nodiscard]] QRect cardGeometry(int index) const;
    // The bottom of the brand row and the top of the headline, in the panel.
    [[nodiscard]] int brandBottom() const;
    [[nodiscard]] int headlineTop() const;

    [[nodiscard]] SkyMesh *sky() const { return m_sky; }
    [[nodiscard]] ListeningRings *rings() const { return m_rings; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    SkyMesh *m_sky;
    ListeningRings *m_rings;
    QWidget *m_column;
    QWidget *m_brand;
    QWidget *m_headline;
    QList<SignInReplyCard *> m_cards;
    bool m_appeared = false;
};
