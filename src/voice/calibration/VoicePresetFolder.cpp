#include "voice/calibration/VoicePresetFolder.h"

#include "platform/KnownFolders.h"

juce::File getVoicePresetFolder()
{
    return KnownFolders::userDocuments().getChildFile ("Norvalento").getChildFile ("Voice Presets");
}
