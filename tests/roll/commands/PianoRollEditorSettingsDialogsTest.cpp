/*
 * Opens the dialogs through the roll, sets their public fields, calls their callbacks or clicks
 * them, and checks what reaches the roll's tools, scale, held keys and the settings. Some values
 * are shared by pointer and change at once, while others are copied over when a callback runs.
 * Work that must not happen inside a dialog's own callback is queued in posted, and the tests run
 * that queue themselves with runPosted, so they can look at the state before and after it.
 */
#include "editor/toolbar/ToolbarMouse.h"
#include "live/KeyboardMidiDialog.h"
#include "roll/editing/keys/RollKeysFixture.h"
#include "transforms/JoinSettingsDialog.h"
#include "transforms/ScaleHighlightDialog.h"
#include "ui/foundation/ScopedUiScale.h"

// The join settings, keyboard MIDI and scale highlight dialogs, driven through their state and
// callbacks as their controls would drive them.

namespace nvtest
{
namespace
{
using Texts = std::vector<std::string>;
} // namespace

class PianoRollEditorSettingsDialogs : public RollKeysFixture
{
public:
    // Settings is shared between tests, so the layout is set here before any test holds a letter
    // key.
    PianoRollEditorSettingsDialogs() { Settings::get().keyboardLayout = 0; }

    // Gives null both for an empty slot and for a dialog of another type. The slot keeps
    // ownership, so fetch the pointer again after anything that may replace or close the dialog.
    template <typename Dialog>
    Dialog* open (RollDialogs::Slot& slot) { return dynamic_cast<Dialog*> (slot.get()); }

    JoinSettingsDialog* joinDialog() { return open<JoinSettingsDialog> (roll.dialogs.joinSettingsDialog); }
    KeyboardMidiDialog* keysDialog() { return open<KeyboardMidiDialog> (roll.dialogs.keyboardMidiDialog); }
    ScaleHighlightDialog* scaleDialog() { return open<ScaleHighlightDialog> (roll.dialogs.scaleHighlightDialog); }

    // The queue is moved out before it runs, so a call that posts another does not change the
    // vector being walked; the new call waits for the next run. The clear puts the moved-from
    // vector in a known state.
    void runPosted()
    {
        auto calls = std::move (posted);
        posted.clear();
        for (auto& call : calls)
            call();
    }
};

TEST_F (PianoRollEditorSettingsDialogs, TheRollsOpenersShowTheDrawnDialogsOnlyOnce)
{
    roll.openJoinSettingsDialog();
    roll.openKeyboardMidiDialog();
    roll.openScaleHighlightDialog();
    roll.openScaleHighlightDialog();
    EXPECT_NE (joinDialog(), nullptr);
    EXPECT_NE (keysDialog(), nullptr);

    // Counts the roll's children because the slot can hold just one dialog and would not reveal a
    // replaced one still showing.
    int scaleDialogs = 0;
    for (auto* child : roll.getChildren())
        scaleDialogs += dynamic_cast<ScaleHighlightDialog*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (scaleDialogs, 1) << "opening again replaces the dialog";
}

TEST_F (PianoRollEditorSettingsDialogs, TheJoinDialogStartsFromItsDefaultsAndDoneWritesThemBack)
{
    // These differ from the dialog's starting values, so the test can tell that opening ignores
    // them and that Done overwrites them.
    roll.tools.joinRand = true;
    roll.tools.joinRMin = 0.25;
    roll.tools.joinRMax = 2.0;

    roll.openJoinSettingsSession();
    auto* dialog = joinDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_FALSE (dialog->randomize);
    EXPECT_DOUBLE_EQ (dialog->randomMin, 0.01);
    EXPECT_DOUBLE_EQ (dialog->randomMax, 1.0);
    // The transition length is edited in place through this pointer, unlike the random values,
    // which are copied back by the callback.
    EXPECT_EQ (dialog->transitionLength, &roll.tools.joinLen);
    EXPECT_EQ (dialog->joinButton.getText(), "Join");
    EXPECT_EQ (dialog->doneButton.getText(), "Done");
    // The top stays at 600 - 300 - 70 = 230 although the final height is 252, so the bottom edge
    // lies at 482 and not at 530.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (846 - 420 - 20, 600 - 300 - 70, 420, 252))
        << "placed for 300, then sized by its own layout";

    dialog->onDone();
    EXPECT_FALSE (roll.tools.joinRand);
    EXPECT_DOUBLE_EQ (roll.tools.joinRMin, 0.01);
    EXPECT_DOUBLE_EQ (roll.tools.joinRMax, 1.0);
    EXPECT_NE (joinDialog(), nullptr) << "deleted later, not inside its own button";

    runPosted();
    EXPECT_EQ (joinDialog(), nullptr);
}

TEST_F (PianoRollEditorSettingsDialogs, JoinStaysDisabledWhenTheDialogOpenedWithoutASelection)
{
    roll.openJoinSettingsSession();
    auto* dialog = joinDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_FALSE (dialog->joinEnabled);
    EXPECT_FALSE (dialog->joinButton.isEnabled());

    roll.selection.selectedNoteIds = { addNote (60, 0.0, 1.0), addNote (64, 1.0, 1.0) };
    dialog->resized();
    EXPECT_FALSE (dialog->joinButton.isEnabled()) << "set once, when the dialog opens";

    // A new session reads the selection again. The dialog is looked up anew because the earlier
    // pointer belongs to the first opening.
    roll.openJoinSettingsSession();
    EXPECT_TRUE (joinDialog()->joinButton.isEnabled());
    runPosted();
}

TEST_F (PianoRollEditorSettingsDialogs, EveryRandomisedJoinDrawsANewSeed)
{
    roll.openJoinSettingsSession();
    auto* dialog = joinDialog();
    dialog->randomize = true;

    // A focused note alone is selected, but one note is no join.
    const int lone = addNote (60, 0.0, 1.0);
    // The selection set is empty here, so the join falls back on the focused note and selects it,
    // then stops because it needs two.
    roll.selection.focusNoteId = lone;
    dialog->onJoin();
    EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { lone });
    EXPECT_EQ (notes().size(), 1u);

    std::vector<int> seeds;

    for (double start : { 4.0, 8.0 })
    {
        roll.selection.selectedNoteIds = { addNote (60, start, 1.0), addNote (67, start + 1.0, 1.0) };
        dialog->onJoin();
        seeds.push_back (roll.tools.joinSeed);
        EXPECT_EQ (roll.selection.selectedNoteIds.size(), 1u);
    }

    // The lone note plus one joined note from each of the two pairs makes 3.
    EXPECT_EQ (notes().size(), 3u) << "two joins, the dialog still open";
    EXPECT_NE (seeds[0], seeds[1]);
    EXPECT_TRUE (roll.tools.joinRand);
    EXPECT_NE (joinDialog(), nullptr);
}

TEST_F (PianoRollEditorSettingsDialogs, SwitchingKeyboardMidiOffReleasesTheHeldKeys)
{
    roll.tools.computerKeyboardMidiOn = true;
    roll.openKeyboardMidiSession();
    auto* dialog = keysDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->octave, &roll.tools.keyboardOctave);

    hold ('z');
    hold ('s');
    // Added without a channel, to reach the fallback to channel 16.
    roll.keyNotes.heldKeyNotes['X'] = 40;
    // Throws away the messages of the key presses, so that the next drain holds just the releases.
    preview.drain();

    dialog->onToggle (false);
    // The low digit of a status byte is the channel less one: 82 25 00 ends note 37 on channel 3,
    // and E2 00 40 sets that channel's wheel to 8192, its centre. The order is S, X, Z by key
    // code, although Z was pressed first.
    EXPECT_EQ (preview.drainBytes(), (Texts { "82 25 00", "E2 00 40", "8F 28 00", "EF 00 40", "81 24 00", "E1 00 40" }))
        << "in key order, each on its channel with its wheel centred, 16 when none was recorded";
    EXPECT_FALSE (roll.tools.computerKeyboardMidiOn);
    EXPECT_TRUE (roll.keyNotes.heldKeyNotes.empty());
    EXPECT_TRUE (roll.keyNotes.heldKeyChannels.empty());

    // Opening again keeps the dialog as it is.
    roll.openKeyboardMidiSession();
    EXPECT_EQ (keysDialog(), dialog);

    // In TRIGGER the keys' notes went to the trigger input: their ends go there too.
    roll.tools.computerKeyboardMidiOn = true;
    roll.timeline.playbackMode = 1;
    hold ('z');
    drainTriggerInput();
    dialog->onToggle (false);
    EXPECT_EQ (drainTriggerInput(), (Texts { "off 4 36" }));
    EXPECT_TRUE (preview.drain().empty());

    dialog->onClose();
    // Closing empties the slot at once, whereas the join dialog's Done leaves its slot filled
    // until the posted call runs.
    EXPECT_EQ (keysDialog(), nullptr);
    runPosted();
}

TEST_F (PianoRollEditorSettingsDialogs, TheKeyboardDialogSitsBottomRightAndClosingKeepsTheKeysOn)
{
    for (const int percent : { 100, 200 })
    {
        ScopedUiScale scale (percent);
        roll.openKeyboardMidiDialog();
        auto* dialog = keysDialog();
        ASSERT_NE (dialog, nullptr);
        const int w = 380 * percent / 100, h = 420 * percent / 100;
        // At 100% the corner is (446, 110). At 200% the dialog is 760 by 840, so x is 66 while y
        // would be -310 and is held at 30.
        EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (std::max (10, 846 - w - 20), std::max (30, 600 - h - 70), w, h))
            << percent << "%";
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_FALSE (dialog->isOpaque());
        EXPECT_EQ (dialog->heldKeys, &roll.keyNotes.heldKeyNotes);

        // Switched on from the dialog, then closed: the keys stay on and the roll keeps its notice.
        dialog->onToggle (true);
        dialog->onClose();
        EXPECT_EQ (keysDialog(), nullptr);
        EXPECT_TRUE (roll.tools.computerKeyboardMidiOn);
        // The notice's rectangle is read after painting it, with the dialog already gone from its
        // slot.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            roll.paintComputerKeyboardWarning (g);
        }
        EXPECT_FALSE (roll.notices.keyboardWarningRect.isEmpty()) << "the roll's notice stays";
        runPosted();
        roll.tools.computerKeyboardMidiOn = false;
    }
}

TEST_F (PianoRollEditorSettingsDialogs, AStoredOctaveOutOfRangeComesBackWithTheFirstMinus)
{
    roll.tools.keyboardOctave = 12;
    roll.openKeyboardMidiDialog();
    auto* dialog = keysDialog();
    juce::Image image (juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
    {
        juce::Graphics g (image);
        dialog->paint (g);
    }
    ToolbarMouse::click (*dialog, dialog->octaveDownBounds.getCentre());
    // The step is taken before the limit: 12 - 1 = 11, cut to 8. Limiting first would end at 7.
    EXPECT_EQ (roll.tools.keyboardOctave, 8);
}

TEST_F (PianoRollEditorSettingsDialogs, AnOctaveChangeReleasesHeldKeysEvenWhileOff)
{
    roll.openKeyboardMidiSession();
    auto* dialog = keysDialog();
    // Planted directly, with no key press, since keyboard MIDI is not switched on in this test.
    roll.keyNotes.heldKeyNotes['Z'] = 48;
    roll.keyNotes.heldKeyChannels['Z'] = 5;

    dialog->onOctaveChange (9);
    // The release uses the note and channel recorded at the press. Working the note out again from
    // the new octave would end a different one and leave 48 sounding.
    EXPECT_EQ (preview.drain(), (Texts { "off 5 48", "wheel 5 8192" }));
    EXPECT_TRUE (roll.keyNotes.heldKeyNotes.empty());
    // Octaves are kept within 0 to 8, so 9 becomes 8 and, below, -1 becomes 0.
    EXPECT_EQ (roll.tools.keyboardOctave, 8);

    dialog->onOctaveChange (-1);
    EXPECT_EQ (roll.tools.keyboardOctave, 0);
}

TEST_F (PianoRollEditorSettingsDialogs, TheScaleDialogPreviewsLiveAndOnlyDoneSavesTheSettings)
{
    roll.scale.scaleRoot = 2;
    roll.scale.scaleMode = 3;
    roll.openScaleHighlightSession();
    auto* dialog = scaleDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->scaleRoot, 2);
    EXPECT_EQ (dialog->scaleMode, 3);

    dialog->scaleHighlight = true;
    dialog->scaleRoot = 7;
    dialog->scaleLock = true;
    dialog->scaleRowNames = true;
    dialog->brightness = 0.2f;
    dialog->onChange();
    EXPECT_TRUE (roll.scale.scaleHighlight);
    EXPECT_EQ (roll.scale.scaleRoot, 7);
    EXPECT_TRUE (roll.scale.scaleLock);
    EXPECT_TRUE (roll.scale.nameRowsByDegree);
    // The brightness of 0.2 is raised to the lower limit of 0.5 on its way into the settings.
    EXPECT_FLOAT_EQ (Settings::get().scaleWashBrightness, 0.5f);
    EXPECT_NE ((double) savedSettings()["scaleWashBrightness"], 0.5) << "live changes are not saved";

    // No onChange follows, so the close callback itself must take over the field, cut 5.0 to the
    // upper limit of 3.0 and save it.
    dialog->brightness = 5.0f;
    dialog->onClose();
    EXPECT_FLOAT_EQ (Settings::get().scaleWashBrightness, 3.0f);
    EXPECT_DOUBLE_EQ ((double) savedSettings()["scaleWashBrightness"], 3.0);
    EXPECT_EQ (scaleDialog(), nullptr);
    runPosted();
    // The settings outlive this test, so the brightness is set back for those that follow.
    Settings::get().scaleWashBrightness = 1.0f;
}

TEST_F (PianoRollEditorSettingsDialogs, TheScaleDialogsCloseButtonKeepsWhatItShows)
{
    roll.openScaleHighlightDialog();
    auto* dialog = scaleDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (846 - 360 - 20, 600 - 404 - 70, 360, 404));

    juce::Image image (juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
    {
        juce::Graphics g (image);
        dialog->paint (g);
    }

    const auto switchAt = juce::Point<float> (dialog->getAreas().switchX + 20.0f, dialog->getAreas().scaleRow.getCentreY());
    dialog->mouseDown (mouseAt (*dialog, switchAt));
    // 2.5 lies inside the limits of 0.5 to 3.0, so the value saved on closing must be exactly this
    // one.
    dialog->brightness = 2.5f;
    dialog->onChange();
    EXPECT_TRUE (roll.scale.scaleHighlight);
    EXPECT_NE ((double) savedSettings()["scaleWashBrightness"], 2.5);

    // Goes through the drawn close button instead of calling onClose, so the hit area and the
    // saving are checked together.
    dialog->mouseDown (mouseAt (*dialog, dialog->getAreas().close.getCentre()));
    EXPECT_DOUBLE_EQ ((double) savedSettings()["scaleWashBrightness"], 2.5);
    EXPECT_EQ (scaleDialog(), nullptr);
    EXPECT_TRUE (roll.scale.scaleHighlight) << "closing keeps the highlight";
    runPosted();
    Settings::get().scaleWashBrightness = 1.0f;
}
} // namespace nvtest
