#pragma once

#include "LinkedinStatus.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class BlueButton;
class OrvaneStore;
class QComboBox;
class QSlider;
class TextView;

// The onboarding page "Sending hours": the days of the week, the hours and the daily number of
// connection requests the backend may send with. It starts from the account's current
// schedule, saves the choice through the store's source, keeps the status the backend answers
// with, and then calls `done`. Nothing is sent before "Save and continue".
class ScheduleStep : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minPace = 5;
    static constexpr int maxPace = 25;
    static constexpr int firstStartHour = 5;
    static constexpr int lastStartHour = 12;
    static constexpr int firstEndHour = 13;
    static constexpr int lastEndHour = 22;
    static inline const QString knownAccountCaption = QStringLiteral(
        "Fine for an account LinkedIn knows well. New accounts do better starting lower.");
    static inline const QString steadyCaption
        = QStringLiteral("A steady pace. The first week starts lower on its own and ramps up.");

    ScheduleStep(OrvaneStore &store, std::function<void()> done, QWidget *parent = nullptr);

    // The choice on screen: days 0 (Sunday) to 6, whole hours, requests a day.
    [[nodiscard]] const QSet<qint64> &days() const { return m_days; }
    [[nodiscard]] qint64 start() const { return m_start; }
    [[nodiscard]] qint64 end() const { return m_end; }
    [[nodiscard]] int pace() const { return m_pace; }
    void toggleDay(qint64 day);
    void setStart(qint64 hour);
    void setEnd(qint64 hour);
    void setPace(int pace);
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool canSave() const;

    // What a save sends: the days sorted, the system's time zone as it names itself.
    [[nodiscard]] ScheduleSettings settings() const;
    // The system's time zone, and how the page writes it (spaces for underscores).
    [[nodiscard]] static QString timeZone();
    [[nodiscard]] static QString shownTimeZone(const QString &zone);
    [[nodiscard]] static QString caption(int pace);
    // A status's requests a day within the slider's range; none leaves the pace as it is.
    [[nodiscard]] static std::optional<int> prefilledPace(qint64 dailyInvites);

    QCoro::Task<> save();

    // The controls, for tests and screenshots.
    [[nodiscard]] QWidget *dayButton(int day) const { return m_dayButtons.value(day); }
    [[nodiscard]] QComboBox *fromPicker() const { return m_from; }
    [[nodiscard]] QComboBox *toPicker() const { return m_to; }
    [[nodiscard]] QSlider *slider() const { return m_slider; }
    [[nodiscard]] TextView *paceValue() const { return m_paceValue; }
    [[nodiscard]] TextView *paceCaption() const { return m_caption; }
    [[nodiscard]] TextView *zoneLine() const { return m_zone; }
    [[nodiscard]] TextView *errorLine() const { return m_errorLine; }
    [[nodiscard]] BlueButton *saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildDays();
    QWidget *buildHours();
    QWidget *buildPace();
    QWidget *hourPicker(const QString &label, QComboBox *picker, int first, int last);
    void prefill();
    void setSaving(bool saving);
    void setError(std::optional<QString> error);
    void refresh();

    QPointer<OrvaneStore> m_store;
    std::function<void()> m_done;
    QSet<qint64> m_days{1, 2, 3, 4, 5};
    qint64 m_start = 9;
    qint64 m_end = 17;
    int m_pace = 15;
    bool m_saving = false;
    std::optional<QString> m_error;

    QList<QWidget *> m_dayButtons;
    QComboBox *m_from = nullptr;
    QComboBox *m_to = nullptr;
    TextView *m_zone = nullptr;
    QSlider *m_slider = nullptr;
    TextView *m_paceValue = nullptr;
    TextView *m_caption = nullptr;
    TextView *m_errorLine = nullptr;
    BlueButton *m_save = nullptr;
};
