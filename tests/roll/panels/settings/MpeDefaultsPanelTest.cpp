// The MPE Expression Defaults card and the expression it hands to previews and new notes: the
// scaling and channel of what is sent, Auto following what was touched last, a note's own
// expression at a time, and the card as drawn at two scales.

#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/settings/MpeDefaultsLayout.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/Settings.h"

using namespace nvtest;

namespace
{
using MpeDefaults = RollEditingFixture;
} // namespace

TEST_F (MpeDefaults, SendsPanSlideAndPressureScaledOnTheChannelAsked)
{
    EXPECT_EQ (roll.tools.expressionDefaultsMode, 0) << "a new roll starts in Auto";
    EXPECT_EQ (roll.tools.autoExpressionDefaults, (std::array<double, 3> { 1.0, 0.5, 0.5 }));

    roll.tools.expressionDefaultsMode = 1;
    roll.tools.manualExpressionDefaults = { 1.0, 0.0, 0.5 };
    preview.drainBytes();

    struct Case
    {
        int asked;
        std::vector<std::string> sent;
    };

    const Case cases[] = {
        { 16, { "BF 0A 40", "BF 4A 00", "DF 7F" } },
        { 0, { "B0 0A 40", "B0 4A 00", "D0 7F" } },
        { 17, { "BF 0A 40", "BF 4A 00", "DF 7F" } },
        { 3, { "B2 0A 40", "B2 4A 00", "D2 7F" } },
    };

    for (const auto& c : cases)
    {
        roll.sendExpressionDefaults (c.asked);
        EXPECT_EQ (preview.drainBytes(), c.sent) << "channel " << c.asked;
    }
}

TEST_F (MpeDefaults, APreviewReadsTheNoteAtItsEnds)
{
    const int id = addNote (60, 1.0, 2.0);
    store().setPressurePoints (id, { { 0.0, 0.3 }, { 1.0, 0.8 } });
    store().setSlidePoints (id, {});
    store().setPanPoints (id, { { 0.0, 0.25 }, { 1.0, 0.75 } });
    roll.syncNoteCache();

    // Before its start and after its end a preview reads the note's ends.
    preview.drainBytes();
    roll.previewNoteExpressionAt (id, -1.0);
    roll.previewNoteExpressionAt (id, 2.0);
    EXPECT_EQ (preview.drainBytes(), (std::vector<std::string> { "BF 0A 20", "BF 4A 40", "DF 26",
                                                                "BF 0A 5F", "BF 4A 40", "DF 66" }));
}

TEST_F (MpeDefaults, AutoTakesTheStartOfTheNotePressed)
{
    const int id = addNote (60, 1.0, 2.0);
    store().setPressurePoints (id, { { 0.0, 0.4 }, { 1.0, 0.9 } });
    store().setSlidePoints (id, {});
    store().setPanPoints (id, { { 0.0, 0.2 } });
    roll.syncNoteCache();
    roll.tools.autoExpressionDefaults = { 1.0, 0.0, 0.5 };

    // The Pencil presses the note's body.
    mouse.click (xAt (2.0), yAt (60.0));
    EXPECT_EQ (roll.tools.autoExpressionDefaults, (std::array<double, 3> { 0.4, 0.5, 0.2 })) << "an empty slide gives 0.5";

    // A press on one of several selected notes moves them all and leaves Auto as it was.
    const int other = addNote (64, 1.0, 2.0);
    store().setPressurePoints (other, { { 0.0, 0.9 } });
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { id, other };
    mouse.click (xAt (2.0), yAt (64.0));
    EXPECT_EQ (roll.tools.autoExpressionDefaults, (std::array<double, 3> { 0.4, 0.5, 0.2 }));
}

TEST (MpeDefaultsLayout, GrowsWithTheScaleAndStaysCentred)
{
    for (const float s : { 1.0f, 1.5f, 2.0f })
    {
        ScopedUiScale scale ((int) (s * 100.0f));
        const juce::Rectangle<float> roll (0.0f, 0.0f, 1400.0f, 900.0f);
        const auto l = MpeDefaultsLayout::make (roll, s);
        EXPECT_GE (l.card.getWidth(), 340.0f * s) << s;
        EXPECT_NEAR (l.card.getCentreX(), roll.getCentreX(), 0.5f) << s;
        EXPECT_NEAR (l.autoMode.getWidth(), l.manualMode.getWidth(), 0.01f);
        EXPECT_EQ (l.close.getRight(), l.title.getRight()) << "Close sits at the right";
        EXPECT_NEAR (l.card.getBottom() - l.close.getBottom(), 16.0f * s, 0.01f) << s;
        EXPECT_NEAR (l.sliders[2].getY(), l.tracks[2].getY() - 6.0f * s, 0.01f);
        EXPECT_NEAR (l.sliders[2].getHeight(), 16.0f * s, 0.01f);
    }

    // A roll smaller than the card keeps it 4 px from the top left.
    const auto small = MpeDefaultsLayout::make ({ 0.0f, 0.0f, 200.0f, 200.0f }, 1.0f);
    EXPECT_EQ (small.card.getTopLeft(), juce::Point<float> (4.0f, 4.0f));
}

TEST_F (MpeDefaults, IsDrawnInAutoAndManualAtTwoScales)
{
    for (const int percent : { 100, 200 })
        for (const int mode : { 0, 1 })
        {
            ScopedUiScale scale (percent);
            roll.tools.expressionDefaultsMode = mode;
            roll.tools.manualExpressionDefaults = { 0.8, 0.25, 0.5 };
            roll.panels.mpeDefaultsPanelOpen = true;
            const auto name = juce::String ("mpe-defaults-") + (mode == 0 ? "auto-" : "manual-") + juce::String (percent);
            const auto image = saveComponentSnapshot (roll, name);
            const auto l = MpeDefaultsLayout::make (roll.getLocalBounds().toFloat(), percent / 100.0f);

            // The chosen half carries the accent's bar; the other does not.
            const auto bar = [&image, &l] (juce::Rectangle<float> segment)
            {
                const auto c = image.getPixelAt ((int) segment.getCentreX(), (int) (segment.getBottom() - 5.5f * l.scale));
                return c.getSaturation() > 0.4f && c.getBrightness() > 0.4f;
            };
            EXPECT_EQ (bar (l.autoMode), mode == 0) << name;
            EXPECT_EQ (bar (l.manualMode), mode == 1) << name;

            // Manual shows its pressure of 80 %: the fill reaches past 70 % of the track.
            const auto& track = l.tracks[0];
            const auto fill = image.getPixelAt ((int) (track.getX() + 0.7f * track.getWidth()), (int) track.getCentreY());
            if (mode == 1)
                EXPECT_GT (fill.getBrightness(), 0.35f) << name;
        }
}
