/*
 * Each case puts notes, a selection and settings in place, builds the note menu for one note and a
 * click time, and looks its items up by their text. The later tests go on to answer a menu with an
 * item id and read the result from the store, the selection and the roll. The roll builds menus
 * from its own copy of the notes, so that copy has to be in step with the store before a click,
 * except in the case that empties it on purpose. Key bindings and settings are singletons that
 * outlive a test, so whatever a test changes there is put back.
 */
#include "roll/commands/RollNoteMenuFixture.h"
#include "ui/foundation/KeyBindings.h"

// The note menu as it is built: which items a click offers, how they read, which are greyed or
// ticked, and what the click's analysis captures.

namespace nvtest
{
class RollNoteMenu : public RollNoteMenuFixture
{
public:
    // One case below rebinds a key on the shared KeyBindings instance. Resetting before and after
    // each test keeps labels such as "(J)" independent of the order in which tests run.
    RollNoteMenu() { KeyBindings::get().resetToDefaults(); }
    ~RollNoteMenu() override { KeyBindings::get().resetToDefaults(); }
};

TEST_F (RollNoteMenu, LabelsFollowTheSelectionThePointsTheLfosAndTheNote)
{
    struct Case
    {
        const char* name;
        std::function<int (RollNoteMenu&)> setUp; // returns the clicked note
        double t;
        // An entry in greyed must be present as well as disabled, so it need not be repeated in
        // shown: "Paste Pitch" in the first case is listed there only.
        std::vector<juce::String> shown, absent, greyed;
    };

    // Three points at one pitch make two segments without bending the note. The setups capture
    // this list by reference, so it is declared before the cases and outlives them.
    const CurvePointList flat { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } };

    // The wording is checked from both sides: one note reads "Delete 1 note" and three read
    // "Delete 3 notes", while tuning is not offered for one note under either spelling.
    const std::vector<Case> cases {
        { "one note", [] (RollNoteMenu& f) { const int id = f.addNote (60, 0, 1); f.roll.selection.selectedNoteIds = { id }; return id; }, 0.5,
          { "Delete 1 note", "Arpeggiate 1 note", "Ghost 1 note", "Change Design...", "Paste  (Ctrl+V)", "Duplicate After",
            "Duplicate After  (Smart-Linked)", "Chop...  (Ctrl+K)", "Detuned Unison...  (U)", "Follow Note" },
          { "Tune 1 notes (JI)", "Tune 1 note (JI)", "Join Points  (J)", "Reset Color" },
          { "Paste  (Ctrl+V)", "Paste Pitch" } },
        { "three notes", [] (RollNoteMenu& f)
          {
              const int a = f.addNote (60, 0, 1), b = f.addNote (64, 0, 1), c = f.addNote (67, 0, 1);
              f.roll.selection.selectedNoteIds = { a, b, c };
              // The ruler range is what this case adds for "Duplicate to Ruler Selection"; the
              // loop below switches it off again before the next setup.
              f.roll.timeline.rulerRangeActive = true;
              return a;
          }, 0.5,
          { "Delete 3 notes", "Tune 3 notes (JI)", "Change Design (3 notes)...", "Arpeggiate 3 notes",
            "Duplicate to Ruler Selection" },
          { "Change Design..." }, {} },
        { "two points", [&flat] (RollNoteMenu& f)
          {
              const int id = f.addNote (60, 0, 1, flat);
              f.roll.selection.selectedNoteIds = { id };
              f.roll.selection.selectedPoints.insert (id, 0);
              f.roll.selection.selectedPoints.insert (id, 1);
              return id;
          }, 0.5, { "Join Points  (J)" }, {}, {} },
        { "quickJoin on q", [&flat] (RollNoteMenu& f)
          {
              // The loop does not reset key bindings between cases, so 'q' stays bound for the
              // cases that follow. A case expecting "Join Points  (J)" has to stand above this
              // one; the destructor restores the default.
              KeyBindings::get().setKey (KeyBindings::quickJoin, 'q');
              const int id = f.addNote (60, 0, 1, flat);
              // No note is selected here and points 0 and 2 are not neighbours, yet the join is
              // still offered: two selected points of the note are enough.
              f.roll.selection.selectedPoints.insert (id, 0);
              f.roll.selection.selectedPoints.insert (id, 2);
              return id;
          }, 0.5, { "Join Points  (Q)" }, { "Join Points  (J)" }, {} },
        { "a click inside an LFO", [&flat] (RollNoteMenu& f)
          {
              const int id = f.addNote (60, 0, 1, flat);
              CurveLfo lfo;
              // The span 0.5 to 1.0 matches the times of points 1 and 2 of the flat curve, which
              // are also the anchors. The click at 0.75 falls inside it, so the items for an
              // existing LFO take the place of "LFO...  (Ctrl+L)".
              lfo.startT = 0.5;
              lfo.endT = 1.0;
              lfo.startAnchor = 1;
              lfo.endAnchor = 2;
              f.store().setPitchLfo (id, lfo);
              // The LFO went straight into the store, so the roll's copy must be refreshed or the
              // menu would be built without it.
              f.roll.syncNoteCache();
              return id;
          }, 0.75, { "Edit LFO...", "Bake LFO to Points", "Delete LFO" }, { "LFO...  (Ctrl+L)" }, {} },
        { "no points anywhere", [] (RollNoteMenu& f) { return f.addNote (60, 0, 1); }, 0.5,
          { "LFO...  (Ctrl+L)", "Convert vibrato to LFO", "Polish Take", "Align Note-On  (N)" },
          { "Convert to Standard MIDI", "Edit LFO..." },
          { "Convert vibrato to LFO", "Polish Take", "Align Note-On  (N)" } },
        { "points on a selected note only", [&flat] (RollNoteMenu& f)
          {
              // The clicked note has no points; only the other selected note does. The conversion
              // therefore has to look at the whole selection and not just at the note under the
              // mouse.
              const int curved = f.addNote (64, 0, 1, flat);
              const int plain = f.addNote (60, 0, 1);
              f.roll.selection.selectedNoteIds = { curved, plain };
              return plain;
          }, 0.5, { "Convert to Standard MIDI" }, {}, {} },
        { "a note gone from the copy", [] (RollNoteMenu& f)
          {
              const int id = f.addNote (60, 0, 1);
              f.setNote (id, [] (Note& n) { n.hasCustomColours = true; });
              // The note stays in the store, with custom colours, and only the roll's copy is
              // emptied. Items that need no more than the id remain, while the LFO items and
              // "Reset Color" need the copied note and drop out.
              f.roll.noteCache.clear();
              return id;
          }, 0.5, { "Delete 1 note", "Chop...  (Ctrl+K)" }, { "LFO...  (Ctrl+L)", "Edit LFO...", "Reset Color" }, {} },
        { "custom colours", [] (RollNoteMenu& f)
          {
              const int id = f.addNote (60, 0, 1);
              f.setNote (id, [] (Note& n) { n.hasCustomColours = true; });
              return id;
          }, 0.5, { "Reset Color" }, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Everything a setup may have left in the store, the selection and the ruler is cleared,
        // and the copy is refreshed last so that it matches the emptied store.
        store().clearNotes();
        roll.selection = {};
        roll.timeline.rulerRangeActive = false;
        roll.syncNoteCache();

        const int id = c.setUp (*this);
        const auto items = noteMenuAt (id, c.t);

        for (const auto& text : c.shown)
            EXPECT_NE (find (items, text), nullptr) << text;

        for (const auto& text : c.absent)
            EXPECT_EQ (find (items, text), nullptr) << text;

        for (const auto& text : c.greyed)
        {
            const auto* item = find (items, text);
            // The assertion protects the dereference below. It leaves the whole test, so a missing
            // greyed item also stops the cases after it.
            ASSERT_NE (item, nullptr) << text;
            EXPECT_FALSE (item->enabled) << text;
        }
    }
}

TEST_F (RollNoteMenu, FollowNoteIsOfferedOnlyWhileTheCameraSettingAllowsIt)
{
    auto& settings = Settings::get();
    // The setting is shared by the whole process, so its value is kept and written back at the
    // end. The checks between are EXPECTs, which do not return early, so the last line is reached
    // even when one fails.
    const bool was = settings.isCameraRightClickFollow();
    const int id = addNote (60, 0, 1);

    settings.cameraRightClickFollow = false;
    EXPECT_EQ (find (noteMenuAt (id, 0.5), "Follow Note"), nullptr);
    settings.cameraRightClickFollow = true;
    EXPECT_NE (find (noteMenuAt (id, 0.5), "Follow Note"), nullptr) << "back at the next menu";
    settings.cameraRightClickFollow = was;
}

TEST_F (RollNoteMenu, TheClickFindsItsSegmentAndAPointsTimeBelongsToTheSegmentEndingThere)
{
    // The three notes cover no points, one point and four points. A segment needs two points, so
    // the first two notes have none to click on.
    const int bare = addNote (60, 0, 1);
    const int single = addNote (62, 2, 1, { { 0.0, 0.5 } });
    const int curved = addNote (64, 4, 2, { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });

    for (const int id : { bare, single })
    {
        // Without a segment the LFO range falls back to 0 and 1 with noPoints set, while the chop
        // range stays at -1. One single point counts as no points here.
        const auto c = clickAt (id, 0.7);
        EXPECT_EQ (c.lfoFrom, 0);
        EXPECT_EQ (c.lfoTo, 1);
        EXPECT_TRUE (c.noPoints);
        EXPECT_EQ (c.chopFrom, -1);
        EXPECT_EQ (c.chopTo, -1);
        EXPECT_EQ (c.lfoIndex, -1);
    }

    // Time 0.25 is point 1, the end of segment 0 and the start of segment 1. The expected range 0
    // to 1 shows that the earlier segment wins.
    const auto onPoint = clickAt (curved, 0.25);
    EXPECT_EQ (onPoint.lfoFrom, 0);
    EXPECT_EQ (onPoint.lfoTo, 1);
    EXPECT_EQ (onPoint.chopFrom, 0);
    EXPECT_EQ (onPoint.chopTo, 1);
    EXPECT_FALSE (onPoint.noPoints);

    // Time 0.75 lies between point 2 at 0.5 and point 3 at 1.0, so the last segment is found.
    const auto later = clickAt (curved, 0.75);
    EXPECT_EQ (later.lfoFrom, 2);
    EXPECT_EQ (later.chopTo, 3);

    // A note that cannot be found gives -1 for the range and leaves noPoints false, which tells it
    // apart from an existing note without a curve.
    const auto gone = roll.analyseNoteClick (999, 100.0f);
    EXPECT_EQ (gone.lfoFrom, -1);
    EXPECT_EQ (gone.lfoTo, -1);
    EXPECT_FALSE (gone.noPoints);
}

TEST_F (RollNoteMenu, PastePitchWaitsForACopyAndTheOpacityTicksItsNearestStep)
{
    const int id = addNote (60, 0, 1);
    roll.selection.selectedNoteIds = { id };
    ASSERT_NE (find (noteMenuAt (id, 0.5), "Paste Pitch"), nullptr);
    EXPECT_FALSE (find (noteMenuAt (id, 0.5), "Paste Pitch")->enabled);

    choose (id, NoteMenuItem::copyPitch);
    EXPECT_EQ (roll.copiedPitch, 60.0);
    EXPECT_TRUE (find (noteMenuAt (id, 0.5), "Paste Pitch")->enabled);

    struct Case { float opacity; const char* ticked; bool resetEnabled; };
    // 0.755 is 0.005 away from 75% and ticks it. 0.9995 counts as full, so 100% is ticked and the
    // reset is greyed. 0.6 is 0.1 from its nearest step, 50%, which is too far, and nothing is
    // ticked.
    const Case cases[] { { 0.755f, "75%", true }, { 0.9995f, "100%", false }, { 0.6f, nullptr, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opacity);
        setNote (id, [&c] (Note& n) { n.opacity = c.opacity; });
        const auto items = noteMenuAt (id, 0.5);

        // All five steps are compared, so a second tick beside the right one fails too.
        for (const char* step : { "100%", "75%", "50%", "25%", "10%" })
            EXPECT_EQ (find (items, step)->ticked, c.ticked != nullptr && juce::String (step) == c.ticked) << step;

        EXPECT_EQ (find (items, "Reset to Full")->enabled, c.resetEnabled);
    }
}

TEST_F (RollNoteMenu, ARightClickOnANoteShowsTheMenuOnceAndItsAnswerActs)
{
    const int id = addNote (60, 0, 1);
    roll.selection.selectedNoteIds = { id };
    roll.noteMenuRequest = { id, xAt (0.5), false, false };

    roll.showNoteContextMenu();
    roll.showNoteContextMenu();
    ASSERT_EQ (menus.size(), 1u) << "the request is consumed by the first call";
    EXPECT_NE (find (itemsOf (menus[0].menu), "Delete 1 note"), nullptr);

    // JUCE reports 0 when a popup menu is closed without a choice, so 0 must not reach any
    // command.
    menus[0].choose (0);
    EXPECT_EQ (notes().size(), 1u) << "a dismissed menu does nothing";

    menus[0].choose (NoteMenuItem::deleteNotes);
    EXPECT_TRUE (notes().empty());
    EXPECT_TRUE (roll.selection.selectedNoteIds.empty());
    EXPECT_EQ (roll.selection.focusNoteId, -1);
}

TEST_F (RollNoteMenu, AMenuAnsweredAfterItsRollIsGoneDoesNothing)
{
    const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 1.0, 1.0 } });
    // The answers are kept outside the block below, so they outlive the roll that handed them out.
    std::vector<std::function<void (int)>> answers;

    {
        // A second roll on the fixture's store; leaving the block destroys it while the store
        // lives on. An answer that still acted would show up as a missing note, a missing point or
        // an undo step.
        PianoRollEditor gone (processor.noteStore, clocks);
        gone.processor = &processor;
        gone.setSize (846, 600);
        gone.menuPresenter = [&answers] (juce::PopupMenu, const juce::PopupMenu::Options&, std::function<void (int)> answer)
        {
            answers.push_back (std::move (answer));
        };
        gone.syncNoteCache();
        gone.selection.selectedNoteIds = { id };
        gone.selection.selectedPoints.insert (id, 0);
        gone.noteMenuRequest = { id, 100.0f, false, false };
        gone.showNoteContextMenu();
        gone.showPointContextMenu (id, 0, 100.0f, 100.0f);
    }

    ASSERT_EQ (answers.size(), 2u);
    answers[0] (NoteMenuItem::deleteNotes);
    answers[1] (PointMenuContext::deletePoints);

    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes()[0].pitchPoints.size(), 2u);
    EXPECT_FALSE (store().canUndo());
}
} // namespace nvtest
