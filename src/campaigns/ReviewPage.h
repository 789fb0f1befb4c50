#pragma once

#include "CampaignSteps.h"
#include "PeopleChoice.h"

#include <QWidget>

// The new-campaign sheet's last page: the name, the number of steps and of people as three
// tiles, the sequence as a chain of symbols, then what stands between it and a launch: its
// problems, a note that it saves as a draft because nobody is in it, or that it is ready.
// It reads the sheet's state and changes nothing; the sheet makes a new one each time.
class ReviewPage : public QWidget
{
    Q_OBJECT
public:
    enum class Message { problems, draftNote, ready };

    static inline const QString draftNote = QStringLiteral(
        "No one is in it yet, so it saves as a draft. Add people from the campaign, then launch.");
    static inline const QString readyTitle = QStringLiteral("Ready to launch");
    static inline const QString readyText = QStringLiteral(
        "Velto starts in your next sending window, from your LinkedIn, inside the daily limits. A "
        "reply stops the steps for that person. You can pause any time.");

    ReviewPage(const QString &name, const QList<CampaignStep> &steps, const PeopleChoice &people,
               QWidget *parent = nullptr);

    // Problems while anything blocks, else the draft note while nobody is chosen, else ready.
    [[nodiscard]] static Message message(const QList<CampaignStep> &steps,
                                         const PeopleChoice &people);
    // "Later" for the choice to add people later, else how many.
    [[nodiscard]] static QString peopleValue(const PeopleChoice &people);
    // One tile's content: the symbol and the title over the value.
    [[nodiscard]] static QWidget *summaryTile(const QString &title, const QString &value,
                                              const QString &symbol);

    [[nodiscard]] Message shown() const { return m_shown; }

private:
    Message m_shown;
};
