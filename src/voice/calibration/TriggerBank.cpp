/*
 * Turns the takes recorded for each trigger pad into the slots the engine matches sounds against.
 * A rebuild runs in two stages: buildEntries works out every slot in local memory, then publish
 * copies the slots to the engine in one rewrite. Within the build, fillEntry must have run for all
 * pads before any weights are made, because the shared weights compare the pads' means with each
 * other. Those means, the rows and the margins pass between the two steps through a per-thread
 * scratch. A pad's type, set by the user or classified from its takes, picks the limits its slot
 * starts from.
 */
#include "voice/calibration/TriggerBank.h"

#include "voice/VoiceEngine.h"

#include <algorithm>
#include <cmath>

//==================================================================================================
// The pad's type

juce::String getTriggerTypeName (int type)
{
    return triggerTypeText (type);
}

const char* triggerTypeText (int type) noexcept
{
    switch (type)
    {
        case TriggerPad::kick: return "Kick";
        case TriggerPad::snare: return "Snare";
        case TriggerPad::hiHat: return "Hi-hat";
        case TriggerPad::click: return "Click";
        case TriggerPad::reject: return "Reject";
        default: return "Auto";
    }
}

float defaultGuardMsForType (int type) noexcept
{
    if (type == TriggerPad::kick)
        return 45.0f;

    if (type == TriggerPad::snare)
        return 40.0f;

    return 30.0f;
}

// Averages tilt, brightness and level fall over the takes, then tests them in order, so an earlier
// match wins. With tilt 0 and brightness 0.5 neither tilt nor brightness decides, and a fall of 6
// dB gives snare where 4 dB gives click. Fewer than two takes leave the type at auto.
int TriggerPad::classify() const noexcept
{
    if (takeCount < 2)
        return autoType;

    const int n = std::min (takeCount, kMaxTakes);
    double tilt = 0.0, brightness = 0.0, fall = 0.0;

    for (int i = 0; i < n; ++i)
    {
        tilt += triggerbank::tiltOf (bank[(size_t) i].data());
        brightness += takeBr[(size_t) i];
        fall += takeDb[(size_t) i] - takeDbE[(size_t) i];
    }

    tilt /= n;
    brightness /= n;
    fall /= n;

    if (tilt > 0.12)
        return kick;

    // A negative tilt lowers the brightness needed: 0.55 is a hi-hat here, but with a flat tilt it
    // goes on to the fall test.
    if (tilt < -0.1 && brightness > 0.5)
        return hiHat;

    if (brightness < 0.4)
        return kick;

    if (brightness > 0.58)
        return hiHat;

    if (fall > 5.0)
        return snare;

    return click;
}

// A type set on the pad overrides the classification. The result can still be autoType, when an
// auto pad has fewer than two takes.
int TriggerPad::effectiveType() const noexcept
{
    return type != autoType ? type : classify();
}

//==================================================================================================
namespace triggerbank
{
TypeSettings settingsForType (int effectiveType) noexcept
{
    switch (effectiveType)
    {
        case TriggerPad::kick: return { 0.9f, 0.2f, 0.12f, 24.0f, 2, 0.0f, false };
        case TriggerPad::snare: return { 0.8f, 0.12f, 0.09f, 22.0f, 2, 0.0f, false };
        case TriggerPad::hiHat: return { 0.78f, 0.08f, 0.09f, 12.0f, 1, 0.3f, false };
        case TriggerPad::click: return { 0.8f, 0.08f, 0.09f, 14.0f, 1, 0.0f, false };
        // A confidence limit of 2 never calls a reject entry's burst sung.
        case TriggerPad::reject: return { 2.0f, 1.0f, 0.09f, 60.0f, 1, 0.0f, true };
        // Also serves autoType, which effectiveType returns for a pad with too few takes to
        // classify.
        default: return { 0.8f, 0.08f, 0.09f, 20.0f, 2, 0.0f, false };
    }
}

// Mean of the first four values minus mean of values 12 to 15, so row must hold at least sixteen
// floats.
float tiltOf (const float* row) noexcept
{
    return (row[0] + row[1] + row[2] + row[3] - row[12] - row[13] - row[14] - row[15]) / 4.0f;
}

// Cosine similarity with each dimension scaled by w. Multiplying all weights by one factor leaves
// the result unchanged, so only their proportions matter. The floor on the divisor makes an
// all-zero row score 0 instead of dividing by zero.
double weightedCosine (const float* a, const float* b, const float* w) noexcept
{
    double dot = 0.0, aa = 0.0, bb = 0.0;

    for (int d = 0; d < kDims; ++d)
    {
        const double wd = w[d], ad = a[d], bd = b[d];
        dot += wd * ad * bd;
        aa += wd * ad * ad;
        bb += wd * bd * bd;
    }

    return dot / std::max (std::sqrt (bb) * std::sqrt (aa), 1.0e-9);
}

// Rounds to the nearest frame, never below one: 45 ms at a 10 ms period is 4.5 and gives 5.
// Periods under 1 ms count as 1 ms. The negated comparison below also sends a NaN to 1.
int guardFramesFor (float guardMs, double periodMs) noexcept
{
    const double frames = std::round ((double) guardMs / std::max (periodMs, 1.0));

    // A kit's guard is clamped when read; this keeps any other value from overflowing the int.
    if (! (frames >= 1.0))
        return 1;

    return (int) std::min (frames, 1.0e6);
}

namespace
{
using Row = std::array<float, kDims>;

/** The rebuild's scratch: one thread's, so that a rebuild neither allocates nor puts 13 kB on
    the stack, and two threads rebuilding two engines never share it. */
struct Scratch
{
    // Rows past a pad's templateCount may be left over from an earlier rebuild, so readers must
    // stop at that count.
    std::array<std::array<Row, TriggerPad::kMaxTakes>, kMaxEntries> rows;
    std::array<Row, kMaxEntries> mean, var;
    std::array<float, kMaxEntries> margin;
};

Scratch& scratch() noexcept
{
    static thread_local Scratch s;
    return s;
}

// Fills what depends on this pad alone, and leaves its rows, mean, variance and margin in the
// scratch. The weights, templates and threshold are set later by buildEntries.
void fillEntry (const TriggerPad& pad, double periodMs, int k, TriggerSlot& e, Scratch& s) noexcept
{
    e.makeFresh();
    e.note = juce::jlimit (0, 127, pad.midiNote);
    e.velocityFromHit = pad.velocityFromHit;
    e.cutSelf = pad.cutSelf;
    // Goes by tmplN, not by the number of takes kept in the bank.
    e.active = pad.tmplN > 0;

    const auto settings = settingsForType (pad.effectiveType());
    e.vetoConfidence = settings.maxConfidence;
    e.brightTolerance = settings.brightTolerance;
    e.levelRange = settings.quietMarginDb;
    e.minFrames = settings.confirmFrames;
    e.holdRatio = settings.minLevelRatio;
    e.reject = settings.isReject;
    s.margin[(size_t) k] = settings.thresholdMargin;

    e.refireGuardFrames = guardFramesFor (pad.guardMs, periodMs);

    const int n = juce::jlimit (0, TriggerPad::kMaxTakes, pad.takeCount);
    e.templateCount = n;
    auto& rows = s.rows[(size_t) k];

    for (int j = 0; j < n; ++j)
    {
        std::copy (pad.bank[(size_t) j].begin(), pad.bank[(size_t) j].end(), rows[(size_t) j].begin());
        // Written after the copy so that the last dimension always holds brightness, at a quarter
        // of its size: 0.6 becomes 0.15.
        rows[(size_t) j][kDims - 1] = pad.takeBr[(size_t) j] * 0.25f;
    }

    auto& mean = s.mean[(size_t) k];
    auto& var = s.var[(size_t) k];

    for (int d = 0; d < kDims; ++d)
    {
        double sum = 0.0;

        for (int j = 0; j < n; ++j)
            sum += rows[(size_t) j][(size_t) d];

        const double m = n > 0 ? sum / n : 0.0;
        double squares = 0.0;

        for (int j = 0; j < n; ++j)
            squares += (rows[(size_t) j][(size_t) d] - m) * (rows[(size_t) j][(size_t) d] - m);

        mean[(size_t) d] = (float) m;
        // Divides by n, not n - 1: takes of 0.2 and 0.4 have mean 0.3 and variance 0.01.
        var[(size_t) d] = n > 0 ? (float) (squares / n) : 0.0f;
    }

    if (pad.takeCount >= 2)
    {
        double drop = 0.0;
        // The low and high starts are crossed so that the takes pull them into place. Quietest
        // can't end above 0 dB, nor loudest below -100 dB.
        float brightLo = 1.0f, brightHi = 0.0f, tiltLo = 2.0f, tiltHi = -2.0f, quietest = 0.0f, loudest = -100.0f;

        for (int i = 0; i < n; ++i)
        {
            drop += pad.takeDb[(size_t) i] - pad.takeDbE[(size_t) i];
            brightLo = std::min (brightLo, pad.takeBr[(size_t) i]);
            brightHi = std::max (brightHi, pad.takeBr[(size_t) i]);
            const float tilt = tiltOf (rows[(size_t) i].data());
            tiltLo = std::min (tiltLo, tilt);
            tiltHi = std::max (tiltHi, tilt);
            quietest = std::min (quietest, pad.takeDb[(size_t) i]);
            loudest = std::max (loudest, pad.takeDb[(size_t) i]);
        }

        e.velOffsetDb = juce::jlimit (0.0f, 18.0f, (float) (drop / n));
        e.brightLo = brightLo;
        e.brightHi = brightHi;
        e.tiltLo = tiltLo;
        e.tiltHi = tiltHi;
        e.levelDb = quietest;
        e.loudDb = loudest;
    }

    for (int b = 0; b < TriggerSlot::kShapeBands; ++b)
        e.fallbackShape[(size_t) b] = pad.tmpl[(size_t) b];
}
} // namespace

// Returns how many entries were filled. Pads beyond kMaxEntries are ignored, and entries past the
// returned count are left untouched.
int buildEntries (const std::vector<TriggerPad>& pads, double periodMs,
                  std::array<TriggerSlot, kMaxEntries>& entries) noexcept
{
    auto& s = scratch();
    const int count = std::min ((int) pads.size(), kMaxEntries);

    for (int k = 0; k < count; ++k)
        fillEntry (pads[(size_t) k], periodMs, k, entries[(size_t) k], s);

    // Weights shared by the pads: how far the pads' means lie apart against how much each pad's
    // takes spread, per dimension; only pads with three takes or more say anything about spread.
    Row global;
    global.fill (1.0f);
    int rich = 0;

    for (int k = 0; k < count; ++k)
        if (entries[(size_t) k].templateCount >= 3)
            ++rich;

    // With a single rich pad the means would have no distance between them, so the shared weights
    // stay at 1.
    if (rich >= 2)
    {
        for (int d = 0; d < kDims; ++d)
        {
            double a = 0.0, b = 0.0, c = 0.0;

            for (int k = 0; k < count; ++k)
                if (entries[(size_t) k].templateCount >= 3)
                {
                    a += s.mean[(size_t) k][(size_t) d];
                    b += s.var[(size_t) k][(size_t) d];
                }

            a /= rich;
            b /= rich;

            for (int k = 0; k < count; ++k)
                if (entries[(size_t) k].templateCount >= 3)
                    c += (s.mean[(size_t) k][(size_t) d] - a) * (s.mean[(size_t) k][(size_t) d] - a);

            c /= rich;
            // Pad means of 0.2 and 0.6 give c = 0.04; with a mean variance of 0.02 the weight is 2
            // + 0.35 = 2.35. Results stay between 0.35 and 3, so no dimension is dropped or
            // dominates through this factor alone.
            global[(size_t) d] = (float) std::min (3.0, c / std::max (b, 0.000001) + 0.35);
        }
    }

    for (int k = 0; k < count; ++k)
    {
        auto& e = entries[(size_t) k];
        const int n = e.templateCount;
        const auto& rows = s.rows[(size_t) k];
        const auto& var = s.var[(size_t) k];
        Row weight;
        weight.fill (1.0f);

        if (n >= 3)
        {
            double spread = 0.0;

            for (int d = 0; d < kDims; ++d)
                spread += var[(size_t) d];

            // A tenth of the average variance keeps a dimension where all takes agree from getting
            // a boundless weight. With an average of 0.01 and a shared weight of 1, zero variance
            // gives about 1000, and 0.01 about 91.
            const double epsilon = 0.1 * spread / kDims + 0.000001;

            for (int d = 0; d < kDims; ++d)
                weight[(size_t) d] = (float) (global[(size_t) d] / (var[(size_t) d] + epsilon));
        }

        for (int d = 0; d < kDims; ++d)
            e.weights[(size_t) d] = weight[(size_t) d];

        for (int j = 0; j < n; ++j)
            for (int d = 0; d < kDims; ++d)
                e.templates[(size_t) j][(size_t) d] = rows[(size_t) j][(size_t) d];

        if (n >= 3)
        {
            // The least typical take sets the bar: every take must still pass as this pad.
            double lowest = 1.0;

            for (int j = 0; j < n; ++j)
            {
                double best = -1.0;

                // A take is skipped against itself, since that match would be 1 and hide how far
                // it lies from the others.
                for (int i = 0; i < n; ++i)
                    if (i != j)
                        best = std::max (best, weightedCosine (rows[(size_t) j].data(), rows[(size_t) i].data(), weight.data()));

                lowest = std::min (lowest, best);
            }

            // A lowest score of 0.95 with a margin of 0.12 gives 0.83; the limits stop very uneven
            // takes from pulling the bar under 0.52.
            e.matchThreshold = juce::jlimit (0.52f, 0.92f, (float) (lowest - s.margin[(size_t) k]));
        }
        else
        {
            // Too few takes to measure their spread, so the bar is fixed and the type's margin
            // isn't used.
            e.matchThreshold = 0.7f;
        }
    }

    return count;
}

// The count and the slots change inside one rewrite, and the active flag is set only afterwards,
// so switching on follows the new bank. Slots past count keep their old contents.
void publish (VoiceEngine& engine, const std::array<TriggerSlot, kMaxEntries>& entries, int count,
              bool switchOn) noexcept
{
    count = juce::jlimit (0, kMaxEntries, count);

    engine.rewriteTriggerBank ([&]
    {
        engine.triggerSlotCount.store (count, std::memory_order_relaxed);

        for (int k = 0; k < count; ++k)
            engine.triggerSlots[(size_t) k].copyFrom (entries[(size_t) k]);
    });

    bool anyActive = false;

    for (int k = 0; k < count; ++k)
        anyActive = anyActive || entries[(size_t) k].active;

    // Stays off without an active entry, even when switchOn is true; an empty pad list therefore
    // turns triggering off.
    engine.triggersActive.exchange (switchOn && anyActive);
}

void rebuild (VoiceEngine& engine, const std::vector<TriggerPad>& pads, double periodMs, bool switchOn) noexcept
{
    std::array<TriggerSlot, kMaxEntries> entries;
    const int count = buildEntries (pads, periodMs, entries);
    publish (engine, entries, count, switchOn);
}
} // namespace triggerbank
