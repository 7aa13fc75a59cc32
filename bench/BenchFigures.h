#pragma once

// Min and median of repeated measurements, and their ratio to a floor
// measured in the same run. Header only: every file in bench/ is a program.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct BenchFigures {
    std::vector<double> samples;

    void add(double value) { samples.push_back(value); }
    bool empty() const { return samples.empty(); }
    double min() const {
        return samples.empty() ? 0 : *std::min_element(samples.begin(), samples.end());
    }
    double median() const {
        if (samples.empty())
            return 0;
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    // "<name>: min X, median Y <unit> (N runs); floor min A, median B; ratio min/median R / S"
    static void printRatio(const std::string& name, const BenchFigures& ours,
                           const BenchFigures& floor, const char* unit, const char* aim) {
        if (ours.empty() || floor.empty() || floor.min() <= 0 || floor.median() <= 0) {
            std::printf("%s: no figures\n", name.c_str());
            return;
        }
        std::printf("%s: min %.2f, median %.2f %s (%zu runs); floor min %.2f, median %.2f; "
                    "ratio %.2f (min) %.2f (median)%s%s\n",
                    name.c_str(), ours.min(), ours.median(), unit, ours.samples.size(), floor.min(),
                    floor.median(), ours.min() / floor.min(), ours.median() / floor.median(),
                    aim && *aim ? "; aim: " : "", aim ? aim : "");
    }
};
