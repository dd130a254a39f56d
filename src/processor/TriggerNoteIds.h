#pragma once

#include <cstdint>
#include <vector>

/** Ids for the notes that POLY trigger voices emit into one block's merged list.

    The engine reads a note's trigger slot from id bits 20..22 and follows a sounding voice by its
    id from block to block. So an emitted note needs an id that is unique within the list, carries
    its voice's slot and pass, and stays the same for as long as the emission goes on. The source id
    itself does not fit below the slot bits: chop piece ids use all 31 bits, and two sources that
    agree in their low 20 bits would fold into one voice, leaving one of them silent. Instead every
    (source id, slot, pass) gets a small index of its own while it keeps appearing, and the table
    maps the index back to the source.

    Audio thread only; all storage is made by the constructor. */
class TriggerNoteIds
{
public:
    /** Emissions of one block; the merged list is capped at this. */
    static constexpr int kMaxLive = 4096;

    /** Indices 1..kIndexCount are handed out first-in first-out, so an index let go is given again
        only after thousands of others: by then the engine has long released the voice that used
        it. The largest index stays far below 2^20. */
    static constexpr int kIndexCount = 4 * kMaxLive;

    TriggerNoteIds();

    /** ((slot AND 7) + pass x 8) x 2^20 + (low AND 0xFFFFF); the pass wraps at 256, so the id stays
        positive in 32 bits on a long hold. */
    static int pack (int low, int slot, int pass) noexcept;

    /** The id of this emission in the block being built: the one it had in the previous block when
        it was emitted there too, else a fresh index.
        audio thread: no allocation, no waiting */
    int idFor (int sourceId, int slot, int pass) noexcept;

    /** Ends the block being built: emissions that did not appear in it let their indices go.
        audio thread: no allocation, no waiting */
    void finishBlock() noexcept;

    /** The source id of an id handed out for the latest or the current block; 0 for any other id. */
    int sourceIdOf (int emittedId) const noexcept;

    /** Forgets every emission (no voice sounds any longer). */
    void reset() noexcept;

private:
    struct Entry
    {
        std::uint64_t key = 0;
        int index = 0;
        bool claimed = false;
    };

    static std::uint64_t makeKey (int sourceId, int slot, int pass) noexcept;
    int takeIndex() noexcept;
    void giveBack (int index) noexcept;

    // Last block's emissions sorted by key, and this block's in the order they come.
    std::vector<Entry> previous, current;
    int numPrevious = 0, numCurrent = 0;

    std::vector<std::uint64_t> keyOfIndex;
    std::vector<int> sourceOfIndex;
    std::vector<bool> inUse;
    std::vector<int> freeIndices;   // a ring: taken at the head, given back at the tail
    int freeHead = 0, freeCount = 0;
};
