/*
 * Builds file choosers from a title, a start location, a pattern list and launch flags. The named
 * makers fill in fixed values and go through make() to makeFileChooser(), which packs them into a
 * description. The chooser keeps that description, and launch() later takes its flags from there,
 * so callers don't pass them again. Once a dialog is done, rememberBrowseDirectory() reads the
 * choice back.
 */
#include "ui/foundation/FileChoosers.h"

#include "ui/foundation/Settings.h"

namespace
{
constexpr const char* midiOrMpePatterns = "*.mid;*.midi;*.mpe";
constexpr const char* kitPatterns = "*.nvkit";
constexpr const char* sampleAudioPatterns = "*.wav;*.aif;*.aiff;*.mp3;*.flac";

FileChooserPtr make (const char* title, const juce::File& start, const char* patterns, int flags)
{
    return makeFileChooser (title, start, patterns, flags);
}
} // namespace

DescribedFileChooser::DescribedFileChooser (FileChooserDescription d)
    : juce::FileChooser (d.title, d.start, d.patterns), description (std::move (d))
{
}

void DescribedFileChooser::launch (std::function<void (const juce::FileChooser&)> callback)
{
    // Returns at once; the result comes through the callback, so the chooser has to stay alive
    // until then.
    launchAsync (description.flags, std::move (callback));
}

juce::String fileChooserPatterns (const juce::String& patterns)
{
    // A list of blanks counts as empty too; any other list is returned as given, untrimmed.
    return patterns.trim().isEmpty() ? juce::String ("*") : patterns;
}

FileChooserPtr makeFileChooser (const juce::String& title, const juce::File& startFileOrFolder,
                                const juce::String& patterns, int flags)
{
    return std::make_shared<DescribedFileChooser> (
        FileChooserDescription { title, fileChooserPatterns (patterns), startFileOrFolder, flags });
}

// The flags are those of each maker's one use.
FileChooserPtr makeImportMidiChooser (const juce::File& startFolder)
{
    return make ("Import MIDI / MPE File", startFolder, midiOrMpePatterns, FileChooserModes::openFile);
}

FileChooserPtr makeMergeMidiChooser (const juce::File& startFolder)
{
    // Same patterns and flags as the import chooser; only the title differs, so merging or
    // importing is decided by the caller's callback.
    return make ("Merge MIDI / MPE File", startFolder, midiOrMpePatterns, FileChooserModes::openFile);
}

FileChooserPtr makeExportMpeChooser (const juce::File& startFolder)
{
    return make ("Export MPE File", startFolder, "*.mpe", FileChooserModes::saveFile);
}

FileChooserPtr makeExportMidiChooser (const juce::File& startFolder)
{
    return make ("Export MIDI File", startFolder, "*.mid", FileChooserModes::saveFile);
}

FileChooserPtr makeExportMpeMidiChooser (const juce::File& startFolder)
{
    // Offers the same "*.mid" as the plain MIDI export, so the extension can't tell the two apart
    // and the caller must know which it launched.
    return make ("Export MPE MIDI File", startFolder, "*.mid", FileChooserModes::saveFile);
}

FileChooserPtr makeAssignSampleChooser (const juce::File& startFile)
{
    return make ("Assign sample", startFile, sampleAudioPatterns, FileChooserModes::openOnly);
}

FileChooserPtr makeSaveKitChooser (const juce::File& startFile)
{
    return make ("Save kit", startFile, kitPatterns, FileChooserModes::saveOnly);
}

FileChooserPtr makeLoadKitChooser (const juce::File& startFolder)
{
    return make ("Load kit", startFolder, kitPatterns, FileChooserModes::openOnly);
}

FileChooserPtr makeSaveCalibrationChooser (const juce::File& startFile)
{
    return make ("Save calibration", startFile, "*.mvc;*.xml", FileChooserModes::saveOnly);
}

FileChooserPtr makeAudioFileChooser (const juce::File& startFile)
{
    // Repeats the sample pattern list and adds "*.ogg"; an extension added to one list does not
    // reach the other.
    return make ("Choose an audio file", startFile, "*.wav;*.aif;*.aiff;*.mp3;*.flac;*.ogg", FileChooserModes::openFile);
}

FileChooserPtr makeSaveVoicePresetChooser (const juce::File& startFile)
{
    // The one maker here whose flags ask before replacing an existing file.
    return make ("Save voice preset", startFile, "*.mvp", FileChooserModes::saveFileAskingToReplace);
}

juce::File rememberBrowseDirectory (const juce::FileChooser& chooser)
{
    const auto picked = chooser.getResult();

    // A cancelled dialog gives an empty File, which must not overwrite the remembered location.
    if (picked != juce::File())
        Settings::get().setLastBrowseDirectory (picked);

    return picked;
}
