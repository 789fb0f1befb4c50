// The inbox's two costs that grow with the account: one keystroke of search over 5,000
// conversations (filtering and repainting the list), and opening a 2,000-message thread
// (grouping by day, measuring what is on screen, the first paint). Each is printed beside a
// bare model reset of the same number of rows in a plain list view, in the same run, and
// against its budget: 8 ms a keystroke, 30 ms an opening.
#include "Badge.h"
#include "Clock.h"
#include "ConversationList.h"
#include "ConversationPane.h"
#include "Dates.h"
#include "Motion.h"
#include "Notifier.h"
#include "OrvaneStore.h"
#include "Samples.h"
#include "ScriptedSource.h"
#include "Theme.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QStringListModel>

#include "SilentDesktop.h"
#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

constexpr int kConversations = 5000;
constexpr int kMessages = 2000;

// First and last names pair up in 64 ways and then repeat, so the index is added to keep each name
// distinct.
const char *const kFirst[] = {"Ana", "Ben", "Cleo", "Dan", "Eve", "Finn", "Gia", "Hugo"};
const char *const kLast[] = {"Ruiz", "Ode", "Park", "Ito", "Sato", "Berg", "Lund", "Mora"};
const char *const kCompanies[] = {"Brightlane", "Harborlight", "Tallyforge",   "Lumenfield",
                                  "Parcelwise", "Quillstack",  "Ridgeway Labs"};
const char *const kCampaigns[] = {"Founders", "Agencies", "Hiring for RevOps", "Webinar follow-up"};

// An account with 5,000 conversations, one of them holding a 2,000-message thread.
struct Account
{
    // Both answers are given to the source before the store asks for them. By the end,
    // conversation i0 must be selected and its thread loaded, because the thread cases read both
    // without checking.
    Account()
    {
        Clock::setShared(&clock);
        Notifier::setShared(&notifier);
        Badge::setShared(&badge);
        source->setRecording(false);
        QList<InboxItem> items;
        for (int i = 0; i < kConversations; ++i) {
            // For i = 18 the name is "Cleo Park 18", and the pair returns every 64 rows, so the
            // full search word matches 78 of the 5,000 names. The second argument is nonzero in
            // every seventh row: 1 at i = 0, 2 at 7, 3 at 14.
            InboxItem item
                = Samples::conversation(QStringLiteral("i%1").arg(i), i % 7 == 0 ? i % 3 + 1 : 0,
                                        QString::fromLatin1(kCampaigns[i % 4]),
                                        QStringLiteral("%1 %2 %3")
                                            .arg(QString::fromLatin1(kFirst[i % 8]),
                                                 QString::fromLatin1(kLast[(i / 8) % 8]))
                                            .arg(i));
            item.title = QStringLiteral("Head of Growth");
            item.company = QString::fromLatin1(kCompanies[i % 7]);
            // Ten minutes apart, newest first: i0 is stamped now and the last row almost 35 days
            // earlier.
            item.lastAt = Dates::stamp(clock.now().addSecs(-600 * i));
            items.append(item);
        }
        source->answer("inbox", Samples::page(items));
        // Oldest first and an hour apart, so 2,000 messages spread over some 83 days and give the
        // grouping many days to make. The text is repeated one to four times so that lengths
        // differ from row to row.
        QList<ChatMessage> thread;
        for (int i = 0; i < kMessages; ++i)
            thread.append({QString::number(i),
                           QStringLiteral("Thanks for the note, happy to compare pipelines. ")
                               .repeated(1 + i % 4),
                           Dates::stamp(clock.now().addSecs(-3600 * (kMessages - i))), i % 3 == 0});
        source->answer("messages", thread);
        (void)store.refresh(false);
        QCoreApplication::processEvents();
        store.open(QStringLiteral("i0"));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // This body runs before the members are destroyed, so the shared pointers are cleared while
    // the fakes still exist.
    ~Account()
    {
        Badge::setShared(nullptr);
        Notifier::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    FakeClock clock;
    SilentNotifier notifier;
    SilentBadge badge;
    // Declared before the store, whose initializer uses it.
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    OrvaneStore store{source, false};
};

// Built on the first call, which main makes before the benchmarks run, so no case pays for it. All
// cases share this one store, and a case that changes it has to put it back.
Account &account()
{
    static Account shared;
    return shared;
}

// The caller owns the image and makes it the widget's size, so its allocation stays out of the
// timed loops.
void render(QWidget &widget, QImage &image)
{
    image.fill(Theme::bg());
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

// What a user types into the search field, one keystroke at a time, and back.
const QStringList &keystrokes()
{
    // Nine texts grow from "c" to "cleo park" and nine shrink back to the empty one, 18 in all.
    // The way back starts one letter short, so the full word is not set twice running, and going
    // round again from empty to "c" is also a single keystroke.
    static const QStringList texts = [] {
        QStringList out;
        const QString word = QStringLiteral("cleo park");
        for (qsizetype n = 1; n <= word.size(); ++n)
            out.append(word.left(n));
        for (qsizetype n = word.size() - 1; n >= 0; --n)
            out.append(word.left(n));
        return out;
    }();
    return texts;
}

void searchKeystroke(benchmark::State &state)
{
    OrvaneStore &store = account().store;
    // Made once outside the loop, so an iteration holds only the new search text and the repaint.
    // The mean covers broad matches such as "c" as well as narrow ones.
    ConversationList list(store);
    list.resize(320, 800);
    list.show();
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    qsizetype next = 0;
    for (auto _ : state) {
        store.setSearch(keystrokes().at(next++ % keystrokes().size()));
        render(list, image);
    }
    // Clears the search for the cases that use the shared store next.
    store.setSearch(QString());
}

void bareResetOfTheConversations(benchmark::State &state)
{
    QStringList names;
    for (const InboxItem &item : account().store.inbox())
        names.append(item.name());
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    // Lets the view take one row's size for all 5,000 instead of measuring each, which keeps this
    // baseline low.
    view.setUniformItemSizes(true);
    view.resize(320, 800);
    view.show();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Resets the model even though the strings are the same, so every iteration does the full
        // work.
        model.setStringList(names);
        render(view, image);
    }
}

void openLongThread(benchmark::State &state)
{
    OrvaneStore &store = account().store;
    // Relies on the account having opened i0; there is no check for an empty selection.
    const InboxItem item = *store.selected();
    QImage image(QSize(860, 780), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new pane each time, so building it, its first paint and its destruction are all timed.
        ConversationPane pane(store, item);
        pane.resize(image.size());
        pane.show();
        render(pane, image);
    }
}

void bareResetOfTheMessages(benchmark::State &state)
{
    QStringList texts;
    for (const ChatMessage &message : account().store.threads().value(QStringLiteral("i0")))
        texts.append(message.text);
    QImage image(QSize(860, 780), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Model and view are made anew inside the loop to match the pane's case. The view is
        // declared second and so is destroyed before its model.
        QStringListModel model;
        QListView view;
        view.setModel(&model);
        view.resize(image.size());
        view.show();
        model.setStringList(texts);
        render(view, image);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setPalette(Theme::palette());
    Motion::shared().setOverride(true);
    (void)account();

    struct Case
    {
        // Also the key under which the reporter's result is looked up after the run.
        const char *name;
        void (*run)(benchmark::State &);
        double budgetMs;
    };
    // Each bare reset carries the budget of the case above it, so the two percentages compare
    // directly.
    const Case cases[] = {
        {"search keystroke, 5000 conversations", searchKeystroke, 8},
        {"bare reset, 5000 rows", bareResetOfTheConversations, 8},
        {"open a 2000-message thread", openLongThread, 30},
        {"bare reset, 2000 rows", bareResetOfTheMessages, 30},
    };
    for (const Case &entry : cases)
        benchmark::RegisterBenchmark(entry.name, entry.run)->Unit(benchmark::kMillisecond);
    // Takes the library's own flags off the command line, among them a filter that can leave cases
    // out.
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Case &entry : cases) {
        const auto found = reporter.seconds.find(entry.name);
        // A case that was filtered out has no time, so its line is skipped.
        if (found == reporter.seconds.end())
            continue;
        // A mean of 0.002 s becomes 2 ms, printed as 25.0% of an 8 ms budget.
        const double ms = found->second * 1000;
        std::printf("%-40s %8.3f ms of a %2.0f ms budget (%5.1f%%)\n", entry.name, ms,
                    entry.budgetMs, 100 * ms / entry.budgetMs);
    }
    return 0;
}
