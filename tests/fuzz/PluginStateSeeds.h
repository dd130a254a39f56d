/*
 * Fills a processor through setters and assignments, or returns XML root elements as literals, for
 * callers that turn both into state blocks. The two fillers save nothing themselves: the caller
 * then calls getStateInformation on the same processor. They expect a fresh one, as writeSeeds
 * passes, since notes and synth routes go through add calls while the cue and design lists are
 * assigned whole. The literals bypass the processor's setters, so they can hold odd values.
 */
#pragma once

// The plug-in state fuzzer's seed corpus: documents that use every part of the format, and older
// forms and edge cases a saved state of today never holds. The writer's tests save the same
// documents, so the seeds are part of the state corpus too.

#include "live/TriggerCue.h"
#include "live/TriggerModRoute.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "processor/TimeSignature.h"
#include "io/PluginStateTestSupport.h"

#include <vector>

namespace nvtest
{
/** The seed "rich": notes, a lane with an LFO, cues, a shaped route and the lists. */
inline void fillRichSeedDocument (NorvalentoAudioProcessor& p)
{
    p.noteStore.addNoteWithData (makeFullyFeaturedNote());
    p.noteStore.createNote (48, 0.0, 0.5);

    CcLane lane;
    lane.id = 3;
    lane.ccNumber = 74;
    lane.name = "Brightness";
    lane.points = { CurvePoint (0.0, 0.2), CurvePoint (4.0, 0.9) };
    CurveLfo lfo;
    // Runs before the fields below are set, so nothing it writes can replace the end time and the
    // points.
    lfo.initForCcLane();
    lfo.endT = 2.0;
    lfo.generatedPoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.7) };
    lane.lfos = { lfo };
    // The list holds a copy of the lane, so the lane and its LFO must be complete by now: later
    // changes to the local objects would not reach the store.
    p.noteStore.replaceCcLanes ({ lane });

    TriggerCue cue;
    cue.note = 36;
    cue.loopDur = 4.0;
    cue.sync = 2;
    cue.name = "Intro";
    p.triggerCues = { cue, TriggerCue() };

    TriggerModRoute route;
    route.source = 5;
    route.target = 4;
    // The middle point bends the curve: halfway along, a straight line would give 0.5 and this one
    // gives 0.8, so losing that point would change the route.
    route.curve = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.8), CurvePoint (1.0, 1.0) };
    p.triggerModRoutes = { route };
    p.triggerEnabled = true;

    p.timeSignature = packTimeSignature (7, 8);
    p.savedDesigns = { { "Warm", 0xFFFF0000, 0xFF00FF00, 1 } };
    p.savedExprGradients = { { "Fire", { { 0.0f, 0xFF000000 }, { 1.0f, 0xFFFFFF00 } } } };
    p.customNoteSettings[60] = { "Kick", true, 0xFF123456 };
    p.getMappedParameter (3)->setMapping (7, "Cutoff", -1);
    p.instanceName = "Seed";
}

/** The seed "instruments": every setting of the built-in synth and sampler away from its
    default, three routes (one switched off), the macros and the switches. */
inline void fillInstrumentSeedDocument (NorvalentoAudioProcessor& p)
{
    auto& s = p.builtInSynth;
    s.setWave (3);
    s.setOctave (-2);
    s.setSemitones (7);
    s.setUnison (5);
    s.setDetune (33.5);
    s.setLevelDb (-12.25f);
    s.setAttack (0.25);
    s.setHold (0.125);
    s.setDecay (0.75);
    s.setSustain (0.4);
    s.setRelease (1.5);
    // The filter is off, yet its settings still get values: the seed is about what is saved, not
    // what sounds.
    s.setFilterOn (false);
    s.setFilterType (3);
    s.setFilterCutoff (1234.5);
    s.setFilterResonance (0.3);
    s.setFilterDrive (0.6);
    s.setPhase (0.1);
    s.setPhaseRandom (0.2);
    s.setTune (432.0);
    s.setWidth (0.7);
    s.setBlend (0.9);
    s.setPressureToCutoff (0.55);
    s.setSlideToCutoff (0.45);
    s.setFilterMix (0.8);
    s.setGlide (0.05);
    s.setPan (-0.25);
    s.setFilterEnvAmount (-2.5);
    s.setFilterEnvAttack (0.01);
    s.setFilterEnvDecay (0.3);
    s.setFilterEnvSustain (0.2);
    s.setFilterEnvRelease (0.4);
    s.setVelocityAmount (0.6);
    s.setVelocityToCutoff (1.5);
    s.setPressureCurve (2.0);
    s.setSlideCurve (0.5);
    s.setVelocityCurve (3.0);
    s.setReleaseCurve (2.5);

    // Each macro gets its own value, 0.1, 0.3, 0.5 and so on, so two swapped macros would show.
    // Index 4 gets 0.9; an index 5 would already get 1.1.
    for (int i = 0; i < BuiltInSynth::kNumMacros; ++i)
        s.setMacro (i, 0.1 + 0.2 * i);

    s.addModRoute (SynthModRoute::macro2, SynthModRoute::cutoffTarget, 0.5, false);
    s.addModRoute (SynthModRoute::pressureSource, SynthModRoute::levelTarget, -0.75, true);
    // The inner call runs first and its result picks the route to switch off, so the line does not
    // depend on how many routes were added before.
    s.setModRouteEnabled (s.addModRoute (SynthModRoute::filterEnvelopeSource, SynthModRoute::widthTarget, 0.25, false), false);

    // Apart from the filter switch, each setter shared with the synth gets a different value here,
    // so a sampler setting stored under the synth's name would be noticed.
    auto& m = p.builtInSampler;
    m.setOctave (1);
    m.setSemitones (-5);
    m.setLevelDb (-3.5f);
    m.setInterpolation (0);
    m.setAttack (0.02);
    m.setHold (0.03);
    m.setDecay (0.4);
    m.setSustain (0.6);
    m.setRelease (0.7);
    m.setFilterOn (false);
    m.setFilterType (2);
    m.setFilterCutoff (5000.0);
    m.setFilterResonance (0.25);
    m.setFilterDrive (0.35);
    m.setFilterMix (0.45);

    p.useBuiltInSynth = false;
    p.useSamplerMode = true;
}

/** Root elements of older forms and edge cases, as text (without the declaration). */
inline std::vector<const char*> seedDocumentForms()
{
    // A comma ends a document; literals without one between them join, hence the leading space
    // where attributes continue on a new line. The pointers stay valid after the return because
    // literals live as long as the program. writeSeeds numbers its files by position, form0 to
    // form6, so inserting a document renames those after it. Among the edge values are a time
    // signature of 7/3, note 128, one past MIDI's highest, curve points with falling times and a
    // tuning of nan.
    return {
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
        "<Norvalento useSamplerMode=\"1\" bisWave=\"7\" bisOct=\"9\" bisUnison=\"0\" bisLevel=\"-70\" bisFiltType=\"12\""
        " bisTune=\"nan\" bisMacro3=\"5\" bisSmpLevel=\"-3\" bisSmpFile=\"/nonexistent/take.wav\" bisSmpRoot=\"300\""
        " bisSmpLoopMode=\"4\" bisSmpInterp=\"9\" bisSmpFiltType=\"-1\"><BisModRoutes><R s=\"1\" t=\"2\" d=\"0.5\" b=\"1\""
        " e=\"0\"/><R s=\"1\" t=\"2\" d=\"-2\"/><R s=\"99\" t=\"0\"/><Q s=\"3\" t=\"3\"/></BisModRoutes></Norvalento>",
        "<Norvalento><HostedPlugin filePath=\"/nonexistent/FixSynth.vst3\"><PLUGIN name=\"FixSynth\" format=\"VST3\""
        " category=\"Instrument|Synth\" manufacturer=\"Norvalento Tests\" version=\"1.0.0\" file=\"/elsewhere/FixSynth.vst3\""
        " uniqueId=\"12345678\" isInstrument=\"1\" numInputs=\"0\" numOutputs=\"2\"/><PluginState>8.FkFdSkmazgF</PluginState>"
        "<RecentPaths><Path> /a/One.vst3 </Path><Other>/b/Two.vst3</Other><Path/></RecentPaths></HostedPlugin></Norvalento>",
    };
}
} // namespace nvtest
