/*
 * Stands in for audio hardware with no thread or clock of its own: opening picks the active
 * channels, starting stores a callback, and each pump hands that callback one block on the
 * caller's thread. The device type builds such devices by name, and openFakeDevice sets one up
 * through a real device manager. The stored callback doubles as the playing state, so a pump
 * before start or after stop does nothing.
 */
#include "support/FakeAudioDevice.h"

#include <vector>

namespace nvtest
{
FakeAudioDevice::FakeAudioDevice (const juce::String& deviceName, int inputs, double sampleRate, const juce::String& deviceType)
    : juce::AudioIODevice (deviceName, deviceType), inputChannels (inputs), rate (sampleRate)
{
}

FakeAudioDevice::~FakeAudioDevice()
{
    close();
}

juce::StringArray FakeAudioDevice::getInputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < inputChannels; ++i)
        names.add ("In " + juce::String (i + 1));
    return names;
}

juce::String FakeAudioDevice::open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double, int)
{
    juce::BigInteger inputMask, outputMask;
    inputMask.setRange (0, inputChannels, true);
    outputMask.setRange (0, 2, true);
    // Requested channels the device lacks are dropped: asking for bit 0 on a device with zero
    // inputs leaves no active input.
    activeInputs = inputs & inputMask;
    activeOutputs = outputs & outputMask;
    opened = true;
    return {};
}

void FakeAudioDevice::close()
{
    stop();
    opened = false;
}

void FakeAudioDevice::start (juce::AudioIODeviceCallback* callback)
{
    // The callback is told before it is stored, so no pump can reach it ahead of
    // audioDeviceAboutToStart.
    if (callback != nullptr)
        callback->audioDeviceAboutToStart (this);
    current = callback;
}

void FakeAudioDevice::stop()
{
    // The pointer is cleared before the call, so the stop inside close sends no second notice
    // after an explicit stop.
    if (auto* callback = std::exchange (current, nullptr))
        callback->audioDeviceStopped();
}

void FakeAudioDevice::pump (const float* input, int n)
{
    if (current == nullptr)
        return;

    std::vector<const float*> ins;
    for (int i = 0; i < inputChannels; ++i)
        if (activeInputs[i])
            ins.push_back (input);

    // The last argument keeps the existing allocation when it is large enough, so blocks of up to
    // 8192 samples allocate nothing here.
    output.setSize (2, n, false, false, true);
    float* outs[] = { output.getWritePointer (0), output.getWritePointer (1) };
    current->audioDeviceIOCallbackWithContext (ins.data(), (int) ins.size(), outs, 2, n, {});
}

int FakeAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const
{
    return device == nullptr ? -1 : getDeviceNames (false).indexOf (device->getName());
}

juce::AudioIODevice* FakeAudioDeviceType::createDevice (const juce::String& outputName, const juce::String& inputName)
{
    const auto name = outputName.isNotEmpty() ? outputName : inputName;
    if (! getDeviceNames (false).contains (name))
        return nullptr;
    return new FakeAudioDevice (name, name.contains ("No Inputs") ? 0 : 1, rate, getTypeName());
}

std::unique_ptr<juce::AudioDeviceManager> openFakeDevice (const juce::String& deviceName, double rate, const juce::String& typeName)
{
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    manager->addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (rate, typeName));
    manager->setCurrentAudioDeviceType (typeName, false);

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = deviceName;
    setup.inputDeviceName = deviceName;
    setup.sampleRate = rate;
    setup.bufferSize = 256;
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.inputChannels.setRange (0, 1, true);
    setup.outputChannels.setRange (0, 2, true);
    manager->setAudioDeviceSetup (setup, true);
    return manager;
}

FakeAudioDevice& fakeDeviceOf (juce::AudioDeviceManager& manager)
{
    // The manager must already have a fake device open, since the cast result is dereferenced
    // unchecked.
    return *dynamic_cast<FakeAudioDevice*> (manager.getCurrentAudioDevice());
}
} // namespace nvtest
