/*
 * Checks how file dialogs are described before they are shown: title, file patterns, starting
 * place and mode flags. The makers return a chooser whose description can be read back, so no
 * dialog is opened here. The flag values are pinned first, and the table test then relies on them
 * to tell which dialogs ask before replacing a file.
 */
#include "ui/foundation/FileChoosers.h"

#include <gtest/gtest.h>

TEST (FileChoosersTest, AnEmptyPatternListOffersAllFiles)
{
    EXPECT_EQ (fileChooserPatterns (""), "*");
    // A list of spaces counts as empty too, since a chooser with a blank pattern could match no
    // file.
    EXPECT_EQ (fileChooserPatterns ("  "), "*");
    EXPECT_EQ (fileChooserPatterns ("*.nv"), "*.nv");

    const auto chooser = makeFileChooser ("Open Sketch", {}, "");
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->description.patterns, "*");
}

TEST (FileChoosersTest, ExportsReplaceSilentlyWhileSketchSavesAskFirst)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;

    // The numbers are sums of JUCE flags: openMode 1, saveMode 2, canSelectFiles 4 and
    // warnAboutOverwriting 128. Opening is 1 + 4 = 5, saving 2 + 4 = 6, and saving with a question
    // 2 + 4 + 128 = 134.
    EXPECT_EQ (FileChooserModes::openFile, 5);
    EXPECT_EQ (FileChooserModes::saveFile, 6);
    EXPECT_EQ (FileChooserModes::saveFileAskingToReplace, 134);

    EXPECT_EQ (FileChooserModes::saveFile & Flags::warnAboutOverwriting, 0);
    EXPECT_NE (FileChooserModes::saveFileAskingToReplace & Flags::warnAboutOverwriting, 0);

    // JUCE's choosers on Linux need a selection flag: the plain open and save pick files.
    EXPECT_EQ (FileChooserModes::openOnly, Flags::openMode | Flags::canSelectFiles);
    EXPECT_EQ (FileChooserModes::saveOnly, Flags::saveMode | Flags::canSelectFiles);
}

TEST (FileChoosersTest, EveryMakerDescribesItsDialogAndItsLaunch)
{
    const juce::File folder ("/home/user/Sketches");
    const juce::File file ("/home/user/Voice/MyVoice.mvp");
    const int open = FileChooserModes::openFile, save = FileChooserModes::saveFile;
    const int ask = FileChooserModes::saveFileAskingToReplace;
    const int openOnly = FileChooserModes::openOnly, saveOnly = FileChooserModes::saveOnly;

    // Each row pairs a chooser with what its description must hold. The start is either a folder
    // or a full file path, and both must come back unchanged. A new maker needs a row here to be
    // covered.
    const struct
    {
        FileChooserPtr chooser;
        const char* title;
        const char* patterns;
        juce::File start;
        int flags;
    } cases[] = {
        { makeImportMidiChooser (folder), "Import MIDI / MPE File", "*.mid;*.midi;*.mpe", folder, open },
        { makeMergeMidiChooser (folder), "Merge MIDI / MPE File", "*.mid;*.midi;*.mpe", folder, open },
        { makeExportMpeChooser (folder), "Export MPE File", "*.mpe", folder, save },
        { makeExportMidiChooser (folder), "Export MIDI File", "*.mid", folder, save },
        { makeExportMpeMidiChooser (folder), "Export MPE MIDI File", "*.mid", folder, save },
        { makeFileChooser ("Save Sketch", folder, "*.nv", ask), "Save Sketch", "*.nv", folder, ask },
        { makeSaveVoicePresetChooser (file), "Save voice preset", "*.mvp", file, ask },
        { makeSaveCalibrationChooser (file), "Save calibration", "*.mvc;*.xml", file, saveOnly },
        { makeSaveKitChooser (file), "Save kit", "*.nvkit", file, saveOnly },
        { makeLoadKitChooser (folder), "Load kit", "*.nvkit", folder, openOnly },
        { makeAssignSampleChooser ({}), "Assign sample", "*.wav;*.aif;*.aiff;*.mp3;*.flac", {}, openOnly },
        { makeAudioFileChooser ({}), "Choose an audio file", "*.wav;*.aif;*.aiff;*.mp3;*.flac;*.ogg", {}, open },
    };

    for (const auto& c : cases)
    {
        // Stops the test before a null chooser is dereferenced below. The title names the failing
        // row.
        ASSERT_NE (c.chooser, nullptr) << c.title;
        const auto& d = c.chooser->description;
        EXPECT_EQ (d.title, c.title);
        EXPECT_EQ (d.patterns, c.patterns) << c.title;
        EXPECT_EQ (d.start, c.start) << c.title;
        EXPECT_EQ (d.flags, c.flags) << c.title;
        // Checked apart from the row's own flags, so a row that wrongly expects no selection flag
        // fails as well.
        EXPECT_NE (d.flags & juce::FileBrowserComponent::canSelectFiles, 0) << c.title;
    }
}
