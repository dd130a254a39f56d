/*
 * Drives the sampler page with synthetic gestures and checks the sampler's values, the page's
 * state and the painted pixels. SamplerPageRig owns a sampler, a panel and a temporary folder,
 * converts design units to component pixels, and keeps the menu and chooser callbacks so that a
 * test can give the answers itself. A gesture goes from the rig to the page and from there to the
 * sampler; the test then reads the sampler or paints again. Tests paint before they press or read
 * handle areas and selector texts, so that these match the current state.
 */
#include "instruments/panels/BuiltInSamplerPanel.h"

#include "instruments/BuiltInSampler.h"
#include "instruments/panels/SamplerPage.h"
#include "instruments/panels/SynthPageText.h"
#include "support/ComponentSnapshot.h"
#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

// The sampler page paints on its own fitted 960 x 600 canvas and edits the sampler from the
// mouse, the wheel, file drops and the chooser: its geometry, texts, gestures and bad input,
// driven through the page in component pixels.

namespace nvtest
{
namespace
{
/** A wave of whole cycles with zero crossings every 50 frames, so snapping has somewhere to go. */
float cycleAt (int i)
{
    // The cycle is 100 frames long, and the 0.3 offset moves the crossings off the round numbers,
    // to about 45.2, 95.2 and so on. Frame 1250 is therefore no crossing; the nearest lies near
    // 1245.
    return 0.8f * std::sin ((float) i * juce::MathConstants<float>::pi / 50.0f + 0.3f);
}

struct SamplerPageRig
{
    explicit SamplerPageRig (int width = 960, int height = 600)
    {
        sampler.prepare (48000.0);
        panel.setSize (width, height);
        panel.setSource (sampler);
        // No real menu opens: the rig keeps the menu and its answer callback for the test to call.
        // The lambda captures this, so the rig must stay where it was built.
        page.showMenu = [this] (const juce::PopupMenu& menu, juce::PopupMenu::Options, std::function<void (int)> answer)
        {
            shownMenu = menu;
            menuAnswer = std::move (answer);
        };
        page.launchChooser = [this] (DescribedFileChooser& chooser, std::function<void (const juce::File&)> answer)
        {
            chooserTitle = chooser.description.title;
            chooserPatterns = chooser.description.patterns;
            chooserAnswer = std::move (answer);
        };
        paint();
    }

    ~SamplerPageRig() { sampler.release(); }

    juce::File wav (const juce::String& name, int frames)
    {
        return writeWavFile (temp.file (name), monoSignal (frames, cycleAt), 48000.0);
    }

    bool load (const juce::String& name = "cycles.wav", int frames = 10000)
    {
        const bool loaded = sampler.loadSampleFile (wav (name, frames));
        paint();
        return loaded;
    }

    juce::Image paint()
    {
        // The image starts fully transparent, so a pixel left at alpha 0 was not painted.
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paint (g);
        return image;
    }

    juce::Point<float> px (juce::Point<float> design) const { return page.toComponent (design); }
    juce::Point<float> control (int id) const { return page.controlCentre (id); }

    void press (juce::Point<float> design) { page.mouseDown (px (design)); }
    void drag (juce::Point<float> design, bool shift = false) { page.mouseDrag (px (design), shift); }
    void wheel (juce::Point<float> design, float dy) { page.mouseWheel (px (design), dy); }
    void click (juce::Point<float> design)
    {
        paint();
        press (design);
        page.mouseUp();
    }

    /** Press at a point, one drag per listed height offset, release; painting first. */
    void dragUp (juce::Point<float> from, std::initializer_list<float> steps)
    {
        paint();
        press (from);
        // Offsets add up: two steps of 7 drag to 7 and then 14 units above the press. A negative
        // step drags down.
        float y = from.y;

        for (const float step : steps)
            drag ({ from.x, y -= step });

        page.mouseUp();
    }

    juce::String selectorValue (int id) const
    {
        for (const auto& hit : page.getSelectorHits())
            if (hit.id == id)
                return hit.valueText;

        // A selector that is not in the hit list gives a text no test expects, so the comparison
        // fails.
        return "<none>";
    }

    // Members are destroyed in reverse order, so the panel goes before the sampler it shows, and
    // the sampler before the folder with its files. page refers into panel and must be declared
    // after it.
    TempFolder temp;
    BuiltInSampler sampler;
    BuiltInSamplerPanel panel;
    SamplerPage& page = panel.getPage();
    juce::PopupMenu shownMenu;
    std::function<void (int)> menuAnswer;
    juce::String chooserTitle, chooserPatterns;
    std::function<void (const juce::File&)> chooserAnswer;
};

float brightness (const juce::Image& image, juce::Point<float> at)
{
    return image.getPixelAt ((int) at.x, (int) at.y).getPerceivedBrightness();
}
} // namespace

//==================================================================================================
TEST (BuiltInSamplerPanel, FitsItsCanvasAndPaintsOnlyTheBackgroundWithoutASampler)
{
    struct Case { int width, height; float scale, offsetX, offsetY; };

    // The smaller of the two size ratios sets the scale, and the spare room is halved. At 959 x
    // 600 the canvas is 600 x 959 / 960 = 599.375 high, which leaves 0.625, or 0.3125 above; at
    // 480 x 600 it is 300 high with 150 above.
    for (const auto& c : { Case { 959, 600, 959.0f / 960.0f, 0.0f, 0.3125f }, Case { 1920, 600, 1.0f, 480.0f, 0.0f },
                           Case { 480, 600, 0.5f, 0.0f, 150.0f } })
    {
        const auto canvas = SamplerPage::fitCanvas ((float) c.width, (float) c.height);
        EXPECT_FLOAT_EQ (canvas.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_NEAR (canvas.offsetX, c.offsetX, 1.0e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR (canvas.offsetY, c.offsetY, 1.0e-3f) << c.width << "x" << c.height;
    }

    {
        // At 99 pixels wide the page paints nothing at all, not even the background.
        BuiltInSamplerPanel narrow;
        narrow.setSize (99, 300);
        juce::Image image (juce::Image::ARGB, 99, 300, true);
        juce::Graphics g (image);
        narrow.paint (g);

        for (int y = 0; y < 300; y += 17)
            for (int x = 0; x < 99; x += 7)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
    }

    BuiltInSamplerPanel empty;
    empty.setSize (960, 600);
    const auto background = saveComponentSnapshot (empty, "sampler-page-without-sampler");

    for (const int y : { 5, 100, 300, 590 })
        EXPECT_TRUE (rowIsUniform (background, y, 0, 960)) << y;

    // Letterboxed: the bands beside the canvas are background, the canvas is not.
    SamplerPageRig wide (1920, 600);
    const auto letterboxed = wide.paint();
    // The canvas spans 480 to 1440 at scale 1; the checked bands end two pixels short of it, clear
    // of its edges.
    EXPECT_TRUE (rowIsUniform (letterboxed, 300, 0, 478));
    EXPECT_TRUE (rowIsUniform (letterboxed, 300, 1442, 1920));
    EXPECT_FALSE (rowIsUniform (letterboxed, 300, 480, 1440));
    // The wave box is given in design units, so the wider panel does not move it; the conversion
    // to pixels adds the offset, 10 + 480 = 490.
    EXPECT_EQ (wide.page.getWaveArea(), juce::Rectangle<float> (10.0f, 44.0f, 940.0f, 100.0f));
    EXPECT_EQ (wide.px ({ 10.0f, 44.0f }), juce::Point<float> (490.0f, 44.0f));
}

TEST (BuiltInSamplerPanel, ValueTextsAndNoteNames)
{
    struct Case { juce::String actual, expected; };

    // Percentages and hertz are cut, not rounded: 0.999 shows 99% and 999.9 shows 999Hz, so no
    // 1000Hz appears just below the switch to k. Note names take the octave as the floor of note /
    // 12: 127 is 10 x 12 + 7, G10, and -13 floors to -2 with 11 left over, B-2.
    for (const auto& c : { Case { SynthPageText::signedNumber (0), "+0" }, Case { SynthPageText::signedNumber (-12), "-12" },
                           Case { SamplerPage::levelText (-6.0), "-6.0dB" }, Case { SynthPageText::percentText (0.999), "99%" },
                           Case { SamplerPage::cutoffText (999.9), "999Hz" }, Case { SamplerPage::cutoffText (1000.0), "1.0k" },
                           Case { BuiltInSamplerPanel::formatSeconds (0.005), "5ms" },
                           Case { BuiltInSamplerPanel::formatSeconds (0.0125), "12.5ms" },
                           Case { BuiltInSamplerPanel::formatSeconds (2.0), "2.00s" },
                           Case { BuiltInSamplerPanel::formatSeconds (1.5), "1.50s" },
                           Case { BuiltInSamplerPanel::noteName (60), "C5" }, Case { BuiltInSamplerPanel::noteName (0), "C0" },
                           Case { BuiltInSamplerPanel::noteName (127), "G10" },
                           // Below 0 the octave floors and the name table is never read out of range.
                           Case { BuiltInSamplerPanel::noteName (-1), "B-1" }, Case { BuiltInSamplerPanel::noteName (-12), "C-1" },
                           Case { BuiltInSamplerPanel::noteName (-13), "B-2" },
                           Case { SamplerPage::filterTypeName (4), "Notch" }, Case { SamplerPage::filterTypeName (7), "" },
                           Case { SamplerPage::loopModeName (2), "Ping-Pong" } })
        EXPECT_EQ (c.actual, c.expected);
}

TEST (BuiltInSamplerPanel, EnvelopeStretchesAndFilterResponse)
{
    // No attack and no hold: a vertical rise, and no stretch wide enough for an "H".
    const auto sharp = SamplerPage::envelopeWidths (0.0, 0.0, 0.1, 0.05);
    EXPECT_EQ (sharp[0], 0.0f);
    EXPECT_LE (sharp[1], SamplerPage::kLetterMinWidth);
    // Five stretches come back for the four times passed in, and together they fill a fixed width,
    // so widening one takes room from the others.
    EXPECT_NEAR (sharp[0] + sharp[1] + sharp[2] + sharp[3] + sharp[4], SamplerPage::kEnvelopeWidth, 1.0e-3f);

    const auto slow = SamplerPage::envelopeWidths (1.0, 1.0, 1.0, 1.0);
    EXPECT_GT (slow[1], SamplerPage::kLetterMinWidth);
    EXPECT_NEAR (slow[0], slow[1], 1.0e-3f);

    // The notch is flat far from the cutoff and its dip stops at the display's floor.
    EXPECT_NEAR (SamplerPage::filterResponseDb (4, 1000.0, 0.0, 20.0), 0.0f, 0.1f);
    EXPECT_EQ (SamplerPage::filterResponseDb (4, 1000.0, 0.0, 1000.0), -24.0f);
    // Full resonance peaks above the display, so the curve stops at its top, 18 dB. An unknown
    // type, as in the next check, lies on the floor.
    EXPECT_EQ (SamplerPage::filterResponseDb (1, 20.0, 1.0, 20.0), 18.0f);
    EXPECT_EQ (SamplerPage::filterResponseDb (9, 1000.0, 0.0, 500.0), -24.0f);
}

TEST (BuiltInSamplerPanel, PaintsTheSampleRegionsLoopAndAnOverviewComputedOnce)
{
    SamplerPageRig rig;
    saveImageSnapshot (rig.paint(), "sampler-page-empty");
    EXPECT_TRUE (rig.page.getHandleArea (SamplerPage::playStartHandle).isEmpty());

    ASSERT_TRUE (rig.load());
    const auto oneShot = rig.paint();

    // Loop mode 0 draws no loop, whatever loop points the sample holds.
    rig.sampler.setLoopRegion (2000, 6000);
    EXPECT_TRUE (sameImages (rig.paint(), oneShot));

    for (const int handle : { SamplerPage::loopStartHandle, SamplerPage::loopEndHandle, SamplerPage::crossfadeHandle })
        EXPECT_TRUE (rig.page.getHandleArea (handle).isEmpty()) << handle;

    // Frame 0 sits at x = 10, the box's left edge, and the handle is 10 wide around it.
    EXPECT_EQ (rig.page.getHandleArea (SamplerPage::playStartHandle), juce::Rectangle<float> (5.0f, 44.0f, 10.0f, 100.0f));

    rig.sampler.setLoopMode (1);
    rig.sampler.setLoopCrossfadeLength (500);
    const auto looped = saveImageSnapshot (rig.paint(), "sampler-page-loaded-with-loop");
    EXPECT_FALSE (sameImages (looped, oneShot));
    // Loop start at 2000 of 10000 frames sits at 10 + 940 / 5 = 198.
    EXPECT_EQ (rig.page.getHandleArea (SamplerPage::loopStartHandle), juce::Rectangle<float> (193.0f, 44.0f, 10.0f, 100.0f));
    // Centred on the loop end: frame 6000 lies at 10 + 940 x 0.6 = 574, and the 8-unit square
    // starts 4 to its left.
    EXPECT_EQ (rig.page.getHandleArea (SamplerPage::crossfadeHandle), juce::Rectangle<float> (570.0f, 134.0f, 8.0f, 8.0f));

    // The whole sample was read once; the picture from the cache is the picture from the sample.
    EXPECT_EQ (rig.page.getOverviewScans(), 1);
    BuiltInSamplerPanel fresh;
    fresh.setSize (960, 600);
    fresh.setSource (rig.sampler);
    juce::Image freshImage (juce::Image::ARGB, 960, 600, true);
    {
        juce::Graphics g (freshImage);
        fresh.paint (g);
    }
    EXPECT_TRUE (sameImages (freshImage, looped));

    rig.page.fileDragEnter();
    saveImageSnapshot (rig.paint(), "sampler-page-drop-highlight");
    EXPECT_TRUE (rig.page.isFileDragOver());
    rig.page.fileDragExit();
    EXPECT_FALSE (rig.page.isFileDragOver());
}

TEST (BuiltInSamplerPanel, AViewLeftOfThePlayStartDarkensTheWholeBoxAndNothingOutside)
{
    SamplerPageRig rig;
    ASSERT_TRUE (rig.load());
    rig.sampler.setPlayRegion (5000, 10000);

    // Zooming in at the box's left edge keeps the view's start at 0: 8000, 6400, 5120, 4096.
    for (int step = 0; step < 4; ++step)
        rig.wheel ({ 10.0f, 90.0f }, 1.0f);

    EXPECT_EQ (rig.page.getViewStart(), 0);
    EXPECT_EQ (rig.page.getViewEnd(), 4096);

    const auto zoomed = rig.paint();
    // The play start, frame 5000, lies beyond the view's end at 4096, so it has no handle to grab.
    EXPECT_TRUE (rig.page.getHandleArea (SamplerPage::playStartHandle).isEmpty());
    EXPECT_GT (rig.page.getOverviewScans(), 1);

    // With the region back to the whole sample and the view unchanged, the darkening is what sets
    // the two pictures apart.
    rig.sampler.setPlayRegion (0, 10000);
    const auto lit = rig.paint();

    for (const float x : { 20.0f, 400.0f, 900.0f })
        EXPECT_LT (brightness (zoomed, { x, 60.0f }), brightness (lit, { x, 60.0f })) << x;

    // Points above, below and left of the box, which spans 10 to 950 across and 44 to 144 down.
    for (const auto outside : { juce::Point<float> (400.0f, 40.0f), juce::Point<float> (400.0f, 150.0f),
                                juce::Point<float> (5.0f, 90.0f) })
        EXPECT_EQ (zoomed.getPixelAt ((int) outside.x, (int) outside.y), lit.getPixelAt ((int) outside.x, (int) outside.y));
}

//==================================================================================================
TEST (BuiltInSamplerPanel, KnobDragsWheelAndSelectors)
{
    SamplerPageRig rig;
    const auto oct = rig.control (SamplerPage::octaveControl);
    const auto semi = rig.control (SamplerPage::semiControl);
    const auto level = rig.control (SamplerPage::levelControl);

    // Each applied move is cut to whole octaves on its own: 7-unit moves never add one.
    rig.dragUp (oct, { 7.0f, 7.0f, 7.0f, 7.0f, 7.0f });
    EXPECT_EQ (rig.sampler.getOctave(), 0);
    // Moves under 2 units wait and add up; 1.5 + 1.5 = 3 is still under an octave.
    rig.dragUp (oct, { 1.5f, 1.5f });
    EXPECT_EQ (rig.sampler.getOctave(), 0);
    // Eight units make an octave: 16 give 2, a single 7 is cut to 0, and -80 would be -10 octaves
    // but stops at -3.
    rig.dragUp (oct, { 16.0f });
    EXPECT_EQ (rig.sampler.getOctave(), 2);
    rig.dragUp (oct, { -80.0f });
    EXPECT_EQ (rig.sampler.getOctave(), -3);
    rig.dragUp (semi, { 4.0f });
    EXPECT_EQ (rig.sampler.getSemitones(), 1);

    rig.wheel (level, 0.1f);
    EXPECT_NEAR (rig.sampler.getLevelDb(), 0.6f, 1.0e-4f);
    rig.wheel (oct, 0.1f);
    EXPECT_EQ (rig.sampler.getOctave(), -3);

    // Each value is the text expected after one more click. The five filter types come round to
    // LP24, where they began, so the drag further down starts from there.
    struct Cycle { int id; std::vector<juce::String> values; };

    for (const auto& c : { Cycle { SamplerPage::typeControl, { "HP12", "BP12", "Notch", "LP12", "LP24" } },
                           Cycle { SamplerPage::interpControl, { "Linear", "Hermite" } },
                           Cycle { SamplerPage::powerControl, { "OFF", "ON" } },
                           // Without a sample the sampler refuses a loop: the selector stays put.
                           Cycle { SamplerPage::loopControl, { "1-Shot", "1-Shot" } } })
        for (const auto& expected : c.values)
        {
            rig.click (rig.control (c.id));
            rig.paint();
            EXPECT_EQ (rig.selectorValue (c.id), expected) << c.id;
        }

    // A vertical drag that begins on a selector changes nothing further.
    rig.dragUp (rig.control (SamplerPage::typeControl), { 40.0f });
    rig.paint();
    EXPECT_EQ (rig.selectorValue (SamplerPage::typeControl), "HP12");

    // A huge negative change stops at the lower limit: 20 Hz for the cutoff, and 0.001 s, not
    // zero, for the decay.
    rig.page.applyControlDelta (SamplerPage::cutoffControl, -1.0e6f);
    EXPECT_EQ (rig.sampler.getFilterCutoff(), 20.0);
    rig.page.applyControlDelta (SamplerPage::decayControl, -1.0e6f);
    EXPECT_EQ (rig.sampler.getDecay(), 0.001);
}

TEST (BuiltInSamplerPanel, WaveformZoomPanAndHandles)
{
    SamplerPageRig rig;
    ASSERT_TRUE (rig.load());
    const juce::Point<float> middle { 480.0f, 90.0f };

    // A wheel with no vertical part zooms out: back to the whole sample from one step in.
    rig.wheel (middle, 1.0f);
    EXPECT_EQ (rig.page.getViewEnd() - rig.page.getViewStart(), 8000);
    rig.wheel (middle, 0.0f);
    // Start and end both at 0 stand for the whole sample, whatever its length.
    EXPECT_EQ (rig.page.getViewStart(), 0);
    EXPECT_EQ (rig.page.getViewEnd(), 0);

    // Pan: dragging left moves the view later, and it stops at the end.
    rig.wheel (middle, 1.0f);
    rig.paint();
    rig.press ({ 400.0f, 60.0f });
    EXPECT_TRUE (rig.page.isPanning());
    // 400 of 940 units in a view of 8000 frames is about 3404 frames. The view can start at 2000
    // at the latest, or it would run past frame 10000.
    rig.drag ({ 0.0f, 60.0f });
    rig.page.mouseUp();
    EXPECT_EQ (rig.page.getViewStart(), 2000);
    EXPECT_EQ (rig.page.getViewEnd(), 10000);
    // Back to the whole sample, since the positions below count on 940 units spanning 10000
    // frames.
    rig.wheel (middle, -1.0f);

    // The play start handle, with and without Shift.
    rig.paint();
    rig.press ({ 10.0f, 90.0f });
    ASSERT_EQ (rig.page.getHandleDrag(), SamplerPage::playStartHandle);
    // 117.5 of the box's 940 units is frame 1250 of 10000.
    rig.drag ({ 127.5f, 90.0f });
    EXPECT_EQ (rig.sampler.getPlayStart(), 1250);
    rig.drag ({ 127.5f, 90.0f }, true);
    EXPECT_EQ (rig.sampler.getPlayStart(), rig.sampler.findZeroCrossing (1250));
    EXPECT_NE (rig.sampler.getPlayStart(), 1250);
    rig.page.mouseUp();
    EXPECT_EQ (rig.page.getHandleDrag(), SamplerPage::noHandle);

    // The crossfade handle: at most half the loop, and never snapped.
    rig.sampler.setLoopMode (1);
    rig.sampler.setLoopRegion (1000, 3001);
    rig.sampler.setLoopCrossfadeLength (10);
    rig.paint();
    const auto handle = rig.page.getHandleArea (SamplerPage::crossfadeHandle);
    ASSERT_FALSE (handle.isEmpty());
    rig.press (handle.getCentre());
    ASSERT_EQ (rig.page.getHandleDrag(), SamplerPage::crossfadeHandle);
    // x = 12 is about frame 21, which would ask for some 2980 frames; the limit is half of the
    // 2001-frame loop, cut to 1000.
    rig.drag ({ 12.0f, 140.0f });
    EXPECT_EQ (rig.sampler.getCurrentSample()->getCrossfadeLength(), 1000);
    // x = 245 is frame 2500, and the crossfade is the distance from there to the loop end: 501,
    // even with Shift held.
    rig.drag ({ 245.0f, 140.0f }, true);
    EXPECT_EQ (rig.sampler.getCurrentSample()->getCrossfadeLength(), 3001 - 2500);
    rig.page.mouseUp();

    // "Initialize sampler" resets the sound and keeps the sample and its regions.
    rig.sampler.setOctave (2);
    rig.sampler.setFilterType (4);
    // The root note is kept along with the sample, so unlike the octave and the filter type it
    // must survive the reset.
    rig.sampler.setRootNote (69);
    rig.click (SamplerPage::getGearButton().getCentre());
    ASSERT_NE (rig.menuAnswer, nullptr);
    EXPECT_EQ (rig.shownMenu.getNumItems(), 1);
    rig.menuAnswer (SamplerPage::initialiseSamplerItem);
    EXPECT_EQ (rig.sampler.getOctave(), 0);
    EXPECT_EQ (rig.sampler.getFilterType(), 1);
    EXPECT_TRUE (rig.sampler.hasSample());
    EXPECT_EQ (rig.sampler.getRootNote(), 69);
    EXPECT_EQ (rig.sampler.getLoopMode(), 1);
    EXPECT_EQ (rig.sampler.getLoopStart(), 1000);
    EXPECT_EQ (rig.sampler.getLoopEnd(), 3001);

    // The ROOT menu: eleven octaves, the root ticked; a choice sets the root.
    rig.click (SamplerPage::getRootBox().getCentre());
    ASSERT_NE (rig.menuAnswer, nullptr);
    EXPECT_EQ (rig.shownMenu.getNumItems(), 11);
    const auto rootMenu = SamplerPage::buildRootMenu (69);
    juce::PopupMenu::MenuItemIterator octaves (rootMenu);
    int lastOctaveItems = 0;
    bool tickedA5 = false;

    while (octaves.next())
    {
        lastOctaveItems = octaves.getItem().subMenu->getNumItems();
        juce::PopupMenu::MenuItemIterator notes (*octaves.getItem().subMenu);

        // Item ids are the note plus one, because a popup menu answers 0 when it is dismissed: A5
        // is note 69 and item 70. The same rule makes answer 61 set root 60 below, and answer 0
        // change nothing.
        while (notes.next())
            tickedA5 = tickedA5 || (notes.getItem().isTicked && notes.getItem().text == "A5" && notes.getItem().itemID == 70);
    }

    // 128 notes are ten octaves of 12 with 8 left over.
    EXPECT_EQ (lastOctaveItems, 8);
    EXPECT_TRUE (tickedA5);
    rig.menuAnswer (61);
    EXPECT_EQ (rig.sampler.getRootNote(), 60);
    rig.menuAnswer (0);
    EXPECT_EQ (rig.sampler.getRootNote(), 60);
}

TEST (BuiltInSamplerPanel, AShortSampleStaysWholeUnderTheWheel)
{
    SamplerPageRig rig;
    ASSERT_TRUE (rig.load ("short.wav", 200));

    // A sample of 200 frames is not zoomed into, so start and end stay at 0, the whole sample, for
    // each wheel direction.
    for (const float dy : { 1.0f, 1.0f, -1.0f, 0.0f })
    {
        rig.wheel ({ 300.0f, 90.0f }, dy);
        EXPECT_EQ (rig.page.getViewStart(), 0);
        EXPECT_EQ (rig.page.getViewEnd(), 0);
    }
}

//==================================================================================================
TEST (BuiltInSamplerPanel, ChooserAndDropsLoadTheFirstSampleFile)
{
    SamplerPageRig rig;
    const auto first = rig.wav ("First.WAV", 3000);
    const auto second = rig.wav ("second.wav", 4000);

    // One sample file among the dragged names is enough, and the case of its ending does not
    // matter. The ending must belong to the file name itself: a folder called a.wav or a name
    // without a dot does not count.
    EXPECT_TRUE (rig.page.isInterestedInFileDrag ({ "/a/notes.txt", first.getFullPathName() }));
    EXPECT_FALSE (rig.page.isInterestedInFileDrag ({ "/a/notes.txt", "/a.wav/readme", "/a/wav" }));

    rig.page.fileDragEnter();
    rig.page.filesDropped ({ "/a/notes.txt", first.getFullPathName(), second.getFullPathName() });
    EXPECT_FALSE (rig.page.isFileDragOver());
    EXPECT_EQ (rig.sampler.getSampleName(), "First");
    EXPECT_EQ (rig.page.getLoadError(), "");

    // LOAD opens the chooser; a cancelled or folder answer changes nothing, a file loads.
    rig.click (SamplerPage::getLoadButton().getCentre());
    ASSERT_NE (rig.chooserAnswer, nullptr);
    EXPECT_EQ (rig.chooserTitle, "Load Sample");
    EXPECT_EQ (rig.chooserPatterns, "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3");
    rig.chooserAnswer (juce::File());
    rig.chooserAnswer (rig.temp.folder());
    EXPECT_EQ (rig.sampler.getSampleName(), "First");
    rig.chooserAnswer (second);
    EXPECT_EQ (rig.sampler.getSampleName(), "second");

    // A chooser answering after the page went away is dropped.
    rig.click (SamplerPage::getLoadButton().getCentre());
    // Holds the live page's answer until the page below replaces it. If that page did not open its
    // chooser, the call at the end would load First through the live page and the last check would
    // fail.
    auto late = rig.chooserAnswer;
    {
        BuiltInSamplerPanel gone;
        gone.setSource (rig.sampler);
        gone.getPage().launchChooser = [&late] (DescribedFileChooser&, std::function<void (const juce::File&)> answer)
        {
            late = std::move (answer);
        };
        gone.setSize (960, 600);
        juce::Image image (juce::Image::ARGB, 960, 600, true);
        juce::Graphics g (image);
        gone.paint (g);
        gone.getPage().mouseDown (gone.getPage().toComponent (SamplerPage::getLoadButton().getCentre()));
    }
    // The panel is destroyed by now but the sampler it edited is still alive, so a load that got
    // through would show in the sample name.
    late (first);
    EXPECT_EQ (rig.sampler.getSampleName(), "second");
}

TEST (BuiltInSamplerPanel, BadFilesChangeNothingAndThePageSaysSo)
{
    SamplerPageRig rig;
    ASSERT_TRUE (rig.load ("good.wav", 5000));

    const auto text = rig.temp.file ("notes.txt");
    text.replaceWithText ("not audio");
    const auto broken = rig.temp.file ("broken.wav");
    broken.replaceWithText ("RIFF this is not a wave file at all");
    const auto folder = rig.temp.file ("folder.wav");
    folder.createDirectory();

    // Four ways to fail: a wrong ending, a WAV name with other content, a folder named like a
    // sample, and a file that does not exist.
    for (const auto& bad : { text, broken, folder, rig.temp.file ("missing.flac") })
    {
        rig.page.filesDropped ({ bad.getFullPathName() });
        EXPECT_TRUE (rig.sampler.hasSample()) << bad.getFileName();
        EXPECT_EQ (rig.sampler.getSampleName(), "good") << bad.getFileName();
        EXPECT_EQ (rig.page.getLoadError(), "Could not load " + bad.getFileName());
    }

    // The sample that was there still plays.
    juce::AudioBuffer<float> out (2, 512);
    juce::MidiBuffer midi;
    // Rendering a note shows that the failed loads left the audio in place and not just the name.
    midi.addEvent (juce::MidiMessage::noteOn (2, 72, (juce::uint8) 100), 0);
    rig.sampler.render (out, midi);
    EXPECT_GT (out.getMagnitude (0, 0, 512), 0.01f);

    saveImageSnapshot (rig.paint(), "sampler-page-load-error");
    rig.page.filesDropped ({ rig.wav ("better.wav", 3000).getFullPathName() });
    EXPECT_EQ (rig.sampler.getSampleName(), "better");
    EXPECT_EQ (rig.page.getLoadError(), "");
}

TEST (BuiltInSamplerPanel, WithoutASamplerOnlyTheSynthPillActs)
{
    BuiltInSamplerPanel panel;
    panel.setSize (960, 600);
    auto& page = panel.getPage();
    int shown = 0, chooserOpened = 0;
    panel.onShowSynth = [&shown] { ++shown; };
    page.launchChooser = [&chooserOpened] (DescribedFileChooser&, std::function<void (const juce::File&)>) { ++chooserOpened; };
    juce::Image image (juce::Image::ARGB, 960, 600, true);
    {
        juce::Graphics g (image);
        panel.paint (g);
    }

    // Without a source, LOAD, the wheel and a drop do nothing, while the pill still answers its
    // press, so shown ends at 1 and chooserOpened at 0.
    page.mouseDown (page.toComponent (SamplerPage::getLoadButton().getCentre()));
    page.mouseDown (page.toComponent (SamplerPage::getSynthPill().getCentre()));
    page.mouseWheel (page.toComponent ({ 400.0f, 90.0f }), 1.0f);
    page.fileDragEnter();
    page.filesDropped ({ "/x/y.wav" });
    EXPECT_EQ (shown, 1);
    EXPECT_EQ (chooserOpened, 0);
    EXPECT_FALSE (page.isFileDragOver());

    // An unset callback does nothing.
    panel.onShowSynth = nullptr;
    page.mouseDown (page.toComponent (SamplerPage::getSynthPill().getCentre()));
}

TEST (BuiltInSamplerPanel, SpaceIsKeptUnlessTheLockHandsItOn)
{
    SamplerPageRig rig;
    // Settings::get gives shared settings, so the old value is put back at the end. The checks are
    // EXPECTs, which let the test run on to that line after a failure.
    const bool saved = Settings::get().synthSpaceLock;
    int forwarded = 0;
    rig.page.forwardSpace = [&forwarded] (const juce::KeyPress&) { ++forwarded; return true; };

    Settings::get().synthSpaceLock = false;
    // Without the lock the page takes the space key and stops it there; with it, the key goes to
    // forwardSpace. Another key such as 'a' returns false, which in JUCE lets a parent component
    // handle it.
    EXPECT_TRUE (rig.panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (forwarded, 0);
    Settings::get().synthSpaceLock = true;
    EXPECT_TRUE (rig.panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (forwarded, 1);
    EXPECT_FALSE (rig.panel.keyPressed (juce::KeyPress ('a')));
    Settings::get().synthSpaceLock = saved;
}
} // namespace nvtest
