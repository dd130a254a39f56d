#include "platform/MidiPorts.h"
#include "processor/HardwareMidiInput.h"
#include "processor/MidiBridgeOut.h"

#include <gtest/gtest.h>

namespace
{
struct IgnoreInput final : MidiPorts::InputCallback
{
    void handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage&) override {}
};
} // namespace

// The machine's own MIDI service may be missing (no sequencer device in a container): listing
// then gives nothing and opening fails, without throwing or hanging.
TEST (SystemMidiPorts, UnknownPortsFailToOpenWithoutHarm)
{
    auto& ports = MidiPorts::system();
    ports.getInputDevices();
    ports.getOutputDevices();

    IgnoreInput callback;
    EXPECT_EQ (ports.openInput ({ "No Such Port", "no-such-identifier" }, callback), nullptr);
    EXPECT_EQ (ports.openInput ({ "No Such Port", {} }, callback), nullptr);
    EXPECT_EQ (ports.openOutput ({ "No Such Port", {} }), nullptr);

    HardwareMidiInput midiIn;
    EXPECT_FALSE (midiIn.setMidiInputEnabled ("Norvalento Test No Such Port", true));
    EXPECT_FALSE (midiIn.midiInputActive.load());

    MidiBridgeOut bridge;
    EXPECT_FALSE (bridge.openOutput ("Norvalento Test No Such Port"));
    EXPECT_FALSE (bridge.isThreadRunning());
}
