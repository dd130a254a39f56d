#pragma once

#include "voice/ResponseCurveLut.h"
#include "voice/VoiceFrameIn.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

class NoteStore;
class VoiceEngine;

/** The voice routes read back from a finished take's frames: each route's feature through the
    route's response curve, as the live engine would have sent it before its smoothing. A take's
    pressure, slide and pan routes become its notes' curves; its global-controller routes are
    printed into CC lanes. Message thread. */
namespace VoiceRoutePrint
{
/** The eleven routes, in the order of VoiceEngine::RouteIndex. */
constexpr int kNumRoutes = 11;

/** A route's response curve as the panel published it to the engine: 33 outputs for the inputs
    0, 1/32 .. 1. The engine's own copy belongs to the analysis thread, so a print is handed the
    panel's. */
using Curve = ResponseCurveLut::Table;

/** The identity curve: a route's value unshaped. */
Curve identityCurve() noexcept;

/** What a print reads besides the engine and the frames. */
struct Settings
{
    /** Each route's response curve, in route order. */
    std::array<Curve, kNumRoutes> curves = [] {
        std::array<Curve, kNumRoutes> all {};
        all.fill (identityCurve());
        return all;
    }();
    /** The processor's tempo in BPM; 120 when not above 0. */
    double tempoBpm = 120.0;
    /** Milliseconds between a route's lane points; below 1 follows capturePointsPerBeat. */
    std::array<int, kNumRoutes> routeSpacingMs {};
    int capturePointsPerBeat = 16;
    /** The caller already pushed the undo entry of this take or print; otherwise the print pushes
        one before it changes a lane, so that undo never takes back the user's previous edit. */
    bool undoPushed = false;
};

/** The lane name of a route printed to controller cc, e.g. "Voice LOUD (global CC1)". */
juce::String laneName (int route, int cc);

/** A fresh extractor of route 0..10 (empty for any other index), shaped by the route's curve.
    It keeps its own held values, so each take starts afresh; its copies share them. */
VoiceFrameExtractor makeVoiceRouteExtractor (VoiceEngine& engine, int route, double tempoBpm,
                                             const Curve& curve = identityCurve());

/** The extractor of the first route, in route order, that is on and aims exactly at target
    (-1 pressure, 74 slide, 10 pan, or a controller), shaped by its curve from curves (null: the
    curve as last published to the engine); empty when none is. */
VoiceFrameExtractor getVoiceRouteExtractorForCC (VoiceEngine& engine, int target, double tempoBpm,
                                                 const std::array<Curve, kNumRoutes>* curves = nullptr);

/** Writes every route that is on and aims at a global controller (0 or more, neither 10 nor 74)
    into its CC lane: the take's points replace the lane's between the first and last frame
    times, the points outside stay. Returns the number of routes printed. */
int printVoiceRoutesToCCLanes (VoiceEngine& engine, NoteStore& store, const std::vector<VoiceFrameIn>& frames,
                               const Settings& settings);

/** Silences the voice panel's file preview note (-1 when none) once, whichever thread races to
    it: note-off, centred bend and pressure 0 on the voice channel through lane (the message
    thread's live MIDI lane, NorvalentoAudioProcessor::pushInterfaceLiveMidi). */
void stopVoicePreviewNote (std::atomic<int>& previewNote, const std::function<void (const juce::MidiMessage&)>& lane);
} // namespace VoiceRoutePrint
