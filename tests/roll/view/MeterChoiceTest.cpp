/*
 * Picks meters through the grid menu's result handler, sets the playing flags by hand and calls
 * the timer callback directly, so each tick happens exactly where a test wants it. A choice made
 * during playback is kept as pending, and the first tick with the flags cleared applies it to both
 * the roll and the processor.
 */
#include "roll/editing/RollEditingFixture.h"

// A meter the user chooses from the grid menu while something plays waits, and lands on the
// first tick on which nothing plays, as a change of the host's meter does.

namespace nvtest
{
namespace
{
// These must equal the ids the grid menu returns, or the tests would choose other entries.
constexpr int kFollowHost = 700, kFourFour = 701, kThreeFour = 702, kSixEight = 709;
} // namespace

class MeterChoice : public RollEditingFixture
{
public:
    // Starts from 4/4 with the host not followed, so a meter that lands can be told from the
    // starting one.
    MeterChoice()
    {
        roll.setTimeSignature (4, 4, false);
        processor.transport.timeSigFollowHost = false;
    }

    TimeSignature meter() const { return { roll.timeline.timeSigNumerator, roll.timeline.timeSigDenominator }; }

    auto& transport() { return processor.transport; }
};

TEST_F (MeterChoice, AChoiceDuringPlaybackLandsOnTheFirstTickWithNothingPlaying)
{
    // Either flag alone must hold the meter back, so each gets a full pass of its own.
    for (auto* playing : { &transport().hostPlaying, &transport().transportPlaying })
    {
        // The previous pass ended in 3/4 with following switched off, so both are set again.
        roll.setTimeSignature (4, 4, false);
        transport().timeSigFollowHost = true;
        playing->store (true);

        roll.handleGridMenuResult (kThreeFour);
        EXPECT_EQ (roll.notices.statusMessage, "Time signature applies when playback stops.");
        EXPECT_EQ (meter(), (TimeSignature { 4, 4 }));
        EXPECT_EQ (processor.getTimeSignature(), (TimeSignature { 4, 4 }));
        EXPECT_TRUE (transport().timeSigFollowHost) << "refused for now: nothing changes yet";
        EXPECT_TRUE (roll.isTickRunning()) << "the tick runs until the meter has landed";

        // A tick during playback must leave the choice waiting.
        roll.timerCallback();
        EXPECT_EQ (meter(), (TimeSignature { 4, 4 }));

        playing->store (false);
        roll.timerCallback();
        EXPECT_EQ (meter(), (TimeSignature { 3, 4 }));
        EXPECT_EQ (processor.getTimeSignature(), (TimeSignature { 3, 4 }));
        EXPECT_FALSE (transport().timeSigFollowHost) << "it lands as the user's choice";
        // A pending numerator of 0 means that nothing waits.
        EXPECT_EQ (roll.timeline.pendingTimeSigNumerator, 0);
    }
}

TEST_F (MeterChoice, ALaterChoiceReplacesItAndFollowingTheHostCancelsIt)
{
    transport().hostPlaying = true;

    // The later of two choices lands.
    roll.handleGridMenuResult (kThreeFour);
    roll.handleGridMenuResult (kSixEight);
    transport().hostPlaying = false;
    roll.timerCallback();
    EXPECT_EQ (meter(), (TimeSignature { 6, 8 }));

    // Choosing the meter in force again leaves it in force.
    transport().hostPlaying = true;
    roll.handleGridMenuResult (kThreeFour);
    // 6/8 is already in force, yet choosing it must still replace the waiting 3/4. Ignoring it as
    // no change would let 3/4 land.
    roll.handleGridMenuResult (kSixEight);
    transport().hostPlaying = false;
    roll.timerCallback();
    EXPECT_EQ (meter(), (TimeSignature { 6, 8 }));

    // Following the host drops the waiting choice: the host's meter lands instead.
    transport().hostPlaying = true;
    // Differs from both the meter in force and the waiting 4/4, so the result shows which of the
    // three landed.
    transport().hostTimeSignature = packTimeSignature (5, 4);
    roll.handleGridMenuResult (kFourFour);
    roll.handleGridMenuResult (kFollowHost);
    EXPECT_TRUE (transport().timeSigFollowHost);
    EXPECT_EQ (roll.notices.statusMessage, "Host changed to 5/4 - applies when playback stops.");
    transport().hostPlaying = false;
    roll.timerCallback();
    EXPECT_EQ (meter(), (TimeSignature { 5, 4 }));
    EXPECT_TRUE (transport().timeSigFollowHost);
}

TEST_F (MeterChoice, MetersThatAreNoMetersAreRefusedWithoutANotice)
{
    // A denominator of 3 and numerators of 0 and 33 are refused. This holds during playback too,
    // where a valid meter would be kept waiting with a notice.
    for (const auto& [n, d] : { std::pair { 5, 3 }, std::pair { 0, 4 }, std::pair { 33, 4 } })
    {
        for (const bool playing : { false, true })
        {
            transport().hostPlaying = playing;
            roll.notices.statusMessage.clear();
            EXPECT_FALSE (roll.setTimeSignature (n, d, false)) << n << "/" << d;
            EXPECT_TRUE (roll.notices.statusMessage.isEmpty());
            EXPECT_EQ (roll.timeline.pendingTimeSigNumerator, 0) << "nothing waits";
        }
    }

    transport().hostPlaying = false;
    EXPECT_TRUE (roll.setTimeSignature (7, 8, false));
    EXPECT_EQ (meter(), (TimeSignature { 7, 8 }));
}
} // namespace nvtest
