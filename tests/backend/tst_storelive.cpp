/*
 * Answers are registered by method and path on the fake backend, a LiveSource is pointed at its
 * URL with a coroutine that supplies the token, and the store is built on that source. The answers
 * have to be in place before the refresh, because the store's requests go out during it.
 * Afterwards the checks look from both ends: at what the store and the desktop badge now show, and
 * at the requests the fake backend recorded.
 */
#include "FakeBackend.h"
#include "FakeDesktop.h"
#include "LiveSource.h"
#include "OrvaneStore.h"
#include "Outcome.h"
#include "Samples.h"

#include <QtTest>

// The store over the real backend client, against the fake backend on loopback: one refresh
// must fill every part of the store from what the server answered, with the bearer token.
class StoreLiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void refreshFillsTheStore()
    {
        FakeDesktop desktop;
        FakeBackend backend;
        // Of the two conversations, i1 alone is built with the extra 2. The store's unread count
        // and the badge are both expected to be 1, so they do not simply carry that 2 over.
        backend.on("GET", QStringLiteral("/v1/linkedin/inbox"),
                   FakeBackend::Answer::json(
                       Wire::encode(Samples::page({Samples::conversation(QStringLiteral("i1"), 2),
                                                   Samples::conversation(QStringLiteral("i2"))}))));
        // One path serves two requests: with a "summary" query item it answers the totals, which
        // end up as history()->invites == 9, and otherwise the campaign list.
        backend.on("GET", QStringLiteral("/v1/linkedin/campaigns"),
                   FakeBackend::Responder([](const FakeBackend::Request &request) {
                       if (request.queryItems().hasQueryItem(QStringLiteral("summary")))
                           return FakeBackend::Answer::json(
                               "{\"summary\":" + Wire::encode(Samples::totals(9)) + "}");
                       return FakeBackend::Answer::json(
                           "{\"campaigns\":["
                           + Wire::encode(Samples::campaign(QStringLiteral("c1"))) + "]}");
                   }));
        backend.on("GET", QStringLiteral("/v1/linkedin"),
                   FakeBackend::Answer::json(Wire::encode(Samples::linkedin())));

        auto source = std::make_shared<LiveSource>(
            backend.url(), []() -> QCoro::Task<QString> { co_return QStringLiteral("token-1"); });
        OrvaneStore store(source, false);
        const auto done = outcomeOf(store.refresh(false));
        QVERIFY(done.done);

        QCOMPARE(store.inbox().size(), 2);
        QCOMPARE(store.inbox().first().id, QStringLiteral("i1"));
        QCOMPARE(store.unreadCount(), 1);
        QCOMPARE(store.campaigns().size(), 1);
        QCOMPARE(store.campaigns().first().id, QStringLiteral("c1"));
        QVERIFY(store.status().has_value());
        QCOMPARE(store.status()->status, QStringLiteral("ok"));
        QVERIFY(store.history().has_value());
        QCOMPARE(store.history()->invites, 9);
        QCOMPARE(store.error(), std::nullopt);
        QCOMPARE(desktop.badge.last(), 1);

        QVERIFY(!backend.requests().isEmpty());
        for (const auto &request : backend.requests())
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
        // The responder above answers a summary request whatever its range, so filled history
        // alone would not show which range was asked for; the recorded query has to be searched.
        const auto history = std::find_if(
            backend.requests().cbegin(), backend.requests().cend(), [](const auto &request) {
                return request.queryItems().queryItemValue(QStringLiteral("days"))
                    == QStringLiteral("364");
            });
        QVERIFY(history != backend.requests().cend());
    }
};

QTEST_GUILESS_MAIN(StoreLiveTest)
#include "tst_storelive.moc"
