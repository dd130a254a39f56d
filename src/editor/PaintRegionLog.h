#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

/** Counts the window's paints per region: every paint of the editor reaches its paintOverChildren
    with the area being repainted as its clip, and each region that area touches is counted. An idle
    window must add nothing to any count; a region that keeps counting is repainting state that did
    not change.

    With NV_PAINT_LOG naming a file, every counted paint is also kept with its time (milliseconds
    since 1970, as `date +%s%3N` prints them) and the whole list is written to that file, one paint
    a line ("<ms> <region> <region>..."), when the log goes: a run outside the process reads which
    regions painted in any stretch of time without the reading itself painting anything. */
class PaintRegionLog
{
public:
    enum Region
    {
        window = 0, toolbar, roll, statusStrip, mixer, synthPage, numRegions
    };

    static constexpr std::array<const char*, numRegions> kRegionNames {
        "window", "toolbar", "roll", "status", "mixer", "synth"
    };

    /** The regions' areas in the editor's coordinates; an empty area (a panel not shown) never
        counts. The window is every paint, whatever its area. */
    using Areas = std::array<juce::Rectangle<int>, numRegions>;

    /** Reads NV_PAINT_LOG. */
    PaintRegionLog();
    /** Logs to this file (none: counts only). */
    explicit PaintRegionLog (const juce::File& logFile);
    ~PaintRegionLog();

    /** Counts one paint whose clip is the graphics context's. */
    void count (const juce::Graphics& g, const Areas& areas, std::int64_t nowMs);

    std::int64_t paints (Region region) const noexcept { return counts[(size_t) region]; }

    /** "paints: window 3  toolbar 0  roll 2 ...". */
    juce::String summary() const;

    /** Writes the kept paints to the log file now; true when there is none to write or it was
        written. */
    bool write() const;

    PaintRegionLog (const PaintRegionLog&) = delete;
    PaintRegionLog& operator= (const PaintRegionLog&) = delete;

private:
    struct Entry
    {
        std::int64_t ms;
        std::uint32_t regions;
    };

    std::array<std::int64_t, numRegions> counts {};
    juce::File file;
    std::vector<Entry> entries;
};
