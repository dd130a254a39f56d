// The controller poll through the real controller library, fed by virtual pads plugged in inside
// the process: the library's device events, its automatic mapping of a game-controller pad, and
// the axis and button values as they come out of the manager.

#include "live/GamepadManager.h"

#include "support/VirtualGamepad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nvtest
{
namespace
{
enum Axis
{
    leftX = 0, leftY, rightX, rightY, triggerLeft, triggerRight
};

enum Button
{
    buttonA = 0, buttonB, buttonX, buttonY
};

class GamepadSourceSdlTest : public ::testing::Test
{
protected:
    GamepadSourceSdlTest()
    {
        manager.setSource (makeSdlGamepadSource());
        manager.onPoll = [this] (const GamepadState& s, const ButtonEdges& e)
        {
            states.push_back (s);
            edges.push_back (e);
        };
    }

    ~GamepadSourceSdlTest() override
    {
        // The pads go before the library stops.
        pads.clear();
        manager.onPoll = nullptr;
        manager.stop();
    }

    VirtualGamepad& plug (const char* name)
    {
        pads.push_back (std::make_unique<VirtualGamepad> (name));
        EXPECT_TRUE (pads.back()->isAttached()) << VirtualGamepad::lastError();
        return *pads.back();
    }

    /** One poll; true when it reached onPoll. */
    bool poll()
    {
        const auto before = states.size();
        manager.poll();
        return states.size() > before;
    }

    const GamepadState& state() const { return states.back(); }
    const ButtonEdges& edge() const { return edges.back(); }

    GamepadManager& manager = GamepadManager::getInstance();
    std::vector<std::unique_ptr<VirtualGamepad>> pads;
    std::vector<GamepadState> states;
    std::vector<ButtonEdges> edges;
};
} // namespace

TEST_F (GamepadSourceSdlTest, StartsOnceAndWaitsQuietlyForAPad)
{
    ASSERT_TRUE (manager.start()) << "no pad attached is no failure";
    ASSERT_TRUE (manager.start());
    EXPECT_FALSE (poll()) << "no pad: no call";
    EXPECT_EQ (manager.getPollIntervalMs(), GamepadManager::kSearchIntervalMs);

    // Two starts initialised the library once: one shutdown stops it.
    VirtualGamepad::shutDownOnce();
    EXPECT_FALSE (VirtualGamepad::libraryRunning());
    manager.stop();
    manager.stop();
    EXPECT_FALSE (manager.isRunning());

    // The first pad plugged in after the start is opened by the next poll.
    ASSERT_TRUE (manager.start());
    plug ("Pad One");
    ASSERT_TRUE (poll());
    EXPECT_TRUE (state().connected);
    EXPECT_EQ (state().name, "Pad One");
    EXPECT_EQ (manager.getPollIntervalMs(), GamepadManager::kPollIntervalMs);
}

TEST_F (GamepadSourceSdlTest, AxesTriggersAndButtonEdgesComeThroughTheLibrary)
{
    ASSERT_TRUE (manager.start());
    auto& pad = plug ("Pad One");

    struct AxisCase
    {
        std::int16_t raw;
        float expected;
    };

    // Past the 0.15 dead zone the stick's length is rescaled to 0..1; -32768 is just past -1.
    for (const auto& c : { AxisCase { 18841, 0.5f }, AxisCase { 32767, 1.0f }, AxisCase { -32768, -1.0f },
                           AxisCase { 3000, 0.0f } })
    {
        pad.setAxis (leftX, c.raw);
        ASSERT_TRUE (poll());
        EXPECT_NEAR (state().leftX, c.expected, 0.001f) << "raw " << c.raw;
    }

    pad.setAxis (leftX, 0);

    // A trigger at rest (the bottom of its axis) reads 0; fully pulled it reads 1.
    ASSERT_TRUE (poll());
    EXPECT_NEAR (state().leftTrigger, 0.0f, 0.001f);
    EXPECT_NEAR (state().rightTrigger, 0.0f, 0.001f);
    pad.setAxis (triggerRight, 32767);
    ASSERT_TRUE (poll());
    EXPECT_NEAR (state().leftTrigger, 0.0f, 0.001f);
    EXPECT_NEAR (state().rightTrigger, 1.0f, 0.001f);

    // Held buttons give their pressed edge on the first poll only, and the face buttons a
    // released edge on the poll after they let go.
    for (int button : { buttonA, buttonB, buttonX, buttonY })
        pad.setButton (button, true);

    ASSERT_TRUE (poll());
    EXPECT_TRUE (state().buttonA && state().buttonB && state().buttonX && state().buttonY);
    EXPECT_TRUE (edge().aPressed && edge().bPressed && edge().xPressed && edge().yPressed);
    ASSERT_TRUE (poll());
    EXPECT_FALSE (edge().aPressed || edge().bPressed || edge().xPressed || edge().yPressed);

    for (int button : { buttonA, buttonB, buttonX, buttonY })
        pad.setButton (button, false);

    ASSERT_TRUE (poll());
    EXPECT_TRUE (edge().aReleased && edge().bReleased && edge().xReleased && edge().yReleased);
    ASSERT_TRUE (poll());
    EXPECT_FALSE (edge().aReleased || edge().bReleased || edge().xReleased || edge().yReleased);
}

TEST_F (GamepadSourceSdlTest, TheLowestPadPlaysAndAnUnpluggedOneLeavesNothingHeld)
{
    ASSERT_TRUE (manager.start());
    auto& first = plug ("Pad One");
    auto& second = plug ("Pad Two");
    first.setButton (buttonA, true);
    first.setAxis (leftX, 32767);
    second.setButton (buttonB, true);

    ASSERT_TRUE (poll());
    EXPECT_EQ (state().name, "Pad One");
    EXPECT_TRUE (state().buttonA);

    // A third pad while one is open changes nothing.
    plug ("Pad Three");
    ASSERT_TRUE (poll());
    EXPECT_EQ (state().name, "Pad One");

    // Unplugged, the first hands over to the next at the next poll: its A and its stick do not
    // carry over, so no release of A is reported for a pad that never held it.
    first.detach();
    ASSERT_TRUE (poll());
    EXPECT_EQ (state().name, "Pad Two");
    EXPECT_FALSE (state().buttonA);
    EXPECT_FALSE (edge().aReleased);
    EXPECT_EQ (state().leftX, 0.0f);
    EXPECT_TRUE (state().buttonB);
    EXPECT_TRUE (edge().bPressed) << "the new pad's held button is new";

    // With every pad gone the poll stops calling.
    second.detach();
    pads.back()->detach();
    EXPECT_FALSE (poll());
    EXPECT_FALSE (manager.getState().connected);
}
} // namespace nvtest
