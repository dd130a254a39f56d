#pragma once

#include "processor/MappableParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

class BuiltInSynth;
class FxChain;

/** The processor's mapping of its 128 proxy host parameters onto the hosted instrument, the
    built-in instrument, an effect slot's parameter or an effect slot's mix, and the forwarding of
    their values.

    Mapping operations run on the message thread. applyMappedParameterValue runs on host threads
    and on the audio thread: it never waits, and a value that meets a busy target is dropped. */
class HostParameterMapping
{
public:
    struct DefaultMapping
    {
        int slot;
        int builtInIndex;
        const char* name;
    };

    static constexpr int kNumDefaultMappings = 15;
    static const std::array<DefaultMapping, kNumDefaultMappings> defaultMappingTable;

    /** Where values go. Every member may be empty / null. */
    struct Targets
    {
        /** Sets a parameter of the hosted instrument without waiting. Returns false when no
            plug-in is loaded; when the plug-in is being unloaded (busy) it must drop the value
            and return true. Called on host threads and the audio thread. */
        std::function<bool (int hostedIndex, float value)> trySetHostedInstrumentParameter;
        BuiltInSynth* builtInSynth = nullptr;
        /** The processor's useBuiltInSynth switch. */
        const std::atomic<bool>* useBuiltInSynth = nullptr;
        FxChain* fxChain = nullptr;
    };

    HostParameterMapping (std::array<MappableParameter*, MappableParameter::kNumParameters> parameters,
                          juce::RangedAudioParameter* undoGuard, Targets targets);

    /** Sends the parameter's value to the host and tells it that parameter info changed. The
        processor sets it to updateHostDisplay; empty in tests. */
    std::function<void (MappableParameter&)> onMappingChanged;

    MappableParameter* getMappedParameter (int index) const noexcept;

    void setParameterMapping (int index, int hostedParamIndex, const juce::String& name, int fxSlot);
    void clearParameterMapping (int index);
    void clearAllParameterMappings();
    int mapFxMix (int fxSlot, const juce::String& slotName);

    /** Moves "_undo_guard" so the host records a change (after every state load). */
    void nudgeUndoGuard();

    // audio thread: no allocation, no waiting
    void applyMappedParameterValue (int index, float value) noexcept;
    void onMappedParameterChanged (int index, float value) noexcept { applyMappedParameterValue (index, value); }

    /** The value a built-in instrument setter gets for a 0..1 parameter value. */
    static float builtInSynthArgument (int builtInIndex, float v) noexcept;
    // audio thread: no allocation, no waiting
    static void applyBuiltInSynthParameter (BuiltInSynth& synth, int builtInIndex, float v) noexcept;

    /** The label panels show: empty outside 0..127 or when not mapped to a target parameter. */
    static juce::String mappedParameterLabel (const HostParameterMapping& mapping, int index);

private:
    void notifyHost (MappableParameter& p);

    std::array<MappableParameter*, MappableParameter::kNumParameters> parameters;
    juce::RangedAudioParameter* undoGuard;
    Targets targets;
};
