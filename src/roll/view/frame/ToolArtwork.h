#pragma once

#include <cstddef>

/** The bytes of the roll's tool pictures and palette icons, as they ship inside the program. The
    roll decodes them once; a test hands in other bytes to see what a damaged picture does. */
struct ToolArtwork
{
    /** One embedded file; empty when data is null. */
    struct Blob
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    // Tool pictures of the hint line, in tool order (Perform has none; Camera is drawn in code).
    Blob pencil, point, select, cut, brush, stamp;
    // Cursor sources besides the tool pictures.
    Blob largeBrush, blocked, hand, resize, list;
    // Palette icons (vector texts), in tool order from Pencil to Perform.
    Blob iconPencil, iconPoint, iconSelect, iconCut, iconBrush, iconStamp, iconPerform;
    // Button pictures, off and on, in tool order from Pencil to Stamp.
    Blob buttonOff[6], buttonOn[6];
    Blob recordOff, recordOn, greenDot, greenDotGlow, smallArrow, chevron;

    /** The program's own artwork. */
    static const ToolArtwork& embedded();
};
