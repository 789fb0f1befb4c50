#pragma once

#include "LinkedinLogin.h"

#include <QDialog>
#include <QList>

#include <optional>

class AccentLink;
class BlueButton;
class LinkedinTile;
class Notice;
class OrvaneStore;
class PrecisionButton;
class QLabel;
class QLineEdit;
class SheetField;
class SheetPageLink;
class Spinner;
class TextView;

// The window of the LinkedIn sign-in: it renders a LinkedinLogin (the form, each verification
// check, the approval box, the error line) and passes the user's typing and keys to it. Shown
// window-modal while the store asks for it; each presentation is a new sheet over a new login,
// and once it closes nothing it started is followed.
class LinkedinSignInSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr int sheetWidth = 460;

    explicit LinkedinSignInSheet(OrvaneStore &store, QWidget *parent = nullptr);
    ~LinkedinSignInSheet() override;

    [[nodiscard]] LinkedinLogin *login() const { return m_login; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    using Field = LinkedinLogin::Field;

    QWidget *buildHeader();
    QWidget *buildCredentials();
    QWidget *buildCheckForm();
    QWidget *buildFooter();

    void busyChanged(bool busy);
    void showError();
    void showPageLink();
    void focusField(Field field);
    [[nodiscard]] std::optional<Field> focusedField() const;
    [[nodiscard]] QLineEdit *edit(Field field) const;
    void refresh();

    LinkedinLogin *m_login;
    std::optional<Field> m_focus;
    bool m_closed = false;

    LinkedinTile *m_tile = nullptr;
    QLabel *m_title = nullptr;
    TextView *m_subtitle = nullptr;
    QWidget *m_credentials = nullptr;
    SheetField *m_emailField = nullptr;
    SheetField *m_passwordField = nullptr;
    QWidget *m_checkForm = nullptr;
    QWidget *m_approvalBox = nullptr;
    QLabel *m_approvalText = nullptr;
    Spinner *m_approvalSpinner = nullptr;
    SheetField *m_codeField = nullptr;
    TextView *m_deadEnd = nullptr;
    QWidget *m_resendRow = nullptr;
    QLabel *m_noteLabel = nullptr;
    AccentLink *m_resend = nullptr;
    QList<Notice *> m_errorLines;
    QList<SheetPageLink *> m_pageLinks;
    PrecisionButton *m_cancel = nullptr;
    PrecisionButton *m_other = nullptr;
    BlueButton *m_primary = nullptr;
};
