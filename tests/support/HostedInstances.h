#pragma once

#include "hosting/SynthHost.h"

#include <memory>

namespace nvtest
{
/** Inserts an instance made by the test as the host's instrument, described by a name and a
    path, the way a finished load inserts one. */
bool insertInstance (SynthHost& host, std::unique_ptr<juce::AudioPluginInstance> instance,
                     const juce::String& name, const juce::String& path);

/** The bundles of the fixture instruments built with the tests. */
juce::String fixSynthBundle();
juce::String fixSynth6Bundle();

/** FixSynth again, named as the instrument whose "MPE Enable" switch (off at first) the host
    turns on in MPE mode. */
juce::String fixVitalBundle();

/** Instruments that crash (FIXCRASH_IN) or hang (FIXHANG_IN) in the stage the variable names:
    "factory", "constructor" or "prepare". */
juce::String fixCrashBundle();
juce::String fixHangBundle();

/** The folder of real third-party plug-ins kept beside the source tree (../shared/vst3: the
    VST3 SDK's sample plug-ins), or the folder NV_SHARED_VST3_DIR names; tests read them in place. */
juce::File sharedPluginsFolder();

/** A bundle whose binary is plain text, not a library. */
juce::String notAPluginBundle();

/** A third-party bundle of the shared test plug-ins by file name ("mda-vst3.vst3"), read in place;
    empty when it is not there. */
juce::String sharedBundle (const juce::String& fileName);

/** The description of the bundle's class with that name ("mda Piano"), scanned in this process
    with the host's format manager; empty when the bundle has no such class. */
juce::PluginDescription describeClass (SynthHost& host, const juce::String& bundle, const juce::String& className);

/** A bundle's first description, scanned with the host's format manager. */
juce::PluginDescription describeBundle (SynthHost& host, const juce::String& bundle);

/** A new instance of the bundle's instrument, made through the host's format manager at the
    host's rate and block size; null (and a failed expectation) when it cannot be made. */
std::unique_ptr<juce::AudioPluginInstance> createFromBundle (SynthHost& host, const juce::PluginDescription& description);

/** describeBundle, createFromBundle and the insertion in one. */
bool insertBundle (SynthHost& host, const juce::String& bundle);

/** Runs the host's scans to their ends and delivers every posted step until nothing is left to
    do; a failure of the running test when that never happens. */
void settleLoads (SynthHost& host);

/** The parameter of the instance with that name, or null. */
juce::AudioProcessorParameter* findParameterNamed (juce::AudioPluginInstance& instance, const juce::String& name);
} // namespace nvtest
