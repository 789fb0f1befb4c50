#pragma once

#include "Campaign.h"
#include "LinkedinStatus.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class ConnectCard;
class HomeActivity;
class HomeLimits;
class OrvaneStore;
class PeopleWaiting;
class PeriodFigures;
class PillPicker;
class QScrollArea;
class SendingWindow;
class StatCell;
class StatStrip;
class TextView;

// The Home page: a greeting, one line on sending and replies, a prompt to connect LinkedIn
// while it is missing, the figures of a period the user picks, a year of activity, today's
// limits, the sending window and the latest people who replied. Everything comes from the store
// and follows it; the page's own state is the chosen period (a preference) and the figures it
// keeps on screen while another period loads.
class TodayView : public QWidget
{
    Q_OBJECT
public:
    static inline const QString connectMessage = QStringLiteral(
        "Campaigns wait until it is connected. You sign in right here; your password goes over "
        "an encrypted connection to Velto's service, which signs in to LinkedIn with it and "
        "does not keep it.");

    explicit TodayView(OrvaneStore &store, QWidget *parent = nullptr);
    ~TodayView() override;

    // "Good morning", with the first word of the account's name when it has a real one.
    [[nodiscard]] static QString greeting(const QTime &time,
                                          const std::optional<LinkedinStatus> &status);
    // A sentence on sending, then one on the people waiting for an answer.
    [[nodiscard]] static QString subline(const std::optional<LinkedinStatus> &status,
                                         int unreadCount);
    // "+25% vs prior 7 days": the change against the period before; none without both counts
    // or when there was nothing before.
    [[nodiscard]] static std::optional<QString>
    change(std::optional<qint64> current, std::optional<qint64> previous, StatsPeriod period);
    // The stored day count as a period: anything but 1, 7, 30 or 90 reads as today.
    [[nodiscard]] static StatsPeriod period(qint64 storedDays);
    [[nodiscard]] static bool wantsConnectCard(const std::optional<LinkedinStatus> &status);

    [[nodiscard]] StatsPeriod currentPeriod() const;
    // The store's summary of the current period, else the one shown before the last switch.
    [[nodiscard]] std::optional<CampaignsSummary> shownSummary() const;

    [[nodiscard]] PillPicker *periodPicker() const { return m_picker; }
    [[nodiscard]] StatStrip *figures() const { return m_figures; }
    [[nodiscard]] QList<StatCell *> cells() const;
    [[nodiscard]] QString greetingText() const;
    [[nodiscard]] QString sublineText() const;
    [[nodiscard]] QString dateText() const;
    // Present while the store's status asks for a connection.
    [[nodiscard]] ConnectCard *connectCard() const;
    [[nodiscard]] HomeActivity *activity() const { return m_activity; }
    [[nodiscard]] HomeLimits *limits() const { return m_limits; }
    [[nodiscard]] SendingWindow *sendingWindow() const { return m_window; }
    [[nodiscard]] PeopleWaiting *waiting() const { return m_waiting; }
    [[nodiscard]] QWidget *column() const { return m_column; }

private:
    QWidget *buildBar();
    void buildColumn();
    QWidget *buildScroll();
    void refreshHeader();
    void refreshFigures();

    // The shell may drop the store before the page; the page then stays as it was.
    QPointer<OrvaneStore> m_store;

    TextView *m_date;
    PillPicker *m_picker;
    QScrollArea *m_scroll;
    QWidget *m_column;
    TextView *m_greeting;
    TextView *m_subline;
    QWidget *m_connectBox;
    ConnectCard *m_connect;
    StatStrip *m_figures;
    HomeActivity *m_activity;
    HomeLimits *m_limits;
    SendingWindow *m_window;
    PeopleWaiting *m_waiting;
    PeriodFigures *m_period;
};
