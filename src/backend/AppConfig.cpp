/*
 * Answers which addresses, keys and launch mode the program runs with. value() asks the
 * environment first and the build resource second, and the URL getters parse what it returns. An
 * API address that is missing or malformed gives way to a compiled-in fallback, while a missing
 * service address is reported as nullopt, which makes authConfigured() false. The resource is read
 * once and kept; the environment is looked at on every call.
 */
#include "AppConfig.h"

#include "Text.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace AppConfig {

namespace {

// The build configuration, written by CMake into the resource ":/velto/build-config.json".
const QJsonObject &buildValues()
{
    static const QJsonObject values = [] {
        QFile file(QStringLiteral(":/velto/build-config.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return values;
}

const char *overrideVariable(const char *key)
{
    const QByteArrayView k(key);
    if (k == apiURLKey)
        return "VELTO_API_URL";
    if (k == supabaseURLKey)
        return "VELTO_AUTH_URL";
    if (k == supabaseAnonKeyKey)
        return "VELTO_AUTH_KEY";
    return nullptr;
}

std::optional<QUrl> urlValue(const char *key)
{
    const QString text = value(key);
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // The host test rejects an address typed without a scheme: "localhost:8080" parses as scheme
    // "localhost" with path "8080".
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

QString value(const char *key)
{
    // A variable that is set but empty still wins, so it blanks the build key.
    if (const char *variable = overrideVariable(key);
        variable && qEnvironmentVariableIsSet(variable))
        return Text::trimWhiteSpace(qEnvironmentVariable(variable));
    const QJsonValue v = buildValues().value(QLatin1String(key));
    return v.isString() ? Text::trimWhiteSpace(v.toString()) : QString();
}

QUrl fallbackAPIURL()
{
    return QUrl(QStringLiteral(VELTO_FALLBACK_API_URL));
}

QUrl apiURL()
{
    return urlValue(apiURLKey).value_or(fallbackAPIURL());
}

std::optional<QUrl> supabaseURL()
{
    return urlValue(supabaseURLKey);
}

bool authConfigured()
{
    return supabaseURL().has_value() && !value(supabaseAnonKeyKey).isEmpty();
}

const QUrl &authCallback()
{
    static const QUrl url(QStringLiteral("velto://auth-callback"));
    return url;
}

const QUrl &website()
{
    static const QUrl url(QStringLiteral(VELTO_WEBSITE_URL));
    return url;
}

bool launchInDemo()
{
    // The argument list needs an application object; before one exists only VELTO_DEMO counts.
    const QStringList args
        = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if (args.mid(1).contains(QStringLiteral("-demo")))
        return true;
    return qEnvironmentVariable("VELTO_DEMO") == QLatin1String("1");
}

} // namespace AppConfig
