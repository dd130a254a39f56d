/*
 * Checks the roll's smaller pieces of state one at a time on the shared editing fixture, mostly by
 * calling a setter and reading back the getter, the public field or the repaint count. Several
 * tests turn on which copy of the data counts: the note store, the roll's cached notes, or the
 * live groove settings that have to be pulled from the store after an undo. The rest pin down
 * limits and fallbacks, such as a full voice trail, a clamped bend range and an absent processor.
 */
#include "roll/editing/RollEditingFixture.h"

// The view, tool and scale values the document mirrors, the live voice trail, the selection's
// span, the groove mirror, the bend resolution and the small layout services.

namespace nvtest
{
using PianoRollEditorViewState = RollEditingFixture;

TEST_F (PianoRollEditorViewState, TheDocumentsValuesGoInAndOutThroughTheAccessors)
{
    const int id = store().createNote (60, 1.0, 1.0);   // not yet in the roll's copy

    // The values here and below are exact in binary, so they can be compared for equality after
    // passing through float or double.
    roll.setView (3.5f, 40.0f, 4.0f, 2.5f);
    EXPECT_EQ (roll.getScrollX(), 3.5f);
    EXPECT_EQ (roll.getScrollY(), 40.0f);
    EXPECT_EQ (roll.getZoomX(), 4.0f);
    EXPECT_EQ (roll.getZoomY(), 2.5f);
    EXPECT_NE (roll.findCachedNote (id), nullptr) << "a new view follows the store";

    roll.setTool (RollToolState::stampTool);
    roll.setToolSubState (2);
    roll.setCleanUi (true);
    roll.setRampDepth (-3.0);
    roll.setRampTime (0.5);
    roll.setRampExtend (true);
    roll.setRampAtEnd (true);
    roll.setStrumAmount (0.25);
    roll.setStrumDirection (2);
    roll.setStrumKeep (false);
    roll.setNoteLength (0.5);
    roll.setKeyboardOctave (5);
    roll.setScaleLock (true);
    roll.setScalePredictor (true);

    EXPECT_EQ (roll.getTool(), RollToolState::stampTool);
    EXPECT_EQ (roll.getToolSubState(), 2);
    EXPECT_TRUE (roll.getCleanUi());
    EXPECT_EQ (roll.getRampDepth(), -3.0);
    EXPECT_EQ (roll.getRampTime(), 0.5);
    EXPECT_TRUE (roll.getRampExtend() && roll.getRampAtEnd());
    EXPECT_EQ (roll.getStrumAmount(), 0.25);
    EXPECT_EQ (roll.getStrumDirection(), 2);
    EXPECT_FALSE (roll.getStrumKeep());
    EXPECT_EQ (roll.getNoteLength(), 0.5);
    EXPECT_EQ (roll.getKeyboardOctave(), 5);
    EXPECT_TRUE (roll.getScaleLock() && roll.getScalePredictor());

    const int before = repaintCount;
    roll.setScaleHighlight (1, 7, 11);
    EXPECT_EQ (roll.getScaleHighlight(), 1);
    EXPECT_EQ (roll.getScaleRoot(), 7);
    EXPECT_EQ (roll.getScaleMode(), 11);
    EXPECT_EQ (roll.getScaleMask(), 0x4E9);
    // Asks only for at least one repaint, so a change that needs several still passes.
    EXPECT_GT (repaintCount, before);
    roll.setScaleHighlight (0, 7, 11);
    EXPECT_EQ (roll.getScaleHighlight(), 0);

    roll.view.expressionPanelOpen = true;
    roll.view.expressionLaneKind = 3;
    EXPECT_TRUE (roll.isExpressionPanelOpen());
    EXPECT_EQ (roll.getExpressionTarget(), 3);
}

TEST_F (PianoRollEditorViewState, ANewRoutingKindUnroutesTheOlderPointsAndAFullTrailDropsNewPoints)
{
    roll.clearVoiceTrail (1);
    EXPECT_EQ (roll.voice.voiceTrailRoutingKind, 1);

    roll.appendVoiceTrailPoint (0.5, 60.0f, 60.2f, 0.4f, 1, 0.9f, 0.5f, 0.5f);
    roll.appendVoiceTrailPoint (0.6, 60.0f, 60.3f, 0.5f, 1, 0.9f, 0.5f, 0.5f);
    // The kind changes from 1 to 3 here. The two earlier points stay in the trail, but their
    // routed values belong to the old kind and are reset to -1.
    roll.appendVoiceTrailPoint (0.7, 62.0f, 61.8f, 0.8f, 3, 0.8f, 0.4f, 0.6f);

    // A reference to the live vector, so the checks after clearing and refilling see the current
    // points.
    const auto& trail = roll.voice.voiceTrail;
    ASSERT_EQ (trail.size(), 3u);
    EXPECT_EQ (trail[0].routedValue, -1.0f);
    EXPECT_EQ (trail[1].routedValue, -1.0f);
    EXPECT_EQ (trail[2].routedValue, 0.8f);
    EXPECT_EQ (trail[2].beat, 0.7f);
    EXPECT_EQ (trail[2].voicePitch, 61.8f);
    EXPECT_EQ (trail[2].pan, 0.6f);
    EXPECT_EQ (roll.voice.voiceTrailRoutingKind, 3);

    roll.clearVoiceTrail (-1);
    EXPECT_TRUE (trail.empty());

    // The loop runs to the limit inclusive, giving 8193 appends with indices 0 to 8192. The last
    // point kept is index 8191, so a full trail keeps its oldest points and refuses the newest.
    for (int i = 0; i <= RollVoiceTrailState::kMaxTrailPoints; ++i)
        roll.appendVoiceTrailPoint (i * 0.01, 60.0f, 60.0f, -1.0f, -1, 1.0f, 0.5f, 0.5f);

    ASSERT_EQ (trail.size(), 8192u);
    EXPECT_EQ (trail.back().beat, static_cast<float> (8191 * 0.01)) << "the 8193rd point is dropped";
}

TEST_F (PianoRollEditorViewState, TheVoiceMarkerRepaintsOnlyWhenItMoves)
{
    roll.setVoicePitchIndicator (60.0f, 60.4f);
    const int afterFirst = repaintCount;
    EXPECT_EQ (roll.voice.voicePitchMarker[0], 60.0f);
    EXPECT_EQ (roll.voice.voicePitchMarker[1], 60.4f);

    roll.setVoicePitchIndicator (60.0f, 60.4f);
    EXPECT_EQ (repaintCount, afterFirst);

    // One of the two pitches moving is enough, and it costs exactly one repaint.
    roll.setVoicePitchIndicator (60.0f, 60.5f);
    EXPECT_EQ (repaintCount, afterFirst + 1);
}

TEST_F (PianoRollEditorViewState, TheSelectionsSpanComesFromTheSelectedNotesInTheStore)
{
    const int a = addNote (60, 1.0, 1.0);
    const int b = addNote (64, 4.0, 2.0);
    // This note covers beats 0 to 9. If the focus counted, the span would come out as 0 to 9
    // instead of 1 to 6.
    const int unselected = addNote (67, 0.0, 9.0);
    // Listed latest first, so the span cannot simply be taken from the first and last ids.
    roll.selection.selectedNoteIds = { b, a };
    roll.selection.focusNoteId = unselected;   // the focus alone does not count here

    double start = -1.0, end = -1.0;
    ASSERT_TRUE (roll.getSelectionTimeRange (start, end));
    EXPECT_EQ (start, 1.0);
    EXPECT_EQ (end, 6.0);

    // Deleted in the store but still in the roll's copy: the store decides.
    store().removeNote (a);
    store().removeNote (b);
    // Values no range would give, to show that a failed query leaves both outputs untouched.
    start = end = -7.0;
    EXPECT_FALSE (roll.getSelectionTimeRange (start, end));
    EXPECT_EQ (start, -7.0);
    EXPECT_EQ (end, -7.0);
}

TEST_F (PianoRollEditorViewState, AGrooveWithNothingToMoveIsStoredInactiveAndAnUndoBringsTheLastOneBack)
{
    // Enabled and with an amount, but with neither swing nor tighten set. The store treats that as
    // inactive, while the roll's live settings keep the user's switch on.
    GrooveSettings flat;
    flat.enabled = true;
    flat.amount = 0.5f;
    roll.applyGrooveSettings (flat);
    EXPECT_FALSE (store().grooveActive);
    EXPECT_TRUE (roll.tools.grooveSettings.enabled);

    GrooveSettings swung;
    swung.enabled = true;
    swung.swing = 0.3f;
    swung.tighten = 0.2f;
    swung.stepsPerBeat = 3;
    roll.applyGrooveSettings (swung);
    EXPECT_TRUE (store().grooveActive);
    EXPECT_EQ (store().grooveSwing, 0.3f);
    EXPECT_EQ (store().grooveTighten, 0.2f);
    EXPECT_EQ (store().grooveStepsPerBeat, 3);

    // Saves the store while the swung groove is active, so the undo below has that groove to
    // return to.
    store().pushUndo();
    roll.applyGrooveSettings (GrooveSettings {});
    EXPECT_FALSE (store().grooveActive);

    store().undo();
    // The undo restores the store only. Without this pull the live settings would still be the
    // defaults applied just before.
    roll.pullGrooveFromStore();
    const auto& live = roll.tools.grooveSettings;
    EXPECT_TRUE (live.enabled);
    EXPECT_EQ (live.swing, 0.3f);
    EXPECT_EQ (live.tighten, 0.2f);
    EXPECT_EQ (live.stepsPerBeat, 3);
}

TEST_F (PianoRollEditorViewState, BendUnitsFollowTheClampedRange)
{
    // The range is clamped to 1 to 96 semitones before dividing: 200 counts as 96, while 0 and -5
    // count as 1, which also avoids a division by zero.
    const struct { int range; double units; } cases[] = {
        { 200, 8192.0 / 96.0 }, { 96, 8192.0 / 96.0 }, { 48, 8192.0 / 48.0 }, { 24, 8192.0 / 24.0 },
        { 1, 8192.0 }, { 0, 8192.0 }, { -5, 8192.0 },
    };

    for (const auto& c : cases)
    {
        processor.mpePitchBendRange = c.range;
        EXPECT_EQ (roll.getBendUnitsPerSemitone(), c.units) << "range " << c.range;
    }

    // Without a processor to ask, a range of 48 semitones is assumed.
    roll.processor = nullptr;
    EXPECT_EQ (roll.getBendUnitsPerSemitone(), 8192.0 / 48.0);
}

TEST_F (PianoRollEditorViewState, ThePlaybackBoxSitsAboveTheBottomAndThePanelSettlesAtItsEnds)
{
    // Both sizes end 8 px above the bottom of the 600 px roll: 492 + 100 and 570 + 22 are both
    // 592. Expanding therefore grows the box upwards.
    roll.cards.playbackBoxExpanded = true;
    EXPECT_EQ (roll.getPlaybackModeBoxBounds(), juce::Rectangle<int> (283, 600 - 108, 280, 100));
    roll.cards.playbackBoxExpanded = false;
    EXPECT_EQ (roll.getPlaybackModeBoxBounds(), juce::Rectangle<int> (283, 600 - 30, 280, 22));

    // Settled means the animation is exactly at the end that matches the open flag. Open at 0.999
    // is still moving, and open at 0 has only just begun.
    const struct { bool open; float fraction; bool settled; } cases[] = {
        { false, 0.0f, true }, { true, 1.0f, true }, { true, 0.999f, false }, { false, 0.001f, false },
        { true, 0.0f, false }, { false, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        roll.view.expressionPanelOpen = c.open;
        roll.view.expressionPanelAnim = c.fraction;
        EXPECT_EQ (roll.isExpressionPanelSettled(), c.settled) << c.open << " " << c.fraction;
    }
}
} // namespace nvtest
