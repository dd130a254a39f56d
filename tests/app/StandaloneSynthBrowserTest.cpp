#include "app/RunPoints.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTestRig.h"
#include "hosting/scan/SynthBrowserTestSupport.h"

#include <gtest/gtest.h>

// The synth browser's end-to-end run (tests/app/standalone_synth_browser_e2e.sh): where it presses
// in a standalone editor of the app's size, and its check of the screenshots: after the deep scan
// the UNKNOWN list has more than one row, and after typing "fix" only one.

namespace
{
struct RunPage
{
    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    NorvalentoAudioProcessorEditor& editor = rig.open();
    HostedPluginEditor& page = editor.hostedPage;

    RunPage() { editor.showPage (1); }

    juce::Point<int> inEditor (const juce::Component& c, juce::Point<int> p) const
    {
        return editor.getLocalPoint (&c, p);
    }

    /** The UNKNOWN list's first two rows, in the editor: where the names are drawn. */
    juce::Rectangle<int> unknownRow (int index) const
    {
        const auto& list = page.unknownPanel.list;
        const int pitch = (int) list.rowPitch();
        return juce::Rectangle<int> (14, 2 + index * pitch, 160, pitch - 2) + editor.getLocalPoint (&page.unknownPanel, page.unknownPanel.viewport.getPosition());
    }
};

int namePixels (const juce::Image& shot, juce::Rectangle<int> area)
{
    return nvtest::pixelsNear (shot, area, juce::Colour (0xFFE2E8F0), 40);
}
} // namespace

TEST (StandaloneSynthBrowserRun, PrintsWhereItPresses)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_synth_browser_e2e.sh";

    RunPage run;
    auto& page = run.page;
    const auto pane = computeMpeCompatPaneLayout (run.editor.getLocalBounds(), Settings::get().getUiScale());
    ConfirmDialog question ("Deep Scan?", "", "Scan", false, "Cancel");
    question.setBounds (page.getLocalBounds());

    nvtest::printRunPoints ({ run.editor.getLocalPoint (&run.editor.synthTab, run.editor.synthTab.getLocalBounds().getCentre()),
                              pane.button.getCentre().roundToInt(),
                              run.inEditor (page, page.deepScanButton.getBounds().getCentre()),
                              run.inEditor (page, question.getConfirmButtonBounds().getCentre().roundToInt()),
                              run.inEditor (page, page.searchBox->getBounds().getCentre()),
                              run.inEditor (page, page.gearButton.getBounds().getCentre()) });
}

TEST (StandaloneSynthBrowserRun, TheUnknownListHoldsFixSynthAlone)
{
    const auto scanned = juce::File (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SCANNED_SHOT", {}));
    const auto searched = juce::File (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SEARCHED_SHOT", {}));

    if (scanned == juce::File())
        GTEST_SKIP() << "run by standalone_synth_browser_e2e.sh";

    const auto origin = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("NV_E2E_CONTENT_SCREEN", "0,0"), ",", {});
    const juce::Point<int> offset (origin[0].getIntValue(), origin[1].getIntValue());
    const auto before = juce::ImageFileFormat::loadFrom (scanned);
    const auto after = juce::ImageFileFormat::loadFrom (searched);
    ASSERT_TRUE (before.isValid() && after.isValid());

    RunPage run;
    // The system's effects are no synths: FixSynth is the one instrument the scan found.
    EXPECT_GT (namePixels (before, run.unknownRow (0) + offset), 20);
    EXPECT_EQ (0, namePixels (before, run.unknownRow (1) + offset));
    EXPECT_GT (namePixels (after, run.unknownRow (0) + offset), 20);
    EXPECT_EQ (0, namePixels (after, run.unknownRow (1) + offset));
}
