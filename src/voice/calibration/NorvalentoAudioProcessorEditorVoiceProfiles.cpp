// The editor's current voice profile on disk and in the engine: "VoiceProfile.xml" always holds
// the profile last applied, so that the next editor starts from exactly it; the library's named
// files are read and written only when the user asks.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoiceProfileApply.h"
#include "voice/calibration/VoiceProfileLibrary.h"
#include "voice/calibration/VoicePresetFolder.h"

void NorvalentoAudioProcessorEditor::applyVoiceProfile()
{
    VoiceProfileApply::apply (voiceProfile, processor.voiceEngine, processor.recorder);
}

bool NorvalentoAudioProcessorEditor::saveCurrentVoiceProfile()
{
    getVoicePresetFolder();
    return VoiceProfileLibrary::writeProfile (voiceProfile, getCurrentVoiceProfileFile());
}

void NorvalentoAudioProcessorEditor::loadStartupVoiceProfile()
{
    // Applied as it is, never replaced by a library file of the same name: a guided redo or a
    // FIX after loading that file lives only here, and the older file would undo it.
    if (auto saved = VoiceProfile::load (getCurrentVoiceProfileFile()))
    {
        voiceProfile = std::move (*saved);
        applyVoiceProfile();
    }
}

bool NorvalentoAudioProcessorEditor::loadVoiceProfileFile (const juce::String& name)
{
    const auto file = resolveVoiceProfileFile (name);

    if (file == juce::File() || ! file.existsAsFile())
        return false;

    auto loaded = VoiceProfile::load (file);

    if (! loaded.has_value())
        return false;

    if (loaded->name.isEmpty())
        loaded->name = name;

    voiceProfile = std::move (*loaded);
    applyVoiceProfile();
    saveCurrentVoiceProfile();
    return true;
}

bool NorvalentoAudioProcessorEditor::saveVoiceProfileAs (const juce::String& name)
{
    const auto cleaned = VoiceProfileLibrary::cleanName (name);

    if (cleaned.isEmpty())
        return false;

    voiceProfile.name = cleaned;
    const auto folder = getVoiceProfileFolder();

    if (! VoiceProfileLibrary::writeProfile (voiceProfile, folder.getChildFile (cleaned + VoiceProfileLibrary::kLibraryExtension)))
        return false;

    // The older form of the same name would only shadow the new file in a folder listing.
    if (const auto older = folder.getChildFile (cleaned + VoiceProfileLibrary::kOlderExtension); older.existsAsFile())
        older.deleteFile();

    saveCurrentVoiceProfile();
    return true;
}
