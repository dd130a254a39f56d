#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** Live voice-to-MIDI: turns the analysed voice into notes and controllers. The processor keeps
    it, the voice panel edits its settings, and the audio block keeps its transport copy current. */
class VoiceEngine
{
public:
    static constexpr int kNumRoutes = 11;

    /** One voice feature's route to MIDI: a switch, a target and an amount. */
    struct Route
    {
        std::atomic<bool> on { false };
        std::atomic<int> target { 0 };
        std::atomic<float> amount { 0.0f };
    };

    VoiceEngine();

    /** In the fixed order: loud, mouth, jaw, tongue, noise, pitch, growl, reso, bend, clip, punch. */
    std::array<Route, kNumRoutes> routes;

    // The transport as the audio block last saw it.
    std::atomic<double> tempoBpm { 120.0 };
    std::atomic<double> positionBeats { 0.0 };
    std::atomic<bool> playing { false };

    /** Set by the audio block when trigger mode is left with keys still held: the engine releases
        its held voice note at its next analysis frame. */
    std::atomic<bool> heldNoteReleaseRequest { false };

    // Report of the last trigger-kit pad hit; padHitCount rises after the other three are written.
    std::atomic<int> padHitIndex { -1 };
    std::atomic<int> padHitVelocity { 0 };
    std::atomic<bool> padHitCut { false };
    std::atomic<int> padHitCount { 0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceEngine)
};
