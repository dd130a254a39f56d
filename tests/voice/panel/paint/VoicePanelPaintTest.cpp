/*
 * Builds a voice panel off screen, puts chosen values into it and paints it into images whose
 * pixels the tests then read. PaintRig owns the editor and the panel. The live values sit partly
 * in the processor's voice engine, recorder and calibrator and partly in the panel's own fields,
 * so helpers such as routesLive and calibrateIntoTheSecondVowel write to both sides. A test fills
 * that state, selects a tab, paints, and then checks colours, mouse areas or a count of heap
 * blocks. Selecting the tab comes before the values that belong to it, such as a running sweep.
 */
#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/VoiceSettingsWindow.h"
#include "voice/panel/paint/PanelPaintMaths.h"

#include <climits>
#include <cmath>
#include <limits>

// The voice panel's own painting on a real panel: what the gate meter lights, the route list's
// fades, the gate a scope drag sets, values that are no numbers, and that painting again takes
// nothing from the heap. Sheets of every tab with live values go to the test output
// (VoicePaint_*.png) for a person to look at.

namespace VoicePanelPaintTest
{
using nvtest::EditorTestRig;
using Tab = voicelayout::Tab;
// Comparisons such as <, > and == with this value are false, so a range check written as "too low"
// or "too high" lets it through. That makes it a harder input than a number out of range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A panel on an opened editor that changes only when the test changes it. The scale is given in
// percent: 200 makes uiScale 2.0.
struct PaintRig
{
    explicit PaintRig (int uiScalePercent = 100)
        : rig (uiScalePercent), editor (rig.open()), uiScale ((float) uiScalePercent / 100.0f)
    {
        panel = std::make_unique<VoiceSettingsComponent> (editor, uiScale, std::nullopt);
        // Work the panel posts for later is dropped, so nothing runs after the test has moved on
        // or the panel is gone.
        panel->postAsync = [] (std::function<void()>) {};
        // The lambda holds this, so the rig has to stay at one address for as long as its panel
        // lives.
        panel->uiScaleSource = [this] { return uiScale; };
        // A timer tick could overwrite the levels and counters a test has set by hand between two
        // paints.
        panel->stopTimer();
    }

    /** The panel with its controls over the window's ground, as the window shows it. */
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        // The image starts out transparent, so the ground is filled first. Colour checks then see
        // the panel's translucent parts blended over the window's colour.
        g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
        panel->paintEntireComponent (g, true);
        return image;
    }

    /** A loaded file of a few seconds as the voice input, with its peaks. */
    void loadFile (const nvtest::TempFolder& temp)
    {
        // Three seconds at 48 kHz, 144000 samples of a tone near 229 Hz. The second factor swells
        // between 0.2 and 1.0 about every 0.6 seconds, so the peaks run between 0.12 and 0.6 and
        // the waveform has a visible outline.
        const auto file = nvtest::writeWavFile (
            temp.file ("phrase.wav"), nvtest::monoSignal (48000 * 3, [] (int i) {
                return 0.6f * std::sin ((float) i * 0.03f) * (0.2f + 0.8f * std::abs (std::sin ((float) i / 9000.0f)));
            }),
            48000.0, 16);

        auto& recorder = editor.processor.recorder;
        juce::String message;
        // A failed assertion leaves only this function, not the test that called it. It also needs
        // the function to return void.
        ASSERT_TRUE (recorder.loadFileIntoBuffer (file, 48000.0, message)) << message;
        recorder.fileInputMode = true;
        // The layout is run again once the file mode is on, because the width of the file strip is
        // read from it on the next step to ask for the peaks.
        panel->resized();
        recorder.getFileWaveform (panel->fileViewStart, panel->fileViewEnd, panel->frame.fileStrip.getWidth(),
                                  panel->filePeaks);
    }

    // Members are built in this order and destroyed in reverse: the editor comes from the rig and
    // the panel refers to the editor, so the panel has to stay last.
    EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    float uiScale;
    std::unique_ptr<VoiceSettingsComponent> panel;
};

// Compares red, green and blue one by one and ignores alpha. The channels are promoted to int
// before the subtraction, so a negative difference does not wrap.
bool near (juce::Colour c, juce::uint32 wanted, int tolerance)
{
    const juce::Colour w (wanted);
    return std::abs (c.getRed() - w.getRed()) <= tolerance && std::abs (c.getGreen() - w.getGreen()) <= tolerance
           && std::abs (c.getBlue() - w.getBlue()) <= tolerance;
}

// Right and bottom edges are exclusive, and an empty area counts 0. The wide default tolerance
// takes in the blended pixels at the edges of text.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 colour, int tolerance = 40)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;

    return count;
}

// Without a first formant the frame carries only a level, which serves as the quiet room. With one
// it also gets the pitch, confidence and shape of a sung vowel.
PitchTracker::Frame calibrationFrame (float rms, float f1 = 0.0f, float f2 = 0.0f, float note = 50.0f)
{
    PitchTracker::Frame frame;
    frame.rms = rms;
    frame.peak = 4.0f * rms;

    if (f1 > 0.0f)
    {
        frame.confidence = 0.9f;
        frame.pitch = note;
        frame.f1Hz = f1;
        frame.f2Hz = f2;
        frame.brightness = 0.4f;
        frame.reso = 0.6f;
        frame.hasShape = true;
        frame.shape[0] = 1.0f;
    }

    return frame;
}

/** A calibration past the room, OO held four times, OH twice and OH held again now. */
void calibrateIntoTheSecondVowel (VoiceCalibrator& calibrator)
{
    const auto feed = [&calibrator] (const PitchTracker::Frame& frame, int count)
    {
        for (int i = 0; i < count; ++i)
            calibrator.processFrame (frame, 48000.0);
    };

    // The room's 450 quiet frames come before any vowel, and 45 quiet frames part one take from
    // the next.
    calibrator.start();
    feed (calibrationFrame (0.001f), 450);

    for (int take = 0; take < 6; ++take)
    {
        // The integer division picks the vowel: takes 0 to 3 give 0 and a first formant of 320 Hz,
        // takes 4 and 5 give 1 and 400 Hz. Within a vowel the first two takes are at note 50 and
        // the next two at 62, so OH still lacks its higher pair when the loop ends.
        feed (calibrationFrame (0.1f, 320.0f + 80.0f * (float) (take / 4), 800.0f, take % 4 < 2 ? 50.0f : 62.0f), 200);
        feed (calibrationFrame (0.001f), 45);
    }

    // Half the frames of a take above and no silence after them, so this one is still being held
    // when the function returns.
    feed (calibrationFrame (0.1f, 420.0f, 800.0f, 62.0f), 100);
}

/** Live routes: every route listed and moving, NOISE off, JAW inverted. */
void routesLive (PaintRig& r, int rows)
{
    auto& engine = r.editor.processor.voiceEngine;
    // Cleared first so that slot k holds route k whatever was listed before. The levels climb with
    // k and stay below 1: at eleven rows the last has 0.85 in and 0.70 out.
    r.editor.voicePanel.routeSlots.clear();

    for (int k = 0; k < rows; ++k)
    {
        r.editor.voicePanel.routeSlots.push_back (k);
        engine.routes[(size_t) k].on = k != 4;
        engine.routeIn[(size_t) k] = 0.15f + 0.07f * (float) k;
        engine.routeOut[(size_t) k] = 0.1f + 0.06f * (float) k;
    }

    engine.routeInvert[2] = true;
    r.panel->selectedRoute = 0;
}

TEST (VoicePanelPaint, TheGateMeterLightsItsZonesUpToTheLevelAndReadsIt)
{
    PaintRig r;
    r.panel->selectTab (Tab::kInput);

    r.panel->inputLevel = 0.6f; // -4.4 dB
    const auto atMinus44 = r.paint();
    r.panel->inputLevel = 0.5f; // -6.0 dB
    const auto atMinus6 = r.paint();

    const auto bar = r.panel->meterBar();
    // The lowest pixel row of the bar is sampled, and meterX turns each level into a column in it.
    const int y = (int) bar.getBottom() - 1;
    const auto column = [&] (float db) { return (int) std::round (r.panel->meterX (db)); };
    // Comparing two paints of one pixel shows whether the level changed it, without having to know
    // the colour of an unlit zone.
    const auto differs = [&] (float db) { return atMinus44.getPixelAt (column (db), y) != atMinus6.getPixelAt (column (db), y); };

    // Between -6 and -4.4 dB only the louder level lights the amber zone; above it neither does,
    // and below -6 both do.
    EXPECT_TRUE (differs (-5.5f));
    EXPECT_TRUE (differs (-4.8f));
    EXPECT_FALSE (differs (-3.8f));
    EXPECT_FALSE (differs (-1.5f));
    EXPECT_FALSE (differs (-10.0f));
    EXPECT_GT (pixelsNear (atMinus44, { column (-5.9f), y, column (-4.6f) - column (-5.9f), 1 }, 0xFFEAB308), 0);
    EXPECT_TRUE (near (atMinus44.getPixelAt (column (-10.0f), y), 0xFF22C55E, 30)) << "the green zone in full";

    // The readout: amber at -4.4, green at -6.0.
    const auto readout = r.panel->frame.gateMeterRow.withTrimmedLeft (r.panel->frame.gateMeterRow.getWidth() - 52);
    EXPECT_GT (pixelsNear (atMinus44, readout, 0xFFEAB308), 4);
    EXPECT_EQ (pixelsNear (atMinus44, readout, 0xFF22C55E), 0);
    EXPECT_GT (pixelsNear (atMinus6, readout, 0xFF22C55E), 4);

    // The handles the mouse can take are where the gates are.
    const float onX = r.panel->meterX (PanelPaintMaths::levelDb (r.editor.processor.voiceEngine.gateOn.load()));
    EXPECT_EQ (r.panel->gateOnHandleArea.getWidth(), 6);
    // The area is 6 pixels wide and starts 3 to the left, which centres it on the gate's position.
    EXPECT_EQ (r.panel->gateOnHandleArea.getX(), (int) onX - 3);
    EXPECT_EQ (r.panel->gateOnHandleArea.getY(), (int) bar.getY());
}

TEST (VoicePanelPaint, TheRouteListFadesOnlyTowardsHiddenRows)
{
    PaintRig r;
    // The slots are filled before the tab is selected, since the scroll range is read straight
    // afterwards.
    routesLive (r, 7);
    r.panel->selectTab (Tab::kRoutes);
    const auto list = r.panel->routesPage.routeListArea;
    ASSERT_GT (r.panel->routesPage.routeListMaxScroll, 0) << "seven rows scroll";

    const auto fadesAt = [&] (int scroll)
    {
        // The scroll is set before the layout runs, and 1000 lies far beyond the end of seven
        // rows: it has to count as the last position.
        r.panel->routeListScroll = scroll;
        r.panel->resized();
        juce::Image image (juce::Image::RGB, r.panel->getWidth(), r.panel->getHeight(), true);
        juce::Graphics g (image);
        // On a white ground only what paintOverChildren draws can darken a pixel, so a brightness
        // below 0.3 at the list's first or last row means a fade there.
        g.fillAll (juce::Colours::white);
        r.panel->paintOverChildren (g);
        const auto top = image.getPixelAt (list.getCentreX(), list.getY()).getBrightness();
        const auto bottom = image.getPixelAt (list.getCentreX(), list.getBottom() - 1).getBrightness();
        return std::make_pair (top < 0.3f, bottom < 0.3f);
    };

    EXPECT_EQ (fadesAt (0), std::make_pair (false, true)) << "at the top: the bottom fade only";
    EXPECT_EQ (fadesAt (1000), std::make_pair (true, false)) << "at the end: the top fade only";

    // The next call lays the panel out again, so it works with three rows while still sampling the
    // same list area.
    r.editor.voicePanel.routeSlots.resize (3);
    EXPECT_EQ (fadesAt (0), std::make_pair (false, false)) << "a list that does not scroll";
}

TEST (VoicePanelPaint, AScopeDragSetsTheGateOfItsHalfAndItsKnob)
{
    PaintRig r;
    auto& engine = r.editor.processor.voiceEngine;
    const float gateOff = engine.gateOff.load();
    // The area spans y 200 to 300, so its centre line is at 250.
    r.panel->activeScopeArea = { 10, 200, 300, 100 };

    r.panel->setGateFromScopeY (252.0f);
    // 252 is 2 pixels off the centre, and 2 / 48 is about 0.0417 or -27.6 dB. The knob's nearest
    // half step is -27.5, inside the tolerance of 0.3.
    EXPECT_NEAR (engine.gateOn.load(), 2.0f / 48.0f, 1e-6);
    EXPECT_NEAR (r.panel->noteOnKnob.getValue(), -27.6, 0.3) << "the knob shows it on its half-dB steps";
    EXPECT_EQ (engine.gateOff.load(), gateOff);

    r.panel->scopeDragRightHalf = true;
    r.panel->setGateFromScopeY (250.0f);
    // On the centre line the distance is 0, yet the gate stops at a floor of 0.00025. That is
    // about -72.04 dB, which the knob shows as -72.0.
    EXPECT_FLOAT_EQ (engine.gateOff.load(), 0.00025f);
    EXPECT_EQ (r.panel->noteOffKnob.getValue(), -72.0);
}

TEST (VoicePanelPaint, ValuesThatAreNoNumbersPaintEveryTabAsItsEmptyState)
{
    PaintRig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& processor = r.editor.processor;
    engine.gateOn = kNaN;
    engine.gateOff = -1.0f;
    // INT_MIN has no positive counterpart in an int, so negating it or taking its absolute value
    // would overflow.
    engine.nearestScaleNote = INT_MIN;
    engine.routeIn[0] = kNaN;
    engine.routeOut[0] = std::numeric_limits<float>::infinity();
    processor.currentSampleRate = 0.0;
    processor.recorder.fileInputMode = true; // a file as the input, none loaded
    // Slots that name no route: neither may be used as an index into the engine's arrays.
    r.editor.voicePanel.routeSlots = { 42, -3 };

    auto& p = *r.panel;
    p.inputLevel = kNaN;
    p.clipHoldTicks = 5;
    p.fileViewStart = kNaN;
    p.fileViewEnd = -4.0;
    p.filePeaks = { kNaN, std::numeric_limits<float>::infinity(), -1.0f, 0.5f };
    p.busStreamRate = kNaN;
    p.busRateMismatch = true;
    // A count far above the three results the other tests fill in, so it cannot serve as a loop
    // bound unchecked.
    p.keyResultCount = 99;
    p.keyResults[1] = { 77, 9, kNaN };
    p.noInputFrames = 7;
    processor.voiceCalibrator.start();

    for (int tab = 0; tab < VoiceSettingsComponent::kNumTabs; ++tab)
    {
        p.selectTab (tab);
        r.paint();

        // The handles land on the meter whatever the gates hold.
        const auto row = p.frame.gateMeterRow;
        // A gate at the very left of the meter puts its 6 pixel handle 3 pixels outside the row,
        // hence the allowance.
        EXPECT_GE (p.gateOnHandleArea.getX(), row.getX() - 3) << tab;
        EXPECT_LE (p.gateOnHandleArea.getRight(), row.getRight()) << tab;
        EXPECT_GE (p.gateOffHandleArea.getX(), row.getX() - 3) << tab;
    }

    EXPECT_EQ (p.fileXToFraction ((float) p.frame.fileStrip.getCentreX()), 0.5) << "a broken view reads as the whole file";
    processor.voiceCalibrator.cancel();
}

TEST (VoicePanelPaint, PaintingAgainTakesNothingFromTheHeap)
{
    if (! NV_COUNTS_HEAP_BLOCKS)
        GTEST_SKIP() << "the allocator cannot be counted under a sanitizer";

    ASSERT_TRUE (nvtest::AllocationCounter::attributeFrameworkDrawing());
    nvtest::TempFolder temp;

    for (const int percent : { 100, 200 })
    {
        PaintRig r (percent);
        r.loadFile (temp);
        routesLive (r, 11);
        auto& p = *r.panel;
        p.inputLevel = 0.6f;
        p.clipHoldTicks = 3;
        p.keyResults = { { { 9, 3, 0.9f }, { 0, 2, 0.7f }, { 4, 3, 0.5f } } };
        p.keyResultCount = 3;
        r.editor.processor.voiceEngine.nearestScaleNote = 69;
        calibrateIntoTheSecondVowel (r.editor.processor.voiceCalibrator);

        for (int tab = 0; tab < VoiceSettingsComponent::kNumTabs; ++tab)
        {
            p.selectTab (tab);
            p.routeSweepIndex = tab == Tab::kRoutes ? 1 : -1;
            // Image and graphics are made once per tab, before counting begins, so their own
            // memory is not charged to the repeated paints.
            juce::Image image (juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
            juce::Graphics g (image);
            p.paint (g); // the first paint makes the texts, the lines and the shapes
            p.paintOverChildren (g);

            nvtest::AllocationCounter::ownBlockSites();
            // Counting starts after the tab change and the first paint, so only the three repeats
            // below can add to it.
            nvtest::AllocationCounter heap;

            for (int i = 0; i < 3; ++i)
            {
                p.paint (g);
                p.paintOverChildren (g);
            }

            EXPECT_EQ (heap.ownBlocks(), 0u) << percent << "% " << VoiceSettingsComponent::tabName (tab) << ", taken in:\n"
                                             << nvtest::AllocationCounter::ownBlockSites();
        }

        r.editor.processor.voiceCalibrator.cancel();
    }
}

TEST (VoicePanelPaint, EveryTabWithLiveValues)
{
    nvtest::TempFolder temp;

    for (const int percent : { 100, 200 })
    {
        PaintRig r (percent);
        auto& p = *r.panel;
        auto& engine = r.editor.processor.voiceEngine;
        auto& recorder = r.editor.processor.recorder;
        const auto name = [percent] (const char* what) { return juce::String ("VoicePaint_") + what + "_" + juce::String (percent); };
        p.inputLevel = 0.6f;

        // The pitch trace of a phrase for TUNE, aimed at A4.
        for (int i = 0; i < 400; ++i)
        {
            // The tracked pitch swings between 65 and 69, about two and a half times over the 400
            // points. The sounding pitch keeps 30 % of the distance to the nearest note: 67.4
            // becomes 67.12. The held note lies one semitone above, which keeps the three lines
            // apart.
            const float pitch = 67.0f + 2.0f * std::sin ((float) i / 25.0f);
            engine.traceTracked[(size_t) i] = pitch;
            engine.traceSounding[(size_t) i] = std::round (pitch) + 0.3f * (pitch - std::round (pitch));
            engine.traceHeld[(size_t) i] = std::round (pitch) + 1.0f;
        }

        engine.traceWriteIndex = 400;
        engine.nearestScaleNote = 69;
        p.keyResults = { { { 9, 3, 0.9f }, { 0, 2, 0.7f }, { 4, 3, 0.5f } } };
        p.keyResultCount = 3;

        // Notes both heard and kept, expression only heard, trigger hits only kept.
        r.editor.voicePanel.recExpr = false;
        r.editor.voicePanel.monTrigs = false;

        // The microphone through a bus whose send runs at another rate.
        p.busAlive = true;
        p.busRateMismatch = true;
        p.busStreamRate = 48000.0;
        r.editor.processor.currentSampleRate = 44100.0;
        routesLive (r, 8);

        // CAL is left out here because it gets its own sheet below, with a calibration running.
        for (const int tab : { (int) Tab::kInput, (int) Tab::kTrack, (int) Tab::kTune, (int) Tab::kRoutes, (int) Tab::kTrig,
                               (int) Tab::kOut })
        {
            p.selectTab (tab);
            p.routeSweepIndex = tab == Tab::kRoutes ? 1 : -1; // a sweep ends with its tab
            nvtest::saveImageSnapshot (r.paint(), name (VoiceSettingsComponent::tabName (tab)));
        }

        // The SWEEP row says so in its bar.
        p.selectTab (Tab::kRoutes);
        // Set again after selectTab, since the loop ended on another tab with the sweep at -1.
        p.routeSweepIndex = 1;
        EXPECT_GT (pixelsNear (r.paint(), p.routesPage.routeBarAreas[1], 0xFFEAB308, 30), 3);

        // A file region in a zoomed view, played to its middle.
        r.loadFile (temp);
        const auto length = recorder.getFileLength();
        recorder.previewLoop = true;
        // Multiplying before dividing matters with whole numbers, as 3 / 10 alone would be 0. Seen
        // in the view from 0.25 to 0.5, the region covers 20 % to 60 % of the strip and the
        // playhead stands at 40 %.
        recorder.loopStartSample = length * 3 / 10;
        recorder.loopEndSample = length * 4 / 10;
        recorder.filePlayPosition = length * 35 / 100;
        p.fileViewStart = 0.25;
        p.fileViewEnd = 0.5;
        // loadFile fetched peaks for the earlier view, so they are fetched again once the zoomed
        // bounds are set.
        recorder.getFileWaveform (p.fileViewStart, p.fileViewEnd, p.frame.fileStrip.getWidth(), p.filePeaks);
        p.selectTab (Tab::kInput);
        nvtest::saveImageSnapshot (r.paint(), name ("FILE"));

        // A calibration holding its second vowel covers the CAL page.
        calibrateIntoTheSecondVowel (r.editor.processor.voiceCalibrator);
        // Vowels count from 0, so 1 is the second. These checks stop the test if the frames fed no
        // longer lead the calibrator to the state the sheet is meant to show.
        ASSERT_EQ (r.editor.processor.voiceCalibrator.currentVowel.load(), 1);
        ASSERT_EQ (r.editor.processor.voiceCalibrator.takesDone.load(), 2);
        p.selectTab (Tab::kCal);
        const auto calibrating = nvtest::saveImageSnapshot (r.paint(), name ("CALIBRATION"));
        EXPECT_GT (pixelsNear (calibrating, p.frame.pageArea, 0xFF22C55E, 20), 20) << "the done vowel and the held squares";
        r.editor.processor.voiceCalibrator.cancel();
    }
}
} // namespace VoicePanelPaintTest
