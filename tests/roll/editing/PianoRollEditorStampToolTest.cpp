/*
 * Drives the roll's stamp tool with mouse presses, drags and hovers, and checks the notes left in
 * the store, the tool's state and the preview messages. The panel tests take item areas from the
 * computed chords layout and click them at two UI scales. The grid tests press on a beat and a
 * row: a chord is armed by the press and placed by the release, while a pattern is placed by the
 * press itself. The audition tests seed the sounding voices by hand, move the pointer between rows
 * and drain the messages. The stamp library is one shared instance, so each test points it at a
 * temporary folder and resets it afterwards.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/view/FakeRollSubsystems.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

using namespace nvtest;

namespace
{
/** Text as wide as half its point size per character: the layout without font metrics. */
float fixedWidth (const juce::String& text, float points, bool)
{
    // A 6-character text at 10 points measures 6 * 10 * 0.5 = 30, so the layout comes out the same
    // whatever fonts are installed.
    return static_cast<float> (text.length()) * points * 0.5f;
}

std::vector<std::string> onsOffsAndWheels (std::vector<std::string> all)
{
    // Expression messages are dropped and the order of the rest is kept, so the expected lists can
    // check that voices stop before they start.
    all.erase (std::remove_if (all.begin(), all.end(), [] (const std::string& m) {
                   // With a start position of 0, rfind can match only at the front, which makes it
                   // a prefix test; the trailing space keeps a longer first word from matching.
                   return m.rfind ("on ", 0) != 0 && m.rfind ("off ", 0) != 0 && m.rfind ("wheel ", 0) != 0;
               }),
               all.end());
    return all;
}

class StampTool : public RollEditingFixture
{
public:
    StampTool()
    {
        roll.tools.currentTool = RollToolState::stampTool;
        // Has to be in place before a test asks for a layout, or the item areas would depend on
        // real font metrics.
        roll.stampTextMeasure = fixedWidth;
        roll.stamp.stampFamily = 2;   // Triads
        roll.stamp.stampChordIndex = 0;
        // The folder is set before the reload so that the library reads from the temporary folder,
        // and stamps saved by a test land there.
        StampLibrary::getInstance().setUserFolder (home.home().getChildFile ("Stamps"));
        StampLibrary::getInstance().reload();
    }

    ~StampTool() override
    {
        // This body runs before the members are destroyed, so the library has let go of the
        // temporary folder by the time home is torn down.
        StampLibrary::getInstance().setUserFolder ({});
        StampLibrary::getInstance().reload();
    }

    std::vector<int> pitchesOf (const std::vector<Note>& list) const
    {
        std::vector<int> pitches;
        for (const auto& n : list)
            pitches.push_back (n.noteNumber);
        // Sorting lets tests compare pitches without depending on the order in which the notes
        // were added.
        std::sort (pitches.begin(), pitches.end());
        return pitches;
    }

    TempUserFolder home;
};
} // namespace

//==================================================================================================
// The panel, at 100 % and 200 %.

class StampPanel : public StampTool, public ::testing::WithParamInterface<int>
{
public:
    StampPanel() : scale (GetParam())
    {
        // Large enough for the panel at 200 %: it starts at 420, 120 and measures 800 by 1400, so
        // it ends at 1220, 1520.
        roll.setSize (1800, 1600);
        roll.view.scrollY = 0.0f;   // every row of the panel lies on a MIDI row
        const float s = GetParam() / 100.0f;
        // Only the size grows with the scale; the top left corner stays put.
        roll.stamp.stampPanelRect = { 420.0f, 120.0f, 400.0f * s, 700.0f * s };
    }

    float s() const { return GetParam() / 100.0f; }

    // Held as a member so that the UI scale lasts for the whole test body, not just the
    // constructor.
    ScopedUiScale scale;
};

TEST_P (StampPanel, ASingleNoteChordOffersOnlyRoot)
{
    roll.stamp.stampFamily = 0;
    const auto layout = roll.getStampChordsLayout();
    std::vector<juce::String> inversions;
    for (const auto& item : layout.items)
        if (item.kind == StampPanelLayout::Kind::inversion)
            inversions.push_back (item.text);
    EXPECT_EQ (inversions, std::vector<juce::String> { "Root" });

    roll.stamp.stampFamily = 2;
    int triadInversions = 0;
    for (const auto& item : roll.getStampChordsLayout().items)
        triadInversions += item.kind == StampPanelLayout::Kind::inversion ? 1 : 0;
    EXPECT_EQ (triadInversions, 3);
}

TEST_P (StampPanel, PressesWalkTheLayoutTheHoverShows)
{
    const auto layout = roll.getStampChordsLayout();
    const auto find = [&layout] (StampPanelLayout::Kind kind, int value) {
        for (const auto& item : layout.items)
            if (item.kind == kind && item.value == value)
                return item.area;
        // An empty rectangle means that no item has this kind and value.
        return juce::Rectangle<float>();
    };

    const auto family = find (StampPanelLayout::Kind::family, 3);
    ASSERT_FALSE (family.isEmpty());
    mouse.click (family.getCentreX(), family.getCentreY());
    EXPECT_EQ (roll.stamp.stampFamily, 3);

    // This area comes from the layout taken before the family changed, so the click relies on the
    // arp row keeping its place when family 3 is chosen.
    const auto arp = find (StampPanelLayout::Kind::arp, 0);
    mouse.move (arp.getCentreX(), arp.getCentreY());
    EXPECT_EQ (roll.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    mouse.click (arp.getCentreX(), arp.getCentreY());
    EXPECT_TRUE (roll.stamp.stampArp);
    // The panel lies over the grid, so a press it handles must not also place a chord beneath it.
    EXPECT_TRUE (notes().empty());
}

TEST_P (StampPanel, WithBassAndNoArpNothingBelowTheArpRowAnswers)
{
    roll.stamp.stampBass = true;
    const auto layout = roll.getStampChordsLayout();
    // The precondition of this test: with the bass on and the arpeggio off, the layout stops at
    // the arp row.
    ASSERT_TRUE (layout.endsAtArpRow);

    const auto before = roll.stamp.stampArpRate;
    const float x = StampPanelLayout::contentLeft (roll.stamp.stampPanelRect, s()) + 10.0f * s();
    // 40 px below the arp row, scaled with the panel, so the press falls inside the panel but past
    // its last active row.
    const float y = layout.arpRowY + 40.0f * s();
    mouse.click (x, y);

    EXPECT_EQ (roll.stamp.stampArpRate, before);
    EXPECT_FALSE (roll.stamp.stampBassInArp);
    EXPECT_FALSE (roll.stamp.stampArp);
    EXPECT_TRUE (notes().empty());

    mouse.move (x, y);
    // The hover has to agree with the press: where a click does nothing, no pointing hand is
    // shown.
    EXPECT_EQ (roll.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_P (StampPanel, TheGatesLeftEndIsTheShortestGate)
{
    roll.stamp.stampArp = true;
    const auto layout = roll.getStampChordsLayout();
    const float L = StampPanelLayout::contentLeft (roll.stamp.stampPanelRect, s());
    // The test sets the slider's rectangle itself, so the ends and the centre used below are known
    // without painting the panel.
    roll.stamp.stampGateRect = { L + 40.0f * s(), layout.gateRowY, 200.0f * s(), 22.0f * s() };

    mouse.press (roll.stamp.stampGateRect.getX(), layout.gateRowY + 2.0f);
    // The left end would be a gate of 0, so the value is held at the minimum of 0.05.
    EXPECT_DOUBLE_EQ (roll.stamp.stampArpGate, 0.05);
    EXPECT_TRUE (roll.stamp.stampGateSlider);
    mouse.drag (roll.stamp.stampGateRect.getCentreX(), layout.gateRowY + 2.0f);
    // The centre gives the plain fraction of the width. Spreading 0.05 to 1 over the slider would
    // give 0.525 here and miss the tolerance.
    EXPECT_NEAR (roll.stamp.stampArpGate, 0.5, 0.01);
    mouse.release (roll.stamp.stampGateRect.getCentreX(), layout.gateRowY + 2.0f);
    EXPECT_FALSE (roll.stamp.stampGateSlider);

    // The rate chips set 2 .. 5.
    for (const auto& item : layout.items)
        if (item.kind == StampPanelLayout::Kind::rate && item.value == 5)
            mouse.click (item.area.getCentreX(), item.area.getCentreY());
    EXPECT_EQ (roll.stamp.stampArpRate, 5);
}

// Each panel test runs once per value; the parameter is a percentage, which s() turns into 1.0 or
// 2.0.
INSTANTIATE_TEST_SUITE_P (Scales, StampPanel, ::testing::Values (100, 200));

//==================================================================================================
// Grid presses and the placements their releases make.

TEST_F (StampTool, AClickPlacesTheChordWithTheRememberedLength)
{
    // Guards the pitches expected below: 60 plus 0, 4 and 7 gives 60, 64 and 67.
    ASSERT_EQ (roll.getCurrentStampIntervals(), (std::vector<int> { 0, 4, 7 }));
    roll.stamp.stampDefaultLength = 1.5;

    mouse.press (xAt (1.0), yAt (60.0));
    EXPECT_TRUE (roll.stamp.stampPlacement);
    EXPECT_TRUE (notes().empty()) << "the release places it";
    mouse.release (xAt (1.0), yAt (60.0));

    const auto made = notes();
    EXPECT_EQ (pitchesOf (made), (std::vector<int> { 60, 64, 67 }));
    for (const auto& n : made)
    {
        EXPECT_DOUBLE_EQ (n.startBeat, 1.0);
        EXPECT_DOUBLE_EQ (n.lengthBeats, 1.5);
        EXPECT_EQ (n.velocity, 100);
    }
    EXPECT_EQ (roll.selection.selectedNoteIds.size(), 3u);
    // A click without a drag uses the remembered length but does not replace it.
    EXPECT_DOUBLE_EQ (roll.stamp.stampDefaultLength, 1.5);
}

TEST_F (StampTool, ADragSetsTheLengthAndRemembersIt)
{
    mouse.press (xAt (1.0), yAt (60.0));
    mouse.drag (xAt (2.0), yAt (60.0));
    mouse.drag (xAt (3.0), yAt (60.0));
    mouse.release (xAt (3.0), yAt (60.0));

    for (const auto& n : notes())
        EXPECT_DOUBLE_EQ (n.lengthBeats, 2.0);
    // From beat 1 to beat 3 is 2 beats, and that length is stored both for the next stamp and as
    // the roll's general note length.
    EXPECT_DOUBLE_EQ (roll.stamp.stampDefaultLength, 2.0);
    EXPECT_DOUBLE_EQ (roll.tools.noteLength, 2.0);
}

TEST_F (StampTool, TheBassTakesTheRootAndTheChordMovesUpAnOctave)
{
    roll.stamp.stampBass = true;
    roll.view.scrollY = 70.0f;   // row 48 well inside the grid
    mouse.click (xAt (1.0), roll.pitchToY (48) + 10.0f);
    // The clicked row 48 becomes the bass, and the triad is built on 48 + 12 = 60.
    EXPECT_EQ (pitchesOf (notes()), (std::vector<int> { 48, 60, 64, 67 }));
}

TEST_F (StampTool, TheArpeggioStepsAtTheRateOfItsIndex)
{
    FakeRollSubsystems fake;
    Note a;
    a.noteNumber = 60;
    a.startBeat = 1.0;
    a.lengthBeats = 0.25;
    // A single note is returned for a three-note chord, so the count at the end shows whether the
    // result or the input was placed.
    fake.arpeggio = { a };
    roll.subsystems = &fake;
    roll.stamp.stampArp = true;
    roll.stamp.stampArpRate = 4;

    mouse.click (xAt (1.0), yAt (60.0));

    ASSERT_EQ (fake.arpeggiations.size(), 1u);
    // Rate index 4 stands for a quarter of a beat per step.
    EXPECT_DOUBLE_EQ (fake.arpeggiations[0].stepBeats, 0.25);
    EXPECT_EQ (fake.arpeggiations[0].seed, 42);
    EXPECT_EQ (fake.arpeggiations[0].notes.size(), 3u);
    EXPECT_EQ (notes().size(), 1u) << "what the arpeggiator returned is placed";
    // The fake is local to this test and dies before the fixture does, so the roll must not keep a
    // pointer to it.
    roll.subsystems = nullptr;
}

TEST_F (StampTool, AnEmptyCustomFamilyPlacesTheSingleNote)
{
    roll.customChords.clear();
    roll.rebuildCustomChordTable();
    // Leftovers from another family: neither chord 3 nor inversion 2 exists in an empty one, so
    // choosing the family has to reset both.
    roll.stamp.stampChordIndex = 3;
    roll.stamp.stampInversion = 2;
    roll.chooseStampFamily (ChordShape::kCustomFamilyIndex, false);
    EXPECT_EQ (roll.stamp.stampChordIndex, -1);
    EXPECT_EQ (roll.stamp.stampInversion, 0);
    // With no chord chosen the intervals fall back to the root alone, so a click still places a
    // note.
    EXPECT_EQ (roll.getCurrentStampIntervals(), (std::vector<int> { 0 }));

    mouse.click (xAt (1.0), yAt (60.0));
    EXPECT_EQ (pitchesOf (notes()), (std::vector<int> { 60 }));
    EXPECT_TRUE (store().canUndo());
}

TEST_F (StampTool, AGridPressPlacesTheChosenPatternOnlyOnThePatternsTab)
{
    PatternStamp pattern;
    pattern.name = "Two";
    StampNote n;
    pattern.notes = { n, n };
    pattern.notes[1].pitchOffset = 7;
    pattern.notes[1].beatOffset = 1.0;
    ASSERT_TRUE (StampLibrary::getInstance().saveStamp (pattern));
    roll.stamp.stampPatternIndex = 0;

    // On the Chords tab the press arms the chord.
    mouse.press (xAt (2.0), yAt (50.0));
    EXPECT_TRUE (roll.stamp.stampPlacement);
    EXPECT_TRUE (notes().empty());
    // Disarmed by hand so that the release below places no chord, and the store is still empty for
    // the pattern check.
    roll.stamp.stampPlacement = false;
    mouse.release (xAt (2.0), yAt (50.0));

    roll.stamp.stampPatternsTab = true;
    mouse.press (xAt (2.0), yAt (50.0));
    EXPECT_FALSE (roll.stamp.stampPlacement);
    // Read before any release: the pattern is already in the store, its second note 7 semitones up
    // and a beat later than the pressed spot.
    const auto made = notes();
    ASSERT_EQ (made.size(), 2u);
    EXPECT_EQ (pitchesOf (made), (std::vector<int> { 50, 57 }));
    EXPECT_DOUBLE_EQ (std::min (made[0].startBeat, made[1].startBeat), 2.0);
}

//==================================================================================================
TEST_F (StampTool, TheChordAuditionMovesOnlyWhenTheRowChanges)
{
    auto& st = roll.stamp;
    st.stampAuditionOn = true;
    st.stampAuditionRoot = 60;
    // The sounding chord is written straight into the state, so no note-on waits in the preview to
    // disturb the first check.
    st.stampPreviewNotes = { 60, 64, 67 };
    st.stampPreviewChannels = { 2, 3, 4 };

    mouse.move (xAt (1.0), yAt (60.0) + 4.0f);
    // 4 px off the middle is still row 60, so the chord is neither stopped nor restarted.
    EXPECT_TRUE (preview.drain().empty());

    mouse.move (xAt (1.0), yAt (62.0));
    EXPECT_EQ (onsOffsAndWheels (preview.drain()),
               (std::vector<std::string> { "off 2 60", "wheel 2 8192", "off 3 64", "wheel 3 8192", "off 4 67",
                                           "wheel 4 8192", "wheel 2 8192", "on 2 62 100", "wheel 3 8192", "on 3 66 100",
                                           "wheel 4 8192", "on 4 69 100" }))
        << "each stopped note's channel is centred again";

    st.stampBass = true;
    mouse.move (xAt (1.0), yAt (50.0));
    const auto moved = onsOffsAndWheels (preview.drain());
    // Just the last 8 messages are compared, a wheel and a note-on for each of the four voices.
    // The chord moves up to 50 + 12 = 62, and the bass on 50 takes the next channel, 5.
    const std::vector<std::string> starts (moved.end() - 8, moved.end());
    EXPECT_EQ (starts, (std::vector<std::string> { "wheel 2 8192", "on 2 62 100", "wheel 3 8192", "on 3 66 100",
                                                   "wheel 4 8192", "on 4 69 100", "wheel 5 8192", "on 5 50 100" }));
}

TEST_F (StampTool, AFourNoteChordWithItsBassMovesWholeBetweenTwoBlocks)
{
    // Five voices each stop (note-off, centred wheel) and start again (wheel, three expression
    // defaults, note-on) at once: 35 messages wait for the next block, none may be dropped.
    roll.customChords = { { "Seventh", "Custom", true, { 0, 4, 7, 10 } } };
    roll.rebuildCustomChordTable();
    roll.stamp.stampFamily = ChordShape::kCustomFamilyIndex;
    roll.stamp.stampBass = true;

    auto& st = roll.stamp;
    st.stampAuditionOn = true;
    // A root other than 60 makes the first move count as a row change, which starts all five
    // voices through the normal path.
    st.stampAuditionRoot = 59;
    st.stampPreviewNotes = { 59 };
    st.stampPreviewChannels = { 2 };
    mouse.move (xAt (1.0), yAt (60.0));
    // Clears what the first move sent, so that the count below covers the second move alone.
    preview.drain();
    ASSERT_EQ (st.stampPreviewNotes, (std::vector<int> { 72, 76, 79, 82 }));
    ASSERT_EQ (st.stampBassSounding.note, 60);

    mouse.move (xAt (1.0), yAt (62.0));
    const auto all = preview.drain();
    // 5 stops of 2 messages and 5 starts of 5 make 10 + 25 = 35. The filter below then takes out
    // the 15 expression defaults and leaves 20.
    EXPECT_EQ (all.size(), 35u);
    EXPECT_EQ (onsOffsAndWheels (all),
               (std::vector<std::string> { "off 2 72", "wheel 2 8192", "off 3 76", "wheel 3 8192", "off 4 79", "wheel 4 8192",
                                           "off 5 82", "wheel 5 8192", "off 6 60", "wheel 6 8192",
                                           "wheel 2 8192", "on 2 74 100", "wheel 3 8192", "on 3 78 100", "wheel 4 8192", "on 4 81 100",
                                           "wheel 5 8192", "on 5 84 100", "wheel 6 8192", "on 6 62 100" }));
    // The four chord voices take channels 2 to 5 and the bass comes last, on the same channel as
    // before the move.
    EXPECT_EQ (st.stampBassSounding.channel, 6);
}
