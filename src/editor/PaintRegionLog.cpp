/*
 * Counts how often paints touch each region of a window and, when a log file is set, keeps a
 * timestamped entry per paint. Entries stay in memory until write puts them out as text, which the
 * destructor also does.
 */
#include "editor/PaintRegionLog.h"

PaintRegionLog::PaintRegionLog()
    : PaintRegionLog (juce::File (juce::SystemStats::getEnvironmentVariable ("NV_PAINT_LOG", {})))
{
}

PaintRegionLog::PaintRegionLog (const juce::File& logFile) : file (logFile)
{
}

PaintRegionLog::~PaintRegionLog()
{
    write();
}

void PaintRegionLog::count (const juce::Graphics& g, const Areas& areas, std::int64_t nowMs)
{
    // The window's bit is set for each paint; the other regions need a non-empty area that meets
    // the clip. One bit per region limits the mask to 32 regions.
    std::uint32_t touched = 1u << window;

    for (int region = window + 1; region < numRegions; ++region)
        if (const auto& area = areas[(size_t) region]; ! area.isEmpty() && g.clipRegionIntersects (area))
            touched |= 1u << region;

    for (int region = 0; region < numRegions; ++region)
        if ((touched & (1u << region)) != 0)
            ++counts[(size_t) region];

    // Without a file the list stays empty and only the counters grow.
    if (file != juce::File())
        entries.push_back ({ nowMs, touched });
}

juce::String PaintRegionLog::summary() const
{
    juce::String text ("paints:");

    for (int region = 0; region < numRegions; ++region)
        text << (region == 0 ? " " : "  ") << kRegionNames[(size_t) region] << " " << counts[(size_t) region];

    return text;
}

bool PaintRegionLog::write() const
{
    if (file == juce::File())
        return true;

    juce::String text;
    text.preallocateBytes (entries.size() * 24);

    for (const auto& entry : entries)
    {
        text << juce::String (entry.ms);

        for (int region = 0; region < numRegions; ++region)
            if ((entry.regions & (1u << region)) != 0)
                text << " " << kRegionNames[(size_t) region];

        text << "\n";
    }

    // Replaces the whole file, so repeated calls do not duplicate entries.
    return file.replaceWithText (text, false, false, "\n");
}
