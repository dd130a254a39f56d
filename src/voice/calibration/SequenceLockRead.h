#pragma once

#include "voice/PublishedRecord.h"

#include <atomic>
#include <cstdint>

/** Reading a block that the analysis thread rewrites under a sequence counter (odd while it
    writes), from the message thread, without ever waiting on it: a few quick tries, then the
    caller carries on with its tick and asks again on the next one. A block caught mid-write is
    never used, so a capture never averages half of one frame's values with half of another's.

    GUI-free and lock-free; the guided vowel capture reads the engine's sixteen shape values
    through it and the trigger page its last hit. */
namespace sequencelock
{
/** Tries a block gets before the reader gives up for this tick. */
inline constexpr int kTries = 3;

/** Calls tryOnce (a function returning true when it copied a whole block) at most tries times;
    true as soon as one try succeeds. */
template <typename TryOnce>
bool readWithRetries (TryOnce&& tryOnce, int tries = kTries)
{
    for (int attempt = 0; attempt < tries; ++attempt)
        if (tryOnce())
            return true;

    return false;
}

/** A published record copied into out within tries tries; out is untouched when every try met a
    rewrite. */
template <typename Record>
bool read (const PublishedRecord<Record>& record, Record& out, int tries = kTries) noexcept
{
    return readWithRetries ([&] { return record.read (out); }, tries);
}

/** A block guarded by a bare counter: copy (which must read the block's values atomically, as
    relaxed loads) runs between two loads of version; a try counts only when both loads agree and
    are even. */
template <typename Copy>
bool readGuarded (const std::atomic<std::uint32_t>& version, Copy&& copy, int tries = kTries)
{
    return readWithRetries (
        [&]
        {
            const auto before = version.load (std::memory_order_acquire);

            if ((before & 1u) != 0)
                return false;

            copy();
            std::atomic_thread_fence (std::memory_order_acquire);
            return version.load (std::memory_order_relaxed) == before;
        },
        tries);
}
} // namespace sequencelock
