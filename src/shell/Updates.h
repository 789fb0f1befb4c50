#pragma once

#include "CancelToken.h"

#include <QAction>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QWidget;
class UpdateDialog;

// One release offered by the update feed.
struct UpdateItem
{
    QString version; // as the feed writes it: the version shown to the user
    QString notes; // plain text
    std::optional<QUrl> page; // the download page; https only
};

// The update feed: an RSS 2.0 document whose items each name a release with a <version>
// element (any namespace), its notes in <description> and its download page in <link>.
namespace UpdateFeed {

// The release with the highest version; none when the feed lists no usable release. Throws
// std::runtime_error when the document cannot be read.
[[nodiscard]] std::optional<UpdateItem> newest(const QByteArray &document);
// Compares dotted version numbers ("1.10" is newer than "1.9").
[[nodiscard]] bool isNewer(const QString &candidate, const QString &installed);
// Whether the feed may be fetched: https, or plain http on this machine only (tests).
[[nodiscard]] bool allowedFeed(const QUrl &url);

} // namespace UpdateFeed

// Software updates, our own small updater: it probes the update feed named in the build
// silently 5 s after it is made and every 6 hours, publishes whether a check may start and
// what is known about the newest version, and runs the user's check in its own dialog, which
// opens the release's download page in the browser. Nothing downloaded is ever run.
class Updates : public QObject
{
    Q_OBJECT
public:
    class Latest
    {
    public:
        enum class Kind { available, unknown, checking, upToDate };

        Latest() = default;
        [[nodiscard]] static Latest available(QString version);
        [[nodiscard]] static Latest unknown() { return Latest(); }
        [[nodiscard]] static Latest checking() { return Latest(Kind::checking); }
        [[nodiscard]] static Latest upToDate() { return Latest(Kind::upToDate); }

        [[nodiscard]] Kind kind() const { return m_kind; }
        // The newer version while available; empty otherwise.
        [[nodiscard]] const QString &version() const { return m_version; }

        friend bool operator==(const Latest &, const Latest &) = default;

    private:
        explicit Latest(Kind kind)
            : m_kind(kind)
        { }
        Kind m_kind = Kind::unknown;
        QString m_version;
    };

    struct Config
    {
        QUrl feed; // empty: no feed, so no check can ever start
        QString installedVersion;
        std::chrono::milliseconds firstProbe = std::chrono::seconds(5);
        std::chrono::milliseconds probeInterval = std::chrono::hours(6);
        std::chrono::milliseconds timeout = std::chrono::seconds(30);
    };

    // The feed of the build (VELTO_UPDATE_FEED_URL, or the environment variable of that name)
    // and the application's version.
    [[nodiscard]] static Config standardConfig();
    static Updates &shared();

    explicit Updates(Config config, QObject *parent = nullptr);
    ~Updates() override;

    // False while no feed is set and while a check is under way.
    [[nodiscard]] bool canCheck() const { return m_canCheck; }
    [[nodiscard]] const Latest &latest() const { return m_latest; }
    // What the last check that found a newer release found.
    [[nodiscard]] const std::optional<UpdateItem> &found() const { return m_found; }

    // The silent probe: nothing unless a check can start and no probe is under way; an answer
    // sets latest, no answer within the time-out puts back what was known before.
    void look();
    // The user's check, in the update dialog (brought forward when it is already open).
    void checkNow();
    [[nodiscard]] UpdateDialog *dialog() const;

    // The two answers of a check, whichever started it.
    void updateFound(UpdateItem item);
    void noUpdateFound();

    // The automatic-check setting: whether the timed probes run at all.
    [[nodiscard]] static bool automaticChecks();
    static void setAutomaticChecks(bool on);

    // The installed version and build; "?" when the build names none.
    [[nodiscard]] static QString version();
    [[nodiscard]] static QString build();

    [[nodiscard]] const Config &config() const { return m_config; }

    // One exchange with the feed: the newest release newer than the installed one, or none;
    // throws std::runtime_error with a readable text when the feed could not be read. Ends
    // early, as a failure, when `cancel` fires, when no data came for `timeout`, or at twice
    // `timeout` after sending.
    [[nodiscard]] static QCoro::Task<std::optional<UpdateItem>>
    fetch(QUrl feed, QString installed, Cancellation cancel,
          std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Marks a check as running (canCheck false) until the returned session is ended.
    [[nodiscard]] quint64 beginSession();
    void endSession(quint64 session);

Q_SIGNALS:
    void canCheckChanged(bool canCheck);
    void latestChanged();

private:
    static QCoro::Task<> timedProbes(QPointer<Updates> updates, Cancellation cancel);
    static QCoro::Task<> probe(QPointer<Updates> updates, quint64 generation, Latest before);
    static QCoro::Task<> probeTimeout(QPointer<Updates> updates, quint64 generation, Latest before,
                                      Cancellation exchange);
    void setLatest(Latest latest);
    void updateCanCheck();

    Config m_config;
    bool m_canCheck = false;
    Latest m_latest;
    std::optional<UpdateItem> m_found;
    QSet<quint64> m_sessions;
    quint64 m_nextSession = 1;
    quint64 m_probeGeneration = 0;
    Cancellation m_lifetime;
    QPointer<UpdateDialog> m_dialog;
};

// "Check for Updates…" as a menu item: enabled while a check can start, starts the user's
// check. It takes the look of the menu it is in.
class CheckForUpdatesButton : public QAction
{
    Q_OBJECT
public:
    explicit CheckForUpdatesButton(Updates &updates, QObject *parent = nullptr);
};
