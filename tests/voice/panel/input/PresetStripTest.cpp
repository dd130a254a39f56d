/*
 * Exercises the preset list, the preset box and the view buttons, from files on disk to the
 * engine's values. Presets are written to a folder, a newly built panel lists them, and a choice
 * in its box only schedules the load, which takes effect when the rig runs its scheduled work.
 * Each preset carries a different release time, so the engine's value tells which one was loaded.
 * The last two tests call button handlers directly and read the flags they change.
 */
#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoicePresetFolder.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/input/InputControlRules.h"

#include <functional>

// The strip above the tabs: the preset list and its order, a choice loaded on a later turn (and
// dropped once the editor went), and the cards' view buttons.

namespace presetstriptest
{
using nvtest::EditorTestRig;

/** A folder of its own for one case, removed with everything in it at the end. */
struct ScratchFolder
{
    // The path below is initialised before this body runs, so the directory created is the unused
    // name just picked.
    ScratchFolder() { folder.createDirectory(); }
    // Runs even when a failed ASSERT leaves the test early, so no files stay behind in the
    // temporary directory.
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("preset-strip", {}, false);
};

juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& f : files)
        names.add (f.getFileName());

    return names;
}

// Keeps the box's own order, so a comparison checks the sorting as well as the content.
juce::StringArray itemsOf (const juce::ComboBox& combo)
{
    juce::StringArray items;

    for (int i = 0; i < combo.getNumItems(); ++i)
        items.add (combo.getItemText (i));

    return items;
}

// The release time serves as the preset's fingerprint. Returns false when the file cannot be
// written, which lets the caller stop before testing against a missing preset.
bool writePreset (const juce::String& name, int releaseMs)
{
    return getVoicePresetFolder().getChildFile (name).replaceWithText (
        "<NVVoicePreset version=\"1\"><Engine releaseMs=\"" + juce::String (releaseMs) + "\"/></NVVoicePreset>");
}
} // namespace presetstriptest

using namespace presetstriptest;

TEST (PresetStrip, ListsPresetFilesByNameIgnoringCase)
{
    struct Folder
    {
        const char* what;
        juce::StringArray files, folders, listed;
    };

    // The third case lists nothing for four reasons: a different extension, .mvp followed by
    // another extension, a preset one folder down, and a folder that is itself named like a
    // preset.
    const Folder cases[] = {
        { "b, A, c", { "b.mvp", "A.mvp", "c.mvp" }, {}, { "A.mvp", "b.mvp", "c.mvp" } },
        // Byte order would put D before b.
        { "an upper-case name after lower-case ones", { "b.mvp", "D.mvp", "A.mvp", "c.mvp" }, {}, { "A.mvp", "b.mvp", "c.mvp", "D.mvp" } },
        { "only presets directly inside, and no folders", { "notes.txt", "old.mvp.bak", "sub/e.mvp" }, { "f.mvp" }, {} },
        { "an empty folder", {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new folder for each case, so files from one never appear in the list of the next.
        ScratchFolder scratch;

        for (const auto& name : c.files)
        {
            const auto file = scratch.folder.getChildFile (name);
            // Needed for "sub/e.mvp", whose folder does not exist yet. For plain names the parent
            // is already there and the call still succeeds.
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithText ("<NVVoicePreset/>"));
        }

        for (const auto& name : c.folders)
            ASSERT_TRUE (scratch.folder.getChildFile (name).createDirectory().wasOk());

        EXPECT_EQ (namesOf (inputcontrolrules::listVoicePresetFiles (scratch.folder)), c.listed);
    }

    // A missing folder gives an empty list, the same as an empty one.
    EXPECT_TRUE (inputcontrolrules::listVoicePresetFiles (juce::File ("/no/such/folder/anywhere")).isEmpty());
}

TEST (PresetStrip, ComboOffersThePresetsAndLoadsAChoiceOnALaterTurn)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& engine = editor.processor.voiceEngine;

    {
        // No presets: an empty box reading "Preset...".
        VoiceSettingsComponent empty (editor, 1.0f, std::nullopt);
        // This has to come before any preset is written, and the block's end destroys the panel
        // before the one under test is built.
        EXPECT_EQ (empty.voicePresetCombo.getNumItems(), 0);
        EXPECT_EQ (empty.voicePresetCombo.getSelectedId(), 0);
        EXPECT_EQ (empty.voicePresetCombo.getTextWhenNothingSelected(), juce::String ("Preset..."));
    }

    // Written out of order and in mixed case, so the list read below has to have been sorted.
    ASSERT_TRUE (writePreset ("b.mvp", 111) && writePreset ("A.mvp", 222) && writePreset ("c.mvp", 333));
    // 50 matches none of the three presets, so it marks the state in which nothing has been
    // loaded.
    engine.releaseMs.store (50.0f);
    rig.runScheduled();

    auto panel = std::make_unique<VoiceSettingsComponent> (editor, 1.0f, std::nullopt);
    auto& combo = panel->voicePresetCombo;
    EXPECT_EQ (itemsOf (combo), juce::StringArray ({ "A", "b", "c" }));
    // Item ids are the index plus one, because JUCE's ComboBox uses id 0 for no selection. Id 2 is
    // therefore "b", with a release of 111.
    EXPECT_EQ (combo.getItemId (1), 2);
    EXPECT_EQ (combo.getSelectedId(), 0);

    // Nothing happens on the combo's own call stack: the load rebuilds the panel that owns it.
    combo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (engine.releaseMs.load(), 50.0f);
    rig.runScheduled();
    EXPECT_FLOAT_EQ (engine.releaseMs.load(), 111.0f);
    EXPECT_EQ (editor.roll.notices.bannerLine1, juce::String ("Preset loaded: b"));

    // A choice whose turn comes after the editor went is dropped.
    combo.setSelectedId (1, juce::sendNotificationSync);
    // The choice just made, id 1, is "A" with 222. Panel and editor both go before the scheduled
    // work runs, the panel first because it was built on the editor.
    panel.reset();
    rig.close();
    rig.runScheduled();
    // Still 111 from the earlier load; 222 would mean that the dropped choice had been carried
    // out.
    EXPECT_FLOAT_EQ (rig.processor.voiceEngine.releaseMs.load(), 111.0f);
}

TEST (PresetStrip, CardViewButtonsLightTheViewShown)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    VoiceSettingsComponent panel (editor, 1.0f, std::nullopt);

    // A button to press and the two flags expected afterwards. The flags are independent: one
    // picks waveform or spectrum, the other roll or wheel.
    struct Click
    {
        juce::Button* button;
        bool spectrum, wheel;
    };

    const auto lit = [] (const juce::Button& b) { return b.getToggleState(); };

    // At first the waveform and the roll. A click never flips a button by itself, so a second
    // click on the lit one leaves it lit.
    EXPECT_TRUE (lit (panel.waveButton) && lit (panel.rollButton));
    EXPECT_FALSE (lit (panel.freqButton) || lit (panel.wheelButton));

    // The clicks build on each other. The wheel stays on while the waveform comes back, which
    // shows that one pair leaves the other alone, and the roll is pressed twice to cover a click
    // on the view already shown.
    for (const auto& c : { Click { &panel.freqButton, true, false }, Click { &panel.wheelButton, true, true },
                           Click { &panel.waveButton, false, true }, Click { &panel.rollButton, false, false },
                           Click { &panel.rollButton, false, false } })
    {
        SCOPED_TRACE (c.button->getButtonText());
        EXPECT_FALSE (c.button->getClickingTogglesState());
        // Calling the handler skips the button's own click handling, so the lights checked below
        // can only have been set by the panel.
        c.button->onClick();
        EXPECT_EQ (panel.showSpectrum, c.spectrum);
        EXPECT_EQ (panel.showPitchWheel, c.wheel);
        EXPECT_EQ (lit (panel.freqButton), c.spectrum);
        EXPECT_EQ (lit (panel.waveButton), ! c.spectrum);
        EXPECT_EQ (lit (panel.wheelButton), c.wheel);
        EXPECT_EQ (lit (panel.rollButton), ! c.wheel);
    }
}

TEST (PresetStrip, InputRowButtonsAndTheSwitchesNeverShown)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    int dialogs = 0;
    // Replaces the real dialog with a counter, so the button can be tested without opening a
    // window.
    editor.voiceInputSeams.showAudioSettingsDialog = [&dialogs] { ++dialogs; };
    // Set before the panel is built, so the toggle's opening state shows that it was taken from
    // here.
    editor.voicePanel.previewPlayback = true;
    VoiceSettingsComponent panel (editor, 1.0f, std::nullopt);
    panel.uiScaleSource = [] { return 1.0f; };
    panel.postAsync = [] (std::function<void()>) {};

    panel.inputDeviceButton.onClick();
    EXPECT_EQ (dialogs, 1);

    EXPECT_TRUE (panel.previewPlaybackToggle.getToggleState());
    // Although the toggle is never visible, its callback still has to write the flag back.
    panel.previewPlaybackToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (editor.voicePanel.previewPlayback);

    // Built and wired, never shown, on any tab.
    for (int tab = 0; tab < VoiceSettingsComponent::kNumTabs; ++tab)
    {
        // Selecting a tab lays the panel out again, which is where a hidden control could
        // reappear, so every tab is visited.
        panel.selectTab (tab);

        for (auto* hidden : std::initializer_list<juce::Component*> { &panel.micButton, &panel.fileButton, &panel.livePreviewToggle,
                                                                      &panel.recordOnPlayToggle, &panel.previewPlaybackToggle })
            EXPECT_FALSE (hidden->isVisible()) << VoiceSettingsComponent::tabName (tab) << " " << hidden->getName();

        for (auto* shown : std::initializer_list<juce::Component*> { &panel.voicePresetCombo, &panel.savePresetButton, &panel.waveButton,
                                                                     &panel.freqButton, &panel.rollButton, &panel.wheelButton })
            EXPECT_TRUE (shown->isVisible()) << VoiceSettingsComponent::tabName (tab);
    }

    // The MIC and FILE buttons hand the source over, as the drop zone does.
    panel.fileButton.onClick();
    // FILE goes first: the flag has to turn on here before MIC turning it off proves anything.
    EXPECT_TRUE (editor.processor.recorder.fileInputMode.load());
    panel.micButton.onClick();
    EXPECT_FALSE (editor.processor.recorder.fileInputMode.load());
}
