#pragma once

#include "roll/view/frame/ToolArtwork.h"
#include "roll/view/state/RollCursorState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The decisions behind the roll's cursors and pictures, as plain functions: what each cursor
    looks like and where its hotspot lies. Every cursor is 24 x 24. */
namespace RollToolCursors
{
constexpr int kCursorSize = 24;
/** The two strokes of a path cursor: a dark outline under a light line, readable on any ground. */
const juce::Colour kPathOutline { 0xFF04140A };
const juce::Colour kPathLine { 0xFFE2E8F0 };

/** An embedded picture decoded; invalid when the bytes are no picture. */
juce::Image decodePicture (const ToolArtwork::Blob& blob);

/** A vector icon parsed from its text; null when the text is no icon. */
std::unique_ptr<juce::Drawable> parseIcon (const ToolArtwork::Blob& blob);

/** An embedded picture scaled to 24 x 24 with high-quality resampling, with the hotspot; an empty
    picture when the bytes do not decode. */
RollCursorState::Picture makePictureCursor (const ToolArtwork::Blob& blob, int hotspotX, int hotspotY);

/** A picture of any size scaled to 24 x 24 with high-quality resampling. */
juce::Image scaleToCursor (const juce::Image& source);

/** A vector path (path text) fitted into (1, 1, 22, 22), stroked dark and then light; hotspot
    (12, 12). Empty when the text gives no path. */
RollCursorState::Picture makePathCursor (const juce::String& pathText);

/** The pencil in a note colour, its point at the hotspot (2, 22). */
RollCursorState::Picture drawPencilCursor (juce::Colour noteColour);

/** Four-way arrows in white, hotspot (12, 12). */
RollCursorState::Picture drawMoveCursor();

/** The hand cursor's hotspot: the finger tip (24, 6) of a 64 x 64 source, scaled with the source's
    size to 24 x 24; (6, 2) for a source without size. */
juce::Point<int> handHotspot (int sourceWidth, int sourceHeight);

/** The Camera tool's picture, 32 x 32, its lens filled with the theme colour. */
juce::Image drawCameraPicture (juce::Colour lensColour);

/** The framework cursor for a picture: the default cursor when the picture is empty. */
juce::MouseCursor toMouseCursor (const RollCursorState::Picture& picture);

/** The two path cursors of a zoom drag. */
extern const char* const kResizeColumnsPath;
extern const char* const kResizeRowsPath;
} // namespace RollToolCursors
