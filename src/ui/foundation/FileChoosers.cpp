#include "ui/foundation/FileChoosers.h"

#include "ui/foundation/Settings.h"

namespace
{
constexpr const char* midiOrMpePatterns = "*.mid;*.midi;*.mpe";
constexpr const char* kitPatterns = "*.nvkit";
} // namespace

juce::String fileChooserPatterns (const juce::String& patterns)
{
    return patterns.trim().isEmpty() ? juce::String ("*") : patterns;
}

std::shared_ptr<juce::FileChooser> makeFileChooser (const juce::String& title,
                                                    const juce::File& startFileOrFolder,
                                                    const juce::String& patterns)
{
    return std::make_shared<juce::FileChooser> (title, startFileOrFolder, fileChooserPatterns (patterns));
}

std::shared_ptr<juce::FileChooser> makeImportMidiChooser (const juce::File& startFolder)
{
    return makeFileChooser ("Import MIDI / MPE File", startFolder, midiOrMpePatterns);
}

std::shared_ptr<juce::FileChooser> makeMergeMidiChooser (const juce::File& startFolder)
{
    return makeFileChooser ("Merge MIDI / MPE File", startFolder, midiOrMpePatterns);
}

std::shared_ptr<juce::FileChooser> makeExportMpeChooser (const juce::File& startFolder)
{
    return makeFileChooser ("Export MPE File", startFolder, "*.mpe");
}

std::shared_ptr<juce::FileChooser> makeExportMidiChooser (const juce::File& startFolder)
{
    return makeFileChooser ("Export MIDI File", startFolder, "*.mid");
}

std::shared_ptr<juce::FileChooser> makeExportMpeMidiChooser (const juce::File& startFolder)
{
    return makeFileChooser ("Export MPE MIDI File", startFolder, "*.mid");
}

std::shared_ptr<juce::FileChooser> makeAssignSampleChooser (const juce::File& startFile)
{
    return makeFileChooser ("Assign sample", startFile, "*.wav;*.aif;*.aiff;*.mp3;*.flac");
}

std::shared_ptr<juce::FileChooser> makeSaveKitChooser (const juce::File& startFile)
{
    return makeFileChooser ("Save kit", startFile, kitPatterns);
}

std::shared_ptr<juce::FileChooser> makeLoadKitChooser (const juce::File& startFolder)
{
    return makeFileChooser ("Load kit", startFolder, kitPatterns);
}

std::shared_ptr<juce::FileChooser> makeSaveCalibrationChooser (const juce::File& startFile)
{
    return makeFileChooser ("Save calibration", startFile, "*.mvc;*.xml");
}

std::shared_ptr<juce::FileChooser> makeAudioFileChooser (const juce::File& startFile)
{
    return makeFileChooser ("Choose an audio file", startFile, "*.wav;*.aif;*.aiff;*.mp3;*.flac;*.ogg");
}

std::shared_ptr<juce::FileChooser> makeSaveVoicePresetChooser (const juce::File& startFile)
{
    return makeFileChooser ("Save voice preset", startFile, "*.mvp");
}

juce::File rememberBrowseDirectory (const juce::FileChooser& chooser)
{
    const auto picked = chooser.getResult();

    if (picked != juce::File())
        Settings::get().setLastBrowseDirectory (picked);

    return picked;
}
