#pragma once

#include "roll/view/state/RollOverlayState.h"

#include <juce_core/juce_core.h>

/** The status line's texts and the small readouts the editor window's tick asks the roll for, as
    plain functions over the roll's state. */
namespace RollToolHints
{
/** What the current tool's line is built from. */
struct ToolLineInputs
{
    int tool = 0;
    /** The key bound to the tool, upper case (may be empty). */
    juce::String key;
    /** Settings::rightClickMode: 1 = a held right button opens the menu, else a right drag erases. */
    int rightClickMode = 0;
    juce::String stampFamily, stampChord;
    bool performRecording = false;
    int performExprMode = 0;
    double performExprValue = 0.0;
};

/** The line of help for the current tool (the Pencil's general line for an unknown tool). */
juce::String toolLine (const ToolLineInputs& in);

/** The key-binding action of a tool, -1 for tools without a key in their line. */
int keyActionForTool (int tool) noexcept;

/** The picture shown before a tool's line: the tool's own (Perform's is empty), the Pencil's for
    an unknown tool. */
int pictureForToolLine (int tool) noexcept;

/** The picture shown before a hint about the thing under the mouse: Point, Brush or Pencil. */
int pictureForToolHover (int tool) noexcept;

/** The notices shown while notes are held on the MIDI input, or empty when the tool line shows.
    playbackMode 1 is TRIGGER. */
juce::String midiInputNotice (int playbackMode, bool recordArmed);

/** A hint set to show until untilMs still shows at nowMs. Both are 32-bit millisecond-counter
    times; their signed difference keeps the answer right across the counter's wrap. */
bool isTimedHintShowing (juce::uint32 nowMs, juce::uint32 untilMs) noexcept;

/** One step of an animated overlay picture at the counter time nowMs: accumulates the time since
    the previous step and moves on by at most one frame once the shown frame's duration (100 ms
    for 0 or less) has passed. True when the shown frame changed. */
bool stepOverlayAnimation (RollImageOverlayState& overlay, juce::uint32 nowMs);

/** The screen x of a beat truncated to whole pixels, as the play head is placed between ticks. */
int beatToXInt (double beat, int componentWidth, int keyboardWidth, int visibleBeats, float zoomX,
                float scrollX) noexcept;
} // namespace RollToolHints
