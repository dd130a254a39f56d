#include "hosting/scan/PluginScanner.h"

PluginScanner::PluginScanner (juce::AudioPluginFormatManager& formats)
    : formatManager (formats)
{
}

PluginScanner::~PluginScanner() = default;

void PluginScanner::buildKnownSynthTable()
{
}

void PluginScanner::setOnScanFinished (std::function<void()> callback)
{
    const std::lock_guard<std::mutex> lock (callbackLock);
    onScanFinished = std::move (callback);
}
