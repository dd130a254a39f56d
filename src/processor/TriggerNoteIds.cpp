/*
 * Gives an emitted note an id that stays the same from block to block while its source, slot and
 * pass keep appearing. idFor searches the previous block's sorted list, reuses the index found
 * there or draws one from a ring of free indices, and adds the emission to the current list.
 * finishBlock has to follow the last idFor of a block, because it frees the unclaimed indices and
 * turns the current list into the next one to search.
 */
#include "processor/TriggerNoteIds.h"

#include <algorithm>

namespace
{
constexpr int kPassWrap = 256;
constexpr int kLowBits = 20;
constexpr int kLowMask = (1 << kLowBits) - 1;

int wrapPass (int pass) noexcept
{
    // The second modulo handles negative passes: -1 gives 255.
    return ((pass % kPassWrap) + kPassWrap) % kPassWrap;
}
} // namespace

static_assert (TriggerNoteIds::kIndexCount < (1 << kLowBits));

TriggerNoteIds::TriggerNoteIds()
    : previous ((size_t) kMaxLive),
      current ((size_t) kMaxLive),
      keyOfIndex ((size_t) kIndexCount + 1),
      sourceOfIndex ((size_t) kIndexCount + 1),
      inUse ((size_t) kIndexCount + 1),
      freeIndices ((size_t) kIndexCount)
{
    reset();
}

int TriggerNoteIds::pack (int low, int slot, int pass) noexcept
{
    // Low 5, slot 2 and pass 1 give (2 + 8) x 1048576 + 5 = 10485765.
    return (((slot & 7) + wrapPass (pass) * 8) << kLowBits) + (low & kLowMask);
}

std::uint64_t TriggerNoteIds::makeKey (int sourceId, int slot, int pass) noexcept
{
    // Slot takes bits 0 to 2, pass bits 3 to 10 and the source the bits above, so different
    // combinations never share a key.
    return ((std::uint64_t) (std::uint32_t) sourceId << 11) | ((std::uint64_t) wrapPass (pass) << 3)
         | (std::uint64_t) (slot & 7);
}

void TriggerNoteIds::reset() noexcept
{
    numPrevious = 0;
    numCurrent = 0;
    std::fill (inUse.begin(), inUse.end(), false);

    for (int i = 0; i < kIndexCount; ++i)
        freeIndices[(size_t) i] = i + 1;

    freeHead = 0;
    freeCount = kIndexCount;
}

int TriggerNoteIds::takeIndex() noexcept
{
    if (freeCount == 0)
        return 0;

    const int index = freeIndices[(size_t) freeHead];
    freeHead = (freeHead + 1) % kIndexCount;
    --freeCount;
    inUse[(size_t) index] = true;
    return index;
}

void TriggerNoteIds::giveBack (int index) noexcept
{
    if (index < 1 || index > kIndexCount || ! inUse[(size_t) index])
        return;

    inUse[(size_t) index] = false;
    // The tail is derived from head and count: with head 16380 and count 10 it wraps to position
    // 6.
    freeIndices[(size_t) ((freeHead + freeCount) % kIndexCount)] = index;
    ++freeCount;
}

// audio thread: no allocation, no waiting
int TriggerNoteIds::idFor (int sourceId, int slot, int pass) noexcept
{
    // Only as many notes as the merged list holds ask; a further one still gets its voice's bits.
    if (numCurrent >= kMaxLive)
        return pack (0, slot, pass);

    const auto key = makeKey (sourceId, slot, pass);
    const auto first = previous.begin();
    const auto last = first + numPrevious;
    auto found = std::lower_bound (first, last, key, [] (const Entry& e, std::uint64_t k) { return e.key < k; });

    // The same emission twice in one block (it never should) still gets two ids.
    while (found != last && found->key == key && found->claimed)
        ++found;

    int index = 0;

    if (found != last && found->key == key)
    {
        // The claim keeps finishBlock from freeing the index and a repeated emission from taking
        // it again.
        found->claimed = true;
        index = found->index;
    }
    else
    {
        index = takeIndex();
        keyOfIndex[(size_t) index] = key;
        sourceOfIndex[(size_t) index] = sourceId;
    }

    current[(size_t) numCurrent++] = { key, index, false };
    return pack (index, slot, pass);
}

// audio thread: no allocation, no waiting
void TriggerNoteIds::finishBlock() noexcept
{
    // This has to come before the swap, since the claims are marked in the previous list.
    for (int i = 0; i < numPrevious; ++i)
        if (! previous[(size_t) i].claimed)
            giveBack (previous[(size_t) i].index);

    std::sort (current.begin(), current.begin() + numCurrent,
               [] (const Entry& a, const Entry& b) { return a.key < b.key; });

    // Swapping exchanges the vectors' buffers, so nothing is copied or allocated.
    std::swap (previous, current);
    numPrevious = numCurrent;
    numCurrent = 0;
}

int TriggerNoteIds::sourceIdOf (int emittedId) const noexcept
{
    const int index = emittedId & kLowMask;

    if (emittedId < 0 || index < 1 || index > kIndexCount || ! inUse[(size_t) index])
        return 0;

    // The slot and pass bits must be the ones the index was handed out with.
    const auto key = keyOfIndex[(size_t) index];
    const int slot = (int) (key & 7);
    const int pass = (int) ((key >> 3) & (kPassWrap - 1));

    return pack (index, slot, pass) == emittedId ? sourceOfIndex[(size_t) index] : 0;
}
