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
    };

    for (const auto& c : cases)
        EXPECT_EQ (placeTransformDialog (c.kind, c.W, c.H, c.s), c.expected)
            << static_cast<int> (c.kind) << " at " << c.W << "x" << c.H << " s " << c.s;

    EXPECT_TRUE (placeTransformDialog (Kind::groove, 1000, 700, 1.0f).isEmpty());
}
