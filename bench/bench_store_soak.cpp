// The store's refresh loop over hours of fake time: the time of one quiet refresh, and whether
// the memory in use grows with the number of refreshes (it must not).

#include "OrvaneStore.h"

#include "Badge.h"
#include "Clock.h"
#include "Notifier.h"
#include "Samples.h"
#include "ScriptedSource.h"
#include "SilentDesktop.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

// Counts only bytes in live allocations. Memory that has been freed but is still kept by the
// allocator is left out, so growth here means blocks that nobody gave back.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

// The second field of statm is the resident set in pages, counted here as 4096 bytes each: 5,000
// pages give 20,480,000 bytes. An unreadable file or a short line gives 0 instead of an error.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

// A session like a real one: conversations, some unread, campaigns, a status, every period.
struct Session
{
    // The shared clock, notifier and badge and the source's answers are all set before the store
    // starts, so its first refresh already meets the fakes and finds data.
    Session()
    {
        Clock::setShared(&clock);
        Notifier::setShared(&notifier);
        Badge::setShared(&badge);
        source->setRecording(false);
        QList<InboxItem> items;
        // The second argument cycles through 0, 1 and 2, so 14 of the 40 conversations get 0 and
        // 13 each get 1 and 2.
        for (int i = 0; i < 40; ++i)
            items.append(Samples::conversation(QStringLiteral("i%1").arg(i), i % 3));
        source->answer("inbox", Samples::page(items));
        QList<Campaign> campaigns;
        for (int i = 0; i < 12; ++i)
            campaigns.append(Samples::campaign(QStringLiteral("c%1").arg(i)));
        source->answer("campaigns", campaigns);
        source->answer("status", Samples::linkedin());
        source->answer("summary", Samples::totals(42));
        source->answer("supportTickets",
                       QList{Samples::ticket("t1", "2025-03-01T09:00:00Z", true)});
        for (const auto period : StatsPeriods::allCases)
            (void)store.want(period);
        store.start();
    }
    // The store stops while the fakes are still shared. The shared pointers are then cleared
    // because they point at members of this session, which are destroyed right after this body.
    ~Session()
    {
        store.stop();
        Badge::setShared(nullptr);
        Notifier::setShared(nullptr);
        Clock::setShared(nullptr);
    }
    // Time moves in separate steps of one minute, not in one leap, so 1,000 steps cover 16 hours
    // and 40 minutes of fake time.
    void quietRefreshes(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.advance(60s);
    }

    // The order of these members matters: the store is built from the source, so it comes after
    // it, and being last it is destroyed first, while the clock, notifier and badge still exist.
    FakeClock clock;
    SilentNotifier notifier;
    SilentBadge badge;
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    OrvaneStore store{source, false};
};

// The session is built outside the timed loop, so its set-up does not count. One iteration is one
// refresh, which makes the items per second refreshes per second.
void BM_QuietRefresh(benchmark::State &state)
{
    Session session;
    for (auto _ : state)
        session.quietRefreshes(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuietRefresh);

void BM_QuietRefreshSoak(benchmark::State &state)
{
    for (auto _ : state) {
        Session session;
        session.quietRefreshes(1'000); // every cache and pool has its size now
        const qint64 heapBefore = heapInUse();
        const qint64 rssBefore = residentBytes();
        session.quietRefreshes(10'000);
        // Both windows are measured inside one session, so neither set-up nor tear-down enters the
        // difference. A growth of 50,000 bytes would show as 5 bytes per refresh.
        const qint64 heapGrowth = heapInUse() - heapBefore;
        const qint64 rssGrowth = residentBytes() - rssBefore;
        state.counters["heap_growth_bytes"] = double(heapGrowth);
        state.counters["rss_growth_bytes"] = double(rssGrowth);
        state.counters["heap_growth_per_refresh"] = double(heapGrowth) / 10'000;
        std::printf("10,000 quiet refreshes: heap in use grew by %lld bytes, resident set by %lld "
                    "bytes\n",
                    static_cast<long long>(heapGrowth), static_cast<long long>(rssGrowth));
        // A second window: growth that comes with the count would double here.
        const qint64 heapMiddle = heapInUse();
        session.quietRefreshes(10'000);
        std::printf("the next 10,000: heap in use grew by %lld bytes\n",
                    static_cast<long long>(heapInUse() - heapMiddle));
    }
}
// One pass already makes 21,000 refreshes. Without the fixed count the library could repeat the
// whole body to fill its minimum time, and the counters would keep only the last pass.
BENCHMARK(BM_QuietRefreshSoak)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object is made before any session and outlives them all.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
