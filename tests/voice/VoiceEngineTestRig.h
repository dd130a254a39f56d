#pragma once

#include "voice/VoiceEngine.h"

#include <cmath>
#include <vector>

namespace nvtest
{
/** A frame period of exactly 5.8 ms: a 256-sample hop at this rate. */
inline constexpr int kVoiceHop = 256;
inline constexpr double kFramePeriodMs = 5.8;
inline constexpr double kFiveEightRate = kVoiceHop * 1000.0 / kFramePeriodMs;
inline constexpr int kPeakOffset = 100;

/** A sung frame: a clear pitch well above both gates, with some brightness and vowel. */
inline PitchTracker::Frame sungFrame (float pitch, float rms = 0.2f, float confidence = 0.9f)
{
    PitchTracker::Frame frame;
    frame.pitch = pitch;
    frame.confidence = confidence;
    frame.rms = rms;
    frame.peak = 2.0f * rms;
    frame.peakOffset = kPeakOffset;
    frame.brightness = 0.6f;
    frame.noise = 0.05f;
    frame.jaw = 0.4f;
    frame.tongue = 0.7f;
    frame.growl = 0.3f;
    frame.reso = 0.5f;
    frame.clip = 0.2f;
    frame.punch = 0.4f;
    return frame;
}

inline PitchTracker::Frame silentFrame() { return {}; }

using BandShape = std::array<float, TriggerSlot::kShapeBands>;

/** A kick-like band shape: the energy in the low bands. */
inline BandShape lowBands()
{
    BandShape shape {};
    for (size_t k = 0; k < shape.size(); ++k)
        shape[k] = std::exp (-(float) k / 3.0f);
    return shape;
}

/** A hi-hat-like band shape: the energy in the high bands. */
inline BandShape highBands()
{
    BandShape shape {};
    for (size_t k = 0; k < shape.size(); ++k)
        shape[k] = std::exp (-(float) (shape.size() - 1 - k) / 3.0f);
    return shape;
}

/** A frame of a percussive hit: no pitch, the given band shape and peak. */
inline PitchTracker::Frame hitFrame (const BandShape& shape, float peak, float confidence = 0.1f)
{
    PitchTracker::Frame frame;
    frame.peak = peak;
    frame.rms = 0.5f * peak;
    frame.confidence = confidence;
    frame.brightness = 0.5f;
    frame.shape = shape;
    frame.hasShape = true;
    return frame;
}

/** Fills a slot as the bank rebuild would from takes of a burst of this shape: its one template
    is the burst's features (the shape as band means, no change, a quarter of 0.5 brightness). */
inline void teachSlot (TriggerSlot& slot, const BandShape& shape, int note)
{
    slot.makeFresh();
    for (size_t k = 0; k < shape.size(); ++k)
        slot.templates[0][k] = shape[k];
    slot.templates[0][TriggerSlot::kFeatures - 1] = 0.125f;
    slot.templateCount = 1;
    slot.note = note;
    slot.velocityFromHit = false;
    slot.active = true;
}

/** Rewrites the engine's bank with count slots, fill (index, slot) setting each, and switches the
    triggers on. */
template <typename Fill>
void useTriggerBank (VoiceEngine& engine, int count, Fill&& fill)
{
    engine.rewriteTriggerBank ([&] {
        for (int s = 0; s < count; ++s)
            fill (s, engine.triggerSlots[(size_t) s]);
        engine.triggerSlotCount = count;
    });
    engine.triggersActive = true;
}

/** One message the engine sent and the frame (counted from 0) that sent it. */
struct SentMidi
{
    int frame;
    juce::MidiMessage message;
};

/** An engine with a recording sink at 5.8 ms frames; feed() advances the capture position by a
    hop per frame as the recorder does. */
struct VoiceEngineRig
{
    VoiceEngine engine;
    std::vector<SentMidi> sent;
    int frameIndex = 0;
    juce::int64 capture = 0;

    VoiceEngineRig()
    {
        sent.reserve (65536);
        engine.setMidiSink (kFiveEightRate, kVoiceHop, 48.0,
                            [this] (const juce::MidiMessage& m) { sent.push_back ({ frameIndex, m }); });
    }

    void feed (const PitchTracker::Frame& frame, int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            capture += kVoiceHop;
            engine.capturePosition = capture;
            engine.processFrame (frame);
            ++frameIndex;
        }
    }

    /** Feeds silence until the held note has ended (at most a second). */
    void releaseNote()
    {
        for (int i = 0; i < 200 && engine.getHeldNote() >= 0; ++i)
            feed (silentFrame());
    }

    /** The index in `sent` of the first message with these status and first data bytes (data1
        -1: any), from index `from` on; -1 when none. */
    int find (int status, int data1 = -1, int from = 0) const
    {
        for (int i = from; i < (int) sent.size(); ++i)
        {
            const auto* raw = sent[(size_t) i].message.getRawData();

            if (raw[0] == status && (data1 < 0 || raw[1] == data1))
                return i;
        }

        return -1;
    }
};
} // namespace nvtest
