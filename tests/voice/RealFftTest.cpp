#include "voice/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

// The real FFT against the sum that defines it, and back again: at its smallest size, and at sizes
// whose half-size transform ends on a single stage (16, 1024) or on a pair of stages (2048).

namespace
{
/** X[k] for every k up to size / 2, each summed directly in long double from a table of the
    size roots of unity. */
std::vector<std::pair<double, double>> directSpectrum (const std::vector<double>& x)
{
    const auto n = x.size();
    std::vector<long double> cosines (n), sines (n);
    for (size_t m = 0; m < n; ++m)
    {
        const long double angle = 6.283185307179586476925286766559L * (long double) m / (long double) n;
        cosines[m] = std::cos (angle);
        sines[m] = std::sin (angle);
    }

    std::vector<std::pair<double, double>> spectrum;
    for (size_t k = 0; k <= n / 2; ++k)
    {
        long double re = 0.0L, im = 0.0L;
        for (size_t j = 0; j < n; ++j)
        {
            re += x[j] * cosines[(k * j) % n];
            im -= x[j] * sines[(k * j) % n];
        }
        spectrum.emplace_back ((double) re, (double) im);
    }
    return spectrum;
}
} // namespace

TEST (RealFft, MatchesTheDirectSumAndComesBack)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> sample (-1.0, 1.0);

    for (const int order : { 3, 4, 10, 11 })
    {
        SCOPED_TRACE (order);
        RealFft fft (order);
        const int size = fft.getSize();
        ASSERT_EQ (size, 1 << order);

        std::vector<double> x ((size_t) size);
        for (auto& v : x)
            v = sample (random);

        auto data = x;
        fft.forward (data.data());

        // Every value sums size products of at most 1; each stage of the transform may add some
        // 1e-14 of rounding to it.
        const double tolerance = 1e-14 * order;
        const auto expected = directSpectrum (x);
        for (int k = 0; k <= size / 2; ++k)
        {
            const auto [re, im] = expected[(size_t) k];
            const double gotRe = k == 0 ? data[0] : k == size / 2 ? data[1] : data[(size_t) (2 * k)];
            const double gotIm = k == 0 || k == size / 2 ? 0.0 : data[(size_t) (2 * k + 1)];
            EXPECT_NEAR (gotRe, re, tolerance) << "k " << k;
            EXPECT_NEAR (gotIm, im, tolerance) << "k " << k;
        }

        fft.inverse (data.data());
        for (int j = 0; j < size; ++j)
            EXPECT_NEAR (data[(size_t) j], x[(size_t) j], 1e-14) << "sample " << j;
    }
}
