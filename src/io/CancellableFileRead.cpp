/*
 * Sizes the caller's block from the file's length, then fills it from the front, so a read that
 * fails or is cancelled midway leaves the block at full size with only its first part filled.
 */
#include "io/CancellableFileRead.h"

#include "platform/RegularFile.h"

#include <algorithm>

namespace
{
constexpr size_t kBlockBytes = 1 << 20;
} // namespace

bool readFileCancellably (const juce::File& file, juce::MemoryBlock& into, const std::atomic<bool>* cancel,
                          std::atomic<float>* progress, float share)
{
    const auto isCancelled = [cancel] { return cancel != nullptr && cancel->load (std::memory_order_relaxed); };

    // Opening a pipe would wait for a writer and a device may never end.
    if (! RegularFile::isRegular (file))
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    const auto total = in.getTotalLength();

    if (total < 0)
        return false;

    into.setSize ((size_t) total);
    size_t position = 0;

    while (position < (size_t) total)
    {
        if (isCancelled())
            return false;

        const auto wanted = std::min (kBlockBytes, (size_t) total - position);
        const auto got = in.read (static_cast<char*> (into.getData()) + position, (int) wanted);

        // A file that shrinks during the read gives 0 bytes here; without this exit the loop would
        // never advance.
        if (got <= 0)
            return false;

        position += (size_t) got;

        if (progress != nullptr)
            progress->store (share * (float) ((double) position / (double) total));
    }

    // An empty file skips the loop, so its flag is first looked at here.
    return ! isCancelled();
}
