#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <optional>

// The user defaults: every read and write of a preference goes through here, so that each
// change reaches whoever shows it (QSettings itself says nothing when a value changes). The
// keys are those the rest of the app knows them by.
class Preferences : public QObject
{
    Q_OBJECT
public:
    static inline const QString menuBarIconKey = QStringLiteral("menuBarIcon");
    static inline const QString introStyleKey = QStringLiteral("introStyle");
    static inline const QString lastFullIntroKey = QStringLiteral("lastFullIntro");
    static inline const QString startSectionKey = QStringLiteral("startSection");
    static inline const QString homePeriodKey = QStringLiteral("homePeriod");
    static inline const QString inboxDetailsKey = QStringLiteral("inboxDetails");
    static inline const QString campaignsPeriodKey = QStringLiteral("campaignsPeriod");
    static inline const QString signedInOnceKey = QStringLiteral("signedInOnce");
    static inline const QString automaticUpdateChecksKey = QStringLiteral("automaticUpdateChecks");
    static inline const QString sessionRemovalPendingKey = QStringLiteral("sessionRemovalPending");

    static Preferences &shared();

    [[nodiscard]] bool menuBarIcon() const; // default true
    void setMenuBarIcon(bool on);
    [[nodiscard]] QString introStyle() const; // "auto", "full" or "off"; default "auto"
    void setIntroStyle(const QString &style);
    [[nodiscard]] double lastFullIntro() const; // seconds since 1970; default 0
    void setLastFullIntro(double seconds);
    [[nodiscard]] std::optional<QString> startSection() const;
    [[nodiscard]] qint64 homePeriod() const; // the stored number, default 1
    void setHomePeriod(qint64 days);
    [[nodiscard]] bool inboxDetails() const; // default true
    void setInboxDetails(bool on);
    [[nodiscard]] qint64 campaignsPeriod() const; // the stored number, default 30
    void setCampaignsPeriod(qint64 days);
    [[nodiscard]] bool signedInOnce() const;
    void setSignedInOnce(bool on);
    [[nodiscard]] bool automaticUpdateChecks() const; // default true
    void setAutomaticUpdateChecks(bool on);
    // A signed-out session is still in the keyring, which refused to remove it.
    [[nodiscard]] bool sessionRemovalPending() const;
    void setSessionRemovalPending(bool pending);

    // Per-account flags: "onboarding.schedule." + account and the like.
    [[nodiscard]] bool flag(const QString &key) const;
    void setFlag(const QString &key, bool on);

    [[nodiscard]] QVariant value(const QString &key, const QVariant &fallback = {}) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

Q_SIGNALS:
    // After every write, with the key that was written.
    void changed(const QString &key);

private:
    Preferences() = default;
    [[nodiscard]] qint64 integer(const QString &key, qint64 fallback) const;
};
