// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <random>
#include <string>
#include <vector>

// A sample of the benchmarks' synthetic data sets.
struct BenchSample {
    double x, y, z, grade;
    std::string hole;
};

// The hard case of the estimators: 10^5 samples in 500 clusters about 20 m
// across over a kilometre cube, 40 to a hole, grades 0.1 to 8.
inline std::vector<BenchSample> clusteredSamples()
{
    std::mt19937 random(31);
    std::uniform_real_distribution<double> centre(50, 950), grade(0.1, 8.0);
    std::normal_distribution<double> around(0, 20);
    std::vector<BenchSample> out;
    out.reserve(100000);
    for (int c = 0; c < 500; ++c) {
        const double cx = centre(random), cy = centre(random), cz = centre(random);
        for (int n = 0; n < 200; ++n)
            out.push_back({cx + around(random), cy + around(random), cz + around(random), grade(random),
                           "C" + std::to_string(c) + "H" + std::to_string(n / 40)});
    }
    return out;
}
