/*
 * One table describes every session as four steps: open, preview with a number k, cancel and
 * apply. For each entry the test builds the same six notes, writes them out as text, drives the
 * dialog through its own members and callbacks, and compares the text again. The first round ends
 * in Cancel and the second in Apply followed by one undo, each on a freshly built sketch. The
 * dialogs belong to the roll while the text comes from the store, so a preview that was not fully
 * taken back shows up in the comparison.
 */
#include "io/PluginStateNotes.h"
#include "io/PluginStateTestSupport.h"
#include "model/NoteStore.h"
#include "roll/commands/LfoSessionFixture.h"
#include "roll/commands/RollNoteMenu.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/RollTestRig.h"
#include "support/MessageQueue.h"
#include "support/TempUserFolder.h"
#include "transforms/ArpDialog.h"
#include "transforms/ChopDialog.h"
#include "transforms/QuantizeDialog.h"
#include "transforms/RampDialog.h"
#include "transforms/StrumDialog.h"
#include "transforms/TuneDialog.h"
#include "transforms/UnisonDialog.h"
#include "transforms/lfo_groove_tuning/GrooveDialog.h"

#include <gtest/gtest.h>

#include <functional>

// Every transform session on chords of curved notes (scoops, falls, an LFO, pressure and slide)
// gives the sketch back byte for byte, as the state writes it: five previews then Cancel, and
// Apply then one undo. A session that leaves an ulp behind, or a curve point clamped by a span
// change, shows here as a different byte.

namespace nvtest
{
namespace
{
Note note (int noteNumber, double start, double length, CurvePointList pitch = {})
{
    Note n;
    n.noteNumber = noteNumber;
    n.startBeat = start;
    n.lengthBeats = length;
    n.velocity = 96;
    n.pitchPoints = std::move (pitch);
    return n;
}

// The flag goes with the points, so the note carries its pressure as edited data.
Note withPressure (Note n, CurvePointList pressure)
{
    n.pressurePoints = std::move (pressure);
    n.pressureEdited = true;
    return n;
}
} // namespace

class TransformSessionsRoundTrip : public ::testing::Test
{
public:
    TransformSessionsRoundTrip()
    {
        rig = std::make_unique<RollTestRig> (store);
        roll().sessions.openUnpaintedDialogs = true;
    }

    // The roll goes first and the messages it may have left are run afterwards, while the store
    // and the user folder still exist.
    ~TransformSessionsRoundTrip() override
    {
        rig.reset();
        dispatchPendingMessages();
    }

    PianoRollEditor& roll() { return rig->roll; }

    // Gives null when the slot is empty or holds another type. The session steps below dereference
    // the result directly, so they may run only after open has filled the slot.
    template <typename Dialog>
    Dialog* dialog (TransformDialogKind kind)
    {
        return dynamic_cast<Dialog*> (roll().getDialogSlot (kind).get());
    }

    /** The notes as the document writes them. */
    juce::String sketch() const
    {
        return writtenText ([this] (PluginStateWriter& w) { PluginStateNotes::write (w, store.shareNotes()); });
    }

    /** Two chords: a scoop from a semitone below with pressure, a fall, a note under a pitch LFO
        with slide; then a plain root, a bent note with micro-pitch and a plain note with
        pressure. */
    void makeSketch()
    {
        store.clearNotes();
        // With the history emptied here, a later canUndo() speaks only for the session that ran on
        // this sketch.
        store.clearUndoHistory();
        // The sessions address notes by their place in this list: 0 is the scoop, 1 the fall, 2
        // the vibrato, 3 the plain root, 4 the bent note and 5 the plain note with pressure.
        ids.clear();

        auto vibrato = note (67, 1.0, 1.5, { { 0.0, 0.0 }, { 0.2, 0.0 }, { 0.8, 0.0 }, { 1.0, 0.0 } });
        // The LFO runs from 0.2 to 0.8, the times of points 1 and 2, and the anchors below name
        // those same points. Times and anchors have to agree.
        auto lfo = LfoSessionFixture::renderedSine (0.2, 0.8, 0.0, 3.0, 0.4);
        lfo.startAnchor = 1;
        lfo.endAnchor = 2;
        vibrato.pitchLfos.push_back (lfo);
        vibrato.slidePoints = { { 0.0, 0.1 }, { 1.0, 0.7 } };
        vibrato.slideEdited = true;

        auto bent = note (60, 3.0, 1.0, { { 0.0, 0.3 }, { 1.0, 0.3 } });
        bent.microPitch = 0.07;

        for (auto n : { withPressure (note (60, 1.0, 1.0, { { 0.0, -1.0 }, { 0.25, 0.0 }, { 1.0, 0.0 } }),
                                      { { 0.0, 0.2 }, { 0.5, 0.9 }, { 1.0, 0.4 } }),
                        note (64, 1.0, 1.25, { { 0.0, 0.0 }, { 0.6, 0.0 }, { 1.0, -2.0 } }),
                        vibrato,
                        note (57, 3.0, 1.0),
                        bent,
                        withPressure (note (64, 3.02, 0.9), { { 0.0, 1.0 }, { 1.0, 0.3 } }) })
            ids.push_back (store.addNoteWithData (std::move (n)));

        // The copy is refreshed before the selection is set, so the roll already knows the new ids
        // when a session opens on them. All six notes are selected and the first has the focus.
        roll().syncNoteCache();
        roll().selection.selectedNoteIds = { ids.begin(), ids.end() };
        roll().selection.focusNoteId = ids.front();
    }

    // The undo goes straight to the store, past the roll, so the roll has to fetch the groove and
    // the notes again before the next session opens. A failed ASSERT here leaves only this helper,
    // and the test goes on.
    void undoOnce()
    {
        ASSERT_TRUE (store.canUndo());
        store.undo();
        roll().pullGrooveFromStore();
        roll().syncNoteCache();
    }

    // Declared first, so it is in place before the store and the rig are built and is removed
    // after both have gone.
    TempUserFolder user;
    NoteStore store;
    std::unique_ptr<RollTestRig> rig;
    std::vector<int> ids;
};

TEST_F (TransformSessionsRoundTrip, FivePreviewsThenCancelAndApplyThenUndoGiveTheSketchBackByteForByte)
{
    using Self = TransformSessionsRoundTrip;

    // preview receives k from 0 to 4 in the cancel round, and 1 then 3 in the apply round. Each k
    // should give other settings, so that every preview has to replace the one before it.
    struct Session
    {
        const char* name;
        std::function<void (Self&)> open;
        std::function<void (Self&, int)> preview;
        std::function<void (Self&)> cancel;
        std::function<void (Self&)> apply;
    };

    // The dialog is looked up on each step instead of being kept, because every open may put a new
    // one in the slot and a stored pointer would not survive the previous cancel or apply.
    const auto strum = [] (Self& t) { return t.dialog<StrumDialog> (TransformDialogKind::strum); };
    const auto ramp = [] (Self& t) { return t.dialog<RampDialog> (TransformDialogKind::ramp); };
    // The LFO dialog has a member of its own in the roll's dialogs and is not fetched by kind.
    const auto lfo = [] (Self& t) { return dynamic_cast<LFODialog*> (t.roll().dialogs.lfoDialog.get()); };
    const auto quantize = [] (Self& t) { return t.dialog<QuantizeDialog> (TransformDialogKind::quantize); };
    const auto arp = [] (Self& t) { return t.dialog<ArpDialog> (TransformDialogKind::arpeggiator); };
    const auto unison = [] (Self& t) { return t.dialog<UnisonDialog> (TransformDialogKind::unison); };
    const auto chop = [] (Self& t) { return t.dialog<ChopDialog> (TransformDialogKind::chop); };
    const auto groove = [] (Self& t) { return t.dialog<GrooveDialog> (TransformDialogKind::groove); };
    const auto tune = [] (Self& t) { return t.dialog<TuneDialog> (TransformDialogKind::tuning); };

    const auto lfoPreview = [lfo] (Self& t, int k)
    {
        // The slider is set silently and the preview is asked for explicitly, so each k leads to
        // one refresh from here. The depth runs from 0.3 to 1.9.
        lfo (t)->depthSlider.setValue (0.3 + 0.4 * k, juce::dontSendNotification);
        lfo (t)->refreshPreview();
    };
    const auto lfoCancel = [lfo] (Self& t) { lfo (t)->onCancel(); };
    const auto lfoApply = [lfo] (Self& t) { lfo (t)->onApply(); };

    const std::vector<Session> sessions {
        { "strum",
          [] (Self& t) { t.roll().openStrumDialog(); },
          [strum] (Self& t, int k)
          {
              // The amount grows from 0.05 to 0.33 while the end mode alternates and the direction
              // goes round all three values, so the previews mix changed starts with changed
              // lengths.
              strum (t)->amountBeats = 0.05 + 0.07 * k;
              strum (t)->endMode = k % 2;
              strum (t)->direction = k % 3;
              strum (t)->onChange();
          },
          [strum] (Self& t) { strum (t)->onCancel(); },
          [strum] (Self& t) { strum (t)->onApply(); } },
        { "ramp",
          [] (Self& t) { t.roll().openRampDialog(); },
          [ramp] (Self& t, int k)
          {
              // The two switches turn at different rates: k = 0 has only atEnd, 1 only extendMidi,
              // 2 neither, 3 both. The apply round therefore previews with both on before it
              // applies.
              ramp (t)->extendMidi = k % 2 == 1;
              ramp (t)->atEnd = k % 3 == 0;
              ramp (t)->timeBeats = 0.2 + 0.1 * k;
              ramp (t)->pushPreview();
          },
          [ramp] (Self& t) { ramp (t)->onCancel(); },
          [ramp] (Self& t) { ramp (t)->extendMidi = true; ramp (t)->pushPreview(); ramp (t)->onApply(); } },
        { "LFO on a fall",
          [] (Self& t) { t.roll().openLfoDialog (t.ids[1], 0, 2); },
          lfoPreview, lfoCancel, lfoApply },
        { "LFO edited under the vibrato",
          [] (Self& t) { t.roll().openLfoDialog (t.ids[2], 1, 2); },
          lfoPreview, lfoCancel, lfoApply },
        { "LFO on a plain note by Ctrl+L",
          [] (Self& t)
          {
              // Narrowed to the plain root, because the shortcut works from the selection and not
              // from ids passed in. makeSketch() selects all notes again for the next round.
              t.roll().selection.selectedNoteIds = { t.ids[3] };
              t.roll().keyPressed (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 'l'));
          },
          lfoPreview, lfoCancel, lfoApply },
        { "LFO on a plain note from the note menu",
          [] (Self& t)
          {
              // Filled in by hand with what a click on a note without pitch points yields: the
              // range 0 to 1 and noPoints set. This enters the dialog through the menu's answer
              // without showing a menu.
              NoteMenuContext context;
              context.roll = &t.roll();
              context.noteId = t.ids[5];
              context.lfoFrom = 0;
              context.lfoTo = 1;
              context.noPoints = true;
              t.roll().handleNoteMenuResult (context, NoteMenuItem::lfo);
          },
          lfoPreview, lfoCancel, lfoApply },
        { "quantize",
          [] (Self& t) { t.roll().openQuantizeDialog(); },
          [quantize] (Self& t, int k)
          {
              // The start strength rises from 0.2 to 1.0 and the end strength from 0.15 to 0.75,
              // so starts and ends are pulled by different amounts and lengths change as well.
              quantize (t)->settings.startStrength = 0.2f * (float) (k + 1);
              quantize (t)->settings.endStrength = 0.15f * (float) (k + 1);
              quantize (t)->pushPreview();
          },
          [quantize] (Self& t) { quantize (t)->onCancel(); },
          [quantize] (Self& t) { quantize (t)->onApply(); } },
        { "arpeggiate",
          [] (Self& t) { t.roll().openArpDialog(); },
          [arp] (Self& t, int k)
          {
              arp (t)->gateKnob.setValue (30.0 + 12.0 * k, juce::dontSendNotification);
              arp (t)->pushPreview();
          },
          [arp] (Self& t) { arp (t)->onCancel(); },
          [arp] (Self& t) { arp (t)->onApply(); } },
        { "unison",
          [] (Self& t) { t.roll().openUnisonDialog(); },
          [unison] (Self& t, int k)
          {
              // Two to six voices: each preview adds notes to the sketch, and the next one must
              // first remove those of the last.
              unison (t)->voicesKnob.setValue (2 + k, juce::dontSendNotification);
              unison (t)->generate();
          },
          [unison] (Self& t) { unison (t)->onCancel(); },
          [unison] (Self& t) { unison (t)->onApply(); } },
        { "chop",
          [] (Self& t) { t.roll().openChopDialog (-1, -1); },
          [chop] (Self& t, int k)
          {
              // Two to six slices, so each preview cuts the notes differently and must begin from
              // the originals, not from the slices of the one before.
              chop (t)->slicesSlider.setValue (2 + k, juce::dontSendNotification);
              chop (t)->updatePreview();
          },
          [chop] (Self& t) { chop (t)->onCancel(); },
          [chop] (Self& t) { chop (t)->onSave(); } },
        { "groove",
          [] (Self& t) { t.roll().openGrooveDialog(); },
          [groove] (Self& t, int k)
          {
              // A reference to the dialog's own settings, so the values set here are still in the
              // dialog when it is applied.
              auto& settings = groove (t)->settings;
              settings.enabled = true;
              settings.stepsPerBeat = 4;
              settings.swing = 0.2f + 0.25f * (float) k;
              settings.tighten = 0.2f * (float) k;
              groove (t)->onChange (settings);
          },
          [groove] (Self& t) { groove (t)->onCancel(); },
          [groove] (Self& t) { groove (t)->onApply(); } },
        { "tune",
          [] (Self& t) { t.roll().openTuneDialog(); },
          [tune] (Self& t, int k) { tune (t)->selectedTuning = k; },
          [tune] (Self& t) { tune (t)->onCancel(); },
          [tune] (Self& t) { tune (t)->selectedTuning = 13; tune (t)->onApply(); } },
    };

    for (const auto& session : sessions)
    {
        SCOPED_TRACE (session.name);
        makeSketch();
        const auto before = sketch();

        session.open (*this);

        for (int k = 0; k < 5; ++k)
            session.preview (*this, k);

        session.cancel (*this);
        // Work that closing the dialog left on the message queue is run before the store is
        // compared.
        dispatchPendingMessages();
        EXPECT_EQ (sketch(), before) << "five previews, then Cancel";
        EXPECT_FALSE (store.canUndo()) << "a cancelled session leaves no undo step";

        // Built afresh, so the second round does not depend on how well the cancel restored the
        // first.
        makeSketch();
        const auto again = sketch();
        session.open (*this);
        // Two previews come before the apply, and neither may add an undo step: the single undo
        // below has to go back past them to the untouched sketch.
        session.preview (*this, 1);
        session.preview (*this, 3);
        session.apply (*this);
        dispatchPendingMessages();
        // An apply that recorded a step but changed nothing would pass the undo comparison, so the
        // change itself is checked first.
        EXPECT_NE (sketch(), again) << "the apply changed the sketch";
        undoOnce();
        EXPECT_EQ (sketch(), again) << "Apply, then one undo";
        EXPECT_FALSE (store.canUndo()) << "the apply was one undo step";

        // Has work to do only when the check above failed; it then clears the remaining steps
        // before the next session.
        while (store.canUndo())
            store.undo();
    }
}
} // namespace nvtest
