#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseSketch.h"

#include <benchmark/benchmark.h>

// One wheel event over the dense sketch: a pan, and a time zoom, which measures the timeline
// again (a walk over every note), back and forth so the view stays in range. The arrow keys'
// step measures the scroll length the same way. The frame it asks for is RollFrameBench's.
namespace
{
struct WheelRoll
{
    WheelRoll()
    {
        nvtest::fillDenseSketch (store);
        roll.setSize (1000, 600);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.syncNoteCache();
    }

    void wheel (float deltaX, float deltaY, juce::ModifierKeys keys)
    {
        juce::MouseWheelDetails details { deltaX, deltaY, false, false, false };
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 500.0f, 300.0f }, keys,
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, juce::Time(), {}, juce::Time(),
                                      1, false);
        roll.mouseWheelMove (event, details);
    }

    NoteStore store;
    PianoRollEditor roll { store };
};

void BM_RollWheelPan (benchmark::State& state)
{
    WheelRoll r;
    float direction = 1.0f;

    for (auto _ : state)
    {
        direction = -direction;
        r.wheel (0.0f, direction, {});
    }
}
BENCHMARK (BM_RollWheelPan)->Unit (benchmark::kMicrosecond);

void BM_RollWheelTimeZoomDenseSketch (benchmark::State& state)
{
    WheelRoll r;
    float direction = 1.0f;

    for (auto _ : state)
    {
        direction = -direction;
        r.wheel (0.0f, 0.1f * direction, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    }
}
BENCHMARK (BM_RollWheelTimeZoomDenseSketch)->Unit (benchmark::kMicrosecond);

void BM_RollArrowStepDenseSketch (benchmark::State& state)
{
    WheelRoll r;
    double step = 1.0;

    for (auto _ : state)
    {
        step = -step;
        r.roll.scrollBeatsBy (step);
    }
}
BENCHMARK (BM_RollArrowStepDenseSketch)->Unit (benchmark::kMicrosecond);
} // namespace
