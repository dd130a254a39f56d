/*
 * Drives a real dialog inside a plain parent component, with no window, and checks what it shows
 * and what it asks for. Each test builds an ArpPanel, which collects the previews the dialog hands
 * out; recordAsks also puts a recorder in front of the arpeggiator. Input arrives as knob values
 * with synchronous notification or as mouse events sent straight to the dialog, so its effect can
 * be checked on the next line. The opening preview is different: it waits until the message queue
 * is dispatched.
 */
#include "transforms/ArpDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

// The Arp dialog's own behaviour: its first preview comes by itself, the knobs' labels and steps,
// the strips' presses and the drag by the header, its layout at every scale.

namespace nvtest
{
namespace
{
// One call to the arpeggiator, without its notes. recordAsks fills the fields by position, so
// their order matters: the gate comes last here, although the call passes it before the pattern
// and the seed.
struct Asked
{
    double step = 0.0;
    int noteType = 0, pattern = 0, seed = 0;
    double gate = 0.0;
};

// The dialog with its surroundings. Members are built in declaration order, so the scale object
// exists before the dialog and outlives it. The callbacks capture this, so a panel must stay where
// it was made.
struct ArpPanel
{
    explicit ArpPanel (int scalePercent) : scale (scalePercent)
    {
        // A single 2-beat note, which a step of half a beat divides into four.
        Note chord;
        chord.noteNumber = 60;
        chord.lengthBeats = 2.0;
        dialog.sourceNotes = { chord };
        parent.setBounds (0, 0, 1600, 1200);
        parent.addAndMakeVisible (dialog);
        dialog.setBounds (placeTransformDialog (TransformDialogKind::arpeggiator, parent.getWidth(), parent.getHeight(),
                                                scalePercent / 100.0f));
        dialog.onPreview = [this] (std::vector<Note> notes) { previews.push_back (std::move (notes)); };
    }

    /** Records what the dialog asks of the arpeggiator, and makes the real arpeggio. */
    void recordAsks()
    {
        // The current function is copied first, so the wrapper calls the real arpeggiator and not
        // itself.
        const auto real = dialog.arpeggiator;
        dialog.arpeggiator = [this, real] (const std::vector<Note>& notes, double step, int type, double gate, int pattern, int seed)
        {
            asked.push_back ({ step, type, pattern, seed, gate });
            return real (notes, step, type, gate, pattern, seed);
        };
    }

    ScopedUiScale scale;
    juce::Component parent;
    ArpDialog dialog;
    std::vector<std::vector<Note>> previews;
    std::vector<Asked> asked;
};
} // namespace

TEST (ArpDialog, TheFirstPreviewArrivesWithoutATouch)
{
    ArpPanel panel (100);
    EXPECT_TRUE (panel.previews.empty());

    dispatchPendingMessages();

    ASSERT_FALSE (panel.previews.empty());
    const auto& notes = panel.previews.back();
    ASSERT_EQ (notes.size(), 4u) << "a 2-beat note at 1/8, gate 80 %";
    // The second note starts one 1/8 step in, at half a beat, and sounds for 0.5 * 0.8 = 0.4
    // beats.
    EXPECT_DOUBLE_EQ (notes[1].startBeat, 0.5);
    EXPECT_DOUBLE_EQ (notes[1].lengthBeats, 0.4);
}

TEST (ArpDialog, TheKnobsNameTheirStepsAndTheBarFollowsTheTimeSignature)
{
    ArpPanel panel (100);
    panel.recordAsks();
    // Six eighths of half a beat each make 3 beats, so a bar fixed at 4 beats would fail below.
    panel.dialog.barLengthBeats = 3.0; // 6/8

    // A JUCE slider notifies only when its value changes. Each value set in this test differs from
    // the one before, so asked.back() belongs to the latest setting.
    panel.dialog.rateKnob.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (panel.dialog.rateValue.getText(), "1 Bar");
    EXPECT_EQ (panel.asked.back().step, 3.0);

    const char* const names[] = { "1 Bar", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    const double steps[] = { 3.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };

    // Position 0, the bar, was checked above. From 1 on the step halves each time, 2 / 2^(i - 1)
    // beats: position 3 gives 2 / 4 = 0.5.
    for (int i = 1; i <= 6; ++i)
    {
        panel.dialog.rateKnob.setValue (i, juce::sendNotificationSync);
        EXPECT_EQ (panel.dialog.rateValue.getText(), names[i]);
        EXPECT_EQ (panel.asked.back().step, steps[i]);
    }

    // Trying each whole percent catches a label that truncates: in doubles 0.29 * 100 comes out
    // just under 29.
    for (int percent = 5; percent <= 100; ++percent)
    {
        panel.dialog.gateKnob.setValue (percent, juce::sendNotificationSync);
        EXPECT_EQ (panel.dialog.gateValue.getText(), juce::String (percent) + "%");
        EXPECT_DOUBLE_EQ (panel.asked.back().gate, percent / 100.0);
    }

    // The knob stands at 100 here, so the label reaches 5% only if the 2 is clamped.
    panel.dialog.gateKnob.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (panel.dialog.gateValue.getText(), "5%") << "the knob's range ends at 5";
}

TEST (ArpDialog, SegmentsChooseAndRandDrawsANewSeedOnEveryPress)
{
    ArpPanel panel (100);
    panel.recordAsks();
    int draws = 0;
    // Counted seeds, 1001 and then 1002, make each draw visible in the recorded arguments.
    panel.dialog.drawSeed = [&draws] { return 1000 + ++draws; };

    ToolbarMouse::click (panel.dialog, panel.dialog.typeSegments[2].getCentre().toFloat());
    EXPECT_EQ (panel.dialog.noteType, 2);
    EXPECT_EQ (panel.asked.back().noteType, 2);

    ToolbarMouse::click (panel.dialog, panel.dialog.patternSegments[3].getCentre().toFloat());
    EXPECT_EQ (panel.asked.back().pattern, 3);
    EXPECT_EQ (panel.asked.back().seed, 42) << "only Rand draws";

    // Segment 5 is Rand. The second press finds it already chosen and must still draw and ask
    // again.
    ToolbarMouse::click (panel.dialog, panel.dialog.patternSegments[5].getCentre().toFloat());
    EXPECT_EQ (panel.asked.back().seed, 1001);
    ToolbarMouse::click (panel.dialog, panel.dialog.patternSegments[5].getCentre().toFloat());
    EXPECT_EQ (panel.asked.back().seed, 1002) << "again: a new order";
    EXPECT_EQ (panel.dialog.pattern, 5);
    // Four clicks, four previews: the message queue is not dispatched in this test, so the opening
    // preview is not among them.
    EXPECT_EQ (panel.previews.size(), 4u);
}

TEST (ArpDialog, TheHeaderMovesTheDialogASegmentNever)
{
    ArpPanel panel (100);
    const auto start = panel.dialog.getPosition();

    // The press lands on a segment and starts no header drag, so the move that follows must leave
    // the dialog where it was.
    const auto segment = panel.dialog.patternSegments[1].getCentre().toFloat();
    ToolbarMouse::press (panel.dialog, segment);
    EXPECT_FALSE (panel.dialog.headerDrag.isDragging());
    panel.dialog.mouseDrag (ToolbarMouse::event (panel.dialog, segment + juce::Point<float> (40.0f, 30.0f), ToolbarMouse::left()));
    EXPECT_EQ (panel.dialog.getPosition(), start);
    ToolbarMouse::release (panel.dialog, segment);

    // The same move from a point in the header shifts the dialog by exactly that offset.
    const juce::Point<float> header { 150.0f, 20.0f };
    ToolbarMouse::press (panel.dialog, header);
    EXPECT_TRUE (panel.dialog.headerDrag.isDragging());
    panel.dialog.mouseDrag (ToolbarMouse::event (panel.dialog, header + juce::Point<float> (40.0f, 30.0f), ToolbarMouse::left()));
    EXPECT_EQ (panel.dialog.getPosition(), start + juce::Point<int> (40, 30));
    ToolbarMouse::release (panel.dialog, header);
    EXPECT_FALSE (panel.dialog.headerDrag.isDragging());
}

TEST (ArpDialog, ItsLayoutFollowsTheScale)
{
    struct Case { int percent, width, height, firstRule; };

    // Sizes in pixels: from 100 to 200 percent each one doubles, 158 becoming 316 for the first
    // rule.
    for (const auto& c : { Case { 100, 460, 300, 158 }, Case { 200, 920, 600, 316 } })
    {
        ArpPanel panel (c.percent);
        EXPECT_EQ (panel.dialog.getWidth(), c.width);
        EXPECT_EQ (panel.dialog.getHeight(), c.height);
        EXPECT_EQ (panel.dialog.rulePositions[0], c.firstRule);
        // The right margin is 12 pixels at 100 percent and 24 at 200, so the last segment and
        // Cancel both end at 448 and at 896.
        EXPECT_EQ (panel.dialog.patternSegments.back().getRight(), c.width - 12 * c.percent / 100);
        EXPECT_EQ (panel.dialog.cancelButton.getRight(), c.width - 12 * c.percent / 100);
        EXPECT_EQ (panel.dialog.applyButton.getRight(), panel.dialog.cancelButton.getX() - 6 * c.percent / 100);

        // Lets the pending first preview run before the picture is taken.
        dispatchPendingMessages();
        // Set directly and not by clicks, so the picture shows choices other than the first
        // segments without asking for another preview.
        panel.dialog.pattern = 4;
        panel.dialog.noteType = 1;
        saveComponentSnapshot (panel.dialog, "ArpDialog-s" + juce::String (c.percent / 100));
    }
}
} // namespace nvtest
