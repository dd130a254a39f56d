/*
 * Exercises the list of oscilloscope windows that sit on the roll as child components: opening,
 * placing, locking to a note and closing. Opening copies the processor's rate and tempo into the
 * new window and switches on the processor's monitoring feed, which stays on until the last window
 * goes. A window's close request is only posted, so a test must call runPosted before it can see
 * the effect. The last test needs no window: it checks the static functions that work out onsets,
 * the focused note and its frequency from a note copy.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/commands/VisualizerWindows.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
Note makeNote (int id, int noteNumber, double startBeat, int velocity = 100, bool ghosted = false)
{
    Note note;
    note.id = id;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    note.velocity = velocity;
    note.ghosted = ghosted;
    return note;
}

/** A 1000 x 700 roll whose note grid is (60, 40, 900, 600), with a processor at 48 kHz and 95 BPM;
    posted close steps wait in a list until the test runs them. */
class VisualizerWindowsTest : public ::testing::Test
{
protected:
    VisualizerWindowsTest()
    {
        // The window list already exists when this body runs, so the rate and tempo set here reach
        // a window only because they are read as it opens.
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->tempoBpm.store (95.0);
        roll.setSize (1000, 700);
        windows->onChange = [this] { ++changes; };
    }

    std::unique_ptr<VisualizerWindows> makeWindows (NorvalentoAudioProcessor* p)
    {
        VisualizerWindows::RollFeeds feeds;
        feeds.getPlayheadBeat = [] { return 0.0; };
        // The list gets a post function that merely stores the task, so each test decides when a
        // close really happens.
        return std::make_unique<VisualizerWindows> (roll, p, feeds,
                                                    [this] (std::function<void()> task) { posted.push_back (std::move (task)); });
    }

    Oscilloscope* open (int focusedNoteId = -1) { return windows->openVisualizer (grid, notes, focusedNoteId); }

    void runPosted()
    {
        // The tasks are moved out before they run, so one that posts another adds to the fresh
        // list instead of growing the vector being walked.
        auto tasks = std::move (posted);
        posted.clear();

        for (auto& task : tasks)
            task();
    }

    bool feedOn() const { return processor->monitoring.visualizerActive.load(); }

    nvtest::ScopedUiScale scale { 100 };
    std::unique_ptr<NorvalentoAudioProcessor> processor = std::make_unique<NorvalentoAudioProcessor>();
    juce::Component roll;
    const juce::Rectangle<float> grid { 60.0f, 40.0f, 900.0f, 600.0f };
    std::vector<Note> notes { makeNote (5, 69, 0.0), makeNote (3, 60, 1.0), makeNote (7, 64, 2.0) };
    std::vector<std::function<void()>> posted;
    // Declared after the processor, the roll and the posted tasks: it needs the first two when it
    // is built, and it is destroyed before them.
    std::unique_ptr<VisualizerWindows> windows = makeWindows (processor.get());
    int changes = 0;
};
} // namespace

TEST_F (VisualizerWindowsTest, AtMostSixEachOffsetDownAndRight)
{
    for (int i = 0; i < 6; ++i)
    {
        auto* window = open();
        ASSERT_NE (window, nullptr);
        // The first window is centred across the grid: 60 + (900 - 420) / 2 = 300. Its top is 30
        // below the grid's: 40 + 30 = 70. Each further one moves by 26 both ways.
        EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (300 + 26 * i, 70 + 26 * i, 420, 220));
        EXPECT_EQ (window->getParentComponent(), &roll);
        EXPECT_TRUE (window->isVisible());
        EXPECT_TRUE (window->isActive());
        EXPECT_TRUE (window->isTimerRunning());
        EXPECT_EQ (window->getTimerInterval(), 33);
    }

    EXPECT_EQ (open(), nullptr) << "a seventh is not opened";
    EXPECT_EQ (windows->size(), 6);
    // The refused seventh call reports no change either, so the count stays at 6.
    EXPECT_EQ (changes, 6);
    EXPECT_TRUE (feedOn());

    const auto& first = *windows->getWindows().front();
    EXPECT_DOUBLE_EQ (first.snapshot.sampleRate, 48000.0);
    EXPECT_DOUBLE_EQ (first.wave.tempoBpm, 95.0);
}

TEST_F (VisualizerWindowsTest, SizeFollowsTheGridAndTheScale)
{
    // Here 400 - 40 gives a width of 360, and centring gives 60 + (400 - 360) / 2 = 80.
    EXPECT_EQ (windows->openVisualizer ({ 60.0f, 40.0f, 400.0f, 600.0f }, notes, -1)->getBounds(),
               juce::Rectangle<int> (80, 70, 360, 220))
        << "a grid narrower than 460: 40 narrower than the grid";

    // The list is emptied first, so the two windows opened at the new scale take the first and
    // second places again.
    windows->closeAllVisualizers();
    nvtest::ScopedUiScale doubled (200);
    open();
    const auto* second = open();
    // At 200 % the lengths double: a 840 width would not fit, so it is 900 - 80 = 820. The grid's
    // centre is 60 + 450 = 510, half the width is 410, and the second place adds 2 x 26 = 52.
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (52 + 510 - 410, 52 + 40 + 60, 820, 440));
}

TEST_F (VisualizerWindowsTest, NothingOpensWithoutAProcessor)
{
    auto orphan = makeWindows (nullptr);
    EXPECT_EQ (orphan->openVisualizer (grid, notes, -1), nullptr);
    EXPECT_EQ (roll.getNumChildComponents(), 0);
}

TEST_F (VisualizerWindowsTest, TheFocusedNoteBecomesTheLockedNote)
{
    const auto* window = open (5);
    EXPECT_EQ (window->wave.lockedNoteId, 5);
    EXPECT_FLOAT_EQ (window->wave.lockedNoteHz, 440.0f) << "note 69, its base pitch";

    const auto* unknown = open (42);
    EXPECT_EQ (unknown->wave.lockedNoteId, 42);
    EXPECT_FLOAT_EQ (unknown->wave.lockedNoteHz, 0.0f) << "not in the note copy: no pitch";

    windows->lockNewestToSelection (notes, { 7, 3 });
    EXPECT_EQ (unknown->wave.lockedNoteId, 3) << "the smallest selected id";
    EXPECT_NEAR (unknown->wave.lockedNoteHz, 261.63f, 0.01f);
    EXPECT_EQ (window->wave.lockedNoteId, 5) << "only the newest window";
}

TEST_F (VisualizerWindowsTest, WindowsShowingOneNoteFollowTheFocusedNote)
{
    auto* following = open();
    // The source decides whether a window follows the focus, so it is set by hand on each of the
    // two before the focus moves.
    following->wave.pitchSource = Oscilloscope::PitchSource::midi;
    auto* free = open();
    free->wave.pitchSource = Oscilloscope::PitchSource::free;

    windows->followFocusedNote (notes, 7);
    EXPECT_EQ (following->wave.lockedNoteId, 7);
    EXPECT_NEAR (following->wave.lockedNoteHz, 329.63f, 0.01f) << "note 64";
    EXPECT_EQ (free->wave.lockedNoteId, -1) << "a window not showing one note keeps what it shows";

    windows->followFocusedNote (notes, -1);
    EXPECT_EQ (following->wave.lockedNoteId, 7) << "no focus: the last note stays";
}

TEST_F (VisualizerWindowsTest, ClosingOneKeepsTheFeedAndTheLastSwitchesItOff)
{
    auto* first = open();
    auto* second = open();

    // From the next runPosted on, this pointer is dead and must not be used again.
    first->onClose();
    EXPECT_EQ (windows->size(), 2) << "the close runs later, never inside the window's own handler";
    runPosted();
    EXPECT_EQ (windows->size(), 1);
    EXPECT_EQ (roll.getNumChildComponents(), 1);
    EXPECT_TRUE (feedOn());

    second->onClose();
    // Both requests are queued while the window still exists; the first task removes it, and the
    // second must cope with finding nothing.
    second->onClose(); // a second request for a window already gone is left alone
    runPosted();
    EXPECT_EQ (windows->size(), 0);
    EXPECT_EQ (roll.getNumChildComponents(), 0);
    EXPECT_FALSE (feedOn());

    open()->onClose();
    // The close task is still waiting at this point and outlives the list it was meant for, so
    // running it must not touch the destroyed object.
    windows.reset();
    runPosted(); // the roll is gone: nothing happens
    EXPECT_FALSE (feedOn()) << "nothing reads the rings once the list is gone";
}

TEST_F (VisualizerWindowsTest, CloseAllClearsTheListAndTheFeed)
{
    for (int i = 0; i < 3; ++i)
        open();

    windows->closeAllVisualizers();
    EXPECT_EQ (windows->size(), 0);
    EXPECT_EQ (roll.getNumChildComponents(), 0);
    EXPECT_FALSE (feedOn());
    EXPECT_NE (open(), nullptr) << "and new ones open again in the first place";
    EXPECT_EQ (windows->getWindows().front()->getPosition(), juce::Point<int> (300, 70));
}

TEST (VisualizerFeeds, OnsetsFocusedNoteAndFrequencyFromTheNoteCopy)
{
    std::vector<Note> copy { makeNote (1, 60, 2.0, 127), makeNote (2, 62, 2.5, 64), makeNote (3, 64, 3.0, 0),
                             makeNote (4, 65, 2.7, 100, true) };

    const auto onsets = VisualizerWindows::onsetsBetween (copy, 2.0, 3.0);
    // The start is left out and the end included, so an onset on the border of two adjoining spans
    // is reported once. The note at 2.0 is therefore missing here.
    ASSERT_EQ (onsets.size(), 2u) << "after 2.0, up to and with 3.0, no ghosted notes";
    // The phase is the fraction of the start beat: 2.5 gives 0.5, and 3.0 gives 0.0.
    EXPECT_DOUBLE_EQ (onsets[0].phaseInBeat, 0.5);
    EXPECT_DOUBLE_EQ (onsets[0].velocity, 64.0 / 127.0);
    EXPECT_DOUBLE_EQ (onsets[1].phaseInBeat, 0.0);
    EXPECT_DOUBLE_EQ (onsets[1].velocity, 0.0);
    EXPECT_TRUE (VisualizerWindows::onsetsBetween ({}, 0.0, 10.0).empty());

    struct Case { int focused; std::set<int> selected; int id; int midi; };
    const Case cases[] = {
        { -1, { 3, 2 }, 2, 62 },   // no focus: the smallest selected id
        { 1, { 3 }, 1, 60 },       // the focused note first
        { 9, { 3 }, 3, 64 },       // a focused id not in the copy
        { -1, { 8 }, -1, -1 },
        { -1, {}, -1, -1 },
    };

    for (const auto& c : cases)
    {
        // An id of -1 with a pitch of -1 means that neither the focus nor the selection names a
        // note in the copy.
        const auto found = VisualizerWindows::focusedNote (copy, c.focused, c.selected);
        EXPECT_EQ (found.noteId, c.id) << c.focused;
        EXPECT_EQ (found.midiNote, c.midi) << c.focused;
    }

    auto bent = makeNote (6, 69, 0.0);
    bent.lengthBeats = 4.0;
    bent.pitchPoints = { CurvePoint (0.0, 12.0), CurvePoint (1.0, 12.0) };
    copy.push_back (bent);
    // The curve holds 12 semitones throughout, so 69 sounds as 81, an octave above 440 Hz.
    EXPECT_NEAR (VisualizerWindows::noteFrequencyAt (copy, 6, 1.0), 880.0f, 0.01f) << "with its pitch curve";

    auto raised = makeNote (7, 69, 0.0);
    raised.lengthBeats = 4.0;
    raised.microPitch = 0.5;
    copy.push_back (raised);
    // Micro pitch counts in semitones: 440 x 2^(0.5 / 12) is about 452.89.
    EXPECT_NEAR (VisualizerWindows::noteFrequencyAt (copy, 7, 1.0), 452.89f, 0.01f) << "A4 and 50 cents";
    EXPECT_NEAR (VisualizerWindows::noteFrequencyAt (copy, 1, 2.0), 261.63f, 0.01f);
    // An id that is not in the copy gives 0 Hz instead of failing.
    EXPECT_FLOAT_EQ (VisualizerWindows::noteFrequencyAt (copy, 99, 1.0), 0.0f);
}
