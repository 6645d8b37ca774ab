// Running the registered Google Benchmark cases and turning their times into
// the figures of the performance table.
//
// CBenchTimes::run() runs every registered case with the usual console output
// and keeps each case's real time per iteration, in nanoseconds (the median
// when the cases repeat). The figures are then printed two ways: a table for
// the reader, and one line per figure for scripts/run-bench.sh:
//
//   RESULT <tab> figure <tab> item <tab> measured <tab> floor <tab> ratio <tab> target <tab> verdict
//
// verdict is "meets", "MISSES" or "-" (reported only, no target).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

class CBenchTimes {
public:
    // Runs the registered cases (the command line may filter or repeat them).
    // False when Google Benchmark rejected the command line.
    bool run(int argc, char** argv);
    // Nanoseconds per iteration of a case (by the name it was registered
    // with), if it ran without error.
    std::optional<double> ns(const std::string& szName) const;

private:
    std::map<std::string, double> _aNs;
};

struct CFigureLine {
    std::string szFigure;    // "2", "3", ...
    std::string szItem;      // what was measured
    std::string szMeasured;  // with its unit
    std::string szFloor;     // with its unit, or "-"
    std::string szRatio;     // "1.23x", "+12.0 MB", or "-"
    std::string szTarget;    // "<= 3.00x", or "-"
    std::string szVerdict;   // "meets", "MISSES", "-"
};

// Prints a heading for a group of lines.
void printFigureHeading(const std::string& szHeading);
// Prints one line in both forms.
void printFigure(const CFigureLine& oLine);

// The median of the values (0 when there are none).
double median(std::vector<double> aValues);

// Time with a readable unit: "812 ns", "3.41 us", "2.07 ms".
std::string formatNs(double fNs);
// "2.41x"
std::string formatRatio(double fRatio);
