#pragma once

#include "voice/calibration/VoiceProfile.h"

#include <juce_core/juce_core.h>

#include <array>

/** The voice profiles on disk: the current profile, "VoiceProfile.xml" in the voice-preset
    folder, which always holds the profile last applied, and the library of named profiles
    (".mvc", older ones ".xml") in "Voice Profiles" beside it, with the five built-in typical
    voices the panel lists before them. Message thread; nothing here touches the engine. */

/** "Voice Profiles" in the "Norvalento" folder of the user's Documents folder (also home of the
    trigger kits). Created, with its parents, when missing; whether that worked shows when a
    profile is read or written there. */
juce::File getVoiceProfileFolder();

/** "VoiceProfile.xml" in the voice-preset folder. */
juce::File getCurrentVoiceProfileFile();

/** The library file of a name: name + ".mvc" in the profile folder, or name + ".xml" when only
    that exists as a file; otherwise the ".mvc" path. A name that is empty or would leave the
    folder resolves to no file at all. */
juce::File resolveVoiceProfileFile (const juce::String& name);

/** The names of the library's files, without extension: ".mvc" files first, then ".xml" ones of
    a name not yet listed, in natural order (digits by value, letters regardless of case). */
juce::StringArray listVoiceProfileNames();

/** Deletes the library file of the name; false when there is none or it could not be deleted. */
bool deleteVoiceProfile (const juce::String& name);

namespace VoiceProfileLibrary
{
constexpr const char* kLibraryExtension = ".mvc";
constexpr const char* kOlderExtension = ".xml";
constexpr const char* kCurrentFileName = "VoiceProfile.xml";

/** The name a profile is saved under: the system's legal-file-name rule, then blanks trimmed. */
juce::String cleanName (const juce::String& name);

/** Writes the profile's XML in the framework's default text form (UTF-8 declaration, lines
    wrapped at 60, CR LF) through a temporary file moved over the target; false when that failed,
    the target then untouched. */
bool writeProfile (const VoiceProfile& profile, const juce::File& target);

/** A built-in voice: published population averages of F1 / F2 per vowel (OO, OH, AH, EH, EE) and
    a pitch range in MIDI notes. */
struct TypicalVoice
{
    const char* name;
    std::array<float, VoiceProfile::kNumVowels> f1, f2;
    float pitchLoNote, pitchHiNote;
};

constexpr int kNumTypicalVoices = 5;
const std::array<TypicalVoice, kNumTypicalVoices>& typicalVoices() noexcept;

/** A fresh profile of typical voice id 1..5 (lower ids give the first, higher the last): its name,
    each vowel's formants with one take, and its range. No registers and no chain. */
VoiceProfile makeTypicalVoice (int id);
} // namespace VoiceProfileLibrary
