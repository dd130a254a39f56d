#include "editor/EditorTestRig.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
struct ScopedSkin
{
    explicit ScopedSkin (int index) : previous (ThemeStore::get().getSkinIndex()) { ThemeStore::get().setSkinIndex (index); }
    ~ScopedSkin() { ThemeStore::get().setSkinIndex (previous); }
    int previous;
};

int longestRedRun (const juce::Image& image, int y)
{
    int best = 0, run = 0;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto c = image.getPixelAt (x, y);
        run = c.getRed() > 200 && c.getGreen() < 120 ? run + 1 : 0;
        best = std::max (best, run);
    }

    return best;
}
} // namespace

// The toolbar band as the user sees it, at 100 % and 200 % on a dark and a light skin, with the
// widgets in their lit states; the PNGs are for a person to look at.
TEST (ToolbarSnapshot, TheToolbarAtBothScalesOnDarkAndLightSkins)
{
    constexpr int kMidnight = 0, kYams = 7;

    for (const int percent : { 100, 200 })
        for (const int skinIndex : { kMidnight, kYams })
        {
            const ScopedSkin skin (skinIndex);
            nvtest::EditorTestRig rig (percent, nvtest::EditorTestRig::Wrapper::standalone);
            const float s = (float) percent / 100.0f;
            rig.processor.editorW = (int) (1400 * s);
            rig.processor.editorH = (int) (700 * s);
            rig.displays.setSingle (4000, 2000);
            rig.processor.outputModeChosen = true; // no first-run dialog over the toolbar
            auto& editor = rig.open();
            rig.runScheduled();
            editor.setSize ((int) (1400 * s), (int) (700 * s));

            rig.processor.midiTakeRecorder.recordMidiNotes = true;
            rig.processor.metronome.metronomeOn = true;
            rig.processor.monitoring.outputPeak = 0.1f;
            editor.roll.tools.followMode = 2;
            editor.bpmDisplay.dawLinked = false;
            editor.bpmDisplay.ownBpm = 95.5;
            editor.setVoiceInputEnabled (true); // the microphone lit
            rig.tick();
            editor.metronomeButton.on = true;
            editor.resized();

            const int band = EditorMetrics (s).toolbarHeight;
            const auto name = "toolbar-" + juce::String (percent) + (skinIndex == kMidnight ? "-dark" : "-light");
            const auto image = nvtest::saveImageSnapshot (editor.createComponentSnapshot ({ 0, 0, editor.getWidth(), band }, true, 1.0f), name);

            // The armed record dot is 14 pixels at 100 % and 28 at 200 %.
            const auto record = editor.recordButton.getBounds();
            EXPECT_NEAR (longestRedRun (image.getClippedImage (record), record.getHeight() / 2 - 1), 14 * s, 1.0) << name;
            EXPECT_EQ (editor.followButton.mode, 2);
            EXPECT_TRUE (editor.followButton.isVisible());
        }
}
