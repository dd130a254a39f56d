#include "app/RunPoints.h"
#include "app/SavedNotes.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "roll/panels/scan/ScanAudioDialog.h"
#include "roll/panels/scan/ScanPanelInput.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/Settings.h"
#include "voice/AudioScan.h"

#include <gtest/gtest.h>

#include <algorithm>

// The scan's end-to-end run (tests/app/standalone_scan_audio_e2e.sh): where it drops the melody
// and presses "Scan" and "Extract MIDI (mono)" in a roll of the app's size; and its checks: the
// screenshot taken after the scan shows the brightest bands on rows 57, 60 and 64 over beats 0-2,
// 2-4 and 4-6, and the state saved on quit holds those three notes at about beats 0, 2 and 4.

namespace
{
/** The roll of a fresh standalone editor of the app's size, as the run sees it. */
struct RunRoll
{
    /** With a saved state, the editor opens on it. */
    explicit RunRoll (const juce::MemoryBlock& state = {})
    {
        Settings::get().scanPanelSections = 1;
        if (state.getSize() > 0)
            rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    ~RunRoll() { Settings::get().scanPanelSections = sections; }

    int sections = Settings::get().scanPanelSections;
    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    PianoRollEditor& roll() { return rig.open().roll; }
};
} // namespace

TEST (StandaloneScanAudioRun, PrintsWhereItDropsAndPresses)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_scan_audio_e2e.sh";

    RunRoll run;
    auto& roll = run.roll();
    const auto dialog = ScanAudioDialog::compute (roll.getLocalBounds().toFloat(), Settings::get().getUiScale(), true);

    // The card shows once the scan holds frames; where it stands does not depend on them.
    run.rig.processor.audioScan.setSpectrogram (std::vector<float> (4 * AudioScan::kBins, 0.0f), { 0.0f, 0.0f, 0.0f, 0.0f }, 4,
                                           0.0, 6.0, 120.0);
    const auto extract = ScanPanelInput::layoutFor (roll).extractButton;
    ASSERT_FALSE (extract.isEmpty());

    nvtest::printRunPoints ({ roll.getGridArea().getCentre().roundToInt(), dialog.scan.getCentre().roundToInt(),
                              extract.getCentre().roundToInt() });
}

TEST (StandaloneScanAudioRun, TheScreenshotShowsTheBandsOnTheirRows)
{
    const auto shot = juce::File (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SCAN_SHOT", {}));
    if (shot == juce::File())
        GTEST_SKIP() << "run by standalone_scan_audio_e2e.sh";

    const auto image = juce::ImageFileFormat::loadFrom (shot);
    ASSERT_TRUE (image.isValid());
    const auto origin = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("NV_E2E_ROLL_SCREEN", "0,0"), ",", {});
    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    // The roll with the view the app saved on quit, which the scan's centring had set.
    RunRoll run (state);
    auto& roll = run.roll();
    const auto grid = roll.getGridArea();
    const int ox = origin[0].getIntValue(), oy = origin[1].getIntValue();

    // The brightest pixel in the column of each second's middle beat lies on that second's row.
    const std::pair<double, int> bands[] { { 1.0, 57 }, { 3.0, 60 }, { 5.0, 64 } };
    for (const auto& [beat, pitch] : bands)
    {
        const int x = ox + juce::roundToInt (roll.beatToX (beat));
        float best = -1.0f;
        int bestY = 0;
        for (int y = (int) grid.getY(); y < (int) grid.getBottom(); ++y)
        {
            const auto c = image.getPixelAt (x, oy + y);
            const float level = c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue();
            if (level > best)
            {
                best = level;
                bestY = y;
            }
        }
        EXPECT_EQ (roll.yToPitch ((float) bestY + 0.5f), pitch) << "beat " << beat << ", y " << bestY;
    }
}

TEST (StandaloneScanAudioRun, SavedTheExtractedMelody)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_scan_audio_e2e.sh";

    const auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "no saved plug-in state";
    auto notes = *saved;
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.startBeat < b.startBeat; });

    ASSERT_EQ (notes.size(), 3u);
    const std::pair<int, double> expected[] { { 57, 0.0 }, { 60, 2.0 }, { 64, 4.0 } };
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].noteNumber, expected[i].first) << i;
        EXPECT_NEAR (notes[i].startBeat, expected[i].second, 0.3) << i;
    }
}
