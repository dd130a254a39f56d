// The pattern browser over a library of 500 stamps, scrolled to the middle: one paint of the
// Stamp panel's Patterns tab once the thumbnails in view are made (target under 4 ms). The first
// paint makes the thumbnails of the cards in view only; the counter "thumbnailsMade" says how many
// it made, and the run fails when it made one for a card out of view.

#include "model/NoteStore.h"
#include "roll/panels/stamps/PatternBrowser.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/panels/stamps/StampPanelArea.h"
#include "roll/view/PianoRollEditor.h"
#include "support/FrameEnvironment.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kStampCount = 500;

PatternStamp phrase (int index)
{
    PatternStamp stamp;
    stamp.name = "Phrase " + juce::String (index);
    stamp.tags = { index % 3 == 0 ? "bass" : "lead" };

    for (int n = 0; n < 12; ++n)
    {
        StampNote note;
        note.beatOffset = n * 0.5;
        note.pitchOffset = (n * 5 + index) % 24;
        note.lengthBeats = 0.75;
        note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, std::sin (index + n)), CurvePoint (1.0, 0.0) };
        stamp.notes.push_back (std::move (note));
    }
    return stamp;
}

/** 500 stamps saved into a throw-away folder, removed at exit. */
struct BrowserLibrary
{
    BrowserLibrary()
    {
        auto& library = StampLibrary::getInstance();
        library.setUserFolder (folder);
        library.reload();

        for (int i = 0; i < kStampCount; ++i)
        {
            auto stamp = phrase (i);
            library.saveStamp (stamp);
        }
    }

    ~BrowserLibrary()
    {
        StampLibrary::getInstance().setUserFolder ({});
        folder.deleteRecursively();
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("nv-bench-browser-" + juce::Uuid().toString());
};

void BM_PatternBrowserPaintFiveHundredStampsMiddle (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    BrowserLibrary files;
    NoteStore store;
    PianoRollEditor roll { store };
    roll.setSize (1400, 900);
    roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
    roll.tools.currentTool = RollToolState::stampTool;
    roll.stamp.stampPatternsTab = true;
    roll.stamp.stampPatternIndex = kStampCount / 2;
    juce::Image image (juce::Image::ARGB, 1400, 900, true);

    // The panel's place, then the list scrolled to its middle, before anything is painted.
    roll.stamp.stampPanelRect = getStampPanelArea (roll);
    roll.stamp.stampBrowserScroll = PatternBrowser::layoutOf (roll).contentHeight / 2.0f;

    const auto& stamps = StampLibrary::getInstance().getStamps();
    {
        juce::Graphics g (image);
        roll.paintStampPanel (g);
    }

    const auto layout = PatternBrowser::layoutOf (roll);
    int made = 0, outOfView = 0;

    for (size_t i = 0; i < stamps.size(); ++i)
    {
        const bool inView = layout.cells[i].getBottom() > layout.gridTop && layout.cells[i].getY() < layout.gridBottom;
        made += stamps[i].thumbnailStale ? 0 : 1;
        outOfView += (! stamps[i].thumbnailStale && ! inView) ? 1 : 0;
    }

    state.counters["thumbnailsMade"] = made;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        roll.paintStampPanel (g);
        benchmark::DoNotOptimize (image.getPixelAt (700, 450));
    }

    if (outOfView > 0)
        state.SkipWithError ("a thumbnail was made for a card out of view");
}
} // namespace

BENCHMARK (BM_PatternBrowserPaintFiveHundredStampsMiddle)->Unit (benchmark::kMillisecond);
