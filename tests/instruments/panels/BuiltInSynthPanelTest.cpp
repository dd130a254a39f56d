/*
 * Drives the synth page without a window: a rig joins a synth to a panel, paints it into an image
 * and feeds mouse positions straight to the page. Painting is more than output here, because the
 * knob centres, ring handles and other hit areas come from the last paint. A test that changes the
 * synth therefore paints again before it presses on anything the change moved. Results are read
 * back in two ways, from the synth's own values and routes, or by comparing pixels between two
 * paints. Time stands still unless a test moves the rig's clock, so hover delays are exact.
 */
#include "instruments/panels/BuiltInSynthPanel.h"

#include "instruments/BuiltInSynthTestRig.h"
#include "instruments/panels/SynthPage.h"
#include "instruments/panels/SynthPageText.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

// The synth page paints on its own fitted canvas and edits the synth from the mouse: its
// geometry, texts, gestures and menu answers, driven through the page in component pixels.

namespace nvtest
{
namespace
{
using Page = SynthPage;

// Binds one synth, its panel and a hand-set clock. The clock callback captures this rig's address,
// so a rig has to stay where it was built. The constructor ends with a paint so that knob
// positions can be asked for at once.
struct SynthPageRig
{
    explicit SynthPageRig (int width = 960, int height = 756)
    {
        panel.setSize (width, height);
        panel.setSource (*synth.synth);
        page.clock = [this] { return clockMs; };
        paint();
    }

    // Calls the panel's paint directly on a transparent image of the panel's size. Besides giving
    // the picture it brings the page's hit lists up to date, which is why some tests call it and
    // drop the result.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paint (g);
        return image;
    }

    // Knob and pad positions are in design units of the 960 by 756 canvas, while the mouse methods
    // take component pixels. Converting here lets the same gesture run at another scale or with a
    // letterbox.
    juce::Point<float> px (juce::Point<float> design) const { return page.toComponent (design); }
    juce::Point<float> knob (int id) const { return page.getKnobCentre (id); }

    // Presses without painting first, unlike the full gesture below, so a caller that has just
    // changed the synth paints before it.
    void press (juce::Point<float> design, bool right = false) { page.mouseDown (px (design), right); }
    void drag (juce::Point<float> design) { page.mouseDrag (px (design)); }
    void release (juce::Point<float> design) { page.mouseUp (px (design)); }

    /** Press, one drag and release, repainting before so the hit areas are current. */
    void gesture (juce::Point<float> from, juce::Point<float> to)
    {
        paint();
        press (from);
        drag (to);
        release (to);
    }

    BuiltInSynth& s() { return *synth.synth; }
    // Returns the list by value: a result kept by a test does not follow later edits, and the
    // tests call this again after each change.
    std::vector<SynthModRoute> routes() { return s().getModRoutes(); }

    // Declared before the panel that points at it, so the synth is destroyed after the panel.
    BuiltInSynthRig synth;
    BuiltInSynthPanel panel;
    // Refers into the panel, so it must be declared after it.
    Page& page = panel.getPage();
    // The page's only notion of now, in milliseconds. It moves when a test assigns it.
    double clockMs = 0.0;
};
} // namespace

//==================================================================================================
TEST (BuiltInSynthPanel, PaintsNothingWhenNarrowOnlyTheGradientWithoutASynthAndACentredCanvas)
{
    {
        BuiltInSynthPanel narrow;
        narrow.setSize (99, 300);
        // The image starts fully transparent, so any alpha above zero at a sampled pixel means
        // that something was painted at a width of 99.
        juce::Image image (juce::Image::ARGB, 99, 300, true);
        juce::Graphics g (image);
        narrow.paint (g);

        for (int y = 0; y < 300; y += 17)
            for (int x = 0; x < 99; x += 7)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
    }

    {
        BuiltInSynthPanel empty;
        empty.setSize (960, 756);
        const auto image = saveComponentSnapshot (empty, "synth-page-without-synth");

        // Each row is compared only with itself: a gradient running from top to bottom keeps a row
        // in one colour, while a knob or a text would break it.
        for (const int y : { 5, 100, 400, 700 })
            EXPECT_TRUE (rowIsUniform (image, y, 0, 960)) << y;
    }

    struct Case { int width, height; float scale, offsetX, offsetY; };

    // The scale is the smaller of width / 960 and height / 756, and the space left over is halved.
    // For 480 by 756 the scale is 0.5, the canvas is 378 high, and (756 - 378) / 2 gives the
    // offset of 189.
    for (const auto& c : { Case { 960, 756, 1.0f, 0.0f, 0.0f }, Case { 1920, 756, 1.0f, 480.0f, 0.0f },
                           Case { 960, 1512, 1.0f, 0.0f, 378.0f }, Case { 480, 756, 0.5f, 0.0f, 189.0f } })
    {
        const auto canvas = Page::fitCanvas ((float) c.width, (float) c.height);
        EXPECT_FLOAT_EQ (canvas.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ (canvas.offsetX, c.offsetX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ (canvas.offsetY, c.offsetY) << c.width << "x" << c.height;
    }

    SynthPageRig wide (1920, 756);
    const auto letterboxed = saveImageSnapshot (wide.paint(), "synth-page-letterboxed");
    // The canvas covers columns 480 to 1440. The side strips are checked only up to two pixels
    // from it, so a soft edge does not count.
    EXPECT_TRUE (rowIsUniform (letterboxed, 400, 0, 478));
    EXPECT_TRUE (rowIsUniform (letterboxed, 400, 1442, 1920));
    EXPECT_FALSE (rowIsUniform (letterboxed, 400, 480, 1440));

    SynthPageRig tall (960, 1512);
    const auto stacked = tall.paint();
    // Here the canvas covers rows 378 to 1134, so rows 200 and 1300 lie outside it, and 378 + 400
    // is the canvas row that was checked in the wide page.
    EXPECT_TRUE (rowIsUniform (stacked, 200, 0, 960));
    EXPECT_TRUE (rowIsUniform (stacked, 1300, 0, 960));
    EXPECT_FALSE (rowIsUniform (stacked, 378 + 400, 0, 960));
}

TEST (BuiltInSynthPanel, RegistersTheTwentyFourKnobsInPaintingOrder)
{
    SynthPageRig rig;
    saveImageSnapshot (rig.paint(), "synth-page-at-rest");

    // Knobs are registered while painting, so the count is right only after a paint. It is
    // asserted because the lines below look knobs up by their id.
    ASSERT_EQ (rig.page.getNumKnobs(), Page::kMaxKnobs);
    // The heights are left as sums of the layout's parts: 44 + 28 + 158 + 26 puts this centre at
    // 256, and 612 + 34 + 26 puts the first macro's at 672.
    EXPECT_EQ (rig.knob (Page::waveKnob), (juce::Point<float> { 77.5f, 44.0f + 28.0f + 158.0f + 26.0f }));
    EXPECT_EQ (rig.knob (Page::macro1Knob), (juce::Point<float> { 52.0f, 612.0f + 34.0f + 26.0f }));
    EXPECT_EQ (rig.knob (Page::glideKnob).x, 856.0f);
    // CUTOFF is painted first in its row though RES sits left of it.
    EXPECT_LT (rig.knob (Page::resonanceKnob).x, rig.knob (Page::cutoffKnob).x);
}

//==================================================================================================
TEST (BuiltInSynthPanel, RingsSweepByTargetAndShowAtMostThreeRoutesPerKnob)
{
    using namespace SynthPageGeometry;
    const float full = kArcSweep;
    // At full depth a ring covers just the share of the track that the modulation can reach: 18.2
    // % for level and 40.1 % for cutoff, but the whole track for detune.
    EXPECT_FLOAT_EQ (ringSweep (SynthModRoute::levelTarget, 1.0), 0.182f * full);
    EXPECT_FLOAT_EQ (ringSweep (SynthModRoute::cutoffTarget, 1.0), 0.401f * full);
    EXPECT_FLOAT_EQ (ringSweep (SynthModRoute::detuneTarget, 1.0), full);

    // A bipolar ring at the knob's minimum keeps only its upper half.
    const auto atMinimum = ringArc (kArcStart, 0.5f, true);
    // A bipolar ring spreads by 0.5 to both sides of the value. The lower side would begin before
    // the track does and is cut to its start, and the handle sits on the upper end.
    EXPECT_FLOAT_EQ (atMinimum.from, kArcStart);
    EXPECT_FLOAT_EQ (atMinimum.to, kArcStart + 0.5f);
    EXPECT_FLOAT_EQ (atMinimum.handle, atMinimum.to);
    // A unipolar ring of negative depth runs down from the value, clamped to the track.
    const auto down = ringArc (kArcStart + 0.2f, -1.0f, false);
    // The value lies 0.2 into the track and the depth takes it down by 1.0, to 0.8 before the
    // start, so both the arc's end and its handle stop at the start.
    EXPECT_FLOAT_EQ (down.from, kArcStart);
    EXPECT_FLOAT_EQ (down.handle, kArcStart);

    SynthPageRig rig;

    // Four sources on one knob are one more than it shows, so the route with index 3 must get no
    // handle.
    for (int source = 0; source < 4; ++source)
        rig.s().addModRoute (source, SynthModRoute::cutoffTarget, 0.5, false);

    rig.paint();
    int onCutoff = 0;

    for (const auto& handle : rig.page.getRingHandles())
    {
        EXPECT_LT (handle.route, 3);
        // A handle within 40 units of the knob's centre is counted as belonging to this knob.
        onCutoff += juce::Point<float> (handle.x, handle.y).getDistanceFrom (rig.knob (Page::cutoffKnob)) < 40.0f ? 1 : 0;
    }

    EXPECT_EQ (onCutoff, 3);
}

TEST (BuiltInSynthPanel, SteadyPaintingKeepsItsHitListsInPlaceAndShowsRouteEditsAtTheNextPaint)
{
    SynthPageRig rig;
    // The addresses are taken before there are any routes. A vector that outgrew its reserved
    // space would move its elements, so equal addresses after the paint show that it allocated
    // nothing new.
    const auto* handles = rig.page.getRingHandles().data();
    const auto* routes = rig.page.getPaintedRoutes().data();

    // A full list of sixteen routes, three rings on each modulatable knob: the lists reserved at
    // the start hold them without growing.
    for (int target = 0; target < 8; ++target)
        for (int source = 4; source < 6; ++source)
            rig.s().addModRoute (source, target, 0.5, false);

    rig.paint();
    // Eight targets with two sources each make sixteen routes. Two rings are within the limit of
    // three per knob, so no route goes without a handle.
    EXPECT_EQ (rig.page.getPaintedRoutes().size(), 16u);
    EXPECT_EQ (rig.page.getRingHandles().size(), 16u);
    EXPECT_EQ (rig.page.getRingHandles().data(), handles);
    EXPECT_EQ (rig.page.getPaintedRoutes().data(), routes);

    // An edit shows at the next paint; another synth's list replaces this one.
    rig.s().setModRouteDepth (3, -0.25);
    rig.paint();
    // Routes keep the order in which they were added, two per target, so index 3 is the second
    // route of target 1.
    EXPECT_DOUBLE_EQ (rig.page.getPaintedRoutes()[3].depth, -0.25);

    BuiltInSynthRig other;
    rig.panel.setSource (*other.synth);
    rig.paint();
    EXPECT_TRUE (rig.page.getPaintedRoutes().empty());
    EXPECT_TRUE (rig.page.getRingHandles().empty());
}

TEST (BuiltInSynthPanel, AHoveredKnobIsDrawnHotOverItsStillBodyAndLeavesNoTrace)
{
    // The still layer holds every knob's body as at rest; a hovered knob's body is drawn hot over
    // the pixels put back from under it, and once the pointer leaves the page is as before.
    for (const int size : { 1, 2 })
    {
        // The height decides the scale, so the 37 extra pixels of width go to the sides. The
        // hovered knob is thus also tested with the canvas moved off the left edge, where pixels
        // put back at a wrong offset would show.
        SynthPageRig rig (960 * size + 37, 756 * size);
        const auto atRest = rig.paint();
        const auto centre = rig.px (rig.knob (Page::levelKnob)).roundToInt();

        rig.page.mouseMove (rig.px (rig.knob (Page::levelKnob)));
        const auto hovered = rig.paint();
        EXPECT_NE (hovered.getPixelAt (centre.x, centre.y), atRest.getPixelAt (centre.x, centre.y)) << size;
        // A second paint in the same state must match to the pixel. If the hot body were drawn
        // over the previous one instead of over restored pixels, its soft edges would grow denser
        // with every paint.
        EXPECT_TRUE (sameImages (hovered, rig.paint())) << size;

        rig.page.mouseExit();
        EXPECT_TRUE (sameImages (rig.paint(), atRest)) << size;
    }
}

TEST (BuiltInSynthPanel, HelpWaitsMoreThan449MillisecondsAndStaysOnTheCanvas)
{
    // The widest text that still fits one line lies between 212 and 212.5 units, so these two
    // calls pin the point where it wraps.
    EXPECT_EQ (SynthPageGeometry::helpLines (212.0f), 1);
    EXPECT_EQ (SynthPageGeometry::helpLines (212.5f), 2);

    // A pointer in the letterbox under a short canvas maps below the canvas's bottom.
    const auto corner = SynthPageGeometry::helpBox ({ 955.0f, 790.0f }, 2);
    // The box keeps 4 units from the canvas's edges. The pointer at y 790 is below the canvas, yet
    // the box ends at 752, and near the top it starts no higher than 4.
    EXPECT_FLOAT_EQ (corner.getX(), 724.0f);
    EXPECT_FLOAT_EQ (corner.getBottom(), 756.0f - 4.0f);
    EXPECT_FLOAT_EQ (SynthPageGeometry::helpBox ({ 100.0f, 10.0f }, 1).getY(), 4.0f);

    SynthPageRig rig;
    // The clock is set before the pointer arrives, because the wait is counted from the moment the
    // hover begins: 1449 is then 449 ms of waiting and 1450 is 450 ms.
    rig.clockMs = 1000.0;
    rig.page.mouseMove (rig.px (rig.knob (Page::waveKnob)));
    ASSERT_EQ (rig.page.getHoverTarget(), Page::waveKnob);
    // The help appears with no further mouse event, so the page has to ask for timed repaints
    // while the pointer rests on a knob.
    EXPECT_TRUE (rig.page.wantsTimedRepaint());

    rig.clockMs = 1448.0;
    const auto before = rig.paint();
    rig.clockMs = 1449.0;
    const auto at449 = rig.paint();
    rig.clockMs = 1450.0;
    const auto at450 = saveImageSnapshot (rig.paint(), "synth-page-help-box");

    // The box is still absent at exactly 449 ms and present one millisecond later, so the
    // comparison is a strict one.
    EXPECT_TRUE (sameImages (before, at449));
    EXPECT_FALSE (sameImages (at449, at450));

    rig.page.mouseExit();
    EXPECT_FALSE (rig.page.wantsTimedRepaint());
}

TEST (BuiltInSynthPanel, TheTimerRepaintsOnlyWhatMovesAndLeavesThePageAsAWholePaintWould)
{
    // Each tick repaints only the regions the timer names, clipped as the window paints them, over
    // what the window showed before. A region forgotten, or a painter that draws differently under
    // the clip, leaves the window unlike a whole paint of the same moment.
    for (const int size : { 1, 2 })
    {
        SynthPageRig rig (960 * size + 37, 756 * size);
        const auto bounds = rig.panel.getLocalBounds();
        rig.s().addModRoute (SynthModRoute::pressureSource, SynthModRoute::cutoffTarget, 0.8, false);
        rig.s().addModRoute (SynthModRoute::slideSource, SynthModRoute::levelTarget, 0.6, true);
        rig.s().addModRoute (SynthModRoute::velocitySource, SynthModRoute::widthTarget, 0.5, false);
        rig.s().addModRoute (SynthModRoute::filterEnvelopeSource, SynthModRoute::resonanceTarget, 0.7, false);
        rig.s().addModRoute (0, SynthModRoute::driveTarget, 0.5, false);
        rig.s().setAttack (0.3);
        // A short release lets the ended notes die out within the long run near the end of this
        // test, where no voice may be left.
        rig.s().setRelease (0.05);
        rig.s().setFilterCutoff (600.0);
        rig.s().setFilterEnvAmount (2.0);

        // Stands for what the user sees. Between whole paints only the ticks change it, so a
        // region missed by one tick is still wrong at the next comparison.
        auto window = rig.paint();
        EXPECT_TRUE (rig.page.takeTimedRepaintArea (bounds).isEmpty()) << "silent page, size " << size;

        const auto tick = [&]
        {
            // Taking the area also uses it up: asking again with nothing new gives an empty one.
            // One tick therefore asks once and hands the same area back for the checks.
            const auto area = rig.page.takeTimedRepaintArea (bounds);

            // The old pixels go first. Otherwise translucent strokes would blend with their
            // earlier selves, and a spot the painter skips would keep its old picture and might
            // pass unnoticed.
            for (const auto& region : area)
                window.clear (region);

            // The area is the renderer's clip, so nothing drawn outside the named regions can
            // reach the window image.
            juce::LowLevelGraphicsSoftwareRenderer context (window, {}, area);
            juce::Graphics g (context);
            rig.panel.paint (g);
            return area;
        };
        const auto at = [&] (int knob) { return rig.px (rig.knob (knob)).roundToInt(); };
        // Where the window and a whole paint of the same moment differ, for the failure message.
        const auto matchesWholePaint = [&]
        {
            // Neither the clock nor the synth moves between the tick and this paint, so a
            // difference can come only from the area or from drawing under the clip.
            const auto whole = rig.paint();
            // Grows into the smallest box around all differing pixels: (3, 4) and (10, 20) would
            // be reported as 3 4 8 17. Empty means that the images are equal.
            juce::Rectangle<int> differing;

            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    if (whole.getPixelAt (x, y) != window.getPixelAt (x, y))
                        differing = differing.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : differing.getUnion ({ x, y, 1, 1 });

            return differing.isEmpty() ? testing::AssertionSuccess()
                                       : testing::AssertionFailure() << "differs in " << differing.toString();
        };

        std::vector<std::pair<int, juce::MidiMessage>> events;

        for (int channel = 2; channel <= 6; ++channel)
        {
            // Pressure and controllers come ahead of the note in the list, and they differ by
            // channel so that the five voices leave separate marks: pressure goes from 40 on
            // channel 2 to 120 on channel 6.
            events.push_back ({ 0, juce::MidiMessage::channelPressureChange (channel, 20 * channel) });
            events.push_back ({ 0, juce::MidiMessage::controllerEvent (channel, 74, 15 * channel) });
            events.push_back ({ 0, juce::MidiMessage::controllerEvent (channel, 10, 10 + 20 * channel) });
            events.push_back ({ 0, juce::MidiMessage::noteOn (channel, 50 + channel, (juce::uint8) (30 + 15 * channel)) });
        }

        rig.synth.play (events);
        rig.synth.run (3);
        const auto sounding = tick();
        EXPECT_TRUE (matchesWholePaint()) << "notes start, size " << size;
        // The displays and the knob rows with rings fed per voice are repainted; the header, the
        // envelope's knobs and the macros are not.
        EXPECT_TRUE (sounding.containsPoint (at (Page::cutoffKnob)));
        EXPECT_TRUE (sounding.containsPoint (at (Page::widthKnob)));
        EXPECT_TRUE (sounding.containsPoint (rig.px (rig.page.getPad (Page::panPad).getCentre()).roundToInt()));
        // An area that is too large would still match a whole paint, so only these negative checks
        // notice when the timer repaints parts that stand still.
        EXPECT_FALSE (sounding.containsPoint (at (Page::attackKnob)));
        EXPECT_FALSE (sounding.containsPoint (at (Page::macro1Knob)));
        EXPECT_FALSE (sounding.containsPoint (rig.px (Page::getGearButton().getCentre()).roundToInt()));

        // The notes move on, two of them end; then the help waits over a knob while they sound.
        events.clear();

        // The order of the voices is turned round: channel 2 now has a pressure of 90 and channel
        // 6 one of 30, so the marks have to leave their old places.
        for (int channel = 2; channel <= 6; ++channel)
            events.push_back ({ 0, juce::MidiMessage::channelPressureChange (channel, 120 - 15 * channel) });

        events.push_back ({ 0, juce::MidiMessage::noteOff (2, 52) });
        events.push_back ({ 0, juce::MidiMessage::noteOff (3, 53) });
        rig.synth.play (events);
        rig.synth.run (6);
        tick();
        EXPECT_TRUE (matchesWholePaint()) << "notes move, size " << size;

        rig.clockMs = 1000.0;
        rig.page.mouseMove (rig.px (rig.knob (Page::waveKnob)));
        // The hover's own redraw is not the timer's work, so the window is brought up to date with
        // a whole paint. From 1000 to 1500 the wait runs out, and the next tick alone has to bring
        // in the help.
        window = rig.paint();
        rig.clockMs = 1500.0;
        rig.synth.run (2);
        const auto helped = tick();
        // A point 30 units right of and above the knob lies where the help box opens, so the area
        // has to include the box as well as the moving displays.
        EXPECT_TRUE (helped.containsPoint (rig.px (rig.knob (Page::waveKnob) + juce::Point<float> (30.0f, -30.0f)).roundToInt()));
        EXPECT_TRUE (matchesWholePaint()) << "help, size " << size;
        rig.page.mouseExit();
        // Leaving the knob takes the help away through a whole paint again, which keeps the next
        // comparison about the ending notes only.
        window = rig.paint();

        // The last notes end: one more tick takes their marks away, then the ticks stop.
        events.clear();

        for (int channel = 4; channel <= 6; ++channel)
            events.push_back ({ 0, juce::MidiMessage::noteOff (channel, 50 + channel) });

        rig.synth.play (events);
        rig.synth.run (40);
        // If a voice were still sounding, the tick below would have another reason to repaint and
        // the check that ticks stop would fail for the wrong cause.
        ASSERT_EQ (rig.s().getTopActiveVoiceState(), 0);
        // Silence alone does not make the area empty. The marks of the last voices are still in
        // the window and need one more repaint.
        EXPECT_FALSE (tick().isEmpty());
        EXPECT_TRUE (matchesWholePaint()) << "notes end, size " << size;
        EXPECT_TRUE (rig.page.takeTimedRepaintArea (bounds).isEmpty());

        // A value or a route changed behind the page (automation, a lane drawing a macro) repaints
        // it whole, once.
        rig.s().setMacro (1, 0.7);
        // The first call reports the whole panel and uses the change up, so the second finds
        // nothing to do.
        EXPECT_TRUE (rig.page.takeTimedRepaintArea (bounds).containsRectangle (bounds));
        EXPECT_TRUE (rig.page.takeTimedRepaintArea (bounds).isEmpty());
        rig.s().addModRoute (1, SynthModRoute::blendTarget, 0.5, false);
        EXPECT_TRUE (rig.page.takeTimedRepaintArea (bounds).containsRectangle (bounds));
    }
}

//==================================================================================================
TEST (BuiltInSynthPanel, ValueTexts)
{
    using namespace SynthPageText;
    struct Case { juce::String shown, expected; };

    // Mostly values on either side of a limit. Level reads -inf at -59 but still as a number at
    // -58.9, and 999.9 is cut to 999 Hz, not rounded up to a kilohertz. In the velocity text a
    // non-zero third argument counts as one more target, cutoff: two routes and 1.0 make three
    // targets.
    for (const auto& c : { Case { signedNumber (0), "+0" }, Case { signedNumber (-1), "-1" }, Case { signedNumber (2), "+2" },
                           Case { levelText (-59.0), "-inf" }, Case { levelText (-58.9), "-58.9 dB" },
                           Case { cutoffText (999.9), "999 Hz" }, Case { cutoffText (1000.0), "1.0 kHz" },
                           Case { timeText (0.0005), "0 ms" }, Case { timeText (0.5), "500 ms" }, Case { timeText (1.0), "1.00 s" },
                           Case { waveName (4), "Pulse" }, Case { waveName (5), "?" }, Case { glideText (0.0), "Off" },
                           Case { filterTypeName (4), "Notch" }, Case { targetName (9), "Filter Mix" },
                           Case { routeBracket (-0.5, true, false), "  (-50%, bi, off)" },
                           Case { velocityTargetText (0, 0, 0.0), "NOT MAPPED" },
                           Case { velocityTargetText (0, 0, 1.0), "-> CUTOFF" },
                           Case { velocityTargetText (1, SynthModRoute::levelTarget, 0.0), "-> LEVEL" },
                           Case { velocityTargetText (2, SynthModRoute::levelTarget, 1.0), "-> 3 TARGETS" } })
        EXPECT_EQ (c.shown, c.expected);
}

TEST (BuiltInSynthPanel, AnInstantAttackRisesVertically)
{
    // The envelope graph's left edge (design x 25) halfway up: the outline passes there only when
    // the attack takes no time.
    for (const auto& [attack, onEdge] : { std::pair { 0.0, true }, std::pair { 0.005, false } })
    {
        SynthPageRig rig;
        rig.s().setAttack (attack);
        // The rig's default size gives scale 1 with no offset, so design coordinates are pixel
        // coordinates here. The outline is told from the background by its red, and 5 ms of attack
        // is already enough to take it off the edge at this height.
        const auto pixel = rig.paint().getPixelAt (25, 415);
        EXPECT_EQ (pixel.getRed() > 0x80, onEdge) << attack << " " << pixel.toDisplayString (true);
    }
}

TEST (BuiltInSynthPanel, ReleaseHandleOnlyAboveAFaintSustain)
{
    SynthPageRig rig;

    for (const auto& [sustain, shown] : { std::pair { 0.02, false }, std::pair { 0.03, true } })
    {
        rig.s().setSustain (sustain);
        rig.paint();
        // A hidden handle is kept far outside the canvas, at x -100 or less, so its position also
        // tells whether it is shown.
        EXPECT_EQ (rig.page.getReleaseHandle().x > -100.0f, shown) << sustain;
    }

    // Without a handle the release curve cannot be dragged.
    rig.s().setSustain (0.0);
    rig.paint();
    // Presses far off the canvas, where a hidden handle is kept, since a plain distance test could
    // take that for a hit.
    rig.press ({ -100.0f, -100.0f });
    EXPECT_FALSE (rig.page.isDraggingReleaseCurve());
}

TEST (BuiltInSynthPanel, AHoldOfZeroDrawsNoHLetter)
{
    // The letters under the envelope graph, spaced out by second-long stages: each is one run of
    // lit columns in the strip below the graph's foot (design y 485) and its box's border, gaps
    // of a few columns inside a letter (the legs of an H) not counting.
    for (const auto& [hold, letters] : { std::pair { 0.0, 4 }, std::pair { 1.0, 5 } })
    {
        SynthPageRig rig;
        rig.s().setAttack (1.0);
        rig.s().setHold (hold);
        rig.s().setDecay (1.0);
        rig.s().setRelease (1.0);
        const auto image = rig.paint();
        // The far negative start makes the first lit column count as a new letter: 25 - (-100) is
        // well above 4.
        int runs = 0, lastLit = -100;

        for (int x = 25; x < 462; ++x)
        {
            bool lit = false;

            // One bright pixel in the seven rows is enough to light the column, so thin strokes
            // count as well.
            for (int y = 489; y < 496 && ! lit; ++y)
                lit = image.getPixelAt (x, y).getBrightness() > 0.35f;

            if (lit)
            {
                // Columns 100 and 104 belong to one letter, as three dark columns between them are
                // allowed, while 100 and 105 start a second one.
                runs += x - lastLit > 4 ? 1 : 0;
                lastLit = x;
            }
        }

        EXPECT_EQ (runs, letters) << "hold " << hold;
    }
}

TEST (BuiltInSynthPanel, PerVoiceFilterCurvesOnlyWhileTheFilterIsOn)
{
    // Pressure opens each voice's cutoff by its own amount: with the filter on, their curves join
    // the response; with it off, the display shows only the response as when nothing sounds.
    const auto display = [] (bool filterOn, bool sounding)
    {
        // Each call builds its own rig, so the pictures compared below differ only by the two
        // arguments.
        SynthPageRig rig;
        rig.s().setFilterCutoff (400.0);
        rig.s().setFilterOn (filterOn);

        if (sounding)
        {
            std::vector<std::pair<int, juce::MidiMessage>> events;

            // Four voices play the same note at the same velocity. Only pressure tells them apart,
            // at 30, 60, 90 and 120, so extra curves cannot come from pitch or velocity.
            for (int channel = 2; channel <= 5; ++channel)
            {
                events.push_back ({ 0, juce::MidiMessage::channelPressureChange (channel, 30 * (channel - 1)) });
                events.push_back ({ 0, juce::MidiMessage::noteOn (channel, 60, (juce::uint8) 100) });
            }

            rig.synth.play (events);
            rig.synth.run (4);
        }

        // Only the filter display is cut out, because sounding voices also change other parts of
        // the page and would make the pictures differ even with the filter off.
        return rig.paint().getClippedImage ({ 502, 342, 432, 110 });
    };

    EXPECT_TRUE (sameImages (display (false, true), display (false, false)));
    EXPECT_FALSE (sameImages (display (true, true), display (true, false)));
}

TEST (BuiltInSynthPanel, TheVelocityPadCountsOnlyEnabledRoutes)
{
    // The pad's target text in its corner: a disabled second route leaves "-> LEVEL" as it was.
    const auto pad = [] (bool secondEnabled)
    {
        SynthPageRig rig;
        rig.s().addModRoute (SynthModRoute::velocitySource, SynthModRoute::levelTarget, 0.5, false);
        rig.s().addModRoute (SynthModRoute::velocitySource, SynthModRoute::driveTarget, 0.5, false);
        // Index 1 is the drive route, the second one added. It stays in the list when disabled, so
        // the pad has to look at the flag and not at the number of routes.
        rig.s().setModRouteEnabled (1, secondEnabled);
        rig.paint();
        return rig.paint().getClippedImage (rig.page.getPad (Page::velocityPad).getSmallestIntegerContainer());
    };

    SynthPageRig single;
    single.s().addModRoute (SynthModRoute::velocitySource, SynthModRoute::levelTarget, 0.5, false);
    single.paint();
    const auto oneRoute = single.paint().getClippedImage (single.page.getPad (Page::velocityPad).getSmallestIntegerContainer());

    // The reference never had a second route, so equality means that a disabled route leaves no
    // trace anywhere in the pad.
    EXPECT_TRUE (sameImages (pad (false), oneRoute));
    EXPECT_FALSE (sameImages (pad (true), oneRoute));
}

TEST (BuiltInSynthPanel, UnisonBarsShowTheCentreVoicesInFullAndTheSidesDimmed)
{
    // A row just above the bars' common bottom, between the cent labels: each bar is one run of
    // cyan pixels, full for a centre voice and 70 % for a side voice.
    struct Case { int voices, full, dimmed; };

    // An even count has two centre voices and an odd one has a single centre voice, so seven
    // voices give one full bar and three dimmed ones on each side.
    for (const auto& c : { Case { 1, 1, 0 }, Case { 2, 2, 0 }, Case { 7, 1, 6 } })
    {
        SynthPageRig rig;
        rig.s().setUnison (c.voices);
        const auto image = rig.paint();
        int full = 0, dimmed = 0, runPeak = 0;

        for (int x = 545; x < 890; ++x)
        {
            const int green = image.getPixelAt (x, 72 + 146 - 9).getGreen();

            // A run lasts while green stays above 0x60, and its peak is kept because the columns
            // at a bar's edges may be darker than its middle.
            if (green > 0x60)
            {
                runPeak = std::max (runPeak, green);
                continue;
            }

            // The first dark column after a bar closes the run and classes it. Even 70 % of 255 is
            // about 178, below 0xC0 or 192, so a dimmed bar cannot pass for a full one.
            if (runPeak > 0)
                (runPeak >= 0xC0 ? full : dimmed) += 1;

            runPeak = 0;
        }

        EXPECT_EQ (full, c.full) << c.voices;
        EXPECT_EQ (dimmed, c.dimmed) << c.voices;
    }
}

//==================================================================================================
TEST (BuiltInSynthPanel, SteppedAndContinuousKnobDrags)
{
    struct Case { float up; int wave; };

    for (const int size : { 1, 2 })
    {
        // A step takes 30 units, and the five waves go round: 150 up is five steps and ends on 0
        // again, 30 down goes from 0 to 4, and 29 is not yet a step. Distances are in design
        // units, so at double size 60 pixels make one step.
        for (const auto& c : { Case { 30.0f, 1 }, Case { 150.0f, 0 }, Case { -30.0f, 4 }, Case { 29.0f, 0 } })
        {
            SynthPageRig rig (960 * size, 756 * size);
            const auto at = rig.knob (Page::waveKnob);
            rig.gesture (at, at - juce::Point<float> (0.0f, c.up));
            EXPECT_EQ (rig.s().getWave(), c.wave) << "scale " << size << ", up " << c.up;
        }
    }

    SynthPageRig rig;
    rig.s().setFilterCutoff (100.0);
    const auto cutoff = rig.knob (Page::cutoffKnob);
    rig.gesture (cutoff, cutoff - juce::Point<float> (0.0f, 100.0f));
    // The drag multiplies the cutoff instead of adding to it: 100 units up are 3.0 in the
    // exponent, taking 100 Hz to about 2009 Hz.
    EXPECT_NEAR (rig.s().getFilterCutoff(), 100.0 * std::exp (3.0), 1e-6);

    // Time knobs scale with their value: from 0, each unit adds a tenth of a millisecond.
    rig.s().setRelease (0.0);
    const auto rel = rig.knob (Page::releaseKnob);
    rig.gesture (rel, rel - juce::Point<float> (0.0f, 1.0f));
    EXPECT_NEAR (rig.s().getRelease(), 0.0001, 1e-9);

    // Moves the level away from its default first, so that the double click has something to put
    // back to -8 dB.
    rig.s().setLevelDb (0.0f);
    rig.paint();
    rig.page.mouseDoubleClick (rig.px (rig.knob (Page::levelKnob)));
    EXPECT_FLOAT_EQ (rig.s().getLevelDb(), -8.0f);
}

TEST (BuiltInSynthPanel, DepthDragsAndRingPresses)
{
    // Moving 100 right and 100 up adds 1.2 to the depth. From -0.5 that gives 0.7, and from 0.2 it
    // would give 1.4, which stops at the limit of 1.0.
    for (const auto& [start, expected] : { std::pair { -0.5, 0.7 }, std::pair { 0.2, 1.0 } })
    {
        SynthPageRig rig;
        rig.s().addModRoute (SynthModRoute::pressureSource, SynthModRoute::driveTarget, start, false);
        rig.paint();
        ASSERT_EQ (rig.page.getRingHandles().size(), 1u);
        const auto& handle = rig.page.getRingHandles().front();
        // The point is copied out because the gesture paints before it presses, which refills the
        // list that the handle refers into.
        const juce::Point<float> from { handle.x, handle.y };
        rig.gesture (from, from + juce::Point<float> (100.0f, -100.0f));
        EXPECT_NEAR (rig.routes()[0].depth, expected, 1e-9) << start;
    }

    // Straight below a knob lies the gap of its track: no handle, only the distance decides.
    struct Press { float distance; int knobDrag, route; };

    // Going outward, 25 units still turns the knob, 27 is on the first route's ring and 29.8 on
    // the second's. The -1 stands for no drag of that kind, so one press never starts both.
    for (const auto& p : { Press { 25.0f, Page::cutoffKnob, -1 }, Press { 27.0f, -1, 0 }, Press { 29.8f, -1, 1 } })
    {
        SynthPageRig rig;
        rig.s().addModRoute (0, SynthModRoute::cutoffTarget, 0.5, false);
        rig.s().addModRoute (5, SynthModRoute::cutoffTarget, 0.5, false);
        rig.paint();
        rig.press (rig.knob (Page::cutoffKnob) + juce::Point<float> (0.0f, p.distance));
        EXPECT_EQ (rig.page.getDraggedKnob(), p.knobDrag) << p.distance;
        EXPECT_EQ (rig.page.getDepthDragRoute(), p.route) << p.distance;
    }

    // With a single ring there is no second route to pick, and the same distance of 29.8 goes to
    // the only one.
    SynthPageRig single;
    single.s().addModRoute (0, SynthModRoute::cutoffTarget, 0.5, false);
    single.paint();
    single.press (single.knob (Page::cutoffKnob) + juce::Point<float> (0.0f, 29.8f));
    EXPECT_EQ (single.page.getDepthDragRoute(), 0);
}

TEST (BuiltInSynthPanel, GripDropsCreateOrResetARoute)
{
    SynthPageRig rig;
    // The attack knob is not a modulation target, so a drop there must leave the routes as they
    // are.
    rig.gesture (rig.page.getMacroGrip (0).getCentre(), rig.knob (Page::attackKnob));
    EXPECT_TRUE (rig.routes().empty());

    const auto grip = rig.page.getPadGrip (Page::pressurePad).getCentre();
    rig.paint();
    rig.press (grip);
    // The button is still held here, so the source of the drag can be read and the page painted in
    // mid-drag before the drop.
    rig.drag (rig.knob (Page::cutoffKnob));
    EXPECT_EQ (rig.page.getGripDragSource(), SynthModRoute::pressureSource);
    saveImageSnapshot (rig.paint(), "synth-page-grip-drag");
    rig.release (rig.knob (Page::cutoffKnob));

    ASSERT_EQ (rig.routes().size(), 1u);
    // Depth, polarity and enabled state are all moved off their initial values, to show which of
    // them a second drop of the same pair resets.
    rig.s().setModRouteDepth (0, -0.9);
    rig.s().setModRouteFlag (0, true);
    rig.s().setModRouteEnabled (0, false);

    rig.gesture (grip, rig.knob (Page::cutoffKnob));
    const auto routes = rig.routes();
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_EQ (routes[0].source, SynthModRoute::pressureSource);
    EXPECT_EQ (routes[0].target, SynthModRoute::cutoffTarget);
    EXPECT_DOUBLE_EQ (routes[0].depth, 0.5);
    EXPECT_FALSE (routes[0].bipolar);
    // Dropping again restores the depth of 0.5 and the unipolar form without adding a second
    // route, but a route switched off stays off.
    EXPECT_FALSE (routes[0].enabled);
}

TEST (BuiltInSynthPanel, SpaceIsSwallowedWhileTheLockIsOff)
{
    // The setting is shared by the whole process, so the test states its starting point instead of
    // relying on it.
    ASSERT_FALSE (Settings::get().isSynthSpaceLock());
    SynthPageRig rig;
    int forwarded = 0;
    rig.page.forwardSpace = [&forwarded] (const juce::KeyPress&) { ++forwarded; return true; };

    // Space counts as handled although nothing is forwarded, while another key is reported as not
    // handled.
    EXPECT_TRUE (rig.page.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (rig.page.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (forwarded, 0);
}

//==================================================================================================
TEST (BuiltInSynthPanel, GearAnswers)
{
    SynthPageRig rig;
    // Sets values away from what the patch reset gives, so that what is reset can be told from
    // what is kept.
    rig.s().setFilterEnvAttack (0.3);
    rig.s().setFilterEnvSustain (0.6);
    rig.s().setWave (3);
    rig.s().setPan (0.4);
    rig.s().addModRoute (0, 0, 0.5, false);

    rig.page.performGearItem (Page::initialisePatchItem);
    EXPECT_EQ (rig.s().getWave(), 0);
    EXPECT_FALSE (rig.s().getFilterOn());
    EXPECT_EQ (rig.s().getFilterType(), 1);
    EXPECT_DOUBLE_EQ (rig.s().getPan(), 0.0);
    EXPECT_TRUE (rig.routes().empty());
    // The filter envelope's settings are not part of the reset and come through unchanged.
    EXPECT_DOUBLE_EQ (rig.s().getFilterEnvAttack(), 0.3);
    EXPECT_DOUBLE_EQ (rig.s().getFilterEnvSustain(), 0.6);

    struct Case { double before; int id; double after; };

    // Items 100, 101 and 104 set fixed tunings, while 120 and 121 step by half a hertz within 400
    // to 480. So 479.8 + 0.5 is held at 480, and 400.2 - 0.5 at 400.
    for (const auto& c : { Case { 440.0, 100, 415.0 }, Case { 440.0, 101, 430.539 }, Case { 415.0, 104, 440.0 },
                           Case { 440.0, 120, 439.5 }, Case { 479.8, 121, 480.0 }, Case { 400.2, 120, 400.0 } })
    {
        rig.s().setTune (c.before);
        rig.page.performGearItem (c.id);
        EXPECT_DOUBLE_EQ (rig.s().getTune(), c.after) << c.id;
    }
}

TEST (BuiltInSynthPanel, RouteAnswersActOnlyOnTheRouteTheMenuShowed)
{
    SynthPageRig rig;
    // A menu id packs the route's index and the action as ten ids per route, so an action's number
    // has to stay below ten.
    const auto item = [] (int route, int action) { return Page::firstRouteItem + 10 * route + action; };

    rig.s().addModRoute (0, SynthModRoute::cutoffTarget, -0.8, false);
    rig.s().addModRoute (5, SynthModRoute::levelTarget, 0.0, false);

    // The preset sets the size and keeps the sign: -0.8 becomes -0.5. A depth of zero has no sign
    // to keep and becomes +0.5.
    rig.page.performRouteItem (item (0, Page::depth50), 0, SynthModRoute::cutoffTarget);
    rig.page.performRouteItem (item (1, Page::depth50), 5, SynthModRoute::levelTarget);
    EXPECT_DOUBLE_EQ (rig.routes()[0].depth, -0.5);
    EXPECT_DOUBLE_EQ (rig.routes()[1].depth, 0.5);

    rig.page.performRouteItem (item (1, Page::invertDepth), 5, SynthModRoute::levelTarget);
    rig.page.performRouteItem (item (1, Page::toggleBipolar), 5, SynthModRoute::levelTarget);
    rig.page.performRouteItem (item (1, Page::toggleEnabled), 5, SynthModRoute::levelTarget);
    EXPECT_DOUBLE_EQ (rig.routes()[1].depth, -0.5);
    EXPECT_TRUE (rig.routes()[1].bipolar);
    EXPECT_FALSE (rig.routes()[1].enabled);

    // A menu opened on route 1; meanwhile route 0 went away, so index 1 holds nothing and index 0
    // holds the menu's route: its answer for index 1 must be dropped.
    std::vector<SynthModRoute> seen;
    // Starts with all bits set, a number no early count of changes will equal, so the first
    // refresh has a stale version to replace.
    std::uint64_t version = ~std::uint64_t { 0 };
    rig.s().refreshModRoutes (seen, version);
    const auto before = version;
    rig.page.performRouteItem (item (0, Page::removeRoute), 0, SynthModRoute::cutoffTarget);
    rig.s().refreshModRoutes (seen, version);
    EXPECT_EQ (version, before + 1) << "one removal is one change of the synth's routes";
    ASSERT_EQ (rig.routes().size(), 1u);
    // The remaining route moves from index 1 to index 0 whole, still disabled.
    EXPECT_EQ (rig.routes()[0].source, 5);
    EXPECT_FALSE (rig.routes()[0].enabled);

    rig.s().addModRoute (1, SynthModRoute::driveTarget, 0.3, false);
    // Index 1 is filled again, but with source 1 on drive. The answer names source 5 on level, so
    // the mismatch, and not only a missing index, has to stop the removal.
    rig.page.performRouteItem (item (1, Page::removeRoute), 5, SynthModRoute::levelTarget);
    EXPECT_EQ (rig.routes().size(), 2u);

    // The answer 106 picks the slide source for width, and 207 picks filter mix as the target of
    // source 2. Both go to the end of the list, at indices 2 and 3.
    rig.page.performModulateBy (SynthModRoute::widthTarget, 106);
    rig.page.performAssignTo (2, 207);
    ASSERT_EQ (rig.routes().size(), 4u);
    EXPECT_EQ (rig.routes()[2].source, SynthModRoute::slideSource);
    EXPECT_EQ (rig.routes()[3].target, SynthModRoute::filterMixTarget);

    // Offers more routes than there are free places beside the four already there, so the list
    // ends full at sixteen.
    for (int target = 0; target < 8; ++target)
        for (int source = 4; source < 6; ++source)
            rig.s().addModRoute (source, target, 0.5, false);

    ASSERT_EQ (rig.routes().size(), 16u);
    // With the list full the assignment is refused, and no older route makes way for it.
    rig.page.performAssignTo (3, 200);
    EXPECT_EQ (rig.routes().size(), 16u);
}

TEST (BuiltInSynthPanel, LateOrDismissedMenuAnswersDoNothing)
{
    int performed = 0;
    // Kept outside the rig's scope on purpose, so the answer can arrive after its page has been
    // destroyed.
    std::function<void (int)> answer;

    {
        SynthPageRig rig;
        answer = rig.page.menuAnswer ([&performed] (SynthPage&, int) { ++performed; });
        // A popup menu reports 0 when it is closed without a choice, so that answer must not reach
        // the action.
        answer (0);
        EXPECT_EQ (performed, 0);
        answer (1);
        EXPECT_EQ (performed, 1);
    }

    // The page is gone by now. The answer has to find that out without touching it, and the action
    // gets no call.
    answer (1);
    EXPECT_EQ (performed, 1);

    BuiltInSynthPanel withoutSynth;
    auto unanswered = withoutSynth.getPage().menuAnswer ([&performed] (SynthPage&, int) { ++performed; });
    // The page is alive this time but has no synth to edit, so a real choice is dropped too and
    // the count stays at 1.
    unanswered (1);
    EXPECT_EQ (performed, 1);
}
} // namespace nvtest
