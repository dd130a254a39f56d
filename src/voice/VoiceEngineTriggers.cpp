// The voice engine's percussive triggers: a burst followed from its onset, described by 33
// features, matched against the taught slots by a weighted cosine, and fired as a pad note on
// channel 16; in teaching mode the bursts are only captured for the pads' pages.

#include "voice/VoiceEngineTriggerState.h"
#include "voice/VoiceEngineMaths.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace VoiceEngineMaths;

// `detectTrigger` copies the tracker's bands one for one and places their means, then their
// changes since the onset, then the brightness in one feature array. Different band counts would
// shift those positions or read past an array.
static_assert (PitchTracker::kBands == TriggerSlot::kShapeBands, "the features are the tracker's bands");

// A burst starts above the quietest active pad's level less this headroom, kept between these.
constexpr float kOnsetHeadroomDb = 6.0f;
// These are about -34 dB and -20 dB. With the headroom, pads at -28 dB or quieter share the lower
// limit and pads at -14 dB or louder share the upper one.
constexpr float kLowestOnset = 0.02f, kHighestOnset = 0.1f;
// Teaching listens for anything above the noise floor.
constexpr float kTeachingOnset = 0.02f;
// A burst has died away after this many frames under this share of the onset threshold.
constexpr float kReleaseShare = 0.35f;
// Teaching waits longer, so a short dip within a hit does not split it into two takes.
constexpr int kReleaseFrames = 3, kTeachingReleaseFrames = 8;
constexpr int kTeachHoldoffFrames = 40;
// The frames summed into a burst's features, the onset's included.
constexpr int kMaxSummedFrames = 4;

// Two slots closer than this are a guess, not a match; a lead of this much is a clear hit.
constexpr double kAmbiguousMargin = 0.03, kClearMargin = 0.1;
constexpr float kTiltSlack = 0.12f;
constexpr float kSilentPeak = 0.00001f, kLevelFloorDb = -60.0f;
constexpr double kSimilarityGuard = 1.0e-9;

// A fired note sounds this long; the pitch path waits this long, so the hit's own tail does not
// start a sung note.
constexpr int kTriggerNoteFrames = 7, kPitchBlockFrames = 14;

// The onset-interval probe gives up after this many frames and ignores onsets this close.
constexpr int kProbeLimitFrames = 899, kProbeMinFrames = 3;

// The inner limit keeps the logarithm away from zero, and the outer one lifts the result to -60
// dB. A peak of 0.1 gives -20 dB, and anything under 0.001 reads as -60 dB.
float levelDbOf (float peak) noexcept
{
    return std::max (20.0f * std::log10 (std::max (peak, kSilentPeak)), kLevelFloorDb);
}

/** The spectral tilt: the lowest four bands against the highest four. */
template <typename Values>
double tiltOf (const Values& x) noexcept
{
    // Only the first 16 values count, so given the full feature array this measures the band means
    // and ignores the changes and the brightness. A positive result means more weight in the low
    // bands.
    return ((x[0] + x[1] + x[2] + x[3]) - (x[12] + x[13] + x[14] + x[15])) / 4.0;
}
} // namespace

//==================================================================================================
// 0.1 when no slot is active, or when the quietest would be 1 or more.
float VoiceEngine::TriggerState::onsetThresholdOfBank() const noexcept
{
    float smallest = 2.0f;
    bool any = false;

    for (int s = 0; s < slotCount; ++s)
    {
        const auto& slot = slots[(size_t) s];

        if (! slot.active)
            continue;

        const float db = slot.levelDb - kOnsetHeadroomDb;
        // A pad at -20 dB gives -26 dB, about 0.05. One at -30 dB gives about 0.016, which the
        // limit at the end raises to 0.02.
        smallest = std::min (smallest, db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f));
        any = true;
    }

    if (! any || ! (smallest < 1.0f))
        return kHighestOnset;

    return juce::jlimit (kLowestOnset, kHighestOnset, smallest);
}

// The closest of the slot's templates by weighted cosine, or the plain cosine of the band means
// with its fallback shape when it has none.
double VoiceEngine::TriggerState::similarityOf (const Slot& slot, const Features& x) noexcept
{
    // Without templates only the band means are compared: the weights, the band changes and the
    // brightness play no part.
    if (slot.templateCount == 0)
    {
        double dot = 0.0, xx = 0.0, ss = 0.0;

        for (int k = 0; k < kBands; ++k)
        {
            const double s = slot.fallbackShape[(size_t) k];
            dot += x[(size_t) k] * s;
            xx += x[(size_t) k] * x[(size_t) k];
            ss += s * s;
        }

        // With silent input or an empty shape the guard makes this 0 instead of dividing by zero.
        return dot / std::max (std::sqrt (xx) * std::sqrt (ss), kSimilarityGuard);
    }

    Features wx {};
    double xLength = 0.0;

    for (size_t k = 0; k < wx.size(); ++k)
    {
        // The weight enters once here and once in the stored template length, so a burst equal to
        // a template scores 1. Weighting x beforehand leaves one plain dot product for each
        // template.
        wx[k] = slot.weights[k] * x[k];
        xLength += wx[k] * x[k];
    }

    xLength = std::sqrt (xLength);
    double best = -1.0;

    for (int j = 0; j < slot.templateCount; ++j)
    {
        const auto& row = slot.templates[(size_t) j];
        double dot = 0.0;

        for (size_t k = 0; k < wx.size(); ++k)
            dot += wx[k] * row[k];

        best = std::max (best, dot / std::max (xLength * slot.templateLength[(size_t) j], kSimilarityGuard));
    }

    return best;
}

// Nothing in here notices a writer at work. The result may be used only after `refreshBank` has
// found the version unchanged, and the onset threshold must then be worked out again.
void VoiceEngine::TriggerState::copySlot (const TriggerSlot& from, Slot& to) noexcept
{
    to.active = from.active;
    // The limit keeps the loops here and in `similarityOf` inside the template array, whatever
    // count is read while the bank is being rewritten.
    to.templateCount = juce::jlimit (0, TriggerSlot::kMaxTemplates, from.templateCount.load());

    // The weights must be copied before the templates, because each template's length is computed
    // from the new weights.
    for (size_t k = 0; k < to.weights.size(); ++k)
        to.weights[k] = from.weights[k];

    for (int j = 0; j < to.templateCount; ++j)
    {
        auto& row = to.templates[(size_t) j];
        double length = 0.0;

        for (size_t k = 0; k < row.size(); ++k)
        {
            row[k] = from.templates[(size_t) j][k];
            length += to.weights[k] * row[k] * row[k];
        }

        // Negative weights could make the sum negative, and its root would then not be a number.
        to.templateLength[(size_t) j] = std::sqrt (std::max (length, 0.0));
    }

    for (size_t b = 0; b < to.fallbackShape.size(); ++b)
        to.fallbackShape[b] = from.fallbackShape[b];

    to.levelDb = from.levelDb;
    to.loudDb = from.loudDb;
    to.velOffsetDb = from.velOffsetDb;
    to.brightLo = from.brightLo;
    to.brightHi = from.brightHi;
    to.brightTolerance = from.brightTolerance;
    to.tiltLo = from.tiltLo;
    to.tiltHi = from.tiltHi;
    to.matchThreshold = from.matchThreshold;
    to.refireGuardFrames = from.refireGuardFrames;
    to.minFrames = from.minFrames;
    to.vetoConfidence = from.vetoConfidence;
    to.levelRange = from.levelRange;
    to.holdRatio = from.holdRatio;
    to.reject = from.reject;
    to.cutSelf = from.cutSelf;
    to.note = from.note;
    to.velocityFromHit = from.velocityFromHit;
}

VoiceEngine::TriggerState::Match VoiceEngine::TriggerState::matchSlots (const Features& x) const noexcept
{
    Match m;

    for (int s = 0; s < slotCount; ++s)
    {
        const auto& slot = slots[(size_t) s];

        if (! slot.active)
            continue;

        const double similarity = similarityOf (slot, x);
        // Slots compete by their lead over their own threshold, not by raw similarity. A
        // similarity of 0.85 against 0.7 leads by 0.15 and beats 0.9 against 0.8, which becomes
        // the runner-up at 0.10.
        const double margin = similarity - slot.matchThreshold;

        // On a tie the lower slot stays best and the other becomes a runner-up with no distance
        // between them, which `detectTrigger` reports as ambiguous.
        if (m.best < 0 || margin > m.margin)
        {
            if (m.best >= 0)
                m.runnerUp = std::max (m.runnerUp, m.margin);

            m.best = s;
            m.similarity = similarity;
            m.margin = margin;
        }
        else
        {
            m.runnerUp = std::max (m.runnerUp, margin);
        }
    }

    return m;
}

bool VoiceEngine::TriggerState::refreshBank (const VoiceEngine& engine) noexcept
{
    // The acquire load keeps the slot reads below from moving ahead of it, so they belong to this
    // version or a later one.
    const auto version = engine.bankVersion.load (std::memory_order_acquire);

    if (version == copiedVersion)
        return true;

    // An odd version means a rewrite is under way. The frame is given up rather than waited for,
    // as this runs on the analysis thread.
    if ((version & 1u) != 0)
        return false;

    slotCount = juce::jlimit (0, kMaxTriggerSlots, engine.triggerSlotCount.load (std::memory_order_relaxed));

    for (int s = 0; s < slotCount; ++s)
        copySlot (engine.triggerSlots[(size_t) s], slots[(size_t) s]);

    // The fence keeps the slot reads above from sinking below the second version check. Without it
    // a change during the copy could go unnoticed.
    std::atomic_thread_fence (std::memory_order_acquire);

    if (engine.bankVersion.load (std::memory_order_relaxed) != version)
    {
        // The previous copy is already partly overwritten, so it cannot serve either. Marking it
        // as no copy forces a fresh one before the next match.
        copiedVersion = kNoCopy;
        return false;
    }

    copiedVersion = version;
    bankOnsetThreshold = onsetThresholdOfBank();
    return true;
}

//==================================================================================================
// analysis thread: no allocation, no waiting
void VoiceEngine::detectTrigger (const PitchTracker::Frame& frame) noexcept
{
    auto& t = *triggers;
    const float peak = std::max (finiteOrZero (frame.peak), 0.0f);
    const float confidence = finiteOrZero (frame.confidence);
    const bool recent = altTriggerFeatures.load() && frame.hasRecentShape;
    const float brightness = finiteOrZero (recent ? frame.recentCentroid : frame.brightness);
    TriggerState::Bands bands {};

    for (size_t k = 0; k < bands.size(); ++k)
        bands[k] = finiteOrZero (recent ? frame.recentShape[k] : frame.shape[k]);

    // The probe measures the time between two onsets. While armed, a count of -1 means the first
    // onset has not come yet; running past the limit reports -2.
    if (probeArmed.load() && probeFrames.load() >= 0)
    {
        if (const int counted = probeFrames.load() + 1; counted > kProbeLimitFrames)
        {
            probeResultMs = -2.0f;
            probeArmed = false;
            probeFrames = -1;
        }
        else
        {
            probeFrames = counted;
        }
    }

    // Teaching compares nothing; detection reads the bank, and skips a frame that finds it
    // rewritten under it.
    const bool teaching = triggerTeaching.load();

    // Leaving here keeps the burst as it stands, so a skipped frame adds nothing to its sums or
    // its frame counts.
    if (! teaching && ! t.refreshBank (*this))
        return;

    const float onset = teaching ? kTeachingOnset : t.bankOnsetThreshold;

    if (! t.capturing)
    {
        // The holdoff counts only frames outside a capture, so it starts to run once the last take
        // has ended.
        if (teaching && teachHoldoff.load() > 0)
        {
            teachHoldoff = teachHoldoff.load() - 1;
            return;
        }

        if (! (peak > onset))
            return;

        t.capturing = true;

        if (probeArmed.load())
        {
            // The first onset starts the count at 0. A second one after 1 to 3 frames is ignored
            // and the count goes on; one after 20 frames at a 10 ms period reports 200 ms.
            if (const int counted = probeFrames.load(); counted < 0)
            {
                probeFrames = 0;
            }
            else if (counted > kProbeMinFrames)
            {
                probeResultMs = (float) (counted * periodMs());
                probeArmed = false;
                probeFrames = -1;
            }
        }

        // The onset frame seeds the sums and is kept apart in `firstBands`, so that it can be
        // taken out of the means later. No decision falls in this frame.
        t.capturePeak = peak;
        t.brightnessSum = brightness;
        t.brightnessFrames = 1;
        t.firstBands = bands;
        t.bandSums = bands;
        t.captureFrames = 1;
        t.maxConfidence = confidence;
        t.summaryReady = false;
        t.captureState = -2;
        t.framesSinceOnset = 0;
        t.belowCount = 0;
        return;
    }

    t.capturePeak = std::max (t.capturePeak, peak);
    const int wait = juce::jlimit (1, 3, trigWait.load());
    // The features need at least two frames after the onset, even if the wait is set to 1. That
    // setting only lets a clear hit fire sooner, through `earliest`.
    const int identityWait = std::max (2, wait);

    if (t.captureState == -2 && t.captureFrames < kMaxSummedFrames)
    {
        for (size_t k = 0; k < bands.size(); ++k)
            t.bandSums[k] += bands[k];

        ++t.captureFrames;
        t.brightnessSum += brightness;
        ++t.brightnessFrames;
        t.maxConfidence = std::max (t.maxConfidence, confidence);

        // With a wait of 2 this is the third frame: the means cover frames two and three, and the
        // changes are frame three less frame one. Detection builds its features the same way, so
        // taught and heard bursts are comparable.
        if (t.captureFrames == identityWait + 1)
        {
            for (size_t k = 0; k < bands.size(); ++k)
            {
                t.summaryMeans[k] = (t.bandSums[k] - t.firstBands[k]) / (float) (t.captureFrames - 1);
                t.summaryDeltas[k] = bands[k] - t.firstBands[k];
            }

            t.summaryBrightness = t.brightnessSum / (float) t.brightnessFrames;
            t.summaryPeak = t.capturePeak;
            t.summaryReady = true;
        }
    }

    // The gap between starting and ending keeps a wavering level from retriggering. With an onset
    // threshold of 0.1, a burst ends only under 0.035.
    const bool below = peak < kReleaseShare * onset;

    if (! teaching && t.captureState == -2)
    {
        ++t.framesSinceOnset;

        TriggerState::Features x {};

        for (size_t k = 0; k < bands.size(); ++k)
        {
            x[k] = t.captureFrames > 1 ? (t.bandSums[k] - t.firstBands[k]) / (double) (t.captureFrames - 1)
                                       : (double) t.bandSums[k];
            x[k + bands.size()] = (double) bands[k] - t.firstBands[k];
        }

        const float meanBrightness = t.brightnessFrames > 0 ? t.brightnessSum / (float) t.brightnessFrames : 0.5f;
        // The brightness enters at a quarter of its size, which lessens its pull on the cosine.
        // Templates must hold it at the same scale, whereas a teaching capture publishes it
        // unscaled.
        x[2 * bands.size()] = 0.25 * meanBrightness;
        const double tilt = tiltOf (x);

        const auto match = t.matchSlots (x);
        const float level = levelDbOf (t.capturePeak);
        int code = noActiveSlot;

        if (match.best >= 0)
        {
            const auto& slot = t.slots[(size_t) match.best];

            // The first check that fails gives the reported code, so reordering them changes the
            // reason shown. The lead over the runner-up is tested only once the best slot has
            // passed its own threshold.
            if (t.slotCooldown[(size_t) match.best] >= 1)
                code = coolingDown;
            else if (match.margin < 0.0)
                code = belowThreshold;
            else if (match.runnerUp > TriggerState::Match::kNoRunnerUp && match.margin - match.runnerUp < kAmbiguousMargin)
                code = ambiguousMatch;
            else if (level < slot.levelDb - slot.levelRange)
                code = tooQuiet;
            else if (t.maxConfidence >= slot.vetoConfidence)
                code = sungVoice;
            else if (meanBrightness < slot.brightLo - slot.brightTolerance || meanBrightness > slot.brightHi + slot.brightTolerance)
                code = brightnessOutside;
            else if (tilt < slot.tiltLo - kTiltSlack || tilt > slot.tiltHi + kTiltSlack)
                code = tiltOutside;
            else if (slot.holdRatio > 0.0f && slot.holdRatio * t.capturePeak > peak)
                code = levelFell;
            else if (slot.reject)
                code = rejectMatched;
            else
                code = triggerHit;
        }

        // With a minimum of 2 frames, a wait of 1 allows a clear hit one frame after the onset,
        // and longer waits allow it after two.
        const int earliest = match.best >= 0
                                 ? std::max (1, wait == 1 ? t.slots[(size_t) match.best].minFrames - 1
                                                          : t.slots[(size_t) match.best].minFrames)
                                 : 1;
        // An early decision needs a runner-up under its own threshold or a lead of at least 0.1.
        // Otherwise the burst is heard for longer before it is judged.
        const bool clearHit = code == triggerHit && t.framesSinceOnset >= earliest
                              && (match.runnerUp < 0.0 || match.margin - match.runnerUp >= kClearMargin);
        // `belowCount` is raised only further down, so the + 1 counts this frame and the decision
        // still falls before the capture closes.
        const bool dyingAway = below && t.belowCount + 1 >= kReleaseFrames;

        if (t.framesSinceOnset >= identityWait || dyingAway || clearHit)
        {
            // This allows one decision, and so at most one hit, for each burst. The capture itself
            // stays open until the sound has died away.
            t.captureState = -1;

            TriggerDecision decision;
            decision.burstLevelDb = level;
            decision.maxConfidence = t.maxConfidence;
            decision.code = code;
            decision.meanBrightness = meanBrightness;
            decision.tilt = (float) tilt;

            if (match.best >= 0)
            {
                const auto& slot = t.slots[(size_t) match.best];
                decision.bestSimilarity = (float) match.similarity;
                decision.matchThreshold = slot.matchThreshold;
                decision.slotLevelDb = slot.levelDb;
                decision.slot = match.best;
                decision.brightLo = slot.brightLo;
                decision.brightHi = slot.brightHi;
                decision.tiltLo = slot.tiltLo;
                decision.tiltHi = slot.tiltHi;
            }

            // Every decision is published, refusals included. The features follow separately, and
            // both go out before the hit is fired.
            lastDecision.publish (decision);

            TriggerDecisionFeatures features;

            for (size_t k = 0; k < features.features.size(); ++k)
                features.features[k] = (float) x[k];

            features.meanBrightness = meanBrightness;
            features.levelDb = level;
            lastDecisionFeatures.publish (features);

            if (code == triggerHit)
                fireTrigger (match.best);
        }
    }

    if (! below)
    {
        // One louder frame starts the count again, so the release needs quiet frames in a row.
        t.belowCount = 0;
        return;
    }

    if (++t.belowCount < (teaching ? kTeachingReleaseFrames : kReleaseFrames))
        return;

    t.capturing = false;
    t.captureState = -1;

    if (teaching && t.captureFrames > 0)
    {
        TeachingCapture capture;
        const auto bandCount = (size_t) TriggerState::kBands;

        for (size_t k = 0; k < bandCount; ++k)
        {
            // A burst decided early and then ended after a switch to teaching has no summary. It
            // falls back to the average of all summed frames, onset included, with no band
            // changes.
            capture.features[k] = t.summaryReady ? t.summaryMeans[k] : t.bandSums[k] / (float) t.captureFrames;
            capture.features[k + bandCount] = t.summaryReady ? t.summaryDeltas[k] : 0.0f;
        }

        capture.capturePeak = t.capturePeak;
        capture.summaryPeak = t.summaryReady ? t.summaryPeak : t.capturePeak;
        capture.meanBrightness = t.summaryReady ? t.summaryBrightness
                                                : t.brightnessSum / (float) std::max (t.brightnessFrames, 1);
        lastTeachingCapture.publish (capture);
        teachHoldoff = kTeachHoldoffFrames;
    }
}

// analysis thread: no allocation, no waiting
void VoiceEngine::fireTrigger (int slotIndex) noexcept
{
    auto& t = *triggers;

    if (slotIndex < 0 || slotIndex >= t.slotCount)
        return;

    const auto& slot = t.slots[(size_t) slotIndex];
    // At least 1, so the slot is blocked until `countDownTriggerTimers` has run, even if its guard
    // is 0.
    t.slotCooldown[(size_t) slotIndex] = std::max (1, slot.refireGuardFrames);
    int velocity = 100;

    if (slot.velocityFromHit)
    {
        // From the pad's quietest take (soft) to its loudest (full), measured where the
        // decision falls: earlier than the whole hit's peak, hence the offset.
        const float heard = levelDbOf (t.capturePeak) + slot.velOffsetDb;
        // With a quietest take of -30 dB, a loudest of -6 dB and an offset of 6, a burst at -24 dB
        // counts as -18 dB: 12/24 = 0.5, velocity 76. The span is at least 3 dB, which avoids
        // dividing by zero.
        const float f = (heard - slot.levelDb) / std::max (slot.loudDb - slot.levelDb, 3.0f);
        velocity = f < 0.0f ? 25 : juce::jlimit (25, 127, (int) (25.0f + 102.0f * std::min (f, 1.0f)));
    }

    const int note = juce::jlimit (0, 127, slot.note);
    const bool muted = muteTriggers.load();

    if (! muted)
    {
        // The pads share one sounding note. Ending it before the new one starts matters when both
        // have the same pitch, as a later note-off would cut the new note.
        if (t.triggerNote >= 0)
            emit (juce::MidiMessage (0x8F, t.triggerNote, 0), sink);

        emit (juce::MidiMessage (0x9F, note, velocity), sink);
    }

    // Muted hits are logged too, and they still start the cooldown, the note timer and the pitch
    // block. Muting holds back only the notes and the fired-slot report.
    triggerHits.push ({ beatPosition.load(), note, velocity });

    if (! muted)
    {
        lastFiredSlot = slotIndex;
        lastFiredVelocity = velocity;
        lastFiredCutSelf = slot.cutSelf;
        // The count is raised last with release order, so a reader that sees the new count through
        // an acquire load also sees the slot, velocity and cut flag written before it.
        fireCount.fetch_add (1, std::memory_order_release);
        t.triggerNote = note;
    }

    t.triggerNoteOff = kTriggerNoteFrames;
    pitchEntryBlock = kPitchBlockFrames;
    lastMatchedSlot = slotIndex;
    hitCount.fetch_add (1);
}

void VoiceEngine::countDownTriggerTimers() noexcept
{
    auto& t = *triggers;

    for (auto& cooldown : t.slotCooldown)
        if (cooldown > 0)
            --cooldown;

    // A muted hit runs this timer without a note of its own, hence the check for one. The note is
    // cleared after its note-off, so it is not ended twice.
    if (t.triggerNoteOff > 0 && --t.triggerNoteOff == 0 && t.triggerNote >= 0)
    {
        emit (juce::MidiMessage (0x8F, t.triggerNote, 0), sink);
        t.triggerNote = -1;
    }
}

void VoiceEngine::resetTriggers() noexcept
{
    auto& t = *triggers;

    // A sounding pad is ended before its number is forgotten, or it would hang. The cooldowns and
    // the copied bank are left as they are.
    if (t.triggerNote >= 0)
        emit (juce::MidiMessage (0x8F, t.triggerNote, 0), sink);

    t.triggerNote = -1;
    t.triggerNoteOff = 0;
    t.capturing = false;
    t.captureState = -1;
    pitchEntryBlock = 0;
}

//==================================================================================================
int VoiceEngine::collectTriggerHits (double fromBeat, double* beats, int* notes, int* velocities) const noexcept
{
    // The log is read into a local array first and filtered there. The caller's three arrays need
    // room for `kHitLogSize` entries, since every logged hit may qualify.
    std::array<TriggerHit, kHitLogSize> hits;
    const int count = triggerHits.read (hits.data());
    int copied = 0;

    for (int i = 0; i < count; ++i)
    {
        const auto& hit = hits[(size_t) i];

        // A hit exactly on `fromBeat` is included, and the negated test also drops a beat that is
        // not a number.
        if (! (hit.beat >= fromBeat))
            continue;

        beats[copied] = hit.beat;
        notes[copied] = hit.note;
        velocities[copied] = hit.velocity;
        ++copied;
    }

    return copied;
}
