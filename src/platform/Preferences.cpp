/*
 * Reads and writes the application's settings through short-lived QSettings objects, keeping no
 * copy of its own. The typed getters go through value() and supply the default for a missing key;
 * the setters end in setValue() or remove(). These two write the file at once, restrict it to its
 * owner and then emit changed(), even when the new value equals the old one.
 */
#include "Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The settings name the account's e-mail in their keys: the file is its owner's alone. It is
// made so before QSettings first writes it (a rewrite keeps the file's permissions), and set
// so again after every write.
void keepPrivate(const QString &path)
{
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // O_EXCL creates the file only if it is still missing, with owner access from its first
        // moment. Should another process create it in between, the call fails, the existing file
        // is kept and its permissions are set below.
        const int made = ::open(QFile::encodeName(path).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (made >= 0)
            ::close(made);
    }
    if (QFile::permissions(path) != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
}

} // namespace

Preferences &Preferences::shared()
{
    static Preferences preferences;
    return preferences;
}

QVariant Preferences::value(const QString &key, const QVariant &fallback) const
{
    return QSettings().value(key, fallback);
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    {
        QSettings settings;
        keepPrivate(settings.fileName());
        settings.setValue(key, value);
        // Writes now rather than at some later point, so that the permissions set next apply to
        // the file as written.
        settings.sync();
        keepPrivate(settings.fileName());
    }
    // Emitted after the write is through, so a slot that reads the key gets the new value.
    Q_EMIT changed(key);
}

void Preferences::remove(const QString &key)
{
    {
        QSettings settings;
        keepPrivate(settings.fileName());
        settings.remove(key);
        settings.sync();
        keepPrivate(settings.fileName());
    }
    Q_EMIT changed(key);
}

qint64 Preferences::integer(const QString &key, qint64 fallback) const
{
    bool ok = false;
    // Read without a default, so a missing key fails the conversion just as unreadable text does:
    // "7" gives 7, while "abc" or no entry gives the fallback.
    const qint64 n = value(key).toLongLong(&ok);
    return ok ? n : fallback;
}

bool Preferences::menuBarIcon() const
{
    // The file may give the switch back as text; toBool() takes "false" and "0" as off. A missing
    // key means on.
    return value(menuBarIconKey, true).toBool();
}

void Preferences::setMenuBarIcon(bool on)
{
    setValue(menuBarIconKey, on);
}

QString Preferences::introStyle() const
{
    return value(introStyleKey, QStringLiteral("auto")).toString();
}

void Preferences::setIntroStyle(const QString &style)
{
    setValue(introStyleKey, style);
}

double Preferences::lastFullIntro() const
{
    bool ok = false;
    const double seconds = value(lastFullIntroKey).toDouble(&ok);
    // A missing or unreadable time becomes 0.
    return ok ? seconds : 0;
}

void Preferences::setLastFullIntro(double seconds)
{
    setValue(lastFullIntroKey, seconds);
}

std::optional<QString> Preferences::startSection() const
{
    const QVariant v = value(startSectionKey);
    // Tells a section that was never stored apart from a stored one, so the default is left to the
    // caller.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

qint64 Preferences::homePeriod() const
{
    return integer(homePeriodKey, 1);
}

void Preferences::setHomePeriod(qint64 days)
{
    setValue(homePeriodKey, days);
}

bool Preferences::inboxDetails() const
{
    return value(inboxDetailsKey, true).toBool();
}

void Preferences::setInboxDetails(bool on)
{
    setValue(inboxDetailsKey, on);
}

qint64 Preferences::campaignsPeriod() const
{
    return integer(campaignsPeriodKey, 30);
}

void Preferences::setCampaignsPeriod(qint64 days)
{
    setValue(campaignsPeriodKey, days);
}

bool Preferences::signedInOnce() const
{
    return value(signedInOnceKey, false).toBool();
}

void Preferences::setSignedInOnce(bool on)
{
    setValue(signedInOnceKey, on);
}

bool Preferences::automaticUpdateChecks() const
{
    return value(automaticUpdateChecksKey, true).toBool();
}

void Preferences::setAutomaticUpdateChecks(bool on)
{
    setValue(automaticUpdateChecksKey, on);
}

// For switches without a getter of their own; one never set is off.
bool Preferences::flag(const QString &key) const
{
    return value(key, false).toBool();
}

void Preferences::setFlag(const QString &key, bool on)
{
    setValue(key, on);
}

bool Preferences::sessionRemovalPending() const
{
    return value(sessionRemovalPendingKey, false).toBool();
}

void Preferences::setSessionRemovalPending(bool pending)
{
    // Asked after every write of the session: the settings file is touched only on a change,
    // and holds nothing once no removal is pending.
    if (pending == sessionRemovalPending())
        return;
    // Removing the key reads the same as storing false, because the getter falls back to false.
    // With no key stored, a call with false therefore returns above without writing or emitting
    // anything.
    if (pending)
        setValue(sessionRemovalPendingKey, true);
    else
        remove(sessionRemovalPendingKey);
}
