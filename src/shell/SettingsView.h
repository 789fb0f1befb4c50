#pragma once

#include <QPointer>
#include <QWidget>

class GroupedSection;
class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class SessionModel;
class ToggleSwitch;
class Updates;

// The content of the Settings window: who is signed in, with sign-out; the tray icon and intro
// preferences; the installed and newest versions with the update controls. Preferences are
// read and written through Preferences::shared(), so the rest of the app follows at once.
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int formWidth = 460;

    SettingsView(SessionModel &session, Updates &updates, QWidget *parent = nullptr);

    // The intro choices, in order: their texts and the stored values.
    struct IntroOption
    {
        const char *text;
        const char *value;
    };
    static constexpr IntroOption introOptions[] = {
        {"Full once a day, short otherwise", "auto"},
        {"Always full", "full"},
        {"Off", "off"},
    };

    // The parts tests look at.
    [[nodiscard]] QString accountText() const;
    [[nodiscard]] QPushButton *signOutButton() const { return m_signOut; }
    [[nodiscard]] ToggleSwitch *menuBarToggle() const { return m_menuBar; }
    [[nodiscard]] QComboBox *introPicker() const { return m_intro; }
    [[nodiscard]] QString installedText() const;
    // The Latest row's text; empty while it shows the install button.
    [[nodiscard]] QString latestText() const;
    [[nodiscard]] QPushButton *installButton() const { return m_install; }
    [[nodiscard]] ToggleSwitch *automaticToggle() const { return m_automatic; }
    [[nodiscard]] QPushButton *checkNowButton() const { return m_checkNow; }
    [[nodiscard]] QList<GroupedSection *> sections() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void syncAccount();
    void syncPreferences();
    void syncUpdates();

    QPointer<SessionModel> m_session;
    Updates &m_updates;
    QLabel *m_account;
    QPushButton *m_signOut;
    ToggleSwitch *m_menuBar;
    QComboBox *m_intro;
    QLabel *m_installed;
    QLabel *m_latest;
    QPushButton *m_install;
    ToggleSwitch *m_automatic;
    QPushButton *m_checkNow;
};
