#include "UpdateDialog.h"

#include "BlueButton.h"
#include "Brand.h"
#include "Clock.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Spinner.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"
#include "UrlOpener.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int dialogWidth = 460;
constexpr qreal tileSize = 44;
constexpr int padding = 22;
constexpr int notesHeight = 200;

} // namespace

UpdateDialog::UpdateDialog(Updates &updates, QWidget *parent)
    : QDialog(parent)
    , m_updates(&updates)
    , m_headline(
          new TextView(QString(), {Fonts::system(15, Fonts::Weight::Semibold), Theme::text()}))
    , m_detail(new TextView(QString(),
                            {.font = Fonts::system(12.5), .color = Theme::text2(), .lines = 0}))
    , m_notes(new QPlainTextEdit)
    , m_spinner(new Spinner(Spinner::Size::Small))
    , m_secondary(new GhostButton(QString(), QString(), Theme::text()))
    , m_primary(new BlueButton)
{
    setWindowTitle(QStringLiteral("Software Update"));
    setFixedWidth(dialogWidth);

    m_notes->setReadOnly(true);
    m_notes->setFont(Fonts::system(12.5));
    m_notes->setFixedHeight(notesHeight);
    m_notes->setFrameShape(QFrame::NoFrame);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(m_headline);
    titles->addWidget(m_detail);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new VeltoTile(tileSize), 0, Qt::AlignTop);
    header->addLayout(titles, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_spinner);
    buttons->addStretch(1);
    buttons->addWidget(m_secondary);
    buttons->addWidget(m_primary);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding - 4);
    column->setSpacing(16);
    column->addLayout(header);
    column->addWidget(m_notes);
    column->addLayout(buttons);

    connect(m_secondary, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_primary, &QAbstractButton::clicked, this, &UpdateDialog::primaryClicked);
    present(State::checking);
}

UpdateDialog::~UpdateDialog()
{
    if (m_exchange)
        m_exchange->cancel();
    finishSession();
}

QString UpdateDialog::headline() const
{
    return m_headline->text();
}

QString UpdateDialog::detail() const
{
    return m_detail->text();
}

QString UpdateDialog::notes() const
{
    return m_notes->toPlainText();
}

void UpdateDialog::start()
{
    if (m_session || !m_updates)
        return;
    m_session = m_updates->beginSession();
    m_exchange = makeCancellation();
    present(State::checking);
    timeout(m_updates->config().timeout, m_exchange);
    run(this, m_exchange);
}

QCoro::Task<> UpdateDialog::timeout(std::chrono::milliseconds after, Cancellation exchange)
{
    co_await Clock::shared().sleep(after, exchange);
    exchange->cancel();
}

QCoro::Task<> UpdateDialog::run(QPointer<UpdateDialog> dialog, Cancellation exchange)
{
    const Updates::Config config = dialog->m_updates->config();
    std::optional<UpdateItem> found;
    QString failure;
    try {
        found = co_await Updates::fetch(config.feed, config.installedVersion, exchange,
                                        config.timeout);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    exchange->cancel();
    if (!dialog)
        co_return;
    dialog->finishSession();
    QPointer<Updates> updates = dialog->m_updates;
    if (!failure.isEmpty()) {
        dialog->m_failure = failure;
        dialog->present(State::failed);
        co_return;
    }
    if (found) {
        dialog->m_item = found;
        if (updates)
            updates->updateFound(*found);
        dialog->present(State::found);
    } else {
        if (updates)
            updates->noUpdateFound();
        dialog->present(State::upToDate);
    }
}

void UpdateDialog::finishSession()
{
    if (m_session && m_updates)
        m_updates->endSession(*m_session);
    m_session.reset();
}

void UpdateDialog::present(State state)
{
    m_state = state;
    const QString installed = Updates::version();
    m_spinner->setVisible(state == State::checking);
    m_notes->setVisible(false);
    m_primary->setVisible(true);
    m_secondary->setVisible(true);
    switch (state) {
    case State::checking:
        m_headline->setText(QStringLiteral("Checking for updates…"));
        m_detail->setText(QStringLiteral("You have Velto ") + installed + QLatin1Char('.'));
        m_primary->setVisible(false);
        m_secondary->setTitle(QStringLiteral("Cancel"));
        break;
    case State::found:
        m_headline->setText(QStringLiteral("Velto ") + Text::isolate(m_item->version)
                            + QStringLiteral(" is out"));
        m_detail->setText(QStringLiteral("You have ") + installed
                          + QStringLiteral(". Get the new version from its download page."));
        m_notes->setPlainText(m_item->notes);
        m_notes->setVisible(!m_item->notes.isEmpty());
        m_primary->setTitle(QStringLiteral("Open Download Page"));
        m_primary->setVisible(m_item->page.has_value());
        m_secondary->setTitle(QStringLiteral("Later"));
        break;
    case State::upToDate:
        m_headline->setText(QStringLiteral("You have the latest version"));
        m_detail->setText(QStringLiteral("Velto ") + installed
                          + QStringLiteral(" is the newest version available."));
        m_primary->setTitle(QStringLiteral("OK"));
        m_secondary->setVisible(false);
        break;
    case State::failed:
        m_headline->setText(QStringLiteral("Velto could not check for updates"));
        m_detail->setText(m_failure);
        m_primary->setTitle(QStringLiteral("Try Again"));
        m_secondary->setTitle(QStringLiteral("Close"));
        break;
    }
    adjustSize();
    Q_EMIT stateChanged(state);
}

void UpdateDialog::primaryClicked()
{
    switch (m_state) {
    case State::checking:
        return;
    case State::found:
        if (m_item && m_item->page) {
            if (UrlOpener::shared().open(*m_item->page)) {
                accept();
            } else {
                m_detail->setText(QStringLiteral("The download page could not be opened: ")
                                  + m_item->page->toString());
            }
        }
        return;
    case State::upToDate:
        accept();
        return;
    case State::failed:
        start();
        return;
    }
}

void UpdateDialog::done(int result)
{
    if (m_exchange)
        m_exchange->cancel();
    finishSession();
    QDialog::done(result);
}
