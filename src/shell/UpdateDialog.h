#pragma once

#include "CancelToken.h"
#include "Updates.h"

#include <QDialog>
#include <QPointer>

#include <QCoroTask>

class BlueButton;
class GhostButton;
class QPlainTextEdit;
class Spinner;
class TextView;

// The user's update check: it asks the feed, then shows the newer release with its notes and
// offers its download page in the browser, or says that this is the newest version, or why
// the check failed.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    enum class State { checking, found, upToDate, failed };

    explicit UpdateDialog(Updates &updates, QWidget *parent = nullptr);
    ~UpdateDialog() override;

    // Starts a check; nothing while one runs.
    void start();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QString headline() const;
    [[nodiscard]] QString detail() const;
    [[nodiscard]] QString notes() const;
    [[nodiscard]] BlueButton *primaryButton() const { return m_primary; }
    [[nodiscard]] GhostButton *secondaryButton() const { return m_secondary; }

Q_SIGNALS:
    void stateChanged(State state);

protected:
    void done(int result) override;

private:
    static QCoro::Task<> run(QPointer<UpdateDialog> dialog, Cancellation exchange);
    static QCoro::Task<> timeout(std::chrono::milliseconds after, Cancellation exchange);
    void present(State state);
    void primaryClicked();
    void finishSession();

    QPointer<Updates> m_updates;
    State m_state = State::checking;
    std::optional<UpdateItem> m_item;
    QString m_failure;
    Cancellation m_exchange;
    std::optional<quint64> m_session;

    TextView *m_headline;
    TextView *m_detail;
    QPlainTextEdit *m_notes;
    Spinner *m_spinner;
    GhostButton *m_secondary;
    BlueButton *m_primary;
};
