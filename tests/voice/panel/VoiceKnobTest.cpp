/*
 * Checks a captioned rotary knob from its arithmetic up to its painted pixels, then the help texts
 * that become tooltips. The pixel tests take their coordinates from the same layoutFor and
 * angleFor that the arithmetic tests pin to literal numbers, so when several fail together the
 * arithmetic ones are the place to start. Where the pointer matters a PointedKnob is used, and
 * tests that read pixels fix the UI scale before they build the knob. The heap test paints once to
 * fill whatever the knob keeps, and counts only the paints after that.
 */
#include "voice/panel/VoiceKnob.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "voice/panel/PointedKnob.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
using nvtest::PointedKnob;

juce::Image snapshot (juce::Component& c)
{
    // Scale 1 gives one image pixel per component unit, so a point computed from layoutFor can be
    // used directly as a pixel position.
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** Pixels of the image that differ between the two images. */
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    // The loops follow the size of a alone, so the count means something only for two images of
    // equal size.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace

TEST (VoiceKnob, KnobAndCaptionShareTheHeight)
{
    struct Case { int w, h; int knob, caption, x, y; };
    // The knob asks for 36/50 of the height, is held to the width, and then to at least 12. The
    // caption gets the height that is left, and the knob is centred with integer division. For 30
    // x 35 that is a knob of 25, a caption of 10 and x = (30 - 25) / 2 = 2. For 50 x 8 the minimum
    // of 12 exceeds the height, so the caption is 0 and y = (8 - 12) / 2 = -2.
    const Case cases[] = {
        { 50, 50, 36, 14, 7, 0 },
        { 50, 20, 14, 6, 18, 0 },    // 20 x 36 / 50 = 14.4
        { 60, 75, 54, 21, 3, 0 },    // 54 exactly
        { 45, 25, 18, 7, 13, 0 },    // 18.0
        { 30, 35, 25, 10, 2, 0 },    // 25.2
        { 20, 50, 20, 30, 0, 0 },    // narrower than the height asks: the width decides
        { 8, 50, 12, 38, -2, 0 },    // never below 12
        { 50, 8, 12, 0, 19, -2 },    // taller than the component: no caption strip
    };

    for (const auto& c : cases)
    {
        const auto l = VoiceKnob::layoutFor (c.w, c.h);
        EXPECT_EQ (l.knobSize, c.knob) << c.w << "x" << c.h;
        EXPECT_EQ (l.captionHeight, c.caption) << c.w << "x" << c.h;
        EXPECT_EQ (l.knobX, c.x) << c.w << "x" << c.h;
        EXPECT_EQ (l.knobY, c.y) << c.w << "x" << c.h;
    }

    const auto l = VoiceKnob::layoutFor (50, 50);
    // With a 36 pixel knob at x = 7 the centre is 7 + 18 = 25 across and 18 down, and the arc runs
    // 2.5 pixels inside the knob's edge.
    EXPECT_FLOAT_EQ (l.unit, 1.0f);
    EXPECT_FLOAT_EQ (l.arcRadius, 15.5f);
    EXPECT_EQ (l.centre, juce::Point<float> (25.0f, 18.0f));
}

TEST (VoiceKnob, ArcRunsFromLowerLeftToLowerRight)
{
    const float pi = juce::MathConstants<float>::pi;

    // Angles run clockwise from straight up, so 1.25 pi is the lower left and 2.75 pi, a full turn
    // later, the lower right. The sweep is 1.5 pi: -12 lies halfway through -24 to 0, which gives
    // 1.25 pi + 0.5 * 1.5 pi = 2 pi, pointing up.
    EXPECT_FLOAT_EQ (VoiceKnob::angleFor (VoiceKnob::proportionOf (0.0, 0.0, 10.0)), 1.25f * pi);
    EXPECT_FLOAT_EQ (VoiceKnob::angleFor (VoiceKnob::proportionOf (10.0, 0.0, 10.0)), 2.75f * pi);
    EXPECT_FLOAT_EQ (VoiceKnob::angleFor (VoiceKnob::proportionOf (-12.0, -24.0, 0.0)), 2.0f * pi);
    EXPECT_FALSE (VoiceKnob::drawsValueArc (VoiceKnob::angleFor (0.0f)));
    EXPECT_TRUE (VoiceKnob::drawsValueArc (VoiceKnob::angleFor (0.01f)));
    EXPECT_TRUE (VoiceKnob::drawsValueArc (VoiceKnob::angleFor (1.0f)));

    // An empty or reversed range puts the pointer at the start, with no division by zero.
    for (const auto& range : { std::pair { 5.0, 5.0 }, std::pair { 10.0, 0.0 } })
    {
        // For the range 10 to 0 a plain division would give (7 - 10) / (0 - 10) = 0.3, so
        // expecting 0 proves that a reversed range is caught as well as an empty one.
        const float p = VoiceKnob::proportionOf (7.0, range.first, range.second);
        EXPECT_EQ (p, 0.0f);
        EXPECT_FALSE (std::isnan (VoiceKnob::angleFor (p)));
    }

    VoiceKnob knob ("GAIN");
    // The slider must hold the same two end angles that angleFor gives for 0 and 1, or its own
    // idea of the rotation and the painted arc would drift apart.
    const auto rotary = knob.getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.25f * pi);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.75f * pi);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getMouseDragSensitivity(), 180);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST (VoiceKnob, PaintsTheValueArcOnlyPastTheStart)
{
    nvtest::ScopedUiScale scale (100);
    PointedKnob knob ("GAIN");
    knob.setBounds (0, 0, 50, 50);
    // An interval of 0 leaves values unsnapped. With a step such as 0.5 the 0.0001 below would
    // fall back to 0 and the two snapshots would compare the same value.
    knob.setRange (0.0, 10.0, 0.0);

    knob.setValue (0.0, juce::dontSendNotification);
    const auto atStart = snapshot (knob);
    // This is a proportion of 0.00001, about 0.00005 radians past the start: far too little to
    // move the pointer visibly, so an arc or end cap appearing here would show up in the pixel
    // count.
    knob.setValue (0.0001, juce::dontSendNotification);
    const auto barelyPast = snapshot (knob);
    knob.setValue (10.0, juce::dontSendNotification);
    const auto atEnd = snapshot (knob);

    // At the start nothing but the pointer's own antialiasing may move.
    EXPECT_LT (differingPixels (atStart, barelyPast), 12);
    // At the end the arc covers the whole track: the track's lower-left end shows the accent.
    const auto l = VoiceKnob::layoutFor (50, 50);
    // Sine for x and minus cosine for y turn a clockwise-from-top angle into screen coordinates,
    // where y grows downwards. The 0.3 radians step in from the very end of the track. At this
    // size the point is about (11.3, 25.2), so pixel (11, 25) is read.
    const auto trackStart = l.centre + juce::Point<float> (std::sin (VoiceKnob::startAngle + 0.3f),
                                                           -std::cos (VoiceKnob::startAngle + 0.3f)) * l.arcRadius;
    const auto startPixel = juce::Point<int> ((int) trackStart.x, (int) trackStart.y);
    EXPECT_NE (atStart.getPixelAt (startPixel.x, startPixel.y), atEnd.getPixelAt (startPixel.x, startPixel.y));
    // A difference alone could be any change of shade. Higher saturation shows that the plain
    // track gave way to a coloured arc.
    EXPECT_GT (atEnd.getPixelAt (startPixel.x, startPixel.y).getSaturation(),
               atStart.getPixelAt (startPixel.x, startPixel.y).getSaturation());
}

TEST (VoiceKnob, ShowsTheValueWhilePointedAtUnlessDisabled)
{
    nvtest::ScopedUiScale scale (100);
    juce::Component parent;
    // The knob has the parent only so that it can be disabled from above, as happens when a whole
    // panel is switched off.
    PointedKnob knob ("GAIN");
    parent.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 50, 50);
    knob.setRange (0.0, 24.0, 0.5);
    knob.setValue (6.5, juce::dontSendNotification);
    knob.setTextValueSuffix (" dB");

    EXPECT_EQ (knob.getShownText(), "GAIN");
    const auto idle = snapshot (knob);

    knob.pointerOver = true;
    EXPECT_TRUE (knob.isActive());
    EXPECT_EQ (knob.getShownText(), "6.5 dB");
    const auto active = snapshot (knob);
    EXPECT_FALSE (nvtest::sameImages (idle, active));

    // A value with no text of its own shows one decimal.
    knob.setTextValueSuffix ({});
    // An empty string from the function stands for a value without text. The suffix is cleared
    // first so that the fallback is compared as the bare number.
    knob.textFromValueFunction = [] (double) { return juce::String(); };
    EXPECT_EQ (knob.getShownText(), "6.5");
    knob.textFromValueFunction = nullptr;

    // Disabled through its parent: the caption stays under the pointer and everything fades.
    parent.setEnabled (false);
    // pointerOver is still true here, so it is the disabled state alone that brings the caption
    // back.
    EXPECT_FALSE (knob.isActive());
    EXPECT_EQ (knob.getShownText(), "GAIN");
    const auto disabled = snapshot (knob);
    EXPECT_FALSE (nvtest::sameImages (idle, disabled));

    // The pointer and the arc are fainter than in the idle knob.
    const auto l = VoiceKnob::layoutFor (50, 50);
    // 6.5 of 24 is a proportion of about 0.27, which points up and to the left. Stopping 4.5 short
    // of the arc radius keeps the sample on the pointer and off the arc, near pixel (15, 12).
    const float a = VoiceKnob::angleFor (VoiceKnob::proportionOf (6.5, 0.0, 24.0));
    const auto tip = l.centre + juce::Point<float> (std::sin (a), -std::cos (a)) * (l.arcRadius - 4.5f);
    EXPECT_LT (disabled.getPixelAt ((int) tip.x, (int) tip.y).getBrightness(),
               idle.getPixelAt ((int) tip.x, (int) tip.y).getBrightness());
}

TEST (VoiceKnob, DoubleClickReturnsToItsValueOnlyWhenEnabled)
{
    juce::Component parent;
    VoiceKnob knob ("GAIN");
    parent.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 50, 50);
    knob.setRange (0.0, 24.0, 0.0);
    knob.setDoubleClickReturnValue (true, 12.0);
    knob.setValue (3.0, juce::dontSendNotification);

    parent.setEnabled (false);
    // The handler is called directly, so the knob itself has to refuse the reset while its parent
    // is disabled.
    knob.mouseDoubleClick (nvtest::mouseAt (knob, { 25.0f, 18.0f }));
    EXPECT_EQ (knob.getValue(), 3.0);

    parent.setEnabled (true);
    knob.mouseDoubleClick (nvtest::mouseAt (knob, { 25.0f, 18.0f }));
    EXPECT_EQ (knob.getValue(), 12.0);
}

TEST (KnobHelp, TextsListBothEndsAndATipWhenThereIsOne)
{
    EXPECT_EQ (knobHelpText ("Does a thing.", "none", "lots", "Try it."),
               "Does a thing.\nLowest: none\nHighest: lots\nTIP: Try it.");
    EXPECT_EQ (knobHelpText ("Does a thing.", "none", "lots"), "Does a thing.\nLowest: none\nHighest: lots");

    const auto& table = knobHelpTable();
    EXPECT_STREQ (table.front().knob, "GAIN");
    EXPECT_STREQ (table.back().knob, "HUMANIZE");

    // Collecting the names and comparing the whole set catches both a tip that goes missing and a
    // new row added without one. Row order does not matter to it.
    std::set<std::string> withoutTip;
    for (const auto& row : table)
    {
        EXPECT_NE (juce::String (row.description), "") << row.knob;
        EXPECT_NE (juce::String (row.lowest), "") << row.knob;
        EXPECT_NE (juce::String (row.highest), "") << row.knob;
        if (row.tip == nullptr)
            withoutTip.insert (row.knob);
    }
    EXPECT_EQ (withoutTip, (std::set<std::string> { "HIGH CUT", "FLEX" }));
}

TEST (KnobHelp, InstallRenamesAndReplacesTheTooltips)
{
    juce::Label tuneBind ("bind", "Tune Bind");
    juce::ToggleButton autoGain ("Auto-Gain (normalize your loudest to -1 dB)");
    VoiceKnob gain ("GAIN"), highCut ("HIGH CUT"), humanize ("HUMANIZE"), lock ("LOCK");
    juce::Slider octave, semitones;
    // LOCK is not handed to the installer below, so its tooltip must survive. GAIN starts with a
    // tooltip to show that installing replaces the text instead of adding to it.
    lock.setTooltip ("Kept as the panel made it.");
    gain.setTooltip ("First tooltip");

    // The targets hold plain pointers to the controls above and own none of them.
    KnobHelpTargets targets;
    targets.tuneBindLabel = &tuneBind;
    targets.autoGainToggle = &autoGain;
    targets.gain = &gain;
    targets.highCut = &highCut;
    targets.humanize = &humanize;
    targets.octaveTranspose = &octave;
    targets.semitoneTranspose = &semitones;

    installKnobHelp (targets);

    EXPECT_EQ (tuneBind.getText(), "Bind");
    EXPECT_EQ (autoGain.getButtonText(), "Auto-Gain");
    EXPECT_TRUE (autoGain.getTooltip().startsWith ("Sets the gain for you"));
    EXPECT_TRUE (autoGain.getTooltip().endsWith ("\nTIP: leave it on unless you are matching the level of an earlier take."));

    EXPECT_EQ (gain.getTooltip(),
               "Boosts the incoming mic signal before anything else sees it.\nLowest: no boost, the raw input"
               "\nHighest: very loud, easy to clip\nTIP: Aim for the green band on the meter while singing your loudest.");
    // HIGH CUT has no tip, so its text has to end after the highest line, with no empty TIP line.
    EXPECT_EQ (highCut.getTooltip(), "Removes everything above this frequency.\nLowest: cuts into the voice itself"
                                     "\nHighest: off, nothing cut");
    EXPECT_TRUE (humanize.getTooltip().startsWith ("Adds small natural pitch drift back after correction."));
    EXPECT_EQ (lock.getTooltip(), "Kept as the panel made it.");

    EXPECT_EQ (octave.getTooltip(), "Shifts every note by whole octaves.\n"
                                    "Use when your range sits below the synth patch you are playing.");
    EXPECT_TRUE (semitones.getTooltip().startsWith ("Shifts every note by semitones"));
}

// The panel repaints its knobs while the musician sings and drags; a repaint of a knob that did
// not change takes nothing from the heap of its own (the framework's renderer keeps its own
// blocks, counted apart).
TEST (VoiceKnob, PaintingAgainTakesNothingFromTheHeap)
{
    if (! NV_COUNTS_HEAP_BLOCKS)
        GTEST_SKIP() << "the allocator cannot be counted under a sanitizer";

    // Without this the renderer's blocks could not be told apart from the knob's own, and the zero
    // expected below would mean nothing.
    ASSERT_TRUE (nvtest::AllocationCounter::attributeFrameworkDrawing());

    // At 200 percent the bounds double along with the scale, so the larger layout is held to the
    // same rule.
    for (const int percent : { 100, 200 })
    {
        nvtest::ScopedUiScale scale (percent);
        PointedKnob knob ("GAIN");
        knob.setBounds (0, 0, 50 * percent / 100, 50 * percent / 100);
        knob.setRange (0.0, 24.0, 0.5);
        knob.setTextValueSuffix (" dB");
        knob.setValue (9.5, juce::dontSendNotification);

        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);

        // Pointing at the knob swaps the caption for the value text, so each state needs its own
        // first paint before counting starts.
        for (const bool pointed : { false, true })
        {
            knob.pointerOver = pointed;
            knob.paint (g);   // the first paint makes the shapes, the font and the text

            nvtest::AllocationCounter::ownBlockSites();
            // Counting starts here, after the warm-up paint. Three paints rather than one also
            // catch something rebuilt only on a later repaint.
            nvtest::AllocationCounter heap;
            for (int i = 0; i < 3; ++i)
                knob.paint (g);

            EXPECT_EQ (heap.ownBlocks(), 0u) << percent << "% pointed " << pointed << ", taken in:\n"
                                             << nvtest::AllocationCounter::ownBlockSites();
        }
    }
}
