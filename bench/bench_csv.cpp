// Reading and checking a people file of 5,000 rows against a plain split of the same file into
// lines and cells. Target: the reader costs at most twice the split. Also the people worked out
// again after a column change, the one part of a file's handling that runs on the GUI thread.
#include "CSVImport.h"
#include "LinkedinAddress.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "SampleNames.h"
#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int people = 5000;

// An export as a CRM writes it: quoted names with commas now and then, titles, companies,
// links in several spellings, and a few columns the reader does not use.
QByteArray peopleFile()
{
    const QStringList &first = SampleNames::first();
    const QStringList &last = SampleNames::last();
    const QStringList &titles = SampleNames::titles();
    const QStringList &companies = SampleNames::companies();
    // A cell with a comma goes in quotes, as any export writes it.
    const auto cell
        = [](const QString &text) { return text.contains(u',') ? u'"' + text + u'"' : text; };
    QString text = QStringLiteral("First Name,Last Name,Title,Company,LinkedIn URL,Email,Owner\n");
    for (int i = 0; i < people; ++i) {
        // Profile ids are ASCII; names are not.
        static const QStringList slugs{"ada",     "bjorn", "chiara", "dmitri", "emilie", "farah",
                                       "gustavo", "hana",  "ioana",  "jonas",  "kenji",  "lucia"};
        const QString id = slugs[i % slugs.size()] + u'-' + QString::number(i);
        QString address;
        switch (i % 3) {
        case 0:
            address = LinkedinAddress::profilePrefix() + id;
            break;
        case 1:
            address = LinkedinAddress::domain() + QStringLiteral("/in/") + id + u'/';
            break;
        default:
            address = QStringLiteral("http://uk.") + LinkedinAddress::domain()
                + QStringLiteral("/in/") + id + QStringLiteral("?trk=export");
        }
        text += QStringList{first[i % first.size()],
                            last[(i / 3) % last.size()],
                            cell(titles[i % titles.size()]),
                            companies[(i / 2) % companies.size()],
                            address,
                            id + QStringLiteral("@example.test"),
                            QStringLiteral("sales-team")}
                    .join(u',')
            + u'\n';
    }
    return text.toUtf8();
}

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;

    Fixture()
    {
        path = dir.filePath(QStringLiteral("people.csv"));
        QFile file(path);
        const QByteArray content = peopleFile();
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            std::abort();
        bytes = content.size();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void plainSplit(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(fixture().path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the file");
        const QString text = QString::fromUtf8(file.readAll());
        qsizetype cells = 0;
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList row = line.split(u',');
            cells += row.size();
            benchmark::DoNotOptimize(row);
        }
        if (lines.size() != people + 1)
            state.SkipWithError("wrong number of lines");
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes);
}

void readAndCheck(benchmark::State &state)
{
    for (auto _ : state) {
        const CSVImport csv(fixture().path);
        const QList<ImportPerson> found = csv.people();
        if (found.size() != people)
            state.SkipWithError("wrong number of people");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes);
}

void peopleAgain(benchmark::State &state)
{
    CSVImport csv(fixture().path);
    for (auto _ : state) {
        csv.setColumn(CSVImport::Field::company, 2); // what the column picker does
        const QList<ImportPerson> found = csv.people();
        if (found.size() != people)
            state.SkipWithError("wrong number of people");
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

// Keeps each benchmark's median over its repetitions: on a shared machine single runs of the
// two sides can meet different loads.
class MedianReporter : public TimesReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name]
                    = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        TimesReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
};

int main(int argc, char **argv)
{
    constexpr int repetitions = 9;
    benchmark::RegisterBenchmark("plain split", plainSplit)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("CSVImport + people", readAndCheck)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("people after a column change", peopleAgain)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
    // The two sides take turns, so a change of load falls on both.
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    std::printf("people file of %d rows, %lld bytes\n", people,
                static_cast<long long>(fixture().bytes));
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double split = reporter.medians["plain split"];
    const double read = reporter.medians["CSVImport + people"];
    if (split > 0 && read > 0) {
        const double ratio = read / split;
        std::printf("reader / plain split, medians: %.2f (target at most 2.00: %s)\n", ratio,
                    ratio <= 2.0 ? "met" : "missed");
    }
    const double column = reporter.medians["people after a column change"];
    if (column > 0)
        std::printf("people after a column change (on the GUI thread): %.2f ms\n", column * 1e3);
    return 0;
}
