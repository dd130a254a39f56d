#include "hosting/scan/PluginScanner.h"

PluginScanner::PluginScanner (juce::AudioPluginFormatManager& formats)
    : formatManager (formats)
{
}

PluginScanner::~PluginScanner() = default;

void PluginScanner::buildKnownSynthTable()
{
}
