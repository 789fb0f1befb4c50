/*
 * Builds the signed-out screen and keeps it in step with the session. The constructor assembles
 * two panels, the credentials form and the confirmation, then reads the session's state once;
 * after that the session's signals drive showError(), sessionBusyChanged() and
 * sessionAwaitingChanged(). User actions go the other way, as calls on the session, and their
 * outcome comes back through those signals. Mode changes pass through setCreating(); enabling, the
 * spinner and the browser hint pass through refreshControls(). Rows that come and go sit in a
 * SignInReveal, which animates its own height, so the layout around them moves along.
 */
#include "SignInView.h"

#include "AccentLink.h"
#include "AmbientBackground.h"
#include "Brand.h"
#include "DarkField.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Icons.h"
#include "Notice.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "SessionModel.h"
#include "SignInShowcase.h"
#include "Spinner.h"
#include "Spring.h"
#include "Surfaces.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The form's spring: every change of mode and of the error line rides on it.
constexpr double kFormResponse = 0.5;
constexpr double kFormDamping = 0.85;

constexpr int kTileSize = 46;
constexpr qreal kTitleSize = 26;
constexpr qreal kTitleTracking = -0.4;
constexpr qreal kBodySize = 14;
constexpr qreal kSmallSize = 12.5;
constexpr qreal kSwitchSize = 13;
constexpr qreal kDividerTextSize = 12;

constexpr int kButtonHeight = 30;
constexpr int kMarkSide = 16;
constexpr int kMarkGap = 10;
constexpr qreal kDisabledOpacity = 0.4; // as the button faces dim

// The name field carries this gap inside its own reveal, below itself, so the gap closes together
// with the row and the email field moves up to where the name stood.
constexpr int kFieldSpacing = 12;

constexpr int kErrorSymbolGap = 6;

constexpr int kConfirmIconSide = 56;
constexpr qreal kConfirmIconRadius = 14;
constexpr qreal kConfirmSymbolSize = 26;
constexpr qreal kConfirmIconTint = 0.12;

// The number is written out in the text, here and in the placeholder set by setCreating(), so both
// have to change along with shortestPassword.
const QString kShortPassword = QStringLiteral("Pick a longer password: at least 8 characters.");

QFont titleFont()
{
    return Fonts::tracked(kTitleSize, kTitleTracking, Fonts::Weight::Bold);
}

// The form's fields are larger than the screens' and keep one faint border with or without
// the focus.
DarkField::Style fieldStyle()
{
    DarkField::Style style;
    style.height = 38;
    style.padding = 12;
    style.textSize = kBodySize;
    style.radius = 10;
    style.fill = Theme::card();
    style.border = Theme::withOpacity(Theme::text(), 0.12);
    style.borderWidth = 0.5;
    return style;
}

// The name names the field for the focus and for tests ("email", "emailField").
DarkField *signInField(const QString &name, const QString &placeholder, bool secure,
                       QWidget *parent)
{
    auto *field = new DarkField(placeholder, QString(), fieldStyle(), parent);
    field->setObjectName(name + QStringLiteral("Field"));
    QLineEdit *edit = field->lineEdit();
    edit->setObjectName(name);
    if (secure) {
        // Besides masking the characters, the hints ask an input method not to store the text,
        // predict from it or capitalise it.
        edit->setEchoMode(QLineEdit::Password);
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                  | Qt::ImhNoAutoUppercase);
    } else {
        // An address has to arrive as it was typed, so automatic capitals and word suggestions are
        // turned off here too.
        edit->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    }
    return field;
}

// Parsed on the first paint that needs it and then shared, so repaints don't read the resource
// again.
QSvgRenderer &googleMark()
{
    static QSvgRenderer renderer(QStringLiteral(":/GoogleG"));
    return renderer;
}

} // namespace

// A full-width button of the form: the bordered or the prominent face, and a label the form
// draws itself (an optional mark before the title, or a spinner in its place while busy).
class SignInButton : public QPushButton
{
public:
    // The flag picks the face installed by the style helper, and later the ink in paintEvent():
    // white on the prominent face, the theme's text colour on the other.
    SignInButton(const QString &title, bool prominent, QWidget *parent)
        : QPushButton(title, parent)
        , m_prominent(prominent)
        , m_clock(new SpinnerClock(this))
    {
        if (prominent)
            veltoProminentButton(this);
        else
            veltoGlassButton(this);
        setFont(Fonts::system(kBodySize, Fonts::Weight::Semibold));
        setFixedHeight(kButtonHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // In a dialog, an auto-default button takes Return when it has the focus. Here
        // SignInView::keyPressEvent() decides what Return does.
        setAutoDefault(false);
        // A click leaves the focus where the typing was.
        setFocusPolicy(Qt::TabFocus);
    }

    void setMark(bool mark)
    {
        m_mark = mark;
        update();
    }
    // refreshControls() calls this on each keystroke in the email and password fields, so a
    // repeated value returns early and leaves the running clock alone.
    void setBusy(bool busy)
    {
        if (busy == m_busy)
            return;
        m_busy = busy;
        m_clock->setRunning(busy);
        update();
    }
    [[nodiscard]] bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton face;
        initStyleOption(&face);
        // The style draws just the face. With text or icon left in the option it would draw its
        // own label under the one painted below.
        face.text.clear();
        face.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, face);

        painter.setRenderHint(QPainter::Antialiasing);
        // Set after the face is drawn, so it dims only the label or the spinner; the disabled look
        // of the face comes from the style.
        painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
        const QColor ink = m_prominent ? QColor(Qt::white) : Theme::text();
        const QRectF box = rect();
        if (m_busy) {
            const qreal side = Spinner::diameterFor(Spinner::Size::Small);
            Spinner::paint(painter,
                           QRectF(box.center() - QPointF(side, side) / 2, QSizeF(side, side)),
                           m_clock->step(), ink);
            return; // the title keeps its place unseen
        }
        const qreal textWidth = Paint::textWidth(font(), text());
        const qreal content = textWidth + (m_mark ? kMarkSide + kMarkGap : 0);
        // Mark, gap and title are centred as one block. In a button 340 wide, a title of 120 with
        // a mark makes 146, so the mark starts at 97 and the title at 97 + 26 = 123. The lower
        // bound of 0 keeps a title that is too long from starting left of the button.
        qreal x = box.left() + std::max<qreal>(0, (box.width() - content) / 2);
        if (m_mark) {
            googleMark().render(
                &painter, QRectF(x, box.center().y() - kMarkSide / 2.0, kMarkSide, kMarkSide));
            x += kMarkSide + kMarkGap;
        }
        Paint::textLine(painter, QRectF(x, box.top(), box.right() - x, box.height()), font(), ink,
                        text());
    }

private:
    bool m_prominent;
    bool m_mark = false;
    bool m_busy = false;
    SpinnerClock *m_clock;
};

// A part of the form that comes and goes on the form's spring: its height grows from nothing
// while the content fades in and slides down from the top edge. Hidden once gone, so nothing
// in it can take the focus.
class SignInReveal : public QWidget
{
public:
    // Takes over the content as its child, whatever parent it had before, and starts closed and
    // hidden. The gaps belong to the reveal and shrink with it, so a closed row leaves no empty
    // space in the stack.
    SignInReveal(QWidget *content, int gapAbove, int gapBelow, QWidget *parent)
        : QWidget(parent)
        , m_content(content)
        , m_above(gapAbove)
        , m_below(gapBelow)
        , m_spring(new Spring(kFormResponse, kFormDamping, this))
        , m_fade(new QGraphicsOpacityEffect(content))
    {
        content->setParent(this);
        m_fade->setEnabled(false);
        content->setGraphicsEffect(m_fade);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Each spring step resizes and fades the content; the end of the run decides whether the
        // row stays visible.
        connect(m_spring, &Spring::valueChanged, this, [this] { progressed(); });
        connect(m_spring, &Spring::finished, this, [this] { settled(); });
        hide();
    }

    // Repeating the current state is ignored with two provisos. The geometry is refreshed first,
    // because the content's text may have changed while it was shown. And a call without animation
    // still goes through while the spring runs, so that it cuts the movement short and lands on
    // the end state.
    void setShown(bool shown, bool animated)
    {
        updateGeometry();
        if (shown == m_shown && (animated || !m_spring->isRunning()))
            return;
        m_shown = shown;
        // Made visible before the spring starts, since a layout gives a hidden widget no room to
        // grow in. Hiding is left to settled(), when the closing movement is over.
        if (shown)
            show();
        if (animated) {
            m_spring->animateTo(shown ? 1 : 0);
        } else {
            // The last two calls bring size, opacity and visibility to the end state at once, so
            // this branch doesn't depend on what the spring signals after a jump.
            m_spring->jumpTo(shown ? 1 : 0);
            progressed();
            settled();
        }
    }
    [[nodiscard]] bool isShown() const { return m_shown; }
    [[nodiscard]] Spring *spring() const { return m_spring; }

    bool hasHeightForWidth() const override { return true; }
    // The layout asks for this again after each updateGeometry(). Content 38 high with a gap of 12
    // below makes 50 in full, so halfway through the row is 25 high.
    int heightForWidth(int width) const override { return qRound(fullHeight(width) * progress()); }
    QSize sizeHint() const override
    {
        // Wrapping text needs a real width to be measured, so the reveal's own width is used once
        // there is one and the content's preferred width before that.
        const int width = m_content->sizeHint().width();
        return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
    }
    // Without this the content's minimum could hold a row open that is about to close.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    // A spring can run past its target. The clamp keeps the row from growing beyond its full
    // height and the opacity within 0 to 1.
    [[nodiscard]] double progress() const { return std::clamp(m_spring->value(), 0.0, 1.0); }
    // Content that wraps is measured at the given width. For the rest a minimum height counts as
    // well, because sizeHint() doesn't take minimumSize() into account.
    [[nodiscard]] int contentHeight(int width) const
    {
        return m_content->hasHeightForWidth()
            ? m_content->heightForWidth(width)
            : m_content->sizeHint().expandedTo(m_content->minimumSize()).height();
    }
    [[nodiscard]] int fullHeight(int width) const
    {
        return m_above + contentHeight(width) + m_below;
    }
    void place()
    {
        // The content keeps its full height and hangs from the bottom edge, so a half-open row
        // shows its lower part and the top is clipped. With content 38 high and 12 below, y is 25
        // - 12 - 38 = -25 at half height and 0 at the full 50, which gives the slide.
        const int content = contentHeight(width());
        m_content->setGeometry(0, height() - m_below - content, width(), content);
    }
    void progressed()
    {
        const double shown = progress();
        m_fade->setOpacity(shown);
        // An enabled effect renders the content through an offscreen image, so it is switched off
        // once the content is fully opaque.
        m_fade->setEnabled(shown < 1);
        updateGeometry();
        // Called directly as well as from resizeEvent(), since a small step can round to the same
        // height and then brings no resize.
        place();
    }
    void settled()
    {
        m_fade->setEnabled(false);
        // Decided by the wanted state, not by the spring's value: a row that was asked to open
        // again while closing has m_shown set and stays.
        if (!m_shown)
            hide();
    }

    QWidget *m_content;
    int m_above;
    int m_below;
    Spring *m_spring;
    QGraphicsOpacityEffect *m_fade;
    bool m_shown = false;
};

namespace {

// The envelope on its tinted square, above the confirmation's title.
class EnvelopeBadge : public QWidget
{
public:
    explicit EnvelopeBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kConfirmIconSide, kConfirmIconSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Paint::fillRounded(painter, rect(), kConfirmIconRadius,
                           Theme::withOpacity(Theme::blue(), kConfirmIconTint));
        Icons::draw(painter, rect(), QStringLiteral("envelope.badge"), kConfirmSymbolSize,
                    Theme::blue());
    }
};

// No margins or spacing: the gaps are added one by one, or carried by a reveal, so a closed row
// doesn't leave a stray gap from the layout.
QVBoxLayout *stackOf(QWidget *panel)
{
    auto *stack = new QVBoxLayout(panel);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    return stack;
}

} // namespace

// Keeps a reference to the session, which therefore has to outlive the view.
SignInView::SignInView(SessionModel &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setMinimumSize(minimumWidth, minimumHeight);

    auto *ground = new AmbientBackground(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ground);

    auto *row = new QHBoxLayout(ground);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_showcase = new SignInShowcase(ground);
    m_showcase->setObjectName(QStringLiteral("showcase"));
    m_showcase->setFixedWidth(showcaseWidth);
    row->addWidget(m_showcase);

    auto *side = new QWidget(ground);
    row->addWidget(side, 1);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->addStretch(1);
    auto *form = new QWidget(side);
    form->setObjectName(QStringLiteral("form"));
    form->setFixedWidth(formWidth);
    // Centred between stretches rather than by alignment, so that the form's wrapping texts
    // are measured at the form's own width.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(form);
    centred->addStretch(1);
    sideColumn->addLayout(centred);
    sideColumn->addStretch(1);

    auto *panels = stackOf(form);
    // Both panels come before the connections and the calls at the end, since those write to
    // widgets created here. The panels are made without a parent and get one when the layout takes
    // them.
    m_credentials = buildCredentials();
    m_confirmation = buildConfirmation();
    panels->addWidget(m_credentials);
    panels->addWidget(m_confirmation);

    connect(&m_session, &SessionModel::errorChanged, this, [this] { showError(true); });
    connect(&m_session, &SessionModel::busyChanged, this, &SignInView::sessionBusyChanged);
    connect(&m_session, &SessionModel::awaitingConfirmationChanged, this,
            &SignInView::sessionAwaitingChanged);

    // A screen made while a Google sign-in waits offers its Cancel too.
    m_googleWaiting = m_session.busy() && m_session.googleSignInRunning();
    // The signals report changes only, so an error, a running operation or a waiting confirmation
    // that the session already has is picked up here, with the mode and the error line set without
    // animation.
    setCreating(false, false);
    showError(false);
    sessionAwaitingChanged();
}

SignInView::~SignInView() = default;

// Lays the form out from top to bottom. Title, subtitle, password placeholder, submit button and
// mode link start without text; setCreating() fills them in.
QWidget *SignInView::buildCredentials()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("credentials"));
    auto *stack = stackOf(panel);

    auto *tile = new VeltoTile(kTileSize, panel);
    tile->setObjectName(QStringLiteral("tile"));
    stack->addWidget(tile, 0, Qt::AlignLeft);
    stack->addSpacing(22);
    m_title = plainLabel(QString(), titleFont(), Theme::text(), panel);
    m_title->setObjectName(QStringLiteral("title"));
    stack->addWidget(m_title);
    stack->addSpacing(6);
    m_subtitle = plainLabel(QString(), Fonts::system(kBodySize), Theme::text2(), panel);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    // The line keeps its height when it has no text.
    m_subtitle->setFixedHeight(qCeil(Paint::lineHeight(m_subtitle->font())));
    stack->addWidget(m_subtitle);
    stack->addSpacing(28);

    m_google = new SignInButton(QStringLiteral("Continue with Google"), false, panel);
    m_google->setObjectName(QStringLiteral("google"));
    m_google->setMark(true);
    connect(m_google, &QPushButton::clicked, this, &SignInView::signInWithGoogle);
    stack->addWidget(m_google);

    // While the browser has the Google sign-in: what to do there, and our Cancel.
    auto *wait = new QWidget;
    auto *waitRow = new QHBoxLayout(wait);
    waitRow->setContentsMargins(0, 0, 0, 0);
    waitRow->setSpacing(kErrorSymbolGap);
    waitRow->addWidget(
        new TextView(QStringLiteral("Finish signing in with Google in your browser."),
                     {Fonts::system(kSmallSize), Theme::text2()}, wait),
        1);
    auto *cancel = new AccentLink(QStringLiteral("Cancel"), kSmallSize, wait);
    cancel->setObjectName(QStringLiteral("googleCancel"));
    // This only asks the session to stop. The row closes and the buttons come back when the
    // session reports through busyChanged that it is idle.
    connect(cancel, &QAbstractButton::clicked, this,
            [this] { m_session.cancelSignInWithGoogle(); });
    waitRow->addWidget(cancel);
    m_googleWait = new SignInReveal(wait, 8, 0, panel);
    m_googleWait->setObjectName(QStringLiteral("googleWait"));
    stack->addWidget(m_googleWait);

    stack->addSpacing(20);
    auto *divider = new QHBoxLayout;
    divider->setSpacing(12);
    divider->addWidget(new Hairline(panel), 1, Qt::AlignVCenter);
    divider->addWidget(
        plainLabel(QStringLiteral("or"), Fonts::system(kDividerTextSize), Theme::text2(), panel));
    divider->addWidget(new Hairline(panel), 1, Qt::AlignVCenter);
    stack->addLayout(divider);
    stack->addSpacing(20);

    // Made without a parent because the reveal on the next line adopts it.
    m_name = signInField(QStringLiteral("name"), QStringLiteral("Your name"), false, nullptr);
    m_nameRow = new SignInReveal(m_name, 0, kFieldSpacing, panel);
    stack->addWidget(m_nameRow);
    m_email = signInField(QStringLiteral("email"), QStringLiteral("Email"), false, panel);
    stack->addWidget(m_email);
    stack->addSpacing(kFieldSpacing);
    m_password = signInField(QStringLiteral("password"), QString(), true, panel);
    stack->addWidget(m_password);

    // Return walks through the form: name to email, email to password, password to submit().
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { focusField(Field::email); });
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { focusField(Field::password); });
    connect(m_password->lineEdit(), &QLineEdit::returnPressed, this, &SignInView::submit);
    // The name isn't watched, since canSubmit() doesn't look at it.
    for (DarkField *field : {m_email, m_password})
        connect(field->lineEdit(), &QLineEdit::textChanged, this, &SignInView::refreshControls);

    m_error = new Notice({.symbol = QStringLiteral("exclamationmark.circle.fill"),
                          .tone = Theme::red(),
                          .size = kSmallSize});
    m_error->setObjectName(QStringLiteral("error"));
    m_errorRow = new SignInReveal(m_error, 12, 0, panel);
    m_errorRow->setObjectName(QStringLiteral("errorLine"));
    stack->addWidget(m_errorRow);

    stack->addSpacing(20);
    m_submit = new SignInButton(QString(), true, panel);
    m_submit->setObjectName(QStringLiteral("submit"));
    connect(m_submit, &QPushButton::clicked, this, &SignInView::submit);
    stack->addWidget(m_submit);

    stack->addSpacing(22);
    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(4);
    m_switchPrompt = plainLabel(QString(), Fonts::system(kSwitchSize), Theme::text2(), panel);
    modeRow->addWidget(m_switchPrompt);
    m_switch = new AccentLink(QString(), kSwitchSize, panel);
    m_switch->setObjectName(QStringLiteral("modeSwitch"));
    connect(m_switch, &QAbstractButton::clicked, this, &SignInView::switchMode);
    modeRow->addWidget(m_switch);
    // Takes up the spare width, so prompt and link stay together at the left whatever their texts.
    modeRow->addStretch(1);
    stack->addLayout(modeRow);

    stack->addSpacing(8);
    auto *sample = new AccentLink(QStringLiteral("Preview with sample data"), kSmallSize, panel);
    sample->setObjectName(QStringLiteral("sample"));
    connect(sample, &QAbstractButton::clicked, this, &SignInView::openSample);
    stack->addWidget(sample, 0, Qt::AlignLeft);
    return panel;
}

// The panel stays hidden until a new account waits for its link. Its body text is empty until
// sessionAwaitingChanged() puts the address in.
QWidget *SignInView::buildConfirmation()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("confirmation"));
    auto *stack = stackOf(panel);

    stack->addWidget(new EnvelopeBadge(panel), 0, Qt::AlignLeft);
    stack->addSpacing(22);
    stack->addWidget(
        plainLabel(QStringLiteral("Check your email"), titleFont(), Theme::text(), panel));
    stack->addSpacing(8);
    m_confirmationBody = new TextView(
        QString(), TextStyle::block(Fonts::system(kBodySize), Theme::text2()), panel);
    m_confirmationBody->setObjectName(QStringLiteral("confirmationBody"));
    stack->addWidget(m_confirmationBody);
    stack->addSpacing(26);

    auto *confirm = new SignInButton(QStringLiteral("I have confirmed, sign in"), true, panel);
    confirm->setObjectName(QStringLiteral("confirm"));
    connect(confirm, &QPushButton::clicked, this, &SignInView::confirmed);
    stack->addWidget(confirm);
    stack->addSpacing(14);
    auto *back = new AccentLink(QStringLiteral("Use a different email"), kSmallSize, panel);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, &SignInView::useDifferentEmail);
    stack->addWidget(back, 0, Qt::AlignLeft);
    return panel;
}

std::optional<SignInView::Field> SignInView::focus() const
{
    // The window's own record of its focus widget also holds while the window is inactive, so the
    // answer doesn't change when the user turns to the browser.
    const QWidget *focused = window()->focusWidget();
    if (!focused)
        return std::nullopt;
    if (focused == m_name->lineEdit())
        return Field::name;
    if (focused == m_email->lineEdit())
        return Field::email;
    if (focused == m_password->lineEdit())
        return Field::password;
    return std::nullopt;
}

bool SignInView::showsConfirmation() const
{
    return m_session.awaitingConfirmation().has_value();
}

// The flag says that the running operation is a Google sign-in, and busy says that it still runs.
// With both tested, the answer is false as soon as the session is idle, even before
// sessionBusyChanged() has cleared the flag.
bool SignInView::waitsForGoogle() const
{
    return m_googleWaiting && m_session.busy();
}

void SignInView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    // The mode and focus are chosen on the first show only; hiding the screen and showing it again
    // keeps what the user has picked since.
    m_appeared = true;
    // A computer on which nobody ever signed in opens on the new account.
    if (!SessionModel::signedInOnce())
        setCreating(true, false);
    m_showcase->setAppeared(true);
    // Comes after setCreating(), because the name field is hidden until its row has been opened.
    focusField(m_creating ? Field::name : Field::email);
}

void SignInView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QWidget *focused = window()->focusWidget();
    // Return in a text field is that field's own action; elsewhere it presses the submit
    // button, the form's default.
    const bool inField = focused == m_name->lineEdit() || focused == m_email->lineEdit()
        || focused == m_password->lineEdit();
    // A line edit lets Return travel on to its parents after acting on it, so without the field
    // test one press could both move the focus and submit. The visibility test keeps Return on the
    // confirmation panel from pressing the hidden form's button.
    if (enter && !inField && m_credentials->isVisible() && m_submit->isEnabled()) {
        m_submit->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Everything that differs between the two modes is set here, so the texts, the name row and the
// submit rule can't drift apart. What was typed in the fields is left alone.
void SignInView::setCreating(bool creating, bool animated)
{
    m_creating = creating;
    m_title->setText(creating ? QStringLiteral("Create your account")
                              : QStringLiteral("Sign in to Velto"));
    m_subtitle->setText(creating ? QString() : QStringLiteral("Use your Velto account."));
    m_password->lineEdit()->setPlaceholderText(
        creating ? QStringLiteral("Password (8 or more characters)") : QStringLiteral("Password"));
    m_submit->setText(creating ? QStringLiteral("Create account") : QStringLiteral("Sign in"));
    m_switchPrompt->setText(creating ? QStringLiteral("Have an account?")
                                     : QStringLiteral("New to Velto?"));
    m_switch->setText(creating ? QStringLiteral("Sign in") : QStringLiteral("Create an account"));
    m_switch->updateGeometry();
    m_nameRow->setShown(creating, animated);
    // The same password can be long enough in one mode and too short in the other: five characters
    // enable the button for signing in but not for a new account.
    refreshControls();
}

void SignInView::switchMode()
{
    setCreating(!m_creating, true);
    // An error from the other mode no longer applies. Clearing it in the session, not in the view,
    // keeps the two in agreement.
    m_session.setError(std::nullopt);
    focusField(m_creating ? Field::name : Field::email);
}

// Governs the button only. The length rule holds for new passwords; signing in takes one of any
// length but zero. Characters are counted through Text, because QString::size() counts UTF-16
// units and would take an emoji for two.
bool SignInView::canSubmit() const
{
    const QString password = m_password->text();
    if (m_session.busy() || m_email->text().isEmpty())
        return false;
    return m_creating ? Text::characterCount(password) >= shortestPassword : !password.isEmpty();
}

void SignInView::submit()
{
    const QString email = m_email->text();
    const QString password = m_password->text();
    // Return in the password field leads here without passing the button, so the conditions are
    // tested again.
    if (email.isEmpty() || password.isEmpty() || m_session.busy())
        return;
    if (m_creating) {
        // Reached through Return while the button is disabled: seven characters leave the button
        // grey, but Return explains why. The message goes through the session, so it shows in the
        // same error line as the session's own.
        if (Text::characterCount(password) < shortestPassword) {
            m_session.setError(kShortPassword);
            return;
        }
        // The session holds the attempt and reports through its fields.
        m_session.signUp(email, password, m_name->text());
    } else {
        m_session.signIn(email, password);
    }
}

void SignInView::signInWithGoogle()
{
    if (m_session.busy())
        return;
    m_session.signInWithGoogle();
    // Known once the call returns: a browser that could not open has ended the attempt.
    m_googleWaiting = m_session.googleSignInRunning();
    // The session may have announced that it is busy during the call, before the flag was set, so
    // the waiting row is brought up to date once more.
    refreshControls();
}

void SignInView::openSample()
{
    // Set first, so that it already holds when the phase changes.
    m_session.setJustSignedIn(true);
    m_session.setPhase(SessionModel::Phase::demo());
}

void SignInView::confirmed()
{
    // Copied out before the session's value is cleared below. Without a waiting address the email
    // field ends up empty.
    const QString address = m_session.awaitingConfirmation().value_or(QString());
    m_email->lineEdit()->setText(address);
    m_password->lineEdit()->clear();
    setCreating(false, true);
    m_session.setAwaitingConfirmation(std::nullopt);
    // Last, because clearing the waiting address is what brings the form back into view through
    // sessionAwaitingChanged().
    focusField(Field::password);
}

void SignInView::useDifferentEmail()
{
    m_session.setAwaitingConfirmation(std::nullopt);
    setCreating(true, true);
    focusField(Field::name);
}

void SignInView::focusField(Field field)
{
    DarkField *target = field == Field::name ? m_name
        : field == Field::email              ? m_email
                                             : m_password;
    // This reason leaves the text unselected; a focus reason of Tab would make the line edit
    // select it all.
    target->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void SignInView::showError(bool animated)
{
    if (const auto &error = m_session.error()) {
        // The text goes in before the row is opened, so the reveal measures the height of the new
        // message.
        m_error->setText(*error);
        m_errorRow->setShown(true, animated);
    } else {
        // The old text stays while the line fades out.
        m_errorRow->setShown(false, animated);
    }
}

void SignInView::sessionBusyChanged()
{
    // Cleared as soon as the session is idle; otherwise the next email sign-in would make the
    // session busy again and show the browser hint.
    if (!m_session.busy())
        m_googleWaiting = false;
    refreshControls();
}

void SignInView::sessionAwaitingChanged()
{
    const auto &address = m_session.awaitingConfirmation();
    if (address)
        m_confirmationBody->setText(
            QStringLiteral("We sent a link to %1. Click it to confirm your address, then sign in "
                           "here with your password.")
                .arg(*address));
    // The panels are exact opposites, so one of them is shown at a time. The body text is left as
    // it was when the address goes away.
    m_confirmation->setVisible(address.has_value());
    m_credentials->setVisible(!address.has_value());
}

// Derives the state of the controls afresh from the session and the fields, so it can be called
// after any change and as often as needed. The submit button shows its spinner for whatever keeps
// the session busy, a Google sign-in included.
void SignInView::refreshControls()
{
    const bool busy = m_session.busy();
    m_google->setEnabled(!busy);
    m_submit->setEnabled(canSubmit());
    m_submit->setBusy(busy);
    m_googleWait->setShown(waitsForGoogle(), true);
}
