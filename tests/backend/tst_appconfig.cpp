/*
 * Checks that AppConfig takes its values from the build and from environment variables, and which
 * launches count as demo. The URL and key tests set variables in this process and read the result
 * back at once. The demo test can't change the arguments this process was started with, so it
 * starts the same binary again with a marker variable set. main looks for that marker first: with
 * it the process prints one word and quits, without it the tests run.
 */
#include "AppConfig.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>

namespace {

// Set by the test itself when it starts a copy of itself to read launchInDemo with other
// launch arguments.
constexpr const char *printDemo = "VELTO_TEST_PRINT_DEMO";

// The variables these tests set, which cleanup() removes again.
const char *const variables[] = {"VELTO_API_URL", "VELTO_AUTH_URL", "VELTO_AUTH_KEY", "VELTO_DEMO"};

// A null string removes the variable, while an empty one sets it to an empty value. The rows
// written as "" are empty but not null, so they test a variable that is set and blank.
void setOrUnset(const char *name, const QString &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value.toUtf8());
}

} // namespace

class AppConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each data row as well as after each plain test, so a value set for
    // one row can't leak into the next.
    void cleanup()
    {
        for (const char *name : variables)
            qunsetenv(name);
    }

    // The build keys reach the program through the resource (a resource of a static library
    // is easily lost at link time).
    void buildValues()
    {
        // The BUILD_ macros must be string literals, because QStringLiteral accepts nothing else.
        QCOMPARE(AppConfig::value(AppConfig::apiURLKey), QStringLiteral(BUILD_API_URL));
        QCOMPARE(AppConfig::value(AppConfig::supabaseURLKey), QStringLiteral(BUILD_SUPABASE_URL));
        QCOMPARE(AppConfig::value(AppConfig::supabaseAnonKeyKey),
                 QStringLiteral(BUILD_SUPABASE_ANON_KEY));
        // A key nobody defined gives an empty string.
        QCOMPARE(AppConfig::value("VeltoSomethingElse"), QString());
    }

    void apiURL_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QUrl>("expected"); // empty: the built-in fallback

        QTest::newRow("empty") << "" << QUrl();
        QTest::newRow("only whitespace") << " \t\n " << QUrl();
        QTest::newRow("unparsable") << "https://api velto.example" << QUrl();
        // Without a scheme this parses as a relative path, so there is no host to call.
        QTest::newRow("bare name") << "api.velto.example" << QUrl();
        QTest::newRow("scheme without host") << "https://" << QUrl();
        QTest::newRow("path without host") << "/v1" << QUrl();
        // Blanks around the address are dropped, while a blank inside it, as in "unparsable",
        // makes the whole setting unusable.
        QTest::newRow("spaces and newline around") << "  https://api.velto.example \n"
                                                   << QUrl("https://api.velto.example");
        // The path and its final slash must come through unchanged.
        QTest::newRow("with a path")
            << "https://api.velto.example/api/" << QUrl("https://api.velto.example/api/");
        QTest::newRow("loopback with port")
            << "http://127.0.0.1:8123" << QUrl("http://127.0.0.1:8123");
    }
    void apiURL()
    {
        QFETCH(QString, setting);
        QFETCH(QUrl, expected);
        qputenv("VELTO_API_URL", setting.toUtf8());
        // An empty expected URL stands for the fallback, so the rows needn't repeat its address.
        QCOMPARE(AppConfig::apiURL(), expected.isEmpty() ? AppConfig::fallbackAPIURL() : expected);
    }

    // `present` is about the URL alone; `configured` needs a usable URL and a key that isn't
    // blank.
    void authentication_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key"); // null: the variable is not set
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("configured");

        QTest::newRow("url and key") << "https://auth.velto.example"
                                     << "anon-key" << true << true;
        QTest::newRow("key empty") << "https://auth.velto.example"
                                   << "" << true << false;
        QTest::newRow("key blank") << "https://auth.velto.example"
                                   << "  \n"
                                   << true << false;
        QTest::newRow("url without host") << "auth.velto.example"
                                          << "anon-key" << false << false;
        QTest::newRow("url empty") << ""
                                   << "anon-key" << false << false;
        QTest::newRow("url padded") << "\thttps://auth.velto.example/ "
                                    << " anon-key " << true << true;
    }
    void authentication()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(bool, present);
        QFETCH(bool, configured);
        setOrUnset("VELTO_AUTH_URL", url);
        setOrUnset("VELTO_AUTH_KEY", key);
        QCOMPARE(AppConfig::supabaseURL().has_value(), present);
        QCOMPARE(AppConfig::authConfigured(), configured);
        // QCOMPARE leaves the test on a mismatch, so the optional is known to hold a URL here.
        if (present)
            QCOMPARE(AppConfig::supabaseURL()->toString(), url.trimmed());
        if (!key.isNull())
            QCOMPARE(AppConfig::value(AppConfig::supabaseAnonKeyKey), key.trimmed());
    }

    // Only the exact argument "-demo" or the exact value "1" counts, and the argument wins over a
    // "0" in the environment.
    void launchInDemo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment"); // VELTO_DEMO; null: not set
        QTest::addColumn<bool>("demo");

        QTest::newRow("nothing") << QStringList() << QString() << false;
        QTest::newRow("argument") << QStringList{"-demo"} << QString() << true;
        QTest::newRow("argument among others")
            << QStringList{"-x", "-demo", "y"} << QString() << true;
        QTest::newRow("two dashes") << QStringList{"--demo"} << QString() << false;
        QTest::newRow("argument with more") << QStringList{"-demo=1"} << QString() << false;
        QTest::newRow("environment 1") << QStringList() << "1" << true;
        QTest::newRow("environment true") << QStringList() << "true" << false;
        QTest::newRow("environment 1 and a space") << QStringList() << "1 " << false;
        QTest::newRow("environment 0, argument") << QStringList{"-demo"} << "0" << true;
    }
    void launchInDemo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(bool, demo);
        QProcess copy;
        // Starting from this process's environment lets the copy share its home and test settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(printDemo, "1");
        env.remove("VELTO_DEMO");
        if (!environment.isNull())
            env.insert("VELTO_DEMO", environment);
        copy.setProcessEnvironment(env);
        copy.start(QCoreApplication::applicationFilePath(), arguments);
        // False if the copy never started or is still running after ten seconds.
        QVERIFY(copy.waitForFinished(10000));
        // trimmed() takes off the line end that puts adds.
        QCOMPARE(copy.readAllStandardOutput().trimmed(), demo ? QByteArray("true") : "false");
    }
};

int main(int argc, char **argv)
{
    // This comes before QTest::qExec, which would try to read arguments such as "-x" as its own
    // options.
    if (qEnvironmentVariableIsSet(printDemo)) {
        QCoreApplication app(argc, argv);
        std::puts(AppConfig::launchInDemo() ? "true" : "false");
        return 0;
    }
    QCoreApplication app(argc, argv);
    AppConfigTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appconfig.moc"
