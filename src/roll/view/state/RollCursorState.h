#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The roll's tool cursors and pictures, built once; only the pencil follows the theme colour. */
struct RollCursorState
{
    enum { numToolPictures = 8, numToolIcons = 7 };

    juce::MouseCursor pencilCursor, pointCursor, selectCursor, cutCursor, brushCursor, brushCursorAlt,
        listCursor, blockedCursor, handCursor, moveCursor, resizeCursor, resizeColumnsCursor, resizeRowsCursor;

    /** The theme note colour the pencil cursor was last drawn in. */
    juce::uint32 cursorColour = 0;

    /** The cursor a zoom drag replaced, and when to put it back (0: nothing pending). */
    juce::MouseCursor cursorBeforeZoom;
    juce::uint32 cursorRestoreMs = 0;

    /** The hint line's picture per tool (Perform has none) and the palette's icons. */
    std::array<juce::Image, numToolPictures> toolPictures;
    std::array<std::unique_ptr<juce::Drawable>, numToolIcons> toolIcons;
};
