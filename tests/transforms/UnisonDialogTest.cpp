/*
 * Puts a UnisonDialog on a parent, keeps each stack of notes it hands to onPreview, and checks
 * those stacks together with its knobs, texts and areas. The first stack comes through the message
 * queue, so every test pumps the queue before it changes anything. From then on a knob move, an
 * accepted typed value or a unit press rebuilds the stack within the call, and the newest one is
 * at the back of previews.
 */
#include "transforms/UnisonDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

// The Unison dialog on its own: its first stack, units, detents, typed values, the empty stack's
// greyed Apply, the spread view and its layout.

namespace nvtest
{
namespace
{
// The source note gets its pitch after the dialog is built but before the first pump, early enough
// for the first stack to use it. The scale is declared ahead of the dialog because the dialog must
// be built under it.
struct UnisonPanel
{
    explicit UnisonPanel (int scalePercent = 100) : scale (scalePercent)
    {
        parent.setBounds (0, 0, 1600, 1200);
        parent.addAndMakeVisible (dialog);
        dialog.sourceNote.noteNumber = 62;
        dialog.setBounds (placeTransformDialog (TransformDialogKind::unison, parent.getWidth(), parent.getHeight(),
                                                scalePercent / 100.0f));
        dialog.onPreview = [this] (std::vector<Note> notes) { previews.push_back (std::move (notes)); };
    }

    ScopedUiScale scale;
    juce::Component parent;
    UnisonDialog dialog;
    std::vector<std::vector<Note>> previews;
};

// A note without pitch points is not bent, so it counts as 0 semitones.
double firstValue (const Note& note)
{
    return note.pitchPoints.empty() ? 0.0 : note.pitchPoints.front().value;
}
} // namespace

TEST (UnisonDialog, TheFirstStackArrivesByItselfWithThreeVoices)
{
    UnisonPanel panel;
    EXPECT_TRUE (panel.previews.empty());

    dispatchPendingMessages();

    ASSERT_FALSE (panel.previews.empty());
    // The voices run from low to high: the outer two are bent by -2 and +2 semitones through their
    // pitch points, and the middle one has the source's note number.
    const auto& stack = panel.previews.back();
    ASSERT_EQ (stack.size(), 3u);
    EXPECT_EQ (firstValue (stack[0]), -2.0);
    EXPECT_EQ (firstValue (stack[2]), 2.0);
    EXPECT_EQ (stack[1].noteNumber, 62);
    EXPECT_EQ (panel.dialog.voicesValue.getText(), "3");
    EXPECT_EQ (panel.dialog.detuneValue.getText(), "2.00 st");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the 2 of 2.00 would become part of the escape.
    EXPECT_EQ (panel.dialog.spreadCaption(), juce::String (juce::CharPointer_UTF8 ("3 VOICES   \xc2\xb1" "2.00 ST")));
}

TEST (UnisonDialog, CentsAndSemitonesConvertAndTheSameUnitOnlyRebuilds)
{
    UnisonPanel panel;
    dispatchPendingMessages();
    const auto builds = panel.previews.size();

    ToolbarMouse::click (panel.dialog, panel.dialog.centsArea.getCentre().toFloat());
    EXPECT_TRUE (panel.dialog.centsMode);
    EXPECT_EQ (panel.dialog.detuneKnob.getValue(), 200.0);
    EXPECT_EQ (panel.dialog.detuneValue.getText(), "200 c");
    EXPECT_EQ (panel.dialog.getDetuneSemitones(), 2.0);
    EXPECT_EQ (panel.dialog.spreadCaption(), juce::String (juce::CharPointer_UTF8 ("3 VOICES   \xc2\xb1" "200 C")));
    EXPECT_EQ (firstValue (panel.previews.back()[0]), -2.0) << "the same stack in other units";

    // A second press must not multiply by 100 again. It still announces a stack, so the two
    // presses add two to the count.
    ToolbarMouse::click (panel.dialog, panel.dialog.centsArea.getCentre().toFloat());
    EXPECT_EQ (panel.dialog.detuneKnob.getValue(), 200.0);
    EXPECT_EQ (panel.previews.size(), builds + 2) << "the unit in force: a rebuild, no change";

    ToolbarMouse::click (panel.dialog, panel.dialog.semitonesArea.getCentre().toFloat());
    EXPECT_EQ (panel.dialog.detuneKnob.getValue(), 2.0);
    EXPECT_EQ (panel.dialog.detuneValue.getText(), "2.00 st");
}

TEST (UnisonDialog, DragsSnapToWholeSemitonesUnlessAltOrTyped)
{
    UnisonPanel panel;
    dispatchPendingMessages();
    auto& knob = panel.dialog.detuneKnob;
    bool alt = false;
    knob.isAltHeld = [&alt] { return alt; };

    // A drag snaps within a tenth of a semitone: 1.93 is 0.07 from 2, while 1.85 is 0.15 away and
    // stays. In doubles 2.0 - 1.9 comes out slightly above 0.1, so a bare comparison with 0.1
    // would miss the edge.
    EXPECT_EQ (knob.snapValue (1.93, juce::Slider::absoluteDrag), 2.0);
    EXPECT_EQ (knob.snapValue (1.9, juce::Slider::absoluteDrag), 2.0) << "the window is inclusive";
    EXPECT_EQ (knob.snapValue (1.85, juce::Slider::absoluteDrag), 1.85);
    EXPECT_EQ (knob.snapValue (1.93, juce::Slider::notDragging), 1.93);
    alt = true;
    EXPECT_EQ (knob.snapValue (1.93, juce::Slider::absoluteDrag), 1.93);
    alt = false;

    panel.dialog.setCentsMode (true);
    // In cents the detents are the whole hundreds: 1193 is 7 away from 1200 and snaps, 188 is 12
    // away from 200 and stays.
    EXPECT_EQ (knob.snapValue (1193.0, juce::Slider::velocityDrag), 1200.0);
    EXPECT_EQ (knob.snapValue (188.0, juce::Slider::absoluteDrag), 188.0);
    panel.dialog.setCentsMode (false);

    // Typed text is read in the unit in force, hence the return to semitones just before. It is
    // not a drag, so 1.93 stays off the detent.
    panel.dialog.detuneValue.setText ("1.93", juce::sendNotificationSync);
    EXPECT_EQ (knob.getValue(), 1.93);
}

TEST (UnisonDialog, TypedValuesAreReadOrPutBack)
{
    UnisonPanel panel;
    dispatchPendingMessages();

    for (const char* typed : { "3.5 st", "3.5st", "3.5", " 3.5  ST " })
    {
        // Moves the knob off 3.5 each round; otherwise a text that was not read would pass on the
        // value left by the one before.
        panel.dialog.detuneKnob.setValue (1.0, juce::sendNotificationSync);
        panel.dialog.detuneValue.setText (typed, juce::sendNotificationSync);
        EXPECT_EQ (panel.dialog.detuneKnob.getValue(), 3.5) << typed;
        EXPECT_EQ (panel.dialog.detuneValue.getText(), "3.50 st") << typed;
    }

    panel.dialog.detuneValue.setText ("lots", juce::sendNotificationSync);
    EXPECT_EQ (panel.dialog.detuneValue.getText(), "3.50 st") << "unreadable: the value comes back";
    panel.dialog.detuneValue.setText ("40", juce::sendNotificationSync);
    EXPECT_EQ (panel.dialog.detuneKnob.getValue(), 12.0) << "clamped to the range";

    // Unlike the detune, which was clamped from 40 to 12, a voice count that is not accepted is
    // dropped and the stack keeps its 3 voices.
    panel.dialog.voicesValue.setText ("12", juce::sendNotificationSync);
    EXPECT_EQ (panel.dialog.getVoices(), 3);
    EXPECT_EQ (panel.dialog.voicesValue.getText(), "12") << "ignored, left until the knob moves";
    panel.dialog.voicesValue.setText ("5", juce::sendNotificationSync);
    EXPECT_EQ (panel.dialog.getVoices(), 5);
    EXPECT_EQ (panel.previews.back().size(), 5u);
}

TEST (UnisonDialog, AnEmptyStackGreysApplyUntilTheDetuneIsRaised)
{
    UnisonPanel panel;
    dispatchPendingMessages();
    int applied = 0, cancelled = 0;
    panel.dialog.onApply = [&applied] { ++applied; };
    panel.dialog.onCancel = [&cancelled] { ++cancelled; };

    // Without detune the stack is empty although the voice count is still 3. The empty list is
    // announced too, so the owner does not go on holding the previous stack.
    panel.dialog.detuneKnob.setValue (0.0, juce::sendNotificationSync);
    EXPECT_TRUE (panel.previews.back().empty());
    EXPECT_FALSE (panel.dialog.applyButton.isEnabled());
    panel.dialog.applyButton.pointerReleased ({ 4.0f, 4.0f });
    EXPECT_EQ (applied, 0);
    // Has to be taken while the detune is 0: the same pixel of the Apply button is compared again
    // after the detune is raised.
    const auto greyed = saveComponentSnapshot (panel.dialog, "UnisonDialog-empty");

    panel.dialog.cancelButton.pointerReleased ({ 4.0f, 4.0f });
    EXPECT_EQ (cancelled, 1);

    panel.dialog.detuneKnob.setValue (0.5, juce::sendNotificationSync);
    EXPECT_TRUE (panel.dialog.applyButton.isEnabled());
    panel.dialog.applyButton.pointerReleased ({ 4.0f, 4.0f });
    EXPECT_EQ (applied, 1);
    const auto lit = saveComponentSnapshot (panel.dialog, "UnisonDialog-raised");
    const auto centre = panel.dialog.applyButton.getBounds().getCentre();
    EXPECT_NE (greyed.getPixelAt (centre.x, centre.y), lit.getPixelAt (centre.x, centre.y)) << "greyed, then lit again";
}

TEST (UnisonDialog, TheHeaderMovesThePanelAndTheUnitSwitchNeverDoes)
{
    UnisonPanel panel;
    dispatchPendingMessages();
    const auto start = panel.dialog.getPosition();

    const juce::Point<float> header (150.0f, 43.0f);
    ToolbarMouse::press (panel.dialog, header);
    panel.dialog.mouseDrag (ToolbarMouse::event (panel.dialog, header + juce::Point<float> (25.0f, 15.0f), ToolbarMouse::left()));
    ToolbarMouse::release (panel.dialog, header);
    EXPECT_EQ (panel.dialog.getPosition(), start + juce::Point<int> (25, 15));
    EXPECT_FALSE (panel.dialog.centsMode);

    // If this press started a header drag, a small movement while switching units would shift the
    // whole panel.
    const auto cents = panel.dialog.centsArea.getCentre().toFloat();
    ToolbarMouse::press (panel.dialog, cents);
    EXPECT_FALSE (panel.dialog.headerDrag.isDragging());
    ToolbarMouse::release (panel.dialog, cents);
}

TEST (UnisonDialog, ItLooksRightInCentsAtEveryScale)
{
    for (const int percent : { 100, 200 })
    {
        UnisonPanel panel (percent);
        dispatchPendingMessages();
        // An odd count puts one voice in the middle of the spread view, where the pixel check at
        // the end expects its bar.
        panel.dialog.voicesKnob.setValue (5, juce::sendNotificationSync);
        panel.dialog.setCentsMode (true);

        const float s = percent / 100.0f;
        EXPECT_EQ (panel.dialog.getHeight(), (int) (349 * s));
        EXPECT_EQ (panel.dialog.spreadArea, juce::Rectangle<int> ((int) (12 * s), (int) (235 * s), panel.dialog.getWidth() - (int) (24 * s), (int) (64 * s)));
        EXPECT_EQ (panel.dialog.cancelButton.getRight(), panel.dialog.getWidth() - (int) (12 * s));
        EXPECT_EQ (panel.dialog.semitonesArea.getRight(), panel.dialog.getWidth() / 2);

        const auto image = saveComponentSnapshot (panel.dialog, "UnisonDialog-cents-s" + juce::String (percent / 100));
        const auto spread = panel.dialog.spreadArea;
        EXPECT_NE (image.getPixelAt (spread.getCentreX(), spread.getBottom() - (int) (30 * s)),
                   image.getPixelAt (spread.getX() + 4, spread.getBottom() - (int) (30 * s)))
            << "the centre voice's bar";
    }
}
} // namespace nvtest
