/*
 * Builds the LinkedIn sign-in dialog and keeps its widgets in step with the login object that
 * holds the state. The constructor makes the header, both forms and the footer once and connects
 * the login's signals; after that refresh() works out texts, visibility and enabled states from
 * the login. Typing goes the other way, through textChanged into the login's setters, while
 * buttons and Return call its actions. The two forms share one column and are swapped by
 * visibility, so each has its own error line and page link. m_focus remembers the wanted field
 * while it cannot take the focus.
 */
#include "LinkedinSignInSheet.h"

#include "AccentLink.h"
#include "BlueButton.h"
#include "Fonts.h"
#include "Hairline.h"
#include "LinkedinTile.h"
#include "Notice.h"
#include "PlainLabel.h"
#include "PrecisionButtonStyle.h"
#include "RoundedBlock.h"
#include "SheetField.h"
#include "SheetPageLink.h"
#include "Spinner.h"
#include "SymbolView.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Sheet
constexpr int kPadding = 22;
constexpr int kFooterPaddingV = 14;
constexpr int kHeaderSpacing = 12;
constexpr int kTitleSpacing = 2;
constexpr qreal kTitleSize = 16;
constexpr qreal kSubtitleSize = 12;
constexpr int kFormSpacing = 14;
constexpr int kFooterSpacing = 10;

// Approval box
constexpr int kBoxSpacing = 12;
constexpr int kBoxPaddingH = 14;
constexpr int kBoxPaddingV = 12;
constexpr qreal kBoxRadius = 10;
constexpr qreal kBoxTint = 0.10;
constexpr qreal kPhoneSymbolSize = 20;
constexpr qreal kApprovalTextSize = 13.5;

// Small lines
constexpr qreal kSmallSize = 12;
constexpr qreal kLockNoteSize = 11.5;
constexpr int kSymbolGap = 6;
constexpr int kResendSpacing = 4;

const QString kLockNote = QStringLiteral(
    "Your password goes over an encrypted connection to Velto's service, which signs in to "
    "LinkedIn with it and does not keep it. You can disconnect at any time.");

// Passing the owner to the constructor installs the layout on it, so the owner must not have a
// layout yet. The margins are zeroed because the style would otherwise supply its own; callers
// that want padding set it afterwards.
QHBoxLayout *rowOf(QWidget *owner, int spacing)
{
    auto *row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QVBoxLayout *columnOf(QWidget *owner, int spacing)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Shows `text` in `edit` unless it is there already: the user's own typing stays untouched, and
// a text the login emptied takes the field's undo history with it.
void showText(QLineEdit *edit, const QString &text)
{
    // setText() moves the cursor to the end and drops the selection even when the text is equal,
    // which would disturb typing in the middle of a word. The comparison also stops an echo:
    // typing reaches the login, and the refresh that may follow finds nothing to change.
    if (edit->text() != text)
        edit->setText(text);
}

// The red line under the inputs: a symbol and the failure's text as it came, fading in.
Notice *errorNotice(QWidget *parent)
{
    auto *line = new Notice({.tone = Theme::red(), .size = kSmallSize, .fade = true}, parent);
    // Both forms have a line of this name, so a lookup by object name must start from the form to
    // be unambiguous.
    line->setObjectName(QStringLiteral("errorLine"));
    return line;
}

} // namespace

// The login is a child of the sheet and is destroyed with it. All build calls come before the
// first refresh(), which dereferences the widgets they create.
LinkedinSignInSheet::LinkedinSignInSheet(OrvaneStore &store, QWidget *parent)
    : QDialog(parent)
    , m_login(new LinkedinLogin(store, this))
{
    setObjectName(QStringLiteral("linkedinSignIn"));
    // A sheet stands a step above the window it covers.
    QPalette palette = Theme::palette();
    // Setting all three groups keeps the background the same when the sheet is inactive or
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, Theme::card());
    setPalette(palette);
    setAutoFillBackground(true);

    // The body keeps the width; the window takes the body's size, so its height follows the
    // content and the desktop cannot stretch it.
    auto *body = new QWidget(this);
    body->setFixedWidth(sheetWidth);
    auto *outer = columnOf(this, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(body);

    auto *stack = columnOf(body, 0);
    stack->addWidget(buildHeader());
    stack->addWidget(new Hairline(this));
    auto *form = new QWidget(this);
    auto *forms = columnOf(form, 0);
    // A hidden widget takes no room in a layout, so the form that refresh() shows has this padded
    // column to itself and the sheet's height follows it.
    forms->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    forms->addWidget(buildCredentials());
    forms->addWidget(buildCheckForm());
    stack->addWidget(form);
    stack->addWidget(new Hairline(this));
    stack->addWidget(buildFooter());

    connect(m_login, &LinkedinLogin::changed, this, &LinkedinSignInSheet::refresh);
    connect(m_login, &LinkedinLogin::busyChanged, this, &LinkedinSignInSheet::busyChanged);
    connect(m_login, &LinkedinLogin::errorChanged, this, &LinkedinSignInSheet::showError);
    connect(m_login, &LinkedinLogin::pageLinkChanged, this, &LinkedinSignInSheet::showPageLink);
    connect(m_login, &LinkedinLogin::focusWanted, this, &LinkedinSignInSheet::focusField);
    // accept() and reject() both end in done(), so a login that finishes takes the same closing
    // path as Cancel.
    connect(m_login, &LinkedinLogin::finished, this,
            [this](bool accepted) { accepted ? accept() : reject(); });

    // No signal has arrived yet, so the first state is drawn by hand. It must come before
    // focusField(), which looks at whether the field is hidden or disabled.
    refresh();
    focusField(Field::email);
}

LinkedinSignInSheet::~LinkedinSignInSheet() = default;

// Building

QWidget *LinkedinSignInSheet::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = rowOf(header, kHeaderSpacing);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_tile = new LinkedinTile(header);
    m_tile->setObjectName(QStringLiteral("tile"));
    row->addWidget(m_tile, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(kTitleSpacing);
    // Title and subtitle start empty; refresh() fills them from the login.
    m_title = plainLabel(QString(), Fonts::system(kTitleSize, Fonts::Weight::Bold), Theme::text(),
                         header);
    m_title->setObjectName(QStringLiteral("title"));
    m_subtitle = new TextView(
        QString(), {.font = Fonts::system(kSubtitleSize), .color = Theme::text2(), .lines = 0},
        header);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The stretch gives the texts the width that the fixed-size tile leaves over.
    row->addLayout(texts, 1);
    return header;
}

QWidget *LinkedinSignInSheet::buildCredentials()
{
    m_credentials = new QWidget(this);
    m_credentials->setObjectName(QStringLiteral("credentials"));
    auto *column = columnOf(m_credentials, kFormSpacing);

    m_emailField = new SheetField(QStringLiteral("email"),
                                  QStringLiteral("LinkedIn email or phone"), m_credentials);
    // The hints ask input methods to leave the address as typed, without capitals or suggestions.
    m_emailField->edit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    column->addWidget(m_emailField);

    m_passwordField = new SheetField(QStringLiteral("password"),
                                     QStringLiteral("LinkedIn password"), m_credentials);
    QLineEdit *password = m_passwordField->edit();
    password->setEchoMode(QLineEdit::Password);
    // The echo mode hides the characters on screen; the hints ask input methods not to store the
    // text or learn from it.
    password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                  | Qt::ImhNoAutoUppercase);
    column->addWidget(m_passwordField);

    auto *errorLine = errorNotice(m_credentials);
    // showError() writes to every line in this list, so the form that becomes visible already has
    // the current text. m_pageLinks works the same way.
    m_errorLines.append(errorLine);
    column->addWidget(errorLine);
    auto *pageLink = new SheetPageLink(m_credentials);
    m_pageLinks.append(pageLink);
    column->addWidget(pageLink);

    auto *lock = new QWidget(m_credentials);
    lock->setObjectName(QStringLiteral("lockNote"));
    auto *lockRow = rowOf(lock, kSymbolGap);
    lockRow->addWidget(new SymbolView(QStringLiteral("lock"), kLockNoteSize, Theme::text3(), lock),
                       0, Qt::AlignTop);
    auto *lockText = new TextView(
        kLockNote, {.font = Fonts::system(kLockNoteSize), .color = Theme::text3(), .lines = 0},
        lock);
    lockText->setObjectName(QStringLiteral("lockText"));
    lockRow->addWidget(lockText, 1);
    column->addWidget(lock);

    // textChanged also fires for setText(), so a text that refresh() puts into a field passes
    // through the login's setter as well.
    connect(m_emailField->edit(), &QLineEdit::textChanged, m_login, &LinkedinLogin::setEmail);
    connect(m_passwordField->edit(), &QLineEdit::textChanged, m_login, &LinkedinLogin::setPassword);
    return m_credentials;
}

QWidget *LinkedinSignInSheet::buildCheckForm()
{
    m_checkForm = new QWidget(this);
    m_checkForm->setObjectName(QStringLiteral("checkForm"));
    auto *column = columnOf(m_checkForm, kFormSpacing);

    auto *box = new RoundedBlock(kBoxRadius, Theme::withOpacity(Theme::blue(), kBoxTint),
                                 std::nullopt, m_checkForm);
    m_approvalBox = box;
    box->setObjectName(QStringLiteral("approval"));
    auto *boxRow = rowOf(box, kBoxSpacing);
    boxRow->setContentsMargins(kBoxPaddingH, kBoxPaddingV, kBoxPaddingH, kBoxPaddingV);
    boxRow->addWidget(
        new SymbolView(QStringLiteral("iphone"), kPhoneSymbolSize, Theme::blue(), box));
    // Rich text only for the bold number, which is escaped.
    m_approvalText = new QLabel(box);
    m_approvalText->setObjectName(QStringLiteral("approvalText"));
    m_approvalText->setTextFormat(Qt::RichText);
    m_approvalText->setFont(Fonts::system(kApprovalTextSize));
    m_approvalText->setWordWrap(true);
    QPalette palette = m_approvalText->palette();
    palette.setColor(QPalette::WindowText, Theme::text());
    m_approvalText->setPalette(palette);
    boxRow->addWidget(m_approvalText, 1);
    m_approvalSpinner = new Spinner(Spinner::Size::Small, box);
    m_approvalSpinner->setObjectName(QStringLiteral("approvalSpinner"));
    boxRow->addWidget(m_approvalSpinner);
    column->addWidget(box);

    m_codeField = new SheetField(QStringLiteral("code"), QStringLiteral("Code"), m_checkForm);
    m_codeField->edit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    connect(m_codeField->edit(), &QLineEdit::textChanged, m_login, &LinkedinLogin::setCode);
    column->addWidget(m_codeField);

    m_deadEnd = new TextView(
        QString(), {.font = Fonts::system(kSmallSize), .color = Theme::text2(), .lines = 0},
        m_checkForm);
    m_deadEnd->setObjectName(QStringLiteral("deadEnd"));
    column->addWidget(m_deadEnd);

    auto *errorLine = errorNotice(m_checkForm);
    m_errorLines.append(errorLine);
    column->addWidget(errorLine);
    auto *pageLink = new SheetPageLink(m_checkForm);
    m_pageLinks.append(pageLink);
    column->addWidget(pageLink);

    m_resendRow = new QWidget(m_checkForm);
    m_resendRow->setObjectName(QStringLiteral("resendRow"));
    auto *resendRow = rowOf(m_resendRow, kResendSpacing);
    m_noteLabel = plainLabel(QString(), Fonts::system(kSmallSize), Theme::text3(), m_resendRow);
    m_noteLabel->setObjectName(QStringLiteral("note"));
    resendRow->addWidget(m_noteLabel);
    m_resend = new AccentLink(QStringLiteral("Send it again"), kSmallSize, m_resendRow);
    m_resend->setObjectName(QStringLiteral("resend"));
    connect(m_resend, &QAbstractButton::clicked, m_login, &LinkedinLogin::resend);
    resendRow->addWidget(m_resend);
    // The stretch at the end keeps the note and the link side by side instead of spreading them
    // over the row.
    resendRow->addStretch(1);
    column->addWidget(m_resendRow);
    return m_checkForm;
}

QWidget *LinkedinSignInSheet::buildFooter()
{
    auto *footer = new QWidget(this);
    auto *row = rowOf(footer, kFooterSpacing);
    row->setContentsMargins(kPadding, kFooterPaddingV, kPadding, kFooterPaddingV);
    m_cancel = new PrecisionButton(PrecisionButtonStyle{}, QStringLiteral("Cancel"), footer);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    // Cancel needs no call to the login here: reject() leads to done(), which closes it.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(m_cancel);
    m_other
        = new PrecisionButton(PrecisionButtonStyle{}, QStringLiteral("Try another way"), footer);
    m_other->setObjectName(QStringLiteral("other"));
    connect(m_other, &QAbstractButton::clicked, m_login, &LinkedinLogin::other);
    row->addWidget(m_other);
    row->addStretch(1);
    m_primary = new BlueButton(QString(), footer);
    m_primary->setObjectName(QStringLiteral("primary"));
    // One button serves both forms. The state is tested at the moment of the click, so the
    // connection need not change when a check appears.
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        if (m_login->check())
            m_login->answer();
        else
            m_login->signIn();
    });
    row->addWidget(m_primary);
    return footer;
}

// Cancel, Escape and the login's own end meet here, and the first result stands. The flag is set
// before close(), so if that call led back here through a finished signal, the second entry would
// return at once.
void LinkedinSignInSheet::done(int result)
{
    if (m_closed)
        return;
    m_closed = true;
    m_login->close();
    QDialog::done(result);
}

// State

void LinkedinSignInSheet::busyChanged(bool busy)
{
    // Disabled inputs lose the focus; it comes back to the same field afterwards.
    if (busy)
        m_focus = focusedField();
    // The focus is read before this call because refresh() disables the inputs. For example,
    // Return in the password field stores that field, and it gets the cursor back if the attempt
    // fails. If a check form has replaced it by then, focusField() finds it hidden and leaves the
    // focus alone. With the focus on a button, m_focus becomes empty and nothing is restored,
    // unless the login asks for a field in between.
    refresh();
    if (!busy && m_focus)
        focusField(*m_focus);
}

void LinkedinSignInSheet::showError()
{
    // std::as_const keeps the loop from detaching the implicitly shared list.
    for (Notice *line : std::as_const(m_errorLines))
        line->setText(m_login->error().value_or(QString()));
}

void LinkedinSignInSheet::showPageLink()
{
    for (SheetPageLink *link : std::as_const(m_pageLinks))
        link->setPage(m_login->pageLink());
}

// Callers use the result without a null test, so a new Field value needs a case here, and a place
// in the list in focusedField().
QLineEdit *LinkedinSignInSheet::edit(Field field) const
{
    switch (field) {
    case Field::email:
        return m_emailField->edit();
    case Field::password:
        return m_passwordField->edit();
    case Field::code:
        return m_codeField->edit();
    }
    return nullptr;
}

// The wish is recorded even when the field cannot take the focus now; busyChanged() and
// showEvent() try again later. isVisibleTo(this) ignores whether the sheet itself is on screen, so
// this also works before it is shown.
void LinkedinSignInSheet::focusField(Field field)
{
    m_focus = field;
    QLineEdit *target = edit(field);
    if (target->isEnabled() && target->isVisibleTo(this))
        target->setFocus(Qt::OtherFocusReason);
}

// hasFocus() is about the application's keyboard focus, so the result is empty while another
// window is active.
std::optional<LinkedinSignInSheet::Field> LinkedinSignInSheet::focusedField() const
{
    for (Field field : {Field::email, Field::password, Field::code}) {
        if (edit(field)->hasFocus())
            return field;
    }
    return std::nullopt;
}

// Everything is worked out afresh from the login, so repeated calls do no harm and a caller need
// not say what changed. The error and the page link are left out because they have their own
// signals and slots.
void LinkedinSignInSheet::refresh()
{
    const LinkedinLogin &login = *m_login;
    const QString heading = login.title();
    m_title->setText(heading);
    m_subtitle->setText(login.subtitle());
    setWindowTitle(heading);

    showText(m_emailField->edit(), login.email());
    showText(m_passwordField->edit(), login.password());
    showText(m_codeField->edit(), login.code());

    const std::optional<LinkedinLoginStep> &check = login.check();
    const bool checking = check.has_value();
    m_credentials->setVisible(!checking);
    m_checkForm->setVisible(checking);

    // A check without the attempt's intent cannot be answered: it offers nothing to type in
    // or press, only the sentence that says what to do.
    const bool answerable = login.answerable();
    m_approvalBox->setVisible(login.approving() && answerable);
    if (login.approving()) {
        // check is dereferenced without a test here, so approving() must imply that a check is
        // pending.
        if (check->number)
            m_approvalText->setText(QStringLiteral("Tap <b>%1</b> in the LinkedIn app.")
                                        .arg(Text::isolate(*check->number).toHtmlEscaped()));
        else
            m_approvalText->setText(QStringLiteral("Waiting for you to approve…"));
    }

    const bool phone = login.phone();
    // The field serves codes and phone numbers alike. An approval that also takes a code shows
    // both the box and the field, labelled "Or enter the code LinkedIn sent"; an approval alone
    // shows the box, no field and, further down, no primary button.
    const bool typed = (login.asksCode() || phone) && answerable;
    m_codeField->setVisible(typed);
    m_codeField->setLabel(phone ? QStringLiteral("Phone number, with country code")
                              : login.approving()
                              ? QStringLiteral("Or enter the code LinkedIn sent")
                              : QStringLiteral("Code"));
    // The same field is reused from check to check, so label, placeholder and hints are set in
    // both directions; otherwise a code check after a phone check would keep the sample number.
    m_codeField->edit()->setPlaceholderText(phone ? QStringLiteral("+44 7700 900123") : QString());
    m_codeField->edit()->setInputMethodHints(
        phone ? Qt::ImhDialableCharactersOnly : Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);

    const std::optional<QString> stuck = login.deadEnd();
    m_deadEnd->setVisible(stuck.has_value());
    m_deadEnd->setText(stuck.value_or(QString()));

    const bool busy = login.busy();
    m_resendRow->setVisible(answerable && !phone);
    m_noteLabel->setText(login.note().value_or(QStringLiteral("Nothing arrived?")));
    m_resend->setEnabled(!busy && answerable);

    // Cancel is not touched here, so the user can still leave while a request is running.
    for (SheetField *field : {m_emailField, m_passwordField, m_codeField})
        field->edit()->setEnabled(!busy);

    // This button sits in the footer, so hiding the check form does not hide it; its visibility
    // rests on answerable() alone.
    m_other->setVisible(answerable);
    m_other->setEnabled(!busy && answerable);

    // There are three cases: no check offers the sign-in, a check with something to type offers
    // its answer, and one without, such as a pure approval or a dead end, has no primary button.
    if (!checking) {
        m_primary->setVisible(true);
        m_primary->setTitle(QStringLiteral("Sign in to LinkedIn"));
        m_primary->setEnabled(login.canSignIn());
    } else if (typed) {
        m_primary->setVisible(true);
        m_primary->setTitle(phone ? QStringLiteral("Continue") : QStringLiteral("Verify"));
        m_primary->setEnabled(login.canAnswer());
    } else {
        m_primary->setVisible(false);
    }
    m_primary->setBusy(busy);
}

// Keys and showing

void LinkedinSignInSheet::keyPressEvent(QKeyEvent *event)
{
    // Other keys keep QDialog's handling, such as Escape to reject. Return is held back from it
    // because QDialog would click its default button.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The fields pass Return on; what it does depends on where the typing was.
    event->accept();
    const std::optional<Field> field = focusedField();
    // Return in the email field moves on to the password; in the password or code field it
    // submits. These calls do not look at the button's enabled state, so judging the values is
    // left to the login. With the focus elsewhere, Return clicks the primary button if it is shown
    // and enabled.
    if (field == Field::email)
        focusField(Field::password);
    else if (field == Field::password)
        m_login->signIn();
    else if (field == Field::code)
        m_login->answer();
    else if (m_primary->isVisible() && m_primary->isEnabled())
        m_primary->click();
}

void LinkedinSignInSheet::showEvent(QShowEvent *event)
{
    // The constructor picked a field before the sheet was on screen, so the focus is requested
    // again now.
    QDialog::showEvent(event);
    if (m_focus)
        focusField(*m_focus);
}
