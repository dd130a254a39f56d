/*
 * Gathers pointers to the embedded pictures and icons, with their sizes, into one table shared by
 * the whole program. The first call to embedded() fills it through the blob helper, and later
 * calls return the same object. Nothing is decoded or copied here.
 */
#include "roll/view/frame/ToolArtwork.h"

#include "NorvalentoResources.h"

namespace
{
// The blob only points at the bytes and does not own them. The size must not be negative, as the
// cast would turn it into a huge count.
ToolArtwork::Blob blob (const char* data, int size)
{
    return { data, static_cast<size_t> (size) };
}
} // namespace

// Pastes the name into both the data symbol and its Size partner, so the two cannot be mismatched
// and a misspelt name fails to compile.
#define NV_BLOB(name) blob (NorvalentoResources::name, NorvalentoResources::name##Size)

const ToolArtwork& ToolArtwork::embedded()
{
    // The lambda lets the table be filled field by field and still be const; the language runs it
    // once, even when threads race to the first call.
    static const ToolArtwork art = []
    {
        ToolArtwork a;
        a.pencil = NV_BLOB (tool_pencil_png);
        a.point = NV_BLOB (tool_point_png);
        a.select = NV_BLOB (tool_select_png);
        a.cut = NV_BLOB (tool_cut_png);
        a.brush = NV_BLOB (tool_brush_png);
        a.stamp = NV_BLOB (tool_stamp_png);
        a.largeBrush = NV_BLOB (brush_large_png);
        a.blocked = NV_BLOB (cursor_blocked_png);
        a.hand = NV_BLOB (cursor_hand_png);
        a.resize = NV_BLOB (cursor_resize_png);
        a.list = NV_BLOB (cursor_list_png);
        a.iconPencil = NV_BLOB (icon_pencil_svg);
        a.iconPoint = NV_BLOB (icon_point_svg);
        a.iconSelect = NV_BLOB (icon_select_svg);
        a.iconCut = NV_BLOB (icon_cut_svg);
        a.iconBrush = NV_BLOB (icon_brush_svg);
        a.iconStamp = NV_BLOB (icon_stamp_svg);
        a.iconPerform = NV_BLOB (icon_perform_svg);
        // An index must mean the same tool in both arrays: 2 is select, off and on.
        a.buttonOff[0] = NV_BLOB (button_pencil_off_png);
        a.buttonOff[1] = NV_BLOB (button_point_off_png);
        a.buttonOff[2] = NV_BLOB (button_select_off_png);
        a.buttonOff[3] = NV_BLOB (button_cut_off_png);
        a.buttonOff[4] = NV_BLOB (button_brush_off_png);
        a.buttonOff[5] = NV_BLOB (button_stamp_off_png);
        a.buttonOn[0] = NV_BLOB (button_pencil_on_png);
        a.buttonOn[1] = NV_BLOB (button_point_on_png);
        a.buttonOn[2] = NV_BLOB (button_select_on_png);
        a.buttonOn[3] = NV_BLOB (button_cut_on_png);
        a.buttonOn[4] = NV_BLOB (button_brush_on_png);
        a.buttonOn[5] = NV_BLOB (button_stamp_on_png);
        a.recordOff = NV_BLOB (record_off_png);
        a.recordOn = NV_BLOB (record_on_png);
        a.greenDot = NV_BLOB (dot_green_png);
        a.greenDotGlow = NV_BLOB (dot_green_glow_png);
        a.smallArrow = NV_BLOB (arrow_small_png);
        a.chevron = NV_BLOB (chevron_png);
        return a;
    }();

    return art;
}

#undef NV_BLOB
