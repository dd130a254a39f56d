#include "app/RunPoints.h"
#include "app/SavedNotes.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "model/NoteStore.h"
#include "roll/panels/theme/ThemePanelInput.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

// The Design panel's end-to-end run (tests/app/standalone_design_theme_e2e.sh): where a person
// clicks (a Pencil click at a beat, the settings button, the "Verdant" tile of the open panel) in
// the roll's pixels of the standalone window at its first size, and the check of the state the
// app saved on quit: the note drawn under "Midnight" took Verdant's note colour and its dark shade.

namespace
{
constexpr double kFromBeat = 1.0;
constexpr int kPitch = 64;
const juce::String kVerdant ("Verdant");

int skinNamed (const juce::String& name)
{
    const auto& themes = ThemeStore::get();

    for (int k = 0; k < themes.getSkinCount(); ++k)
        if (themes.getSkin (k).name == name)
            return k;

    return -1;
}
} // namespace

TEST (StandaloneDesignThemeRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_design_theme_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    const auto rollOrigin = editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition();
    const auto settings = editor.getLocalArea (&editor.settingsButton, editor.settingsButton.getLocalBounds()).getCentre() - rollOrigin;
    const int y = juce::roundToInt (roll.pitchToY (kPitch) + roll.pitchToY (kPitch - 1)) / 2;

    roll.panels.designPanelOpen = true;
    const int verdant = skinNamed (kVerdant);
    ASSERT_GE (verdant, 0);
    const auto tile = ThemePanelInput::layoutFor (roll).tiles[(size_t) verdant].getCentre().roundToInt();

    nvtest::printRunPoints ({ { juce::roundToInt (roll.beatToX (kFromBeat + 0.05)), y }, settings, tile });
}

TEST (StandaloneDesignThemeRun, SavedTheNoteInVerdantsColours)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_design_theme_e2e.sh";

    const auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "no saved plug-in state";
    const auto& notes = *saved;
    ASSERT_EQ (notes.size(), 1u);

    const auto verdant = ThemeStore::get().getSkin (skinNamed (kVerdant)).noteDefault;
    const juce::Colour a (notes[0].colourA), b (notes[0].colourB);
    EXPECT_EQ (a.getARGB(), verdant.getARGB());

    // Each channel over 1.15, alpha kept.
    EXPECT_NEAR (b.getRed(), verdant.getRed() / 1.15f, 1.0f);
    EXPECT_NEAR (b.getGreen(), verdant.getGreen() / 1.15f, 1.0f);
    EXPECT_NEAR (b.getBlue(), verdant.getBlue() / 1.15f, 1.0f);
    EXPECT_EQ (b.getAlpha(), verdant.getAlpha());
}
