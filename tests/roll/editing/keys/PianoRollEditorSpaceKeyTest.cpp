#include "roll/editing/keys/RollKeysFixture.h"
#include "support/RecordingSpaceKeyForwarder.h"

// The Space bar: it stops the plug-in's transport, cancels a count-in, hands the key to the host
// window in DAW mode, warns while the host plays or playback is off, and otherwise starts
// playback. In the Stamp tool it first auditions the chord that would be placed.

namespace nvtest
{
class PianoRollEditorSpaceKey : public RollKeysFixture
{
public:
    PianoRollEditorSpaceKey()
    {
        roll.spaceKeyForwarder = &forwarder;
        forwarder.componentWindow = 2;
        forwarder.parents[2] = 1;
        roll.callbacks.onPlayRequest = [this] (double beat) { playRequests.push_back (beat); };
        roll.playbackEnabled = &playbackOn;
    }

    bool space (juce::ModifierKeys mods = {}) { return key (juce::KeyPress::spaceKey, mods, ' '); }

    juce::String banner() const { return roll.notices.bannerActive ? roll.notices.bannerLine1 : juce::String(); }

    RecordingSpaceKeyForwarder forwarder;
    std::atomic<bool> playbackOn { true };
    std::vector<double> playRequests;
};

TEST_F (PianoRollEditorSpaceKey, EachStateOfTheTransportGetsItsOwnAnswer)
{
    // Playing: Space stops, whatever the count-in settings.
    roll.tools.currentTool = RollToolState::performTool;
    processor.transport.transportPlaying = true;
    EXPECT_TRUE (space());
    EXPECT_EQ (playRequests, (std::vector<double> { 0.0 }));
    EXPECT_FALSE (roll.tick.countInActive);
    processor.transport.transportPlaying = false;

    // The Perform tool counts in; a second Space cancels the count-in.
    EXPECT_TRUE (space());
    EXPECT_TRUE (roll.tick.countInActive);
    EXPECT_TRUE (space());
    EXPECT_FALSE (roll.tick.countInActive);
    EXPECT_EQ (playRequests.size(), 1u) << "nothing started";

    // Without a count-in: playback from the cursor.
    roll.tools.currentTool = RollToolState::pencilTool;
    roll.tools.markerBeat = 6.0;
    EXPECT_TRUE (space());
    EXPECT_EQ (playRequests.back(), 6.0);
}

TEST_F (PianoRollEditorSpaceKey, DawModeWithoutCountInForwardsOneSpaceAndStartsNothing)
{
    roll.tools.spaceBarDAW = true;
    EXPECT_TRUE (space());

    ASSERT_EQ (forwarder.posts.size(), 2u);
    EXPECT_EQ (forwarder.posts[0].window, 1u);
    EXPECT_TRUE (forwarder.posts[0].keyDown);
    EXPECT_FALSE (forwarder.posts[1].keyDown);
    EXPECT_TRUE (playRequests.empty());
    EXPECT_FALSE (roll.tick.countInActive);
}

TEST_F (PianoRollEditorSpaceKey, APlayingHostAndPlaybackOffAreSaidInBanners)
{
    processor.transport.hostPlaying = true;
    EXPECT_TRUE (space());
    EXPECT_EQ (banner(), "Pause the DAW to use plugin playback");
    EXPECT_TRUE (playRequests.empty());

    roll.notices.bannerActive = false;
    roll.tools.currentTool = RollToolState::performTool;
    EXPECT_TRUE (space());
    EXPECT_EQ (banner(), "Pause the DAW to use plugin playback") << "no count-in into a playing host";
    EXPECT_FALSE (roll.tick.countInActive);

    processor.transport.hostPlaying = false;
    playbackOn = false;
    roll.notices.bannerActive = false;
    EXPECT_TRUE (space());
    EXPECT_EQ (banner(), "Output is disabled");
    EXPECT_FALSE (roll.tick.countInActive);
    EXPECT_TRUE (playRequests.empty());
}

//==================================================================================================
class PianoRollEditorStampSpace : public PianoRollEditorSpaceKey
{
public:
    PianoRollEditorStampSpace()
    {
        roll.tools.currentTool = RollToolState::stampTool;
        roll.stamp.stampFamily = ChordShape::kCustomFamilyIndex;
        roll.stamp.stampChordIndex = 0;
    }

    void useChord (std::vector<int> intervals)
    {
        roll.customChords = { { "Test", "Custom", true, std::move (intervals) } };
        roll.rebuildCustomChordTable();
    }
};

TEST_F (PianoRollEditorStampSpace, TwoSpacesCloserThan200MsCountOnce)
{
    useChord ({ 0, 4, 7 });
    EXPECT_TRUE (space());
    EXPECT_TRUE (roll.stamp.stampHoldPending) << "the tick decides between a tap and a hold";
    EXPECT_TRUE (roll.stamp.stampFollow) << "a plain Space arms the follow mode";

    // The tick saw a tap: the hold is over, but the second press is still too close.
    roll.stamp.stampHoldPending = false;
    clocks.advance (150);
    EXPECT_TRUE (space());
    EXPECT_EQ (playRequests.size(), 1u);

    clocks.advance (100);
    EXPECT_TRUE (space());
    EXPECT_EQ (playRequests.size(), 2u);
    EXPECT_FALSE (roll.stamp.stampFollow) << "the next counted Space disarms it";
}

TEST_F (PianoRollEditorStampSpace, ShiftSpaceOutsideTheGridSoundsTheMiddleRow)
{
    useChord ({ 0 });
    roll.mousePositionSource = [] { return std::optional<juce::Point<float>> (juce::Point<float> (300.0f, 10.0f)); };

    EXPECT_TRUE (space (shift));
    const int middle = roll.yToPitch (roll.getGridArea().getCentreY());
    EXPECT_EQ (roll.stamp.stampAuditionRoot, middle);
    EXPECT_EQ (roll.stamp.stampPreviewNotes, (std::vector<int> { middle }));
    EXPECT_TRUE (playRequests.empty()) << "Shift+Space only auditions";

    // Auto-repeat while it sounds changes nothing; Space let go ends it at the next tick.
    EXPECT_TRUE (space (shift));
    EXPECT_TRUE (space());
    EXPECT_EQ (roll.stamp.stampPreviewNotes, (std::vector<int> { middle }));
    EXPECT_TRUE (playRequests.empty());
    roll.timerCallback();
    EXPECT_TRUE (roll.stamp.stampPreviewNotes.empty());

    // A last place in the grid wins over the pointer outside it.
    roll.stamp.stampMouseY = yAt (50);
    EXPECT_TRUE (space (shift));
    EXPECT_EQ (roll.stamp.stampAuditionRoot, 50);
}

TEST_F (PianoRollEditorStampSpace, AFourteenNoteBlockChordUsesChannels15DownTo2ThenStaysOn2)
{
    useChord ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 });
    roll.stamp.stampMouseY = yAt (48);

    EXPECT_TRUE (space (shift));
    EXPECT_EQ (roll.stamp.stampPreviewChannels, (std::vector<int> { 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 }));

    roll.timerCallback();
    useChord ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 });
    EXPECT_TRUE (space (shift));
    EXPECT_EQ (roll.stamp.stampPreviewChannels.back(), 2);
    EXPECT_EQ (roll.stamp.stampPreviewChannels[13], 2);
}

TEST_F (PianoRollEditorStampSpace, ATriadsArpeggioStepsUpDownOrUpAndDown)
{
    // Up and back down plays C E G E; down is the list backwards, G E C.
    const struct
    {
        int order;
        std::vector<int> played;
    } cases[] = {
        { 0, { 60, 64, 67, 60, 64 } },
        { 1, { 67, 64, 60, 67, 64 } },
        { 2, { 60, 64, 67, 64, 60 } },
    };

    useChord ({ 0, 4, 7 });
    roll.stamp.stampArp = true;
    roll.stamp.stampMouseY = yAt (60);
    physicalKeys.setSpaceDown (true);

    for (const auto& c : cases)
    {
        roll.stamp.stampArpDirection = c.order;
        EXPECT_TRUE (space (shift));
        std::vector<int> played { roll.stamp.stampArpSounding.note };

        for (int step = 0; step < 4; ++step)
        {
            clocks.advance (1000);
            roll.timerCallback();
            played.push_back (roll.stamp.stampArpSounding.note);
        }

        EXPECT_EQ (played, c.played) << "order " << c.order;
        EXPECT_EQ (roll.stamp.stampArpSounding.channel, 15);

        // Space let go: the next tick silences the audition before the next order starts.
        physicalKeys.setSpaceDown (false);
        roll.timerCallback();
        EXPECT_FALSE (roll.stamp.stampArpRunning);
        physicalKeys.setSpaceDown (true);
    }
}
} // namespace nvtest
