/*
 * Drives a dialog on a full processor by pressing at coordinates taken from the dialog's current
 * layout, so a press finds its target by position as a click would. Presses and menu answers edit
 * the processor's route list, then onChange counts the change and commits it. Learning takes two
 * steps: an audio block records the gesture in the processor, and the dialog's timer callback
 * moves it into a route. The curve editor sits in the dialog's parent and is opened on one route
 * by index, which is why removing a route can close it.
 */
#include "live/MidiTriggerDialog.h"

#include "live/ModCurveEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/ProcessorDriver.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

// The mod matrix of the MIDI Triggers dialog: its rows painted, the presses on them, the source
// and target menus answered directly, learning a source through the audio thread, and the curve
// editor's callbacks, which must keep to their route while the list changes under them.

namespace
{
using Route = TriggerModRoute;
using RouteMenu = MidiTriggerDialog::RouteMenu;

class MidiTriggerDialogRoutesTest : public ::testing::Test
{
public:
    MidiTriggerDialogRoutesTest()
    {
        Settings::get().uiScale = 100;
        Settings::get().uiScalePlugin = -1;
        // Opened before updateSize, so the dialog is sized with the matrix and its add button can
        // be pressed.
        processor.modMatrixOpen = true;
        dialog.processor = &processor;
        // Committing brings an edit into the snapshot that the first test reads; the count shows
        // which presses really changed something.
        dialog.onChange = [this] { ++changes; processor.commitTriggerChanges(); };
        parent.setSize (900, 700);
        parent.addAndMakeVisible (dialog);
        dialog.updateSize();
    }

    ~MidiTriggerDialogRoutesTest() override
    {
        // The editor is a child of parent and its callbacks reach into the routes, so it goes
        // while dialog, parent and processor still exist.
        dialog.closeCurveEditor();
        Settings::get().uiScale = savedScale;
    }

    // The processor's own list, not a copy. A reference to one of its routes is good only until
    // the list grows, shrinks or is cleared.
    std::vector<Route>& routes() { return processor.triggerModRoutes; }

    // Goes through the add button and asks for the layout before each press, because the new row
    // may have moved the button. Once sixteen routes exist a press adds nothing, so n may exceed
    // what fits.
    void addRoutes (int n)
    {
        for (int i = 0; i < n; ++i)
            dialog.pressAt (dialog.getRouteLayout().addRoute.getCentre(), false);
    }

    const MidiTriggerDialogLayout::RouteRow& row (int k) { return dialog.getRouteLayout().rows.at ((size_t) k); }

    // Member initialisers run before the constructor's body, so this holds the earlier scale and
    // not the 100 set there.
    const int savedScale = Settings::get().uiScale.load();
    NorvalentoAudioProcessor processor;
    juce::Component parent;
    MidiTriggerDialog dialog;
    int changes = 0;
};

/** The item with an id anywhere in a menu, with its submenus. */
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, int id, const juce::String& text = {})
{
    // The text tells apart items that share an id, such as the two entries for one controller. The
    // pointer returned belongs to the menu, so the menu must outlive its use.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id && (text.isEmpty() || it.getItem().text == text))
            return &it.getItem();

    return nullptr;
}

juce::Colour colourAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt ((int) p.x, (int) p.y);
}
} // namespace

TEST_F (MidiTriggerDialogRoutesTest, AddRouteGivesAnInertVelocityRouteUpToSixteen)
{
    addRoutes (1);
    ASSERT_EQ (routes().size(), 1u);
    const auto& r = routes()[0];
    EXPECT_TRUE (r.enabled);
    EXPECT_EQ (r.source, Route::kSrcVelocity);
    EXPECT_EQ (r.target, Route::kTgtNone) << "a new route does nothing until it has a target";
    ASSERT_EQ (r.curve.size(), 2u);
    EXPECT_EQ (r.curve[0].value, 0.0);
    EXPECT_EQ (r.curve[1].value, 1.0);
    EXPECT_EQ (getRouteSourceLabel (r), "Velocity");
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (processor.triggerSnapshots.acquireModRouteSnapshot()->routes.size(), 1u) << "the change was committed";
    processor.triggerSnapshots.releaseModRouteSnapshot();

    // Fifteen of the twenty presses find room, and the five refused ones report no change: 1 + 15
    // = 16.
    addRoutes (20);
    EXPECT_EQ (routes().size(), 16u);
    EXPECT_EQ (changes, 16);
}

TEST_F (MidiTriggerDialogRoutesTest, TargetMenuSetsTheRangeOnlyForARealTarget)
{
    addRoutes (1);
    auto& r = routes()[0];

    // Picking Pitch also sets its range, 12 semitones each way; the controller picked below
    // replaces that with 0 to 127.
    dialog.handleRouteMenuResult (RouteMenu::target, 0, 2);
    EXPECT_EQ (r.target, Route::kTgtPitch);
    EXPECT_EQ (r.outMin, -12.0);
    EXPECT_EQ (r.outMax, 12.0);

    const auto menu = dialog.buildRouteMenu (RouteMenu::target, 0);
    // Controller items have the id 100 + controller number, so 174 is CC74. Without a text the
    // search stops at the first match, here the named entry.
    const auto* brightness = findItem (menu, 174);
    ASSERT_NE (brightness, nullptr);
    EXPECT_EQ (brightness->text, "CC74 Brightness");
    dialog.handleRouteMenuResult (RouteMenu::target, 0, brightness->itemID);
    EXPECT_EQ (r.target, Route::kTgtController);
    EXPECT_EQ (r.targetController, 74);
    EXPECT_EQ (r.outMin, 0.0);
    EXPECT_EQ (r.outMax, 127.0);

    const auto ticked = dialog.buildRouteMenu (RouteMenu::target, 0);
    EXPECT_TRUE (findItem (ticked, 174, "CC74 Brightness")->isTicked);
    EXPECT_TRUE (findItem (ticked, 174, "CC74")->isTicked) << "the All CCs item too";

    dialog.handleRouteMenuResult (RouteMenu::target, 0, 1);
    EXPECT_EQ (r.target, Route::kTgtNone);
    EXPECT_EQ (r.outMax, 127.0) << "None keeps the range";

    // Velocity is id 6; unknown ids, id 0 and indices out of the list change nothing.
    dialog.handleRouteMenuResult (RouteMenu::target, 0, 6);
    EXPECT_EQ (r.target, Route::kTgtVelocity);
    const int before = changes;
    dialog.handleRouteMenuResult (RouteMenu::target, 0, 5);
    dialog.handleRouteMenuResult (RouteMenu::target, 0, 0);
    dialog.handleRouteMenuResult (RouteMenu::target, 1, 2);
    dialog.handleRouteMenuResult (RouteMenu::source, 1, 10);
    EXPECT_EQ (r.target, Route::kTgtVelocity);
    EXPECT_EQ (changes, before);
}

TEST_F (MidiTriggerDialogRoutesTest, SourceMenuItemsAndBindings)
{
    addRoutes (1);
    auto& r = routes()[0];

    struct Case
    {
        int id, source, controller;
        const char* label;
    };

    // The rows run in order on one route. A source that is no controller leaves sourceController
    // as it was, so it stays 1 until id 22 sets 11, and Velocity at the end still carries the 64
    // from id 164 (100 + 64).
    const Case cases[] = {
        { 10, 1, 1, "Note Bend" }, { 11, 2, 1, "Pressure" }, { 12, 3, 1, "Slide (CC74)" }, { 20, 4, 1, "Pitch Wheel" },
        { 22, 5, 11, "CC 11" }, { 164, 5, 64, "CC 64" }, { 13, 6, 64, "Velocity" },
    };

    for (const auto& c : cases)
    {
        dialog.handleRouteMenuResult (RouteMenu::source, 0, c.id);
        EXPECT_EQ (r.source, c.source) << c.id;
        EXPECT_EQ (r.sourceController, c.controller) << c.id;
        EXPECT_EQ (getRouteSourceLabel (r), c.label) << c.id;
    }

    // "Mod Wheel (CC1)" under Controller and under More CCs... is one route, both ticked.
    for (const int id : { 21, 101 })
    {
        r.source = Route::kSrcVelocity;
        dialog.handleRouteMenuResult (RouteMenu::source, 0, id);
        EXPECT_EQ (r.source, Route::kSrcController);
        EXPECT_EQ (r.sourceController, 1);
    }

    const auto menu = dialog.buildRouteMenu (RouteMenu::source, 0);
    EXPECT_TRUE (findItem (menu, 21, "Mod Wheel (CC1)")->isTicked);
    EXPECT_TRUE (findItem (menu, 101, "Mod Wheel (CC1)")->isTicked);
    EXPECT_EQ (findItem (menu, 174)->text, "Timbre (CC74)");
    EXPECT_EQ (findItem (menu, 1)->text, "Learn...");
    EXPECT_EQ (findItem (menu, 62), nullptr) << "no cue-bound items without cues";

    // Bound to the third cue: white diamond; Global clears the cue; Follow: black diamond.
    dialog.cues.assign (3, TriggerCue {});
    dialog.cues[0].name = "Intro";
    // Cue items are numbered from 60 by index, so three cues give 60 to 62. The unnamed third is
    // shown by its position, counted from 1.
    const auto withCues = dialog.buildRouteMenu (RouteMenu::source, 0);
    EXPECT_EQ (findItem (withCues, 60)->text, "Intro");
    EXPECT_EQ (findItem (withCues, 62)->text, "Trigger 3");

    dialog.handleRouteMenuResult (RouteMenu::source, 0, 62);
    EXPECT_EQ (r.binding, Route::kBindCue);
    EXPECT_EQ (r.boundCue, 2);
    EXPECT_EQ (getRouteSourceLabel (r), juce::String::charToString ((juce::juce_wchar) 0x25C7) + " CC 1");
    EXPECT_TRUE (findItem (dialog.buildRouteMenu (RouteMenu::source, 0), 62)->isTicked);

    // The source stays CC 1 from here on; only the binding and the mark in front of the label
    // change.
    dialog.handleRouteMenuResult (RouteMenu::source, 0, 50);
    EXPECT_EQ (r.binding, Route::kBindGlobal);
    EXPECT_EQ (r.boundCue, -1);
    EXPECT_EQ (getRouteSourceLabel (r), "CC 1");

    dialog.handleRouteMenuResult (RouteMenu::source, 0, 51);
    EXPECT_EQ (getRouteSourceLabel (r), juce::String::charToString ((juce::juce_wchar) 0x25C6) + " CC 1");
}

TEST_F (MidiTriggerDialogRoutesTest, OverrideSwitchAndAnchorSlider)
{
    addRoutes (2);
    routes()[1].overrideMode = true;

    dialog.pressAt (row (0).overrideHalf().getCentre(), false);
    EXPECT_TRUE (routes()[0].overrideMode);
    dialog.pressAt (row (0).addHalf().getCentre(), false);
    EXPECT_FALSE (routes()[0].overrideMode);

    // The dialog's own width leaves no room for the slider; a wider one has it.
    EXPECT_TRUE (row (0).anchor.isEmpty());
    // At 492 only 22 px are left where more than 24 are needed; 560 gives the slider its full 52.
    dialog.setSize (560, dialog.getHeight());
    dialog.repaint();
    const auto slider = dialog.getRouteLayout().rows[0].anchor;
    ASSERT_FALSE (slider.isEmpty());

    struct Case
    {
        float at;
        bool shift;
        double anchor;
    };

    // Shift snaps to the nearest of 0, 0.5 and 1: 0.3 goes up to 0.5, 0.8 up to 1 and 0.2 down to
    // 0. Without Shift the position along the slider is the value.
    const Case cases[] = { { 0.3f, true, 0.5 }, { 0.8f, true, 1.0 }, { 0.2f, true, 0.0 }, { 0.3f, false, 0.3 } };

    for (const auto& c : cases)
    {
        dialog.pressAt ({ slider.getX() + slider.getWidth() * c.at, slider.getCentreY() }, false, c.shift);
        EXPECT_NEAR (routes()[0].anchor, c.anchor, 1e-6) << c.at << (c.shift ? " with Shift" : "");
    }

    // Where an override route's slider would be, a press changes nothing.
    const int before = changes;
    // x comes from route 0's slider and y from route 1's row, since an override route has no
    // slider rectangle to ask.
    const juce::Point<float> whereItWouldBe (slider.getCentreX(), row (1).overrideSwitch.getCentreY());
    dialog.pressAt (whereItWouldBe, false);
    EXPECT_EQ (routes()[1].anchor, 0.5);
    EXPECT_EQ (changes, before);
}

TEST_F (MidiTriggerDialogRoutesTest, PaintsRowsAndTheFullAddButton)
{
    addRoutes (4);
    routes()[0].target = Route::kTgtPitch;
    routes()[1].overrideMode = true;
    routes()[1].target = Route::kTgtController;
    routes()[1].targetController = 74;
    routes()[1].binding = Route::kBindCue;
    routes()[2].enabled = false;
    routes()[2].curve = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.0) };
    routes()[3].curve.clear();
    // This is the live input of the velocity routes. 127 is full scale, so the identity curve puts
    // the dot at input 1, value 1.
    processor.triggerPlayback.triggerVelocity = 127;
    dialog.updateSize();

    const auto image = nvtest::saveComponentSnapshot (dialog, "midi-triggers-matrix-four-routes");
    EXPECT_EQ (routes()[3].curve.size(), 2u) << "painting gives an empty route the identity curve";

    // The live dot of an enabled route sits at the input (velocity 127: the top right of the
    // thumbnail); a disabled route has none.
    const auto dotOf = [this] (int k) {
        const auto c = row (k).curve;
        // The corner point lies 37 across and 2 down in the thumbnail; the sample is taken one
        // pixel inwards from it.
        return juce::Point<float> (c.getX() + 37.0f - 1.0f, c.getY() + 2.0f + 1.0f);
    };
    EXPECT_EQ (colourAt (image, dotOf (0)), juce::Colour (0xFF22C55E));
    EXPECT_NE (colourAt (image, dotOf (2)), juce::Colour (0xFF22C55E));

    // Sixteen routes: the add button is drawn in its full colours and shows no hover.
    addRoutes (12);
    dialog.updateSize();
    const auto full = nvtest::saveComponentSnapshot (dialog, "midi-triggers-matrix-full");
    const auto add = dialog.getRouteLayout().addRoute;
    EXPECT_EQ (colourAt (full, { add.getX() + 3.0f, add.getY() + 3.0f }), juce::Colour (0xFF0A0D14));
    EXPECT_EQ (routes().size(), 16u);
}

TEST_F (MidiTriggerDialogRoutesTest, LearnTakesTheNextGestureOfThePlayingCue)
{
    nvtest::ProcessorDriver driver (processor);
    processor.playbackMode = 1;
    Note note;
    note.noteNumber = 64;
    note.lengthBeats = 4.0;
    processor.noteStore.addNoteWithData (note);
    TriggerCue cue;
    cue.note = 60;
    cue.endBeat = 4.0;
    // The cue goes into the processor, which plays it, and is then copied to the dialog, which
    // keeps its own list for editing.
    processor.triggerCues = { cue };
    dialog.copyFromProcessor();
    addRoutes (2);

    juce::MidiBuffer key;
    // The key starts the cue on channel 3, and the gestures below arrive on the same channel.
    key.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 0);
    // The key gets a block of its own, so the cue is already playing when the learn begins.
    driver.run (1, key);

    // Learn on route 1; the menu now offers to cancel.
    dialog.handleRouteMenuResult (RouteMenu::source, 1, 1);
    EXPECT_TRUE (processor.triggerPlayback.modLearnActive.load());
    EXPECT_EQ (dialog.learningRoute, 1);
    EXPECT_EQ (findItem (dialog.buildRouteMenu (RouteMenu::source, 1), 1)->text, "Cancel Learn");

    juce::MidiBuffer pressure;
    pressure.addEvent (juce::MidiMessage::channelPressureChange (3, 90), 0);
    driver.run (1, pressure);
    // The block records the gesture, and the route changes in this callback. It also puts
    // learnedSource back to -1, so one gesture is not taken twice.
    dialog.timerCallback();
    EXPECT_EQ (routes()[1].source, Route::kSrcPressure);
    EXPECT_EQ (dialog.learningRoute, -1);
    EXPECT_EQ (processor.triggerPlayback.learnedSource.load(), -1);
    EXPECT_FALSE (processor.triggerPlayback.modLearnActive.load());

    // Learning route 1 again, route 0 is removed meanwhile: the learn follows it to index 0.
    dialog.handleRouteMenuResult (RouteMenu::source, 1, 1);
    // learningRoute is an index, so it has to drop from 1 to 0 with the list; otherwise it would
    // point past the one route left.
    dialog.pressAt (row (0).remove.getCentre(), false);
    EXPECT_EQ (dialog.learningRoute, 0);
    juce::MidiBuffer wheel;
    wheel.addEvent (juce::MidiMessage::controllerEvent (3, 7, 30), 0);
    driver.run (1, wheel);
    dialog.timerCallback();
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].source, Route::kSrcController);
    EXPECT_EQ (routes()[0].sourceController, 7);

    // Its route removed while learning: the learned source arrives as a new route.
    dialog.handleRouteMenuResult (RouteMenu::source, 0, 1);
    // Removing the route does not stop the learning in the processor, so the next block still
    // brings a result.
    dialog.pressAt (row (0).remove.getCentre(), false);
    EXPECT_TRUE (routes().empty());
    driver.run (1, pressure);
    dialog.timerCallback();
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].source, Route::kSrcPressure);
    EXPECT_EQ (routes()[0].curve.size(), 2u);
    EXPECT_TRUE (routes()[0].enabled);

    // Cancel Learn: the flag drops and nothing is learnt.
    dialog.handleRouteMenuResult (RouteMenu::source, 0, 1);
    dialog.handleRouteMenuResult (RouteMenu::source, 0, 1);
    EXPECT_FALSE (processor.triggerPlayback.modLearnActive.load());
    EXPECT_EQ (dialog.learningRoute, -1);
}

TEST_F (MidiTriggerDialogRoutesTest, CurveEditorEditsItsOwnRouteAndCancelRestoresTheOpening)
{
    addRoutes (3);
    routes()[1].target = Route::kTgtPitch;
    routes()[1].curve.clear();   // an empty route: the opening gives it the identity curve
    dialog.pressAt (row (1).curve.getCentre(), false);

    auto* editor = dialog.getCurveEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getParentComponent(), &parent);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (370, 410).withCentre (parent.getLocalBounds().getCentre()));
    EXPECT_EQ (editor->inputLabel, "Velocity");
    EXPECT_EQ (editor->outputLabel, "Pitch (st)");
    EXPECT_EQ (routes()[1].curve.size(), 2u);

    // Invert, a new lower range, then Cancel: the opening curve and range come back.
    editor->applyPreset (ModCurveEditor::Preset::invert);
    EXPECT_EQ (routes()[1].curve[0].value, 1.0) << "the route follows every edit";
    // Synchronous notification runs the field's callback before setText returns; an asynchronous
    // one would not have reached the route by the next line.
    editor->getMinField().setText ("-3", juce::sendNotificationSync);
    EXPECT_EQ (routes()[1].outMin, -3.0);
    // This press closes the editor, so the pointer must not be used afterwards; the dialog is
    // asked for its editor again instead.
    editor->pressAt (editor->getCancelButton().getCentre());
    EXPECT_EQ (dialog.getCurveEditor(), nullptr);
    EXPECT_EQ (routes()[1].curve[0].value, 0.0);
    EXPECT_EQ (routes()[1].curve[1].value, 1.0);
    EXPECT_EQ (routes()[1].outMin, -12.0);

    // Invert then Apply keeps the edit.
    dialog.openRouteCurveEditor (routes(), 1);
    dialog.getCurveEditor()->applyPreset (ModCurveEditor::Preset::invert);
    dialog.getCurveEditor()->pressAt (dialog.getCurveEditor()->getApplyButton().getCentre());
    EXPECT_EQ (dialog.getCurveEditor(), nullptr);
    EXPECT_EQ (routes()[1].curve[0].value, 1.0);
}

TEST_F (MidiTriggerDialogRoutesTest, RemovingARouteClosesAnEditorThatWouldLandOnAnother)
{
    struct Case
    {
        const char* what;
        int removed;
        bool stillOpen;
    };

    // The editor is on route 1.
    const Case cases[] = { { "a route above it", 0, false }, { "its own route", 1, false }, { "a route below it", 2, true } };

    // Above: the edited route moves to index 0, and an editor left on index 1 would write to its
    // neighbour, so it closes. Its own: the route is gone, and the editor with it. Below: index 1
    // still names the same route, so the editor stays.
    for (const auto& c : cases)
    {
        routes().clear();
        addRoutes (3);
        dialog.openRouteCurveEditor (routes(), 1);
        auto* editor = dialog.getCurveEditor();
        // Inverting makes the first value 1 while untouched routes keep 0, so that one value tells
        // whose curve it is.
        editor->applyPreset (ModCurveEditor::Preset::invert);
        const auto edited = routes()[1].curve;

        dialog.pressAt (row (c.removed).remove.getCentre(), false);
        EXPECT_EQ (dialog.getCurveEditor() != nullptr, c.stillOpen) << c.what;

        // The edits stay where they were made; nothing lands on a neighbour.
        const int editedIndex = c.removed == 0 ? 0 : 1;
        for (int k = 0; k < (int) routes().size(); ++k)
        {
            const bool keepsEdit = c.removed != 1 && k == editedIndex;
            EXPECT_EQ (routes()[(size_t) k].curve[0].value, keepsEdit ? 1.0 : 0.0) << c.what << ", route " << k;
        }

        if (c.stillOpen)
        {
            editor->pressAt (editor->getCancelButton().getCentre());
            EXPECT_EQ (routes()[1].curve[0].value, 0.0) << "Cancel restores its own route";
        }
    }
}
