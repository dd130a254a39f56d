/*
 * Sends presses to the tool buttons, the key column and the note settings dialog, and compares the
 * roll's state, the stored notes and the recorded preview messages with what each press should
 * cause. A right press on a key opens the dialog, whose own buttons are then pressed directly.
 * Closing happens in two stages: the roll lets go of the dialog at once, and the deletion waits in
 * the fixture's posted calls until a test runs them.
 */
#include "editor/toolbar/ToolbarMouse.h"
#include "roll/editing/RollEditingFixture.h"
#include "transforms/CustomNoteSettingsDialog.h"
#include "ui/foundation/Settings.h"

// The areas around the grid's top and left: the tool buttons at the top strip's right end, the
// key column's preview notes and width grip, and the note settings a right press on a key opens.

namespace nvtest
{
class PianoRollEditorLowerAreas : public RollEditingFixture
{
public:
    ~PianoRollEditorLowerAreas() override
    {
        // The width lives in the global settings, so the 120 stored by the grip test must go back
        // to 0, the automatic width, before another test lays out a roll.
        Settings::get().setPianoKeyUserWidth (0);
    }

    CustomNoteSettingsDialog* noteSettings() const
    {
        // Gives null when no dialog is open, since a dynamic_cast of a null pointer is null.
        return dynamic_cast<CustomNoteSettingsDialog*> (roll.dialogs.customNoteSettingsDialog.get());
    }

    void rightPress (float x, float y)
    {
        mouse.press (x, y, {}, 1, juce::ModifierKeys::rightButtonModifier);
        mouse.release (x, y);
    }

    /** Left of the grid, clear of the width grip. */
    static constexpr float keyX = 20.0f;
};

TEST_F (PianoRollEditorLowerAreas, ToolButtonIAt558Plus41ISelectsToolI)
{
    // The button positions below hold for this width: the last button ends at 558 + 6 x 41 + 36 =
    // 840, 6 px from the right edge.
    ASSERT_EQ (roll.getWidth(), 846);

    for (int i = 0; i <= 6; ++i)
    {
        // Starts from a tool other than the one clicked, so that a click without effect is
        // noticed. Tool 0 needs a different start from the rest.
        roll.tools.currentTool = i == 0 ? RollToolState::cameraTool : 0;
        // Buttons are 36 px wide and 41 px apart, and 18 is half a button: for i = 2 the click
        // lands at x = 658.
        mouse.click (558.0f + 41.0f * static_cast<float> (i) + 18.0f, 26.0f);
        EXPECT_EQ (roll.tools.currentTool, i);
    }

    // Both edges of a button belong to it.
    roll.tools.currentTool = 0;
    // This is x = 635, the right edge of button 1; button 2 starts at 640.
    mouse.click (558.0f + 41.0f + 36.0f, 14.0f);
    EXPECT_EQ (roll.tools.currentTool, 1);
}

TEST_F (PianoRollEditorLowerAreas, APressInTheGapBetweenToolButtonsDoesNothing)
{
    roll.tools.currentTool = RollToolState::cutTool;
    roll.tools.markerBeat = 1.0;

    // Lands at x = 596, inside the gap from 594 to 599. The marker and the cut tool set above
    // would reveal a press that fell through to the strip or picked a neighbour.
    mouse.click (558.0f + 36.0f + 2.0f, 26.0f);

    EXPECT_EQ (roll.tools.currentTool, RollToolState::cutTool);
    EXPECT_DOUBLE_EQ (roll.tools.markerBeat, 1.0);
    EXPECT_TRUE (notes().empty());
    EXPECT_TRUE (preview.drain().empty());
}

TEST_F (PianoRollEditorLowerAreas, DraggingDownTheKeysEndsEachNoteBeforeTheNext)
{
    mouse.press (keyX, yAt (60));
    // A row is 20 px high, so 6 px below its centre is still key 60 and must not strike the note
    // again. The 5 px step on key 58 checks the same going up.
    mouse.drag (keyX, yAt (60) + 6.0f);
    mouse.drag (keyX, yAt (59));
    mouse.drag (keyX, yAt (58));
    mouse.drag (keyX, yAt (58) - 5.0f);
    mouse.drag (keyX, yAt (57));
    EXPECT_EQ (roll.keyNotes.keyPreviewNote, 57);
    mouse.release (keyX, yAt (57));

    // Each change of key sends the old note's off first, then centres the wheel, then starts the
    // new note. The release adds controllers 120 and 123, MIDI's all sound off and all notes off.
    EXPECT_EQ (preview.drain(), (std::vector<std::string> {
                                    "wheel 16 8192", "on 16 60 100",
                                    "off 16 60", "wheel 16 8192", "on 16 59 100",
                                    "off 16 59", "wheel 16 8192", "on 16 58 100",
                                    "off 16 58", "wheel 16 8192", "on 16 57 100",
                                    "off 16 57", "cc 16 120 0", "cc 16 123 0" }));
    EXPECT_EQ (roll.keyNotes.keyPreviewNote, -1);
    EXPECT_TRUE (notes().empty());
}

TEST_F (PianoRollEditorLowerAreas, AKeyPressWithoutAProcessorDoesNothing)
{
    roll.processor = nullptr;
    mouse.click (keyX, yAt (60));
    EXPECT_EQ (roll.keyNotes.keyPreviewNote, -1);
    // Put back straight after the click, so that the rest of the test and the teardown find the
    // roll connected again.
    roll.processor = &processor;
    EXPECT_TRUE (preview.drain().empty());
}

TEST_F (PianoRollEditorLowerAreas, ADoubleClickOnTheWidthGripRestoresTheAutomaticWidth)
{
    Settings::get().setPianoKeyUserWidth (120);
    // Storing the width does not by itself change the view in this test; this call brings the
    // setting into the layout before the grip is pressed.
    roll.updateKeyboardWidth();
    ASSERT_EQ (roll.view.keyboardWidth, 120);

    mouse.press (117.0f, 300.0f);
    EXPECT_TRUE (roll.smallDrags.keyboardWidthDragActive);
    EXPECT_EQ (roll.gestures.editGestureKind, 15);
    mouse.release (117.0f, 300.0f);

    // The 2 is the click count. The first, single press merely starts a width drag, while this one
    // stores 0 and lays the keys out again.
    mouse.press (117.0f, 300.0f, {}, 2);
    mouse.release (117.0f, 300.0f);
    EXPECT_EQ (Settings::get().pianoKeyUserWidth, 0);
    EXPECT_LT (roll.view.keyboardWidth, 120);
}

TEST_F (PianoRollEditorLowerAreas, ARightPressOnAKeyOpensItsNoteSettingsSilently)
{
    rightPress (keyX, yAt (60));

    auto* dialog = noteSettings();
    ASSERT_NE (dialog, nullptr);
    // Octaves are counted so that MIDI 60 is C5, which makes 62 D5 in a later test.
    EXPECT_EQ (dialog->noteLabel, "C5");
    EXPECT_EQ (dialog->noteNumber, 60);
    EXPECT_EQ (dialog->getParentComponent(), &roll);
    EXPECT_TRUE (preview.drain().empty());
    EXPECT_EQ (roll.keyNotes.keyPreviewNote, -1);
}

TEST_F (PianoRollEditorLowerAreas, TheNoteSettingsSitRightOfTheKeysInsideTheGrid)
{
    struct Case
    {
        float pressY;
        int top;
    };

    // Centred on the press, never above the grid, never closer than 4 px to the bottom.
    for (const auto& c : { Case { 105.0f, 100 }, Case { 300.0f, 205 }, Case { 590.0f, 406 } })
    {
        roll.openCustomNoteSettings (72, keyX, c.pressY);
        auto* dialog = noteSettings();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (roll.view.keyboardWidth + 4, c.top, 300, 190)) << c.pressY;
    }
}

TEST_F (PianoRollEditorLowerAreas, AnEmptyNameWithTheColourOffErasesTheEntry)
{
    // The entry is put into both the roll's map and the processor's, because erasing it has to
    // reach both.
    roll.scale.keyLabels[60] = CustomNoteSetting { "Do", false, 0xFF22C55E };
    processor.customNoteSettings = roll.scale.keyLabels;

    rightPress (keyX, yAt (60));
    auto* dialog = noteSettings();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getNameField().getText(), "Do");

    dialog->onApply ({ "", false, 0xFF22C55E, false });
    EXPECT_EQ (roll.scale.keyLabels.count (60), 0u);
    EXPECT_EQ (processor.customNoteSettings.count (60), 0u);
}

TEST_F (PianoRollEditorLowerAreas, ASecondRightPressReplacesTheOpenSettings)
{
    rightPress (keyX, yAt (60));
    rightPress (keyX, yAt (62));

    int count = 0;
    // Counts the roll's children instead of trusting the dialog pointer, which would look right
    // even if the first dialog were still showing.
    for (auto* child : roll.getChildren())
        count += dynamic_cast<CustomNoteSettingsDialog*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (count, 1);
    ASSERT_NE (noteSettings(), nullptr);
    EXPECT_EQ (noteSettings()->noteLabel, "D5");
}

TEST_F (PianoRollEditorLowerAreas, CancelDeletesTheSettingsOnlyAfterItsPressReturns)
{
    rightPress (keyX, yAt (60));
    // A SafePointer turns null when its component is deleted, which lets the test tell a closed
    // dialog from a deleted one.
    juce::Component::SafePointer<CustomNoteSettingsDialog> dialog (noteSettings());
    ASSERT_NE (dialog.getComponent(), nullptr);

    // The dialog's own press is still running when the callback closes it.
    juce::Image image (juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
    juce::Graphics g (image);
    dialog->paint (g);
    ToolbarMouse::press (*dialog, dialog->getAreas().cancel.getCentre());

    EXPECT_NE (dialog.getComponent(), nullptr) << "deleted inside its own button's click";
    EXPECT_EQ (roll.dialogs.customNoteSettingsDialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), nullptr);

    // Runs the deferred calls, as the message loop would after the press has returned; the dialog
    // goes here.
    for (auto& call : posted)
        call();

    EXPECT_EQ (dialog.getComponent(), nullptr);
}
} // namespace nvtest

namespace nvtest
{
TEST_F (PianoRollEditorLowerAreas, AutoColorGrowsTheSettingsAndApplyColoursThePitchInOneStep)
{
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (60, 2.0, 1.0);
    const int other = addNote (62, 1.0, 1.0);
    rightPress (keyX, yAt (60));
    juce::Component::SafePointer<CustomNoteSettingsDialog> dialog (noteSettings());
    ASSERT_NE (dialog.getComponent(), nullptr);
    EXPECT_EQ (dialog->subtitleText(), "C5  (MIDI 60)");
    EXPECT_EQ (dialog->getHeight(), 190);

    // Used before the first press and again once the dialog has grown, so that a paint at the
    // current height comes before the areas are read.
    const auto paint = [&dialog]
    {
        juce::Image image (juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
        juce::Graphics g (image);
        dialog->paint (g);
    };

    paint();
    const auto top = dialog->getY();
    ToolbarMouse::press (*dialog, dialog->getAreas().autoColourSwitch.getCentre());
    // The automatic colour adds 70 px to the height. The top stays where it was, so the dialog
    // grows downwards.
    EXPECT_EQ (dialog->getHeight(), 260);
    EXPECT_EQ (dialog->getY(), top);
    EXPECT_EQ (dialog->colour, 0xFF22C55Eu);

    paint();
    ToolbarMouse::press (*dialog, dialog->getAreas().swatches[1].getCentre());
    // The spaces around the name are there to be trimmed: the stored label must be plain "Do".
    dialog->getNameField().setText ("  Do ");
    ToolbarMouse::press (*dialog, dialog->getAreas().apply.getCentre());

    ASSERT_EQ (roll.scale.keyLabels.count (60), 1u);
    EXPECT_EQ (roll.scale.keyLabels[60].name, "Do");
    EXPECT_TRUE (roll.scale.keyLabels[60].autoColour);
    EXPECT_EQ (roll.dialogs.customNoteSettingsDialog, nullptr) << "Apply closes the settings";

    for (const auto& note : notes())
        EXPECT_EQ (note.id == a || note.id == b, note.hasCustomColours && note.colourA == 0xFF3B82F6u) << note.id;

    // A single undo has to clear both notes, so colouring them one step at a time would fail here.
    store().undo();
    for (const auto& note : notes())
        EXPECT_FALSE (note.hasCustomColours) << "one undo step for both notes; " << other << " never changed";

    for (auto& call : posted)
        call();

    EXPECT_EQ (dialog.getComponent(), nullptr);
}
} // namespace nvtest
