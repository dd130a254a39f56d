#pragma once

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

    Readers iterate the list as records (const Record&). The audio thread only reads through a
    snapshot the writer keeps alive: it never copies or drops a handle, so it never frees a record.

    Records carry an int id. While the ids rise in list order (the store appends each new record
    with a fresh, larger id) a lookup by id is a binary search; otherwise it falls back to a walk. */
template <typename Record>
class SharedRecordList
{
public:
    using Handle = std::shared_ptr<const Record>;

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
        explicit const_iterator (const Handle* h) noexcept : at (h) {}

        reference operator*() const noexcept { return **at; }
        pointer operator->() const noexcept { return at->get(); }
        reference operator[] (difference_type n) const noexcept { return *at[n]; }

        const_iterator& operator++() noexcept { ++at; return *this; }
        const_iterator operator++ (int) noexcept { auto old = *this; ++at; return old; }
        const_iterator& operator--() noexcept { --at; return *this; }
        const_iterator operator-- (int) noexcept { auto old = *this; --at; return old; }
        const_iterator& operator+= (difference_type n) noexcept { at += n; return *this; }
        const_iterator& operator-= (difference_type n) noexcept { at -= n; return *this; }
        const_iterator operator+ (difference_type n) const noexcept { return const_iterator (at + n); }
        const_iterator operator- (difference_type n) const noexcept { return const_iterator (at - n); }
        difference_type operator- (const_iterator other) const noexcept { return at - other.at; }

        bool operator== (const_iterator other) const noexcept { return at == other.at; }
        bool operator!= (const_iterator other) const noexcept { return at != other.at; }
        bool operator< (const_iterator other) const noexcept { return at < other.at; }

    private:
        const Handle* at = nullptr;
    };

    using iterator = const_iterator;

    SharedRecordList() = default;

    /** A list of new records holding copies of the values. */
    explicit SharedRecordList (const std::vector<Record>& values)
    {
        handles.reserve (values.size());

        for (const auto& value : values)
            push_back (value);
    }

    explicit SharedRecordList (std::vector<Record>&& values)
    {
        handles.reserve (values.size());

        for (auto& value : values)
            push_back (std::move (value));
    }

    //==============================================================================================
    // Reading (any thread that keeps the list alive)

    std::size_t size() const noexcept { return handles.size(); }
    bool empty() const noexcept { return handles.empty(); }

    const Record& operator[] (std::size_t index) const noexcept { return *handles[index]; }
    const Record& front() const noexcept { return *handles.front(); }
    const Record& back() const noexcept { return *handles.back(); }

    const_iterator begin() const noexcept { return const_iterator (handles.data()); }
    const_iterator end() const noexcept { return const_iterator (handles.data() + handles.size()); }

    /** The shared record itself: two lists hold the same record when these are equal. */
    const Handle& handle (std::size_t index) const noexcept { return handles[index]; }
    const Handle* handleData() const noexcept { return handles.data(); }

    /** The index of the first record with the id, or -1. */
    int indexOfId (int id) const noexcept
    {
        if (idsAscending)
        {
            std::size_t lo = 0, hi = handles.size();

            while (lo < hi)
            {
                const auto mid = lo + (hi - lo) / 2;

                if (handles[mid]->id < id)
                    lo = mid + 1;
                else
                    hi = mid;
            }

            return lo < handles.size() && handles[lo]->id == id ? (int) lo : -1;
        }

        for (std::size_t i = 0; i < handles.size(); ++i)
            if (handles[i]->id == id)
                return (int) i;

        return -1;
    }

    /** The first record with the id, or null. */
    const Record* findById (int id) const noexcept
    {
        const int index = indexOfId (id);
        return index >= 0 ? handles[(std::size_t) index].get() : nullptr;
    }

    /** Deep copies of every record, in order. */
    std::vector<Record> toValues() const
    {
        std::vector<Record> values;
        values.reserve (handles.size());

        for (const auto& h : handles)
            values.push_back (*h);

        return values;
    }

    //==============================================================================================
    // Changing (the writer, under its own lock)

    void reserve (std::size_t count) { handles.reserve (count); }

    void clear() noexcept
    {
        handles.clear();
        idsAscending = true;
    }

    void push_back (Handle record)
    {
        noteAppendedId (record->id);
        handles.push_back (std::move (record));
    }

    /** Appends a new record holding the value. */
    void push_back (Record value)
    {
        push_back (Handle (std::make_shared<Record> (std::move (value))));
    }

    /** Puts another record in place of the one at the index. */
    void set (std::size_t index, Handle record)
    {
        const bool sameId = handles[index]->id == record->id;
        handles[index] = std::move (record);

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
        auto copy = std::make_shared<Record> (*handles[index]);
        Record& writable = *copy;
        handles[index] = std::move (copy);
        return writable;
    }

    void erase (std::size_t index)
    {
        handles.erase (handles.begin() + (std::ptrdiff_t) index);
    }

    /** Removes every record the predicate picks (given the record); returns how many went. */
    template <typename Predicate>
    std::size_t removeIf (Predicate&& shouldRemove)
    {
        const auto before = handles.size();
        std::size_t kept = 0;

        for (std::size_t i = 0; i < before; ++i)
        {
            if (shouldRemove (static_cast<const Record&> (*handles[i])))
                continue;

            if (kept != i)
                handles[kept] = std::move (handles[i]);

            ++kept;
        }

        handles.erase (handles.begin() + (std::ptrdiff_t) kept, handles.end());
        return before - kept;
    }

private:
    void noteAppendedId (int id) noexcept
    {
        if (! handles.empty() && handles.back()->id >= id)
            idsAscending = false;
    }

    void recheckIdOrder() noexcept
    {
        idsAscending = true;

        for (std::size_t i = 1; i < handles.size() && idsAscending; ++i)
            idsAscending = handles[i - 1]->id < handles[i]->id;
    }

    std::vector<Handle> handles;
    bool idsAscending = true;
};
