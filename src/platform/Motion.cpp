#include "Motion.h"

#include "FirstFrame.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLibrary>
#include <QTimer>

#include <functional>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString reducedMotionKey = QStringLiteral("reduced-motion");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAnimationsKey = QStringLiteral("enable-animations");
constexpr int portalTimeoutMs = 2000;
constexpr int gnomeReadDelayMs = 250;

// Older portals wrap the value of Read in a second variant.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// GNOME's setting, read through GIO when the library and the schema are on the machine. GIO is
// loaded at run time so the build needs no GLib headers; g_settings_new aborts on an unknown
// schema, so the schema is looked up first.
std::optional<bool> readGnomeAnimations()
{
    using SourceDefault = void *(*)();
    using SourceLookup = void *(*)(void *, const char *, int);
    using SchemaHasKey = int (*)(void *, const char *);
    using SchemaUnref = void (*)(void *);
    using SettingsNew = void *(*)(const char *);
    using GetBoolean = int (*)(void *, const char *);
    using ObjectUnref = void (*)(void *);

    QLibrary gio(QStringLiteral("gio-2.0"), 0);
    if (!gio.load())
        return std::nullopt;
    auto sourceDefault
        = reinterpret_cast<SourceDefault>(gio.resolve("g_settings_schema_source_get_default"));
    auto sourceLookup
        = reinterpret_cast<SourceLookup>(gio.resolve("g_settings_schema_source_lookup"));
    auto hasKey = reinterpret_cast<SchemaHasKey>(gio.resolve("g_settings_schema_has_key"));
    auto schemaUnref = reinterpret_cast<SchemaUnref>(gio.resolve("g_settings_schema_unref"));
    auto settingsNew = reinterpret_cast<SettingsNew>(gio.resolve("g_settings_new"));
    auto getBoolean = reinterpret_cast<GetBoolean>(gio.resolve("g_settings_get_boolean"));
    auto objectUnref = reinterpret_cast<ObjectUnref>(gio.resolve("g_object_unref"));
    if (!sourceDefault || !sourceLookup || !hasKey || !schemaUnref || !settingsNew || !getBoolean
        || !objectUnref)
        return std::nullopt;

    void *source = sourceDefault();
    if (!source)
        return std::nullopt;
    const QByteArray schemaId = gnomeInterface.toLatin1();
    const QByteArray key = gnomeAnimationsKey.toLatin1();
    void *schema = sourceLookup(source, schemaId.constData(), 1);
    if (!schema)
        return std::nullopt;
    const bool known = hasKey(schema, key.constData());
    schemaUnref(schema);
    if (!known)
        return std::nullopt;
    void *settings = settingsNew(schemaId.constData());
    if (!settings)
        return std::nullopt;
    const bool enabled = getBoolean(settings, key.constData());
    objectUnref(settings);
    return enabled;
}

// Receives the portal's SettingChanged signal, whose D-Bus signature needs a real slot.
class PortalListener : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QString &, const QString &, const QVariant &)>;
    PortalListener(Handler handler, QObject *parent)
        : QObject(parent)
        , m_handler(std::move(handler))
    { }

public Q_SLOTS:
    // Takes the whole message, so any value type reaches the handler.
    void settingChanged(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        if (args.size() != 3)
            return;
        m_handler(args.at(0).toString(), args.at(1).toString(), unwrap(args.at(2)));
    }

private:
    Handler m_handler;
};

} // namespace

Motion &Motion::shared()
{
    static Motion motion;
    return motion;
}

Motion::Motion()
{
    m_inputs.environment = qgetenv("VELTO_REDUCE_MOTION");
    m_reduced = resolve(m_inputs);
    // Its answer comes after the first frame anyway: the bus is not asked before that frame.
    FirstFrame::after(this, [this] { readPortal(); });
    // Loading GIO and its settings backend takes milliseconds that the first frames need more:
    // the setting is read once the window is up, and applied as a change of it would be.
    QTimer::singleShot(gnomeReadDelayMs, this, [this] {
        const std::optional<bool> enabled = readGnomeAnimations();
        // A change announced by the portal meanwhile is newer than this first read.
        if (m_inputs.gnomeAnimations || !enabled)
            return;
        m_inputs.gnomeAnimations = enabled;
        update();
    });
}

bool Motion::reduced() const
{
    return m_override.value_or(m_reduced);
}

void Motion::setOverride(std::optional<bool> reduced)
{
    const bool before = this->reduced();
    m_override = reduced;
    if (this->reduced() != before)
        Q_EMIT reducedChanged(this->reduced());
}

bool Motion::resolve(const Inputs &inputs)
{
    const QByteArray env = inputs.environment.trimmed();
    if (env == "1")
        return true;
    if (env == "0")
        return false;
    // 0 means "no preference", which leaves the question to the desktop's own switch.
    if (inputs.portal == 1u)
        return true;
    return inputs.gnomeAnimations == false;
}

void Motion::readPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"),
                new PortalListener(
                    [this](const QString &group, const QString &key, const QVariant &value) {
                        portalSettingChanged(group, key, value);
                    },
                    this),
                SLOT(settingChanged(QDBusMessage)));

    auto ask = [this, bus](const QString &method) mutable {
        QDBusMessage call
            = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, method);
        call << appearance << reducedMotionKey;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, portalTimeoutMs), this);
        return watcher;
    };
    auto *watcher = ask(QStringLiteral("ReadOne"));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ask](QDBusPendingCallWatcher *w) mutable {
                w->deleteLater();
                QDBusPendingReply<QDBusVariant> reply = *w;
                if (reply.isError()) {
                    // Portals before version 2 only know Read.
                    if (reply.error().type() != QDBusError::UnknownMethod)
                        return;
                    auto *old = ask(QStringLiteral("Read"));
                    connect(old, &QDBusPendingCallWatcher::finished, this,
                            [this](QDBusPendingCallWatcher *o) {
                                o->deleteLater();
                                QDBusPendingReply<QDBusVariant> answer = *o;
                                if (!answer.isError())
                                    portalSettingChanged(appearance, reducedMotionKey,
                                                         unwrap(answer.value().variant()));
                            });
                    return;
                }
                portalSettingChanged(appearance, reducedMotionKey, unwrap(reply.value().variant()));
            });
}

void Motion::portalSettingChanged(const QString &group, const QString &key, const QVariant &value)
{
    if (group == appearance && key == reducedMotionKey) {
        bool ok = false;
        const uint answer = value.toUInt(&ok);
        m_inputs.portal = ok ? std::optional<uint>(answer) : std::nullopt;
    } else if (group == gnomeInterface && key == gnomeAnimationsKey
               && value.metaType().id() == QMetaType::Bool) {
        m_inputs.gnomeAnimations = value.toBool();
    } else {
        return;
    }
    update();
}

void Motion::update()
{
    const bool before = reduced();
    m_reduced = resolve(m_inputs);
    if (reduced() != before)
        Q_EMIT reducedChanged(reduced());
}

#include "Motion.moc"
