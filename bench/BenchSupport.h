// What the benchmark programs share: ratios against a floor.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Shows the runs as usual and keeps each one's CPU time for the ratios printed at the end: the
// median when the runs were repeated, else the single run. CPU time, because on a machine that
// other work shares, the time a run waits for the processor says nothing about the program.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& reports) override;
};

// Prints "measured / floor = ratio" of their CPU times when both ran.
void PrintRatio(const RecordingReporter& reporter, const std::string& measured,
                const std::string& floor);
