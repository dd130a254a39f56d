// libFuzzer target: every input is handed to setStateInformation twice, once as the block a host
// would pass and once wrapped as a document's text (so mutations reach the parser and the
// sections without first breaking the container), and whatever was loaded must save into a state
// that loads again. A crash, a sanitizer finding or a saved state that does not load fails the run.
//
// With --write-seeds=<folder> it writes the seed corpus instead and exits.

#include "io/PluginStateCodec.h"
#include "io/PluginStateTestSupport.h"
#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "processor/TimeSignature.h"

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

void fillRichDocument (NorvalentoAudioProcessor& p)
{
    p.noteStore.addNoteWithData (nvtest::makeFullyFeaturedNote());
    p.noteStore.createNote (48, 0.0, 0.5);

    CcLane lane;
    lane.id = 3;
    lane.ccNumber = 74;
    lane.name = "Brightness";
    lane.points = { CurvePoint (0.0, 0.2), CurvePoint (4.0, 0.9) };
    CurveLfo lfo;
    lfo.initForCcLane();
    lfo.endT = 2.0;
    lfo.generatedPoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.7) };
    lane.lfos = { lfo };
    p.noteStore.replaceCcLanes ({ lane });

    TriggerCue cue;
    cue.note = 36;
    cue.loopDur = 4.0;
    cue.sync = 2;
    cue.name = "Intro";
    p.triggerCues = { cue, TriggerCue() };

    TriggerModRoute route;
    route.Src = 5;
    route.Tgt = 4;
    route.Curve = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.8), CurvePoint (1.0, 1.0) };
    p.triggerModRoutes = { route };
    p.triggerEnabled = true;

    p.timeSignature = packTimeSignature (7, 8);
    p.savedDesigns = { { "Warm", 0xFFFF0000, 0xFF00FF00, 1 } };
    p.savedExprGradients = { { "Fire", { { 0.0f, 0xFF000000 }, { 1.0f, 0xFFFFFF00 } } } };
    p.customNoteSettings[60] = { "Kick", true, 0xFF123456 };
    p.getMappedParameter (3)->setMapping (7, "Cutoff", -1);
    p.instanceName = "Seed";
}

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
        fillRichDocument (rich);
        juce::MemoryBlock block;
        rich.getStateInformation (block);
        writeSeed (folder, "rich.state", block);
    }

    // Older forms and edge cases a saved state of today never holds.
    const char* const documents[] = {
        "<Kalvirel triggerModRoute0En=\"1\" triggerModRoute1En=\"1\" triggerModRoute1Tgt=\"3\">"
        "<triggerModRoute1Curve><Pt t=\"0\" p=\"0\"/><Pt t=\"1\" p=\"1\" hb=\"1\"/></triggerModRoute1Curve></Kalvirel>",
        "<Norvalento triggerModPitch=\"1\" triggerModPressure=\"1\" triggerModPressureOvr=\"1\" triggerModSlide=\"1\"/>",
        "<Norvalento triggerModRouteCount=\"20\" timeSigNum=\"7\" timeSigDen=\"3\" uiEDO=\"0\" gridTuningEdo=\"-1\""
        " grooveDiv=\"0\" uiTool=\"99\" midiInDev=\"In A||In B\" midiOutDev=\"Out 1\" isTemplate=\"1\"/>",
        "<Norvalento><Notes><Note/><X nn=\"61\" exprCol=\"9\" exprGrad=\"40\"><PP t=\"1\" p=\"0\"/><PP t=\"0.5\" p=\"2\"/>"
        "<Chop mode=\"1\"><CVP t=\"0.5\"/><CRG s=\"0\" e=\"0.5\"/><CSlice t=\"0.2\"/></Chop>"
        "<ExprLFO type=\"2\"><EAP t=\"0.5\"/></ExprLFO><LFO><GP t=\"0\" p=\"1\"/></LFO></X></Notes></Norvalento>",
        "<Norvalento><TriggerCues><Cue beat=\"8\" loopDur=\"4\"/><Cue colorIndex=\"12\"/></TriggerCues>"
        "<CustomNoteSettings><CNS nn=\"60\" colA=\"-1\" autoCol=\"1\"/><CNS nn=\"128\"/></CustomNoteSettings>"
        "<ParamMappings><Slot index=\"5\" hostedParam=\"2\" name=\"Drive\" value=\"0.5\"/></ParamMappings>"
        "<CCLanes><CCLane><CCP t=\"1\" v=\"0.5\"/><CCLFO><CSP t=\"0\"/></CCLFO></CCLane></CCLanes>"
        "<Theme skinIndex=\"2\" customBg=\"-16777216\"/></Norvalento>",
    };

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
