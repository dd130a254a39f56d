/*
 * Drives the tuning card with simulated clicks and wheel turns on the roll, then checks what they
 * left in the roll's scale, its notes and the painted image. Where to click comes from
 * TuningSnapLayout::make, fed with the roll's present bounds, list, division and scroll, so a
 * layout has to be fetched again once one of these changes. Bends are read in semitones, so a
 * tuning's 40 cents show up as 0.4. The last test leaves the fixture for an editor rig, whose
 * ticks carry the snap between the processor and the roll.
 */
#include "editor/EditorTestRig.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/settings/TuningSnapLayout.h"
#include "roll/view/FakeRollSubsystems.h"
#include "support/ComponentSnapshot.h"

// The Tuning Snap card: its list and its controls, and when the snap retunes notes.

namespace nvtest
{
namespace
{
/** A tuning of 12 degrees whose degree k lies k x step cents off 12-TET. */
Tuning tuning (const char* name, const char* category, double step, bool rootDependent = false, bool builtIn = true)
{
    Tuning t;
    t.name = name;
    t.category = category;
    t.rootDependent = rootDependent;
    t.builtIn = builtIn;
    t.numIntervals = 12;

    // The offset grows with the degree, so a bend tells both the degree and the tuning: with a
    // step of 10, degree 4 lies 40 cents off and degree 5 lies 50.
    for (int k = 0; k < 12; ++k)
        t.centOffsets.push_back (k * step);

    return t;
}

// The tests pick tunings by their place in this list, so the order matters. The first two share a
// category, which makes three headers for four rows.
std::vector<Tuning> fourTunings()
{
    return { tuning ("Pure", "Just Intonation", 10.0), tuning ("Septimal", "Just Intonation", 20.0),
             tuning ("Meantone", "Historical", 1.0), tuning ("Mine", "Custom", 5.0, false, false) };
}
} // namespace

class TuningSnapPanel : public RollEditingFixture
{
public:
    TuningSnapPanel()
    {
        // The roll gets the address of the fixture's member, so a test can still replace the
        // tunings before it opens the card.
        roll.subsystems = &subsystems;
        roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
        subsystems.tunings = fourTunings();
    }

    // Builds the layout anew from the roll's state on each call. A layout kept from before a
    // scroll still holds the old row positions.
    TuningSnapLayout layout()
    {
        return TuningSnapLayout::make (roll.getLocalBounds().toFloat(), roll.getTuningSnapList(), roll.scale.pitchDivisions,
                                       roll.panels.tuningSnapScroll);
    }

    // Rows are passed by their visible part, not their area, so that the centre lies on what the
    // list shows.
    void clickAt (juce::Rectangle<float> r) { mouse.click (r.getCentreX(), r.getCentreY()); }

    /** The pitch offset of the note's curve in its middle, 0 without points. */
    double bendOf (int id)
    {
        // The result is in semitones. A note that is not in the store also reads 0, the same as a
        // note without a bend.
        const auto* note = store().findNote (id);
        return note != nullptr ? note->pitchOffsetAtNormalised (0.5) : 0.0;
    }

    ScopedCardSettings keep;
    FakeRollSubsystems subsystems;
};

//==================================================================================================
TEST_F (TuningSnapPanel, TheListGroupsBuiltInsByCategoryThenTheCustomOnes)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 846.0f, 600.0f);
    const auto withCustom = TuningSnapLayout::make (area, fourTunings(), 12, 0.0f);

    std::vector<juce::String> headers;
    for (const auto& h : withCustom.headers)
        headers.push_back (h.text);

    EXPECT_EQ (headers, (std::vector<juce::String> { "Just Intonation", "Historical", "CUSTOM" }));
    // Three headers and four rows come to 72 + 112 = 184, and the 228 around the list makes a card
    // of 412.
    EXPECT_FLOAT_EQ (withCustom.contentHeight, 3 * 24.0f + 4 * 28.0f);
    EXPECT_FLOAT_EQ (withCustom.card.getHeight(), withCustom.contentHeight + 228.0f);
    // A row's index is its place in the tuning list; the headers between the rows are not counted.
    EXPECT_EQ (withCustom.rows[3].index, 3);
    EXPECT_FLOAT_EQ (withCustom.rows[3].area.getY(), withCustom.headers[2].area.getBottom()) << "custom rows follow their header";

    auto builtInOnly = fourTunings();
    // This drops "Mine", the only tuning that is not built in, and its header has to go with it:
    // 48 + 84 = 132.
    builtInOnly.pop_back();
    const auto without = TuningSnapLayout::make (area, builtInOnly, 12, 0.0f);
    ASSERT_EQ (without.headers.size(), 2u);
    EXPECT_NE (without.headers.back().text, "CUSTOM");
    EXPECT_FLOAT_EQ (without.contentHeight, 2 * 24.0f + 3 * 28.0f);

    // A pitch division of its own shows its note and makes the card 20 pixels taller.
    struct Case
    {
        int divisions;
        bool noteShown;
    };

    // Divisions 0 and 1 count as the ordinary 12 and show no note.
    for (const auto& c : { Case { 19, true }, Case { 31, true }, Case { 12, false }, Case { 0, false }, Case { 1, false } })
    {
        const auto l = TuningSnapLayout::make (area, fourTunings(), c.divisions, 0.0f);
        EXPECT_EQ (! l.divisionNote.isEmpty(), c.noteShown) << c.divisions;
        EXPECT_FLOAT_EQ (l.card.getHeight(), withCustom.card.getHeight() + (c.noteShown ? 20.0f : 0.0f)) << c.divisions;
        EXPECT_FLOAT_EQ (l.list.getHeight(), withCustom.list.getHeight()) << "the list keeps its height";
    }
}

TEST_F (TuningSnapPanel, ALongListScrollsAndStopsAtItsLastRow)
{
    subsystems.tunings.clear();

    // Two headers and forty rows make 48 + 1120 = 1168 of content, far more than the 354 the list
    // gets.
    for (int i = 0; i < 40; ++i)
        subsystems.tunings.push_back (tuning ("T", i < 20 ? "A" : "B", 1.0));

    roll.toggleTuningSnapPanel();
    const auto top = layout();
    EXPECT_FLOAT_EQ (top.list.getHeight(), 0.55f * 600.0f + 24.0f) << "the list takes 55 % of the roll";
    EXPECT_TRUE (top.rows.back().visible.isEmpty());
    EXPECT_FALSE (top.fadeTop());
    EXPECT_TRUE (top.fadeBottom());

    // More turns than the content needs, so the scroll ends where it is held and not where the
    // last turn happens to leave it.
    for (int i = 0; i < 60; ++i)
        mouse.wheel (top.card.getCentreX(), top.card.getCentreY(), 0.0f, -1.0f);

    const auto end = layout();
    EXPECT_FLOAT_EQ (roll.panels.tuningSnapScroll, end.maxScroll);
    EXPECT_FLOAT_EQ (end.rows.back().area.getBottom(), end.list.getBottom());
    EXPECT_FALSE (end.fadeBottom());
    EXPECT_TRUE (end.fadeTop());

    // A click on the last row now chooses it.
    clickAt (end.rows.back().visible);
    EXPECT_EQ (roll.scale.activeTuningIndex, 39);
}

TEST_F (TuningSnapPanel, ARowSwitchesTheSnapOnAndEveryChoiceIsTheTuningThatSnaps)
{
    const int note = addNote (64, 0, 1);
    roll.toggleTuningSnapPanel();
    // If the snap were on already, the click below could not show that choosing a row switches it
    // on.
    ASSERT_FALSE (roll.scale.tuningSnapEnabled);

    clickAt (layout().rows[0].visible);
    EXPECT_TRUE (roll.scale.tuningSnapEnabled) << "a row chosen while off switches the snap on";
    EXPECT_EQ (roll.scale.activeTuningIndex, 0);
    EXPECT_TRUE (roll.panels.tuningSnapPanelOpen);
    roll.snapNoteIdToTuning (note);
    EXPECT_NEAR (bendOf (note), 0.4, 1e-9) << "E is degree 4: 40 cents";

    clickAt (layout().rows[1].visible);
    // The note already carries 0.4 from the first tuning. Expecting 0.8 and not 1.2 shows that a
    // snap sets the bend and does not add to it.
    roll.snapNoteIdToTuning (note);
    EXPECT_NEAR (bendOf (note), 0.8, 1e-9) << "the second choice snaps with the second tuning";

    // Off keeps the choice; on again loads it anew.
    clickAt (layout().enableRow);
    EXPECT_FALSE (roll.scale.tuningSnapEnabled);
    EXPECT_EQ (roll.scale.activeTuningIndex, 1);
    clickAt (layout().enableRow);
    EXPECT_EQ (roll.scale.activeTuning.name, "Septimal");

    // An index the list no longer reaches: nothing loads and nothing snaps, the snap stays on.
    const int other = addNote (64, 2, 1);
    // The list has four tunings, so 9 is past its end. The index is set by hand, and
    // loadActiveTuning has to be called by hand as well.
    roll.scale.activeTuningIndex = 9;
    roll.loadActiveTuning();
    EXPECT_FALSE (roll.scale.hasActiveTuning);
    roll.snapNoteIdToTuning (other);
    // Septimal was loaded until now and would have bent this note by 0.8, so 0 shows that it is no
    // longer used.
    EXPECT_EQ (bendOf (other), 0.0);
    EXPECT_TRUE (roll.scale.tuningSnapEnabled);

    // Inside the card nothing else reacts; outside it closes and the press goes no further.
    mouse.click (layout().card.getX() + 6.0f, layout().card.getY() + 6.0f);
    EXPECT_TRUE (roll.panels.tuningSnapPanelOpen);
    // The count would show a press that closed the card and then also added a note on the grid
    // beneath.
    const auto countBefore = notes().size();
    mouse.click (xAt (0.5), yAt (60));
    EXPECT_FALSE (roll.panels.tuningSnapPanelOpen);
    EXPECT_EQ (notes().size(), countBefore);
}

TEST_F (TuningSnapPanel, APitchDivisionOfItsOwnOwnsTheTuning)
{
    // No row is clicked and nothing is loaded here, so the snap has to find its tuning from the
    // index alone.
    roll.scale.tuningSnapEnabled = true;
    roll.scale.activeTuningIndex = 0;

    // 24 contains each step of 12 and still blocks the snap; only 12 itself and the two values
    // that count as 12 let it through.
    for (const auto& [divisions, snaps] : { std::pair { 19, false }, std::pair { 24, false }, std::pair { 12, true },
                                            std::pair { 0, true }, std::pair { 1, true } })
    {
        roll.scale.pitchDivisions = divisions;
        const int note = addNote (64, 0, 1);
        roll.snapNoteIdToTuning (note);
        EXPECT_NEAR (bendOf (note), snaps ? 0.4 : 0.0, 1e-9) << divisions;
    }
}

TEST_F (TuningSnapPanel, TheRootIsTheScaleKeyOrFoundFromTheBass)
{
    // With a step of 1 the cents equal the degree counted from the root, so the bend names the
    // root that was used.
    subsystems.tunings = { tuning ("Rooted", "Just Intonation", 1.0, true) };
    roll.scale.scaleRoot = 2; // D
    roll.toggleTuningSnapPanel();
    clickAt (layout().rows[0].visible);
    addNote (48, 0, 4); // C in the bass under the note

    struct Case
    {
        juce::Rectangle<float> segment;
        int source;
        double bend;
    };

    // E is 2 semitones above D (2 cents) and 4 above the bass's C (4 cents).
    for (const auto& c : { Case { layout().scaleKeyRoot, 1, 0.02 }, Case { layout().bassRoot, 0, 0.04 } })
    {
        clickAt (c.segment);
        EXPECT_EQ (Settings::get().jiRootSource, c.source);
        // 2 is the scale's D, handed over as a fixed root; -1 means none is fixed and the bass
        // decides.
        EXPECT_EQ (roll.getTuningRootOverride(), c.source == 1 ? 2 : -1);
        const int note = addNote (64, 1, 1);
        roll.snapNoteIdToTuning (note);
        EXPECT_NEAR (bendOf (note), c.bend, 1e-9);
    }
}

TEST_F (TuningSnapPanel, OneActionsRetunesReachTheAudioThreadTogether)
{
    roll.scale.tuningSnapEnabled = true;
    const int a = addNote (62, 0, 1), b = addNote (64, 1, 1), c = addNote (65, 2, 1);
    // Read only after the three notes are in, so that the difference below comes from the retuning
    // alone.
    const auto before = store().getVersion();

    roll.snapNoteToTuning ({ a, b, c });
    // One step for three notes: a publish for each note would raise the version by 3.
    EXPECT_EQ (store().getVersion(), before + 1);
    // F is degree 5, so 0.5 is the bend of the first tuning in the list, without an index having
    // been set.
    EXPECT_NEAR (bendOf (c), 0.5, 1e-9);
}

TEST_F (TuningSnapPanel, IsDrawnWithItsDivisionNoteAndTheChosenRow)
{
    roll.scale.pitchDivisions = 19;
    roll.scale.tuningSnapEnabled = true;
    roll.scale.activeTuningIndex = 1;
    roll.scale.tuneSnapHz = 415.0;
    roll.toggleTuningSnapPanel();

    const auto image = saveComponentSnapshot (roll, "tuning-snap-panel");
    const auto l = layout();
    EXPECT_EQ (roll.panels.tuningSnapListBounds, l.list);
    EXPECT_EQ (TuningSnapLayout::referenceText (roll.scale.tuneSnapHz), "Reference:  A = 415.0 Hz");

    // The division note is amber; the chosen row is tinted with the accent, the others are not.
    const auto brightest = [&image] (juce::Rectangle<float> area, auto&& channel)
    {
        int best = 0;
        // Clipped to the image so that no pixel outside it is read. An area wholly outside gives
        // 0.
        const auto r = area.toNearestInt().getIntersection (image.getBounds());

        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                best = std::max (best, channel (image.getPixelAt (x, y)));

        return best;
    };

    // Red less blue is large for amber, 0 for any grey and negative for blue, so white text does
    // not count as amber.
    const auto amber = [] (juce::Colour c) { return (int) c.getRed() - (int) c.getBlue(); };
    EXPECT_GT (brightest (l.divisionNote, amber), 100);
    // Only the last 20 pixels of a row that is not chosen are looked at, as the counterpart to the
    // note's amber.
    EXPECT_LT (brightest (l.rows[0].area.withTrimmedLeft (l.rows[0].area.getWidth() - 20.0f), amber), 30);

    // Beside a row, on the card, the pixel is the card's own at that height.
    const auto tinted = [&image] (juce::Rectangle<float> row)
    {
        const int y = (int) row.getCentreY();
        // Both pixels lie at the same height, 6 to each side of the row's right edge, and the
        // slightest difference counts as a tint.
        return image.getPixelAt ((int) row.getRight() - 6, y) != image.getPixelAt ((int) row.getRight() + 6, y);
    };
    EXPECT_TRUE (tinted (l.rows[1].area)) << "the chosen tuning";
    EXPECT_FALSE (tinted (l.rows[2].area));
}
} // namespace nvtest

//==================================================================================================
// The document keeps the snap: the window copies it into the roll after a load, back every tick.

TEST (TuningSnapDocument, TheWindowCopiesTheSnapBothWays)
{
    nvtest::EditorTestRig rig;
    auto& editor = rig.open();
    auto& p = rig.processor;
    auto& scale = editor.roll.scale;
    rig.tick();   // an editor's first tick only sets its window up

    p.tuneSnapOn = true;
    p.tuneSnapIdx = 1;
    p.tuneSnapHz = 432.0;
    // This flag makes the next tick copy from the processor to the roll. Without it the tick would
    // go the other way and overwrite the three values just set.
    p.stateReloadPending = true;
    rig.tick();
    EXPECT_TRUE (scale.tuningSnapEnabled);
    EXPECT_EQ (scale.activeTuningIndex, 1);
    EXPECT_DOUBLE_EQ (scale.tuneSnapHz, 432.0);
    EXPECT_TRUE (scale.hasActiveTuning) << "the chosen tuning is loaded with it";

    // All three values differ from the loaded ones, and the flag is not set again. If the first
    // tick had left it pending, the roll would be overwritten with the old values here.
    scale.tuningSnapEnabled = false;
    scale.activeTuningIndex = 2;
    scale.tuneSnapHz = 415.0;
    rig.tick();
    EXPECT_FALSE (p.tuneSnapOn);
    EXPECT_EQ (p.tuneSnapIdx, 2);
    EXPECT_DOUBLE_EQ (p.tuneSnapHz, 415.0);
}
