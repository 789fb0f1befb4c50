// Every #include under src/ against the order the libraries may link in: a folder includes
// only headers of the folders below it. The platform folder holds two libraries, its core and
// its desktop layers; which names are core comes from its own CMakeLists.txt.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString core = QStringLiteral("platform-core");

// The screens, above the kit. One screen includes another only where the other is part of it
// (an editor it embeds, a card it shows), and each such edge is listed below.
const QStringList screens{"sequence", "linkedin", "home",  "people", "campaigns",
                          "inbox",    "signin",   "intro", "tour",   "onboarding"};

QHash<QString, QSet<QString>> screenEdges()
{
    return {
        // The connect card shown while LinkedIn is not connected.
        {QStringLiteral("home"), {QStringLiteral("linkedin")}},
        {QStringLiteral("people"), {QStringLiteral("linkedin")}},
        // The campaign screens embed the sequence editor and the people picker.
        {QStringLiteral("campaigns"), {QStringLiteral("sequence"), QStringLiteral("people")}},
        // The first-campaign step opens the new-campaign sheet and shows a playbook's steps;
        // the connect step shows the LinkedIn tile.
        {QStringLiteral("onboarding"),
         {QStringLiteral("campaigns"), QStringLiteral("sequence"), QStringLiteral("linkedin")}},
    };
}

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
    // The screens' own footing below them: the editor and the tour hold no store.
    const QSet<QString> withStore = with(platform, {"design", "store", "model"});
    for (const QString &screen : screens)
        edges[screen] = withStore;
    edges[QStringLiteral("sequence")] = with(platform, {"design", "model"});
    edges[QStringLiteral("tour")] = with(platform, {"design", "model"});
    edges[QStringLiteral("signin")].insert(QStringLiteral("backend"));
    const auto between = screenEdges();
    for (auto it = between.cbegin(); it != between.cend(); ++it)
        edges[it.key()] += it.value();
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

// Each include of a header of another room, as the file that has it, its room and the other.
struct Include
{
    QString path;
    QString room;
    QString header;
    QString other;
};

QList<Include> includes(const Tree &tree)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QList<Include> found;
    for (const auto &[path, room] : tree.files) {
        auto matches = include.globalMatch(readAll(path));
        while (matches.hasNext()) {
            const QString header = QFileInfo(matches.next().captured(1)).fileName();
            const auto other = tree.owner.constFind(header);
            // Generated files (moc, ui) and headers from outside src/ are not ours to judge.
            if (other == tree.owner.cend() || *other == room)
                continue;
            found.append({path, room, header, *other});
        }
    }
    return found;
}

// "file: room includes header (other room)" for each include the order forbids.
QStringList violations(const QString &src)
{
    const auto edges = allowedEdges();
    const Tree tree = scan(src);
    QStringList found;
    for (const auto &[path, room] : tree.files) {
        if (!edges.contains(room))
            found << QStringLiteral("%1: the room %2 has no place in the order")
                         .arg(QDir(src).relativeFilePath(path), room);
    }
    for (const Include &include : includes(tree)) {
        if (edges.contains(include.room) && !edges.value(include.room).contains(include.other))
            found << QStringLiteral("%1: %2 includes %3 (%4)")
                         .arg(QDir(src).relativeFilePath(include.path), include.room,
                              include.header, include.other);
    }
    found.sort();
    return found;
}

// A copy of the tree's sources under `to`, for planting an include in.
bool copySources(const QString &from, const QString &to)
{
    QDirIterator it(from, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.txt")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString copy = to + u'/' + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(copy).path());
        if (!QFile::copy(path, copy))
            return false;
    }
    return true;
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
    void everyScreenEdgeIsNeeded();
    void plantedScreenIncludes_data();
    void plantedScreenIncludes();

private:
    // One copy of the real tree for all the planted rows; each row takes its file out again.
    std::unique_ptr<QTemporaryDir> m_copy;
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

// A screen-to-screen edge is listed only while some include needs it: the table says what the
// design needs, not what the code once did.
void LayeringTest::everyScreenEdgeIsNeeded()
{
    const Tree tree = scan(QStringLiteral(VELTO_SOURCE_DIR "/src"));
    QSet<QString> used;
    for (const Include &include : includes(tree))
        used.insert(include.room + QStringLiteral(" -> ") + include.other);
    const auto listed = screenEdges();
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        QVERIFY2(screens.contains(it.key()), qPrintable(it.key()));
        for (const QString &other : it.value()) {
            const QString edge = it.key() + QStringLiteral(" -> ") + other;
            QVERIFY2(screens.contains(other), qPrintable(edge));
            QVERIFY2(used.contains(edge), qPrintable(edge + QStringLiteral(" is listed unused")));
        }
    }
}

void LayeringTest::plantedScreenIncludes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("the tour includes the editor") << "tour/Planted.cpp"
                                                  << "StepEdits.h" << false;
    QTest::newRow("the inbox includes the campaign list") << "inbox/Planted.cpp"
                                                          << "CampaignsView.h" << false;
    QTest::newRow("the people picker includes Home") << "people/Planted.h"
                                                     << "TodayView.h" << false;
    QTest::newRow("the editor includes the LinkedIn sheet") << "sequence/Planted.cpp"
                                                            << "LinkedinSignInSheet.h" << false;
    QTest::newRow("sign-in includes the intro") << "signin/Planted.cpp"
                                                << "IntroView.h" << false;
    QTest::newRow("campaigns include the inbox") << "campaigns/Planted.cpp"
                                                 << "InboxView.h" << false;
    QTest::newRow("Home shows the connect card") << "home/Planted.cpp"
                                                 << "ConnectCard.h" << true;
    QTest::newRow("onboarding opens the new-campaign sheet") << "onboarding/Planted.cpp"
                                                             << "NewCampaignSheet.h" << true;
    QTest::newRow("the shell hosts the tour") << "shell/Planted.cpp"
                                              << "WelcomeTour.h" << true;
}

// The real tree, copied, with one include planted: a screen reaching into a screen it does not
// list is flagged, and nothing else is.
void LayeringTest::plantedScreenIncludes()
{
    QFETCH(QString, file);
    QFETCH(QString, header);
    QFETCH(bool, allowed);

    if (!m_copy) {
        m_copy = std::make_unique<QTemporaryDir>();
        QVERIFY(m_copy->isValid());
        QVERIFY(copySources(QStringLiteral(VELTO_SOURCE_DIR "/src"), m_copy->filePath("src")));
    }
    const QString src = m_copy->filePath(QStringLiteral("src"));
    QVERIFY(violations(src).isEmpty());
    const QString planted = src + u'/' + file;
    QVERIFY(write(planted, "#include \"" + header.toUtf8() + "\"\n"));
    const auto takeOut = qScopeGuard([&] { QFile::remove(planted); });
    const QStringList found = violations(src);
    if (allowed) {
        QCOMPARE(found, QStringList());
    } else {
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().startsWith(file + QStringLiteral(": ")), qPrintable(found.first()));
    }
}

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
