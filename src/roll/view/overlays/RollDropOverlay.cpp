/*
 * Turns the state of a file drag into boxes in roll coordinates, and a component's size into the
 * layout of the swap prompt. Both preview lists place a note through the same helper, so they
 * agree on where it lands; the visible list then drops what is off screen or already covered by an
 * equal box. The functions only read the state they are given and return values, leaving the
 * drawing to the caller.
 */
#include "roll/view/overlays/RollDropOverlay.h"

#include <cstdint>
#include <unordered_set>

namespace RollDropOverlay
{
namespace
{
constexpr float kPromptWidth = 420.0f;
constexpr float kRestoreHeight = 190.0f;
constexpr float kSwapHeight = 240.0f;
constexpr float kButtonWidth = 120.0f;
constexpr float kButtonHeight = 36.0f;
// Measured to the buttons' top edge: with a height of 36 this leaves 18 px beneath them.
constexpr float kButtonTopAboveBottom = 54.0f;
} // namespace

// Both conditions count: a valid preview that holds no notes falls back to the hint.
bool showsNotePreview (const RollFileDropState& drop) noexcept
{
    return drop.dropPreviewValid && ! drop.dropPreviewNotes.empty();
}

namespace
{
// Note starts are relative to the drop, so the preview's start beat is added first. The 2 px inset
// on each side takes 4 px off the size: half a beat at 40 px per beat is drawn 16 px wide.
juce::Rectangle<float> previewBox (const RollGeometry& geometry, const RollFileDropState& drop, const Note& note)
{
    const int pitch = RollFileDropState::landingPitch (note, drop.dropPreviewPitchShift);
    const float x = geometry.beatToX (drop.dropPreviewStartBeat + note.startBeat);
    return { x + 2.0f, geometry.pitchToY (pitch) + 2.0f,
             geometry.getPixelsPerBeat() * static_cast<float> (note.lengthBeats) - 4.0f, geometry.getRowHeight() - 4.0f };
}
} // namespace

std::vector<juce::Rectangle<float>> previewNoteBoxes (const RollGeometry& geometry, const RollFileDropState& drop)
{
    std::vector<juce::Rectangle<float>> boxes;
    boxes.reserve (drop.dropPreviewNotes.size());

    for (const auto& note : drop.dropPreviewNotes)
        boxes.push_back (previewBox (geometry, drop, note));

    return boxes;
}

std::vector<juce::Rectangle<float>> visiblePreviewNoteBoxes (const RollGeometry& geometry, const RollFileDropState& drop,
                                                             juce::Rectangle<float> visible)
{
    std::vector<juce::Rectangle<float>> boxes;
    std::unordered_set<std::uint64_t> drawn;
    const Note* previous = nullptr;

    for (const auto& note : drop.dropPreviewNotes)
    {
        // A key struck again where the note before lay has that note's box, kept or left out
        // already: a file of one key repeated at one tick is looked at once.
        if (previous != nullptr && note.startBeat == previous->startBeat && note.lengthBeats == previous->lengthBeats
            && note.noteNumber == previous->noteNumber)
            continue;

        // Set before the visibility test, so that a run of repeats off screen is skipped by the
        // cheap comparison too.
        previous = &note;
        const auto box = previewBox (geometry, drop, note);

        // Must come before the key is built: only a box that meets the visible area has a clipped
        // rectangle whose numbers fit the 16-bit fields.
        if (! box.intersects (visible))
            continue;

        // The whole pixels the box covers on screen, packed: its left, top and width (rows share a
        // height), each within the visible area and so below 2^16.
        const auto pixels = box.getIntersection (visible).getSmallestIntegerContainer()
                                - visible.getPosition().toInt();
        // Left sits in bits 32 to 47, top in 16 to 31 and width in 0 to 15; narrowing to 16 bits
        // before widening keeps each field out of its neighbours. As the clipped box is what
        // counts, two notes that differ only beyond the screen's edge share a key.
        const auto key = ((std::uint64_t) (std::uint16_t) pixels.getX() << 32)
                         | ((std::uint64_t) (std::uint16_t) pixels.getY() << 16) | (std::uint16_t) pixels.getWidth();

        // The first box with a key wins, which keeps the preview's order, and it is stored whole
        // rather than clipped.
        if (drawn.insert (key).second)
            boxes.push_back (box);
    }

    return boxes;
}

juce::String noteCountLabel (int count)
{
    return juce::String (count) + " notes";
}

// Starts 14 px right of the mouse and ends 6 px above it, since 22 of the 28 px are its height.
juce::Rectangle<float> noteCountLabelBox (const RollFileDropState& drop) noexcept
{
    return { static_cast<float> (drop.dropMouseX + 14), static_cast<float> (drop.dropMouseY - 28), 80.0f, 22.0f };
}

SwapPromptLayout layoutSwapPrompt (float width, float height, bool restoreMode) noexcept
{
    const float boxHeight = restoreMode ? kRestoreHeight : kSwapHeight;

    SwapPromptLayout layout;
    // In a 1000 x 600 component the restore box starts at 290, 205 and ends at 395 down, putting
    // the button tops at 341.
    layout.box = { (width - kPromptWidth) * 0.5f, (height - boxHeight) * 0.5f, kPromptWidth, boxHeight };

    const float buttonTop = layout.box.getBottom() - kButtonTopAboveBottom;
    layout.cancel = { layout.box.getX() + 146.0f, buttonTop, kButtonWidth, kButtonHeight };
    // Cancel ends at 146 + 120 = 266, which leaves a 12 px gap before this button and 22 px to the
    // box's right edge.
    layout.confirm = { layout.box.getX() + 278.0f, buttonTop, kButtonWidth, kButtonHeight };
    return layout;
}

juce::String swapPromptTitle (bool restoreMode, const juce::String& peerName)
{
    return restoreMode ? juce::String ("Restore Your Synth") : "Swap to " + peerName + "'s Synth";
}

juce::String swapPromptConfirmLabel (bool restoreMode)
{
    return restoreMode ? "Restore" : "Swap Synth";
}
} // namespace RollDropOverlay
