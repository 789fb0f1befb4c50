#pragma once

#include "CampaignSteps.h"

#include <QWidget>

#include <optional>

class PlaybookCard;
class QLineEdit;

// The new-campaign sheet's first page: the campaign's name, then the cards to start from, the
// blank campaign first and then every playbook of the template library. It shows the name and
// the chosen card the sheet holds and hands every edit and pick back to it.
class StartPage : public QWidget
{
    Q_OBJECT
public:
    static inline const QString placeholder
        = QStringLiteral("For example: Commenters on competitor posts");

    explicit StartPage(QWidget *parent = nullptr);

    // The blank campaign's one step: a connection request with an empty note, under a fresh id.
    [[nodiscard]] static CampaignStep blankStep();

    // From the sheet; a name equal to the one in the field leaves the caret where it is.
    void setName(const QString &name);
    void setChosen(const std::optional<QString> &cardID);

    [[nodiscard]] QLineEdit *nameField() const { return m_field; }
    [[nodiscard]] const QList<PlaybookCard *> &cards() const { return m_cards; }
    [[nodiscard]] PlaybookCard *card(const QString &cardID) const;
    // As a click on the card.
    void pickCard(const QString &cardID);

Q_SIGNALS:
    void nameEdited(const QString &name);
    // A card was clicked: its id, a copy of its steps under fresh ids, and the name it suggests.
    void picked(const QString &cardID, const QList<CampaignStep> &steps,
                const std::optional<QString> &suggested);

private:
    QLineEdit *m_field;
    QList<PlaybookCard *> m_cards;
};
