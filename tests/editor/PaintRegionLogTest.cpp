// The window's paint count per region: what a paint's clip touches is counted, and with a log file
// each paint is kept with its time for a run outside the process to read.

#include "editor/PaintRegionLog.h"

#include <gtest/gtest.h>

TEST (PaintRegionLog, CountsTheRegionsEachRepaintedAreaTouchesAndLogsThePaints)
{
    const juce::TemporaryFile logFile;
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    std::vector<juce::Rectangle<int>> repaintedAreas { { 20, 82, 5, 5 }, { 0, 0, 5, 5 }, { 0, 8, 100, 4 } };

    {
        PaintRegionLog paints (logFile.getFile());
        // The toolbar above the roll, the status strip over the roll's foot, no mixer shown.
        const PaintRegionLog::Areas areas { juce::Rectangle<int> (0, 0, 100, 100), { 0, 0, 100, 10 }, { 0, 10, 100, 90 },
                                            { 10, 80, 50, 10 }, {}, {} };
        std::int64_t ms = 1000;

        for (const auto area : repaintedAreas)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            paints.count (g, areas, ms);
            ms += 500;
        }

        EXPECT_EQ (paints.paints (PaintRegionLog::window), 3);
        EXPECT_EQ (paints.paints (PaintRegionLog::toolbar), 2);
        EXPECT_EQ (paints.paints (PaintRegionLog::roll), 2);
        EXPECT_EQ (paints.paints (PaintRegionLog::statusStrip), 1);
        EXPECT_EQ (paints.paints (PaintRegionLog::mixer), 0) << "a panel not shown never counts";
        EXPECT_EQ (paints.summary(), "paints: window 3  toolbar 2  roll 2  status 1  mixer 0  synth 0");
    }

    EXPECT_EQ (logFile.getFile().loadFileAsString(), "1000 window roll status\n1500 window toolbar\n2000 window toolbar roll\n")
        << "written when the log goes";
}

TEST (PaintRegionLog, WithoutAFileOnlyCounts)
{
    PaintRegionLog paints { juce::File() };
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    paints.count (g, {}, 1);
    EXPECT_EQ (paints.paints (PaintRegionLog::window), 1);
    EXPECT_TRUE (paints.write());
}
