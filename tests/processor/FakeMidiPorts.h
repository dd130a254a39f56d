#pragma once

#include "platform/MidiPorts.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace nvtest
{
/** MIDI ports that exist only in the test: inputs the test plays into, outputs that record what
    is sent, and ports that exist but refuse to open (held by another program). */
class FakeMidiPorts final : public MidiPorts
{
public:
    juce::StringArray inputNames;
    juce::StringArray outputNames;

    /** Ports that are listed but fail to open. */
    juce::StringArray refusedNames;

    //==============================================================================
    juce::Array<Device> getInputDevices() override { return devicesFor (inputNames); }
    juce::Array<Device> getOutputDevices() override { return devicesFor (outputNames); }

    std::unique_ptr<Input> openInput (const Device& device, InputCallback& callback) override
    {
        if (refusedNames.contains (device.name) || ! inputNames.contains (device.name))
            return nullptr;

        ++inputOpenCount;
        return std::make_unique<FakeInput> (*this, device.name, callback);
    }

    std::unique_ptr<Output> openOutput (const Device& device) override
    {
        if (refusedNames.contains (device.name) || ! outputNames.contains (device.name))
            return nullptr;

        ++outputOpenCount;
        return std::make_unique<FakeOutput> (*this, device.name);
    }

    //==============================================================================
    /** Plays a message into the named input as its driver thread would; false when that input
        is not open and started. */
    bool play (const juce::String& inputName, const juce::MidiMessage& message)
    {
        for (auto* input : openInputs)
        {
            if (input->name == inputName && input->started)
            {
                input->callback.handleIncomingMidiMessage (inputName, message);
                return true;
            }
        }

        return false;
    }

    bool isInputOpen (const juce::String& inputName) const
    {
        return std::any_of (openInputs.begin(), openInputs.end(), [&] (auto* input) { return input->name == inputName; });
    }

    /** Everything sent to any output so far. */
    std::vector<juce::MidiMessage> sentMessages() const
    {
        const std::lock_guard<std::mutex> lock (sentMutex);
        return sent;
    }

    void clearSent()
    {
        const std::lock_guard<std::mutex> lock (sentMutex);
        sent.clear();
    }

    int inputOpenCount = 0;
    int outputOpenCount = 0;

    /** Signalled after every send, for the one test that runs the real sending thread. */
    juce::WaitableEvent messageSent;

private:
    struct FakeInput final : Input
    {
        FakeInput (FakeMidiPorts& portsToUse, juce::String inputName, InputCallback& callbackToUse)
            : ports (portsToUse), name (std::move (inputName)), callback (callbackToUse)
        {
            ports.openInputs.push_back (this);
        }

        ~FakeInput() override
        {
            ports.openInputs.erase (std::find (ports.openInputs.begin(), ports.openInputs.end(), this));
        }

        juce::String getName() const override { return name; }
        void start() override { started = true; }
        void stop() override { started = false; }

        FakeMidiPorts& ports;
        const juce::String name;
        InputCallback& callback;
        bool started = false;
    };

    struct FakeOutput final : Output
    {
        FakeOutput (FakeMidiPorts& portsToUse, juce::String outputName)
            : ports (portsToUse), name (std::move (outputName))
        {
        }

        juce::String getName() const override { return name; }

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            {
                const std::lock_guard<std::mutex> lock (ports.sentMutex);
                ports.sent.push_back (message);
            }
            ports.messageSent.signal();
        }

        FakeMidiPorts& ports;
        const juce::String name;
    };

    static juce::Array<Device> devicesFor (const juce::StringArray& names)
    {
        juce::Array<Device> devices;

        for (const auto& name : names)
            devices.add ({ name, "fake:" + name });

        return devices;
    }

    std::vector<FakeInput*> openInputs;
    mutable std::mutex sentMutex;
    std::vector<juce::MidiMessage> sent;
};
} // namespace nvtest
