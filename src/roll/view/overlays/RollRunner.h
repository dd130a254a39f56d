#pragma once

#include "model/Note.h"
#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** The play-head runner as plain functions: its frames cut from the sprite sheet and tinted, its
    stride rate and frame, where it stands on the focus note's curve and how it is drawn there.
    PianoRollEditor::paintPlayheadRunner puts them together. */
namespace RollRunner
{
constexpr int kFrameCount = 36;
constexpr int kFrameSize = 64;

/** Strides per beat at a tempo: 0.5 at 90 BPM, rising 0.00625 per BPM, kept within 0.4 .. 1.2. */
double strideRate (double bpm) noexcept;

/** The frame shown at a play-head beat: the stride's phase in 0..1 over the 36 frames. Beats before
    0 (notes may start there) wrap like the others, so the index is always 0..35. */
int frameIndex (double strideRate, double playheadBeat) noexcept;

/** The frames of a sprite sheet (PNG data): 36 ARGB images of 64 x 64 cut side by side; empty when
    the data does not decode. */
std::vector<juce::Image> cutFrames (const void* sheetData, size_t sheetSize);

/** Copies of the frames recoloured: every pixel above alpha 4 takes the colour scaled by the pixel's
    brightness (its largest channel) and keeps its own alpha; fainter pixels stay as they are. */
std::vector<juce::Image> tintFrames (const std::vector<juce::Image>& frames, juce::Colour colour);

/** Where the figure stands: the bottom centre of its frame on the curve at (x, y), turned by angle
    (radians, clockwise on screen) to stand perpendicular to the curve, size pixels tall. */
struct Placement
{
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float size = 0.0f;
};

/** The figure on the note at the play-head beat; none unless the note has pitch points and the beat
    lies within it. A zero-length note stands the figure upright at its start. */
std::optional<Placement> place (const Note& note, double playheadBeat, const RollGeometry& geometry) noexcept;

/** The glow copy at opacity 0.3, 1.15 times the size, then the frame, both turned about the curve
    point; the graphics state is kept and clipped to the grid area in whole pixels. */
void paint (juce::Graphics& g, const juce::Image& frame, const Placement& at, juce::Rectangle<float> gridArea);
} // namespace RollRunner
