#pragma once

#include <cmath>
#include <optional>
#include <utility>

/** Least squares for the two inner control values of one coordinate of a cubic Bezier whose end
    values are fixed: add each sample at its curve parameter, then solve. A curve fitted in time and
    in value takes one fit for each. */
class BezierInnerFit
{
public:
    BezierInnerFit (double startValue, double endValue) noexcept : start (startValue), end (endValue) {}

    /** A sample of the coordinate at curve parameter u (0 at the start, 1 at the end). */
    void add (double u, double value) noexcept
    {
        const double w = 1.0 - u;
        const double b1 = 3.0 * w * w * u, b2 = 3.0 * w * u * u;
        const double rest = value - w * w * w * start - u * u * u * end;
        s11 += b1 * b1;
        s12 += b1 * b2;
        s22 += b2 * b2;
        r1 += rest * b1;
        r2 += rest * b2;
    }

    /** The two inner control values, or nothing when the samples do not determine them. */
    std::optional<std::pair<double, double>> solve() const noexcept
    {
        const double det = s11 * s22 - s12 * s12;

        if (! (std::abs (det) > kSingular))
            return std::nullopt;

        return std::pair { (r1 * s22 - r2 * s12) / det, (r2 * s11 - r1 * s12) / det };
    }

private:
    static constexpr double kSingular = 1e-12;

    double start, end;
    double s11 = 0.0, s12 = 0.0, s22 = 0.0, r1 = 0.0, r2 = 0.0;
};
