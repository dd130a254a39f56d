#include "app/ChooserNameBox.h"
#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/overlays/RollNotices.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/SketchOpenDialog.h"

#include <gtest/gtest.h>

// Where the voice walk (controls-voice.tsv) opens its sixteen-note sketch and looks for the
// polyphony banner: Open Sketch's "file:" box, the question's "MIDI only" row and the banner's
// box with all the room it rises through (where the walk also reads the round trip's result).

TEST (WalkedControls, SayWhereTheVoiceWalksSketchGoes)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;

    SketchOpenDialog question ("sixteen-voices");
    question.setBounds (editor.getLocalBounds());
    const auto midiOnly = question.getRowBounds (SketchOpenDialog::answerMidiOnly - 1);

    // The banner's box with its longest text, from where it shows to where it has risen to.
    const float s = Settings::get().getUiScale();
    const auto shown = RollNotices::bannerLayout ((float) roll.getWidth(), (float) roll.getHeight(), 0.0f, 0.0f, 0.0f, s).box;
    const auto banner = shown.withTop (shown.getY() - 75.0f * s) + editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition().toFloat();

    nvtest::printControls ({ { "chooser_name_Open_Sketch", nvtest::chooserNameBox (FileChooserModes::openFile, "Open Sketch", true) },
                             { "open_midi_only", midiOnly.getSmallestIntegerContainer() },
                             { "polyphony_banner", banner.getSmallestIntegerContainer() },
                             { "roll_banner", banner.getSmallestIntegerContainer() } });
}
