// Reading the release-notes cache at its largest (2,097,152 bytes), as the editor's first tick
// does on the message thread: load the file, refuse deep nesting, parse and keep 15 versions.
// It must fit well inside one 33 ms tick.

#include "editor/NewsStore.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr size_t kCacheBytes = 2097152;

juce::String versionBody (int version)
{
    juce::String body;
    int line = 0;

    while (body.length() < 56000)
    {
        if (line % 12 == 0)
            body << "## Section " << (line / 12 + 1) << "\n";

        body << "- Curve tool " << version << "." << line
             << ": drawing a pitch bend across a long note keeps its handles smooth and its pressure intact\n";
        ++line;
    }

    return body;
}

// Adds one version at a time, serialises the whole document again, and keeps the last text that
// still fits. With bodies just above 56000 characters that is about 36 versions, well beyond the
// 15 to be kept.
juce::String largestCacheText()
{
    juce::Array<juce::var> versions;
    juce::String text;

    for (int i = 0;; ++i)
    {
        juce::DynamicObject::Ptr version (new juce::DynamicObject());
        version->setProperty ("version", "0.9." + juce::String (100 - i));
        version->setProperty ("released_on", "2025-05-02");
        version->setProperty ("body", versionBody (i));
        versions.add (juce::var (version.get()));

        juce::DynamicObject::Ptr document (new juce::DynamicObject());
        document->setProperty ("versions", versions);
        const auto candidate = juce::JSON::toString (juce::var (document.get()), true);

        if (candidate.getNumBytesAsUTF8() > kCacheBytes)
            break;

        text = candidate;
    }

    // Trailing spaces leave the JSON's meaning alone while bringing the file to the exact byte
    // count. The loop kept only texts within the limit, so the difference cannot be negative.
    return text + juce::String::repeatedString (" ", static_cast<int> (kCacheBytes - text.getNumBytesAsUTF8()));
}

class NoClock final : public MillisecondClock
{
public:
    juce::uint32 getMillisecondCounter() const noexcept override { return 0; }
};

void BM_ReadLargestReleaseNotesCache (benchmark::State& state)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto cache = folder.getChildFile ("release_notes_cache.json");
    // Written as UTF-8 without a byte order mark; UTF-16 or a mark would change the size checked
    // next.
    cache.replaceWithText (largestCacheText(), false, false, nullptr);

    if (cache.getSize() != static_cast<juce::int64> (kCacheBytes))
        state.SkipWithError ("cache of the wrong size");

    Settings settings;
    NoClock clock;
    NewsStore store (settings, cache, [] { return juce::String ("http://127.0.0.1:1"); }, clock);

    for (auto _ : state)
    {
        const bool parsed = store.parseReleaseNotes (cache.loadFileAsString());
        benchmark::DoNotOptimize (parsed);
    }

    // A parse that gives up early would look fast, so the result is checked after timing. Neither
    // failure returns, so the folder is still deleted.
    if (! store.hasReleaseNotes() || store.copyReleaseNotes ({}).size() != 15)
        state.SkipWithError ("the cache did not give 15 versions");

    folder.deleteRecursively();
}
} // namespace

BENCHMARK (BM_ReadLargestReleaseNotesCache)->Unit (benchmark::kMillisecond);
