#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** One of the 128 host-automatable proxies. The user maps it to a parameter of the hosted synth,
    the built-in instrument or an effect slot (or to an effect slot's mix); every value the host
    writes is forwarded through valueCallback. Unmapped, the host sees "Param N" (N = index + 1);
    mapped, it sees the target's name.

    The parameter never notifies the host itself: the processor's mapping operations do that after
    changing the mapping. */
class MappableParameter : public juce::AudioParameterFloat
{
public:
    static constexpr int kNumParameters = 128;
    static constexpr int kUnmapped = -1;
    static constexpr int kFxMixTarget = -2;
    static constexpr int kInstrumentSlot = -1;

    explicit MappableParameter (int index);
    ~MappableParameter() override;

    static juce::String parameterIdFor (int index);
    static juce::String defaultNameFor (int index);

    /** Called with (index, value) on every value change, on whatever thread set the value. */
    std::function<void (int, float)> valueCallback;

    void setMapping (int hostedParamIndex, const juce::String& targetName, int fxSlot);
    void clearMapping();

    /** A parameter of a target; a mix mapping (-2) does not count. */
    bool isMapped() const noexcept { return hostedParamIndex >= 0; }
    int getHostedParamIndex() const noexcept { return hostedParamIndex; }
    int getFxSlot() const noexcept { return fxSlot; }
    juce::String getMappedName() const;
    int getIndex() const noexcept { return index; }

    /** The first maximumStringLength characters of the display name. */
    juce::String getName (int maximumStringLength) const override;

protected:
    void valueChanged (float newValue) override;

private:
    const juce::int32 index;
    // Read by the audio thread and host threads while the message thread remaps.
    std::atomic<juce::int32> hostedParamIndex { kUnmapped };
    std::atomic<juce::int32> fxSlot { kInstrumentSlot };
    juce::String mappedName;
    juce::String displayName;

    // Hosts read names on their own threads while the message thread remaps; a String swapped
    // under a reader is a use-after-free, so the two texts change and are read under this lock.
    mutable juce::SpinLock nameLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableParameter)
};
