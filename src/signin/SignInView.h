#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class AccentLink;
class DarkField;
class Notice;
class QLabel;
class QLineEdit;
class QStackedLayout;
class SessionModel;
class SignInButton;
class SignInReveal;
class SignInShowcase;
class TextView;

// The screen shown while nobody is signed in: the showcase on the left, and on the right a form
// that signs in with e-mail and password, creates an account, signs in with Google in the
// browser, or opens the sample account; while a new account waits for its e-mailed link, a
// confirmation panel stands in for the form. The screen only starts the session's operations
// and shows their outcome from the session's fields; it keeps what was typed, the mode and the
// focus. Create a new one each time the session is signed out: it picks its mode and focus
// when it first comes into view.
class SignInView : public QWidget
{
    Q_OBJECT
public:
    enum class Field { name, email, password };

    static constexpr int showcaseWidth = 430;
    static constexpr int formWidth = 340;
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 600;
    static constexpr int shortestPassword = 8;

    explicit SignInView(SessionModel &session, QWidget *parent = nullptr);
    ~SignInView() override;

    // Create-account mode rather than sign-in mode.
    [[nodiscard]] bool creating() const { return m_creating; }
    // Which text field has the keyboard focus, if one does.
    [[nodiscard]] std::optional<Field> focus() const;
    [[nodiscard]] bool showsConfirmation() const;
    // A Google sign-in waits for the browser to come back.
    [[nodiscard]] bool waitsForGoogle() const;
    [[nodiscard]] SignInShowcase *showcase() const { return m_showcase; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildCredentials();
    QWidget *buildConfirmation();
    void setCreating(bool creating, bool animated);
    void switchMode();
    void submit();
    void signInWithGoogle();
    void openSample();
    void confirmed();
    void useDifferentEmail();
    void focusField(Field field);
    void showError(bool animated);
    void sessionBusyChanged();
    void sessionAwaitingChanged();
    void refreshControls();
    [[nodiscard]] bool canSubmit() const;

    SessionModel &m_session;
    bool m_creating = false;
    bool m_appeared = false;
    bool m_googleWaiting = false;

    SignInShowcase *m_showcase;
    QStackedLayout *m_panels;
    QWidget *m_credentials;
    QWidget *m_confirmation;

    QLabel *m_title;
    QLabel *m_subtitle;
    SignInButton *m_google;
    SignInReveal *m_googleWait;
    SignInReveal *m_nameRow;
    DarkField *m_name;
    DarkField *m_email;
    DarkField *m_password;
    SignInReveal *m_errorRow;
    Notice *m_error;
    SignInButton *m_submit;
    QLabel *m_switchPrompt;
    AccentLink *m_switch;

    TextView *m_confirmationBody;
};
