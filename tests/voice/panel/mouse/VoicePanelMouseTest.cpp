/*
 * Sends hand-made mouse events straight to the panel's handlers and checks the result in the
 * panel, the editor's panel state, the recorder and the engine. Events are aimed at rectangles
 * that the layout or the painter leaves in the panel, so a test selects the tab, and for the gate
 * handles paints once, before it presses. MouseRig replaces the menu presenter: each menu is kept
 * with its callback, and the test answers it with an item id whenever it likes, even after the
 * panel was rebuilt. Drag positions are given relative to the point of the press.
 */
#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <cmath>

// The voice panel's painted controls under synthetic mouse events on a real panel: hover cursors
// and tips, the capture pills, the card dividers and strip grip, the route list's wheel, the file
// strip and scope gestures, the output matrix menus and the route row menu answered late.

namespace VoicePanelMouseTest
{
using Tab = voicelayout::Tab;
using Mods = juce::ModifierKeys;

struct MouseRig : nvtest::VoicePanelRig
{
    // Hides the base version and calls it first. Every rebuild needs this one, because a new panel
    // lacks the recording presenter until it is installed here.
    VoiceSettingsComponent& build()
    {
        VoicePanelRig::build();
        panel->stopTimer();
        // Shows nothing on screen. Menus and callbacks are stored in step, so the same index in
        // both lists belongs to one menu.
        panel->presentMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> done)
        {
            menus.push_back (menu);
            answers.push_back (std::move (done));
        };
        return *panel;
    }

    // The mouse-down position is set to the current one even for a drag, so the event's own drag
    // distance is zero. The panel has to measure from what it remembered at the press.
    juce::MouseEvent event (juce::Point<int> at, Mods mods, int clicks) const
    {
        const auto p = at.toFloat();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, panel.get(), panel.get(), juce::Time(), p,
                                 juce::Time(), clicks, false);
    }

    void press (juce::Point<int> at, Mods mods = Mods::leftButtonModifier, int clicks = 1)
    {
        panel->mouseDown (event (at, mods, clicks));
    }
    void drag (juce::Point<int> at, Mods mods = Mods::leftButtonModifier) { panel->mouseDrag (event (at, mods, 1)); }
    // Carries no button modifier, so mouseUp has to know from the press which gesture it ends.
    void release (juce::Point<int> at) { panel->mouseUp (event (at, {}, 1)); }
    void move (juce::Point<int> at) { panel->mouseMove (event (at, {}, 0)); }

    /** A three-second file at 48 kHz as the voice input. */
    void loadFile()
    {
        const auto file = nvtest::writeWavFile (
            temp.file ("phrase.wav"), nvtest::monoSignal (48000 * 3, [] (int i) { return 0.5f * std::sin ((float) i * 0.03f); }),
            48000.0, 16);

        juce::String message;
        // Loads on the calling thread and not through the panel, so the samples are there on
        // return and no job has to be awaited.
        ASSERT_TRUE (editor.processor.recorder.loadFileIntoBuffer (file, 48000.0, message)) << message;
        editor.processor.recorder.fileInputMode = true;
        // Lays the panel out again now that a file is loaded in file mode, so the panel must have
        // been built before this is called.
        panel->resized();
    }

    nvtest::TempFolder temp;
    std::vector<juce::PopupMenu> menus;
    std::vector<std::function<void (int)>> answers;
};

TEST (VoicePanelMouse, HoverGivesEachPaintedControlItsCursorAndTip)
{
    MouseRig r;
    auto& panel = r.build();
    panel.triggersActiveToggle.setToggleState (true, juce::dontSendNotification);
    r.loadFile();
    using C = juce::MouseCursor;

    struct Case
    {
        const char* name;
        int tab;
        // A function and not a rectangle, because the layout is read only after the case's tab has
        // been selected.
        std::function<juce::Rectangle<int>()> area;
        C::StandardCursorType cursor;
        const char* tipStart;
    } cases[] {
        { "record pill", Tab::kInput, [&] { return panel.frame.recordPill; }, C::PointingHandCursor, "RECORD: arms a take" },
        { "monitor pill", Tab::kInput, [&] { return panel.frame.monitorPill; }, C::PointingHandCursor, "MONITOR: hear your input" },
        { "strip grip", Tab::kInput, [&] { return panel.frame.stripGrip; }, C::UpDownResizeCursor, "" },
        { "card divider", Tab::kInput, [&] { return panel.frame.cardDividers[1]; }, C::LeftRightResizeCursor, "" },
        { "scope", Tab::kInput, [&] { return panel.activeScopeArea; }, C::UpDownResizeCursor, "" },
        { "file strip", Tab::kInput, [&] { return panel.frame.fileStrip; }, C::PointingHandCursor, "" },
        { "step card", Tab::kCal, [&] { return panel.calPage.stepCards[1]; }, C::PointingHandCursor, "Two 5-second captures" },
        { "pad tile", Tab::kTrig, [&] { return panel.trigPage.triggerTiles[0]; }, C::PointingHandCursor, "" },
        { "add tile", Tab::kTrig, [&] { return panel.trigPage.triggerTiles[1]; }, C::PointingHandCursor, "" },
        { "nothing", Tab::kInput, [] { return juce::Rectangle<int> (1, 1, 2, 2); }, C::NormalCursor, "" },
    };

    for (const auto& c : cases)
    {
        panel.selectTab (c.tab);
        const auto area = c.area();
        // An empty area would send the mouse to a meaningless point, and the cursor checks would
        // say nothing about the control.
        ASSERT_FALSE (area.isEmpty()) << c.name;
        r.move (area.getCentre());
        EXPECT_TRUE (panel.getMouseCursor() == c.cursor) << c.name;
        EXPECT_TRUE (panel.getTooltip().startsWith (c.tipStart)) << c.name << ": " << panel.getTooltip();

        // Every string starts with an empty one, so controls without a tip need this second check.
        if (juce::String (c.tipStart).isEmpty())
        {
            EXPECT_TRUE (panel.getTooltip().isEmpty()) << c.name;
        }
    }

    // The hovered step card lights until the mouse leaves; the grip's light goes too.
    panel.selectTab (Tab::kCal);
    r.move (panel.calPage.stepCards[2].getCentre());
    EXPECT_EQ (panel.hoveredGuidedStep, 2);
    // A point outside the panel, as when the mouse has left it.
    panel.mouseExit (r.event ({ -5, -5 }, {}, 0));
    EXPECT_EQ (panel.hoveredGuidedStep, -1);
    EXPECT_FALSE (panel.gripHovered);
}

TEST (VoicePanelMouse, CapturePillCyclesAndRefreshesTheMonitorMatrix)
{
    MouseRig r;
    auto& state = r.editor.voicePanel;
    auto& engine = r.editor.processor.voiceEngine;
    // Both flags off is the start of the cycle, so the first press must lead to monitor only.
    state.recNotes = state.monNotes = false;
    // With the input off the matrix mutes notes whatever the pill says, and muteNotes would not
    // follow the monitor flag.
    r.editor.voiceInputEnabled = true;
    auto& panel = r.build();
    panel.selectTab (Tab::kOut);
    const auto pill = panel.outPage.capturePills[0].getCentre();

    const struct
    {
        bool record, monitor;
    } expected[] { { false, true }, { true, false }, { true, true }, { false, false } };

    for (const auto& e : expected)
    {
        r.press (pill);
        r.release (pill);
        EXPECT_EQ (state.recNotes, e.record);
        EXPECT_EQ (state.monNotes, e.monitor);
        // The engine holds the opposite sense: it mutes what is not monitored.
        EXPECT_EQ (engine.muteNotes.load(), ! e.monitor);
        // The toggles must mirror the pill, as both stand for the same two flags.
        EXPECT_EQ (panel.monitorToggles[0].getToggleState(), e.monitor);
        EXPECT_EQ (panel.recordToggles[0].getToggleState(), e.record);
    }

    EXPECT_TRUE (state.monExpr && state.recExpr); // the other pills are left alone
}

TEST (VoicePanelMouse, OutputMatrixMenusSetTheFlagsTheEngineReads)
{
    MouseRig r;
    auto& state = r.editor.voicePanel;
    auto& engine = r.editor.processor.voiceEngine;
    r.editor.voiceInputEnabled = true;
    auto& panel = r.build();
    // Establishes the starting point: input on and all monitor flags set, so nothing is muted and
    // each mute seen later comes from a menu answer.
    panel.applyMonitorMatrix();
    EXPECT_FALSE (engine.muteNotes.load() || engine.muteExpression.load() || engine.muteTriggers.load());

    // MONITOR: each item flips its flag and the engine's suppress flag follows.
    const auto monitor = panel.frame.monitorPill.getCentre();
    // Ordered like the menu, whose items count from 1: item 2 is expression, at index 1.
    const std::array<std::atomic<bool>*, 3> mutes { &engine.muteNotes, &engine.muteExpression, &engine.muteTriggers };

    for (int item = 1; item <= 3; ++item)
    {
        r.press (monitor, Mods::rightButtonModifier);
        // One new callback for each press proves that the menu was opened anew, and that back()
        // belongs to this press.
        ASSERT_EQ ((int) r.answers.size(), item);
        r.answers.back() (item);
        EXPECT_TRUE (mutes[(size_t) item - 1]->load()) << item;
        EXPECT_FALSE (panel.monitorToggles[(size_t) item - 1].getToggleState()) << item;
    }

    EXPECT_FALSE (state.monNotes || state.monExpr || state.monTrigs);
    EXPECT_TRUE (r.editor.voiceInputEnabled); // a right click does not switch the input

    // A dismissed menu changes nothing.
    r.press (monitor, Mods::rightButtonModifier);
    // JUCE reports a dismissed menu as 0.
    r.answers.back() (0);
    EXPECT_FALSE (state.monNotes);

    // Key detection listening silences notes and expression whatever the row says.
    state.monNotes = state.monExpr = state.monTrigs = true;
    // Set by hand, so the matrix has to be applied explicitly on the next line.
    panel.keyListening = true;
    panel.applyMonitorMatrix();
    EXPECT_TRUE (engine.muteNotes.load());
    EXPECT_TRUE (engine.muteExpression.load());
    // Key detection leaves the hits audible.
    EXPECT_FALSE (engine.muteTriggers.load());

    // RECORD: Notes off makes takes print only the routes.
    r.press (panel.frame.recordPill.getCentre(), Mods::rightButtonModifier);
    r.answers.back() (1);
    EXPECT_FALSE (state.recNotes);
    // Turning Notes off in this menu also switches overdub on.
    EXPECT_TRUE (state.overdub);
    EXPECT_FALSE (panel.recordToggles[0].getToggleState());
    // A right click only opens the menu; it must not arm a take as a left click does.
    EXPECT_FALSE (r.editor.recordArmed);
}

TEST (VoicePanelMouse, DividerDragKeepsThePairAndDoubleClickResets)
{
    MouseRig r;
    auto& state = r.editor.voicePanel;
    auto& panel = r.build();
    const auto divider = panel.frame.cardDividers[0].getCentre();
    // The pair's sum is taken before the drag and must hold through it: a divider moves weight
    // between its two neighbours only.
    const float pair = state.cardAudio + state.cardVowel;

    r.press (divider);
    EXPECT_EQ (panel.draggedDivider, 0);
    // Drag points are offsets from the press, not from the previous drag, so the next one asks for
    // 1000 px in total.
    r.drag (divider + juce::Point<int> (20, 0));
    EXPECT_GT (state.cardAudio, 1.75f);
    EXPECT_NEAR (state.cardAudio + state.cardVowel, pair, 1.0e-5f);

    // Past the right card: it keeps its minimum, the pitch card is untouched.
    r.drag (divider + juce::Point<int> (1000, 0));
    // The pair sums to 1.75 + 0.7 = 2.45, so the audio card stops at 2.10 when the vowel card
    // reaches 0.35.
    EXPECT_NEAR (state.cardVowel, 0.35f, 1.0e-5f);
    EXPECT_NEAR (state.cardAudio + state.cardVowel, pair, 1.0e-5f);
    EXPECT_FLOAT_EQ (state.cardPitch, 1.05f);
    r.release (divider);
    EXPECT_EQ (panel.draggedDivider, -1);

    // The double click lands on the other divider, yet the weights changed through the first one
    // return to their defaults too.
    r.press (panel.frame.cardDividers[1].getCentre(), Mods::leftButtonModifier, 2);
    EXPECT_FLOAT_EQ (state.cardAudio, 1.75f);
    EXPECT_FLOAT_EQ (state.cardVowel, 0.7f);
    EXPECT_FLOAT_EQ (state.cardPitch, 1.05f);
}

TEST (VoicePanelMouse, GripGrowsTheStripAtMostTwiceItsBaseAndDoubleClickUnpins)
{
    MouseRig r;
    auto& state = r.editor.voicePanel;
    auto& panel = r.build();
    // Read before the drag, so the growth of the whole panel can be compared with that of the
    // strip.
    const int height = panel.getHeight();
    const auto grip = panel.frame.stripGrip.getCentre();

    r.press (grip);
    r.drag (grip + juce::Point<int> (0, 40));
    EXPECT_EQ (panel.stripExtraPx, 40);
    r.drag (grip + juce::Point<int> (0, 1000));
    EXPECT_EQ (panel.stripExtraPx, 2 * panel.scaled (110));
    EXPECT_EQ (panel.getHeight(), height + 2 * panel.scaled (110));
    // The panel keeps scaled pixels, the editor state the unscaled 2 * 110, so the height survives
    // a change of UI scale.
    EXPECT_EQ (state.stripExtra, 220);
    EXPECT_TRUE (state.stripPinned && panel.stripPinned);
    r.release (grip);
    EXPECT_FALSE (panel.gripDragging);

    // The grip moved when the strip grew, so its position is read again; the point stored above is
    // out of date.
    r.press (panel.frame.stripGrip.getCentre(), Mods::leftButtonModifier, 2);
    EXPECT_EQ (panel.stripExtraPx, 0);
    EXPECT_EQ (state.stripExtra, 0);
    EXPECT_FALSE (state.stripPinned || panel.stripPinned);
}

TEST (VoicePanelMouse, WheelMovesTheRouteListOneRowAndNeverPastTheLast)
{
    MouseRig r;
    // Set before the panel is built, with enough routes to overflow the list area.
    r.editor.voicePanel.routeSlots = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    auto& panel = r.build();
    panel.selectTab (Tab::kRoutes);
    const int row = panel.scaled (voicelayout::kRoutePitch);
    const int max = panel.routesPage.routeListMaxScroll;
    // More than one row must be hidden, or the first step would already reach the end.
    ASSERT_GT (max, row);
    const auto at = panel.routesPage.routeListArea.getCentre();

    juce::MouseWheelDetails down {};
    down.deltaY = -0.25f;
    panel.mouseWheelMove (r.event (at, {}, 0), down);
    EXPECT_EQ (panel.routeListScroll, row);

    // Twenty steps are more than the eleven rows, so the list is pushed against its end.
    for (int i = 0; i < 20; ++i)
        panel.mouseWheelMove (r.event (at, {}, 0), down);

    // These three checks together pin the offset to the largest multiple of a row that does not
    // exceed the maximum.
    EXPECT_LE (panel.routeListScroll, max);
    EXPECT_EQ (panel.routeListScroll % row, 0);
    EXPECT_GT (panel.routeListScroll + row, max);

    auto up = down;
    up.deltaY = 0.25f;
    const int last = panel.routeListScroll;
    panel.mouseWheelMove (r.event (at, {}, 0), up);
    // The way back starts at once: steps past the end were not stored up.
    EXPECT_EQ (panel.routeListScroll, last - row);
}

TEST (VoicePanelMouse, MiddleDragOnTheScopeScrubsFifteenMillisecondsAPixel)
{
    MouseRig r;
    auto& panel = r.build();
    r.loadFile();
    auto& recorder = r.editor.processor.recorder;
    const auto scope = panel.activeScopeArea.getCentre();

    for (const double rate : { 44100.0, 48000.0 })
    {
        // Only the stored rate changes between the passes, not the loaded file, so the distance in
        // samples must follow the recorder's rate.
        recorder.storeSampleRate (rate);
        recorder.seekFilePreview (0);
        // Pressing 50 px left of the centre and ending 50 px right of it makes 100 px, or 1.5 s:
        // 66150 samples at 44.1 kHz and 72000 at 48 kHz, both well inside the file's 144000.
        r.press (scope - juce::Point<int> (50, 0), Mods::middleButtonModifier);
        ASSERT_TRUE (panel.fileScrubbing);
        r.drag (scope, Mods::middleButtonModifier);
        // The second drag checks that the movement adds up correctly over several events.
        r.drag (scope + juce::Point<int> (50, 0), Mods::middleButtonModifier);
        r.release (scope + juce::Point<int> (50, 0));
        EXPECT_EQ (recorder.filePlayPosition.load(), (juce::int64) (1.5 * rate)) << rate;
        EXPECT_FALSE (panel.fileScrubbing);
    }
}

TEST (VoicePanelMouse, RightGestureOnTheFileStripSetsOrClearsTheRegion)
{
    MouseRig r;
    auto& panel = r.build();
    r.loadFile();
    auto& recorder = r.editor.processor.recorder;
    const auto strip = panel.frame.fileStrip;
    // Five pixels inside each end, so both points lie on the strip.
    const juce::Point<int> from { strip.getX() + 5, strip.getCentreY() }, to { strip.getRight() - 5, strip.getCentreY() };

    // A right click without a move clears the region.
    recorder.storeSampleRate (48000.0);
    recorder.previewLoop = true;
    r.press (from, Mods::rightButtonModifier);
    // A 2 px wobble still counts as a click.
    r.release (from + juce::Point<int> (2, 0));
    EXPECT_FALSE (recorder.previewLoop.load());

    // Past 0.05 s of audio the drag marks it.
    r.press (from, Mods::rightButtonModifier);
    r.drag (to, Mods::rightButtonModifier);
    r.release (to);
    EXPECT_TRUE (recorder.previewLoop.load());
    EXPECT_LT (recorder.loopStartSample.load(), recorder.loopEndSample.load());
    // The end is exclusive and may equal the file's length, hence the + 1.
    EXPECT_LT (recorder.loopEndSample.load(), recorder.getFileLength() + 1);

    // A recorder without a rate yet marks none.
    recorder.storeSampleRate (0.0);
    // The loop from the previous drag is cleared first, so a region found afterwards could only
    // come from this gesture.
    recorder.previewLoop = false;
    recorder.loopStartSample = recorder.loopEndSample = 0;
    r.press (from, Mods::rightButtonModifier);
    r.drag (to, Mods::rightButtonModifier);
    r.release (to);
    EXPECT_FALSE (recorder.previewLoop.load());
    EXPECT_EQ (recorder.loopEndSample.load(), 0);
}

TEST (VoicePanelMouse, RouteMenuAnsweredLateActsOnlyOnTheRowItWasOpenedFor)
{
    MouseRig r;
    auto& slots = r.editor.voicePanel.routeSlots;
    auto& engine = r.editor.processor.voiceEngine;
    const std::vector<int> three { 2, 5, 7 };
    slots = three;

    // The routes are switched on in the engine too, so a removal shows both in the slot list and
    // there.
    for (int route : three)
        engine.routes[(size_t) route].on = true;

    // Reads r.panel afresh on each call, because the test replaces the panel. The callback is
    // returned as a copy and stays usable when later menus are added.
    const auto openRowMenu = [&r] (int row)
    {
        r.panel->selectTab (Tab::kRoutes);
        r.press (r.panel->routesPage.routeMenuBoxes[(size_t) row].getCentre());
        return r.answers.back();
    };

    r.build();

    // The slot list changed while the menu was open: row 1 now shows route 7.
    auto answer = openRowMenu (1);
    // Changes the list behind the open menu. Item 3 removes a route, so acting on the row number
    // alone would remove route 7.
    slots = { 2, 7 };
    answer (3);
    EXPECT_EQ (slots, (std::vector<int> { 2, 7 }));
    EXPECT_TRUE (engine.routes[7].on.load());

    // The panel was rebuilt while the menu was open: the old panel is gone, nothing happens.
    slots = three;
    answer = openRowMenu (1);
    // The test still holds the old panel's callback, which must notice that its panel is gone and
    // touch neither the slots nor the engine.
    r.build();
    answer (3);
    answer (2);
    EXPECT_EQ (slots, three);
    EXPECT_TRUE (engine.routes[5].on.load());
    EXPECT_FALSE (engine.routeInvert[5].load());

    // Answered in time: flip, print detail, then remove.
    openRowMenu (1) (2);
    EXPECT_TRUE (engine.routeInvert[5].load());
    openRowMenu (1) (12);
    EXPECT_EQ (r.editor.voicePanel.routeSpacingMs[5], 15);
    openRowMenu (1) (32);
    EXPECT_EQ (engine.routeReleaseMs[5].load(), 250);
    openRowMenu (1) (3);
    EXPECT_EQ (slots, (std::vector<int> { 2, 7 }));
    EXPECT_FALSE (engine.routes[5].on.load());
    // The processor keeps the slot list in joined form, which has to follow the removal.
    EXPECT_EQ (r.editor.processor.voiceRouteSlots, r.editor.joinVoiceRouteSlots());
}

TEST (VoicePanelMouse, StepCardsOpenAndCloseButNotWhileAGuidedTakeRecords)
{
    MouseRig r;
    auto& panel = r.build();
    panel.selectTab (Tab::kCal);
    ASSERT_FALSE (panel.calPage.stepCards[1].isEmpty());

    r.press (panel.calPage.stepCards[1].getCentre());
    EXPECT_EQ (panel.guidedStep, 1);

    // The open step's header closes it, unless its take records.
    panel.capturing = true;
    r.press (panel.calPage.stepHeaders[1].getCentre());
    EXPECT_EQ (panel.guidedStep, 1);
    // Another card may not take over either: the open step stays until its take ends.
    r.press (panel.calPage.stepCards[0].getCentre());
    EXPECT_EQ (panel.guidedStep, 1);

    panel.capturing = false;
    r.press (panel.calPage.stepHeaders[1].getCentre());
    // -1 means that no step is open.
    EXPECT_EQ (panel.guidedStep, -1);
}

TEST (VoicePanelMouse, GateHandleDragSetsItsKnobAcrossTheMeter)
{
    MouseRig r;
    auto& panel = r.build();
    panel.selectTab (Tab::kInput);
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    panel.paintEntireComponent (g, true); // the painter places the handles
    // An empty area would mean that the painter placed no handle, and the press would miss it.
    ASSERT_FALSE (panel.gateOnHandleArea.isEmpty());
    const auto row = panel.frame.gateMeterRow;

    r.press (panel.gateOnHandleArea.getCentre());
    EXPECT_EQ (panel.gateDragHandle, 1);
    r.drag ({ row.getX() + row.getWidth() / 2, row.getCentreY() });
    // The middle of a meter from -60 to 0 dB is -30. The tolerance covers the half pixel lost when
    // an odd width is halved.
    EXPECT_NEAR (panel.noteOnKnob.getValue(), -30.0, 0.5);
    r.release ({ row.getX(), row.getCentreY() });
    // 0 stands for no handle, so the drag is over after the release.
    EXPECT_EQ (panel.gateDragHandle, 0);
}
} // namespace VoicePanelMouseTest
