// The voice engine's eleven routes: what each measures of a frame, its adaptive smoothing, and
// the rule by which a value becomes channel pressure or controllers.

#include "voice/VoiceEngine.h"
#include "voice/VoiceEngineFrameView.h"
#include "voice/VoiceEngineMaths.h"

#include <cmath>

namespace
{
using namespace VoiceEngineMaths;

// The lowest pressure ever sent: a synth that reads pressure as volume never falls silent
// under a held note.
constexpr int kMinPressure = 10;
// The pitch range the PITCH route's input shows while no note is voiced.
constexpr double kShownPitchLo = 36.0, kShownPitchHi = 84.0;


/** A smoothed value 0..1 as the panel shows what was sent: whole MIDI steps of 1/127. */
float asSentSteps (float value, int lowestStep) noexcept
{
    // The cast drops the fraction, so 0.5 becomes step 63. A lowest step of 10 lifts a value of 0
    // to 10/127, about 0.08.
    const int steps = juce::jlimit (lowestStep, 127, (int) (127.0f * clamp01 (value)));
    return (float) steps / 127.0f;
}
} // namespace

//==================================================================================================
void VoiceEngine::resetRouteSends() noexcept
{
    // No sendable value equals -1, so the next value of these routes goes out even if it repeats
    // the previous one. The punch, clip and bend routes are not listed and keep their last sent
    // value.
    for (const int route : { loudRoute, openRoute, noiseRoute, tongueRoute, jawRoute, pitchRoute, growlRoute, resoRoute })
        routeState[(size_t) route].lastSent = -1;
}

void VoiceEngine::countDownRouteReleases() noexcept
{
    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& state = routeState[(size_t) i];

        // The first test keeps an idle countdown at 0 instead of letting it run negative. A
        // countdown of 3 sends its release on the third call, and only once.
        if (state.releaseCountdown > 0 && --state.releaseCountdown == 0)
        {
            routeOut[(size_t) i] = 0.0f;
            // The zero still passes through inversion and the pressure floor: an inverted
            // controller comes to rest at 127, and channel pressure at 10.
            sendRouteValue (0.0f, i, sink);
        }
    }
}

// One step of a one-pole lag whose speed depends on the size and persistence of the move. The
// caller keeps `run` between frames, one for each route.
float VoiceEngine::adaptiveSmooth (float previous, float target, float smoothing, int& run) const noexcept
{
    const float delta = target - previous;

    if (std::abs (delta) > 0.0001f)
    {
        const int direction = delta > 0.0f ? 1 : -1;
        // The sign of `run` is the direction and its size the number of frames in a row that way.
        // A run of 2 becomes 3 on another rise, but -1 on a fall.
        run = run * direction > 0 ? run + direction : direction;
    }
    else
    {
        run = 0;
    }

    // A move held in one direction is followed fast (12 ms); a jitter gets the slow lag.
    const double period = periodMs();
    // Both shares are worked out from the frame period, so the lag stays the same in milliseconds
    // if the frame rate changes. The slow one runs from 30 ms at smoothing 0 to 400 ms at 1.
    const double fast = 1.0 - std::exp (-period / 12.0);
    const double slow = 1.0 - std::exp (-period / (30.0 + 370.0 * smoothing));
    const double threshold = 0.04 + 0.1 * smoothing;
    // The weight is 0 up to the threshold and reaches 1 at twice the threshold. At smoothing 0 the
    // threshold is 0.04, so a distance of 0.06 gives 0.5 and 0.08 gives 1.
    double w = juce::jlimit (0.0, 1.0, (std::abs (delta) - threshold) / threshold);

    // Even a big jump stays on the slow lag until its third frame in one direction, so a single
    // stray frame hardly moves the output.
    if (std::abs (run) < 3)
        w = 0.0;

    return previous + delta * (float) (slow + (fast - slow) * w);
}

void VoiceEngine::publishRouteOut (int route, float value) noexcept
{
    routeOut[(size_t) route] = asSentSteps (value, route == loudRoute ? kMinPressure : 0);
}

// analysis thread: no allocation, no waiting
void VoiceEngine::sendRouteValue (float value, int route, const MidiSink& out) noexcept
{
    // Leaving here does not touch `lastSent`, so once sending resumes, the value is compared with
    // what really went out last.
    if (! out || muteExpression.load())
        return;

    float y = clamp01 (value);

    if (routeInvert[(size_t) route].load())
        y = 1.0f - y;

    auto& state = routeState[(size_t) route];
    const int target = routes[(size_t) route].target.load();
    const int scope = routeCcScope[(size_t) route].load();

    if (target > 127)
        return;

    // A negative target means channel pressure, sent on channel 16 whatever the controller scope
    // says. Values of y below about 0.075 all become the floor of 10.
    if (target < 0)
    {
        const int v = juce::jlimit (kMinPressure, 127, (int) std::lround (127.0f * y));

        if (v != state.lastSent)
        {
            state.lastSent = v;
            out (juce::MidiMessage (0xDF, v));
        }

        return;
    }

    // Controller 74 goes to the voice channel alone, whatever the scope. For other controllers, a
    // scope that is neither of the two "only" settings sends to both channel 1 (0xB0) and channel
    // 16 (0xBF).
    const bool toGlobal = scope != voiceChannelOnly && target != 74;
    const bool toVoice = scope != globalChannelOnly || target == 74;

    // In MIDI only controllers 0 to 31 have a fine partner, 32 numbers higher; 0 is left to the
    // 7-bit path. For example, y = 0.5 gives 8192, sent as coarse 64 and fine 0.
    if (cc14bit.load() && target >= 1 && target <= 31)
    {
        const int v = (int) std::lround (16383.0f * y);

        if (v == state.lastSent)
            return;

        state.lastSent = v;

        if (toGlobal)
        {
            // The coarse half goes first, because a receiver may set the fine half to 0 when a new
            // coarse one arrives.
            out (juce::MidiMessage (0xB0, target, v >> 7));
            out (juce::MidiMessage (0xB0, target + 32, v & 0x7F));
        }

        if (toVoice)
        {
            out (juce::MidiMessage (0xBF, target, v >> 7));
            out (juce::MidiMessage (0xBF, target + 32, v & 0x7F));
        }

        return;
    }

    const int v = (int) std::lround (127.0f * y);

    if (v == state.lastSent)
        return;

    state.lastSent = v;

    if (toGlobal)
        out (juce::MidiMessage (0xB0, target, v));

    if (toVoice)
        out (juce::MidiMessage (0xBF, target, v));
}

//==================================================================================================
void VoiceEngine::measureVoiceShape (const FrameView& f, std::array<float, kNumRoutes>& x) noexcept
{
    const auto& frame = f.frame;
    const float mix = loudPeakMix.load();
    x[loudRoute] = normaliseLoudness ((1.0f - mix) * f.rms + mix * f.peak);
    x[openRoute] = clamp01 (finiteOrZero (frame.brightness));

    // A negative jaw keeps the earlier reading, and so does one that is not a number, since it
    // fails the comparison. Tongue and resonance are held in the same way.
    if (frame.jaw >= 0.0f)
        measuredJaw = frame.jaw;

    if (frame.tongue >= 0.0f)
        measuredTongue = frame.tongue;

    float jaw = measuredJaw.load(), tongue = measuredTongue.load();
    matchVowel (jaw, tongue);
    x[jawRoute] = clamp01 (jaw);
    x[tongueRoute] = clamp01 (tongue);
    x[growlRoute] = clamp01 (finiteOrZero (frame.growl));

    if (frame.reso >= 0.0f)
        resoHeld = frame.reso;

    x[resoRoute] = clamp01 (resoHeld);
}

// Shows the inputs without sending or advancing the smoothing, but measuring still refreshes the
// held jaw, tongue and resonance.
void VoiceEngine::publishRouteInputs (const FrameView& f) noexcept
{
    std::array<float, kNumRoutes> x {};
    measureVoiceShape (f, x);

    for (const int route : { loudRoute, openRoute, jawRoute, tongueRoute, growlRoute, resoRoute })
        routeIn[(size_t) route] = x[(size_t) route];

    noiseIn = clamp01 (normaliseLoudness (f.rms) * f.noiseWeight);
    // Reads `refPitch` over the fixed range, where `sendRoutes` reads `trackedPitch` over the
    // adjustable one. A `refPitch` of 60 without transposition shows as 24/48 = 0.5.
    pitchIn = (float) juce::jlimit (0.0, 1.0, (refPitch + f.transpose - kShownPitchLo) / (kShownPitchHi - kShownPitchLo));
}

void VoiceEngine::sendRoutes (const FrameView& f) noexcept
{
    const auto& frame = f.frame;
    const double period = periodMs();
    const int note = heldNote.load();
    std::array<float, kNumRoutes> x {};
    measureVoiceShape (f, x);
    x[noiseRoute] = clamp01 (noiseAboveFloor (f.rms) * f.noiseWeight);
    const double rangeLo = pitchRangeLo.load();
    // The range is taken as at least one semitone wide, so equal or swapped limits cannot cause a
    // division by zero or a negative scale.
    x[pitchRoute] = (float) juce::jlimit (0.0, 1.0, (trackedPitch + f.transpose - rangeLo) / std::max (pitchRangeHi.load() - rangeLo, 1.0));
    x[clipRoute] = clamp01 (finiteOrZero (frame.clip));
    // The held note sits at 0.5. With a range of 2, one semitone above it gives 1/4 + 0.5 = 0.75,
    // and two semitones reach 1.
    x[bendRoute] = (float) juce::jlimit (0.0, 1.0, (trackedPitch + f.transpose - note) / (2.0 * std::max (bendRouteRange.load(), 0.25f)) + 0.5);

    // PUNCH is an envelope that jumps to each onset and decays, not a smoothed level.
    punchEnvelope = std::max (punchEnvelope * (float) std::exp (-period / (20.0 + 380.0 * punchSmooth.load())),
                              finiteOrZero (frame.punch));
    // The decay runs from 20 ms to 400 ms with `punchSmooth`, and an onset weaker than what is
    // left does not lower the envelope.
    x[punchRoute] = clamp01 (punchEnvelope);

    // This is also the order of the messages within a frame, so of two routes on one controller
    // the later has the last word. If `kNumRoutes` grows without a new entry here, the trailing
    // zeros repeat route 0.
    static constexpr int kSendOrder[kNumRoutes] = { loudRoute, openRoute, jawRoute, tongueRoute, noiseRoute, pitchRoute,
                                                    punchRoute, clipRoute, bendRoute, growlRoute, resoRoute };

    for (const int route : kSendOrder)
    {
        auto& state = routeState[(size_t) route];
        float shaped = responseCurves[(size_t) route].lookup (x[(size_t) route]);

        // This inversion comes before the smoothing and shows in the published output.
        // `routeInvert` acts later, in `sendRouteValue`, so with both on they cancel out in what
        // is sent.
        if (route == noiseRoute && noiseInvert.load())
            shaped = 1.0f - shaped;

        if (route == punchRoute)
            state.value = shaped;
        else
            state.value = adaptiveSmooth (state.value, shaped, routes[(size_t) route].smoothing.load(), state.run);

        routeIn[(size_t) route] = x[(size_t) route];
        publishRouteOut (route, state.value);

        // Only the sending depends on the switch. The smoothing runs on for a route that is off,
        // so switching it on starts from the current value and not from a stale one.
        if (routes[(size_t) route].on.load())
            sendRouteValue (state.value, route, sink);
    }
}
