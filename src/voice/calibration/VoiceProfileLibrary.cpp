/*
 * Turns voice profiles into XML files and back into names to pick from, and builds ready-made
 * profiles from a table of typical voices. Listing, resolving and deleting share one folder, which
 * is created on the way when missing, while the current profile's file lies in the voice preset
 * folder. Deletion goes through the same name lookup as resolving, and an empty File stands for a
 * refused name.
 */
#include "voice/calibration/VoiceProfileLibrary.h"

#include "io/SafeFileWrite.h"
#include "platform/KnownFolders.h"
#include "voice/calibration/VoicePresetFolder.h"

namespace VoiceProfileLibrary
{
namespace
{
// Both formant rows, in Hz, follow the profile's vowel order OO, OH, AH, EH, EE, because
// makeTypicalVoice copies them by index.
const std::array<TypicalVoice, kNumTypicalVoices> kTypicalVoices { {
    { "Adult male", { 300, 497, 730, 530, 270 }, { 870, 910, 1090, 1840, 2290 }, 38, 72 },
    { "Adult female", { 370, 555, 850, 610, 310 }, { 950, 1035, 1220, 2330, 2790 }, 48, 84 },
    { "Deep male (bass)", { 280, 460, 670, 490, 250 }, { 800, 840, 1000, 1690, 2100 }, 33, 64 },
    { "High female (soprano)", { 400, 600, 920, 660, 335 }, { 1030, 1120, 1320, 2520, 3020 }, 53, 89 },
    { "Child", { 430, 600, 1030, 690, 370 }, { 1170, 1410, 1370, 2610, 3200 }, 55, 86 },
} };

/** A name that is a file name of its own: nothing that reaches another folder. */
bool staysInFolder (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != "." && name != "..";
}
} // namespace

juce::String cleanName (const juce::String& name)
{
    return juce::File::createLegalFileName (name).trim();
}

bool writeProfile (const VoiceProfile& profile, const juce::File& target)
{
    const auto text = profile.toXml()->toString();
    const auto utf8 = text.toUTF8();
    // The size counts the terminating null, which must not end up in the file.
    return ::saveFileSafely (target, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

const std::array<TypicalVoice, kNumTypicalVoices>& typicalVoices() noexcept
{
    return kTypicalVoices;
}

VoiceProfile makeTypicalVoice (int id)
{
    // Ids start at 1: 1 gives the first voice, 0 is clamped to it, and an id past the end gives
    // the last.
    const auto& voice = kTypicalVoices[(size_t) juce::jlimit (0, kNumTypicalVoices - 1, id - 1)];
    VoiceProfile profile;
    profile.name = voice.name;

    for (size_t i = 0; i < profile.vowels.size(); ++i)
    {
        profile.vowels[i].f1 = voice.f1[i];
        profile.vowels[i].f2 = voice.f2[i];
        // One take makes the vowel count as measured, so its formants set the axes. The shapes
        // stay empty, so applying the profile withdraws the template bank.
        profile.vowels[i].reps = 1;
    }

    profile.pitchLoNote = voice.pitchLoNote;
    profile.pitchHiNote = voice.pitchHiNote;
    return profile;
}
} // namespace VoiceProfileLibrary

juce::File getVoiceProfileFolder()
{
    const auto folder = KnownFolders::userDocuments().getChildFile ("Norvalento").getChildFile ("Voice Profiles");
    folder.createDirectory();
    return folder;
}

juce::File getCurrentVoiceProfileFile()
{
    return getVoicePresetFolder().getChildFile (VoiceProfileLibrary::kCurrentFileName);
}

juce::File resolveVoiceProfileFile (const juce::String& name)
{
    using namespace VoiceProfileLibrary;

    if (! staysInFolder (name))
        return {};

    const auto folder = getVoiceProfileFolder();
    const auto library = folder.getChildFile (name + kLibraryExtension);

    if (library.existsAsFile())
        return library;

    if (const auto older = folder.getChildFile (name + kOlderExtension); older.existsAsFile())
        return older;

    // With neither file there, the path still says where one would go, so callers must check that
    // it exists.
    return library;
}

juce::StringArray listVoiceProfileNames()
{
    const auto folder = getVoiceProfileFolder();
    juce::StringArray names;

    for (const auto* pattern : { "*.mvc", "*.xml" })
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, pattern))
        {
            // A file named only by its extension has no name to list it under.
            if (const auto name = file.getFileNameWithoutExtension(); name.isNotEmpty())
                names.addIfNotAlreadyThere (name);
        }
    }

    // Natural order puts "Voice 2" before "Voice 10".
    names.sortNatural();
    return names;
}

bool deleteVoiceProfile (const juce::String& name)
{
    const auto file = resolveVoiceProfileFile (name);
    return file != juce::File() && file.existsAsFile() && file.deleteFile();
}
