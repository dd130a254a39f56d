#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace nvtest
{
/** An audio device that runs only when the test pumps it: each pump() is one device block, the
    given mono input on every active input channel, delivered on the calling thread through the
    device manager as a real device's thread would. */
class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& name, int inputChannels, double rate, const juce::String& deviceType = "Fake");
    ~FakeAudioDevice() override;

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double sampleRate, int bufferSize) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return current != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return opened ? rate : 0.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** One block of n samples: input on every active input channel; the outputs are returned. */
    void pump (const float* input, int n);
    const juce::AudioBuffer<float>& lastOutput() const noexcept { return output; }

private:
    int inputChannels;
    double rate;
    bool opened = false;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* current = nullptr;
    juce::AudioBuffer<float> output { 2, 8192 };
};

/** The device type behind the fake devices: "Fake Device" with one input channel and
    "Fake Device No Inputs" without, both at rate. Named "Fake" unless a test needs the name of a
    real type (the voice window judges a device by its type's name). */
class FakeAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (double deviceRate = 48000.0, const juce::String& name = "Fake")
        : juce::AudioIODeviceType (name), rate (deviceRate)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Fake Device", "Fake Device No Inputs" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override;

private:
    double rate;
};

/** A device manager with the fake type (named typeName) chosen and the named device open (all its
    channels). */
std::unique_ptr<juce::AudioDeviceManager> openFakeDevice (const juce::String& deviceName = "Fake Device", double rate = 48000.0,
                                                          const juce::String& typeName = "Fake");

/** The manager's current device as the fake it is. */
FakeAudioDevice& fakeDeviceOf (juce::AudioDeviceManager& manager);
} // namespace nvtest
