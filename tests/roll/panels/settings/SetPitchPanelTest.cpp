/*
 * Opens the Set Pitch card on chosen points or whole notes, types into its editors and confirms or
 * leaves with keys or the mouse, then checks the notes, the undo history and the stored reference.
 * Points are given as pairs of note id and point index, whole notes as ids. Keys sent to an editor
 * take effect only once the pending messages have been dispatched, and the editors are gone when
 * the card closes. Pitches are compared as note number plus the point's offset. An accepted
 * reference stays in roll.scale.tuneSnapHz and fills the field at the next opening.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/settings/SetPitchLayout.h"
#include "roll/panels/settings/TuningSnapLayout.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"

#include <cmath>
#include <optional>

// The Set Pitch card: what its three fields read, what Apply sets, and what it refuses.

namespace nvtest
{
class SetPitchPanel : public RollEditingFixture
{
public:
    SetPitchPanel()
    {
        roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
        // Collects the roll's delayed calls instead of running them, so a test can check the delay
        // without waiting and nothing fires later by itself.
        roll.scheduleAfter = [this] (int ms, std::function<void()> call) { scheduled.emplace_back (ms, std::move (call)); };
    }

    // The scale is fixed at 1, so these rectangles match the card only while the interface is at
    // 100 %.
    SetPitchLayout layout() const { return SetPitchLayout::make (roll.getLocalBounds().toFloat(), 1.0f); }

    /** Return in the field, as a key press; the field answers through the message queue. */
    static void pressReturn (juce::TextEditor& field)
    {
        // The editor only posts a message for Return, so the card has done nothing until the queue
        // is dispatched. That may close the card and delete the field, so the reference must not
        // be used afterwards.
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages();
    }

    /** Opens the card on the points, types into the field of the mode and presses Return there;
        the number of undo steps it left. */
    int applyTyped (const std::set<std::pair<int, int>>& points, const std::set<int>& ids, int mode, const juce::String& text,
                    const juce::String& reference = {})
    {
        // Drops the steps left by adding the notes, so that only what the card does is counted.
        store().clearUndoHistory();
        roll.openSetPitchPanel (points, ids);
        // Sets the mode directly instead of pressing its button. It decides which of the two
        // target fields the card reads.
        roll.cards.setPitchInputMode = mode;

        if (reference.isNotEmpty())
            roll.cards.setPitchReferenceEditor->setText (reference);

        auto& field = mode == 0 ? *roll.cards.setPitchNoteEditor : *roll.cards.setPitchFrequencyEditor;
        field.setText (text);
        pressReturn (field);
        // The card closes on refused text too; a refusal shows only in the missing undo step and
        // the unchanged pitch.
        EXPECT_FALSE (roll.panels.setPitchPanelOpen) << text;

        // The history offers no count here, so everything is undone one step at a time and then
        // redone as often. The caller finds the notes as the card left them.
        int steps = 0;
        while (store().canUndo())
        {
            store().undo();
            ++steps;
        }

        for (int i = 0; i < steps; ++i)
            store().redo();

        return steps;
    }

    // A point stores its offset from the note in semitones: note 60 with a value of 0.5 gives
    // 60.5. The note must exist and have a point at this index, as neither is checked.
    double pointPitch (int id, int index) { return store().findNote (id)->noteNumber + store().findNote (id)->pitchPoints[(size_t) index].value; }

    ScopedCardSettings keep;
    // The delay in milliseconds and the call, in the order the roll asked for them.
    std::vector<std::pair<int, std::function<void()>>> scheduled;
};

//==================================================================================================
TEST_F (SetPitchPanel, TypedNotesSetThePointAndWhatIsNoPitchChangesNothing)
{
    struct Case
    {
        const char* text;
        std::optional<double> pitch;
    };

    // The octave number times 12 gives its C, and the signed number after it is in cents: "C4 +40"
    // is 48 + 0.40 = 48.4, and "Eb3 -20" is 36 + 3 - 0.20 = 38.8. Text with no pitch in it must
    // leave the point at its 60.5.
    const Case cases[] = {
        { "C4 +40", 48.4 },  { "Eb3 -20", 38.8 }, { "g#4+25\xc2\xa2", 56.25 }, { "G#10", 20.0 }, { "Bb3", 71.0 },
        { "H4", std::nullopt }, { "C-1", std::nullopt }, { "", std::nullopt },
    };

    for (const auto& c : cases)
    {
        // Each case gets a note of its own, and only its first point is chosen; the second must
        // stay at -0.5.
        const int id = addNote (60, 0, 1, { { 0.0, 0.5 }, { 1.0, -0.5 } });
        const int steps = applyTyped ({ { id, 0 } }, {}, 0, juce::String::fromUTF8 (c.text));
        EXPECT_EQ (steps, c.pitch.has_value() ? 1 : 0) << c.text;
        EXPECT_NEAR (pointPitch (id, 0), c.pitch.value_or (60.5), 1e-9) << c.text;
        EXPECT_DOUBLE_EQ (store().findNote (id)->pitchPoints[1].value, -0.5) << "a point not chosen keeps its pitch";
        EXPECT_DOUBLE_EQ (store().findNote (id)->pitchPoints[0].time, 0.0);
    }
}

TEST_F (SetPitchPanel, AFrequencyIsReadAgainstTheReferenceAndMustBeAPlayablePitch)
{
    struct Case
    {
        const char* hz;
        const char* reference;
        std::optional<double> pitch;
    };

    // 20 kHz lies above MIDI 127 (135.1): refused like a pitch below 0.
    for (const auto& c : { Case { "440", "440", 69.0 }, Case { "440", "432", 69.0 + 12.0 * std::log2 (440.0 / 432.0) },
                           Case { "261.63", "440", 60.0 }, Case { "20000", "440", std::nullopt },
                           Case { "0", "440", std::nullopt }, Case { "abc", "440", std::nullopt } })
    {
        const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 1.0, 0.0 } });
        // Both points are set in a single undo step.
        EXPECT_EQ (applyTyped ({ { id, 0 }, { id, 1 } }, {}, 1, c.hz, c.reference), c.pitch.has_value() ? 1 : 0) << c.hz;
        // The tolerance is wider than for typed notes because 261.63 Hz is itself rounded and lies
        // a little above 60.
        EXPECT_NEAR (pointPitch (id, 0), c.pitch.value_or (60.0), 1e-3) << c.hz;
        EXPECT_NEAR (pointPitch (id, 1), c.pitch.value_or (60.0), 1e-3) << c.hz;
    }

    // Pins the formula used in the table to a plain number: 440 Hz is about 32 cents above an A of
    // 432 Hz.
    EXPECT_NEAR (69.0 + 12.0 * std::log2 (440.0 / 432.0), 69.3177, 1e-4);
}

TEST_F (SetPitchPanel, WholeNotesTakeTheNearestKeyOrAFlatCurve)
{
    // One note without pitch points and one with a curve, changed together, since the card treats
    // them differently.
    const int plain = addNote (62, 0, 1);
    store().setMicroPitch (plain, 0.2);
    const int curved = addNote (64, 2, 1, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, -1.0 } });

    // The typed pitch is 48.4. The plain note can only take a key, so it goes to 48 and drops the
    // 40 cents; the curved one has each of its points set to 48.4, which flattens the curve but
    // keeps the times. Both changes share one undo step.
    EXPECT_EQ (applyTyped ({}, { plain, curved }, 0, "C4 +40"), 1);
    EXPECT_EQ (store().findNote (plain)->noteNumber, 48);
    EXPECT_DOUBLE_EQ (store().findNote (plain)->microPitch, 0.2) << "its micro-pitch stays";
    EXPECT_TRUE (store().findNote (plain)->pitchPoints.empty());

    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (pointPitch (curved, i), 48.4, 1e-9);

    EXPECT_DOUBLE_EQ (store().findNote (curved)->pitchPoints[1].time, 0.5);
}

TEST_F (SetPitchPanel, OnlyTheTargetFieldsApplyOnReturnAndTheReferenceIsKept)
{
    const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    roll.openSetPitchPanel ({ { id, 0 } }, {});
    ASSERT_EQ (scheduled.size(), 1u);
    EXPECT_EQ (scheduled.front().first, 50) << "the note field takes the keys 50 ms later, on the roll's clock";

    // Return in the reference field applies nothing and keeps the card open.
    roll.cards.setPitchReferenceEditor->setText ("415");
    // A valid pitch is waiting in the note field, so the missing undo step shows that Return in
    // the reference field did not apply it.
    roll.cards.setPitchNoteEditor->setText ("A5");
    pressReturn (*roll.cards.setPitchReferenceEditor);
    EXPECT_TRUE (roll.panels.setPitchPanelOpen);
    EXPECT_FALSE (store().canUndo());

    pressReturn (*roll.cards.setPitchNoteEditor);
    EXPECT_FALSE (roll.panels.setPitchPanelOpen);
    // A5 is 60 + 9 = 69. A typed note does not depend on the reference, but the 415 typed earlier
    // is stored along with it.
    EXPECT_NEAR (pointPitch (id, 0), 69.0, 1e-9);
    EXPECT_DOUBLE_EQ (roll.scale.tuneSnapHz, 415.0);
    EXPECT_EQ (TuningSnapLayout::referenceText (roll.scale.tuneSnapHz), "Reference:  A = 415.0 Hz");

    // The next opening starts from it; a reference that is no positive number is ignored.
    roll.openSetPitchPanel ({ { id, 0 } }, {});
    EXPECT_EQ (roll.cards.setPitchReferenceEditor->getText(), "415.0");
    // The point now lies at 69, the reference A itself, so its frequency reads as the reference,
    // with two decimals instead of one.
    EXPECT_EQ (roll.cards.setPitchFrequencyEditor->getText(), "415.00");
    roll.cards.setPitchReferenceEditor->setText ("0");
    pressReturn (*roll.cards.setPitchNoteEditor);
    EXPECT_DOUBLE_EQ (roll.scale.tuneSnapHz, 415.0);
}

TEST_F (SetPitchPanel, EscapeInAnyOfItsFieldsClosesItWithoutApplying)
{
    const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 1.0, 0.0 } });

    // Pointers to members rather than to the editors, because the editors are gone after each
    // close and must be looked up again at the next opening.
    for (auto field : { &RollCardState::setPitchNoteEditor, &RollCardState::setPitchFrequencyEditor,
                        &RollCardState::setPitchReferenceEditor })
    {
        roll.openSetPitchPanel ({ { id, 0 } }, {});
        store().clearUndoHistory();
        (roll.cards.*field)->setText ("A5");
        (roll.cards.*field)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        dispatchPendingMessages();
        EXPECT_FALSE (roll.panels.setPitchPanelOpen);
        EXPECT_EQ (roll.cards.*field, nullptr);
        EXPECT_FALSE (store().canUndo());
        EXPECT_NEAR (pointPitch (id, 0), 60.0, 1e-9);
    }
}

TEST_F (SetPitchPanel, IsDrawnOverTheRollAndAnswersItsPresses)
{
    const int id = addNote (64, 0, 1, { { 0.0, 0.25 }, { 1.0, 0.25 } });
    const auto unveiled = roll.createComponentSnapshot (roll.getLocalBounds());
    roll.openSetPitchPanel ({ { id, 0 } }, {});
    const auto l = layout();

    const auto image = saveComponentSnapshot (roll, "set-pitch-panel");
    // The note and frequency editors share one slot in the layout, and only the one belonging to
    // the current mode is visible.
    EXPECT_EQ (roll.cards.setPitchNoteEditor->getBounds(), l.targetField.toNearestInt());
    EXPECT_TRUE (roll.cards.setPitchNoteEditor->isVisible());
    EXPECT_FALSE (roll.cards.setPitchFrequencyEditor->isVisible());
    EXPECT_EQ (roll.cards.setPitchReferenceEditor->getBounds(), l.referenceField.toNearestInt());
    EXPECT_LT (image.getPixelAt (40, 300).getBrightness(), unveiled.getPixelAt (40, 300).getBrightness()) << "the roll is dimmed";

    // The Frequency button shows its field in the same place; a press on nothing changes nothing.
    mouse.click (l.frequencyMode.getCentreX(), l.frequencyMode.getCentreY());
    EXPECT_EQ (roll.cards.setPitchInputMode, 1);
    saveComponentSnapshot (roll, "set-pitch-panel-frequency");
    EXPECT_TRUE (roll.cards.setPitchFrequencyEditor->isVisible());
    EXPECT_FALSE (roll.cards.setPitchNoteEditor->isVisible());
    EXPECT_EQ (roll.cards.setPitchFrequencyEditor->getBounds(), l.targetField.toNearestInt());
    // A spot inside the card but off its controls, where a press must neither close it nor reach
    // the roll.
    mouse.click (l.card.getX() + 8.0f, l.card.getBottom() - 60.0f);
    EXPECT_TRUE (roll.panels.setPitchPanelOpen);

    roll.cards.setPitchFrequencyEditor->setText ("440");
    mouse.click (l.apply.getCentreX(), l.apply.getCentreY());
    EXPECT_FALSE (roll.panels.setPitchPanelOpen);
    // 440 Hz against the reference of 440 is 69, stored as the offset 69 - 64 = 5 from the note.
    EXPECT_NEAR (store().findNote (id)->pitchPoints[0].value, 5.0, 1e-9);

    // Cancel and a press outside close it without a change.
    for (const auto at : { l.cancel.getCentre(), juce::Point<float> (3.0f, 3.0f) })
    {
        store().clearUndoHistory();
        roll.openSetPitchPanel ({ { id, 0 } }, {});
        // A valid pitch is typed first, so that closing would have something to apply if it did so
        // by mistake.
        roll.cards.setPitchNoteEditor->setText ("C2");
        mouse.click (at.x, at.y);
        EXPECT_FALSE (roll.panels.setPitchPanelOpen);
        EXPECT_EQ (roll.cards.setPitchNoteEditor, nullptr);
        EXPECT_FALSE (store().canUndo());
    }

    EXPECT_EQ (notes().size(), 1u) << "no press reached the Pencil";
}
} // namespace nvtest

namespace nvtest
{
TEST_F (SetPitchPanel, IsReachedFromThePointMenuOfAPointTheMouseAdded)
{
    std::function<void (int)> answer;
    // Keeps the menu's callback instead of showing a menu, so the test can answer as the user
    // would. It writes to a local by reference and is therefore usable only while this test runs.
    roll.menuPresenter = [&answer] (juce::PopupMenu, const juce::PopupMenu::Options&, std::function<void (int)> a)
    { answer = std::move (a); };

    // A note drawn with a Pencil click, a point Alt-clicked into its middle with the Point tool.
    mouse.click (xAt (1.05), yAt (64));
    ASSERT_EQ (notes().size(), 1u);
    const auto drawn = notes().front();
    // Taken from the note as stored rather than from the clicked beat, so the middle is right
    // whatever start and length the Pencil gave it.
    const double middleBeat = drawn.startBeat + 0.5 * drawn.lengthBeats;
    roll.tools.currentTool = RollToolState::pointTool;
    mouse.click (xAt (middleBeat), yAt (64), juce::ModifierKeys (juce::ModifierKeys::altModifier));

    const auto pointed = notes().front();
    int middle = -1;

    // Point times run from 0 to 1 over the note's length, so 0.5 is the middle. The margin of 0.02
    // allows for a click landing on a whole pixel.
    for (size_t i = 0; i < pointed.pitchPoints.size(); ++i)
        if (std::abs (pointed.pitchPoints[i].time - 0.5) < 0.02)
            middle = (int) i;

    ASSERT_GE (middle, 0) << "the Alt-click put a point in the middle";

    // A right-click on it, "Set Pitch...", "C4 +40" and Return.
    mouse.press (xAt (middleBeat), yAt (64), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (xAt (middleBeat), yAt (64));
    ASSERT_TRUE (answer != nullptr) << "the point menu opened";
    // The number is the id of the chosen menu item and must stay in step with "Set Pitch..." in
    // the point menu.
    answer (2);
    ASSERT_TRUE (roll.panels.setPitchPanelOpen);
    roll.cards.setPitchNoteEditor->setText ("C4 +40");
    pressReturn (*roll.cards.setPitchNoteEditor);

    // Read again from the store, as the copies taken above still hold the old pitch. On note 64
    // the point's offset would now be 48.4 - 64 = -15.6.
    const auto set = notes().front();
    EXPECT_NEAR (set.noteNumber + set.pitchPoints[(size_t) middle].value, 48.4, 1e-9);
}
} // namespace nvtest
