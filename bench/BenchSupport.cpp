/*
 * Files CPU times by benchmark name as runs are reported, then divides pairs of them afterwards.
 */
#include "bench/BenchSupport.h"

#include <cstdio>

void RecordingReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if ((median || single) && !run.error_occurred) {
            // The run name has no "_median" suffix, so repeated and single runs share the key
            // PrintRatio looks up.
            times[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
    }
    ConsoleReporter::ReportRuns(reports);
}

void PrintRatio(const RecordingReporter& reporter, const std::string& measured,
                const std::string& floor) {
    const auto measuredTime = reporter.times.find(measured);
    const auto floorTime = reporter.times.find(floor);
    if (measuredTime == reporter.times.end() || floorTime == reporter.times.end()) return;
    // Times are in each benchmark's own unit, so both must be registered with the same one.
    std::printf("%s / %s = %.2f (CPU time)\n", measured.c_str(), floor.c_str(),
                measuredTime->second / floorTime->second);
}
