/*
 * Runs the registered benchmarks through a console reporter that also records nanoseconds per
 * case, and formats and prints the resulting figures. The reporter writes straight into the map of
 * CBenchTimes, so ns() finds nothing before run(), and a case that failed leaves no entry. The
 * print and format helpers keep no state.
 */
#include "BenchReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The console reporter, keeping each case's adjusted real time.
class CKeepingReporter : public benchmark::ConsoleReporter {
public:
    explicit CKeepingReporter(std::map<std::string, double>& aNs) : _aNs(aNs) {}

    void ReportRuns(const std::vector<Run>& aRuns) override {
        ConsoleReporter::ReportRuns(aRuns);
        for (const Run& oRun : aRuns) {
            if (oRun.error_occurred) continue;
            const bool bAggregate = oRun.run_type == Run::RT_Aggregate;
            // Repeated cases: keep the median, not the single repetitions.
            if (bAggregate && oRun.aggregate_name != "median") continue;
            // The multiplier is units per second, so the division gives seconds: 3.41 us / 1e6 *
            // 1e9 = 3410 ns.
            const double fNs = oRun.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(oRun.time_unit) * 1e9;
            const std::string szName = oRun.run_name.function_name;
            // A median always overwrites; a single run is stored only while its name has no
            // median, so without one the last run wins.
            if (bAggregate || !_aNs.count(szName) || !_bHasMedian[szName]) _aNs[szName] = fNs;
            if (bAggregate) _bHasMedian[szName] = true;
        }
    }

private:
    std::map<std::string, double>& _aNs;
    std::map<std::string, bool> _bHasMedian;
};

}  // namespace

bool CBenchTimes::run(int argc, char** argv) {
    // Initialize removes the flags it knows from argv, so whatever is left counts as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    CKeepingReporter oReporter(_aNs);
    benchmark::RunSpecifiedBenchmarks(&oReporter);
    benchmark::Shutdown();
    return true;
}

std::optional<double> CBenchTimes::ns(const std::string& szName) const {
    auto it = _aNs.find(szName);
    if (it == _aNs.end()) return std::nullopt;
    return it->second;
}

void printFigureHeading(const std::string& szHeading) {
    std::printf("\n== %s\n", szHeading.c_str());
    std::fflush(stdout);
}

void printFigure(const CFigureLine& o) {
    std::printf("  %-44s %12s  floor %12s  %10s  target %-10s %s\n", o.szItem.c_str(), o.szMeasured.c_str(),
                o.szFloor.c_str(), o.szRatio.c_str(), o.szTarget.c_str(), o.szVerdict.c_str());
    std::printf("RESULT\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", o.szFigure.c_str(), o.szItem.c_str(), o.szMeasured.c_str(),
                o.szFloor.c_str(), o.szRatio.c_str(), o.szTarget.c_str(), o.szVerdict.c_str());
    std::fflush(stdout);
}

// Taken by value because nth_element reorders it. An even count yields the upper middle value: 1,
// 2, 3, 4 gives 3.
double median(std::vector<double> aValues) {
    if (aValues.empty()) return 0.0;
    const auto itMiddle = aValues.begin() + static_cast<std::ptrdiff_t>(aValues.size() / 2);
    std::nth_element(aValues.begin(), itMiddle, aValues.end());
    return *itMiddle;
}

// The unit is chosen before rounding, so 999.7 prints as "1000 ns".
std::string formatNs(double fNs) {
    char a[32];
    if (fNs < 1e3)
        std::snprintf(a, sizeof a, "%.0f ns", fNs);
    else if (fNs < 1e6)
        std::snprintf(a, sizeof a, "%.2f us", fNs / 1e3);
    else if (fNs < 1e9)
        std::snprintf(a, sizeof a, "%.2f ms", fNs / 1e6);
    else
        std::snprintf(a, sizeof a, "%.2f s", fNs / 1e9);
    return a;
}

std::string formatRatio(double fRatio) {
    char a[32];
    std::snprintf(a, sizeof a, "%.2fx", fRatio);
    return a;
}
