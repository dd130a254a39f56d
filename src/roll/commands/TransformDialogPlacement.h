#pragma once

#include <juce_graphics/juce_graphics.h>

/** The transform dialogs the roll opens over its canvas, one slot and one session each. */
enum class TransformDialogKind
{
    arpeggiator,
    tuning,
    unison,
    chop,
    lfo,
    quantize,
    groove,
    strum,
    ramp
};

/** Where a dialog of the kind lies on a roll of width W and height H at UI scale s (1..2): its
    size is its base size times s, truncated. The arpeggiator sits two thirds across, the tuning,
    unison, chop and LFO dialogs near the right edge, the quantize dialog centred low down, so that
    the notes being previewed stay in sight. An empty rectangle for a kind placed by its own
    opener. */
juce::Rectangle<int> placeTransformDialog (TransformDialogKind kind, int W, int H, float s);
