/*
 * Reads an RSS release feed and keeps what is known about the newest version for the rest of the
 * program. The timed loop calls look(), which marks the state as checking and starts a probe. The
 * probe fetches and parses the feed, then either records its answer or leaves a parallel time-out
 * to restore the earlier state. Open sessions block new checks, and a generation number keeps an
 * old probe from touching a newer one's state. The coroutines outlive the calls that start them,
 * so after a wait they test for cancellation or a cleared QPointer before using the object.
 */
#include "Updates.h"

#include "Clock.h"
#include "Network.h"
#include "Preferences.h"
#include "UpdateDialog.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QTextDocumentFragment>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <stdexcept>

#ifndef VELTO_UPDATE_FEED_URL
#define VELTO_UPDATE_FEED_URL ""
#endif
#ifndef VELTO_BUILD_NUMBER
#define VELTO_BUILD_NUMBER ""
#endif

namespace {

// A feed is a short list of releases; anything far larger is not one.
constexpr qint64 maxFeedBytes = 2 * 1024 * 1024;
constexpr int maxRedirects = 5;

QString plainNotes(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Notes are often written as HTML; shown as plain text, they cannot fetch or run anything.
    if (trimmed.contains(QLatin1Char('<')))
        return QTextDocumentFragment::fromHtml(trimmed).toPlainText().trimmed();
    return trimmed;
}

std::optional<QUrl> downloadPage(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

UpdateItem readItem(QXmlStreamReader &xml)
{
    UpdateItem item;
    // Each branch has to consume its whole element, or the next readNextStartElement() would
    // descend into that element's children instead of moving to its sibling.
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        // name() leaves out the prefix, so a namespaced version element matches too. The link must
        // have no namespace: an atom:link has its address in an attribute, and its empty text
        // would overwrite the real page.
        if (name == u"version")
            item.version = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (name == u"description")
            item.notes = plainNotes(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        else if (name == u"link" && xml.namespaceUri().isEmpty())
            item.page = downloadPage(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        else
            xml.skipCurrentElement();
    }
    return item;
}

} // namespace

namespace UpdateFeed {

std::optional<UpdateItem> newest(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    std::optional<UpdateItem> best;
    QVersionNumber bestVersion;
    const auto consider = [&](UpdateItem item) {
        const QVersionNumber version = QVersionNumber::fromString(item.version);
        if (version.isNull())
            return;
        // Strictly greater, so of two items with the same version the first stays: 1.9, 1.10, 1.10
        // yields the second item.
        if (!best || QVersionNumber::compare(version, bestVersion) > 0) {
            best = std::move(item);
            bestVersion = version;
        }
    };
    if (!xml.readNextStartElement() || xml.name() != u"rss")
        throw std::runtime_error("not an update feed");
    while (xml.readNextStartElement()) {
        if (xml.name() != u"channel") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == u"item")
                consider(readItem(xml));
            else
                xml.skipCurrentElement();
        }
    }
    // readNextStartElement() returns false both at an end tag and on malformed XML, so only this
    // test tells a complete feed from a broken one. A release found before the break is discarded
    // with it.
    if (xml.hasError())
        throw std::runtime_error(xml.errorString().toStdString());
    return best;
}

// Only the leading dotted number counts: "2.0-beta" parses as 2.0 and is not newer than an
// installed 2.0. An installed version without a number ranks below every offered one that has one.
bool isNewer(const QString &candidate, const QString &installed)
{
    const QVersionNumber offered = QVersionNumber::fromString(candidate);
    if (offered.isNull())
        return false;
    return QVersionNumber::compare(offered, QVersionNumber::fromString(installed)) > 0;
}

bool allowedFeed(const QUrl &url)
{
    return Network::encryptedOrLocal(url);
}

} // namespace UpdateFeed

Updates::Latest Updates::Latest::available(QString version)
{
    Latest latest(Kind::available);
    latest.m_version = std::move(version);
    return latest;
}

Updates::Config Updates::standardConfig()
{
    Config config;
    // A variable that is set wins even when it is empty, so it can also override the built-in
    // address with none.
    const QString feed = qEnvironmentVariableIsSet("VELTO_UPDATE_FEED_URL")
        ? qEnvironmentVariable("VELTO_UPDATE_FEED_URL")
        : QStringLiteral(VELTO_UPDATE_FEED_URL);
    config.feed = QUrl(feed.trimmed(), QUrl::StrictMode);
    // Copied once, so the application's version must be set before the first call of shared().
    config.installedVersion = QCoreApplication::applicationVersion();
    return config;
}

Updates &Updates::shared()
{
    // The application object owns the instance and deletes it; the QPointer then turns null
    // instead of dangling.
    static QPointer<Updates> updates;
    if (!updates)
        updates = new Updates(standardConfig(), QCoreApplication::instance());
    return *updates;
}

Updates::Updates(Config config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_lifetime(makeCancellation())
{
    // Nobody can be connected yet, so users of canCheckChanged must read canCheck() first, as
    // CheckForUpdatesButton does.
    updateCanCheck();
    timedProbes(this, m_lifetime);
}

Updates::~Updates()
{
    // QPointers to this object are cleared only later, in QObject's destructor. A coroutine
    // resumed by this cancel would still find its pointer set, so the isCancelled() tests are what
    // stop it.
    m_lifetime->cancel();
    // The dialog is made without a parent, so nothing else deletes it if it is still open.
    if (m_dialog)
        delete m_dialog;
}

QString Updates::version()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("?") : version;
}

QString Updates::build()
{
    const QString build = QStringLiteral(VELTO_BUILD_NUMBER);
    return build.isEmpty() ? QStringLiteral("?") : build;
}

bool Updates::automaticChecks()
{
    return Preferences::shared().automaticUpdateChecks();
}

void Updates::setAutomaticChecks(bool on)
{
    Preferences::shared().setAutomaticUpdateChecks(on);
}

quint64 Updates::beginSession()
{
    const quint64 session = m_nextSession++;
    m_sessions.insert(session);
    updateCanCheck();
    return session;
}

void Updates::endSession(quint64 session)
{
    // Ending a session twice, or one that was never begun, changes nothing.
    if (m_sessions.remove(session))
        updateCanCheck();
}

void Updates::updateCanCheck()
{
    const bool can = UpdateFeed::allowedFeed(m_config.feed) && m_sessions.isEmpty();
    if (can == m_canCheck)
        return;
    m_canCheck = can;
    Q_EMIT canCheckChanged(can);
}

void Updates::setLatest(Latest latest)
{
    if (latest == m_latest)
        return;
    m_latest = std::move(latest);
    Q_EMIT latestChanged();
}

void Updates::updateFound(UpdateItem item)
{
    // Taken before the move empties the item. m_found is stored before latestChanged goes out, so
    // listeners read the matching release; the same version with new notes replaces m_found
    // without a signal.
    const QString version = item.version;
    m_found = std::move(item);
    setLatest(Latest::available(version));
}

void Updates::noUpdateFound()
{
    setLatest(Latest::upToDate());
}

// The first probe after a few seconds, then one every interval counted from the start.
QCoro::Task<> Updates::timedProbes(QPointer<Updates> updates, Cancellation cancel)
{
    const auto first = updates->m_config.firstProbe;
    const auto every = updates->m_config.probeInterval;
    co_await Clock::shared().sleep(first, cancel);
    if (cancel->isCancelled() || !updates)
        co_return;
    if (automaticChecks())
        updates->look();
    // The first wait is shortened by the time already spent: with 5 s and 6 h it is 5 h 59 min 55
    // s, which puts the second probe at 6 h.
    auto wait = every > first ? every - first : every;
    while (true) {
        co_await Clock::shared().sleep(wait, cancel);
        if (cancel->isCancelled() || !updates)
            co_return;
        // Read again each round, so switching the setting takes effect at the next probe without
        // restarting the loop.
        if (automaticChecks())
            updates->look();
        wait = every;
    }
}

void Updates::look()
{
    // Both tests are needed. After a probe fails at 1 s its session has ended and m_canCheck is
    // true again, but the state stays at checking until the time-out at 30 s. A probe started in
    // between would save checking as the state to go back to.
    if (!m_canCheck || m_latest.kind() == Latest::Kind::checking)
        return;
    const Latest before = m_latest;
    setLatest(Latest::checking());
    probe(this, ++m_probeGeneration, before);
}

QCoro::Task<> Updates::probe(QPointer<Updates> updates, quint64 generation, Latest before)
{
    const quint64 session = updates->beginSession();
    // The exchange and its time-out end with this object too, not only with their own time.
    const Cancellation exchange = makeCancellation();
    const Cancellation lifetime = updates->m_lifetime;
    const quint64 ticket = lifetime->onCancel([exchange] { exchange->cancel(); });
    probeTimeout(updates, generation, before, exchange);
    const QUrl feed = updates->m_config.feed;
    const QString installed = updates->m_config.installedVersion;
    const auto timeout = updates->m_config.timeout;
    // The outer optional is empty when the fetch failed, the inner one when the feed has nothing
    // newer.
    std::optional<std::optional<UpdateItem>> answer;
    try {
        answer = co_await fetch(feed, installed, exchange, timeout);
    } catch (const std::exception &) {
        // No answer: the time-out puts back what was known.
    }
    // Without this, m_lifetime would gather one callback for each finished probe.
    lifetime->forget(ticket);
    if (!updates || lifetime->isCancelled())
        co_return;
    // Ended before the tests below, so that a failed or outdated probe still lets new checks
    // start.
    updates->endSession(session);
    // The state is no longer checking if the time-out has restored it or another check has
    // answered meanwhile; a late answer must not overwrite that.
    if (!answer || generation != updates->m_probeGeneration
        || updates->m_latest.kind() != Latest::Kind::checking)
        co_return;
    if (*answer)
        updates->updateFound(std::move(**answer));
    else
        updates->noUpdateFound();
}

QCoro::Task<> Updates::probeTimeout(QPointer<Updates> updates, quint64 generation, Latest before,
                                    Cancellation exchange)
{
    const auto timeout = updates->m_config.timeout;
    co_await Clock::shared().sleep(timeout, exchange);
    if (exchange->isCancelled())
        co_return;
    // Ends a fetch that is still running. The transfer time-out in fetch() starts over whenever
    // data arrives, so a slow trickle would not trip it.
    exchange->cancel();
    // This wait runs on after an answer. If probe 1 answers at 2 s and probe 2 starts at 10 s, the
    // first time-out finds the state at checking at 30 s, and only the generation keeps it from
    // undoing probe 2.
    if (updates && generation == updates->m_probeGeneration
        && updates->m_latest.kind() == Latest::Kind::checking)
        updates->setLatest(before);
}

QCoro::Task<std::optional<UpdateItem>>
Updates::fetch(QUrl feed, QString installed, Cancellation cancel, std::chrono::milliseconds timeout)
{
    const auto unreachable
        = [] { return std::runtime_error("Velto could not reach the update server."); };
    // Tested here as well as in updateCanCheck(), because this static method takes any address
    // from its caller.
    if (!UpdateFeed::allowedFeed(feed))
        throw std::runtime_error("The update address of this build is not a secure one.");
    if (cancel && cancel->isCancelled())
        throw unreachable();

    QNetworkRequest request(feed);
    // A redirect from https to plain http is refused and ends as an unreachable server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Velto/") + installed);
    request.setTransferTimeout(int(timeout.count()));
    // Named: g++ 12 mishandles the members of a braced temporary in co_await.
    const Network::Limits limits{.maxBytes = maxFeedBytes, .cancel = cancel};
    const Network::Exchange exchange = co_await Network::send(request, "GET", std::nullopt, limits);
    QNetworkReply *reply = exchange.reply();
    if (!reply || exchange.cut() != Network::Cut::none || reply->error() != QNetworkReply::NoError)
        throw unreachable();
    // A reply without an HTTP status gives 0 here and is refused too.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        throw unreachable();
    std::optional<UpdateItem> newest;
    try {
        newest = UpdateFeed::newest(reply->readAll());
    } catch (const std::exception &) {
        // Replaces the parser's message with one that can be shown to the user.
        throw std::runtime_error("The update information could not be read.");
    }
    if (newest && UpdateFeed::isNewer(newest->version, installed))
        co_return newest;
    co_return std::nullopt;
}

UpdateDialog *Updates::dialog() const
{
    return m_dialog;
}

void Updates::checkNow()
{
    // Comes before the m_canCheck test, since a check under way makes that false and the open
    // dialog could then not be brought forward.
    if (m_dialog) {
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    if (!m_canCheck)
        return;
    m_dialog = new UpdateDialog(*this);
    // Closing deletes the dialog and clears m_dialog, so the next call builds a new one and checks
    // again.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->show();
    m_dialog->start();
}

CheckForUpdatesButton::CheckForUpdatesButton(Updates &updates, QObject *parent)
    : QAction(QStringLiteral("Check for Updates…"), parent)
{
    setMenuRole(QAction::ApplicationSpecificRole);
    setEnabled(updates.canCheck());
    connect(&updates, &Updates::canCheckChanged, this, &QAction::setEnabled);
    // The action may outlive the Updates object, and a click then does nothing.
    QPointer<Updates> owner(&updates);
    connect(this, &QAction::triggered, this, [owner] {
        if (owner)
            owner->checkNow();
    });
}
