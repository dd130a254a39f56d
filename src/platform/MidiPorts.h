#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

/** The machine's hardware MIDI ports: list them, open an input that calls back with each
    message, open an output and send to it.

    The system implementation uses the framework's MIDI devices (ALSA on Linux, WinMM on
    Windows). Where the platform offers no MIDI service the lists are empty and every open fails;
    nothing throws.
*/
class MidiPorts
{
public:
    /** A port as the system names it: the name is what the user sees and what documents save,
        the identifier is what opens it. */
    struct Device
    {
        juce::String name;
        juce::String identifier;
    };

    /** Receives the messages of open inputs. */
    class InputCallback
    {
    public:
        virtual ~InputCallback() = default;

        /** Called on the MIDI driver thread (possibly one thread per port) for every message of
            an open, started input. sourceName is the port's name. */
        virtual void handleIncomingMidiMessage (const juce::String& sourceName, const juce::MidiMessage& message) = 0;
    };

    /** An open input. Destroying it closes the port; once the destructor returns no further
        callback runs. */
    class Input
    {
    public:
        virtual ~Input() = default;
        virtual juce::String getName() const = 0;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    /** An open output. Destroying it closes the port. */
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual juce::String getName() const = 0;

        /** Sends at once, on the calling thread. */
        virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    };

    virtual ~MidiPorts() = default;

    virtual juce::Array<Device> getInputDevices() = 0;
    virtual juce::Array<Device> getOutputDevices() = 0;

    /** Opens the input (not yet started); nullptr when it cannot be opened. */
    virtual std::unique_ptr<Input> openInput (const Device& device, InputCallback& callback) = 0;

    /** Opens the output; nullptr when it cannot be opened. */
    virtual std::unique_ptr<Output> openOutput (const Device& device) = 0;

    /** The process-wide ports of the operating system. */
    static MidiPorts& system();
};
