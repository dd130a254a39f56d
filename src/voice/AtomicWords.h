#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

/** A small plain record kept as relaxed 64-bit atomic words, so that a thread may copy it out
    while another rewrites it without a data race. A copy taken during a rewrite can mix old and
    new words: the containers around it (PublishedRecord, RecentEntriesLog) find and drop those. */
template <typename Record>
class AtomicWords
{
    static_assert (std::is_trivially_copyable_v<Record>, "copied word by word");

public:
    void store (const Record& record) noexcept
    {
        std::array<std::uint64_t, kWords> raw {};
        std::memcpy (raw.data(), &record, sizeof (Record));

        for (size_t i = 0; i < kWords; ++i)
            words[i].store (raw[i], std::memory_order_relaxed);
    }

    Record load() const noexcept
    {
        std::array<std::uint64_t, kWords> raw {};

        for (size_t i = 0; i < kWords; ++i)
            raw[i] = words[i].load (std::memory_order_relaxed);

        Record record {};
        // Trivially copyable: its bytes are the record, whatever its member initialisers say.
        std::memcpy (static_cast<void*> (&record), raw.data(), sizeof (Record));
        return record;
    }

private:
    static constexpr size_t kWords = (sizeof (Record) + 7) / 8;
    std::array<std::atomic<std::uint64_t>, kWords> words {};
};
