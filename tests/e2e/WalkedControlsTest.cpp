#include "app/SavedNotes.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "roll/view/frame/RollTopStrip.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ModeOnboardingDialog.h"
#include "roll/view/PianoRollEditor.h"

#include <gtest/gtest.h>

#include <iostream>
#include <utility>
#include <vector>

// The window walk (walk_controls_e2e.sh) asks here where each control it presses lies, in the
// pixels of the standalone window's content at its first size, as the editor lays them out; and,
// once the app has quit, whether the sketch it saved still holds no note.

namespace
{
using NamedBox = std::pair<const char*, juce::Rectangle<int>>;

/** One JSON object on one line: "NV_E2E_CONTROLS={"name":[x,y,w,h],...}". */
void printControls (const std::vector<NamedBox>& boxes)
{
    std::cout << "NV_E2E_CONTROLS={";

    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto& [name, r] = boxes[i];
        std::cout << (i == 0 ? "" : ",") << '"' << name << "\":[" << r.getX() << ',' << r.getY() << ','
                  << r.getWidth() << ',' << r.getHeight() << ']';
    }

    std::cout << '}' << std::endl;
}
} // namespace

TEST (WalkedControls, SayWhereTheyAre)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    // The roll stores its painted buttons' places while it paints.
    editor.createComponentSnapshot (editor.getLocalBounds());

    const auto inEditor = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
    const auto rollOrigin = inEditor (roll).getPosition();
    const auto inRoll = [rollOrigin] (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer() + rollOrigin; };

    const auto tempo = inEditor (editor.bpmDisplay);
    const auto zone = static_cast<int> (BpmDisplay::kZoneWidth);
    const auto help = inRoll (roll.notices.helpButtonRect);
    const auto link = inRoll (roll.notices.linkButtonRect);
    roll.panels.helpOverlayOpen = true;
    const auto helpClose = inRoll (roll.getHelpOverlayLayout().close);
    roll.panels.helpOverlayOpen = false;

    // What a fresh app shows first: the output-mode question over the whole window, and the mixer.
    ModeOnboardingDialog question;
    question.setBounds (editor.getLocalBounds());
    question.createComponentSnapshot (question.getLocalBounds());
    editor.setMixerPanelOpen (true);
    editor.createComponentSnapshot (editor.getLocalBounds());
    const auto mixerClose = editor.getLocalArea (&editor.mixerPanel, editor.mixerPanel.closeRect.getSmallestIntegerContainer());
    editor.setMixerPanelOpen (false);

    // The tool strip's buttons, Pencil first, and the strip they make together.
    const char* const toolNames[] = { "tool_pencil", "tool_point", "tool_select", "tool_cut",
                                      "tool_brush", "tool_stamp", "tool_perform" };
    static_assert (std::size (toolNames) == RollTopStrip::kNumToolButtons);
    std::vector<NamedBox> tools;
    juce::Rectangle<int> toolStrip;

    for (int i = 0; i < RollTopStrip::kNumToolButtons; ++i)
    {
        const auto b = inRoll (RollTopStrip::toolButtonBounds (roll.getWidth(), roll.view.barStripHeight,
                                                               Settings::get().getUiScale(), i));
        tools.emplace_back (toolNames[i], b);
        toolStrip = toolStrip.isEmpty() ? b : toolStrip.getUnion (b);
    }

    tools.emplace_back ("tools", toolStrip);

    std::vector<NamedBox> boxes {
        { "window", editor.getLocalBounds() },
        { "mode_card", question.getMpeCardBounds().getSmallestIntegerContainer() },
        { "mixer_close", mixerClose },
        { "roll", inEditor (roll) },
        // The roll without the status strip along its foot, whose hint follows the last hover.
        { "roll_body", inEditor (roll).withBottom (inEditor (editor.statusBar).getY()) },
        { "status_strip", inEditor (editor.statusBar) },
        { "file", inEditor (editor.fileButton) },
        { "settings", inEditor (editor.settingsButton) },
        { "synth_tab", inEditor (editor.synthTab) },
        { "mixer", inEditor (editor.mixerButton) },
        { "output_mode", inEditor (editor.outputModePill) },
        { "tempo", tempo },
        { "tempo_minus", tempo.withWidth (zone) },
        { "tempo_plus", tempo.withTrimmedLeft (tempo.getWidth() - zone) },
        { "tempo_link", tempo.reduced (zone, 0) },
        { "metronome", inEditor (editor.metronomeButton) },
        { "play", inEditor (editor.playButton) },
        { "record", inEditor (editor.recordButton) },
        { "sound", inEditor (editor.soundButton) },
        { "follow", inEditor (editor.followButton) },
        { "reveal", inEditor (editor.revealButton) },
        { "undo", inEditor (editor.undoButton) },
        { "redo", inEditor (editor.redoButton) },
        { "help", help },
        { "help_close", helpClose },
        { "link", link },
        { "fullscreen", inEditor (editor.fullscreenButton) },
    };
    boxes.insert (boxes.end(), tools.begin(), tools.end());
    printControls (boxes);
}

TEST (WalkedControls, LeftTheSketchWithoutNotes)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    const auto notes = nvtest::savedNotes();
    ASSERT_TRUE (notes.has_value()) << "the walk saved no sketch";

    for (const auto& n : *notes)
        ADD_FAILURE() << "a press reached the notes: pitch " << n.noteNumber << " at beat " << n.startBeat;

    EXPECT_TRUE (notes->empty());
}
