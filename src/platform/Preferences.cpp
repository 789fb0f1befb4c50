#include "Preferences.h"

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
        settings.setValue(key, value);
    }
    Q_EMIT changed(key);
}

void Preferences::remove(const QString &key)
{
    {
        QSettings settings;
        settings.remove(key);
    }
    Q_EMIT changed(key);
}

qint64 Preferences::integer(const QString &key, qint64 fallback) const
{
    bool ok = false;
    const qint64 n = value(key).toLongLong(&ok);
    return ok ? n : fallback;
}

bool Preferences::menuBarIcon() const
{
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
    return ok ? seconds : 0;
}

void Preferences::setLastFullIntro(double seconds)
{
    setValue(lastFullIntroKey, seconds);
}

std::optional<QString> Preferences::startSection() const
{
    const QVariant v = value(startSectionKey);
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
    if (pending)
        setValue(sessionRemovalPendingKey, true);
    else
        remove(sessionRemovalPendingKey);
}
