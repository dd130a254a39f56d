#include "editor/EditorTestRig.h"
#include "support/DenseRollView.h"

#include <gtest/gtest.h>

// The two ends of the wheel run (tests/app/standalone_wheel_e2e.sh): before it, the settings file
// the standalone app starts from, holding the dense sketch with a quarter of it on screen; after
// it, the performance report the app copied to the clipboard, whose paint figures go to the run's
// output. Outside the run there is nothing to do.

TEST (StandaloneWheelRun, WritesTheAppSettingsWithTheDenseSketch)
{
    const juce::File settingsFile (juce::SystemStats::getEnvironmentVariable ("NV_E2E_WRITE_SETTINGS", {}));

    if (settingsFile == juce::File())
        GTEST_SKIP() << "run by standalone_wheel_e2e.sh";

    nvtest::EditorTestRig rig;
    rig.processor.noteStore.replaceAllNotes (nvtest::denseVisibleSketch());

    {
        auto& editor = rig.open();
        editor.setSize (1400, 850);
        auto& roll = editor.roll;
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paint (g);
        nvtest::showWholeDenseVisibleSketch (roll);
        roll.view.zoomX *= 2.0f;
        roll.view.scrollX = 8.0f;
        roll.paint (g);
        rig.tick();
        rig.close();
    }

    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);

    // As the framework's standalone window keeps it: the plug-in's state in base 64.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (settingsFile, options);
    settings.setValue ("filterState", state.toBase64Encoding());
    ASSERT_TRUE (settings.save());
}

TEST (StandaloneWheelRun, ReadsThePaintFiguresTheAppCopied)
{
    const juce::File out (juce::SystemStats::getEnvironmentVariable ("NV_E2E_REPORT_OUT", {}));

    if (out == juce::File())
        GTEST_SKIP() << "run by standalone_wheel_e2e.sh";

    const auto report = juce::SystemClipboard::getTextFromClipboard();
    ASSERT_TRUE (report.contains ("paint.total")) << "no performance report on the clipboard: " << report;
    ASSERT_TRUE (out.replaceWithText (report));

    // The figure is a peak that decays by half a percent a frame: after the wheel steps it holds
    // the slowest of them, a little decayed. Printed for the closing note, not asserted: how long a
    // frame takes on a shared machine is no test's business.
    for (const auto& line : juce::StringArray::fromLines (report))
        if (line.startsWith ("paint.total") || line.startsWith ("paint.notes") || line.startsWith ("paint.grid"))
            std::printf ("%s\n", line.toRawUTF8());
}
