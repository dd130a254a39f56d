#include "voice/calibration/VoicePresetFolder.h"

#include "platform/KnownFolders.h"

juce::File getVoicePresetFolder()
{
    const auto folder = KnownFolders::userDocuments().getChildFile ("Norvalento").getChildFile ("Voice Presets");
    // Whether it could be made shows later, when a preset is read or written there.
    folder.createDirectory();
    return folder;
}
