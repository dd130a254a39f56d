/*
 * Hashes index and seed into 32 mixed bits with wrapping unsigned arithmetic, then scales the low
 * 16 onto 0..1, both ends reachable.
 */
#include "transforms/SeededUnitRandom.h"

namespace
{
constexpr std::uint32_t kIndexSpread = 0x9E3779B1u;
constexpr std::uint32_t kMix = 0x45D9F3Bu;
} // namespace

double seededUnitRandom (std::uint32_t index, std::int32_t seed) noexcept
{
    std::uint32_t h = (index * kIndexSpread) ^ static_cast<std::uint32_t> (seed);
    h ^= h >> 16;
    h *= kMix;
    h ^= h >> 16;
    h *= kMix;
    h ^= h >> 16;
    return static_cast<double> (h & 0xFFFFu) / 65535.0;
}
