// libFuzzer target: the scan child's answer channel as the host reads it, the frames and then each
// answer's XML, over random and mutated bytes in random chunk sizes. A crash, a sanitizer finding,
// an answer longer than the cap or for a file that was not asked about fails the run.
//
// With --write-seeds=<folder> it writes the seed corpus instead and exits.

#include "fuzz/SeedsFlag.h"
#include "hosting/scan/ScanChildAnswer.h"
#include "platform/ScanChild.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kFiles = 3;

std::string frame (int index, const std::string& body)
{
    return std::string (ScanChild::kFrameWord) + " " + std::to_string (index) + " " + std::to_string (body.size()) + "\n" + body;
}

std::string describedAnswer (const char* name, const char* category, bool instrument)
{
    juce::PluginDescription description;
    description.name = name;
    description.pluginFormatName = "VST3";
    description.category = category;
    description.isInstrument = instrument;
    description.fileOrIdentifier = "/usr/lib/vst3/Bundle.vst3";
    description.uniqueId = 0x1234abcd;

    juce::XmlElement root ("PLUGINS");
    root.addChildElement (description.createXml().release());
    return root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
}

void writeSeed (const juce::File& folder, const juce::String& name, const std::string& bytes)
{
    // The first byte is the chunk size the host's reads are cut into.
    const auto seed = std::string (1, '\x07') + bytes;
    folder.getChildFile (name).replaceWithData (seed.data(), seed.size());
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    const auto synth = describedAnswer ("mda JX10", "Instrument|Synth", true);
    const auto effect = describedAnswer ("ZamDelay", "Fx|Delay|Mono", false);

    writeSeed (folder, "one", frame (0, synth));
    writeSeed (folder, "three", frame (0, synth) + frame (1, effect) + frame (2, "<PLUGINS/>"));
    writeSeed (folder, "library-error", frame (0, "<PLUGINS error=\"file too short\"/>"));
    writeSeed (folder, "deep", frame (0, std::string (2000, '<') ));
    writeSeed (folder, "cut", frame (0, synth).substr (0, 40));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    nvfuzz::writeSeedsWhenAsked (*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const size_t chunk = 1 + data[0] % 64;
    std::vector<ScanChild::Result> results (kFiles);
    ScanChild::AnswerFrames frames (0);

    for (size_t at = 1; at < size; at += chunk)
        if (! frames.add (reinterpret_cast<const char*> (data) + at, std::min (chunk, size - at), results))
            break;

    if (frames.nextIndex() > kFiles)
    {
        std::fprintf (stderr, "an answer for a file that was not asked about\n");
        std::abort();
    }

    for (const auto& result : results)
    {
        if (result.output.size() > (size_t) ScanChild::kMaxAnswerBytes)
        {
            std::fprintf (stderr, "an answer longer than the cap\n");
            std::abort();
        }

        if (result.outcome == ScanChild::Outcome::finished)
        {
            const auto answer = ScanChildAnswer::parse (result.output);

            if (! answer.readable && (answer.descriptions.size() > 0 || answer.libraryError.isNotEmpty()))
                std::abort();
        }
    }

    return 0;
}
