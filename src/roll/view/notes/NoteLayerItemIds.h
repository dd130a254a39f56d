#pragma once

#include "roll/view/notes/NoteLayerCache.h"

#include <cstdint>

/** The ids of the note layer's items: the kind above bit 40, the note's id below. */
namespace NoteLayerItemIds
{
inline std::uint64_t make (NoteLayerItem::Kind kind, int noteId) noexcept
{
    return ((std::uint64_t) kind << 40) ^ (std::uint64_t) (std::uint32_t) noteId;
}
} // namespace NoteLayerItemIds
