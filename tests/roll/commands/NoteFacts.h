#pragma once

#include <ostream>

namespace nvtest
{
/** A note's id, pitch and place, compared whole and printed when a check fails. */
struct NoteFacts
{
    int id, noteNumber;
    double start, length;

    bool operator== (const NoteFacts& other) const
    {
        return id == other.id && noteNumber == other.noteNumber && start == other.start && length == other.length;
    }
};

inline std::ostream& operator<< (std::ostream& os, const NoteFacts& n)
{
    return os << "{" << n.id << " " << n.noteNumber << " " << n.start << " " << n.length << "}";
}
} // namespace nvtest
