/*
 * Sends keys to the roll and then reads back what they changed: panel flags, typed names, cancel
 * counts, preview messages and the processor's panic flag. Panels are opened by setting their
 * flags or through the roll's own methods, while dialogs are built by the tests and handed to the
 * roll's slots with callbacks that write to test locals. An Escape is answered by the first thing
 * in the chain that can take it, so the presses within a test build on each other and cannot be
 * reordered. The panic flag shows that a press got past everything open and reached the stop-all.
 */
#include "roll/editing/keys/RollKeysFixture.h"
#include "support/MessageQueue.h"
#include "transforms/ArpDialog.h"
#include "transforms/ChopDialog.h"
#include "transforms/JoinSettingsDialog.h"
#include "transforms/QuantizeDialog.h"
#include "transforms/ScaleHighlightDialog.h"
#include "transforms/SimplifyDialog.h"
#include "transforms/RampDialog.h"
#include "transforms/StrumDialog.h"
#include "transforms/TuneDialog.h"
#include "transforms/UnisonDialog.h"
#include "transforms/lfo_groove_tuning/GrooveDialog.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/UserThemes.h"

// The key chain: text typed into the roll's overlays takes every key, so no command fires while a
// name is typed or a key captured; Escape closes what is open before it cancels a dialog, and
// cancels before it silences.

namespace nvtest
{
// Adds two ways to put a dialog in its slot. One only counts cancels and leaves the dialog
// visible, so a test must hide it before the next Escape can move on; the other hides the dialog
// itself.
class PianoRollEditorKeys : public RollKeysFixture
{
public:
    /** A dialog in its slot, shown, whose cancel callback counts its calls. */
    template <typename Dialog>
    Dialog& openDialog (std::unique_ptr<juce::Component>& slot, int& cancels)
    {
        auto dialog = std::make_unique<Dialog>();
        // The counter is captured by reference, so it has to outlive every Escape the test sends
        // while this callback is installed.
        dialog->onCancel = [&cancels] { ++cancels; };
        // Taken before the pointer moves into the slot. The move changes the owner but not the
        // object's address, so the reference stays valid as long as the slot holds the dialog.
        auto& shown = *dialog;
        roll.addAndMakeVisible (shown);
        slot = std::move (dialog);
        return shown;
    }

    /** A dialog whose cancel notes its name and closes it, as the dialogs' own cancels do. */
    template <typename Dialog>
    void openCancelling (std::unique_ptr<juce::Component>& slot, const char* name, std::vector<juce::String>& cancelled)
    {
        // The callback set by openDialog refers to this local, so the assignment below has to
        // replace it before the function returns.
        int unused = 0;
        auto& dialog = openDialog<Dialog> (slot, unused);
        // The dialog is hidden rather than removed from its slot: destroying it here would also
        // destroy the callback that is still running. The name is kept as a bare pointer, which
        // suits the string literals passed in.
        dialog.onCancel = [&cancelled, &dialog, name]
        {
            cancelled.push_back (name);
            dialog.setVisible (false);
        };
    }
};

TEST_F (PianoRollEditorKeys, TheOpenShortcutSheetTakesEveryKeyAndNoCommandFires)
{
    // With the computer keyboard on, a z that got past the sheet could sound a note, so the empty
    // preview queue below means something.
    roll.tools.computerKeyboardMidiOn = true;
    roll.panels.shortcutsPanelOpen = true;

    // Ctrl+Z arrives with the control character 26 as its text, the other two with printable ones.
    // All three are consumed, but only the printable ones reach the search, which therefore reads
    // " p".
    for (const auto& [keyCode, mods, text] : { std::tuple { (int) 'z', juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), (juce::juce_wchar) 26 },
                                                std::tuple { (int) ' ', juce::ModifierKeys(), (juce::juce_wchar) ' ' },
                                                std::tuple { (int) 'p', juce::ModifierKeys(), (juce::juce_wchar) 'p' } })
        EXPECT_TRUE (key (keyCode, mods, text));

    EXPECT_EQ (roll.tools.currentTool, RollToolState::pencilTool);
    EXPECT_FALSE (processor.transport.transportPlaying.load());
    EXPECT_TRUE (preview.drain().empty()) << "no computer-keyboard note either";
    EXPECT_EQ (roll.shortcuts.shortcutsSearch, " p") << "typed into the search";

    // The slash is a help key even while the search has text: it closes the sheet and clears the
    // search instead of being appended.
    EXPECT_TRUE (type ('/'));
    EXPECT_FALSE (roll.panels.shortcutsPanelOpen);
    EXPECT_TRUE (roll.shortcuts.shortcutsSearch.isEmpty());
}

TEST_F (PianoRollEditorKeys, NamesKeepTheirLengthsAndEmptyNamesAreNumberedOrDefaulted)
{
    // A gradient named after three others takes its stops from the preset its note names.
    const int id = addNote (60, 0.0, 1.0);
    // The last argument, 2, is the index of the gradient preset whose stops are compared with the
    // saved ones below.
    store().setExprColouring (id, 3, 2);
    roll.syncNoteCache();
    // Three entries already present make the next default number 3 + 1 = 4.
    roll.tools.savedExprGradients.resize (3);
    roll.panels.noteDesignPanelOpen = true;
    roll.noteDesignEdit.targetNoteId = id;
    roll.textEntry.gradientNameEntry = true;

    // These are 21 letters, a to u; the 20th is t, where the stored name ends.
    typeText ("abcdefghijklmnopqrstu");
    EXPECT_EQ (roll.textEntry.gradientNameText, "abcdefghijklmnopqrst") << "a 21st character is ignored";

    // Exactly 20 backspaces empty the name. One fewer would leave "a", and Enter would not have to
    // fall back to the numbered default.
    for (int i = 0; i < 20; ++i)
        backspace();

    EXPECT_TRUE (enter());
    ASSERT_EQ (roll.tools.savedExprGradients.size(), 4u);
    EXPECT_EQ (roll.tools.savedExprGradients.back().name, "Gradient 4");
    // Without this guard the size comparison could pass as 0 == 0 and prove nothing about copied
    // stops.
    ASSERT_FALSE (roll.design.gradientPresets[2].stops.empty());
    EXPECT_EQ (roll.tools.savedExprGradients.back().stops.size(), roll.design.gradientPresets[2].stops.size());
    EXPECT_FALSE (roll.textEntry.gradientNameEntry);

    // A design keeps the panel's colours; Escape ends a naming without saving.
    roll.textEntry.designNameEntry = true;
    EXPECT_TRUE (enter());
    ASSERT_EQ (roll.tools.savedDesigns.size(), 1u);
    EXPECT_EQ (roll.tools.savedDesigns[0].name, "Design 1");
    EXPECT_EQ (roll.tools.savedDesigns[0].colourA, roll.design.designColourA);

    // One design is already saved, so the unchanged count of 1 after Escape shows that "Lead" was
    // dropped.
    roll.textEntry.designNameEntry = true;
    typeText ("Lead");
    EXPECT_TRUE (escape());
    EXPECT_EQ (roll.tools.savedDesigns.size(), 1u);
    EXPECT_TRUE (roll.textEntry.designNameText.isEmpty());
    EXPECT_TRUE (roll.panels.noteDesignPanelOpen) << "the Escape ended the naming only";

    // A theme name holds 24 characters; an empty one saves "My Theme" as a file.
    auto& themes = getUserThemeList();
    // The count is taken first because the list may already hold themes. The new one is then
    // expected at index before, the old size.
    const auto before = themes.size();
    roll.panels.designPanelOpen = true;
    roll.textEntry.themeNameEditing = true;
    // These are 25 letters, a to y, one more than the limit.
    typeText ("abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ (roll.textEntry.themeNameText.length(), 24);

    for (int i = 0; i < 24; ++i)
        backspace();

    EXPECT_TRUE (enter());
    ASSERT_EQ (themes.size(), before + 1);
    EXPECT_EQ (themes[before].name, "My Theme");
    EXPECT_TRUE (juce::File (themes[before].filePath).existsAsFile());
    EXPECT_TRUE (roll.panels.designPanelOpen);
    // Removes the theme this test saved, so the list returns to its earlier size.
    themes.deleteTheme (before);
}

TEST_F (PianoRollEditorKeys, EscapeClosesPanelsFirstThenCancelsADialogThenStopsAllNotes)
{
    int rampCancels = 0, lfoCancels = 0, tuneCancels = 0;
    // Both dialogs are open from the start, underneath eight panels, so the zero Ramp count in the
    // loop shows that panels are served before dialogs.
    openDialog<RampDialog> (roll.dialogs.rampDialog, rampCancels);
    openDialog<TuneDialog> (roll.dialogs.tuneDialog, tuneCancels);
    roll.panels.designPanelOpen = true;
    roll.panels.exportPanelOpen = true;
    roll.panels.cameraPanelOpen = true;
    roll.panels.preferencesPanelOpen = true;
    // A non-zero scroll makes the reset on closing visible.
    roll.panels.prefsScroll = 40.0f;
    roll.panels.recordingPanelOpen = true;
    roll.panels.setPitchPanelOpen = true;
    roll.panels.linkPanelOpen = true;
    roll.panels.helpOverlayOpen = true;

    // One panel per Escape, in the chain's order.
    for (auto* open : { &roll.panels.exportPanelOpen, &roll.panels.designPanelOpen, &roll.panels.cameraPanelOpen,
                        &roll.panels.preferencesPanelOpen, &roll.panels.recordingPanelOpen,
                        &roll.panels.setPitchPanelOpen, &roll.panels.linkPanelOpen, &roll.panels.helpOverlayOpen })
    {
        EXPECT_TRUE (escape());
        EXPECT_FALSE (*open);
        EXPECT_EQ (rampCancels, 0);
    }

    // User Preferences closes as its close cross closes it: scrolled back to the top.
    EXPECT_EQ (roll.panels.prefsScroll, 0.0f);

    // The LFO dialog's cancel comes before Ramp's; a dialog without one is passed over.
    auto& lfo = openDialog<LFODialog> (roll.dialogs.lfoDialog, lfoCancels);
    // The dialog stays visible but has nothing to call, so the Escape must fall through to Ramp
    // instead of being swallowed here.
    lfo.onCancel = nullptr;
    EXPECT_TRUE (escape());
    EXPECT_EQ (rampCancels, 1);
    EXPECT_EQ (tuneCancels, 0);
    EXPECT_FALSE (processor.panicRequested.load());

    // Closed dialogs count no more: Tune next, then the stop-all.
    roll.dialogs.rampDialog->setVisible (false);
    // Ramp's callback only counts, so it was hidden by hand. Its slot is still filled, which shows
    // that visibility decides, not the slot.
    EXPECT_TRUE (escape());
    EXPECT_EQ (tuneCancels, 1);
    roll.dialogs.tuneDialog->setVisible (false);

    // The LFO dialog is still visible without a callback, and it does not keep this Escape from
    // reaching the stop-all either.
    EXPECT_TRUE (escape());
    EXPECT_TRUE (processor.panicRequested.load());
    EXPECT_EQ (rampCancels, 1);
}

TEST_F (PianoRollEditorKeys, EscapeClosesEverySmallCardAsItsCancelDoesTopmostFirst)
{
    const int id = addNote (60, 0.0, 1.0);
    // The pattern card is opened for a selection, so the note is selected before it is saved as a
    // pattern.
    roll.selection.selectedNoteIds = { id };
    roll.saveSelectionAsPattern();
    roll.panels.noteDesignPanelOpen = true;
    roll.toggleTuningSnapPanel();
    roll.panels.stretchPanelOpen = true;
    roll.openPlaybackSettings();
    // The false suppresses the change message, so the 9 just sits in the field as an edit not yet
    // applied.
    roll.cards.playbackStartBarEditor->setText ("9", false);
    roll.panels.mpeDefaultsPanelOpen = true;
    roll.panels.scanAudioPanelOpen = true;
    const double startBar = roll.timeline.loopStartBar;

    for (auto* open : { &roll.panels.saveAsPatternOpen, &roll.panels.noteDesignPanelOpen, &roll.panels.tuningSnapPanelOpen,
                        &roll.panels.stretchPanelOpen, &roll.panels.playbackPanelOpen, &roll.panels.mpeDefaultsPanelOpen,
                        &roll.panels.scanAudioPanelOpen })
    {
        // Checked before each press: if an earlier Escape had closed two cards at once, the later
        // one would already be shut here.
        ASSERT_TRUE (*open);
        EXPECT_TRUE (escape());
        EXPECT_FALSE (*open);
    }

    EXPECT_EQ (roll.timeline.loopStartBar, startBar) << "Escape applies nothing the card held";
    EXPECT_FALSE (processor.panicRequested.load()) << "each Escape closed a card, none stopped the notes";
}

TEST_F (PianoRollEditorKeys, EscapeInACardsTextFieldClosesTheCard)
{
    roll.openPlaybackSettings();
    auto* field = roll.cards.playbackStartBarEditor.get();
    ASSERT_NE (field, nullptr);
    // Calling an empty std::function throws, so the test stops here if no handler is installed.
    ASSERT_TRUE (field->onEscapeKey);

    // The field keeps Escape to itself; its answer closes the card on a later turn.
    field->onEscapeKey();
    // The handler only posts the closing; the card is still open until the pending messages are
    // dispatched.
    EXPECT_TRUE (roll.panels.playbackPanelOpen);
    dispatchPendingMessages();
    EXPECT_FALSE (roll.panels.playbackPanelOpen);
}

TEST_F (PianoRollEditorKeys, EscapeLeavesFullscreenOnceNothingOfTheRollsOwnIsOpen)
{
    bool fullscreen = true;
    int toggles = 0;
    roll.callbacks.isFullscreen = [&fullscreen] { return fullscreen; };
    // The toggle flips the same flag that isFullscreen reads, so the next Escape sees the window's
    // new state, as it would with a real window.
    roll.callbacks.onToggleFullscreen = [&] { fullscreen = ! fullscreen; ++toggles; };
    roll.panels.helpOverlayOpen = true;

    // The roll's own layer first, then the fullscreen window, its notes stopped as ever.
    EXPECT_TRUE (escape());
    EXPECT_FALSE (roll.panels.helpOverlayOpen);
    EXPECT_EQ (toggles, 0);

    // This single press does two things: it leaves fullscreen and requests the stop-all.
    EXPECT_TRUE (escape());
    EXPECT_EQ (toggles, 1);
    EXPECT_FALSE (fullscreen);
    EXPECT_TRUE (processor.panicRequested.load());

    // Out of fullscreen, Escape does not take the window back in.
    EXPECT_TRUE (escape());
    EXPECT_EQ (toggles, 1);
}

TEST_F (PianoRollEditorKeys, EscapeCancelsTheOpenDialogsOneByOneInTheirOrder)
{
    // Each cancel closes its own dialog, as the dialogs do; they were opened in another order.
    std::vector<juce::String> cancelled;

    openCancelling<TuneDialog> (roll.dialogs.tuneDialog, "Tune", cancelled);
    openCancelling<ChopDialog> (roll.dialogs.chopDialog, "Chop", cancelled);
    openCancelling<LFODialog> (roll.dialogs.lfoDialog, "LFO", cancelled);
    openCancelling<UnisonDialog> (roll.dialogs.unisonDialog, "Unison", cancelled);
    openCancelling<StrumDialog> (roll.dialogs.strumDialog, "Strum", cancelled);
    openCancelling<RampDialog> (roll.dialogs.rampDialog, "Ramp", cancelled);
    openCancelling<GrooveDialog> (roll.dialogs.grooveDialog, "Groove", cancelled);
    openCancelling<ArpDialog> (roll.dialogs.arpDialog, "Arp", cancelled);
    openCancelling<QuantizeDialog> (roll.dialogs.quantizeDialog, "Quantize", cancelled);
    openCancelling<SimplifyDialog> (roll.dialogs.simplifyDialog, "Simplify", cancelled);

    // The settings dialogs close by their one button.
    auto join = std::make_unique<JoinSettingsDialog>();
    // The raw pointer is read before the unique_ptr moves into the slot, and stays valid since the
    // object does not move. The callback has another name here, so openCancelling does not fit.
    join->onDone = [&cancelled, dialog = join.get()] { cancelled.push_back ("Join"); dialog->setVisible (false); };
    roll.addAndMakeVisible (*join);
    roll.dialogs.joinSettingsDialog = std::move (join);
    auto scale = std::make_unique<ScaleHighlightDialog>();
    scale->onClose = [&cancelled, dialog = scale.get()] { cancelled.push_back ("Scale"); dialog->setVisible (false); };
    roll.addAndMakeVisible (*scale);
    roll.dialogs.scaleHighlightDialog = std::move (scale);

    // Ten dialogs with a cancel plus the two settings dialogs make 12 presses, one for each; only
    // the 13th finds nothing left and requests the stop-all.
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE (escape());

    EXPECT_EQ (cancelled, (std::vector<juce::String> { "LFO", "Ramp", "Strum", "Chop", "Unison", "Tune", "Groove", "Arp",
                                                       "Quantize", "Simplify", "Join", "Scale" }));
    EXPECT_FALSE (processor.panicRequested.load());
    EXPECT_TRUE (escape());
    EXPECT_TRUE (processor.panicRequested.load());
}

TEST_F (PianoRollEditorKeys, StopAllForgetsThePreviewsWithoutNoteOffsAndWithoutAProcessorEscapeIsUnused)
{
    roll.tools.computerKeyboardMidiOn = true;
    hold ('z');
    // The chord and the audition note are set by hand as if they were sounding, so that the Escape
    // has something to forget.
    roll.stamp.stampPreviewNotes = { 60, 64 };
    roll.stamp.stampPreviewChannels = { 15, 14 };
    roll.stamp.stampAuditionOn = true;
    roll.noteGestures.auditionNote = 62;
    // Throws away what the held z has queued. Anything found after the Escape would then be a
    // message the Escape itself sent.
    preview.drain();

    EXPECT_TRUE (escape());
    EXPECT_TRUE (processor.panicRequested.load());
    EXPECT_TRUE (preview.drain().empty());
    EXPECT_TRUE (roll.keyNotes.heldKeyNotes.empty());
    EXPECT_TRUE (roll.selection.computerKeyboardHeldPitches.empty());
    EXPECT_TRUE (roll.stamp.stampPreviewNotes.empty());
    EXPECT_FALSE (roll.stamp.stampAuditionOn);
    EXPECT_EQ (roll.noteGestures.auditionNote, -1);

    // Only the roll's pointer is cleared. The Escape before has already left nothing open or
    // sounding, so the missing processor is what turns the answer from true to false.
    roll.processor = nullptr;
    EXPECT_FALSE (escape()) << "nothing open and no processor: the window may use it";
}
} // namespace nvtest
