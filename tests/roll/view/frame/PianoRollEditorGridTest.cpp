#include "roll/view/frame/RollGrid.h"
#include "roll/view/RollPaintTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
/** A roll that counts how often its grid layer is drawn. */
struct CountingRoll
{
    CountingRoll() { roll.onGridDrawn = [this] { ++gridDraws; }; }

    juce::Image frame() { return nvtest::snapshotOf (roll); }
    bool hasPicture() const { return roll.paintState.gridCacheImage.isValid() && roll.paintState.gridCacheKey != 0; }

    nvtest::StandaloneRollRig rig;
    PianoRollEditor& roll = rig.rig.roll;
    int gridDraws = 0;
};

/** 1 minus the pixel's red over the reference's red, as an alpha 0..1 of black laid over it. */
float contrast (juce::Colour pixel, juce::Colour fill, juce::Colour line)
{
    return (fill.getFloatRed() - pixel.getFloatRed()) / (fill.getFloatRed() - line.getFloatRed());
}
} // namespace

TEST (PianoRollEditorGrid, ThePictureIsBuiltOnlyOnceTheInputsHoldStillAndReusedAfter)
{
    nvtest::ScopedFrameSettings restore;
    Settings::get().useSoftwareRenderer = false;
    CountingRoll c;

    // Scrolling: the key changes every frame, the grid is drawn directly every frame.
    for (int frame = 0; frame < 4; ++frame)
    {
        c.roll.view.scrollX = static_cast<float> (frame);
        c.frame();
        EXPECT_EQ (c.gridDraws, frame + 1);
        EXPECT_FALSE (c.hasPicture()) << frame;
    }

    // The second equal frame builds the picture...
    c.frame();
    EXPECT_EQ (c.gridDraws, 5);
    EXPECT_TRUE (c.hasPicture());
    EXPECT_EQ (c.roll.paintState.gridCacheKey, c.roll.computeGridCacheKey());

    // ... and later equal frames draw it without drawing the grid.
    const auto fromPicture = c.frame();
    c.frame();
    EXPECT_EQ (c.gridDraws, 5);

    // The picture looks as the grid drawn directly does.
    Settings::get().useSoftwareRenderer = true;
    const auto direct = c.frame();
    EXPECT_EQ (c.gridDraws, 6);

    for (const auto& [x, y] : { std::pair { 300, 300 }, { 47, 101 }, { 900, 555 } })
        EXPECT_TRUE (nvtest::pixelIs (direct, x, y, fromPicture.getPixelAt (x, y), 1)) << x << ", " << y;
}

TEST (PianoRollEditorGrid, ThePictureIsDrawnWhereFramesShowItAndLooksAsTheGridDrawnWhole)
{
    nvtest::ScopedFrameSettings restore;
    Settings::get().useSoftwareRenderer = false;
    CountingRoll c;
    const auto whole = c.frame();
    const auto bounds = c.roll.getLocalBounds();

    const auto paintUnder = [&] (juce::Rectangle<int> area)
    {
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        c.roll.paint (g);
    };

    // A hover's small repaint begins the picture and draws only its own rows.
    const juce::Rectangle<int> hover (400, 300, 60, 40);
    paintUnder (hover);
    EXPECT_EQ (c.gridDraws, 2);
    ASSERT_TRUE (c.hasPicture());
    EXPECT_TRUE (c.roll.paintState.gridCacheDrawn.containsRectangle (hover));
    EXPECT_FALSE (c.roll.paintState.gridCacheDrawn.containsRectangle (bounds));

    // Inside what is drawn, a frame costs the picture alone; beyond it, the rest is drawn once.
    paintUnder (hover.reduced (10));
    EXPECT_EQ (c.gridDraws, 2);
    const auto fromPicture = c.frame();
    EXPECT_EQ (c.gridDraws, 3);
    c.frame();
    EXPECT_EQ (c.gridDraws, 3);

    for (const auto& [x, y] : { std::pair { 420, 310 }, { 300, 300 }, { 47, 101 }, { 900, 555 }, { 459, 339 } })
        EXPECT_TRUE (nvtest::pixelIs (whole, x, y, fromPicture.getPixelAt (x, y), 1)) << x << ", " << y;
}

TEST (PianoRollEditorGrid, TheCompatibilityRendererNeverUsesThePicture)
{
    nvtest::ScopedFrameSettings restore;
    Settings::get().useSoftwareRenderer = true;
    CountingRoll c;

    for (int frame = 0; frame < 3; ++frame)
        c.frame();

    EXPECT_EQ (c.gridDraws, 3);
    EXPECT_FALSE (c.roll.paintState.gridCacheImage.isValid());
    EXPECT_EQ (c.roll.paintState.gridCacheLastKey, c.roll.computeGridCacheKey());
}

TEST (PianoRollEditorGrid, TheKeyFollowsTheFocusNoteWhileThePredictorIsOn)
{
    CountingRoll c;
    Note a, b;
    a.noteNumber = 60;
    b.noteNumber = 67;
    const int idA = c.rig.ownStore.addNoteWithData (a);
    const int idB = c.rig.ownStore.addNoteWithData (b);
    c.roll.scale.scalePredictor = true;

    c.roll.selection.focusNoteId = idA;
    c.frame();
    c.frame();
    ASSERT_TRUE (c.hasPicture());
    const auto keyA = c.roll.computeGridCacheKey();
    const int drawsBefore = c.gridDraws;

    c.roll.selection.focusNoteId = idB;
    EXPECT_NE (c.roll.computeGridCacheKey(), keyA);
    c.frame();
    EXPECT_EQ (c.gridDraws, drawsBefore + 1) << "the new focus redraws the wash on the next frame";

    // The same focus note moved to another pitch class changes the key too.
    const auto keyB = c.roll.computeGridCacheKey();
    c.rig.ownStore.moveNote (idB, 62, 0.0);
    c.roll.syncNoteCache();
    EXPECT_NE (c.roll.computeGridCacheKey(), keyB);

    // Anything that draws differently changes the key.
    const auto before = c.roll.computeGridCacheKey();
    for (const auto& change : std::initializer_list<std::function<void()>> {
             [&] { c.roll.view.tripletGrid = ! c.roll.view.tripletGrid; },
             [&] { c.roll.tools.grooveSettings.swing += 0.1f; },
             [&] { c.roll.timeline.loopStartBar += 1.0; },
             [&] { c.roll.dialogs.grooveDialogOpen = ! c.roll.dialogs.grooveDialogOpen; },
             [&] { c.roll.scale.pitchDivisions = 19; } })
    {
        change();
        EXPECT_NE (c.roll.computeGridCacheKey(), before);
    }
}

TEST (PianoRollEditorGrid, NineteenDivisionsDrawLabelledBandsWithStrongOctaveLinesAndNoRows)
{
    nvtest::ScopedFrameSettings restore;
    ThemeStore::get().setSkinIndex (1); // white: lines and tones read clearly
    Settings::get().barGroupShading = false;
    CountingRoll c;
    auto& roll = c.roll;
    roll.view.gridOpacity = 0.3f;

    // Sixteen rows of 38 px with pitch 67 at the top: the 24 px bands have whole-pixel edges.
    // Band 0 (pitch 60) spans y 373..397, the band below it (step 18, the octave's last) 397..421
    // and step 1 349..373; in twelve rows pitch 60 spans 366..404.
    roll.setSize (1000, 708);
    roll.view.zoomY = 8.0f;
    roll.view.scrollY = 60.0f;
    const int x = static_cast<int> (roll.beatToX (2.5)); // between beat lines

    roll.scale.pitchDivisions = 12;
    const auto twelve = c.frame();
    roll.scale.pitchDivisions = 19;
    const auto nineteen = c.frame();
    nvtest::saveImageSnapshot (nineteen, "roll-grid-19-bands");

    // In twelve rows the semitone boundary at y 366 (between 61 and 60) carries a row line and
    // the tones of a black and a white key meet; in 19 divisions the band across it is one fill.
    ASSERT_FLOAT_EQ (roll.getRowHeight(), 38.0f);
    EXPECT_NE (twelve.getPixelAt (x, 366), twelve.getPixelAt (x, 360));
    EXPECT_NE (twelve.getPixelAt (x, 370), twelve.getPixelAt (x, 360));
    for (int y = 350; y <= 372; ++y)
        EXPECT_EQ (nineteen.getPixelAt (x, y), nineteen.getPixelAt (x, 360)) << y;

    const auto line = ThemeStore::get().getTonedGridLine();
    const float octave = contrast (nineteen.getPixelAt (x, 397), nineteen.getPixelAt (x, 400), line);
    const float step = contrast (nineteen.getPixelAt (x, 349), nineteen.getPixelAt (x, 352), line);
    EXPECT_NEAR (octave, 0.3f * 2.2f, 0.02f);
    EXPECT_NEAR (step, 0.3f, 0.02f);

    // Band 0 carries its label in the accent colour at the keyboard's edge.
    const auto accent = ThemeStore::get().getAccent();
    int accentPixels = 0;
    for (int px = 51; px < 110; ++px)
        for (int py = 374; py < 397; ++py)
            if (nineteen.getPixelAt (px, py).getGreen() > nineteen.getPixelAt (px, py).getRed() + 40)
                ++accentPixels;

    EXPECT_GT (accentPixels, 20) << "the label of band 0 in " << accent.toDisplayString (false);
    EXPECT_EQ (RollGrid::edoBandLabel ({ 60.0, 373.0f, 397.0f, 385.0f, 0 }, 19), "0\\19  C5");
}

TEST (PianoRollEditorGrid, ZoomedFarOutOnlyEveryFourthBarKeepsItsLine)
{
    nvtest::ScopedFrameSettings restore;
    ThemeStore::get().setSkinIndex (1);
    CountingRoll c;
    auto& roll = c.roll;
    roll.view.gridOpacity = 0.6f;

    // A line is darker than the grid 3 px to either side of it.
    const auto barLineShows = [&] (const juce::Image& image, double beat) {
        const int x = static_cast<int> (roll.beatToX (beat));
        const int here = image.getPixelAt (x, 310).getRed();
        return here + 2 < image.getPixelAt (x - 3, 310).getRed() && here + 2 < image.getPixelAt (x + 3, 310).getRed();
    };

    // 29.8 px per beat: every bar has its line.
    const auto near = c.frame();
    EXPECT_TRUE (barLineShows (near, 4.0));
    EXPECT_TRUE (barLineShows (near, 16.0));

    // A long sketch at zoom 1: under 5 px per beat.
    Note far;
    far.startBeat = 320.0;
    c.rig.ownStore.addNoteWithData (far);
    c.frame();
    roll.view.zoomX = 1.0f;
    const auto image = c.frame();
    ASSERT_LT (roll.getPixelsPerBeat(), 5.0f);
    EXPECT_FALSE (barLineShows (image, 4.0)) << "no thin bar line";
    EXPECT_TRUE (barLineShows (image, 16.0)) << "every fourth bar";
}

TEST (PianoRollEditorGrid, ALightThemeGivesTheNavigatorStripAndTheRulersRuleItsOwnShades)
{
    struct ScopedSkin
    {
        explicit ScopedSkin (int index) : previous (ThemeStore::get().getSkinIndex()) { ThemeStore::get().setSkinIndex (index); }
        ~ScopedSkin() { ThemeStore::get().setSkinIndex (previous); }
        int previous;
    };

    nvtest::ScopedFrameSettings restore;
    const ScopedSkin light (1);
    ASSERT_TRUE (ThemeStore::get().isCurrentSkinLight());

    CountingRoll c;
    const auto frame = nvtest::saveImageSnapshot (c.frame(), "roll-light-theme-navigator");
    const auto arrow = c.roll.timeMarks.navigatorLeftButton;
    ASSERT_FALSE (arrow.isEmpty());

    // Between the arrows: no night-black bar across a light window.
    const auto strip = frame.getPixelAt (c.roll.getWidth() / 2, (int) arrow.getCentreY());
    EXPECT_GT (strip.getBrightness(), 0.5f) << strip.toString();

    // The line under the ruler: a border of the theme, not a black rule (the ruler's ticks may
    // cross it here and there).
    int lightPixels = 0;

    for (int x = c.roll.getWidth() / 2; x < c.roll.getWidth() / 2 + 20; ++x)
        lightPixels += frame.getPixelAt (x, c.roll.view.gridTop - 1).getBrightness() > 0.5f ? 1 : 0;

    EXPECT_GE (lightPixels, 15);
}
