#pragma once

#include <cstdint>

/** A repeatable number in 0..1 from an index and a seed: the same pair always gives the same
    number, so per-note randomness (join glide lengths, ramp depths) comes out the same when a
    command runs again with the same seed. */
double seededUnitRandom (std::uint32_t index, std::int32_t seed) noexcept;
