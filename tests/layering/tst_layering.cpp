// Every #include under src/ against the order the libraries may link in: a folder includes
// only headers of the folders below it. The platform folder holds two libraries, its core and
// its desktop layers; which names are core comes from its own CMakeLists.txt.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString core = QStringLiteral("platform-core");

// What each room may include besides itself; the shell hosts every screen.
QHash<QString, QSet<QString>> allowedEdges()
{
    const QSet<QString> platform{core, QStringLiteral("platform")};
    const auto with = [](QSet<QString> set, std::initializer_list<const char *> more) {
        for (const char *name : more)
            set.insert(QString::fromLatin1(name));
        return set;
    };
    QHash<QString, QSet<QString>> edges;
    edges[core] = {};
    edges[QStringLiteral("platform")] = {core};
    edges[QStringLiteral("model")] = {core};
    edges[QStringLiteral("store")] = {QStringLiteral("model"), core};
    edges[QStringLiteral("backend")] = with(platform, {"store", "model"});
    edges[QStringLiteral("design")] = with(platform, {"model"});
    edges[QStringLiteral("sequence")] = with(platform, {"design", "model"});
    edges[QStringLiteral("linkedin")] = with(platform, {"design", "store", "model"});
    edges[QStringLiteral("home")] = with(platform, {"linkedin", "design", "store", "model"});
    edges[QStringLiteral("people")] = with(platform, {"linkedin", "design", "store", "model"});
    edges[QStringLiteral("inbox")] = with(platform, {"design", "store", "model"});
    edges[QStringLiteral("campaigns")]
        = with(platform, {"sequence", "people", "design", "store", "model"});
    edges[QStringLiteral("signin")] = with(platform, {"backend", "design", "store", "model"});
    edges[QStringLiteral("intro")] = with(platform, {"design", "store", "model"});
    edges[QStringLiteral("tour")] = with(platform, {"sequence", "design", "model"});
    edges[QStringLiteral("onboarding")]
        = with(platform, {"campaigns", "linkedin", "sequence", "design", "store", "model"});
    QSet<QString> everything = platform;
    for (auto it = edges.cbegin(); it != edges.cend(); ++it)
        everything.insert(it.key());
    edges[QStringLiteral("shell")] = everything;
    return edges;
}

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The names the platform's CMakeLists.txt lists as its core ("set(core_names A B C)").
QSet<QString> coreNames(const QString &src)
{
    static const QRegularExpression list(QStringLiteral("set\\(\\s*core_names([^)]*)\\)"));
    const auto match = list.match(readAll(src + QStringLiteral("/platform/CMakeLists.txt")));
    QSet<QString> names;
    if (match.hasMatch())
        for (const QString &name : match.captured(1).split(
                 QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            names.insert(name);
    return names;
}

struct Tree
{
    // Header file name -> the room it belongs to.
    QHash<QString, QString> owner;
    // Every source file with its room.
    QList<std::pair<QString, QString>> files;
};

Tree scan(const QString &src)
{
    const QSet<QString> coreFiles = coreNames(src);
    Tree tree;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(src).relativeFilePath(path);
        QString room = relative.section(u'/', 0, 0);
        if (room == u"platform" && coreFiles.contains(QFileInfo(path).completeBaseName()))
            room = core;
        tree.files.append({path, room});
        if (path.endsWith(u".h"))
            tree.owner.insert(QFileInfo(path).fileName(), room);
    }
    return tree;
}

// "file: room includes header (other room)" for each include the order forbids.
QStringList violations(const QString &src)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    const auto edges = allowedEdges();
    const Tree tree = scan(src);
    QStringList found;
    for (const auto &[path, room] : tree.files) {
        if (!edges.contains(room)) {
            found << QStringLiteral("%1: the room %2 has no place in the order")
                         .arg(QDir(src).relativeFilePath(path), room);
            continue;
        }
        auto matches = include.globalMatch(readAll(path));
        while (matches.hasNext()) {
            const QString header = QFileInfo(matches.next().captured(1)).fileName();
            const auto other = tree.owner.constFind(header);
            // Generated files (moc, ui) and headers from outside src/ are not ours to judge.
            if (other == tree.owner.cend() || *other == room)
                continue;
            if (!edges.value(room).contains(*other))
                found << QStringLiteral("%1: %2 includes %3 (%4)")
                             .arg(QDir(src).relativeFilePath(path), room, header, *other);
        }
    }
    found.sort();
    return found;
}

bool write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class LayeringTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sourcesFollowTheOrder();
    void plantedIncludes_data();
    void plantedIncludes();
};

void LayeringTest::sourcesFollowTheOrder()
{
    const QString src = QStringLiteral(VELTO_SOURCE_DIR "/src");
    QVERIFY(!coreNames(src).isEmpty());
    const QStringList found = violations(src);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void LayeringTest::plantedIncludes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("model includes the store") << "model/Record.h"
                                              << "Store.h" << false;
    QTest::newRow("store includes the model") << "store/Store.cpp"
                                              << "Record.h" << true;
    QTest::newRow("store includes a desktop layer") << "store/Store.cpp"
                                                    << "Tray.h" << false;
    QTest::newRow("store includes a core layer") << "store/Store.cpp"
                                                 << "Clock.h" << true;
    QTest::newRow("core includes a desktop layer") << "platform/Clock.cpp"
                                                   << "Tray.h" << false;
    QTest::newRow("design includes the store") << "design/Kit.cpp"
                                               << "Store.h" << false;
    QTest::newRow("a screen includes the backend") << "inbox/Inbox.cpp"
                                                   << "Client.h" << false;
    QTest::newRow("sign-in includes the backend") << "signin/SignIn.cpp"
                                                  << "Client.h" << true;
    QTest::newRow("home includes a screen above") << "home/Home.cpp"
                                                  << "Inbox.h" << false;
    QTest::newRow("shell includes a screen") << "shell/Shell.cpp"
                                             << "Inbox.h" << true;
    QTest::newRow("an unknown room") << "extra/Thing.cpp"
                                     << "Record.h" << false;
}

// A small tree with one include planted: the checker must flag exactly the forbidden ones.
void LayeringTest::plantedIncludes()
{
    QFETCH(QString, file);
    QFETCH(QString, header);
    QFETCH(bool, allowed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString src = dir.filePath(QStringLiteral("src"));
    QVERIFY(write(src + "/platform/CMakeLists.txt", "set(core_names Clock)\n"));
    for (const char *path :
         {"platform/Clock.h", "platform/Clock.cpp", "platform/Tray.h", "model/Record.h",
          "store/Store.h", "store/Store.cpp", "backend/Client.h", "design/Kit.cpp", "home/Home.cpp",
          "inbox/Inbox.h", "inbox/Inbox.cpp", "signin/SignIn.cpp", "shell/Shell.cpp"})
        QVERIFY(write(src + u'/' + QLatin1String(path), "#pragma once\n"));
    QVERIFY(violations(src).isEmpty());

    QVERIFY(write(src + u'/' + file, "#include \"" + header.toUtf8() + "\"\n"));
    QCOMPARE(violations(src).isEmpty(), allowed);
}

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
