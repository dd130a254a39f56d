#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <cmath>

namespace
{
constexpr float kNegligible = 1e-4f;
} // namespace

bool GrooveSettings::isActive() const noexcept
{
    return enabled && amount > kNegligible
        && (! stepTable.empty() || std::abs (swing) > kNegligible || std::abs (accent) > kNegligible);
}
