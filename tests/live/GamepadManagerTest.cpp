// The controller poll against a scripted source: the radial dead zone, trigger scaling and the
// button edges handed to the callback.

#include "live/GamepadManager.h"

#include "support/ScriptedGamepadSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The manager is one shared instance, so the fixture borrows it: it puts in a scripted source and
// a recording callback, and must take both out again. Each reported poll adds one entry to states
// and one to edges, so equal indexes belong together.
class GamepadManagerTest : public ::testing::Test
{
protected:
    GamepadManagerTest()
    {
        auto scripted = std::make_unique<nvtest::ScriptedGamepadSource>();
        // The pointer is taken before the move. The manager holds the source from then on, and the
        // pointer serves only until the destructor puts another source in.
        source = scripted.get();
        manager.setSource (std::move (scripted));
        manager.onPoll = [this] (const GamepadState& s, const ButtonEdges& e)
        {
            states.push_back (s);
            edges.push_back (e);
        };
    }

    ~GamepadManagerTest() override
    {
        // The callback captures this fixture, which the manager outlives, so it has to be cleared
        // here.
        manager.onPoll = nullptr;
        manager.setSource (makeSdlGamepadSource());
    }

    void pollWith (GamepadReading reading)
    {
        source->queue.push_back (reading);
        manager.poll();
    }

    GamepadManager& manager = GamepadManager::getInstance();
    nvtest::ScriptedGamepadSource* source = nullptr;
    std::vector<GamepadState> states;
    std::vector<ButtonEdges> edges;
};

TEST (GamepadManagerDeadZone, RescalesTheStickFromTheDeadZoneToOne)
{
    // Lengths inside 0.15 give 0 and the rest is stretched to 0..1. The point (0.1, 0.1) has
    // length 0.141, so both axes read 0; 0.575 gives (0.575 - 0.15) / 0.85 = 0.5. Scaling works on
    // the length, so a diagonal keeps its direction.
    const auto dz = [] (float x, float y) { return GamepadManager::applyRadialDeadZone (x, y, 0.15f); };
    EXPECT_EQ (dz (0.1f, 0.1f).x, 0.0f);
    EXPECT_EQ (dz (0.1f, 0.1f).y, 0.0f);
    EXPECT_NEAR (dz (1.0f, 0.0f).x, 1.0f, 1e-6f);
    EXPECT_NEAR (dz (0.575f, 0.0f).x, 0.5f, 1e-6f);
    EXPECT_NEAR (dz (-32768.0f / 32767.0f, 0.0f).x, -1.0f, 1e-6f) << "just past -1 still has length 1";
    const auto diagonal = dz (0.6f, 0.8f);
    EXPECT_NEAR (std::hypot (diagonal.x, diagonal.y), 1.0f, 1e-5f);
    EXPECT_NEAR (diagonal.y / diagonal.x, 0.8f / 0.6f, 1e-5f);
}

TEST_F (GamepadManagerTest, PollsOnlyWhileRunningAndReportsEdgesOnce)
{
    GamepadReading idle;
    pollWith (idle);
    EXPECT_TRUE (states.empty()) << "not started";
    // Drops whatever the stopped poll left queued, so the first reading after the start is the
    // next one.
    source->queue.clear();

    ASSERT_TRUE (manager.start());
    pollWith (idle);

    GamepadReading pressed;
    pressed.buttons[0] = true;  // A
    pressed.buttons[10] = true; // right shoulder
    pressed.axes[0] = 32767;
    pressed.axes[4] = -20000;   // a trigger below its rest reads 0
    pressed.axes[5] = 32767;
    pollWith (pressed);
    pollWith (pressed);
    pollWith (idle);

    // Indexes follow the polls since the start: 0 idle, 1 pressed, 2 still pressed, 3 released.
    ASSERT_EQ (states.size(), 4u);
    EXPECT_TRUE (states[1].connected);
    EXPECT_TRUE (edges[1].aPressed);
    EXPECT_TRUE (edges[1].rightShoulderPressed);
    EXPECT_FLOAT_EQ (states[1].leftX, 1.0f);
    EXPECT_FLOAT_EQ (states[1].leftTrigger, 0.0f);
    EXPECT_FLOAT_EQ (states[1].rightTrigger, 1.0f);
    EXPECT_FALSE (edges[2].aPressed) << "held is not pressed again";
    EXPECT_TRUE (edges[3].aReleased);
    EXPECT_FALSE (edges[3].bReleased);

    EXPECT_EQ (manager.getPollIntervalMs(), GamepadManager::kPollIntervalMs);

    // A removed controller is not reported, leaves nothing held, and the poll slows to looking
    // for one until one answers again.
    source->connected = false;
    manager.poll();
    EXPECT_EQ (states.size(), 4u);
    EXPECT_FALSE (manager.getState().connected);
    EXPECT_EQ (manager.getPollIntervalMs(), GamepadManager::kSearchIntervalMs);

    source->connected = true;
    pollWith (idle);
    EXPECT_EQ (states.size(), 5u);
    EXPECT_EQ (manager.getPollIntervalMs(), GamepadManager::kPollIntervalMs);

    manager.stop();
    EXPECT_FALSE (manager.isRunning());
}
} // namespace
