#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>

// The usual console table (plain off a terminal), keeping each benchmark's time per iteration
// in seconds for the summary lines a benchmark prints after it.
class TimesReporter : public benchmark::ConsoleReporter
{
public:
    TimesReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular)
    { }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name]
                    = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> seconds;
};

using BenchCase = std::pair<const char *, void (*)(benchmark::State &)>;

// Registers the cases in milliseconds, runs those the command line picks and fills `reporter`.
inline void runCases(int &argc, char **argv, std::initializer_list<BenchCase> cases,
                     TimesReporter &reporter)
{
    for (const auto &[name, run] : cases)
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
