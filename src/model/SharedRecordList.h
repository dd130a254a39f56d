#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

/** A list of immutable records that the note store's live list, its published snapshots and its
    undo steps share: copying the list copies pointers, never the records, so an edit costs the
    records it changes and not the whole sketch.

    A record is never changed once it is in the list: edit() replaces it with a private copy and
    hands that out, so a snapshot or an undo step that shares the old record keeps the old values.

    The pointers themselves are kept in chunks of kChunkSize that list copies share as well, so a
    copy of the whole list (a publication, an undo step, a reader's copy) costs a pointer per chunk,
    and an edit copies the one chunk it changes. Two versions of a list tell which records differ
    by comparing chunks first (forEachDifferentRecord), which costs a pointer per chunk too.

    Readers iterate the list as records (const Record&). The audio thread only reads through a
    snapshot the writer keeps alive: it never copies or drops a handle, so it never frees a record.

    Records carry an int id. While the ids rise in list order (the store appends each new record
    with a fresh, larger id) a lookup by id is a binary search; otherwise it falls back to a walk. */
template <typename Record>
class SharedRecordList
{
public:
    using Handle = std::shared_ptr<const Record>;

    static constexpr std::size_t kChunkBits = 5;
    static constexpr std::size_t kChunkSize = std::size_t (1) << kChunkBits;

private:
    struct Chunk
    {
        std::array<Handle, kChunkSize> slots;
    };

public:
    /** Walks the records in list order. */
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        const_iterator() noexcept = default;
        const_iterator (const SharedRecordList* l, std::size_t i) noexcept : list (l), index (i) {}

        reference operator*() const noexcept { return (*list)[index]; }
        pointer operator->() const noexcept { return &(*list)[index]; }
        reference operator[] (difference_type n) const noexcept { return (*list)[(std::size_t) ((difference_type) index + n)]; }

        const_iterator& operator++() noexcept { ++index; return *this; }
        const_iterator operator++ (int) noexcept { auto old = *this; ++index; return old; }
        const_iterator& operator--() noexcept { --index; return *this; }
        const_iterator operator-- (int) noexcept { auto old = *this; --index; return old; }
        const_iterator& operator+= (difference_type n) noexcept { index = (std::size_t) ((difference_type) index + n); return *this; }
        const_iterator& operator-= (difference_type n) noexcept { index = (std::size_t) ((difference_type) index - n); return *this; }
        const_iterator operator+ (difference_type n) const noexcept { auto i = *this; i += n; return i; }
        const_iterator operator- (difference_type n) const noexcept { auto i = *this; i -= n; return i; }
        difference_type operator- (const_iterator other) const noexcept { return (difference_type) index - (difference_type) other.index; }

        bool operator== (const_iterator other) const noexcept { return index == other.index && list == other.list; }
        bool operator!= (const_iterator other) const noexcept { return ! (*this == other); }
        bool operator< (const_iterator other) const noexcept { return index < other.index; }

    private:
        const SharedRecordList* list = nullptr;
        std::size_t index = 0;
    };

    using iterator = const_iterator;

    SharedRecordList() = default;

    /** A list of new records holding copies of the values. */
    explicit SharedRecordList (const std::vector<Record>& values)
    {
        reserve (values.size());

        for (const auto& value : values)
            push_back (value);
    }

    explicit SharedRecordList (std::vector<Record>&& values)
    {
        reserve (values.size());

        for (auto& value : values)
            push_back (std::move (value));
    }

    /** A copy shares every chunk; neither list may change a shared chunk in place afterwards. */
    SharedRecordList (const SharedRecordList& other)
        : chunks (other.chunks), count (other.count), idsAscending (other.idsAscending)
    {
        other.disown();
    }

    SharedRecordList& operator= (const SharedRecordList& other)
    {
        if (this != &other)
        {
            chunks = other.chunks;
            count = other.count;
            idsAscending = other.idsAscending;
            owned.clear();
            ownsAny = false;
            other.disown();
        }

        return *this;
    }

    SharedRecordList (SharedRecordList&& other) noexcept
        : chunks (std::move (other.chunks)), count (other.count), idsAscending (other.idsAscending),
          owned (std::move (other.owned)), ownsAny (other.ownsAny)
    {
        other.clear();
    }

    SharedRecordList& operator= (SharedRecordList&& other) noexcept
    {
        if (this != &other)
        {
            chunks = std::move (other.chunks);
            count = other.count;
            idsAscending = other.idsAscending;
            owned = std::move (other.owned);
            ownsAny = other.ownsAny;
            other.clear();
        }

        return *this;
    }

    //==============================================================================================
    // Reading (any thread that keeps the list alive)

    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    const Record& operator[] (std::size_t index) const noexcept { return *handle (index); }
    const Record& front() const noexcept { return *handle (0); }
    const Record& back() const noexcept { return *handle (count - 1); }

    const_iterator begin() const noexcept { return const_iterator (this, 0); }
    const_iterator end() const noexcept { return const_iterator (this, count); }

    /** The shared record itself: two lists hold the same record when these are equal. */
    const Handle& handle (std::size_t index) const noexcept
    {
        return chunks[index >> kChunkBits]->slots[index & (kChunkSize - 1)];
    }

    /** Calls changed (index) for every index below both sizes whose record differs from the one
        `other` holds there. Chunks the two lists share are passed over whole, so versions of a list
        that differ in a few records cost a pointer per chunk and the chunks that differ. */
    template <typename Fn>
    void forEachDifferentRecord (const SharedRecordList& other, Fn&& changed) const
    {
        const std::size_t common = std::min (count, other.count);

        for (std::size_t c = 0; c * kChunkSize < common; ++c)
        {
            if (chunks[c] == other.chunks[c])
                continue;

            const auto& mine = chunks[c]->slots;
            const auto& theirs = other.chunks[c]->slots;
            const std::size_t last = std::min (kChunkSize, common - c * kChunkSize);

            for (std::size_t s = 0; s < last; ++s)
                if (mine[s] != theirs[s])
                    changed (c * kChunkSize + s);
        }
    }

    /** The index of the first record with the id, or -1. */
    int indexOfId (int id) const noexcept
    {
        if (idsAscending)
        {
            std::size_t lo = 0, hi = count;

            while (lo < hi)
            {
                const auto mid = lo + (hi - lo) / 2;

                if (handle (mid)->id < id)
                    lo = mid + 1;
                else
                    hi = mid;
            }

            return lo < count && handle (lo)->id == id ? (int) lo : -1;
        }

        for (std::size_t i = 0; i < count; ++i)
            if (handle (i)->id == id)
                return (int) i;

        return -1;
    }

    /** The first record with the id, or null. */
    const Record* findById (int id) const noexcept
    {
        const int index = indexOfId (id);
        return index >= 0 ? handle ((std::size_t) index).get() : nullptr;
    }

    /** Deep copies of every record, in order. */
    std::vector<Record> toValues() const
    {
        std::vector<Record> values;
        values.reserve (count);

        for (std::size_t i = 0; i < count; ++i)
            values.push_back (*handle (i));

        return values;
    }

    //==============================================================================================
    // Changing (the writer, under its own lock)

    void reserve (std::size_t records) { chunks.reserve ((records + kChunkSize - 1) / kChunkSize); }

    void clear() noexcept
    {
        chunks.clear();
        owned.clear();
        ownsAny = false;
        count = 0;
        idsAscending = true;
    }

    void push_back (Handle record)
    {
        noteAppendedId (record->id);

        if ((count & (kChunkSize - 1)) == 0)
        {
            chunks.push_back (std::make_shared<Chunk>());
            markOwned (chunks.size() - 1);
        }

        writableChunk (count >> kChunkBits).slots[count & (kChunkSize - 1)] = std::move (record);
        ++count;
    }

    /** Appends a new record holding the value. */
    void push_back (Record value)
    {
        push_back (Handle (std::make_shared<Record> (std::move (value))));
    }

    /** Puts another record in place of the one at the index. */
    void set (std::size_t index, Handle record)
    {
        const bool sameId = handle (index)->id == record->id;
        slotForWriting (index) = std::move (record);

        if (! sameId)
            recheckIdOrder();
    }

    /** The record at the index, for changing: first replaced by a private copy, so that whoever
        shares the old record (a snapshot, an undo step, a save in progress on another thread) keeps
        seeing it unchanged. The copy is this list's alone until the list is copied again. A change
        must keep the record's id. */
    Record& edit (std::size_t index)
    {
        // Always a copy: deciding from the share count that the record is ours alone would race
        // with a reader on another thread that is just letting go of it.
        auto copy = std::make_shared<Record> (*handle (index));
        Record& writable = *copy;
        slotForWriting (index) = std::move (copy);
        return writable;
    }

    void erase (std::size_t index)
    {
        std::size_t next = 0;
        removeIf ([&next, index] (const Record&) { return next++ == index; });
    }

    /** Removes every record the predicate picks (given the record); returns how many went. */
    template <typename Predicate>
    std::size_t removeIf (Predicate&& shouldRemove)
    {
        std::vector<Handle> kept;
        kept.reserve (count);

        for (std::size_t i = 0; i < count; ++i)
            if (! shouldRemove (static_cast<const Record&> (*handle (i))))
                kept.push_back (handle (i));

        const auto removed = count - kept.size();

        if (removed == 0)
            return 0;

        // The records after the first removed one all move: new chunks from there on.
        clear();
        reserve (kept.size());

        for (auto& record : kept)
            push_back (std::move (record));

        return removed;
    }

private:
    /** A chunk this list may change: its own, or a fresh copy of a shared one. */
    Chunk& writableChunk (std::size_t c)
    {
        if (! (ownsAny && c < owned.size() && owned[c]))
        {
            chunks[c] = std::make_shared<Chunk> (*chunks[c]);
            markOwned (c);
        }

        return *chunks[c];
    }

    Handle& slotForWriting (std::size_t index)
    {
        return writableChunk (index >> kChunkBits).slots[index & (kChunkSize - 1)];
    }

    void markOwned (std::size_t c)
    {
        if (owned.size() < chunks.size())
            owned.resize (chunks.size(), false);

        owned[c] = true;
        ownsAny = true;
    }

    /** After a copy both lists share every chunk. Copies are taken under the writer's lock, and a
        list that owns nothing (every snapshot and reader's copy) is not written to here. */
    void disown() const noexcept
    {
        if (! ownsAny)
            return;

        std::fill (owned.begin(), owned.end(), false);
        ownsAny = false;
    }

    void noteAppendedId (int id) noexcept
    {
        if (count > 0 && handle (count - 1)->id >= id)
            idsAscending = false;
    }

    void recheckIdOrder() noexcept
    {
        idsAscending = true;

        for (std::size_t i = 1; i < count && idsAscending; ++i)
            idsAscending = handle (i - 1)->id < handle (i)->id;
    }

    std::vector<std::shared_ptr<Chunk>> chunks;
    std::size_t count = 0;
    bool idsAscending = true;
    /** The chunks this list made since it was last copied, which no other list shares: changed in
        place. */
    mutable std::vector<bool> owned;
    mutable bool ownsAny = false;
};
