/*
 * Opens the system's MIDI ports through JUCE and wraps them behind the MidiPorts interfaces. A
 * device is chosen by its identifier, while the name given with it is only stored and reported
 * back. A port that cannot be opened comes back as nullptr, so a wrapper handed to a caller holds
 * an open port and its methods use it without a null test. Incoming messages go from the driver's
 * thread straight to the caller's callback.
 */
#include "platform/MidiPorts.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
juce::Array<MidiPorts::Device> toDevices (const juce::Array<juce::MidiDeviceInfo>& infos)
{
    juce::Array<MidiPorts::Device> devices;

    for (const auto& info : infos)
        devices.add ({ info.name, info.identifier });

    return devices;
}

class SystemInput final : public MidiPorts::Input,
                          private juce::MidiInputCallback
{
public:
    SystemInput (const MidiPorts::Device& device, MidiPorts::InputCallback& callbackToUse)
        : name (device.name), callback (callbackToUse)
    {
        // This only opens the port; messages begin with start(). A failed open leaves the pointer
        // null, which openInput() checks through isOpen() before giving the object out.
        input = juce::MidiInput::openDevice (device.identifier, this);
    }

    ~SystemInput() override
    {
        // The framework's destructor stops the port and waits for its callback to return.
        input.reset();
    }

    bool isOpen() const { return input != nullptr; }

    juce::String getName() const override { return name; }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // The name is kept from the open so the driver thread never builds a string.
        callback.handleIncomingMidiMessage (name, message);
    }

    const juce::String name;
    // Not owned: the callback object must outlive this input, as messages may arrive until the
    // destructor has closed the port.
    MidiPorts::InputCallback& callback;
    std::unique_ptr<juce::MidiInput> input;
};

class SystemOutput final : public MidiPorts::Output
{
public:
    SystemOutput (juce::String deviceName, std::unique_ptr<juce::MidiOutput> openOutput)
        : name (std::move (deviceName)), output (std::move (openOutput))
    {
    }

    juce::String getName() const override { return name; }
    void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    const juce::String name;
    std::unique_ptr<juce::MidiOutput> output;
};

class SystemMidiPorts final : public MidiPorts
{
public:
    juce::Array<Device> getInputDevices() override { return toDevices (juce::MidiInput::getAvailableDevices()); }
    juce::Array<Device> getOutputDevices() override { return toDevices (juce::MidiOutput::getAvailableDevices()); }

    std::unique_ptr<Input> openInput (const Device& device, InputCallback& callback) override
    {
        if (device.identifier.isEmpty())
            return nullptr;

        auto input = std::make_unique<SystemInput> (device, callback);

        // Returning here destroys the half-made wrapper, whose destructor copes with the null
        // port.
        if (! input->isOpen())
            return nullptr;

        return input;
    }

    std::unique_ptr<Output> openOutput (const Device& device) override
    {
        if (device.identifier.isEmpty())
            return nullptr;

        // The wrapper is built only around a successful open, which is what lets sendMessageNow()
        // use the output unchecked.
        if (auto output = juce::MidiOutput::openDevice (device.identifier))
            return std::make_unique<SystemOutput> (device.name, std::move (output));

        return nullptr;
    }
};
} // namespace

MidiPorts& MidiPorts::system()
{
    static SystemMidiPorts ports;
    return ports;
}
