#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The roll's tool cursors and pictures, built once; only the pencil follows the theme colour. */
struct RollCursorState
{
    enum { numToolPictures = 8, numToolIcons = 7, numButtonPictures = 6 };

    juce::MouseCursor pencilCursor, pointCursor, selectCursor, cutCursor, brushCursor, brushCursorAlt,
        listCursor, blockedCursor, handCursor, moveCursor, resizeCursor, resizeColumnsCursor, resizeRowsCursor;

    /** What each cursor above was made from: its 24 x 24 picture and hotspot (an empty picture
        stands for the framework's default cursor). Kept so that a cursor can be checked and shown
        without a display. */
    struct Picture
    {
        juce::Image image;
        juce::Point<int> hotspot;
    };

    enum CursorKind
    {
        pencil = 0, point, select, cut, brush, brushAlt, list, blocked, hand, move, resize, resizeColumns,
        resizeRows, numCursorKinds
    };

    std::array<Picture, numCursorKinds> cursorPictures;

    /** The theme note colour the pencil cursor was last drawn in. */
    juce::uint32 cursorColour = 0;

    /** The cursor a zoom drag replaced, and when to put it back (0: nothing pending). */
    juce::MouseCursor cursorBeforeZoom;
    juce::uint32 cursorRestoreMs = 0;

    /** The hint line's picture per tool (Perform has none) and the palette's icons, both indexed
        by tool number. */
    std::array<juce::Image, numToolPictures> toolPictures;
    std::array<std::unique_ptr<juce::Drawable>, numToolIcons> toolIcons;

    /** Pictures kept with the others for the panels and buttons that may use them: the large
        brush, the off and on picture of the Pencil, Point, Select, Cut, Brush and Stamp buttons,
        the record button's off and on pair, two green dots, a small arrow and a chevron. */
    juce::Image largeBrushPicture;
    std::array<juce::Image, numButtonPictures> buttonOffPictures, buttonOnPictures;
    std::array<juce::Image, 2> recordPictures, greenDotPictures;
    juce::Image smallArrowPicture, chevronPicture;
};
