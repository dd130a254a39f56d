/*
 * Replays the voice routes over a finished take, frame by frame. makeVoiceRouteExtractor builds a
 * closure that turns one frame into a route's value, shapes it with its own copy of the curve and
 * keeps its memory in a shared Held; the target lookup and the lane print both build on it. The
 * print thins the values into points, merges them with the lane's points outside the take and
 * hands the result to the NoteStore. Frames must come in time order, because held values and the
 * attack envelope depend on earlier frames. The engine must outlive its extractors, which read its
 * settings at each frame.
 */
#include "voice/VoiceRouteExtractors.h"

#include "model/CcLane.h"
#include "model/NoteStore.h"
#include "voice/VoiceEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace VoiceRoutePrint
{
namespace
{
// Indexed by route number, so the order must follow the engine's route order.
const char* const kRouteNames[kNumRoutes] = { "LOUD", "OPEN", "JAW", "TONGUE", "NOISE", "PITCH",
                                              "GROWL", "RESO", "BEND", "CLIP", "PUNCH" };

constexpr int kSlideTarget = 74;
constexpr int kPanTarget = 10;
constexpr float kUnvoicedPitch = 20.0f;

/** Lane values closer than this to the last written one are a flat run: only its ends are kept. */
constexpr double kFlatRun = 0.004;
/** The most points a take writes into a lane, before its closing point. */
constexpr int kMaxTakePoints = 4000;
// In beats: a point this close to the take's edge counts as inside and is replaced, so rounding
// can't leave an old point beside the new one.
constexpr double kRangeMargin = 1.0e-6;

// NaN fails the comparison and becomes 0, so it can't spread into a lane.
float clamp01 (float v) noexcept { return v > 0.0f ? std::min (v, 1.0f) : 0.0f; }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundAway (double x) noexcept { return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5); }

/** The state an extractor keeps from frame to frame, shared by its copies. */
struct Held
{
    // The route's last value, or the jaw formant; 0.5 is the middle reading until something is
    // measured.
    float held = 0.5f;
    // The tongue formant for the vowel routes; for punch, the previous frame's time in beats,
    // negative before the first frame.
    float aux = 0.5f;
};

/** The curve's output for x (clamped to 0..1, NaN reads the start), between the two nearest
    entries: the engine's own reading of its tables. */
float lookupIn (const Curve& t, float x) noexcept
{
    constexpr int last = ResponseCurveLut::kPoints - 1;
    const float scaled = (x > 0.0f ? std::min (x, 1.0f) : 0.0f) * (float) last;
    // Stops one entry short of the end so that k + 1 stays in the table: x = 1 scales to 32 and
    // reads entries 31 and 32 with a fraction of 1.
    const int k = std::min ((int) scaled, last - 1);
    return t[(size_t) k] + (t[(size_t) k + 1] - t[(size_t) k]) * (scaled - (float) k);
}

bool printsToLane (int target) noexcept { return target >= 0 && target != kSlideTarget && target != kPanTarget; }
} // namespace

Curve identityCurve() noexcept
{
    Curve identity {};

    for (int i = 0; i < ResponseCurveLut::kPoints; ++i)
        identity[(size_t) i] = (float) i / (float) (ResponseCurveLut::kPoints - 1);

    return identity;
}

juce::String laneName (int route, int cc)
{
    const juce::String name = route >= 0 && route < kNumRoutes ? kRouteNames[route] : "?";
    return "Voice " + name + " (global CC" + juce::String (cc) + ")";
}

VoiceFrameExtractor makeVoiceRouteExtractor (VoiceEngine& engine, int route, double tempoBpm, const Curve& curve)
{
    if (route < 0 || route >= kNumRoutes)
        return {};

    // Held through a pointer because std::function copies its closure; a value member would give
    // each copy its own memory.
    auto state = std::make_shared<Held>();

    // Punch takes the larger of its envelope and the onset, so a start at 0.5 would sound like an
    // attack at the first frame.
    if (route == VoiceEngine::clipRoute || route == VoiceEngine::punchRoute)
        state->held = 0.0f;

    if (route == VoiceEngine::punchRoute)
        state->aux = -1.0f;

    const double tempo = std::max (tempoBpm > 0.0 ? tempoBpm : 120.0, 1.0);
    VoiceEngine* e = &engine;

    return [e, route, state, curve, tempo] (const VoiceFrameIn& f) -> float {
        float v = 0.0f;

        switch (route)
        {
            case VoiceEngine::loudRoute:
            {
                // A crossfade: 0 uses the level alone, 1 the peak alone.
                const float mix = e->loudPeakMix.load();
                v = e->normaliseLoudness ((1.0f - mix) * f.level + mix * f.peakLevel);
                break;
            }
            case VoiceEngine::openRoute:
                v = clamp01 (f.openness);
                break;
            case VoiceEngine::jawRoute:
            case VoiceEngine::tongueRoute:
            {
                // The last measured formants, held over frames that measure none.
                if (f.formant1 >= 0.0f) state->held = f.formant1;
                if (f.formant2 >= 0.0f) state->aux = f.formant2;
                // Working copies go to matchVowel, so the held formants stay as measured for the
                // next frame.
                float jaw = state->held, tongue = state->aux;
                e->matchVowel (jaw, tongue);
                v = route == VoiceEngine::jawRoute ? jaw : tongue;
                break;
            }
            case VoiceEngine::noiseRoute:
            {
                // Confidence from 0.55 to 0.9 maps to 0..1 and takes away up to three quarters of
                // the noise: 0.725 gives 0.5, a factor of 0.625.
                const float pitched = clamp01 ((f.confidence - 0.55f) / 0.35f);
                v = e->noiseAboveFloor (f.level) * (1.0f - 0.75f * pitched) * clamp01 (f.noisiness);
                break;
            }
            case VoiceEngine::pitchRoute:
                if (f.pitch > kUnvoicedPitch)
                {
                    const float low = e->pitchRangeLo.load(), high = e->pitchRangeHi.load();
                    const float sung = f.pitch + 12.0f * (float) e->octaveShift.load() + (float) e->semitoneShift.load();
                    // With a range of 48 to 72, a shifted pitch of 60 gives 0.5. The width is at
                    // least 1, so equal or crossed bounds can't divide by zero. Unvoiced frames
                    // skip this and repeat the held value.
                    state->held = clamp01 ((sung - low) / std::max (high - low, 1.0f));
                }
                v = state->held;
                break;
            case VoiceEngine::growlRoute:
                v = clamp01 (f.growl);
                break;
            case VoiceEngine::resoRoute:
                if (f.resonance >= 0.0f) state->held = f.resonance;
                v = state->held;
                break;
            case VoiceEngine::bendRoute:
                if (f.pitch > kUnvoicedPitch)
                {
                    const double nearest = roundAway (std::min ((double) f.pitch, 1.0e6));
                    const double span = std::max ((double) e->bendRouteRange.load(), 0.25);
                    // The distance to the nearest semitone, centred on 0.5: pitch 60.25 with a
                    // range of 0.5 gives 0.25 / 1 + 0.5 = 0.75.
                    state->held = clamp01 ((float) ((f.pitch - nearest) / (2.0 * span) + 0.5));
                }
                v = state->held;
                break;
            case VoiceEngine::clipRoute:
                v = clamp01 (f.clip);
                break;
            case VoiceEngine::punchRoute:
            default:
            {
                // A decaying attack envelope; the first frame has nothing to decay from.
                const double ms = state->aux < 0.0f ? 0.0
                                                    : std::clamp ((f.time - state->aux) * 60000.0 / tempo, 1.0, 200.0);
                state->aux = (float) f.time;
                // The time constant in milliseconds, 20 to 400 as punchSmooth goes from 0 to 1.
                // The elapsed time it divides comes from beats: 0.01 beats at 120 BPM is 5 ms.
                const double decayMs = e->punchSmooth.load() * 380.0 + 20.0;
                // A stronger onset takes over at once; a weaker one leaves the decaying envelope
                // in charge.
                state->held = std::max ((float) (state->held * std::exp (-ms / decayMs)), f.onset);
                v = clamp01 (state->held);
                break;
            }
        }

        float out = lookupIn (curve, v);

        // Inverted after the curve, so a shaped 0.2 leaves as 0.8.
        if (route == VoiceEngine::noiseRoute && e->noiseInvert.load())
            out = 1.0f - out;

        return out;
    };
}

VoiceFrameExtractor getVoiceRouteExtractorForCC (VoiceEngine& engine, int target, double tempoBpm,
                                                 const std::array<Curve, kNumRoutes>* curves)
{
    for (int route = 0; route < kNumRoutes; ++route)
    {
        const auto& r = engine.routes[(size_t) route];

        // The chosen curve is copied into the extractor, so the caller's array need not outlive
        // this call.
        if (r.on.load() && r.target.load() == target)
            return makeVoiceRouteExtractor (engine, route, tempoBpm,
                                            curves != nullptr ? (*curves)[(size_t) route]
                                                              : engine.responseCurves[(size_t) route].getPublishedCurve());
    }

    return {};
}

int printVoiceRoutesToCCLanes (VoiceEngine& engine, NoteStore& store, const std::vector<VoiceFrameIn>& frames,
                               const Settings& settings)
{
    const int n = (int) frames.size();

    if (n < 2)
        return 0;

    // Gathered before anything changes, so a print with no lane to write leaves no undo entry.
    std::vector<int> printed;

    for (int route = 0; route < kNumRoutes; ++route)
        if (engine.routes[(size_t) route].on.load() && printsToLane (engine.routes[(size_t) route].target.load()))
            printed.push_back (route);

    if (printed.empty())
        return 0;

    if (! settings.undoPushed)
        store.pushUndo();

    // The first and last frames bound the replaced stretch, which is why the frames must be sorted
    // by time.
    const double t0 = frames.front().time, t1 = frames.back().time;
    const double span = std::max (t1 - t0, 0.001);
    const double tempo = settings.tempoBpm > 0.0 ? settings.tempoBpm : 120.0;

    for (const int route : printed)
    {
        const int cc = engine.routes[(size_t) route].target.load();
        auto extract = makeVoiceRouteExtractor (engine, route, tempo, settings.curves[(size_t) route]);

        int laneId = -1;
        CurvePointList outside;

        // Uses the first lane with this controller. Its points inside the take are dropped simply
        // by not being collected.
        for (const auto& lane : store.shareCcLanes())
        {
            if (lane.ccNumber != cc)
                continue;

            laneId = lane.id;

            for (const auto& p : lane.points)
                if (p.time < t0 - kRangeMargin || p.time > t1 + kRangeMargin)
                    outside.push_back (p);

            break;
        }

        if (laneId < 0)
            laneId = store.addCcLane (cc, laneName (route, cc));

        // Channel 0 sends the controller on all sixteen channels; the points below publish it.
        if (auto* lane = store.findCcLane (laneId))
            lane->channel = 0;

        const int spacingMs = settings.routeSpacingMs[(size_t) route];
        // A spacing of 10 ms at 120 BPM asks for 500 / 10 = 50 points per beat, kept within 4 to
        // 512.
        const double perBeat = spacingMs >= 1 ? std::clamp (60000.0 / tempo / spacingMs, 4.0, 512.0)
                                              : (double) settings.capturePointsPerBeat;
        const double wanted = std::max (perBeat * span, 2.0);
        // 1000 frames over 4 beats at 16 points per beat want 64 points, so each 15th frame is
        // read. Rounding down gives slightly more points than asked, and the step is at least 1.
        const int step = std::max (1, (int) std::min ((double) n / wanted, (double) n));

        CurvePointList take;
        take.reserve ((size_t) (n / step) + 2);
        bool written = false, pending = false;
        double lastValue = 0.0;
        CurvePoint pendingPoint;

        for (int i = 0; i < n; i += step)
        {
            const double v = clamp01 (extract (frames[(size_t) i]));
            const CurvePoint point (frames[(size_t) i].time, v);

            // Compared with the run's first value, not the previous frame, so a slow drift is
            // still written once it adds up to the threshold.
            if (written && std::abs (v - lastValue) < kFlatRun)
            {
                pendingPoint = point;
                pending = true;
                continue;
            }

            if (pending)
            {
                // Ends the flat run before the jump: 0.500, 0.502, 0.503, 0.6 writes 0.500, 0.503
                // and 0.6. Without it the lane would slope from the run's start.
                take.push_back (pendingPoint);
                pending = false;
            }

            take.push_back (point);
            lastValue = v;
            written = true;
        }

        if (pending)
            take.push_back (pendingPoint);

        // Only the take's own points are thinned: the user's points outside it all stay.
        if (take.size() > (size_t) kMaxTakePoints)
        {
            CurvePointList thinned;
            thinned.reserve ((size_t) kMaxTakePoints);
            // Scaling k by last / 3999 keeps both ends: k = 0 reads entry 0 and k = 3999 the last
            // one.
            const size_t last = take.size() - 1;

            for (size_t k = 0; k < (size_t) kMaxTakePoints; ++k)
                thinned.push_back (take[k * last / (kMaxTakePoints - 1)]);

            take = std::move (thinned);
        }

        // Closes the take exactly at t1, since the step may pass over the last frame: with 1000
        // frames and a step of 15 the loop ends at index 990.
        take.emplace_back (t1, clamp01 (extract (frames.back())));

        CurvePointList points = std::move (outside);
        points.insert (points.end(), take.begin(), take.end());
        // The outside points from both sides of the take come first in the list, so the sort
        // restores time order. Being stable, it keeps points at equal times in the order they were
        // added.
        std::stable_sort (points.begin(), points.end(),
                          [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
        store.replaceCcLanePoints (laneId, points);
    }

    return (int) printed.size();
}

void stopVoicePreviewNote (std::atomic<int>& previewNote, const std::function<void (const juce::MidiMessage&)>& lane)
{
    // The exchange hands the note to one caller; a second one reads -1 and sends nothing. The note
    // is cleared even when lane is empty.
    const int note = previewNote.exchange (-1);

    if (note < 0 || ! lane)
        return;

    lane (juce::MidiMessage::noteOff (VoiceEngine::kVoiceChannel, note & 0x7f, (juce::uint8) 0));
    lane (juce::MidiMessage::pitchWheel (VoiceEngine::kVoiceChannel, 8192));
    lane (juce::MidiMessage::channelPressureChange (VoiceEngine::kVoiceChannel, 0));
}
} // namespace VoiceRoutePrint
