// Cost of opening the LFO dialog's saved-shapes menu over a library of 200 shape files: reading
// and parsing every file, sorting, a thumbnail and a row per curve, and the built menu handed to
// the display. Target: under 100 ms.

#include "support/GuiBenchEnvironment.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "transforms/lfo_groove_tuning/LfoPresetFiles.h"
#include "transforms/lfo_groove_tuning/LfoShapeLibrary.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kLibrarySize = 200;

/** A library of curves as people save them: random shapes of 16 points and envelopes, written
    once per run into the throw-away documents folder. */
void fillLibrary()
{
    const auto folder = getShapesFolder();

    if (folder.getNumberOfChildFiles (juce::File::findFiles, "*.nvshape") >= kLibrarySize)
        return;

    for (int n = 1; n <= kLibrarySize; ++n)
    {
        const bool envelope = n % 3 != 0;
        auto points = buildRandomLfoCurve (static_cast<uint32_t> (n));

        if (envelope)
            for (auto& p : points)
                p.value = 0.5 * p.value + 0.5;

        writeLfoJsonFile (folder.getChildFile (makeShapeFileName (envelope ? "Depth" : "Shape", n)), shapeFileVar (points, envelope));
    }
}

void BM_SavedShapesMenuOpens (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    fillLibrary();

    LFODialog dialog;
    int items = 0;
    dialog.launchMenu = [&items] (juce::PopupMenu menu, juce::PopupMenu::Options, std::function<void (int)>)
    {
        juce::PopupMenu::MenuItemIterator it (menu);
        items = 0;

        while (it.next())
            ++items;
    };

    for (auto _ : state)
    {
        dialog.showSavedShapesMenu();
        benchmark::DoNotOptimize (items);
    }

    state.counters["items"] = static_cast<double> (items);
}

BENCHMARK (BM_SavedShapesMenuOpens)->Unit (benchmark::kMillisecond);
} // namespace
