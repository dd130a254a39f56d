/*
 * Sets up the voice engine's state, ends held notes, keeps the note-event log and the pitch trace,
 * and does the loudness, vowel, scale and bend arithmetic. Every flush of a held note runs through
 * endHeldNote, which claims the note atomically before it sends anything. The logs and the shape
 * have one writer and are read without locks: counters or a sequence number tell the reader which
 * copies are whole. Snapping picks a note from the scale mask, and the bend functions turn
 * semitones into 14-bit values and remember the last one sent.
 */
#include "voice/VoiceEngine.h"
#include "voice/VoiceEngineMaths.h"

#include <cmath>

namespace
{
using namespace VoiceEngineMaths;

struct RouteDefault
{
    bool on;
    int target;
    float smoothing;
};

// A new engine sends loudness as channel pressure and mouth opening as CC74; the rest start off.
constexpr RouteDefault kRouteDefaults[VoiceEngine::kNumRoutes] = {
    { true, -1, 0.35f },  // loud
    { true, 74, 0.1f },   // open (mouth)
    { false, 76, 0.1f },  // jaw
    { false, 75, 0.1f },  // tongue
    { false, 2, 0.25f },  // noise
    { false, 11, 0.15f }, // pitch
    { false, 16, 0.15f }, // growl
    { false, 3, 0.3f },   // reso
    { false, 1, 0.25f },  // bend
    { false, 2, 0.35f },  // clip
    { false, 16, 0.2f },  // punch
};

// oo, ee, eh, ah, oh as jaw (F1) and tongue (F2) positions.
constexpr float kVowelDefaults[VoiceEngine::kNumVowels][2] = {
    { 0.14f, 0.17f }, { 0.06f, 0.93f }, { 0.59f, 0.76f }, { 0.84f, 0.35f }, { 0.64f, 0.14f }
};

constexpr int kBendCentre = 8192;
constexpr int kBendMax = 16383;
// This is -100 dB, below the -80 dB floor that levelToDb returns for silence.
constexpr float kSilentLevel = 0.00001f;
constexpr float kFloorDb = -80.0f;

// The vowel pull fades with the squared distance over this scale and never goes all the way.
constexpr double kVowelPullScale = 0.0968;
constexpr double kMaxVowelPull = 0.85;

// Zero, negative and NaN levels fail the comparison and give the floor, so the logarithm never
// sees them. A level of 0.1 gives -20 dB.
float levelToDb (float level) noexcept
{
    return level > 0.0f ? std::max (20.0f * std::log10 (level), kFloorDb) : kFloorDb;
}
} // namespace

VoiceEngine::VoiceEngine()
{
    // bendIn and bendOut are references into routeIn and routeOut, so their 0.5 has to be stored
    // after this loop, which zeroes every route.
    for (int i = 0; i < kNumRoutes; ++i)
    {
        routes[(size_t) i].on = kRouteDefaults[i].on;
        routes[(size_t) i].target = kRouteDefaults[i].target;
        routes[(size_t) i].smoothing = kRouteDefaults[i].smoothing;
        routeInvert[(size_t) i] = false;
        routeReleaseMs[(size_t) i] = 0;
        routeCcScope[(size_t) i] = 0;
        routeIn[(size_t) i] = 0.0f;
        routeOut[(size_t) i] = 0.0f;
    }

    // The bend route's rest is the middle: no distance from the held note.
    bendIn = 0.5f;
    bendOut = 0.5f;

    for (int v = 0; v < kNumVowels; ++v)
    {
        vowelTemplateX[(size_t) v] = kVowelDefaults[v][0];
        vowelTemplateY[(size_t) v] = kVowelDefaults[v][1];
    }

    for (int i = 0; i < kTraceSize; ++i)
    {
        // -1 stands for no pitch. The held trace stores the note plus one, so its 0 means no note.
        traceTracked[(size_t) i] = -1.0f;
        traceSounding[(size_t) i] = -1.0f;
        traceHeld[(size_t) i] = 0.0f;
    }
}

//==================================================================================================
void VoiceEngine::setMidiSink (double sampleRate, int hopSamples, double pitchBendRange, MidiSink newSink)
{
    sink = std::move (newSink);
    bendRange = pitchBendRange > 0.0 ? pitchBendRange : 48.0;
    frameHop = hopSamples;
    // 256 samples at 48,000 Hz make a period of 5.33 ms. The lower bound on the rate prevents a
    // division by zero.
    framePeriodMs = hopSamples * 1000.0 / std::max (sampleRate, 1.0);

    heldNote = -1;
    framesSinceOn = -1;
    unvoicedFrames = 0;
    routeState[loudRoute].value = 0.0f;
    steadyTone = false;
    // Both counters restart together, because readNoteEvents compares one with the other.
    eventCount = 0;
    eventWritesBegun = 0;
    restartSteadyWindow();
}

void VoiceEngine::requestFlush (juce::int64 samplesBack) noexcept
{
    // The distance is stored before the flag, so a frame that sees the flag also sees the distance
    // that belongs to it.
    flushRequestSamplesBack = samplesBack;
    flushRequested = true;
}

// analysis thread: no allocation, no waiting
void VoiceEngine::flushHeldNote (juce::int64 samplesBack) noexcept
{
    endHeldNote (samplesBack, sink);
}

void VoiceEngine::flushHeldNote (juce::int64 samplesBack, const MidiSink& lane)
{
    // Clearing the request keeps it from ending a note of frames that run later.
    flushRequested = false;
    endHeldNote (samplesBack, lane);
}

void VoiceEngine::endHeldNote (juce::int64 samplesBack, const MidiSink& out) noexcept
{
    // The exchange hands a note's end to exactly one caller.
    const int note = heldNote.exchange (-1);
    entryCount = 0;
    noiseStarted = false;
    noiseConfirm = 0;

    // The claimed note is already forgotten here, so an empty sink means no note-off, no log entry
    // and no release countdown.
    if (note < 0 || ! out)
        return;

    // With a guard of 40 ms and a period of 2.67 ms this is 15 frames. The 0.5 ms minimum, used
    // again for the countdowns, keeps a tiny period from blowing up the quotient.
    retrigGuardFrames = juce::roundToInt (retrigGuardMs.load() / std::max (periodCopy.load(), 0.5f));
    emit (juce::MidiMessage (0x8F, note, 0), out);
    // Returns the bend on channel 16 to its centre, 0x40 * 128 = 8192. It goes to the sink
    // directly, so muteNotes, which holds back the note-off in emit, does not hold this back.
    out (juce::MidiMessage (0xEF, 0x00, 0x40));
    logEvent (capturePosition.load() - samplesBack, NoteEvent::noteOff);
    renoteFlag = false;
    requestReleaseCountdowns();
    unvoicedFrames = 0;
}

void VoiceEngine::requestReleaseCountdowns() noexcept
{
    const float period = std::max (periodCopy.load(), 0.5f);

    for (int i = 0; i < kNumRoutes; ++i)
    {
        const int ms = routeReleaseMs[(size_t) i].load();
        // A positive time lasts at least one frame: at 2.67 ms a frame, 1 ms becomes 1 and 30 ms
        // becomes 11. A count of 0 starts no countdown.
        routeState[(size_t) i].releaseCountdown = ms > 0 ? std::max (1, (int) std::floor ((float) ms / period)) : 0;
    }
}

void VoiceEngine::emit (const juce::MidiMessage& message, const MidiSink& out) const
{
    if (out && ! muteNotes.load())
        out (message);
}

//==================================================================================================
void VoiceEngine::logEvent (juce::int64 time, int type) noexcept
{
    // A write is announced before its slot is touched, and the entry is whole before the counter
    // that makes it readable moves past it.
    const auto count = eventCount.load();
    const auto slot = (size_t) (count % kEventLogSize);
    eventWritesBegun = count + 1;
    eventTimes[slot] = time;
    eventTypes[slot] = type;
    eventCount = count + 1;
}

// Copies first and decides afterwards which copies to trust. With 100 events logged it copies
// entries 36 to 99; if two more writes begin meanwhile, the slots of 36 and 37 are reused and 62
// entries are returned. When the writer has lapped the whole copy, the result is 0.
int VoiceEngine::readNoteEvents (NoteEvent* out) const noexcept
{
    const auto before = eventCount.load();
    const auto first = before > (std::uint32_t) kEventLogSize ? before - kEventLogSize : 0u;
    std::array<NoteEvent, kEventLogSize> copies;

    for (auto n = first; n < before; ++n)
    {
        const auto slot = (size_t) (n % kEventLogSize);
        copies[(size_t) (n - first)] = { eventTimes[slot].load(), eventTypes[slot].load() };
    }

    // A write begun since reuses the slot of the entry kEventLogSize before it: those entries may
    // be torn. With no write begun meanwhile, every copied entry is whole.
    const auto begun = eventWritesBegun.load();
    const auto oldestIntact = begun > (std::uint32_t) kEventLogSize ? begun - kEventLogSize : 0u;
    int written = 0;

    for (auto n = std::max (first, oldestIntact); n < before; ++n)
        out[written++] = copies[(size_t) (n - first)];

    return written;
}

void VoiceEngine::writeTrace (float tracked, float sounding, float held) noexcept
{
    const auto index = traceWriteIndex.load();
    const auto slot = (size_t) (index % kTraceSize);
    traceTracked[slot] = tracked;
    traceSounding[slot] = sounding;
    traceHeld[slot] = held;
    // The index moves last, so a reader that stops at it does not take a slot whose three values
    // are still being stored.
    traceWriteIndex = index + 1;
}

// An odd sequence number means a write is under way, and a changed one means a write fell between
// the loads. In the second case out is already filled with possibly mixed values, so the caller
// must discard it on false.
bool VoiceEngine::readShape (std::array<float, kShapeBands>& out) const noexcept
{
    const auto before = shapeSequence.load();

    if ((before & 1u) != 0)
        return false;

    for (int i = 0; i < kShapeBands; ++i)
        out[(size_t) i] = shapeCopy[(size_t) i].load();

    return shapeSequence.load() == before;
}

//==================================================================================================
float VoiceEngine::normaliseLoudness (float level) const noexcept
{
    // Written as a negated comparison so that NaN also ends up at 0.
    if (! (level >= kSilentLevel))
        return 0.0f;

    const float quiet = loudQuietDb.load();
    // With -34 and -8 dB as the limits, a level of 0.1 (-20 dB) gives 14 / 26 = 0.54. The span is
    // held to at least 1 dB, which covers equal or swapped limits.
    return clamp01 ((levelToDb (level) - quiet) / std::max (loudFullDb.load() - quiet, 1.0f));
}

float VoiceEngine::noiseAboveFloor (float level) const noexcept
{
    // The range above the quiet level is 18 dB wide in mode 1 and 4 dB otherwise, so 2 dB above it
    // reads 0.11 or 0.5.
    const float scale = noiseMode.load() == 1 ? 18.0f : 4.0f;
    return clamp01 ((levelToDb (level) - loudQuietDb.load()) / scale);
}

int VoiceEngine::getEntryDelayFrames() const noexcept
{
    float ms = 0.0f;

    switch (noteEntryMode.load())
    {
        case smoothEntry:    ms = 46.0f; break;
        case melodyEntry:    ms = 93.0f; break;
        case staccatoEntry:  ms = 14.0f; break;
        default:             ms = 6.0f + 17.0f * breathGuard.load(); break;
    }

    const double frames = std::round (ms / std::max (periodMs(), 0.5));
    // At 5.33 ms a frame, the smooth entry's 46 ms become 9 frames, while the default entry's 6 ms
    // round to 1 and are raised to 3.
    return (int) juce::jlimit (3.0, 64.0, frames);
}

void VoiceEngine::matchVowel (float& jaw, float& tongue) const noexcept
{
    const float strength = vowelTune.load();

    if (strength <= 0.001f)
        return;

    int nearest = 0;
    double nearestDistance = 0.0;

    for (int v = 0; v < kNumVowels; ++v)
    {
        const double dx = jaw - vowelTemplateX[(size_t) v].load();
        const double dy = tongue - vowelTemplateY[(size_t) v].load();
        const double d = dx * dx + dy * dy;

        if (v == 0 || d < nearestDistance)
        {
            nearest = v;
            nearestDistance = d;
        }
    }

    // The pull weakens with distance from the template. With strength 1 and the default templates,
    // jaw 0.5 and tongue 0.7 lie nearest to eh at a squared distance of 0.0117; the weight of 0.89
    // is capped at 0.85, which moves the jaw to about 0.577.
    const double w = std::min (std::exp (-nearestDistance / kVowelPullScale) * strength, kMaxVowelPull);
    jaw += (float) ((vowelTemplateX[(size_t) nearest].load() - jaw) * w);
    tongue += (float) ((vowelTemplateY[(size_t) nearest].load() - tongue) * w);
}

float VoiceEngine::currentRouteValueForTarget (int target) const noexcept
{
    for (int i = 0; i < kNumRoutes; ++i)
    {
        const auto& route = routes[(size_t) i];

        if (! route.on.load())
            continue;

        const int routeTarget = route.target.load();

        // All negative targets are equal here. Where two enabled routes share a controller, as
        // noise and clip do by default with 2, the earlier one answers.
        if (target < 0 ? routeTarget < 0 : routeTarget == target)
            return routeOut[(size_t) i].load();
    }

    return -1.0f;
}

float levelPositionBetween (float value, float low, float high) noexcept
{
    if (! (value > 0.0f && low > 0.0f && high > 0.0f))
        return 0.0f;

    // Equal ratios give equal steps: 400 between 200 and 800 lies at 0.5. The minimum ratio of
    // 1.01 keeps the divisor above zero when high is not above low.
    return clamp01 ((float) (std::log ((double) value / low) / std::log (std::max ((double) high / low, 1.01))));
}

//==================================================================================================
bool VoiceEngine::isAllowed (long long note, std::uint16_t mask, int root) const noexcept
{
    // The remainder takes the sign of its left side, so 12 is added to bring it into 0..11: one
    // semitone below the root gives -1 and then 11. Bit 0 of the mask is the root.
    const auto pitchClass = ((note - root) % 12 + 12) % 12;
    return (mask >> pitchClass) & 1u;
}

long long VoiceEngine::nearestAllowed (double x, long long rounded, double& bestDistance) const noexcept
{
    const auto mask = tuneScaleMask.load();
    const int root = tuneRoot.load();
    long long best = rounded;
    bestDistance = -1.0;

    // Six semitones either way cover all twelve pitch classes, so nothing is found only when the
    // mask allows none; bestDistance then stays -1 and the rounded pitch is returned. The strict
    // comparison gives a tie to the lower note.
    for (auto n = rounded - 6; n <= rounded + 6; ++n)
    {
        if (! isAllowed (n, mask, root))
            continue;

        const double distance = std::abs (x - (double) n);

        if (bestDistance < 0.0 || distance < bestDistance)
        {
            best = n;
            bestDistance = distance;
        }
    }

    return best;
}

namespace
{
/** x rounded, in a width where the neighbours a snap compares cannot overflow; a pitch that an
    int cannot hold (or no number at all) counts as the most negative int. */
long long roundedPitch (double x) noexcept
{
    if (! (x >= (double) INT_MIN && x <= (double) INT_MAX))
        return INT_MIN;

    return std::llround (x);
}

// The neighbour search can step up to six notes beyond the int range, so the result is clamped
// before it is narrowed.
int toInt (long long n) noexcept { return (int) juce::jlimit ((long long) INT_MIN, (long long) INT_MAX, n); }
} // namespace

int VoiceEngine::snapWithHold (double x) noexcept
{
    const auto rounded = roundedPitch (x);
    double bestDistance = -1.0;
    const auto best = nearestAllowed (x, rounded, bestDistance);
    int result = toInt (best);

    // The last note is kept only while the current scale still allows it, so a key change releases
    // it at once. In C major after 60, a pitch of 61.05 stays at 60 (1.05 < 0.95 + 0.15), while
    // 61.08 moves to 62 (1.08 is not below 0.92 + 0.15).
    if (bestDistance >= 0.0 && lastSnapped != INT_MIN && isAllowed (lastSnapped, tuneScaleMask.load(), tuneRoot.load())
        && std::abs (x - lastSnapped) < bestDistance + 0.15)
        result = lastSnapped;

    lastSnapped = result;
    return result;
}

// Leaves lastSnapped alone, so asking for a committed note does not disturb the hold of the
// correction target.
int VoiceEngine::snapFree (double x) const noexcept
{
    const auto rounded = roundedPitch (x);

    if (tuneScaleMask.load() == 0)
        return toInt (rounded);

    double bestDistance = -1.0;
    return toInt (nearestAllowed (x, rounded, bestDistance));
}

// Correction is full up to half the width a, fades along a smooth curve and is gone at a. A flex
// amount of 0.5 gives a = 0.6, so 0.3 semitones away weighs 1, 0.45 weighs 0.5 and 0.6 weighs 0.
// More flex narrows the zone.
float VoiceEngine::flexWeight (double d) const noexcept
{
    const double a = 1.0 - 0.8 * clamp01 (flexAmount.load());
    const double distance = std::abs (d);

    if (distance <= a / 2.0)
        return 1.0f;

    if (distance >= a)
        return 0.0f;

    const double u = (a - distance) / std::max (a / 2.0, 0.000001);
    return (float) (u * u * (3.0 - 2.0 * u));
}

namespace
{
int bendValue (double semitones, double range) noexcept
{
    const double scaled = semitones / range * kBendCentre;

    if (! std::isfinite (scaled))
        return kBendCentre;

    // Limiting before the rounding keeps the conversion to int in range. Two semitones in a range
    // of 48 give 341 + 8192 = 8533, and a full range upward would be 16384, so it is cut to 16383.
    return juce::jlimit (0, kBendMax, (int) std::lround (juce::jlimit (-1.0e6, 1.0e6, scaled)) + kBendCentre);
}

juce::MidiMessage bendMessage (int value) noexcept
{
    // MIDI sends the low seven bits first: 8533 goes out as 85 and 66.
    return juce::MidiMessage (0xEF, value & 0x7F, (value >> 7) & 0x7F);
}
} // namespace

void VoiceEngine::sendBend (double semitones) noexcept
{
    if (muteNotes.load())
        return;

    lastBendSent = bendValue (semitones, bendRange.load());

    if (sink)
        sink (bendMessage (lastBendSent));
}

void VoiceEngine::glideBend (double target) noexcept
{
    // A target 4 semitones away is reached in three calls, at 1.5, 3 and 4. The state advances
    // even when no message follows.
    bendState += juce::jlimit (-1.5, 1.5, target - bendState);
    const int value = bendValue (bendState, bendRange.load());

    // The comparison is with the last value sent, not the last one computed, so slow drifts add up
    // until they are worth a message while jitter of one or two steps stays silent.
    if (std::abs (value - lastBendSent) > 2)
    {
        lastBendSent = value;

        if (sink)
            sink (bendMessage (value));
    }
}
