#pragma once

#include "roll/view/notes/NoteLayerCache.h"

#include <cstdint>

/** The ids of the note layer's items: the kind above bit 40, the note's id below. A body whose
    curve is sampled only where the grid shows it (a long curve is cut at the grid's edges and a
    margin) looks different wherever the view lies: it carries kCutByViewBit, so that it is another
    item than the same note's whole body, and the picture never keeps its pixels across a move
    that shifts where it is cut. */
namespace NoteLayerItemIds
{
constexpr std::uint64_t kCutByViewBit = 1ull << 63;

inline std::uint64_t make (NoteLayerItem::Kind kind, int noteId, bool cutByView = false) noexcept
{
    return (((std::uint64_t) kind << 40) ^ (std::uint64_t) (std::uint32_t) noteId) | (cutByView ? kCutByViewBit : 0);
}

/** The item draws the same pixels wherever the view lies, only moved with its place. */
inline bool isDrawnAlikeAnywhere (const NoteLayerItem& item) noexcept
{
    return (item.id & kCutByViewBit) == 0;
}
} // namespace NoteLayerItemIds
