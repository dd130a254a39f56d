// libFuzzer target: every input is handed to setStateInformation twice, once as the block a host
// would pass and once wrapped as a document's text (so mutations reach the parser and the
// sections without first breaking the container), and whatever was loaded must save into a state
// that loads again. A crash, a sanitizer finding or a saved state that does not load fails the run.
//
// With --write-seeds=<folder> it writes the seed corpus instead and exits.

#include "fuzz/PluginStateSeeds.h"
#include "io/PluginStateCodec.h"
#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
juce::MemoryBlock wrapAsText (const std::uint8_t* data, size_t size)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) size);
    out.write (data, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

NorvalentoAudioProcessor& fuzzedProcessor()
{
    // The message manager makes this thread the message thread, as for a host that restores
    // projects there: the theme and the preferences are applied at once rather than posted.
    // Both live until the process ends: libFuzzer leaves through exit(), where shutting JUCE down
    // would meet its own statics already destroyed.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();

    // Ports that exist only here: the names a document gives are looked up and opened without
    // touching the machine's MIDI system.
    static auto* ports = [] {
        auto* fake = new nvtest::FakeMidiPorts();
        fake->inputNames = { "In A", "In B" };
        fake->outputNames = { "Out 1" };
        return fake;
    }();

    static auto* processor = new NorvalentoAudioProcessor (*ports, MillisecondClock::system(), MidiBridgeOut::Drive::caller);
    juce::ignoreUnused (juceInitialiser);
    return *processor;
}

//==================================================================================================
// Seed corpus

void writeSeed (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    {
        NorvalentoAudioProcessor fresh;
        juce::MemoryBlock block;
        fresh.getStateInformation (block);
        writeSeed (folder, "default.state", block);
    }

    {
        NorvalentoAudioProcessor rich;
        nvtest::fillRichSeedDocument (rich);
        juce::MemoryBlock block;
        rich.getStateInformation (block);
        writeSeed (folder, "rich.state", block);
    }

    {
        NorvalentoAudioProcessor instruments;
        nvtest::fillInstrumentSeedDocument (instruments);
        juce::MemoryBlock block;
        instruments.getStateInformation (block);
        writeSeed (folder, "instruments.state", block);
    }

    // Older forms and edge cases a saved state of today never holds.
    const auto documents = nvtest::seedDocumentForms();

    int index = 0;

    for (const auto* document : documents)
    {
        const juce::String text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ") + document;
        const auto* utf8 = text.toRawUTF8();
        writeSeed (folder, "form" + juce::String (index++) + ".state",
                   wrapAsText (reinterpret_cast<const std::uint8_t*> (utf8), std::strlen (utf8)));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    static constexpr const char* kSeedsFlag = "--write-seeds=";

    for (int i = 1; i < *argc; ++i)
    {
        if (std::strncmp ((*argv)[i], kSeedsFlag, std::strlen (kSeedsFlag)) == 0)
        {
            {
                const juce::ScopedJuceInitialiser_GUI juceInitialiser;
                writeSeeds (juce::File::getCurrentWorkingDirectory().getChildFile ((*argv)[i] + std::strlen (kSeedsFlag)));
            }

            std::exit (0);
        }
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();

    processor.setStateInformation (data, (int) size);

    const auto asText = wrapAsText (data, size);
    processor.setStateInformation (asText.getData(), (int) asText.getSize());

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    if (PluginStateCodec::readDocument (saved.getData(), (int) saved.getSize()) == nullptr)
    {
        std::fprintf (stderr, "a saved state does not load again\n");
        std::abort();
    }

    return 0;
}
