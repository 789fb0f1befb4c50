// Reading a large inbox answer into records against parsing the same bytes alone. Target: the
// typed decode costs at most 1.3 times the parse.
#include "InboxItem.h"

#include <QJsonDocument>

#include "SampleNames.h"
#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int conversations = 10000;

// Counts back from a fixed moment instead of the current time, so the answer has the same bytes on
// every run. stampAt(90) gives 2025-03-05T08:30:00.000Z.
QString stampAt(int minutesAgo)
{
    const QDateTime base(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC);
    return base.addSecs(-60LL * minutesAgo).toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'");
}

// An answer shaped like the backend's: names with accents, titles, companies, timestamps,
// about half of the optional fields present, and a few keys the app does not read.
QByteArray inboxAnswer()
{
    const QStringList &first = SampleNames::first();
    const QStringList &last = SampleNames::last();
    const QStringList &titles = SampleNames::titles();
    const QStringList &companies = SampleNames::companies();
    static const QStringList states{"replied", "messaged", "accepted", "invited",
                                    "queued",  "finished", "cancelled"};

    InboxPage page;
    page.unreadKnown = true;
    // These counts are plain payload, not totals of the items below.
    page.counts = {{u"all"_qs, conversations}, {u"unread"_qs, 812}, {u"replied"_qs, 1904}};
    page.items.reserve(conversations);
    for (int i = 0; i < conversations; ++i) {
        InboxItem item;
        // Pads both numbers to a fixed width so that each id has the shape and length of a UUID: i
        // = 1 gives 9f1c0001-2b7e-4c1a-8d3e-000000007919. Four hex digits are enough up to 65,535
        // conversations.
        item.id = QStringLiteral("9f1c%1-2b7e-4c1a-8d3e-%2")
                      .arg(i, 4, 16, QLatin1Char('0'))
                      .arg(i * 7919, 12, 10, QLatin1Char('0'));
        item.personName = first[i % first.size()] + u' ' + last[(i / 3) % last.size()];
        // The optional fields go missing at different intervals, here every fifth item and below
        // every fourth or sixth, so the decoder meets many mixes of present and absent members.
        if (i % 5 != 0)
            item.title = titles[i % titles.size()];
        if (i % 4 != 0)
            item.company = companies[(i / 2) % companies.size()];
        item.profileUrl
            = QStringLiteral("https://www.linkedin.com/in/%1-%2-%3")
                  .arg(first[i % first.size()].toLower(), last[(i / 3) % last.size()].toLower())
                  .arg(i);
        item.state = states[i % states.size()];
        if (i % 6 != 5) {
            item.campaignId = QStringLiteral("c%1").arg(i % 9);
            item.campaignName = QStringLiteral("Campaign %1: competitor commenters").arg(i % 9);
        }
        item.unread = i % 11 == 0 ? 2 : 0;
        // Item i is 3i minutes old, so the list runs from newest to oldest. The offsets below keep
        // each history in order: created 5 days before the last event, invited 4, accepted 3 and
        // messaged 2.
        item.lastAt = stampAt(i * 3);
        if (i % 3 == 0)
            item.avatarUrl = QStringLiteral("https://media.example.test/avatars/%1.jpg").arg(i);
        item.invitedAt = stampAt(i * 3 + 5760);
        if (i % 2 == 0)
            item.acceptedAt = stampAt(i * 3 + 4320);
        if (i % 2 == 0)
            item.messagedAt = stampAt(i * 3 + 2880);
        if (item.state == u"replied")
            item.repliedAt = item.lastAt;
        item.createdAt = stampAt(i * 3 + 7200);
        page.items.append(item);
    }
    // The replacement below searches for the exact bytes of the key and its colon, so it depends
    // on the encoder writing no space between them; with one, nothing would be inserted.
    QByteArray json = Wire::encode(page);
    // Members the backend sends that the app ignores.
    json.replace(R"("state":)", R"("source":{"kind":"campaign","weight":0.5},"state":)");
    return json;
}

// Built on the first call and then shared, so both cases read the same bytes. main asks for the
// size before the run, which keeps the building out of the measured time.
const QByteArray &answer()
{
    static const QByteArray bytes = inboxAnswer();
    return bytes;
}

void parseOnly(benchmark::State &state)
{
    for (auto _ : state) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(answer(), &error);
        // SkipWithError does not leave the function; it marks the run as failed and the loop stops
        // at its next check. TimesReporter keeps no time for a failed run, so main then prints no
        // ratio.
        if (error.error != QJsonParseError::NoError)
            state.SkipWithError("the answer does not parse");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

void typedDecode(benchmark::State &state)
{
    // The page is destroyed inside the loop, as the document is in parseOnly, so both times
    // include freeing the result.
    for (auto _ : state) {
        const InboxPage page = Wire::decode<InboxPage>(answer());
        if (page.items.size() != conversations)
            state.SkipWithError("wrong number of conversations");
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("QJsonDocument::fromJson", parseOnly)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Wire::decode<InboxPage>", typedDecode)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    std::printf("InboxPage of %d conversations, %lld bytes\n", conversations,
                static_cast<long long>(answer().size()));
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The names must match the registered ones exactly. Looking up an absent name yields 0, which
    // the check below turns into no ratio line. With 10 ms for the parse and 12 ms for the decode
    // the ratio is 1.20 and the target is met.
    const double parse = reporter.seconds["QJsonDocument::fromJson"];
    const double decode = reporter.seconds["Wire::decode<InboxPage>"];
    if (parse > 0 && decode > 0) {
        const double ratio = decode / parse;
        std::printf("typed decode / parse alone: %.2f (target at most 1.30: %s)\n", ratio,
                    ratio <= 1.3 ? "met" : "missed");
    }
    // A missed target is only printed; the exit code stays 0.
    return 0;
}
