#pragma once

#include "Onboarding.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Animation;
class OrvaneStore;
class QAbstractButton;
class QScrollArea;

// The onboarding screen: the four steps down the left with how far the account has come, and
// the current step's page on the right. It stores the account's progress flags, tells the
// shell after each (`changed`) so that the shell works the step out again, and offers to sign
// out, which the shell carries out (`signOut`).
class OnboardingView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int columnWidth = 270;
    static constexpr int pageWidth = 560;

    enum class RowState { done, current, toCome };
    // How a row's marker looks: the circle's fill and border, and a check mark or the row's
    // number in a colour.
    struct Marker
    {
        QColor fill;
        QColor border;
        QString symbol; // empty for the number
        QString number;
        QColor content;
        QColor connector;
    };

    OnboardingView(OrvaneStore &store, OnboardingStep step, const QString &account,
                   std::function<void()> changed, std::function<void()> signOut,
                   QWidget *parent = nullptr);

    // The rows of the progress column, in order.
    [[nodiscard]] static const QList<OnboardingStep> &steps();
    [[nodiscard]] static RowState rowState(int row, OnboardingStep current);
    [[nodiscard]] static Marker marker(RowState state, int row);
    [[nodiscard]] static QString signOutTitle(bool isDemo);

    [[nodiscard]] OnboardingStep step() const { return m_step; }
    [[nodiscard]] const QString &account() const { return m_account; }
    // Stores true under "onboarding." + flag + "." + account, then tells the shell.
    void set(const QString &flag);
    // "Skip for now" on the connect step: for this run only.
    void skipConnect();

    [[nodiscard]] QWidget *stepView() const { return m_stepView; }
    [[nodiscard]] QAbstractButton *signOutButton() const { return m_signOut; }
    [[nodiscard]] QScrollArea *pane() const { return m_pane; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildProgress(bool isDemo);
    QWidget *buildStepView(OrvaneStore &store);
    void notifyChanged();

    OnboardingStep m_step;
    QString m_account;
    std::function<void()> m_changed;
    std::function<void()> m_leave;
    QWidget *m_stepView = nullptr;
    QAbstractButton *m_signOut = nullptr;
    QScrollArea *m_pane = nullptr;
    Animation *m_slide = nullptr;
    bool m_slid = false;
};
