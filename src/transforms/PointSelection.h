#pragma once

#include <limits>
#include <set>
#include <utility>

/** The roll's selected pitch points: (note id, point index) pairs, ordered by note id and then by
    point index. The mouse code fills it; commands and dialogs read it. */
class PointSelection
{
public:
    using Entry = std::pair<int, int>;
    using const_iterator = std::set<Entry>::const_iterator;

    /** False, changing nothing, when the pair is already selected. */
    bool insert (int noteId, int pointIndex)        { return entries.insert ({ noteId, pointIndex }).second; }
    bool erase (int noteId, int pointIndex)         { return entries.erase ({ noteId, pointIndex }) > 0; }
    bool contains (int noteId, int pointIndex) const { return entries.count ({ noteId, pointIndex }) > 0; }

    /** Some point of the note is selected. */
    bool containsNote (int noteId) const
    {
        const auto it = entries.lower_bound ({ noteId, std::numeric_limits<int>::min() });
        return it != entries.end() && it->first == noteId;
    }

    /** Calls fn (pointIndex) for each selected point of the note, in order. */
    template <typename Fn>
    void forEachPointOf (int noteId, Fn fn) const
    {
        for (auto it = entries.lower_bound ({ noteId, std::numeric_limits<int>::min() });
             it != entries.end() && it->first == noteId; ++it)
            fn (it->second);
    }

    void clear() noexcept                           { entries.clear(); }
    bool empty() const noexcept                     { return entries.empty(); }
    int size() const noexcept                       { return static_cast<int> (entries.size()); }

    const_iterator begin() const noexcept           { return entries.begin(); }
    const_iterator end() const noexcept             { return entries.end(); }

private:
    std::set<Entry> entries;
};
