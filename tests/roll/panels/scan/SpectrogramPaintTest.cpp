#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "voice/AudioScan.h"

// The spectrogram placed on the roll: each bin centred on its pitch row wherever the view is
// scrolled, each frame on its beat, an image under a pixel wide not drawn, the octave shift moving
// the energy by twelve rows; and the zoom cursor giving way 450 ms after the last drag step.

namespace nvtest
{
namespace
{

int binOf (double midi) { return (int) std::lround ((midi - 21.0) * 4.0); }
} // namespace

class SpectrogramPaint : public RollEditingFixture
{
public:
    SpectrogramPaint()
    {
        Settings::get().scanOverlayOnTop = true;
        scan().blur = 0.0f;
        scan().thresholdDb = -90.0f;
        scan().focus = 0.5f;
    }

    ~SpectrogramPaint() override
    {
        Settings::get().scanOverlayOnTop = overlay;
        roll.audioScan = nullptr;
    }

    AudioScan& scan() { return processor.audioScan; }

    /** 40 frames over the beats, full energy on one pitch in every frame. */
    void giveScan (double pitch, double startBeat, double endBeat)
    {
        std::vector<float> frames (40 * AudioScan::kBins, 0.0f);
        for (int c = 0; c < 40; ++c)
            frames[(size_t) c * AudioScan::kBins + (size_t) binOf (pitch)] = 1.0f;
        scan().setSpectrogram (frames, std::vector<float> (40, 1.0f), 40, startBeat, endBeat, 120.0);
        roll.audioScan = &scan();
    }

    juce::Image paintRoll (const juce::String& name = {})
    {
        if (name.isNotEmpty())
            return saveComponentSnapshot (roll, name);

        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
        return image;
    }

    /** How far the painted pixel is from the same pixel without the scan. */
    static int difference (const juce::Image& a, const juce::Image& b, float x, float y)
    {
        const auto p = a.getPixelAt ((int) x, (int) y), q = b.getPixelAt ((int) x, (int) y);
        return std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
    }

    float rowCentre (int pitch) const { return roll.pitchToY (pitch) + 0.5f * roll.getRowHeight(); }

    ScopedCardSettings keep;
    bool overlay = Settings::get().scanOverlayOnTop;
};

TEST_F (SpectrogramPaint, EachBinSitsCentredOnItsPitchRowAfterAScroll)
{
    for (const float scrollY : { 55.0f, 52.0f, 57.5f })
    {
        roll.view.scrollY = scrollY;
        roll.audioScan = nullptr;
        const auto plain = paintRoll();
        giveScan (60.0, 0.0, 4.0);
        const auto drawn = paintRoll (scrollY == 55.0f ? "spectrogram_row_60" : juce::String());

        const float y = rowCentre (60);
        EXPECT_GT (difference (drawn, plain, xAt (2.0), y), 60) << scrollY;
        // A bin is a quarter row high: the row's edges and its neighbours stay as they were.
        EXPECT_LT (difference (drawn, plain, xAt (2.0), y - 0.45f * roll.getRowHeight()), 8) << scrollY;
        EXPECT_LT (difference (drawn, plain, xAt (2.0), y + 0.45f * roll.getRowHeight()), 8) << scrollY;
        EXPECT_LT (difference (drawn, plain, xAt (2.0), rowCentre (61)), 8) << scrollY;
        // Frames lie on their beats: nothing after beat 4.
        EXPECT_LT (difference (drawn, plain, xAt (4.1), y), 8) << scrollY;
    }
}

TEST_F (SpectrogramPaint, AScanUnderAPixelWideDrawsNothing)
{
    const auto plain = paintRoll();
    giveScan (60.0, 1.0, 1.005);  // half a pixel at 100 px per beat
    const auto drawn = paintRoll();

    for (float x = xAt (0.9); x < xAt (1.1); x += 1.0f)
        ASSERT_EQ (difference (drawn, plain, x, rowCentre (60)), 0) << x;
}

TEST_F (SpectrogramPaint, OctavePlusOneDrawsA3OnTheA4Row)
{
    roll.view.scrollY = 50.0f;  // rows 77 down to about 50 on screen
    const auto plain = paintRoll();
    giveScan (57.0, 0.0, 4.0);
    scan().octaveShift = 1;
    scan().rebuildImage();
    const auto drawn = paintRoll ("spectrogram_octave_up");

    EXPECT_GT (difference (drawn, plain, xAt (1.0), rowCentre (69)), 60);
    EXPECT_LT (difference (drawn, plain, xAt (1.0), rowCentre (57)), 8);
}

TEST_F (SpectrogramPaint, TheZoomCursorGivesWay450MsAfterTheLastDragStep)
{
    const auto before = roll.getMouseCursor();
    roll.flashZoomCursor (true);
    EXPECT_EQ (roll.getMouseCursor(), roll.cursors.resizeColumnsCursor);
    EXPECT_TRUE (roll.isTickRunning());

    // A second step 300 ms later pushes the end forward and keeps the first saved cursor.
    clocks.advance (300);
    roll.flashZoomCursor (false);
    EXPECT_EQ (roll.getMouseCursor(), roll.cursors.resizeRowsCursor);

    clocks.advance (449);
    roll.timerCallback();
    EXPECT_EQ (roll.getMouseCursor(), roll.cursors.resizeRowsCursor);

    clocks.advance (2);
    roll.timerCallback();
    EXPECT_EQ (roll.getMouseCursor(), before);
    EXPECT_EQ (roll.cursors.cursorRestoreMs, 0u);

    // A cursor something else set meanwhile is left alone.
    roll.flashZoomCursor (true);
    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    clocks.advance (451);
    roll.timerCallback();
    EXPECT_EQ (roll.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
}

TEST_F (SpectrogramPaint, ThePencilTipTakesTheNoteColourAndTheZoomCursorsAreDrawn)
{
    const auto& pencil = roll.cursors.cursorPictures[RollCursorState::pencil];
    EXPECT_EQ (pencil.hotspot, juce::Point<int> (2, 22));
    // Inside the tip's triangle: the theme's note colour; inside the body: the light grey.
    const auto tip = pencil.image.getPixelAt (5, 18);
    const auto note = ThemeStore::get().getNoteColour();
    EXPECT_NEAR (tip.getRed(), note.getRed(), 3);
    EXPECT_NEAR (tip.getGreen(), note.getGreen(), 3);
    EXPECT_EQ (pencil.image.getPixelAt (11, 11), juce::Colour (0xFFE2E8F0));

    const auto svg = PianoRollEditor::makeSvgPathCursor ("M2 3v18 M22 3v18");
    EXPECT_NE (svg, juce::MouseCursor());
}
TEST_F (SpectrogramPaint, TheTracePreviewStrokesEachSegmentsCurveOnItsRow)
{
    const auto plain = paintRoll();
    AudioScanSegment rising { 62, 0.5, 2.0, 90, 0.8, {} };
    rising.points = { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 1.0 } };
    AudioScanSegment tooNarrow { 66, 3.0, 0.001, 90, 0.8, { { 0.0, 0.0 }, { 1.0, 0.0 } } };
    roll.brush.scanPaint = true;
    roll.brush.scanSegments = { rising, tooNarrow };
    roll.brush.scanPaintPhase = 1.5f;
    const auto drawn = paintRoll ("trace_preview");

    EXPECT_GT (difference (drawn, plain, xAt (1.0), rowCentre (62)), 60) << "the flat start on row 62";
    EXPECT_GT (difference (drawn, plain, xAt (2.5) - 2.0f, rowCentre (63) + 1.0f), 30) << "rising to 63 at its end";
    EXPECT_LT (difference (drawn, plain, xAt (1.0), rowCentre (66)), 8);
    EXPECT_EQ (difference (drawn, plain, xAt (3.0), rowCentre (66)), 0) << "under a pixel wide: not drawn";

    roll.brush.scanPaint = false;
    EXPECT_EQ (difference (paintRoll(), plain, xAt (1.0), rowCentre (62)), 0) << "no trace, no preview";
}
} // namespace nvtest
