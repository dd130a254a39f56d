/*
 * Drives an Oscilloscope by calling its timer, mouse handlers and menu callback directly, then
 * checks its state, its texts and the events that reach the roll beneath it. Signals go into the
 * processor's rings and MIDI through its scope feed; a tick makes the window take them up, and a
 * paint comes before a test reads control rectangles that a change of mode or visibility has
 * altered. The fixture holds the clock, so fades depend on ticks and not on real time. Expected
 * numbers follow from the 48 kHz rate, the 420 x 220 window and the 1000 x 700 roll, so changing
 * one of these means working them out again.
 */
#include "editor/Oscilloscope.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using Mode = Oscilloscope::DisplayMode;
using Source = Oscilloscope::PitchSource;
using Mods = juce::ModifierKeys;

constexpr double kRate = 48000.0;
const Mods kLeft { Mods::leftButtonModifier };
const Mods kRight { Mods::rightButtonModifier };

/** The roll under the window: records the mouse that reaches it. */
class RecordingRoll : public juce::Component
{
public:
    // The position is relative to the roll, so an entry also proves that a passed-on event was
    // converted: (10, 50) in a window at (100, 100) is recorded as "down 110, 150".
    void mouseDown (const juce::MouseEvent& e) override  { events.add ("down " + e.position.toString()); }
    void mouseDrag (const juce::MouseEvent& e) override  { events.add ("drag " + e.position.toString()); }
    void mouseUp (const juce::MouseEvent& e) override    { events.add ("up " + e.position.toString()); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { events.add ("wheel"); }

    juce::StringArray events;
};

/** A window 420 x 220 at (100, 100) in a 1000 x 700 roll, fed by a processor at 48 kHz, with a
    clock and a context menu of the test's own. */
class OscilloscopeTest : public ::testing::Test
{
protected:
    OscilloscopeTest()
    {
        processor->setRateAndBufferSizeDetails (kRate, 512);
        roll.setSize (1000, 700);
        scope->setBounds (100, 100, 420, 220);
        roll.addAndMakeVisible (*scope);
        // Replaces the time source, so that a test can jump ahead, as the groove test does with
        // 5000 ms, without waiting.
        scope->clock = [this] { return nowMs; };
        scope->launchMenu = [this] (juce::PopupMenu menu, juce::Point<int>, std::function<void (int)> onResult)
        {
            // Nothing is shown on screen. Every opening is kept in order, while menuResult holds
            // just the latest callback, which a test calls with an item id to make a choice.
            menus.push_back (menu);
            menuResult = std::move (onResult);
        };
    }

    /** Output samples into the processor's rings, as its block does while the feed is on. */
    template <typename Signal>
    void write (int count, Signal signal)
    {
        auto& feeds = processor->monitoring;

        // The signal gets the running index, not i, so a second write continues the waveform where
        // the first one stopped. It is called once per channel, which lets a test give left and
        // right different content.
        for (int i = 0; i < count; ++i, ++written)
        {
            feeds.visualizerLeft.write (signal (written, 0));
            feeds.visualizerRight.write (signal (written, 1));
        }
    }

    static auto sine (double hz, float amplitude = 0.8f)
    {
        // The phase comes from the absolute sample index and the channel is ignored, so both sides
        // are identical and successive writes join without a jump.
        return [=] (long long t, int) { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) t / kRate); };
    }

    /** One block of silence carrying MIDI, through the processor's scope feed. */
    void sendMidi (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::AudioBuffer<float> block (2, 16);
        block.clear();
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, 0);

        // The block is silent, but it passes through the same feed as audio. Tests that need a
        // tone at a known place in the rings use write() for that.
        processor->monitoring.feedVisualizer (block, midi, 48);
    }

    // The clock moves before the callback runs, so the callback already sees the new time. Samples
    // and MIDI must be sent before the tick that is meant to show them.
    void tick()
    {
        nowMs += Oscilloscope::kTickIntervalMs;
        scope->timerCallback();
    }

    // Besides giving an image, this brings scope->layout in line with the current mode and
    // visibility, so call it before reading a rectangle that such a change has moved, added or
    // emptied. A name also saves the picture.
    juce::Image paint (const juce::String& pngName = {})
    {
        if (pngName.isNotEmpty())
            return nvtest::saveComponentSnapshot (*scope, pngName);

        return scope->createComponentSnapshot (scope->getLocalBounds(), true, 1.0f);
    }

    juce::MouseEvent event (juce::Point<float> p, Mods mods, int clicks = 1) const
    {
        // The position p is relative to the window and is also passed as the press position, even
        // for a drag or release. The event's own drag distance is therefore zero, and the window
        // has to measure movement from the mouseDown it received earlier.
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                 0.0f, 0.0f, 0.0f, 0.0f, scope.get(), scope.get(), juce::Time(), p, juce::Time(), clicks, false };
    }

    void click (juce::Rectangle<float> target, Mods mods = kLeft)
    {
        // A fatal assertion in a helper leaves only the helper. The test that called click()
        // carries on, so one hidden control can bring further failures after this message.
        ASSERT_FALSE (target.isEmpty()) << "the control is not shown";
        scope->mouseDown (event (target.getCentre(), mods));
        scope->mouseUp (event (target.getCentre(), mods));
    }

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        scope->mouseDown (event (from, kLeft));
        scope->mouseDrag (event (to, kLeft));
        scope->mouseUp (event (to, kLeft));
    }

    // The first paint lays out the tabs so that there is something to click, and the second lays
    // out the controls of the new mode. The enum value doubles as the index of the tab.
    void showMode (Mode mode)
    {
        paint();
        click (scope->layout.tabs[(size_t) mode]);
        paint();
    }

    // Members are built in this order and destroyed in reverse. The scale is in place before any
    // component exists, and the scope, which is given a raw pointer to the processor, goes before
    // both the roll and the processor.
    nvtest::ScopedUiScale scale { 100 };
    std::unique_ptr<NorvalentoAudioProcessor> processor = std::make_unique<NorvalentoAudioProcessor>();
    RecordingRoll roll;
    std::unique_ptr<Oscilloscope> scope = std::make_unique<Oscilloscope> (processor.get());
    double nowMs = 1000.0;
    // Samples written so far per channel. It never restarts within a test, which keeps the phase
    // of the signals continuous.
    long long written = 0;
    std::vector<juce::PopupMenu> menus;
    std::function<void (int)> menuResult;
};

/** How far the figure strays from the rising diagonal: 0 on it, about 1.41 for a unit circle. */
float largestDistanceFromDiagonal (const juce::Path& path)
{
    float largest = 0.0f;

    // Screen y grows downwards, so a rising diagonal has y = -x and the sum is 0. On a unit circle
    // the sum peaks at 0.707 + 0.707 = 1.41. Only the first point of each element is read, which
    // is enough for a path of straight lines.
    for (juce::Path::Iterator it (path); it.next();)
        largest = std::max (largest, std::abs (it.x1 + it.y1));

    return largest;
}

// Turns each entry into "text=id", so one comparison covers order, wording and ids together. The
// iterator does not enter submenus.
juce::StringArray menuItems (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().isSeparator ? "---" : it.getItem().text + "=" + juce::String (it.getItem().itemID));

    return items;
}
} // namespace

//==================================================================================================
// Wave

TEST_F (OscilloscopeTest, FollowHighLocksToTheTopNoteThenDecaysToNothing)
{
    paint();
    click (scope->layout.lowHighButtons[1]);
    ASSERT_TRUE (scope->wave.followHigh);

    // Note 57 is 220 Hz and note 64 is 329.6 Hz, so the lowest and highest held notes give clearly
    // different readings.
    sendMidi ({ juce::MidiMessage::noteOn (2, 57, (juce::uint8) 100), juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100) });
    write (8000, sine (329.63));
    tick();
    EXPECT_EQ (scope->infoLeftText(), "329.6 Hz (top)");
    // The period is expected in whole samples, rounded down: 48000 / 329.63 = 145.6 becomes 145,
    // and three of them make 435.
    EXPECT_FLOAT_EQ (scope->wave.windowLength, 3.0f * 145.0f) << "three periods of 329.6 Hz";

    // The tick after this click brings followHz down to 220, and that is the value the decay below
    // starts from, although the top note is selected again before the notes end.
    click (scope->layout.lowHighButtons[0]);
    tick();
    EXPECT_EQ (scope->infoLeftText(), "220.0 Hz (root)");
    click (scope->layout.lowHighButtons[1]);

    sendMidi ({ juce::MidiMessage::noteOff (2, 57), juce::MidiMessage::noteOff (3, 64) });
    tick();
    tick();
    EXPECT_NEAR (scope->wave.followHz, 220.0f * 0.96f * 0.96f, 0.01f) << "4 % a tick after the last note ends";

    int ticks = 0;

    // From 220 Hz, a factor of 0.96 a tick passes 20 Hz after 59 ticks. The limit of 200 only
    // keeps a decay that never gets there from hanging the test.
    while (scope->wave.followHz > 20.0f && ticks++ < 200)
    {
        EXPECT_TRUE (scope->infoLeftText().endsWith (" Hz (top)"));
        tick();
    }

    EXPECT_EQ (scope->infoLeftText(), "---");
}

TEST_F (OscilloscopeTest, A440ToneGetsAThreePeriodWindowOnTheSamePhaseEveryTick)
{
    sendMidi ({ juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100) });
    write (20000, sine (440.0));
    std::vector<float> startValues;

    for (int i = 0; i < 5; ++i)
    {
        // 1584 samples are 14.52 periods of 440 Hz, and the growing extra of 13 shifts this
        // further. The newest sample thus lands on a different phase each tick, and a window
        // merely tied to the write position would fail.
        write (1584 + 13 * i, sine (440.0));
        tick();
        EXPECT_FLOAT_EQ (scope->wave.windowLength, 327.0f);

        const float start = scope->wave.windowStart;
        const auto& left = scope->snapshot.leftCopy;
        const int j = (int) start;
        // The start can fall between two samples, so its value is interpolated: 100.25 reads
        // sample 100 plus a quarter of the step to 101. Both indices wrap at 16384, so the
        // neighbour of 16383 is 0.
        const float v0 = left[(size_t) (j & 16383)], v1 = left[(size_t) ((j + 1) & 16383)];
        startValues.push_back (v0 + (v1 - v0) * (start - (float) j));
    }

    for (const float v : startValues)
        EXPECT_NEAR (v, startValues.front(), 0.01f) << "each window starts on the same phase";

    EXPECT_EQ (scope->infoLeftText(), "440.0 Hz (root)");
    paint ("oscilloscope-wave");
}

TEST_F (OscilloscopeTest, TheWaveStepAllocatesNothingAfterItsFirstTick)
{
    sendMidi ({ juce::MidiMessage::noteOn (2, 45, (juce::uint8) 100) });
    write (16384, sine (110.0));
    // Runs before the counter exists, so that buffers sized on first use are not counted.
    tick();

    // The test's own writes also happen while this counts, so they must not allocate either.
    // Passing the signal as a template argument avoids wrapping it in a std::function.
    nvtest::AllocationCounter allocations;

    for (int i = 0; i < 3; ++i)
    {
        write (1600, sine (110.0));
        tick();
    }

    EXPECT_EQ (allocations.count(), 0u);
}

TEST_F (OscilloscopeTest, MidiSourceLearnsTheFocusedNoteAndNamesIt)
{
    Oscilloscope::FocusedNote focused;
    scope->getFocusedNote = [&focused] { return focused; };
    float noteHz = 0.0f;
    scope->getNoteFrequency = [&noteHz] (int) { return noteHz; };

    paint();
    // The source buttons are used by index: 1 is MIDI, 2 is Snap and 3 is Free.
    click (scope->layout.sourceButtons[1]);
    paint();
    EXPECT_TRUE (scope->layout.snapButtons[0].isEmpty()) << "Snap buttons only while Snap is the source";

    // Without a locked note the processor's latest note still sizes the window.
    sendMidi ({ juce::MidiMessage::noteOn (4, 69, (juce::uint8) 100) });
    tick();
    EXPECT_EQ (scope->infoLeftText(), "No note");
    EXPECT_FLOAT_EQ (scope->wave.windowLength, 327.0f);

    click (scope->layout.learnButton);
    EXPECT_TRUE (scope->wave.learnArmed);
    EXPECT_EQ (scope->infoLeftText(), "Click a note...");

    tick();
    EXPECT_TRUE (scope->wave.learnArmed) << "no note focused yet";

    // Id 7 is what the window must lock to, while note 61 supplies the name. The pitch comes
    // separately from getNoteFrequency, where 0 stands for a note that no longer sounds.
    focused = { 7, 61 };
    noteHz = 277.18f;
    tick();
    EXPECT_FALSE (scope->wave.learnArmed);
    EXPECT_EQ (scope->wave.lockedNoteId, 7);
    EXPECT_NEAR (scope->wave.lockedNoteHz, 277.18f, 0.01f);
    // The name counts note 60 as C5, so 61 reads C#5.
    EXPECT_EQ (scope->learnButtonText(), "C#5");
    EXPECT_EQ (scope->infoLeftText(), "277.2 Hz (locked)");

    // A note that is gone keeps the last pitch.
    noteHz = 0.0f;
    tick();
    EXPECT_EQ (scope->infoLeftText(), "277.2 Hz (locked)");

    paint ("oscilloscope-wave-learnt");
    click (scope->layout.learnButton);
    EXPECT_TRUE (scope->wave.learnArmed);
    EXPECT_EQ (scope->learnButtonText(), "LEARN");
}

TEST_F (OscilloscopeTest, SnapKeepsTheTempoOfTheOpeningAndFreeShowsTheNewest4096)
{
    scope->setTempo (120.0);
    paint();
    click (scope->layout.sourceButtons[2]);
    paint();
    click (scope->layout.snapButtons[0]);

    // Must have no effect, as the window keeps the 120 BPM it was given. A sixteenth is 0.125 s or
    // 6000 samples at 120 BPM, but would be 12000 at 60.
    processor->tempoBpm.store (60.0);
    write (100, sine (100.0));
    tick();
    EXPECT_FLOAT_EQ (scope->wave.windowLength, 6000.0f) << "1/16 at the opening's 120 BPM";
    EXPECT_EQ (scope->infoLeftText(), "Snap: 1/16");
    // Only 100 samples exist, so a window of 6000 ending at the newest one starts at -5900, which
    // the mask wraps to 10484.
    EXPECT_FLOAT_EQ (scope->wave.windowStart, (float) ((100 - 6000) & 16383));

    paint();
    click (scope->layout.sourceButtons[3]);
    tick();
    EXPECT_FLOAT_EQ (scope->wave.windowLength, 4096.0f);
    EXPECT_EQ (scope->infoLeftText(), "Free");
}

TEST_F (OscilloscopeTest, LoudSignalsAreRedUnlessAColourWasPickedAndSilenceReadsMinus80)
{
    scope->wave.pitchSource = Source::free;
    tick();
    EXPECT_EQ (scope->infoRightText(), "-80.0 dB");
    EXPECT_EQ (scope->colours.traceColour, ThemeStore::get().getAccent());

    // A square wave has the same RMS as its level wherever the window starts, so 0.5 gives 20
    // log10 (0.5) = -6.0 dB. The 8000 samples more than fill the 4096 that Free shows.
    write (8000, [] (long long t, int) { return (t / 50) % 2 == 0 ? 0.5f : -0.5f; });
    tick();
    EXPECT_EQ (scope->colours.traceColour, juce::Colour (0xffef4444)) << "RMS 0.5";
    EXPECT_EQ (scope->infoRightText(), "-6.0 dB");

    scope->colours.customColour = juce::Colour (0xff8844ff);
    scope->colours.hasCustomColour = true;
    // The signal is still loud here, so this tick shows that a picked colour wins over the red.
    tick();
    EXPECT_EQ (scope->colours.traceColour, juce::Colour (0xff8844ff));
}

//==================================================================================================
// The window: menu, lock, hide, move, resize, picker

TEST_F (OscilloscopeTest, TheContextMenuLocksHidesAndCloses)
{
    int closes = 0;
    scope->onClose = [&closes] { ++closes; };
    paint();

    scope->mouseDown (event ({ 200.0f, 120.0f }, kRight));
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menuItems (menus[0]), juce::StringArray ("Lock=1", "Hide Controls=2", "---", "Close=3"));

    menuResult (Oscilloscope::lockItem);
    EXPECT_TRUE (scope->view.locked);
    menuResult (Oscilloscope::hideControlsItem);
    EXPECT_TRUE (scope->view.controlsHidden);
    EXPECT_FALSE (scope->isOpaque()) << "the roll shows through the overlay";

    scope->mouseDown (event ({ 200.0f, 120.0f }, kRight));
    EXPECT_EQ (menuItems (menus[1]), juce::StringArray ("Unlock=1", "Show Controls=2", "---", "Close=3"));

    // JUCE reports 0 when a menu is closed without a choice, so 0 can't serve as an item id.
    menuResult (0);
    EXPECT_TRUE (scope->view.locked) << "a dismissed menu changes nothing";
    menuResult (Oscilloscope::closeItem);
    EXPECT_EQ (closes, 1);

    // The same callback is used again: each choice toggles the state as it is now, not as it was
    // when the menu opened.
    menuResult (Oscilloscope::hideControlsItem);
    EXPECT_FALSE (scope->view.controlsHidden);
    EXPECT_TRUE (scope->isOpaque());

    // A choice that arrives after the window is gone is ignored.
    auto late = menuResult;
    roll.removeChildComponent (scope.get());
    scope.reset();
    // The callback outlives the window it came from, so it has to find out that the window is gone
    // before it touches any of its state.
    late (Oscilloscope::closeItem);
    EXPECT_EQ (closes, 1);
}

TEST_F (OscilloscopeTest, ALockedWindowPassesTheMouseToTheRollButStillOpensItsMenu)
{
    scope->view.locked = true;
    paint();

    scope->mouseDown (event ({ 10.0f, 50.0f }, kLeft));
    scope->mouseDrag (event ({ 30.0f, 60.0f }, kLeft));
    scope->mouseUp (event ({ 30.0f, 60.0f }, kLeft));
    EXPECT_EQ (roll.events, juce::StringArray ("down 110, 150", "drag 130, 160", "up 130, 160"));
    EXPECT_EQ (scope->getPosition(), juce::Point<int> (100, 100)) << "the drag did not move the window";

    scope->mouseDown (event ({ 10.0f, 50.0f }, kRight));
    EXPECT_EQ (menus.size(), 1u);
    EXPECT_EQ (roll.events.size(), 3) << "the right-click is the window's own";

    // XYZ still answers the wheel and the double click over its display.
    scope->view.displayMode = Mode::xyz;
    paint();
    const auto inside = scope->layout.displayArea.getCentre();
    // The braces zero every field; only deltaY is then set, so the wheel has no sideways part.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    scope->mouseWheelMove (event (inside, Mods()), wheel);
    EXPECT_FLOAT_EQ (scope->phase.cameraDistance, 1.0f);
    scope->mouseDoubleClick (event (inside, kLeft, 2));
    EXPECT_FLOAT_EQ (scope->phase.cameraDistance, 2.5f);

    scope->view.controlsHidden = true;
    paint ("oscilloscope-hidden-locked");
}

TEST_F (OscilloscopeTest, HidingLeavesOnlyTheDisplayAndItsShowButton)
{
    write (16384, sine (440.0));
    sendMidi ({ juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100) });
    tick();
    paint();
    click (scope->layout.hideButton);
    EXPECT_TRUE (scope->view.controlsHidden);

    const auto image = paint ("oscilloscope-hidden");
    EXPECT_EQ (image.getPixelAt (3, 3).getAlpha(), 0) << "no background in overlay mode";

    // In overlay mode the button sits in the lower right corner: its edges at 412 and 214 leave 8
    // pixels to the right and 6 below in the 420 x 220 window.
    EXPECT_EQ (scope->layout.hideButton, juce::Rectangle<float> (392.0f, 196.0f, 20.0f, 18.0f));
    click (scope->layout.hideButton);
    EXPECT_FALSE (scope->view.controlsHidden);
}

TEST_F (OscilloscopeTest, MovingAndResizingStayInsideTheRoll)
{
    paint();
    const auto grip = scope->layout.resizeGrip.getCentre();

    // The drag asks for 420 - 400 = 20 by 220 - 300 = -80, so both sides hit their minimum, while
    // the top left corner stays at (100, 100).
    drag (grip, grip + juce::Point<float> (-400.0f, -300.0f));
    EXPECT_EQ (scope->getBounds(), juce::Rectangle<int> (100, 100, 200, 120)) << "never smaller than 200 x 120";

    drag (grip, grip + juce::Point<float> (2000.0f, 2000.0f));
    // A window as large as the roll fits only at the origin, so growing to the limit also has to
    // move it from (100, 100).
    EXPECT_EQ (scope->getBounds(), juce::Rectangle<int> (0, 0, 1000, 700)) << "never larger than the roll";

    scope->setBounds (100, 100, 420, 220);
    paint();
    const auto middle = scope->layout.displayArea.getCentre();
    // The target would be (1000, -400). The left edge stops at 1000 - 420 = 580 and the top at 0,
    // so the whole window stays visible and keeps its size.
    drag (middle, middle + juce::Point<float> (900.0f, -500.0f));
    EXPECT_EQ (scope->getBounds(), juce::Rectangle<int> (580, 0, 420, 220));
}

TEST_F (OscilloscopeTest, PickingAColourRestartsTrailsAndResetReturnsToTheAccent)
{
    showMode (Mode::xy);
    write (4000, sine (440.0));
    tick();
    paint();
    ASSERT_TRUE (scope->phase.persistImage.isValid());

    click (scope->layout.swatch);
    EXPECT_TRUE (scope->view.pickerOpen);
    paint ("oscilloscope-picker");

    const auto square = scope->layout.pickerSquare;
    // The centre of this small rectangle lies half a pixel inside the right edge, where saturation
    // is close to 1; the tolerance covers that half pixel.
    click ({ square.getRight() - 1.0f, square.getY() + 1.0f, 1.0f, 1.0f });
    EXPECT_TRUE (scope->colours.hasCustomColour);
    EXPECT_FALSE (scope->phase.persistImage.isValid()) << "the old colour's trails are gone";
    EXPECT_NEAR (scope->colours.customColour.getSaturation(), 1.0f, 0.02f);

    click (scope->layout.pickerReset);
    EXPECT_FALSE (scope->colours.hasCustomColour);
    EXPECT_FALSE (scope->view.pickerOpen);
}

//==================================================================================================
// XY, XYZ and Groove through the window

TEST_F (OscilloscopeTest, XyOffsetSliderOpensTheDiagonalIntoACircle)
{
    showMode (Mode::xy);
    write (16384, sine (1000.0));
    tick();
    EXPECT_NEAR (largestDistanceFromDiagonal (scope->phase.xyPath), 0.0f, 1e-5);
    // The tone peaks at 0.8, yet the figure spans the full -1 to 1, so the path is scaled to the
    // window's peak. The level text still gives the real one: 20 log10 (0.8) = -1.9 dB.
    EXPECT_NEAR (scope->phase.xyPath.getBounds().getWidth(), 2.0f, 0.01f);
    EXPECT_EQ (scope->infoRightText(), "-1.9 dB") << "the window's peak";
    paint ("oscilloscope-xy-diagonal");

    const auto offset = scope->layout.xySliders[0];
    // The slider spans 10 ms, so 2.5 % of its width is 0.25 ms. The rectangle's own half width
    // moves the click slightly, hence the tolerance and the exact value set next.
    click ({ offset.getX() + offset.getWidth() * 0.025f, offset.getY(), 0.5f, offset.getHeight() });
    EXPECT_NEAR (scope->phase.xyOffsetMs, 0.25f, 0.02f);
    // At 48 kHz a 1 kHz period is 48 samples and 0.25 ms is 12 of them. One axis then runs a
    // quarter period apart from the other, as a sine against a cosine, which draws a circle.
    scope->setXYParam (0, 0.025f); // a quarter period of 1 kHz exactly
    tick();

    EXPECT_NEAR (largestDistanceFromDiagonal (scope->phase.xyPath), std::sqrt (2.0f), 0.02f);
    EXPECT_NEAR (scope->phase.xyPath.getBounds().getWidth(), 2.0f, 0.02f);
    paint ("oscilloscope-xy-circle");
}

TEST_F (OscilloscopeTest, XyzSpinsOrbitsZoomsAndResets)
{
    showMode (Mode::xyz);
    write (16384, [] (long long t, int channel)
    {
        const double phase = juce::MathConstants<double>::twoPi * 220.0 * (double) t / kRate;
        // The right channel runs at 330 Hz against 220 Hz on the left, a 3:2 ratio, so the figure
        // is a real curve and not a plain diagonal.
        return (float) (channel == 0 ? std::sin (phase) : std::sin (phase * 1.5));
    });

    const auto spin = scope->layout.xyzSliders[3];
    click ({ spin.getRight() - 1.0f, spin.getY(), 1.0f, spin.getHeight() });
    EXPECT_NEAR (scope->phase.spin, 0.05f, 0.001f);

    tick();
    EXPECT_NEAR (scope->phase.orbitYaw, scope->phase.spin, 1e-6) << "Spin 50 turns the view 0.05 rad a tick";
    EXPECT_FALSE (scope->phase.xyzSegments.empty());
    paint ("oscilloscope-xyz");

    const auto centre = scope->layout.displayArea.getCentre();
    // In XYZ a drag that starts on the display turns the view, where in the wave view it would
    // move the window. The movement is purely vertical and far too long, to reach the pitch limit.
    drag (centre, centre + juce::Point<float> (0.0f, 1000.0f));
    EXPECT_FLOAT_EQ (scope->phase.orbitPitch, 1.4f) << "pitch stops at 1.4 rad";

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -10.0f;
    // Steps of ten overshoot on purpose, first outwards to the limit of 8.0 and then inwards to
    // 0.8.
    scope->mouseWheelMove (event (centre, Mods()), wheel);
    EXPECT_FLOAT_EQ (scope->phase.cameraDistance, 8.0f);
    wheel.deltaY = 10.0f;
    scope->mouseWheelMove (event (centre, Mods()), wheel);
    EXPECT_FLOAT_EQ (scope->phase.cameraDistance, 0.8f);

    scope->mouseDoubleClick (event (centre, kLeft, 2));
    EXPECT_FLOAT_EQ (scope->phase.orbitPitch, 0.35f);
    EXPECT_FLOAT_EQ (scope->phase.orbitYaw, 0.0f);
    EXPECT_FLOAT_EQ (scope->phase.cameraDistance, 2.5f);

    // Outside XYZ the wheel belongs to the roll.
    showMode (Mode::wave);
    scope->mouseWheelMove (event (centre, Mods()), wheel);
    // A single entry also proves that the earlier drag and wheel moves in XYZ never reached the
    // roll.
    EXPECT_EQ (roll.events, juce::StringArray ("wheel"));
}

TEST_F (OscilloscopeTest, GrooveShowsTheOnsetsThePlayHeadPasses)
{
    double playhead = 0.0;
    scope->getPlayheadBeat = [&playhead] { return playhead; };
    scope->getOnsetsBetween = [] (double from, double to)
    {
        std::vector<GrooveOnset> onsets;
        const std::pair<double, double> notes[] = { { 0.0, 1.0 }, { 0.5, 0.6 }, { 1.25, 0.3 }, { 1.75, 0.0 }, { 2.0, 0.9 } };

        for (const auto& [beat, velocity] : notes)
            if (beat > from && beat <= to)
                onsets.push_back ({ beat - std::floor (beat), velocity });

        return onsets;
    };

    showMode (Mode::groove);

    for (int i = 0; i <= 16; ++i)
    {
        // Eighths of a beat are exact in binary, so the last step is exactly 2.0 and the note
        // there is included. All five notes are passed, and the one with velocity 0 gets a dot
        // too.
        playhead = i * 0.125;
        tick();
    }

    EXPECT_EQ (scope->groove.grooveDots.size(), 5u);
    paint ("oscilloscope-groove");

    const auto fade = scope->layout.fadeSlider;
    ASSERT_FALSE (fade.isEmpty());
    // The click lands 5.5 pixels past the right end and is held to the slider's maximum of 4
    // seconds.
    click ({ fade.getRight() + 5.0f, fade.getY(), 1.0f, 1.0f });
    EXPECT_FLOAT_EQ (scope->groove.fadeSeconds, 4.0f) << "a click just beside the slider still counts";

    // Five seconds exceed the four-second fade, so every dot expires. The play head stays at 2.0,
    // so the tick adds no new one.
    nowMs += 5000.0;
    tick();
    EXPECT_TRUE (scope->groove.grooveDots.empty());
}
