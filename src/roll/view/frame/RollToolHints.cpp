/*
 * Chooses the roll's help texts and pictures from plain values and does the small time and pixel
 * sums around them. The tool functions map an int onto the Tool enum and have a fallback for
 * values they do not know. Only stepOverlayAnimation changes what it is given; it must be called
 * repeatedly with the current counter time for the picture to move. The other functions depend on
 * their arguments alone.
 */
#include "roll/view/frame/RollToolHints.h"

#include "roll/view/state/RollToolState.h"
#include "ui/foundation/KeyBindings.h"

#include <array>
#include <cmath>
#include <limits>

namespace RollToolHints
{
namespace
{
using Tool = RollToolState::Tool;

const juce::String kBar ("  |  ");

// Puts the bound key in front of a line: key "V" and "Pencil ..." give "(V) Pencil ...".
juce::String keyed (const juce::String& key, const char* rest)
{
    return "(" + key + ") " + rest;
}
} // namespace

juce::String toolLine (const ToolLineInputs& in)
{
    // The key appears only in the lines built with keyed. Perform and Camera leave it out, which
    // matches the -1 that keyActionForTool returns for them. rightClickMode alters the Pencil and
    // Stamp lines only.
    switch (in.tool)
    {
        case Tool::pencilTool:
            return keyed (in.key, "Pencil  |  LClick: Draw  |  Shift+Drag: Set length  |  Shift+Click: Place pts  |  ")
                 + (in.rightClickMode == 1 ? "RClick: Erase" : "RDrag: Erase") + "  |  Esc: Stop all notes";
        case Tool::pointTool:
            return keyed (in.key, "Point  |  DblClick: Add pt  |  Shift: XY snap  |  Drag: Highlight  |  RClick: Menu");
        case Tool::selectTool:
            return keyed (in.key, "Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete");
        case Tool::cutTool:
            return keyed (in.key, "Cut  |  Drag: Slice  |  Shift: Snap  |  Alt: Free");
        case Tool::brushTool:
            return keyed (in.key, "Brush  |  Click+Drag: Paint pitch curve  |  +RClick: Lock to note  |  Ctrl+Q: Simplify");
        case Tool::stampTool:
            return keyed (in.key, "Stamp  |  Click: Place  |  Shift+Space/Hold Space: Preview active chord  |  Scroll: Type [")
                 + in.stampFamily + " > " + in.stampChord + "]  |  Shift: Inv"
                 + (in.rightClickMode == 1 ? "  |  Hold RClick: Menu" : "");
        case Tool::performTool:
        {
            if (in.performRecording)
            {
                juce::String line ("REC  |  Release to place note  |  +RClick: Lock to note  |  Esc: Cancel");

                // Any mode other than 0 shows the wheel value here. The percentage is cut, not
                // rounded: 0.876 reads 87%.
                if (in.performExprMode != 0)
                    line << kBar << "Wheel: " << static_cast<int> (in.performExprValue * 100.0) << "%";

                return line;
            }

            static const std::array<const char*, 4> scrollHints { "", "  |  Scroll: Pressure", "  |  Scroll: Slide",
                                                                   "  |  Scroll: Pan" };
            const auto mode = in.performExprMode;
            // The range test guards the array index, so a mode outside 1 to 3 simply adds nothing.
            return juce::String ("Perform  |  Press Play, then click+drag to record sliding pitch")
                 + (mode >= 1 && mode <= 3 ? scrollHints[(size_t) mode] : "");
        }
        case Tool::cameraTool:
            return "Camera  |  Click: Add pt  |  Drag: Move  |  RClick: Delete";
        default:
            return "(V) Pencil  |  LClick: Draw  |  DblClick note: Pitch pt  |  Shift+Click: Place pts  |  Space: Play  |  Esc: Stop all notes";
    }
}

int keyActionForTool (int tool) noexcept
{
    switch (tool)
    {
        case Tool::pencilTool: return KeyBindings::toolPencil;
        case Tool::pointTool:  return KeyBindings::toolPoint;
        case Tool::selectTool: return KeyBindings::toolSelect;
        case Tool::cutTool:    return KeyBindings::toolCut;
        case Tool::brushTool:  return KeyBindings::toolBrush;
        case Tool::stampTool:  return KeyBindings::toolStamp;
        // Callers have to test for -1 before using the result as an action.
        default:               return -1;
    }
}

int pictureForToolLine (int tool) noexcept
{
    // Relies on the enum running without gaps from pencilTool to cameraTool. A tool added outside
    // that range would get the Pencil's picture.
    return tool >= Tool::pencilTool && tool <= Tool::cameraTool ? tool : Tool::pencilTool;
}

int pictureForToolHover (int tool) noexcept
{
    return tool == Tool::pointTool || tool == Tool::brushTool ? tool : Tool::pencilTool;
}

juce::String midiInputNotice (int playbackMode, bool recordArmed)
{
    // Tested first, so in TRIGGER mode this notice wins whether or not recording is armed.
    if (playbackMode == 1)
        return "MIDI in - TRIGGER mode: notes launch cues. Switch to AUTO to play and record them.";

    if (! recordArmed)
        return "MIDI in - press the transport RECORD dot to capture what you play.";

    return {};
}

bool isTimedHintShowing (juce::uint32 nowMs, juce::uint32 untilMs) noexcept
{
    // With nowMs 0xFFFFFFF0 and untilMs 0x10 the difference wraps to 32, so the hint still shows;
    // at equality it is over. The two times must lie less than 2^31 ms, about 24 days, apart for
    // the sign to mean anything.
    return static_cast<juce::int32> (untilMs - nowMs) > 0;
}

bool stepOverlayAnimation (RollImageOverlayState& overlay, juce::uint32 nowMs)
{
    auto& frames = overlay.backgroundImageFrames;

    // Also keeps a zero count out of the modulo below.
    if (frames.empty() || ! overlay.hasBackgroundImage)
        return false;

    // Unsigned difference: right across the counter's wrap.
    overlay.backgroundFrameElapsedMs += static_cast<double> (nowMs - overlay.backgroundFrameLastMs);
    overlay.backgroundFrameLastMs = nowMs;

    const int count = static_cast<int> (frames.size());
    // Brings any stored index into range, negative ones included: -1 with 5 frames becomes 4. The
    // list may have been replaced by a shorter one since the last step.
    const int index = ((overlay.backgroundFrameIndex % count) + count) % count;
    const int duration = frames[(size_t) index].durationMs;
    const double shownFor = duration > 0 ? duration : 100.0;

    if (overlay.backgroundFrameElapsedMs < shownFor)
        return false;

    // The surplus is carried over instead of being reset, so uneven ticks do not slow the
    // animation. A 40 ms frame seen at 45 ms leaves 5 ms for the next one. After a long gap the
    // following calls work off the rest, one frame each.
    overlay.backgroundFrameElapsedMs -= shownFor;
    overlay.backgroundFrameIndex = (index + 1) % count;
    overlay.backgroundImage = frames[(size_t) overlay.backgroundFrameIndex].image;
    return true;
}

int beatToXInt (double beat, int componentWidth, int keyboardWidth, int visibleBeats, float zoomX,
                float scrollX) noexcept
{
    const float pixelsPerBeat = static_cast<float> (componentWidth - keyboardWidth)
                              / (static_cast<float> (visibleBeats) / zoomX);
    // The scroll is subtracted in double, before narrowing to float, to keep precision at large
    // beats. A width of 860, a keyboard of 60, 16 visible beats and zoom 1 give 50 px per beat, so
    // beat 6 at scroll 2 lands on 260.
    const float x = static_cast<float> ((beat - static_cast<double> (scrollX)) * static_cast<double> (pixelsPerBeat))
                  + static_cast<float> (keyboardWidth);

    // A view without width or a beat far outside it still gives a usable number.
    if (! std::isfinite (x))
        return keyboardWidth;

    // Well inside the int range, because converting a float that does not fit an int is undefined
    // behaviour.
    constexpr float limit = 1.0e9f;
    return static_cast<int> (juce::jlimit (-limit, limit, x));
}
} // namespace RollToolHints
