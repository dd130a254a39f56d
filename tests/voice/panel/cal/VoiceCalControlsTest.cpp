/*
 * Works a real settings panel by its controls and checks each action where it should land: the
 * editor's profile, the engine's settings, the saved current profile, the library folder and the
 * banner. A test writes the library files it needs to be listed before build(), because the box is
 * filled while the panel is built. Later changes on disk show up after scanProfiles() or after an
 * action that lists again. Choices are made with a synchronous notification, so their effects can
 * be checked on the next line. The save chooser never opens: the rig keeps its callback, and the
 * test answers it when it likes.
 */
#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoiceProfileLibrary.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/cal/ProfileListRules.h"

#include <functional>
#include <optional>

// The CAL tab's controls as the user works them: the profile box with the typical voices and the
// library, SAVE AS with its chooser, DEL, SCAN and the CALIBRATE VOICE button, and what each leaves
// in the profile, the engine, the files and the banner.

namespace voicecalcontrolstest
{

struct Rig : nvtest::VoicePanelRig
{
    // The base build() has to run first, because the chooser hook is set on the panel it leaves in
    // place.
    VoiceSettingsComponent& build()
    {
        VoicePanelRig::build();
        // The hook captures the rig, so the rig must outlive the panel. It only records the
        // request; nothing is saved until the test calls chooserAnswer.
        panel->presentProfileChooser = [this] (const juce::String& title, const juce::File& start,
                                               std::function<void (const juce::File&)> answer)
        {
            chooserTitle = title;
            chooserStart = start;
            chooserAnswer = std::move (answer);
        };
        return *panel;
    }

    // The files share the same voice values and differ only in name. A failed ASSERT leaves this
    // helper, not the test that called it, so the test would go on with fewer files.
    void writeLibrary (std::initializer_list<const char*> fileNames)
    {
        for (const auto* fileName : fileNames)
        {
            auto p = VoiceProfileLibrary::makeTypicalVoice (2);
            // The slash only makes a path to parse, and no file there is touched: "bass 2.mvc"
            // gives the profile name "bass 2".
            p.name = juce::File::createFileWithoutCheckingPath ("/" + juce::String (fileName)).getFileNameWithoutExtension();
            ASSERT_TRUE (VoiceProfileLibrary::writeProfile (p, getVoiceProfileFolder().getChildFile (fileName)));
        }
    }

    /** The box's entries in order: headings as "#text", separators as "-", items as "id:text". */
    juce::String entries() const
    {
        juce::StringArray out;

        for (juce::PopupMenu::MenuItemIterator it (*panel->profileCombo.getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();

            // Headings and separators are written without their ids, so the expected string holds
            // ids only for entries that can be chosen.
            if (item.isSectionHeader)
                out.add ("#" + item.text);
            else if (item.isSeparator)
                out.add ("-");
            else
                out.add (juce::String (item.itemID) + ":" + item.text);
        }

        return out.joinIntoString ("|");
    }

    // Library ids are 100 plus the index in the list, so the second name has 101. A name that is
    // not listed gives indexOf -1 and so 99, which addresses no library entry. Ids shift when the
    // list changes, so ask again after each scan.
    int idOf (const juce::String& name) const { return 100 + panel->savedProfileNames.indexOf (name); }

    juce::String chooserTitle;
    juce::File chooserStart;
    // Empty until the panel has asked for a file, and replaced by each new request.
    std::function<void (const juce::File&)> chooserAnswer;
};

TEST (VoiceCalControls, ChildReplacesTheProfileSavesItAndTheKnobsShowWhatItLeft)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& recorder = r.editor.processor.recorder;
    auto& panel = r.build();

    // These are stored after build(), so the knobs can show them below only if choosing the
    // profile refreshes the knobs.
    engine.gateOn.store (0.1f);
    engine.gateOff.store (0.0f);
    engine.loudQuietDb.store (-40.0f);
    engine.loudFullDb.store (-12.0f);
    recorder.autoGainEnabled.store (false);
    recorder.inputGainDb.store (4.0f);

    panel.profileCombo.setSelectedId (5, juce::sendNotificationSync);

    const auto& profile = r.editor.voiceProfile;
    // Item ids count from 1 and the table from 0, so id 5 is entry 4.
    const auto& child = VoiceProfileLibrary::typicalVoices()[4];
    EXPECT_EQ (profile.name, juce::String ("Child"));
    EXPECT_EQ (profile.pitchLoNote, 55.0f);
    EXPECT_EQ (profile.pitchHiNote, 86.0f);

    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (profile.vowels[i].f1, child.f1[i]);
        EXPECT_EQ (profile.vowels[i].f2, child.f2[i]);
        EXPECT_EQ (profile.vowels[i].reps, 1);
    }

    EXPECT_EQ (engine.pitchRangeLo.load(), 55.0f);
    EXPECT_EQ (engine.pitchRangeHi.load(), 86.0f);
    // Reads the file back from disk, which shows that choosing a voice saves it at once, without
    // SAVE AS.
    const auto saved = VoiceProfile::load (getCurrentVoiceProfileFile());
    ASSERT_TRUE (saved.has_value());
    EXPECT_EQ (saved->name, juce::String ("Child"));
    EXPECT_EQ (saved->vowels[0].f2, 1170.0f);

    // A typical voice has no chain: the gates and the range stay, and the knobs show them.
    EXPECT_DOUBLE_EQ (panel.noteOnKnob.getValue(), -20.0);
    // A gate of 0 has no finite level in dB, so the knob shows -60 instead. The 0.1 above is 20 *
    // log10 (0.1) = -20.
    EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -60.0);
    EXPECT_DOUBLE_EQ (panel.quietKnob.getValue(), -40.0);
    EXPECT_DOUBLE_EQ (panel.fullKnob.getValue(), -12.0);
    EXPECT_NEAR (panel.gainKnob.getValue(), 4.0, 1.0e-9);
    EXPECT_EQ (panel.profileNameEditor.getText(), juce::String ("Child"));
    EXPECT_EQ (panel.calibrateButton.getButtonText(), juce::String ("CALIBRATE"));
}

TEST (VoiceCalControls, TheListHoldsTheTypicalVoicesThenTheLibraryAndSelectsTheCurrentProfile)
{
    Rig r;
    // Two files share the name Tenor and must give one entry. The mixed case checks the order as
    // well: alto comes before Tenor although capitals sort first by character code.
    r.writeLibrary ({ "Tenor.mvc", "alto.xml", "Tenor.xml" });
    r.editor.voiceProfile.name = "Tenor";
    auto& panel = r.build();

    EXPECT_EQ (r.entries(), juce::String ("#Typical voices|1:Adult male|2:Adult female|3:Deep male (bass)|"
                                          "4:High female (soprano)|5:Child|-|#Calibrated|100:alto|101:Tenor"));
    EXPECT_EQ (panel.profileCombo.getSelectedId(), 101);
    EXPECT_EQ (panel.profileNameEditor.getText(), juce::String ("Tenor"));

    // A typical voice's name selects it; any other name selects nothing.
    r.editor.voiceProfile.name = "Adult female";
    panel.scanProfiles();
    EXPECT_EQ (panel.profileCombo.getSelectedId(), 2);
    r.editor.voiceProfile.name = "Someone";
    panel.scanProfiles();
    // Id 0 is the combo box's own value for no selection, which is why no entry may use it.
    EXPECT_EQ (panel.profileCombo.getSelectedId(), 0);
    EXPECT_EQ (panel.profileCombo.getText(), juce::String ());
    EXPECT_EQ (panel.profileNameEditor.getText(), juce::String ("Someone"));

    // SCAN sees what was added and removed behind the panel's back.
    r.writeLibrary ({ "bass 2.mvc" });
    // With alto gone and "bass 2" added, the indices now stand for other names, so the id used
    // below is looked up afresh.
    getVoiceProfileFolder().getChildFile ("alto.xml").deleteFile();
    panel.scanProfiles();
    EXPECT_EQ (panel.savedProfileNames.joinIntoString ("|"), juce::String ("bass 2|Tenor"));

    // The library's entries load their file.
    panel.profileCombo.setSelectedId (r.idOf ("bass 2"), juce::sendNotificationSync);
    EXPECT_EQ (r.editor.voiceProfile.name, juce::String ("bass 2"));
    EXPECT_EQ (panel.profileNameEditor.getText(), juce::String ("bass 2"));
    EXPECT_EQ (VoiceProfile::load (getCurrentVoiceProfileFile())->name, juce::String ("bass 2"));

    // Only the rules' ids address the library.
    EXPECT_EQ (profilelistrules::libraryIndex (99, 3), -1);
    // With three names the valid ids are 100 to 102: 99 falls below the range and 103 just past
    // its end.
    EXPECT_EQ (profilelistrules::libraryIndex (102, 3), 2);
    EXPECT_EQ (profilelistrules::libraryIndex (103, 3), -1);
    // The name stands at indices 0 and 2, and the later one wins: 100 + 2 = 102.
    EXPECT_EQ (profilelistrules::selectedId ({ "A", "B", "A" }, "A"), 102);
}

// Tries DEL first with a typical voice selected, which has no file to remove, and then with a
// library entry.
TEST (VoiceCalControls, DeleteRemovesOnlyALibraryFileAndListsAgain)
{
    Rig r;
    r.writeLibrary ({ "Keep.mvc", "Drop.mvc" });
    auto& panel = r.build();
    const auto folder = getVoiceProfileFolder();

    panel.profileCombo.setSelectedId (5, juce::sendNotificationSync);
    panel.delProfileButton.onClick();
    EXPECT_TRUE (folder.getChildFile ("Keep.mvc").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Drop.mvc").existsAsFile());
    EXPECT_EQ (panel.savedProfileNames.size(), 2);

    // Selecting without a notification leaves Drop unloaded, so the current profile is still
    // Child. That is why id 5 is expected once the list has been made again.
    panel.profileCombo.setSelectedId (r.idOf ("Drop"), juce::dontSendNotification);
    panel.deleteSelectedProfile();
    EXPECT_FALSE (folder.getChildFile ("Drop.mvc").exists());
    EXPECT_TRUE (folder.getChildFile ("Keep.mvc").existsAsFile());
    EXPECT_EQ (panel.savedProfileNames.joinIntoString ("|"), juce::String ("Keep"));
    // The current profile (Child) is selected again.
    EXPECT_EQ (panel.profileCombo.getSelectedId(), 5);
}

TEST (VoiceCalControls, SaveAsAsksForANameAndKeepsTheProfileInTheLibrary)
{
    Rig r;
    auto& panel = r.build();
    const auto folder = getVoiceProfileFolder();

    // A profile without a name is offered one with the date and time.
    panel.saveCalibrationProfile();
    EXPECT_EQ (r.chooserTitle, juce::String ("Save calibration"));
    EXPECT_EQ (r.chooserStart.getParentDirectory(), folder);
    const auto offered = r.chooserStart.getFileName();
    // The length is 6 for "Voice ", 15 for a stamp such as "2026-01-02 0304" and 4 for ".mvc", 25
    // in all.
    EXPECT_TRUE (offered.startsWith ("Voice ") && offered.endsWith (".mvc") && offered.length() == 25) << offered;
    // Months in juce::Time count from 0, so (2026, 0, 2) is 2 January. Spaces around a name are
    // trimmed, and a name of nothing but spaces counts as none.
    EXPECT_EQ (profilelistrules::offeredSaveName ("  Alto ", juce::Time (2026, 0, 2, 3, 4)), juce::String ("Alto"));
    EXPECT_EQ (profilelistrules::offeredSaveName (" ", juce::Time (2026, 0, 2, 3, 4)), juce::String ("Voice 2026-01-02 0304"));

    // An empty File is the answer of a cancelled chooser. It has to be reported and must write
    // nothing.
    r.chooserAnswer (juce::File());
    EXPECT_EQ (r.banner(), juce::String ("Not saved | SAVE at the bottom keeps this calibration as a profile whenever you want."));

    // Only the chosen name counts, wherever the chooser went.
    panel.profileCombo.setSelectedId (4, juce::sendNotificationSync);
    panel.saveCalibrationProfile();
    EXPECT_EQ (r.chooserStart, folder.getChildFile ("High female (soprano).mvc"));
    // Both the folder and the extension of the answer are dropped: Test Voice.xml in the temp
    // folder becomes Test Voice.mvc in the library.
    r.chooserAnswer (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Test Voice.xml"));
    EXPECT_EQ (r.banner(), juce::String ("Profile saved | Test Voice"));
    EXPECT_TRUE (folder.getChildFile ("Test Voice.mvc").existsAsFile());
    EXPECT_EQ (panel.savedProfileNames.joinIntoString ("|"), juce::String ("Test Voice"));
    // The saved profile is the library's only entry, index 0, and so has id 100. Saving also
    // renamed the current profile, which is what moves the selection away from id 4.
    EXPECT_EQ (panel.profileCombo.getSelectedId(), 100);
    EXPECT_EQ (r.editor.voiceProfile.name, juce::String ("Test Voice"));

    // A write that fails says so (a folder holds the file's name).
    ASSERT_TRUE (folder.getChildFile ("Blocked.mvc").createDirectory());
    panel.saveCalibrationProfile();
    r.chooserAnswer (folder.getChildFile ("Blocked.mvc"));
    EXPECT_EQ (r.banner(), juce::String ("Could not save profile | Blocked"));
    EXPECT_EQ (panel.savedProfileNames.joinIntoString ("|"), juce::String ("Test Voice"));

    // An answer after the panel closed does nothing.
    panel.saveCalibrationProfile();
    // The callback is kept past the panel's end, so it must notice that the panel is gone before
    // it touches it or writes a file.
    auto late = r.chooserAnswer;
    r.panel.reset();
    late (folder.getChildFile ("Late.mvc"));
    EXPECT_FALSE (folder.getChildFile ("Late.mvc").exists());
}

TEST (VoiceCalControls, AListedProfileThatCannotBeReadIsSaidAndTheBoxGoesBackToTheCurrentOne)
{
    Rig r;
    r.writeLibrary ({ "Gone.mvc", "Stays.mvc" });
    auto& panel = r.build();
    panel.profileCombo.setSelectedId (5, juce::sendNotificationSync);

    // Deleted after build() has listed it, so the box still offers an entry whose file is missing.
    getVoiceProfileFolder().getChildFile ("Gone.mvc").deleteFile();
    panel.profileCombo.setSelectedId (r.idOf ("Gone"), juce::sendNotificationSync);

    EXPECT_EQ (r.banner(), juce::String ("Could not read profile | Gone.mvc"));
    EXPECT_EQ (r.editor.voiceProfile.name, juce::String ("Child"));
    // The failed read also lists the library again, so the dead entry disappears. The current
    // profile was never replaced, and the box returns to Child, id 5.
    EXPECT_EQ (panel.savedProfileNames.joinIntoString ("|"), juce::String ("Stays"));
    EXPECT_EQ (panel.profileCombo.getSelectedId(), 5);
    EXPECT_EQ (panel.profileCombo.getText(), juce::String ("Child"));
}

// One button both starts and cancels. What it does depends on whether the calibrator is idle, and
// its text follows that state.
TEST (VoiceCalControls, CalibrateVoiceCancelsARunAndStartsAFreshOne)
{
    Rig r;
    auto& panel = r.build();
    auto& calibrator = r.editor.processor.voiceCalibrator;

    panel.calibrateButton.onClick();
    EXPECT_EQ (calibrator.getStep(), VoiceCalibrator::noiseFloor);
    EXPECT_EQ (panel.calibrateButton.getButtonText(), juce::String ("CANCEL"));
    // Starting a run also switches the voice input on.
    EXPECT_TRUE (r.editor.voiceInputEnabled);

    panel.calibrateButton.onClick();
    EXPECT_EQ (calibrator.getStep(), VoiceCalibrator::idle);
    EXPECT_EQ (panel.calibrateButton.getButtonText(), juce::String ("CALIBRATE"));

    // A count left over from earlier must not carry into a new run; the start has to set it back
    // to 0.
    panel.noInputFrames = 9;
    panel.calibrateButton.onClick();
    EXPECT_EQ (calibrator.getStep(), VoiceCalibrator::noiseFloor);
    EXPECT_EQ (calibrator.currentVowel.load(), 0);
    EXPECT_EQ (panel.noInputFrames, 0);
    EXPECT_EQ (panel.calibrateButton.getButtonText(), juce::String ("CANCEL"));
}
} // namespace voicecalcontrolstest
