#include "model/JustRatio.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
constexpr double kCentsPerOctave = 1200.0;
// Farther than this from every ratio, an interval is simply tempered and gets no label.
constexpr double kMatchWindowCents = 15.0;

constexpr JustRatio kJustRatios[] = {
    { 0.0, "1/1" },        { 70.672, "25/24" },   { 111.731, "16/15" },  { 150.637, "12/11" },
    { 165.004, "11/10" },  { 182.404, "10/9" },   { 203.91, "9/8" },     { 231.174, "8/7" },
    { 266.871, "7/6" },    { 315.641, "6/5" },    { 347.408, "11/9" },   { 386.314, "5/4" },
    { 435.084, "9/7" },    { 498.045, "4/3" },    { 551.318, "11/8" },   { 582.512, "7/5" },
    { 617.488, "10/7" },   { 701.955, "3/2" },    { 764.916, "14/9" },   { 813.686, "8/5" },
    { 840.528, "13/8" },   { 884.359, "5/3" },    { 933.129, "12/7" },   { 968.826, "7/4" },
    { 996.09, "16/9" },    { 1017.596, "9/5" },   { 1049.363, "11/6" },  { 1088.269, "15/8" },
};
static_assert (std::size (kJustRatios) == 28);
} // namespace

juce::String justRatioLabel (double cents)
{
    double folded = std::fmod (cents, kCentsPerOctave);
    if (folded < 0.0)
        folded += kCentsPerOctave;

    const JustRatio* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();

    // Strictly nearer only, so on an exact tie the lower ratio keeps its place. A NaN interval
    // is nearer to nothing and gets no label.
    for (const auto& ratio : kJustRatios)
    {
        const double distance = std::abs (folded - ratio.cents);
        if (distance < bestDistance)
        {
            best = &ratio;
            bestDistance = distance;
        }
    }

    if (best == nullptr || bestDistance > kMatchWindowCents)
        return {};

    return best->label;
}
