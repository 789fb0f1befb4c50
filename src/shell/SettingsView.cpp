/*
 * Builds the settings form once and then keeps it current through three sync methods, one each for
 * the account, the preferences and the updates. Controls write straight to Preferences, Updates or
 * the session; the signals of those objects then call the matching sync, which reads the values
 * back into the widgets. The constructor runs all three at its end, because signals only report
 * later changes. Programmatic updates of the switches and the picker must not count as user input,
 * or a refresh would write settings.
 */
#include "SettingsView.h"

#include "Fonts.h"
#include "GroupedForm.h"
#include "Preferences.h"
#include "SessionModel.h"
#include "Surfaces.h"
#include "Text.h"
#include "ToggleSwitch.h"
#include "Updates.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int padding = 8; // above and below the form
// The form's own insets around its sections.
constexpr int insetX = 20;
constexpr int insetY = 12;
constexpr int sectionGap = 18;

// In the weight of the prominent button beside them, so the form's buttons read as one set.
QPushButton *formButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    // In a QDialog, push buttons are auto-default and Enter could press one; these act only when
    // chosen.
    button->setAutoDefault(false);
    button->setFont(Fonts::system(13, Fonts::Weight::Medium));
    return button;
}

// The value side of the Latest row: a text, or the install button in its place.
QWidget *pair(QWidget *first, QWidget *second, QWidget *parent)
{
    // Both widgets share one line, and syncUpdates() hides one of them. A hidden widget takes no
    // room in a layout, so the other fills its place.
    auto *holder = new QWidget(parent);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(first);
    line->addWidget(second);
    return holder;
}

} // namespace

SettingsView::SettingsView(SessionModel &session, Updates &updates, QWidget *parent)
    : QWidget(parent)
    , m_session(&session)
    , m_updates(updates)
{
    setFixedWidth(formWidth);
    auto *column = new QVBoxLayout(this);
    // Top and bottom come to 8 + 12 = 20, the same as the sides.
    column->setContentsMargins(insetX, padding + insetY, insetX, padding + insetY);
    column->setSpacing(sectionGap);

    auto *account = new GroupedSection(QStringLiteral("Account"), this);
    // Starts empty; syncAccount() fills it before the constructor returns.
    m_account = formText(QString(), this, true);
    // Lets the user select the address and copy it.
    m_account->setTextInteractionFlags(Qt::TextSelectableByMouse);
    account->addRow(new GroupedRow(QStringLiteral("Signed in as"), m_account));
    m_signOut = formButton(QString(), this);
    account->addRow(new GroupedRow(QString(), m_signOut));
    column->addWidget(account);

    auto *app = new GroupedSection(QStringLiteral("App"), this);
    m_menuBar = new ToggleSwitch(this);
    app->addRow(new GroupedRow(QStringLiteral("Show Velto in the tray"), m_menuBar));
    m_intro = new QComboBox(this);
    // The stored value rides along as item data, so "Off" is shown while "off" is saved.
    // syncPreferences() looks options up by that data, so the texts can change without touching
    // saved settings.
    for (const IntroOption &option : introOptions)
        m_intro->addItem(QString::fromUtf8(option.text), QString::fromUtf8(option.value));
    app->addRow(new GroupedRow(QStringLiteral("Intro when the app opens"), m_intro));
    column->addWidget(app);

    auto *versions = new GroupedSection(QStringLiteral("Updates"), this);
    // Set once, as the version of the running app does not change while the form lives.
    m_installed = formText(Updates::version() + QStringLiteral(" (build ") + Updates::build()
                               + QStringLiteral(")"),
                           this, true);
    versions->addRow(new GroupedRow(QStringLiteral("Installed"), m_installed));
    m_latest = formText(QString(), this, true);
    m_install = formButton(QString(), this);
    veltoProminentButton(m_install);
    versions->addRow(new GroupedRow(QStringLiteral("Latest"), pair(m_latest, m_install, this)));
    m_automatic = new ToggleSwitch(this);
    versions->addRow(
        new GroupedRow(QStringLiteral("Check for updates automatically"), m_automatic));
    m_checkNow = formButton(QStringLiteral("Check now"), this);
    versions->addRow(new GroupedRow(QString(), m_checkNow));
    column->addWidget(versions);

    auto *about = new GroupedSection(QString(), this);
    auto *note = formText(QStringLiteral("Campaigns run on Velto's servers, so they keep going "
                                         "when your computer is asleep or this app is closed."),
                          this, true, true);
    // The form's width is fixed, so the long note has to grow downwards.
    note->setWordWrap(true);
    about->addRow(new GroupedRow(note));
    column->addWidget(about);

    connect(m_signOut, &QAbstractButton::clicked, this, [this] {
        // The session is held by a QPointer and may be gone by the time of the click.
        if (m_session)
            m_session->signOut();
    });
    connect(m_menuBar, &QAbstractButton::toggled, this,
            [](bool on) { Preferences::shared().setMenuBarIcon(on); });
    // activated comes only from a choice by the user, not from setCurrentIndex(), so
    // syncPreferences() can move the picker without a blocker and without saving anything.
    connect(m_intro, &QComboBox::activated, this, [this](int index) {
        Preferences::shared().setIntroStyle(m_intro->itemData(index).toString());
    });
    // Installing goes through the same checkNow() as the Check now button.
    connect(m_install, &QAbstractButton::clicked, &updates, &Updates::checkNow);
    connect(m_automatic, &QAbstractButton::toggled, this,
            [](bool on) { Updates::setAutomaticChecks(on); });
    connect(m_checkNow, &QAbstractButton::clicked, &updates, &Updates::checkNow);

    connect(&session, &SessionModel::phaseChanged, this, &SettingsView::syncAccount);
    // The keyring note is shown in the account text, so a change of the note alone must redraw it
    // too.
    connect(&session, &SessionModel::keyringNoteChanged, this, &SettingsView::syncAccount);
    connect(&Preferences::shared(), &Preferences::changed, this, &SettingsView::syncPreferences);
    connect(&updates, &Updates::latestChanged, this, &SettingsView::syncUpdates);
    connect(&updates, &Updates::canCheckChanged, this, &SettingsView::syncUpdates);
    syncAccount();
    syncPreferences();
    syncUpdates();
}

QString SettingsView::accountText() const
{
    return m_account->text();
}

QString SettingsView::installedText() const
{
    return m_installed->text();
}

QString SettingsView::latestText() const
{
    // isHidden() tells whether the label itself was hidden, so the answer is right even before the
    // window has been shown, when isVisible() would be false for everything.
    return m_latest->isHidden() ? QString() : m_latest->text();
}

QList<GroupedSection *> SettingsView::sections() const
{
    // Direct children are enough, as the constructor gives each section this view as its parent.
    return findChildren<GroupedSection *>(Qt::FindDirectChildrenOnly);
}

void SettingsView::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and do not count as an opening.
    QWidget::showEvent(event);
    // Each opening asks quietly whether a newer version is out; a probe under way is left be.
    if (!event->spontaneous())
        m_updates.look();
}

void SettingsView::syncAccount()
{
    // With the session gone the last text stays as it was.
    if (!m_session)
        return;
    using Kind = SessionModel::Phase::Kind;
    const SessionModel::Phase &phase = m_session->phase();
    switch (phase.kind()) {
    case Kind::signedIn:
        // Said once, quietly, where the account is named.
        m_account->setText(m_session->keyringNote()
                               ? phase.email() + u'\n' + *m_session->keyringNote()
                               : phase.email());
        break;
    case Kind::demo:
        m_account->setText(QStringLiteral("Sample data"));
        break;
    case Kind::starting:
    case Kind::signedOut:
        m_account->setText(QStringLiteral("Not signed in"));
        break;
    }
    // The same button serves both ways out, so its text follows the phase.
    m_signOut->setText(phase.kind() == Kind::demo ? QStringLiteral("Leave sample data")
                                                  : QStringLiteral("Sign out"));
    // Stays enabled while the session is starting, although the row above then reads "Not signed
    // in".
    m_signOut->setEnabled(phase.kind() != Kind::signedOut);
}

void SettingsView::syncPreferences()
{
    const Preferences &preferences = Preferences::shared();
    {
        // setChecked() emits toggled, which is connected to the setter. Without the blocker,
        // showing a value would save it again.
        const QSignalBlocker quiet(m_menuBar);
        m_menuBar->setChecked(preferences.menuBarIcon());
    }
    {
        // Blocked for the same reason. This value comes from Updates and not from Preferences, but
        // is refreshed in the same pass.
        const QSignalBlocker quiet(m_automatic);
        m_automatic->setChecked(Updates::automaticChecks());
    }
    // A stored value that is none of the three selects no option.
    m_intro->setCurrentIndex(m_intro->findData(preferences.introStyle()));
}

void SettingsView::syncUpdates()
{
    using Kind = Updates::Latest::Kind;
    const Updates::Latest &latest = m_updates.latest();
    const bool available = latest.kind() == Kind::available;
    switch (latest.kind()) {
    case Kind::unknown:
        m_latest->setText(QStringLiteral("Not checked yet"));
        break;
    case Kind::checking:
        m_latest->setText(QStringLiteral("Checking…"));
        break;
    case Kind::upToDate:
        m_latest->setText(QStringLiteral("You have it"));
        break;
    case Kind::available:
        // Only the button's text is set here. The label keeps its previous words, which do not
        // show because it is hidden below.
        m_install->setText(QStringLiteral("Install ") + Text::isolate(latest.version()));
        break;
    }
    // Opposite conditions, so the row shows either the text or the button and is not left empty.
    m_latest->setHidden(available);
    m_install->setHidden(!available);
    // Taken from canCheck() and not from the kind above, which is why canCheckChanged leads here
    // as well.
    m_checkNow->setEnabled(m_updates.canCheck());
}
