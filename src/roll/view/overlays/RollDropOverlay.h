#pragma once

#include "roll/view/RollGeometry.h"
#include "roll/view/state/RollFileDropState.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

/** The numbers of the file drop overlay and of the synth swap prompt, as plain functions. */
namespace RollDropOverlay
{
/** The text of the drop hint shown for a file without a note preview. */
inline constexpr const char* kDropHint = "Drop audio to scan   |   images overlay";

/** Whether the drag shows its notes (else the general hint). */
bool showsNotePreview (const RollFileDropState& drop) noexcept;

/** The box of each preview note where it would land, in the preview's order: inset 2 px in its
    row and span. */
std::vector<juce::Rectangle<float>> previewNoteBoxes (const RollGeometry& geometry, const RollFileDropState& drop);

/** The boxes of previewNoteBoxes that meet the visible area, each once: a box that covers the same
    whole pixels as one before it (notes stacked on one spot, as a file of repeated strikes holds)
    is left out. A file of any size then costs a frame what its distinct visible boxes cost. */
std::vector<juce::Rectangle<float>> visiblePreviewNoteBoxes (const RollGeometry& geometry, const RollFileDropState& drop,
                                                             juce::Rectangle<float> visible);

/** Past this many visible boxes the preview draws them as plain boxes, without rounded corners
    and outlines, so that a dense file keeps the drag at frame rate. */
inline constexpr std::size_t kMaxRoundedPreviewBoxes = 2048;

/** The count label beside the mouse: "12 notes". */
juce::String noteCountLabel (int count);
juce::Rectangle<float> noteCountLabelBox (const RollFileDropState& drop) noexcept;

/** The swap prompt's box and buttons for a component of the given size. */
struct SwapPromptLayout
{
    juce::Rectangle<float> box;
    juce::Rectangle<float> cancel;
    juce::Rectangle<float> confirm;
};

/** 420 wide, 190 high to restore and 240 to swap, centred; two 120 x 36 buttons with their tops
    54 px above the box's bottom. */
SwapPromptLayout layoutSwapPrompt (float width, float height, bool restoreMode) noexcept;

/** "Restore Your Synth", or "Swap to " + the other instance's name + "'s Synth". */
juce::String swapPromptTitle (bool restoreMode, const juce::String& peerName);
/** "Restore" or "Swap Synth". */
juce::String swapPromptConfirmLabel (bool restoreMode);
} // namespace RollDropOverlay
