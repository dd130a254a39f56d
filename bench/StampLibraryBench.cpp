// The pattern library at a large size: 500 stamp files of 16 curved notes each. Reloading it (the
// Stamp panel's Patterns tab does, on the message thread) should stay under 200 ms; a search
// (every key typed in the search field) under 1 ms; one 160 x 68 thumbnail (drawn once per stamp
// while the browser paints) under 0.5 ms.

#include "roll/panels/stamps/PatternStampFile.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "support/GuiBenchEnvironment.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kLibraryStamps = 500;
constexpr int kNotesPerStamp = 16;

CurvePointList curve (int seed)
{
    CurvePointList points;
    for (int i = 0; i <= 8; ++i)
    {
        CurvePoint p (i / 8.0, std::sin (seed + i) * 2.0);
        p.handleInX = -0.03;
        p.handleOutX = 0.03;
        p.handleInY = 0.2;
        p.handleOutY = -0.2;
        points.push_back (p);
    }
    return points;
}

PatternStamp curvedStamp (int index)
{
    PatternStamp stamp;
    stamp.name = "Phrase " + juce::String (index);
    stamp.tags = { index % 3 == 0 ? "bass" : "lead", "take" + juce::String (index % 7) };

    for (int n = 0; n < kNotesPerStamp; ++n)
    {
        StampNote note;
        note.beatOffset = n * 0.5;
        note.pitchOffset = (n * 5 + index) % 24;
        note.lengthBeats = 0.75;
        note.pitchPoints = curve (index + n);
        note.pressure = { CurvePoint (0.0, 1.0), CurvePoint (0.5, 0.6), CurvePoint (1.0, 0.2) };
        note.slide = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.8) };
        stamp.notes.push_back (std::move (note));
    }

    stamp.updateBounds();
    return stamp;
}

/** 500 stamp files in a throw-away folder, written once per run and removed at exit. */
struct StampFolder
{
    StampFolder()
    {
        folder.createDirectory();

        for (int i = 0; i < kLibraryStamps; ++i)
        {
            auto stamp = curvedStamp (i);
            stamp.file = folder.getChildFile ("phrase_" + juce::String (i) + ".nvkstamp");
            writePatternStampFile (stamp);
        }
    }

    ~StampFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("nv-bench-stamps-" + juce::Uuid().toString());
};

StampLibrary& largeLibrary()
{
    nvbench::ensureGuiEnvironment();
    static const StampFolder files;

    auto& library = StampLibrary::getInstance();
    library.setUserFolder (files.folder);
    library.reload();
    return library;
}

void BM_ReloadFiveHundredStamps (benchmark::State& state)
{
    auto& library = largeLibrary();

    for (auto _ : state)
    {
        library.reload();
        benchmark::DoNotOptimize (library.size());
    }

    if (library.size() != kLibraryStamps)
        state.SkipWithError ("not every stamp was read");
}

void BM_FindMatchingInFiveHundredStamps (benchmark::State& state)
{
    auto& library = largeLibrary();

    for (auto _ : state)
    {
        auto found = library.findMatching ("Phrase 4", "bass");
        benchmark::DoNotOptimize (found);
    }
}

void BM_RenderOneThumbnail (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    auto stamp = curvedStamp (1);

    for (auto _ : state)
    {
        stamp.renderThumbnail (160, 68);
        benchmark::DoNotOptimize (stamp.thumbnail);
    }
}
} // namespace

BENCHMARK (BM_ReloadFiveHundredStamps)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FindMatchingInFiveHundredStamps)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RenderOneThumbnail)->Unit (benchmark::kMicrosecond);
