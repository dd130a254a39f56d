#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// One paint pass of the roll's frame (grid, ruler, keyboard and the pass's own shapes) at
// 1000 x 600: with the grid's picture reused, while scrolling (the grid drawn every frame), and
// with the compatibility renderer.
namespace
{
/** The GUI framework and a throw-away per-user folder, so the settings the roll reads are the
    defaults and the real user's files are never touched. */
struct FrameEnvironment
{
    FrameEnvironment()
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~FrameEnvironment() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("norvalento-bench-home", "");
    juce::ScopedJuceInitialiser_GUI gui;
};

FrameEnvironment& environment()
{
    static FrameEnvironment env;
    return env;
}

struct Frame
{
    Frame()
    {
        environment();
        roll.setSize (1000, 600);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.scale.scaleHighlight = true;
    }

    void paint()
    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    NoteStore store;
    PianoRollEditor roll { store };
    juce::Image image { juce::Image::ARGB, 1000, 600, true };
};

void BM_RollFrameGridPictureReused (benchmark::State& state)
{
    Settings::get().useSoftwareRenderer = false;
    Frame frame;
    frame.paint();
    frame.paint();

    for (auto _ : state)
        frame.paint();
}
BENCHMARK (BM_RollFrameGridPictureReused)->Unit (benchmark::kMicrosecond);

void BM_RollFrameScrolling (benchmark::State& state)
{
    Settings::get().useSoftwareRenderer = false;
    Frame frame;
    float scroll = 0.0f;

    for (auto _ : state)
    {
        scroll = scroll > 30.0f ? 0.0f : scroll + 0.25f;
        frame.roll.view.scrollX = scroll;
        frame.paint();
    }
}
BENCHMARK (BM_RollFrameScrolling)->Unit (benchmark::kMicrosecond);

void BM_RollFrameCompatibilityRenderer (benchmark::State& state)
{
    Settings::get().useSoftwareRenderer = true;
    Frame frame;

    for (auto _ : state)
        frame.paint();

    Settings::get().useSoftwareRenderer = false;
}
BENCHMARK (BM_RollFrameCompatibilityRenderer)->Unit (benchmark::kMicrosecond);
} // namespace
