#include "LinkedinSignInSheet.h"

#include "APIError.h"
#include "AccentLink.h"
#include "Animation.h"
#include "BlueButton.h"
#include "Clock.h"
#include "Failure.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Icons.h"
#include "LinkedinTile.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "RoundedBlock.h"
#include "Spinner.h"
#include "SymbolView.h"
#include "Text.h"
#include "Theme.h"
#include "UrlOpener.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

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

// Labelled inputs
constexpr int kFieldSpacing = 6;
constexpr qreal kFieldLabelSize = 12;
constexpr qreal kInputSize = 14;
constexpr int kInputHeight = 36;
constexpr int kInputPadding = 12;
constexpr qreal kInputRadius = 9;
constexpr qreal kInputFill = 0.04;
constexpr qreal kInputBorder = 0.10;
constexpr qreal kInputBorderWidth = 0.5;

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
constexpr int kErrorFadeMs = 200;

// The approval wait: two of its calls at least this far apart, however fast the backend
// answers, and a pause after a failure before it asks again.
constexpr auto kWaitSpacing = 2s;
constexpr auto kWaitRetryPause = 5s;

const QString kConnected = QStringLiteral("connected");
const QString kUsePage = QStringLiteral("use_page");
const QString kWaiting = QStringLiteral("waiting");
const QString kExpired = QStringLiteral("expired");

const QString kLockNote = QStringLiteral(
    "Your password goes over an encrypted connection to Velto's service, which signs in to "
    "LinkedIn with it and does not keep it. You can disconnect at any time.");
const QString kNoLink = QStringLiteral("LinkedIn did not give a sign-in link.");
const QString kStillSigningIn = QStringLiteral(
    "LinkedIn has not finished signing you in yet. Wait a moment, then sign in again.");
const QString kNoIntent
    = QStringLiteral("LinkedIn did not say how to answer this check. Cancel and sign in again.");
const QString kUnknownCheck = QStringLiteral(
    "LinkedIn asks for a check that Velto cannot show. Try another way, or cancel and sign in "
    "again.");
const QString kSomethingFailed = QStringLiteral("Something went wrong. Try again.");
const QString kRetrying = QStringLiteral("%1; trying again in a few seconds.");
const QString kPageHint = QStringLiteral("Open this address in your browser to finish signing in:");

bool is(const std::optional<QString> &value, const char *expected)
{
    return value && *value == QLatin1String(expected);
}

// An error text never shows the password, even when a server echoes it back.
QString withoutSecret(QString text, const QString &secret)
{
    if (!secret.isEmpty() && !Text::trimSpacesAndTabs(secret).isEmpty())
        text.replace(secret, QStringLiteral("••••••"));
    return text;
}

QString shown(const QString &failure)
{
    return failure.isEmpty() ? kSomethingFailed : failure;
}

// What went wrong, in the first clause of the failure's text: the advice that may follow it
// ("Try again in a moment.") is what the wait does by itself, and is said instead.
QString whatFailed(const QString &failure)
{
    QString text = failure.trimmed();
    if (const qsizetype end = text.indexOf(QStringLiteral(". ")); end >= 0)
        text.truncate(end);
    while (text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?'))
        text.chop(1);
    return text.isEmpty() ? whatFailed(kSomethingFailed) : text;
}

// Only a web page goes to the browser: the address comes from the backend.
std::optional<QUrl> signInPage(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // The user signs in to LinkedIn there: only over https.
    const QUrl url(*text, QUrl::StrictMode);
    if (!UrlOpener::isSecurePage(url))
        return std::nullopt;
    return url;
}

// A failure worth asking again after: no answer at all, a time-out, or the server's own
// trouble. Anything else is the backend's considered refusal.
bool passing(qint64 status)
{
    return status == 0 || status == 408 || status == 429 || status >= 500;
}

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

} // namespace

// A labelled single-line input: the label above, the input on its ground below. Only the
// input is disabled while the sheet works.
class SheetField : public QWidget
{
public:
    SheetField(const QString &name, const QString &label, QWidget *parent)
        : QWidget(parent)
        , m_label(plainLabel(label, Fonts::system(kFieldLabelSize, Fonts::Weight::Semibold),
                             Theme::text2(), this))
        , m_ground(new RoundedBlock(kInputRadius, Theme::withOpacity(Theme::text(), kInputFill),
                                    Theme::withOpacity(Theme::text(), kInputBorder), this,
                                    kInputBorderWidth))
        , m_edit(new QLineEdit(m_ground))
    {
        setObjectName(name + QStringLiteral("Field"));
        m_label->setObjectName(name + QStringLiteral("Label"));
        m_edit->setObjectName(name);
        m_edit->setFrame(false);
        m_edit->setFont(Fonts::system(kInputSize));
        QPalette palette = Theme::palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, Qt::transparent);
        m_edit->setPalette(palette);
        m_ground->setFixedHeight(kInputHeight);
        auto *inside = rowOf(m_ground, 0);
        inside->setContentsMargins(kInputPadding, 0, kInputPadding, 0);
        inside->addWidget(m_edit);
        auto *column = columnOf(this, kFieldSpacing);
        column->addWidget(m_label);
        column->addWidget(m_ground);
        setFocusProxy(m_edit);
    }

    [[nodiscard]] QLineEdit *edit() const { return m_edit; }
    void setLabel(const QString &label) { m_label->setText(label); }
    [[nodiscard]] QString label() const { return m_label->text(); }

private:
    QLabel *m_label;
    QWidget *m_ground;
    QLineEdit *m_edit;
};

// The red line under the inputs: a symbol and the failure's text as it came, fading in.
class SheetErrorLine : public QWidget
{
public:
    explicit SheetErrorLine(QWidget *parent)
        : QWidget(parent)
        , m_text(wrappingLabel(QString(), Fonts::system(kSmallSize), Theme::red(), this))
        , m_fade(new QGraphicsOpacityEffect(this))
        , m_appear(new Animation(this))
    {
        setObjectName(QStringLiteral("errorLine"));
        m_text->setObjectName(QStringLiteral("errorText"));
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *row = rowOf(this, kSymbolGap);
        row->addWidget(new SymbolView(QStringLiteral("exclamationmark.circle"), kSmallSize,
                                      Theme::red(), this),
                       0, Qt::AlignTop);
        row->addWidget(m_text, 1);
        m_fade->setEnabled(false);
        setGraphicsEffect(m_fade);
        m_appear->setDuration(kErrorFadeMs);
        connect(m_appear, &Animation::valueChanged, this,
                [this](qreal v) { m_fade->setOpacity(v); });
        connect(m_appear, &Animation::finished, this, [this] { m_fade->setEnabled(false); });
        hide();
    }

    void setText(const std::optional<QString> &text)
    {
        if (!text) {
            m_appear->stop();
            m_fade->setEnabled(false);
            hide();
            return;
        }
        const bool appearing = isHidden();
        m_text->setText(*text);
        show();
        if (appearing) {
            m_fade->setEnabled(true);
            m_appear->start(0, 1);
        }
    }

private:
    QLabel *m_text;
    QGraphicsOpacityEffect *m_fade;
    Animation *m_appear;
};

// The sign-in page the browser would not open, for the user to open by hand.
class SheetPageLink : public QWidget
{
public:
    explicit SheetPageLink(QWidget *parent)
        : QWidget(parent)
        , m_address(new QLineEdit(this))
    {
        setObjectName(QStringLiteral("pageLink"));
        m_address->setObjectName(QStringLiteral("pageAddress"));
        m_address->setReadOnly(true);
        m_address->setFont(Fonts::system(kSmallSize));
        auto *copy = new AccentLink(QStringLiteral("Copy"), kSmallSize, this);
        copy->setObjectName(QStringLiteral("copyPage"));
        connect(copy, &QAbstractButton::clicked, this,
                [this] { QApplication::clipboard()->setText(m_address->text()); });
        auto *column = columnOf(this, kFieldSpacing);
        column->addWidget(
            wrappingLabel(kPageHint, Fonts::system(kSmallSize), Theme::text2(), this));
        auto *row = new QHBoxLayout;
        row->setSpacing(kFooterSpacing);
        row->addWidget(m_address, 1);
        row->addWidget(copy);
        column->addLayout(row);
        hide();
    }

    void setPage(const std::optional<QUrl> &page)
    {
        m_address->setText(page ? page->toString() : QString());
        m_address->setCursorPosition(0);
        setVisible(page.has_value());
    }

private:
    QLineEdit *m_address;
};

LinkedinSignInSheet::LinkedinSignInSheet(OrvaneStore &store, QWidget *parent)
    : QDialog(parent)
    , m_store(&store)
{
    setObjectName(QStringLiteral("linkedinSignIn"));
    // A sheet stands a step above the window it covers.
    QPalette palette = Theme::palette();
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
    forms->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    forms->addWidget(buildCredentials());
    forms->addWidget(buildCheckForm());
    stack->addWidget(form);
    stack->addWidget(new Hairline(this));
    stack->addWidget(buildFooter());

    connect(&store, &OrvaneStore::statusChanged, this, &LinkedinSignInSheet::refresh);
    // The store's request is the sheet's life: a "connected" answer clears it, and so may
    // anything else that wants the sheet gone.
    connect(&store, &OrvaneStore::linkedinSignInChanged, this, [this] {
        if (m_store && !m_store->linkedinSignIn() && isOpen())
            reject();
    });
    connect(&store, &QObject::destroyed, this, [this] {
        if (isOpen())
            reject();
    });

    refresh();
    focusField(Field::email);
}

LinkedinSignInSheet::~LinkedinSignInSheet()
{
    if (m_wait)
        m_wait->cancel();
}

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
    m_title = plainLabel(QString(), Fonts::system(kTitleSize, Fonts::Weight::Bold), Theme::text(),
                         header);
    m_title->setObjectName(QStringLiteral("title"));
    m_subtitle = wrappingLabel(QString(), Fonts::system(kSubtitleSize), Theme::text2(), header);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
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
    m_emailField->edit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    column->addWidget(m_emailField);

    m_passwordField = new SheetField(QStringLiteral("password"),
                                     QStringLiteral("LinkedIn password"), m_credentials);
    QLineEdit *password = m_passwordField->edit();
    password->setEchoMode(QLineEdit::Password);
    password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                  | Qt::ImhNoAutoUppercase);
    column->addWidget(m_passwordField);

    auto *errorLine = new SheetErrorLine(m_credentials);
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
    auto *lockText = wrappingLabel(kLockNote, Fonts::system(kLockNoteSize), Theme::text3(), lock);
    lockText->setObjectName(QStringLiteral("lockText"));
    lockRow->addWidget(lockText, 1);
    column->addWidget(lock);

    for (SheetField *field : {m_emailField, m_passwordField})
        connect(field->edit(), &QLineEdit::textChanged, this, &LinkedinSignInSheet::refresh);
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
    connect(m_codeField->edit(), &QLineEdit::textChanged, this, &LinkedinSignInSheet::refresh);
    column->addWidget(m_codeField);

    m_deadEnd = wrappingLabel(QString(), Fonts::system(kSmallSize), Theme::text2(), m_checkForm);
    m_deadEnd->setObjectName(QStringLiteral("deadEnd"));
    column->addWidget(m_deadEnd);

    auto *errorLine = new SheetErrorLine(m_checkForm);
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
    connect(m_resend, &QAbstractButton::clicked, this, &LinkedinSignInSheet::resend);
    resendRow->addWidget(m_resend);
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
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(m_cancel);
    m_other
        = new PrecisionButton(PrecisionButtonStyle{}, QStringLiteral("Try another way"), footer);
    m_other->setObjectName(QStringLiteral("other"));
    connect(m_other, &QAbstractButton::clicked, this, &LinkedinSignInSheet::other);
    row->addWidget(m_other);
    row->addStretch(1);
    m_primary = new BlueButton(QString(), footer);
    m_primary->setObjectName(QStringLiteral("primary"));
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        if (m_check)
            answer();
        else
            signIn();
    });
    row->addWidget(m_primary);
    return footer;
}

// Derived state

bool LinkedinSignInSheet::reconnect() const
{
    return m_store && m_store->status() && is(m_store->status()->status, "reconnect");
}

bool LinkedinSignInSheet::approving() const
{
    return m_check && (is(m_check->step, "approve") || is(m_check->step, "approve_or_code"));
}

bool LinkedinSignInSheet::asksCode() const
{
    return m_check && (is(m_check->step, "code") || is(m_check->step, "approve_or_code"));
}

bool LinkedinSignInSheet::phone() const
{
    return m_check && is(m_check->step, "phone");
}

QString LinkedinSignInSheet::title() const
{
    if (!m_check)
        return reconnect() ? QStringLiteral("Reconnect LinkedIn")
                           : QStringLiteral("Connect LinkedIn");
    if (approving())
        return QStringLiteral("Approve in your LinkedIn app");
    if (phone())
        return QStringLiteral("Add a phone number");
    return QStringLiteral("Enter the code from LinkedIn");
}

QString LinkedinSignInSheet::subtitle() const
{
    if (!m_check)
        return QStringLiteral("Sign in with the email and password of your LinkedIn account.");
    if (approving())
        return QStringLiteral("LinkedIn sent a sign-in request to your phone. Open the LinkedIn "
                              "app and approve it.");
    if (phone())
        return QStringLiteral("LinkedIn wants a phone number on this account before it lets you "
                              "in.");
    const auto &via = m_check->via;
    if (is(via, "email"))
        return QStringLiteral("LinkedIn sent a code to your email.");
    if (is(via, "sms"))
        return QStringLiteral("LinkedIn sent a code by text message.");
    if (is(via, "whatsapp"))
        return QStringLiteral("LinkedIn sent a code on WhatsApp.");
    if (is(via, "app"))
        return QStringLiteral("Enter the code from your authenticator app.");
    return QStringLiteral("LinkedIn sent you a code.");
}

std::optional<QString> LinkedinSignInSheet::deadEnd() const
{
    if (!m_check)
        return std::nullopt;
    if (!m_check->intent)
        return kNoIntent;
    if (!approving() && !asksCode() && !phone())
        return kUnknownCheck;
    return std::nullopt;
}

// Operations

void LinkedinSignInSheet::signIn()
{
    const QString username = Text::trimSpacesAndTabs(m_emailField->edit()->text());
    const QString password = m_passwordField->edit()->text();
    if (username.isEmpty() || password.isEmpty() || m_busy || !isOpen())
        return;
    // setText, not clear(): it also drops the field's undo history.
    m_passwordField->edit()->setText(QString());
    QPointer<OrvaneStore> store = m_store;
    run(
        [store, username, password]() -> QCoro::Task<std::optional<LinkedinLoginStep>> {
            if (!store)
                co_return std::nullopt;
            co_return co_await store->loginLinkedin(username, password);
        },
        password);
}

void LinkedinSignInSheet::answer()
{
    const QString code = Text::trimSpacesAndTabs(m_codeField->edit()->text());
    if (!m_check || !m_check->intent || code.isEmpty() || m_busy || !isOpen() || !m_store)
        return;
    const auto source = m_store->source();
    const QString intent = *m_check->intent;
    run([source, intent, code]() -> QCoro::Task<std::optional<LinkedinLoginStep>> {
        co_return co_await source->answerLinkedinCheck(intent, code);
    });
}

void LinkedinSignInSheet::resend()
{
    if (!m_check || !m_check->intent || !isOpen() || !m_store)
        return;
    const auto source = m_store->source();
    const QString intent = *m_check->intent;
    QPointer<LinkedinSignInSheet> self(this);
    run([source, intent, self]() -> QCoro::Task<std::optional<LinkedinLoginStep>> {
        co_await source->resendLinkedinCheck(intent);
        if (self && self->isOpen())
            self->setNote(QStringLiteral("Sent again."));
        co_return std::nullopt;
    });
}

void LinkedinSignInSheet::other()
{
    if (!m_check || !m_check->intent || !isOpen() || !m_store)
        return;
    const auto source = m_store->source();
    const QString intent = *m_check->intent;
    run([source, intent]() -> QCoro::Task<std::optional<LinkedinLoginStep>> {
        co_return co_await source->otherLinkedinCheck(intent);
    });
}

QCoro::Task<> LinkedinSignInSheet::run(Operation operation, QString secret)
{
    QPointer<LinkedinSignInSheet> self(this);
    QPointer<OrvaneStore> store = m_store;
    const Origin origin = m_check ? Origin::check : Origin::signIn;
    setBusy(true);
    setError(std::nullopt);
    setNote(std::nullopt);
    setPageLink(std::nullopt);

    std::optional<LinkedinLoginStep> step;
    std::optional<QString> failure;
    bool expired = false;
    try {
        step = co_await operation();
    } catch (...) {
        failure = withoutSecret(shown(Failure::text()), secret);
        expired = Failure::code() == kExpired;
    }

    // A closed sheet follows nothing: no page opens and no newer sheet is closed. The store
    // still learns of an account that did connect.
    if (!self || !self->isOpen()) {
        if (step && step->status == kConnected && store)
            co_await store->refreshStatus();
        co_return;
    }
    if (step) {
        co_await self->follow(*step, origin);
        if (!self)
            co_return;
    } else if (failure) {
        if (expired)
            self->backToForm(*failure);
        else
            self->setError(*failure);
    }
    self->setBusy(false);
}

QCoro::Task<> LinkedinSignInSheet::follow(LinkedinLoginStep step, Origin origin)
{
    QPointer<LinkedinSignInSheet> self(this);
    QPointer<OrvaneStore> store = m_store;
    if (step.status == kConnected) {
        if (!store) {
            reject();
            co_return;
        }
        store->setLinkedinSignIn(false);
        co_await store->refreshStatus();
        co_return;
    }
    if (step.status == kUsePage) {
        const std::optional<QUrl> page = signInPage(step.url);
        if (!page) {
            setError(kNoLink);
            co_return;
        }
        std::optional<QString> failure;
        try {
            if (store)
                co_await store->startLinkedinConnect(*page);
        } catch (...) {
            failure = shown(Failure::text());
        }
        if (!self || !self->isOpen())
            co_return;
        if (failure) {
            self->setError(*failure);
            self->setPageLink(*page);
            co_return;
        }
        self->accept();
        co_return;
    }
    if (step.status == kWaiting) {
        if (origin == Origin::signIn)
            setError(kStillSigningIn);
        co_return;
    }
    m_codeField->edit()->setText(QString());
    setCheck(std::move(step));
}

QCoro::Task<> LinkedinSignInSheet::waitForApproval(QPointer<LinkedinSignInSheet> sheet,
                                                   QString intent, Cancellation cancel)
{
    if (!sheet || !sheet->m_store)
        co_return;
    const auto source = sheet->m_store->source();
    for (;;) {
        if (!sheet || cancel->isCancelled())
            co_return;
        if (sheet->m_lastWaitCall) {
            const qint64 since = sheet->m_lastWaitCall->msecsTo(Clock::shared().now());
            const qint64 spacing = std::chrono::milliseconds(kWaitSpacing).count();
            const qint64 left = std::clamp<qint64>(spacing - since, 0, spacing);
            if (left > 0) {
                co_await Clock::shared().sleep(std::chrono::milliseconds(left), cancel);
                if (!sheet || cancel->isCancelled())
                    co_return;
            }
        }
        sheet->m_lastWaitCall = Clock::shared().now();

        std::optional<LinkedinLoginStep> step;
        std::optional<QString> failure;
        std::optional<QString> code;
        qint64 status = 0;
        try {
            // The empty code asks how the approval in the LinkedIn app stands.
            step = co_await source->answerLinkedinCheck(intent, QString());
        } catch (const APIError &error) {
            failure = shown(error.message);
            code = error.code;
            status = error.status;
        } catch (...) {
            failure = shown(Failure::text());
        }
        if (!sheet || cancel->isCancelled())
            co_return;

        if (failure) {
            if (code == kExpired) {
                sheet->approvalWaitEnded(cancel, false);
                sheet->backToForm(*failure);
                co_return;
            }
            if (!passing(status)) {
                sheet->approvalWaitEnded(cancel, false);
                sheet->setError(*failure);
                co_return;
            }
            sheet->m_waitError = kRetrying.arg(whatFailed(*failure));
            sheet->setError(sheet->m_waitError);
            co_await Clock::shared().sleep(kWaitRetryPause, cancel);
            continue;
        }

        if (sheet->m_waitError && sheet->m_error == sheet->m_waitError)
            sheet->setError(std::nullopt);
        sheet->m_waitError.reset();
        // Still waiting: ask again, with the attempt's newest intent when it gave one.
        if (step->status == kWaiting) {
            if (step->intent)
                intent = *step->intent;
            continue;
        }
        co_await sheet->follow(*step, Origin::wait);
        if (sheet)
            sheet->approvalWaitEnded(cancel, true);
        co_return;
    }
}

void LinkedinSignInSheet::syncApprovalWait()
{
    std::optional<QString> key;
    if (approving() && m_check->intent)
        key = m_check->intent;
    if (m_wait && key == m_waitKey)
        return;
    if (m_wait) {
        m_wait->cancel();
        m_wait.reset();
    }
    if (m_waitError && m_error == m_waitError)
        setError(std::nullopt);
    m_waitError.reset();
    m_waitKey = key;
    if (!key || !isOpen())
        return;
    m_wait = makeCancellation();
    waitForApproval(this, *key, m_wait);
}

void LinkedinSignInSheet::approvalWaitEnded(const Cancellation &wait, bool again)
{
    if (m_wait != wait)
        return;
    m_wait.reset();
    // An approval check that follows an approval check of the same attempt is waited for too.
    if (again)
        syncApprovalWait();
}

void LinkedinSignInSheet::backToForm(const QString &message)
{
    setCheck(std::nullopt);
    m_passwordField->edit()->setText(QString());
    setError(message);
    focusField(Field::password);
}

bool LinkedinSignInSheet::isOpen() const
{
    return !m_closed;
}

void LinkedinSignInSheet::done(int result)
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_wait) {
        m_wait->cancel();
        m_wait.reset();
    }
    QDialog::done(result);
}

// State

void LinkedinSignInSheet::setCheck(std::optional<LinkedinLoginStep> check)
{
    const bool appearing = !m_check && check;
    m_check = std::move(check);
    refresh();
    if (appearing && !approving())
        focusField(Field::code);
    syncApprovalWait();
}

void LinkedinSignInSheet::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    // Disabled inputs lose the focus; it comes back to the same field afterwards.
    if (busy)
        m_focus = focusedField();
    m_busy = busy;
    refresh();
    if (!busy && m_focus)
        focusField(*m_focus);
}

void LinkedinSignInSheet::setNote(std::optional<QString> note)
{
    m_note = std::move(note);
    refresh();
}

void LinkedinSignInSheet::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    for (SheetErrorLine *line : std::as_const(m_errorLines))
        line->setText(m_error);
}

void LinkedinSignInSheet::setPageLink(std::optional<QUrl> page)
{
    m_pageLink = std::move(page);
    for (SheetPageLink *link : std::as_const(m_pageLinks))
        link->setPage(m_pageLink);
}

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

void LinkedinSignInSheet::focusField(Field field)
{
    m_focus = field;
    QLineEdit *target = edit(field);
    if (target->isEnabled() && target->isVisibleTo(this))
        target->setFocus(Qt::OtherFocusReason);
}

std::optional<LinkedinSignInSheet::Field> LinkedinSignInSheet::focusedField() const
{
    for (Field field : {Field::email, Field::password, Field::code}) {
        if (edit(field)->hasFocus())
            return field;
    }
    return std::nullopt;
}

void LinkedinSignInSheet::refresh()
{
    const QString heading = title();
    m_title->setText(heading);
    m_subtitle->setText(subtitle());
    setWindowTitle(heading);

    const bool checking = m_check.has_value();
    m_credentials->setVisible(!checking);
    m_checkForm->setVisible(checking);

    // A check without the attempt's intent cannot be answered: it offers nothing to type in
    // or press, only the sentence that says what to do.
    const bool answerable = checking && m_check->intent.has_value();
    m_approvalBox->setVisible(approving() && answerable);
    if (approving()) {
        if (m_check->number)
            m_approvalText->setText(QStringLiteral("Tap <b>%1</b> in the LinkedIn app.")
                                        .arg(Text::isolate(*m_check->number).toHtmlEscaped()));
        else
            m_approvalText->setText(QStringLiteral("Waiting for you to approve…"));
    }

    const bool typed = (asksCode() || phone()) && answerable;
    m_codeField->setVisible(typed);
    m_codeField->setLabel(phone()           ? QStringLiteral("Phone number, with country code")
                              : approving() ? QStringLiteral("Or enter the code LinkedIn sent")
                                            : QStringLiteral("Code"));
    m_codeField->edit()->setPlaceholderText(phone() ? QStringLiteral("+44 7700 900123")
                                                    : QString());
    m_codeField->edit()->setInputMethodHints(
        phone() ? Qt::ImhDialableCharactersOnly : Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);

    const std::optional<QString> stuck = deadEnd();
    m_deadEnd->setVisible(stuck.has_value());
    m_deadEnd->setText(stuck.value_or(QString()));

    m_resendRow->setVisible(answerable && !phone());
    m_noteLabel->setText(m_note.value_or(QStringLiteral("Nothing arrived?")));
    m_resend->setEnabled(!m_busy && answerable);

    for (SheetField *field : {m_emailField, m_passwordField, m_codeField})
        field->edit()->setEnabled(!m_busy);

    m_other->setVisible(answerable);
    m_other->setEnabled(!m_busy && answerable);

    if (!checking) {
        m_primary->setVisible(true);
        m_primary->setTitle(QStringLiteral("Sign in to LinkedIn"));
        m_primary->setEnabled(!Text::trimSpacesAndTabs(m_emailField->edit()->text()).isEmpty()
                              && !m_passwordField->edit()->text().isEmpty());
    } else if (typed) {
        m_primary->setVisible(true);
        m_primary->setTitle(phone() ? QStringLiteral("Continue") : QStringLiteral("Verify"));
        m_primary->setEnabled(!Text::trimSpacesAndTabs(m_codeField->edit()->text()).isEmpty());
    } else {
        m_primary->setVisible(false);
    }
    m_primary->setBusy(m_busy);
}

// Keys and showing

void LinkedinSignInSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The fields pass Return on; what it does depends on where the typing was.
    event->accept();
    const std::optional<Field> field = focusedField();
    if (field == Field::email)
        focusField(Field::password);
    else if (field == Field::password)
        signIn();
    else if (field == Field::code)
        answer();
    else if (m_primary->isVisible() && m_primary->isEnabled())
        m_primary->click();
}

void LinkedinSignInSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_focus)
        focusField(*m_focus);
}
