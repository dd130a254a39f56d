#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace nvtest
{
/** The effect fixture (stereo "Gain", 64 samples of latency, a self-moving "Drift", an editor)
    and the generator fixture (notes an octave up, a loud tone into its output); empty in builds
    that make no fixture bundles. */
juce::String fixFxBundle();
juce::String fixMidiGenBundle();

/** An instrument with a thousand parameters ("P1".."P1000"), "P500" moving by itself each block. */
juce::String fixManyBundle();

/** An installed third-party effect bundle by name ("ZaMaximX2"), empty when it is not installed. */
juce::String installedEffect (const juce::String& name);

/** What a load told its caller. */
struct LoadTold
{
    int calls = 0;
    bool ok = false;
    juce::String message;

    std::function<void (bool, const juce::String&)> completion();
};

/** Delivers posted messages until the condition holds: plug-in descriptions come from a scan
    child, so a load may need a little while. False when it never holds. */
bool settleUntil (const std::function<bool()>& condition, int maxRounds = 2000);

/** Delivers what is posted for a few rounds, for things that must not happen. */
void settleBriefly();
} // namespace nvtest
