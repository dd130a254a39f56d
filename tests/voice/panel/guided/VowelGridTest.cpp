#include "voice/panel/VoicePanelRig.h"

#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"
#include "voice/panel/VoiceSettingsWindow.h"
#include "voice/panel/guided/GuidedMeasureState.h"
#include "voice/panel/guided/VowelGridLayout.h"

#include <gtest/gtest.h>

// The guided VOWELS step's grid: its geometry, what it paints for recorded, current and
// capturing cells, that it keeps its old cells where it paints nothing, a click on a cell and the
// hand over one, and sheets of the grid mid-pass (VowelGrid_*.png in the test output's
// vowel-grid-sheets folder).

namespace VowelGridTest
{
using Rect = juce::Rectangle<int>;

TEST (VowelGrid, CirclesAre15PixelsAtScale1And38At2Point5UnlessTheGridIsLower)
{
    struct Case
    {
        float scale;
        Rect grid;
        int diameter;
    };

    const Case cases[] {
        { 1.0f, { 10, 20, 460, 62 }, 15 },
        { 2.5f, { 0, 0, 1150, 155 }, 38 },
        // 30 high: the circle row is cut to 30, and the circles with it.
        { 2.5f, { 0, 0, 1150, 30 }, 30 },
        { 1.0f, { 0, 0, 460, 9 }, 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto g = vowelgrid::layout (c.grid, c.scale);
        ASSERT_TRUE (g.has_value());
        EXPECT_EQ (g->diameter, c.diameter);

        for (const auto& cell : g->cells)
        {
            EXPECT_EQ (cell.getWidth(), c.diameter);
            EXPECT_EQ (cell.getHeight(), c.diameter);
            EXPECT_TRUE (c.grid.contains (cell.getCentre()));
        }
    }

    EXPECT_FALSE (vowelgrid::layout ({ 0, 0, 0, 40 }, 1.0f).has_value());
    EXPECT_FALSE (vowelgrid::layout ({ 0, 0, 300, 0 }, 1.0f).has_value());
}

TEST (VowelGrid, EachColumnHoldsItsLowAndHighCircleEitherSideOfItsCentre)
{
    // 460 wide: columns of 92, inner 84; OO's centre at 4 + 42 = 46 from the grid's left.
    const auto g = vowelgrid::layout ({ 10, 20, 460, 62 }, 1.0f);
    ASSERT_TRUE (g.has_value());
    EXPECT_FLOAT_EQ (g->columns[0].centreX, 56.0f);
    EXPECT_FLOAT_EQ (g->columns[4].centreX, 56.0f + 4 * 92.0f);
    // Low at centre - 0.7 d - d / 2 = 56 - 10.5 - 7.5, high at 56 + 10.5 - 7.5; top at 12 + 20 - 7.5.
    EXPECT_EQ (g->cells[0], Rect (38, 25, 15, 15));
    EXPECT_EQ (g->cells[1], Rect (59, 25, 15, 15));
    EXPECT_EQ (g->cells[2].getX() - g->cells[0].getX(), 92);
    EXPECT_FLOAT_EQ (g->columns[0].nameRow.getY(), 20.0f + 24.0f + 6.0f);
    EXPECT_FLOAT_EQ (g->columns[0].nameRow.getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (g->columns[0].hintArea.getHeight(), 62.0f - 24.0f - 6.0f - 13.0f);

    EXPECT_EQ (vowelgrid::cellAt (g->cells, { 45, 32 }, 0), 0);
    EXPECT_EQ (vowelgrid::cellAt (g->cells, { 36, 32 }, 0), -1);
    EXPECT_EQ (vowelgrid::cellAt (g->cells, { 36, 32 }, 4), 0);
    EXPECT_EQ (vowelgrid::cellAt ({}, { 0, 0 }, 4), -1) << "empty cells never take the mouse";
}

//==================================================================================================
struct GridRig : nvtest::VoicePanelRig
{
    GridRig() { build(); }

    VoiceSettingsComponent::GuidedMeasureState& state() { return panel->guidedMeasure(); }

    /** The grid alone over the window's ground, at panel scale s. */
    juce::Image paintGrid (float s)
    {
        panel->scale = s;
        const Rect grid { 0, 0, voicelayout::scaled (s, 460), voicelayout::scaled (s, 62) };
        juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
        panel->paintVowelGrid (g, grid);
        return image;
    }

    /** Whether some nearly opaque pixel inside area has this colour (within a small tolerance). */
    static bool holdsColour (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour)
    {
        const auto a = area.toNearestInt().getIntersection (image.getBounds());

        for (int y = a.getY(); y < a.getBottom(); ++y)
            for (int x = a.getX(); x < a.getRight(); ++x)
                if (const auto p = image.getPixelAt (x, y);
                    std::abs (p.getRed() - colour.getRed()) <= 12 && std::abs (p.getGreen() - colour.getGreen()) <= 12
                    && std::abs (p.getBlue() - colour.getBlue()) <= 12)
                    return true;

        return false;
    }

    /** Whether some pixel inside area leans clearly to red (an anti-aliased red letter). */
    static bool holdsReddish (const juce::Image& image, Rect area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getRed() > p.getGreen() + 50 && p.getRed() > p.getBlue() + 50)
                    return true;

        return false;
    }
};

TEST (VowelGrid, PaintsNothingOffTheVowelsStepOrIntoAnEmptyGrid)
{
    GridRig r;
    const Rect sentinel { 1, 2, 3, 4 };
    r.panel->vowelCellBounds.fill (sentinel);

    for (int step : { -1, 0, 1 })
    {
        r.panel->guidedStep = step;
        juce::Image image (juce::Image::ARGB, 200, 80, true);
        juce::Graphics g (image);
        r.panel->paintVowelGrid (g, { 0, 0, 200, 80 });
        EXPECT_TRUE (nvtest::sameImages (image, juce::Image (juce::Image::ARGB, 200, 80, true))) << step;
    }

    r.panel->guidedStep = 2;
    juce::Image image (juce::Image::ARGB, 200, 80, true);
    juce::Graphics g (image);
    r.panel->paintVowelGrid (g, { 0, 0, 0, 80 });
    r.panel->paintVowelGrid (g, { 0, 0, 200, 0 });

    for (const auto& cell : r.panel->vowelCellBounds)
        EXPECT_EQ (cell, sentinel);

    r.panel->paintVowelGrid (g, { 0, 0, 200, 80 });
    EXPECT_NE (r.panel->vowelCellBounds[0], sentinel);
}

TEST (VowelGrid, RecordedCellsCurrentCellAndNames)
{
    GridRig r;
    r.panel->guidedStep = 2;
    const auto accent = ThemeStore::get().getAccent();
    const juce::Colour red { 0xffef4444 };
    auto& pass = r.state().vowels;

    // OH has only its high take: its name is in the accent, OO's (none) is not.
    pass.vowelCaptureDone[3] = true;
    pass.currentVowelCapture = 4;
    auto image = r.paintGrid (1.0f);
    const auto g = *vowelgrid::layout ({ 0, 0, 460, 62 }, 1.0f);
    EXPECT_TRUE (GridRig::holdsColour (image, g.columns[1].nameRow, accent));
    EXPECT_FALSE (GridRig::holdsColour (image, g.columns[0].nameRow, accent));
    const auto ground = juce::Colour (VoiceSettingsWindow::kBackground);
    EXPECT_TRUE (GridRig::holdsColour (image, g.columns[0].nameRow, ground.interpolatedWith (juce::Colours::white, 0.75f)));
    // A recorded circle is filled with the accent at its centre.
    EXPECT_TRUE (GridRig::holdsColour (image, g.cells[3].toFloat().withSizeKeepingCentre (3, 3), accent));

    // The current cell (AH low) idle: accent ring (at 0.8 over the ground), nothing red.
    const auto cell = g.cells[4];
    const juce::Rectangle<float> ringTop { (float) cell.getCentreX() - 1.0f, (float) cell.getY() - 3.0f, 2.0f, 1.0f };
    const juce::Rectangle<float> outlineLeft { (float) cell.getX(), (float) cell.getCentreY() - 1.0f, 2.0f, 2.0f };
    EXPECT_TRUE (GridRig::holdsColour (image, ringTop, ground.interpolatedWith (accent, 0.8f)));
    EXPECT_FALSE (GridRig::holdsColour (image, cell.toFloat(), red));
    EXPECT_FALSE (GridRig::holdsReddish (image, cell.reduced (3)));

    // Capturing: ring, outline and letter turn red.
    pass.vowelPassRunning = true;
    image = r.paintGrid (1.0f);
    EXPECT_TRUE (GridRig::holdsColour (image, ringTop, red));
    EXPECT_TRUE (GridRig::holdsColour (image, outlineLeft, red));
    EXPECT_TRUE (GridRig::holdsReddish (image, cell.reduced (3))) << "the letter";
    EXPECT_FALSE (GridRig::holdsColour (image, g.cells[6].toFloat(), red)) << "only the current cell";
}

TEST (VowelGrid, AClickOnACellJumpsThePassThere)
{
    GridRig r;
    r.panel->selectTab (voicelayout::kCal);
    r.panel->guidedStep = 2;
    auto& pass = r.state().vowels;
    pass.vowelCaptureDone[0] = pass.vowelCaptureMeasured[0] = true;
    pass.captures[0].jaw = 0.23f;
    pass.captures[0].tongue = 0.61f;
    pass.vowelCountdown = 5;
    r.paintGrid (1.0f);

    EXPECT_FALSE (r.panel->clickVowelCell (r.panel->vowelCellBounds[7].getBottomRight().translated (6, 6)));
    ASSERT_TRUE (r.panel->clickVowelCell (r.panel->vowelCellBounds[7].getCentre()));
    EXPECT_EQ (pass.currentVowelCapture, 7);
    EXPECT_EQ (pass.vowelCountdown, 0);
    EXPECT_TRUE (pass.readout.isEmpty());

    // A measured cell shows what it measured; a press just outside the circle still counts.
    ASSERT_TRUE (r.panel->clickVowelCell (r.panel->vowelCellBounds[0].getTopLeft().translated (-3, 0)));
    EXPECT_EQ (pass.currentVowelCapture, 0);
    EXPECT_EQ (pass.readout, "OO low   F1 23%   F2 61%");

    // Off the VOWELS step the cells are not there to click.
    r.panel->guidedStep = 1;
    EXPECT_FALSE (r.panel->clickVowelCell (r.panel->vowelCellBounds[7].getCentre()));
}

TEST (VowelGrid, APointingHandOverEachCellButNotBetweenThem)
{
    GridRig r;
    auto& panel = *r.panel;
    panel.selectTab (voicelayout::kCal);
    panel.guidedMode = true;
    panel.guidedStep = 2;
    panel.resized();
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }

    const auto cursorAt = [&panel] (juce::Point<int> at)
    {
        const auto p = at.toFloat();
        panel.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                           0.0f, &panel, &panel, juce::Time(), p, juce::Time(), 0, false));
        return panel.getMouseCursor();
    };

    const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor), arrow (juce::MouseCursor::NormalCursor);

    for (const int cell : { 0, 5, 9 })
    {
        const auto bounds = panel.vowelCellBounds[(size_t) cell];
        ASSERT_FALSE (bounds.isEmpty()) << "the page paints the grid";
        EXPECT_TRUE (cursorAt (bounds.getCentre()) == hand) << cell;
        // The circles are small: a hover just outside one still points at it, as a click takes it.
        EXPECT_TRUE (cursorAt (bounds.getTopLeft().translated (-3, 0)) == hand) << cell;
        // The name row under the circles is no target.
        EXPECT_TRUE (cursorAt ({ bounds.getCentreX(), bounds.getBottom() + 12 }) == arrow) << cell;
    }
}

TEST (VowelGrid, SheetsMidPass)
{
    GridRig r;
    r.panel->guidedStep = 2;
    auto& pass = r.state().vowels;

    // OO, OH and AH low recorded; AH high being captured.
    for (int k = 0; k < 5; ++k)
        pass.vowelCaptureDone[(size_t) k] = true;

    pass.currentVowelCapture = 5;
    pass.vowelPassRunning = true;

    const auto folder = nvtest::testOutputFolder().getChildFile ("vowel-grid-sheets");
    ASSERT_TRUE (folder.createDirectory());

    for (float s : { 1.0f, 2.5f })
    {
        const auto image = r.paintGrid (s);
        const auto file = folder.getChildFile ("VowelGrid_MidPass_s" + juce::String (s, 1) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        EXPECT_EQ (r.panel->vowelCellBounds[5].getWidth(), s > 2.0f ? 38 : 15);
    }
}
} // namespace VowelGridTest
