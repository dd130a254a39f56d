/*
 * Picks the name at compile time; BSD builds give "Unknown".
 */
#include "platform/PlatformName.h"

juce::String getPlatformName()
{
   #if JUCE_WINDOWS
    return "Windows";
   #elif JUCE_MAC
    return "macOS";
   #elif JUCE_LINUX
    return "Linux";
   #else
    return "Unknown";
   #endif
}
