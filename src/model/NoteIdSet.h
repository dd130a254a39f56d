#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

/** A set of note ids kept rising and unique in one block of memory: the roll's selection.

    A drop or Select All can put hundreds of thousands of notes in the selection at once; a tree
    would take one allocation per id and hold the message thread for it. Here a bulk fill is one
    pass into one block, a lookup is a binary search, and iteration walks ids in rising order as a
    std::set does. Adding or removing a single id in the middle moves the ids after it, which is
    cheap for the clicks and handfuls that do it; ids added in rising order (new notes) append.

    The interface is the part of std::set the roll uses, so the code that reads a selection reads
    the same. Iterators are invalidated by any change, as for a vector. */
class NoteIdSet
{
public:
    using value_type = int;
    using key_type = int;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using const_reference = const int&;
    using reference = const int&;
    using const_iterator = std::vector<int>::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = std::vector<int>::const_reverse_iterator;
    using reverse_iterator = const_reverse_iterator;

    NoteIdSet() = default;
    NoteIdSet (std::initializer_list<int> idsToAdd) { insert (idsToAdd.begin(), idsToAdd.end()); }

    template <typename InputIt, typename = std::enable_if_t<! std::is_integral_v<InputIt>>>
    NoteIdSet (InputIt first, InputIt last) { insert (first, last); }

    /** A std::set is already rising and unique: one copy into one block. */
    NoteIdSet (const std::set<int>& source) : ids (source.begin(), source.end()) {}

    NoteIdSet& operator= (std::initializer_list<int> idsToAdd)
    {
        ids.clear();
        insert (idsToAdd.begin(), idsToAdd.end());
        return *this;
    }

    //==============================================================================================
    const_iterator begin() const noexcept { return ids.begin(); }
    const_iterator end() const noexcept { return ids.end(); }
    const_iterator cbegin() const noexcept { return ids.cbegin(); }
    const_iterator cend() const noexcept { return ids.cend(); }
    const_reverse_iterator rbegin() const noexcept { return ids.rbegin(); }
    const_reverse_iterator rend() const noexcept { return ids.rend(); }

    bool empty() const noexcept { return ids.empty(); }
    size_type size() const noexcept { return ids.size(); }
    void clear() noexcept { ids.clear(); }
    void reserve (size_type capacity) { ids.reserve (capacity); }

    /** The ids, rising and unique. */
    const std::vector<int>& asVector() const noexcept { return ids; }

    //==============================================================================================
    const_iterator lower_bound (int id) const { return std::lower_bound (ids.begin(), ids.end(), id); }
    const_iterator upper_bound (int id) const { return std::upper_bound (ids.begin(), ids.end(), id); }

    const_iterator find (int id) const
    {
        const auto at = lower_bound (id);
        return at != ids.end() && *at == id ? at : ids.end();
    }

    bool contains (int id) const { return find (id) != ids.end(); }
    size_type count (int id) const { return contains (id) ? 1 : 0; }

    //==============================================================================================
    std::pair<iterator, bool> insert (int id)
    {
        // New notes take ever larger ids: appending is the common case.
        if (ids.empty() || ids.back() < id)
        {
            ids.push_back (id);
            return { std::prev (ids.cend()), true };
        }

        const auto at = lower_bound (id);

        if (*at == id)
            return { at, false };

        return { ids.insert (at, id), true };
    }

    /** Inserts beside `hint` when that is the id's place, as std::inserter does. */
    iterator insert (const_iterator hint, int id)
    {
        const bool hintFits = (hint == ids.cend() || id < *hint) && (hint == ids.cbegin() || *std::prev (hint) < id);
        return hintFits ? ids.insert (hint, id) : insert (id).first;
    }

    /** Adds many ids in one pass: those past the largest held append; any others are sorted and
        merged once, never inserted one by one. */
    template <typename InputIt, typename = std::enable_if_t<! std::is_integral_v<InputIt>>>
    void insert (InputIt first, InputIt last)
    {
        const auto oldSize = static_cast<difference_type> (ids.size());
        ids.insert (ids.end(), first, last);
        const auto added = ids.begin() + oldSize;

        if (added == ids.end())
            return;

        if (! std::is_sorted (added, ids.end()))
            std::sort (added, ids.end());

        if (oldSize > 0 && *added <= *std::prev (added))
            std::inplace_merge (ids.begin(), added, ids.end());

        ids.erase (std::unique (ids.begin(), ids.end()), ids.end());
    }

    void insert (std::initializer_list<int> idsToAdd) { insert (idsToAdd.begin(), idsToAdd.end()); }

    /** Makes the set hold exactly these ids, given rising and unique: the bulk fill of Select All
        or a drop. A copy reuses the block held when it is large enough, so selecting the same
        notes again takes no memory; a moved vector becomes the block. */
    void assignRising (const std::vector<int>& risingIds) { ids.assign (risingIds.begin(), risingIds.end()); }
    void assignRising (std::vector<int>&& risingIds) noexcept { ids = std::move (risingIds); }

    //==============================================================================================
    size_type erase (int id)
    {
        const auto at = find (id);

        if (at == ids.cend())
            return 0;

        ids.erase (at);
        return 1;
    }

    iterator erase (const_iterator position) { return ids.erase (position); }
    iterator erase (const_iterator first, const_iterator last) { return ids.erase (first, last); }

    /** Removes every id the predicate accepts, in one pass. */
    template <typename Predicate>
    size_type eraseIf (Predicate&& shouldRemove)
    {
        const auto kept = std::remove_if (ids.begin(), ids.end(), std::forward<Predicate> (shouldRemove));
        const auto removed = static_cast<size_type> (ids.end() - kept);
        ids.erase (kept, ids.end());
        return removed;
    }

    void swap (NoteIdSet& other) noexcept { ids.swap (other.ids); }

    //==============================================================================================
    friend bool operator== (const NoteIdSet& a, const NoteIdSet& b) noexcept { return a.ids == b.ids; }
    friend bool operator!= (const NoteIdSet& a, const NoteIdSet& b) noexcept { return a.ids != b.ids; }

    friend bool operator== (const NoteIdSet& a, const std::set<int>& b)
    {
        return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
    }

    friend bool operator== (const std::set<int>& a, const NoteIdSet& b) { return b == a; }
    friend bool operator!= (const NoteIdSet& a, const std::set<int>& b) { return ! (a == b); }
    friend bool operator!= (const std::set<int>& a, const NoteIdSet& b) { return ! (b == a); }

private:
    std::vector<int> ids;
};
