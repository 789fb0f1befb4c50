// How long the people panes hold the GUI thread on big inputs, in the add-people sheet: a
// paste of 1 MB of profile links (into the editor and with the Paste button), a key typed after
// it, and the file pane of a file whose header has 50,000 columns, read into the pane, shown
// again and one of its column pickers opened. Each figure is the longest the thread went
// without coming back to its event loop, from the action until its result is on screen; work
// done on a worker does not count. Target: at most 50 ms each.

#include "AddPeopleSheet.h"
#include "AppStyle.h"
#include "FakeDesktop.h"
#include "FilePane.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "LinkedinAddress.h"
#include "Motion.h"
#include "OrvaneStore.h"
#include "PastePane.h"
#include "PeopleChoice.h"
#include "PeoplePicker.h"
#include "Samples.h"
#include "ScriptedSource.h"
#include "Tag.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// Each benchmark function builds its own Sheet, brings it to a quiet state and then hands heldMs
// an action and a condition that tells when the result has arrived. heldMs returns the longest
// single stretch rather than the total, and record passes that figure both to the benchmark
// library and to the worstMs map. main registers the cases, runs them, and only then reads
// worstMs, which decides the exit status. The pasted text and the wide file are each built once
// and shared by the cases that need them.
constexpr double targetMs = 50;
constexpr qsizetype pasteBytes = 1024 * 1024;
constexpr int wideColumns = 50000;
constexpr int wideRows = 20;

// Links as people copy them: several spellings, a repeat now and then, a stray word.
struct Pasted
{
    QString text;
    qsizetype links = 0; // distinct profiles
};

const Pasted &pasted()
{
    // Built on the first call and kept, so the cases that paste all use the same text and the same
    // count.
    static const Pasted made = [] {
        static const QStringList slugs{"ada",     "bjorn", "chiara", "dmitri", "emilie", "farah",
                                       "gustavo", "hana",  "ioana",  "jonas",  "kenji",  "lucia"};
        Pasted out;
        const QString domain = LinkedinAddress::domain() + QStringLiteral("/in/");
        // Stops about 100 characters short of the full size, leaving room for the closing link
        // added after the loop.
        for (int i = 0; out.text.size() < pasteBytes - 100; ++i) {
            // The running number makes each id distinct: i = 0 gives ada-100000 and i = 13 gives
            // bjorn-100013. That is why one count per line equals the number of distinct profiles,
            // which the paste cases wait for.
            const QString id = slugs[i % slugs.size()] + u'-' + QString::number(100000 + i);
            switch (i % 4) {
            case 0:
                out.text += LinkedinAddress::profilePrefix() + id;
                break;
            case 1:
                out.text += QStringLiteral("https://www.") + domain + id + u'/';
                break;
            case 2:
                out.text += QStringLiteral("http://uk.") + domain + id + QStringLiteral("?trk=x");
                break;
            default:
                out.text += domain + id;
            }
            ++out.links;
            out.text += u'\n';
        }
        // The last in its plain form, so a key typed after it lengthens the id.
        out.text += LinkedinAddress::profilePrefix() + QStringLiteral("last-one\n");
        ++out.links;
        return out;
    }();
    return made;
}

// The longest stretch the GUI thread spent without returning to its loop, from `act` until
// `done` holds and what it left (paints, deferred deletes) is handled.
template <typename Act, typename Done> double heldMs(Act act, Done done)
{
    QElapsedTimer timer;
    timer.start();
    act();
    // The action runs straight on this thread, so its whole duration is the first stretch.
    qint64 longest = timer.nsecsElapsed();
    const auto slice = [&] {
        // Restarting here times each round by itself. The sleep and the calls to done() fall
        // between rounds and are left out of the figure.
        timer.restart();
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletes alone when called outside a running event loop, so
        // they are sent by hand to have their cost counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        longest = std::max(longest, timer.nsecsElapsed());
    };
    QElapsedTimer deadline;
    deadline.start();
    while (!done()) {
        // Gives up after a minute, since a result that never arrives would otherwise keep the loop
        // going for ever.
        if (deadline.elapsed() > 60000) {
            std::fprintf(stderr, "bench_peoplepanes: the result never came\n");
            std::abort();
        }
        slice();
        // Leaves the processor to workers for a moment instead of spinning.
        QThread::usleep(100);
    }
    // Handling one event can post another, such as a layout that asks for a paint, so several
    // rounds follow, and each still counts towards the longest.
    for (int i = 0; i < 4; ++i)
        slice();
    return double(longest) / 1e6;
}

std::map<std::string, double> worstMs;

// Takes milliseconds, while the library wants seconds: 42 ms is reported as 0.042. A new name
// starts at 0 in the map, so the first figure replaces it.
void record(benchmark::State &state, const char *name, double held)
{
    state.SetIterationTime(held / 1000);
    double &worst = worstMs[name];
    worst = std::max(worst, held);
}

constexpr const char *pasteCase = "paste 1 MB of links";
constexpr const char *buttonCase = "the Paste button, 1 MB of links";
constexpr const char *keyCase = "a key after the paste";
constexpr const char *wideReadCase = "50,000 columns read into the pane";
constexpr const char *wideShownCase = "50,000 columns, pane shown again";
constexpr const char *widePickerCase = "50,000 columns, a column picker opened";

struct Sheet
{
    Sheet()
    {
        source->setRecording(false);
        source->answer("leads", QList<Lead>{});
        store.setStatus(Samples::linkedin());
        sheet.show();
        settle();
    }
    // Runs pending events and deletes without timing them, so that setup work is not charged to
    // the next action. It makes a fixed number of rounds and does not wait for a worker to finish.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    PeoplePicker &picker() const { return *sheet.picker(); }

    // The order of these three members matters: the store is constructed from the source and the
    // sheet from the store, and they are destroyed in reverse.
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    OrvaneStore store{source, false};
    AddPeopleSheet sheet{store, Samples::campaign("c1", "Founders", "paused"), {}};
};

// Gives -1 when the choice holds something other than links, which keeps that apart from an empty
// list of links.
qsizetype linksChosen(const PeoplePicker &picker)
{
    const auto *links = std::get_if<PeopleChoice::Links>(&picker.choice().value);
    return links ? links->people.size() : -1;
}

void pasteLinks(benchmark::State &state)
{
    Sheet sheet;
    sheet.picker().setSource(PeoplePicker::Source::paste);
    Sheet::settle();
    // The cast gives a PastePane only while the paste source is selected, so setSource has to come
    // first.
    auto *pane = qobject_cast<PastePane *>(sheet.picker().pane());
    QGuiApplication::clipboard()->setText(pasted().text);
    const QString expected = QString::number(pasted().links) + QStringLiteral(" profiles");
    for (auto _ : state) {
        // Emptied outside the timed part, so each pass pastes into an empty editor instead of
        // adding to the text of the last one.
        pane->editor()->clear();
        Sheet::settle();
        const double held = heldMs([&] { pane->editor()->paste(); },
                                   [&] {
                                       // Waits for both the count on screen and the picker's own
                                       // choice, so neither can lag behind when the timing ends.
                                       return pane->countTag()->text() == expected
                                           && linksChosen(sheet.picker()) == pasted().links;
                                   });
        record(state, pasteCase, held);
    }
    state.counters["links"] = double(pasted().links);
}

void pasteButton(benchmark::State &state)
{
    Sheet sheet;
    sheet.picker().setSource(PeoplePicker::Source::paste);
    Sheet::settle();
    auto *pane = qobject_cast<PastePane *>(sheet.picker().pane());
    QGuiApplication::clipboard()->setText(pasted().text);
    const QString expected = QString::number(pasted().links) + QStringLiteral(" profiles");
    for (auto _ : state) {
        pane->editor()->clear();
        Sheet::settle();
        // Ends on the same condition as pasteLinks, but starts from the button's click, so the two
        // figures can be compared.
        const double held = heldMs([&] { pane->pasteButton()->click(); },
                                   [&] {
                                       return pane->countTag()->text() == expected
                                           && linksChosen(sheet.picker()) == pasted().links;
                                   });
        record(state, buttonCase, held);
    }
}

void typeAfterPaste(benchmark::State &state)
{
    Sheet sheet;
    sheet.picker().setSource(PeoplePicker::Source::paste);
    Sheet::settle();
    auto *pane = qobject_cast<PastePane *>(sheet.picker().pane());
    QPlainTextEdit *editor = pane->editor();
    QGuiApplication::clipboard()->setText(pasted().text);
    editor->setFocus();
    (void)heldMs([&] { editor->paste(); },
                 [&] { return linksChosen(sheet.picker()) == pasted().links; });
    // The last link gets a letter more with each key: it stays a link, with a new id.
    editor->moveCursor(QTextCursor::End);
    // The text ends in a line break, so the end of the document is an empty line. One step back
    // puts the cursor right after "last-one".
    editor->moveCursor(QTextCursor::PreviousCharacter);
    Sheet::settle();
    int typed = 0;
    for (auto _ : state) {
        // Successive keys differ: a, b, c and so on, back to a after z. The ids become last-onea,
        // last-oneab, last-oneabc, so an address left from the previous key cannot pass for the
        // new result.
        const char key = char('a' + typed++ % 26);
        const double held
            = heldMs([&] { QTest::keyClick(editor, key); },
                     [&] {
                         const auto *links
                             = std::get_if<PeopleChoice::Links>(&sheet.picker().choice().value);
                         // The number of links stays the same while typing, so the last address is
                         // checked instead. The test for an empty list must come first, as
                         // constLast needs an element.
                         return links && !links->people.isEmpty()
                             && links->people.constLast().linkedinUrl.endsWith(QLatin1Char(key));
                     });
        record(state, keyCase, held);
    }
}

// A header of 50,000 columns (an export with every custom field), the links in the first.
struct WideFile
{
    WideFile()
    {
        path = dir.filePath(QStringLiteral("wide.csv"));
        // Closed, and so flushed, when the constructor ends, before path can be handed to a
        // reader.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        // Two columns are named here, so the loop starts at 2 and the header ends with "Custom
        // field 49999", 50,000 columns in all.
        QByteArray line = "LinkedIn URL,First Name";
        for (int c = 2; c < wideColumns; ++c)
            line += ",Custom field " + QByteArray::number(c);
        file.write(line + '\n');
        for (int r = 0; r < wideRows; ++r) {
            line = "linkedin.com/in/wide-" + QByteArray::number(r) + ",Ada";
            for (int c = 2; c < wideColumns; ++c)
                line += ",v";
            file.write(line + '\n');
        }
    }
    // Removes the file when destroyed, so the object has to outlive every read; wideFile keeps it
    // until the program exits.
    QTemporaryDir dir;
    QString path;
};

const WideFile &wideFile()
{
    static const WideFile file;
    return file;
}

// Loads the wide file as untimed setup. The generation is noted before the read starts, so that a
// change is noticed however soon it comes. The wait lasts at most a minute.
void readWide(Sheet &sheet)
{
    const quint64 before = sheet.picker().fileGeneration();
    sheet.picker().read(wideFile().path);
    QElapsedTimer deadline;
    deadline.start();
    while (sheet.picker().fileGeneration() == before && deadline.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void wideFileRead(benchmark::State &state)
{
    Sheet sheet;
    sheet.picker().setSource(PeoplePicker::Source::csv);
    Sheet::settle();
    for (auto _ : state) {
        const quint64 before = sheet.picker().fileGeneration();
        const double held = heldMs([&] { sheet.picker().read(wideFile().path); },
                                   [&] { return sheet.picker().fileGeneration() > before; });
        record(state, wideReadCase, held);
        // A new generation does not tell what was read, so the header's width is checked as well.
        if (sheet.picker().csv()->header().size() != wideColumns)
            state.SkipWithError("the file did not load");
    }
}

void wideFileShown(benchmark::State &state)
{
    Sheet sheet;
    sheet.picker().setSource(PeoplePicker::Source::csv);
    readWide(sheet);
    Sheet::settle();
    for (auto _ : state) {
        // Switching to the paste source first gives the timed call a real change of pane to make;
        // the file itself is read only once, before the loop.
        sheet.picker().setSource(PeoplePicker::Source::paste);
        Sheet::settle();
        const double held
            = heldMs([&] { sheet.picker().setSource(PeoplePicker::Source::csv); },
                     [&] { return qobject_cast<FilePane *>(sheet.picker().pane()) != nullptr; });
        record(state, wideShownCase, held);
    }
}

void widePickerOpened(benchmark::State &state)
{
    Sheet sheet;
    sheet.picker().setSource(PeoplePicker::Source::csv);
    readWide(sheet);
    Sheet::settle();
    // Fetched after the file is read and kept for all passes, since this case never switches the
    // source again.
    auto *pane = qobject_cast<FilePane *>(sheet.picker().pane());
    QComboBox *picker = pane->columnPicker(CSVImport::Field::company);
    for (auto _ : state) {
        const double held
            = heldMs([&] { picker->showPopup(); }, [&] { return picker->view()->isVisible(); });
        record(state, widePickerCase, held);
        // Closed again untimed, so the next pass starts with a hidden list and its visibility
        // marks a new opening.
        picker->hidePopup();
        Sheet::settle();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    // Both variables are set before the QApplication is made, because Qt picks its platform then.
    // The temporary configuration folder keeps the user's own settings out of the run.
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FakeDesktop fakes;
    // The app's style and font: the style decides how a picker's list opens.
    QApplication::setStyle(new AppStyle);
    QApplication::setFont(Fonts::system(AppStyle::menuTextSize));
    QApplication::setPalette(Theme::palette());
    Motion::shared().setOverride(true);

    const std::initializer_list<BenchCase> cases{
        {pasteCase, pasteLinks},        {buttonCase, pasteButton},
        {keyCase, typeAfterPaste},      {wideReadCase, wideFileRead},
        {wideShownCase, wideFileShown}, {widePickerCase, widePickerOpened},
    };
    for (const auto &[name, run] : cases)
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool met = true;
    // The worst pass decides, not the mean: four passes of 20 ms and one of 60 ms average 28 ms
    // but miss the target. Only cases that recorded a figure are in the map and judged.
    for (const auto &[name, ms] : worstMs) {
        met = met && ms <= targetMs;
        std::printf("%-36s GUI thread held at most %7.1f ms, mean %7.1f ms (target %.0f ms: %s)\n",
                    name.c_str(), ms, reporter.seconds[name] * 1000, targetMs,
                    ms <= targetMs ? "met" : "missed");
    }
    // A missed target gives exit status 1, so a script can act on it.
    return met ? 0 : 1;
}
