#pragma once

#include "model/Note.h"
#include "model/SharedRecordList.h"

#include <cstddef>
#include <iterator>
#include <vector>

/** A read-only look at a list of notes, whichever way it is kept: the store's shared records (a
    snapshot) or a plain list (an expanded sketch, a test's notes). Readers of "some notes" take
    this, so the audio thread reads a snapshot in place without copying it.

    It does not own the notes: the list it was made from must outlive it.
    audio thread: no allocation, no waiting */
class NoteListView
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Note;
        using difference_type = std::ptrdiff_t;
        using pointer = const Note*;
        using reference = const Note&;

        const_iterator() noexcept = default;
        const_iterator (const NoteListView* v, std::size_t i) noexcept : view (v), index (i) {}

        reference operator*() const noexcept { return (*view)[index]; }
        pointer operator->() const noexcept { return &(*view)[index]; }

        const_iterator& operator++() noexcept { ++index; return *this; }
        const_iterator operator++ (int) noexcept { auto old = *this; ++index; return old; }
        const_iterator& operator+= (difference_type n) noexcept { index = (std::size_t) ((difference_type) index + n); return *this; }
        difference_type operator- (const_iterator other) const noexcept { return (difference_type) index - (difference_type) other.index; }

        bool operator== (const_iterator other) const noexcept { return index == other.index; }
        bool operator!= (const_iterator other) const noexcept { return index != other.index; }

    private:
        const NoteListView* view = nullptr;
        std::size_t index = 0;
    };

    NoteListView() noexcept = default;

    NoteListView (const std::vector<Note>& notes) noexcept // NOLINT: converts implicitly on purpose
        : values (notes.data()), count (notes.size())
    {
    }

    NoteListView (const SharedRecordList<Note>& notes) noexcept // NOLINT: converts implicitly on purpose
        : records (&notes), count (notes.size())
    {
    }

    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    const Note& operator[] (std::size_t index) const noexcept
    {
        return records != nullptr ? (*records)[index] : values[index];
    }

    const_iterator begin() const noexcept { return { this, 0 }; }
    const_iterator end() const noexcept { return { this, count }; }

private:
    const Note* values = nullptr;
    const SharedRecordList<Note>* records = nullptr;
    std::size_t count = 0;
};
