// The BRUSH card: where it sits and how it is held in the roll, what it shows for the Simplify
// value and the snap switch, that it takes presses only while the Brush tool is chosen, and the
// stroke being painted with the note it would make.

#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/strokes/BrushPanelLayout.h"
#include "support/ComponentSnapshot.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/Settings.h"

using namespace nvtest;

namespace
{
// Tests here change the shared brush settings, so the values found at the start are kept and put
// back at the end for whatever runs next.
class BrushPanel : public RollEditingFixture
{
public:
    BrushPanel() : simplifyBefore (Settings::get().brushSimplify), snapBefore (Settings::get().isBrushSnapStart()) {}

    ~BrushPanel() override
    {
        Settings::get().brushSimplify = simplifyBefore;
        Settings::get().brushSnapStart = snapBefore;
    }

    // Declared before the two saved values, so it is constructed before the settings are read for
    // them.
    TempUserFolder home;
    float simplifyBefore;
    bool snapBefore;
};
} // namespace

TEST (BrushPanelLayout, SitsAtTheTopRightAndStaysInTheRoll)
{
    const juce::Rectangle<float> roll (0.0f, 0.0f, 1000.0f, 700.0f);

    struct Case
    {
        float scale;
        juce::Point<float> offset;
        juce::Rectangle<float> panel;
    };

    // The card is 236 wide and sits 52 from the right edge and 6 below the grid's top at 40, so x
    // is 712. At scale 2 width and margin double, but the gap of 6 stays. An offset moves the card
    // until an edge holds it: 712 + 500 stops at 764, far left and up stops at 0 and 40, and far
    // down stops at 640, with 60 of the roll's height left for it.
    const Case cases[] = {
        { 1.0f, {}, { 1000.0f - 236.0f - 52.0f, 46.0f, 236.0f, 164.0f } },
        { 2.0f, {}, { 1000.0f - 472.0f - 104.0f, 46.0f, 472.0f, 253.0f } },
        { 0.8f, {}, { 1000.0f - 236.0f - 52.0f, 46.0f, 236.0f, 164.0f } },   // never below 100 %
        { 1.0f, { 500.0f, 0.0f }, { 1000.0f - 236.0f, 46.0f, 236.0f, 164.0f } },
        { 1.0f, { -2000.0f, -100.0f }, { 0.0f, 40.0f, 236.0f, 164.0f } },
        { 1.0f, { 0.0f, 2000.0f }, { 1000.0f - 236.0f - 52.0f, 640.0f, 236.0f, 164.0f } },
    };

    for (const auto& c : cases)
    {
        const auto l = BrushPanelLayout::make (c.scale, roll, 40.0f, c.offset);
        EXPECT_EQ (l.panel, c.panel) << c.scale << " " << c.offset.toString();
        // The title strip is 18 high at each of these scales; it does not grow with the card.
        EXPECT_EQ (l.titleStrip, l.panel.withHeight (18.0f));
        EXPECT_TRUE (l.panel.contains (l.hint2.getBottomRight())) << "the hints fit in the card";
    }
}

// The range is 0.05 to 1, and positions outside the slider hold at its ends. At x 140 the share is
// 40 / 200 = 0.2, which gives 0.05 + 0.2 * 0.95 = 0.24; brushSliderFraction turns that back into
// 0.2.
TEST (BrushPanelLayout, TheSliderStoresItsShareOfTheWayFromTheFloor)
{
    const juce::Rectangle<float> slider (100.0f, 0.0f, 200.0f, 18.0f);
    EXPECT_FLOAT_EQ (brushSimplifyAt (slider, 100.0f), 0.05f);
    EXPECT_FLOAT_EQ (brushSimplifyAt (slider, 50.0f), 0.05f);
    EXPECT_FLOAT_EQ (brushSimplifyAt (slider, 300.0f), 1.0f);
    EXPECT_FLOAT_EQ (brushSimplifyAt (slider, 500.0f), 1.0f);
    EXPECT_FLOAT_EQ (brushSimplifyAt (slider, 140.0f), 0.05f + 0.2f * 0.95f);
    EXPECT_FLOAT_EQ (brushSliderFraction (0.05f + 0.2f * 0.95f), 0.2f);
}

TEST_F (BrushPanel, IsShownAndTakesPressesOnlyWithTheBrush)
{
    roll.tools.currentTool = RollToolState::pencilTool;
    // A leftover rectangle, so that finding it empty afterwards proves that drawing with another
    // tool clears it.
    roll.brush.brushPanelRect = { 1.0f, 1.0f, 5.0f, 5.0f };
    saveComponentSnapshot (roll, "brush-panel-pencil");
    EXPECT_TRUE (roll.brush.brushPanelRect.isEmpty());
    EXPECT_TRUE (roll.brush.brushSimplifyRect.isEmpty());

    roll.tools.currentTool = RollToolState::brushTool;
    // Drawing fills in the card's rectangles, so it has to come before the presses below.
    saveComponentSnapshot (roll, "brush-panel-brush");
    const auto l = BrushPanelLayout::make (1.0f, roll.getLocalBounds().toFloat(), roll.getGridArea().getY(), {});
    EXPECT_EQ (roll.brush.brushPanelRect, l.panel);
    EXPECT_EQ (roll.brush.brushSimplifyRect, l.sliderHit);
    EXPECT_EQ (roll.brush.brushSnapStartRect, l.snapRow);

    // The snap row switches at once; a press on the card's text paints nothing.
    Settings::get().brushSnapStart = false;
    mouse.press (l.snapRow.getCentreX(), l.snapRow.getCentreY());
    mouse.release (l.snapRow.getCentreX(), l.snapRow.getCentreY());
    EXPECT_TRUE (Settings::get().isBrushSnapStart());
    // A drag of 40 pixels with the Brush chosen, starting on the card: the card has to keep it
    // from becoming a stroke.
    mouse.press (l.hint1.getCentreX(), l.hint1.getCentreY());
    mouse.drag (l.hint1.getCentreX() + 40.0f, l.hint1.getCentreY());
    mouse.release (l.hint1.getCentreX() + 40.0f, l.hint1.getCentreY());
    EXPECT_TRUE (notes().empty());
}

TEST_F (BrushPanel, ShowsTheValueAndTheSwitchAndTheStrokeWithItsNote)
{
    for (const int percent : { 100, 200 })
    {
        // Lives to the end of the pass, so the snapshot and the positions read from it use the
        // same scale.
        ScopedUiScale scale (percent);
        roll.tools.currentTool = RollToolState::brushTool;
        Settings::get().brushSimplify = 0.3f;
        Settings::get().brushSnapStart = true;

        // A stroke in progress, from row 60 up to a quarter tone above 62.
        roll.brush.brushStroke = true;
        roll.brush.brushSamples = { { 1.0, 60.0 }, { 1.5, 61.0 }, { 2.0, 62.25 } };
        const auto image = saveComponentSnapshot (roll, percent == 100 ? "brush-panel-stroke-100" : "brush-panel-stroke-200");
        // The stroke is taken away once the picture is made, so the next pass starts without one
        // in progress.
        roll.brush.brushStroke = false;
        roll.brush.brushSamples.clear();

        const auto l = BrushPanelLayout::make (percent / 100.0f, roll.getLocalBounds().toFloat(), roll.getGridArea().getY(), {});
        const auto accentish = [] (juce::Colour c) { return c.getSaturation() > 0.3f && c.getBrightness() > 0.4f; };

        // The fill reaches 0.26 of the track; beyond the thumb the track is dark.
        const int y = (int) l.track.getCentreY();
        // A value of 0.3 lies (0.3 - 0.05) / 0.95, about 0.26, along the track, so 0.1 falls in
        // the fill and 0.6 well past the thumb.
        EXPECT_TRUE (accentish (image.getPixelAt ((int) (l.track.getX() + 0.1f * l.track.getWidth()), y)));
        EXPECT_FALSE (accentish (image.getPixelAt ((int) (l.track.getX() + 0.6f * l.track.getWidth()), y)));
        const auto tick = l.checkBox.getTopLeft() + juce::Point<float> (5.5f, 9.0f);
        EXPECT_TRUE (accentish (image.getPixelAt ((int) tick.x, (int) tick.y))) << "the switch is on: its tick";

        // The stroke's end carries its dot in the accent colour.
        const auto end = juce::Point<float> (roll.beatToX (2.0), roll.pitchToY (62) + roll.getRowHeight() / 2.0f - 0.25f * roll.getRowHeight());
        // Pitch 62.25 is a quarter row above the middle of row 62. pitchToY gives the row's top,
        // so half a row leads down to the middle and a quarter back up, as y grows downwards.
        EXPECT_TRUE (accentish (image.getPixelAt ((int) end.x, (int) end.y)));
    }
}
