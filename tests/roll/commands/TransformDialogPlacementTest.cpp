#include "roll/commands/TransformDialogPlacement.h"

#include <gtest/gtest.h>

TEST (TransformDialogPlacement, EachKindLiesWhereItsRuleSaysAtAnySize)
{
    using Kind = TransformDialogKind;
    const struct { Kind kind; int W, H; float s; juce::Rectangle<int> expected; } cases[] = {
        { Kind::quantize,    1000, 700, 1.0f, { 216, 392, 568, 300 } },
        { Kind::lfo,         1000, 700, 1.0f, { 500, 200, 480, 430 } },
        { Kind::arpeggiator, 1000, 700, 1.0f, { 436, 170, 460, 360 } },
        { Kind::unison,      1000, 700, 1.0f, { 560, 278, 420, 352 } },
        { Kind::chop,        1000, 700, 1.0f, { 460,  30, 520, 734 } },
        { Kind::tuning,      1000, 700, 1.0f, { 520, 110, 460, 480 } },
        { Kind::tuning,       400, 400, 1.0f, {  10,  30, 460, 480 } },
        // The arpeggiator keeps 10 px from the right edge, and from the left before that.
        { Kind::arpeggiator,  500, 700, 1.0f, {  30, 170, 460, 360 } },
        { Kind::arpeggiator,  400, 300, 1.0f, {  10,  30, 460, 360 } },
        // Sizes scale and truncate: 568 x 1.25 = 710, 300 x 1.25 = 375.
        { Kind::quantize,    1000, 700, 1.25f, { 145, 317, 710, 375 } },
        // A short roll: the quantize dialog's bottom rule wins over 0.62 H, never above the top.
        { Kind::quantize,    1000, 320, 1.0f, { 216,  12, 568, 300 } },
        { Kind::quantize,     500, 200, 1.0f, {   0,   0, 568, 300 } },
        // The groove dialog: 300 - 286 - 8 = 6 on a short roll, 0.62 x 1000 = 620 on a tall one.
        { Kind::groove,      1000, 300, 1.0f, { 240,   6, 520, 286 } },
        { Kind::groove,      1000, 1000, 1.0f, { 240, 620, 520, 286 } },
        { Kind::groove,      1000, 1000, 2.0f, {   0, 420, 1040, 572 } },
        { Kind::ramp,        1000, 700, 1.0f, { 532, 190, 448, 440 } },
        { Kind::strum,       1000, 700, 1.0f, { 500, 200, 480, 430 } },
        { Kind::strum,        400, 400, 1.0f, {  10,  30, 480, 430 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (placeTransformDialog (c.kind, c.W, c.H, c.s), c.expected)
            << static_cast<int> (c.kind) << " at " << c.W << "x" << c.H << " s " << c.s;
}
