/*
 * Turns a recorded run of voice frames into notes with pitch, slide, pressure and pan curves in a
 * NoteStore. printFramesAsNotes checks the frames, derives the frame period and lets findSegments
 * cut the take into half-open frame ranges. For each range trackPitch cleans the pitch,
 * segmentPitch picks the note's centre, splitSteps may divide it, and velocityOf and the curve
 * writers fill in the rest. Frame times are in beats, so limits given in seconds or milliseconds
 * are converted through the tempo. The undo step is pushed once, after segments were found and
 * before the first change to the store.
 */
#include "voice/FramesToNotes.h"

#include "model/Note.h"
#include "model/NoteStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A missing source and a tempo that is zero, negative or not finite all give 120, so callers can
// divide by the result.
double VoiceCaptureSettings::tempoBpm() const noexcept
{
    const double tempo = tempoSource != nullptr ? tempoSource->load() : 0.0;
    return tempo > 0.0 && std::isfinite (tempo) ? tempo : 120.0;
}

namespace
{
constexpr int kMinFrames = 4;
constexpr float kStartConfidence = 0.4f;
// Holding a note takes less confidence than starting one, 0.32 against 0.4, so a note does not
// flicker on and off around one threshold.
constexpr float kHoldConfidence = 0.4f * 0.8f;
constexpr float kLowestPitch = 20.0f, kHighestPitch = 120.0f;

/** A gap of 120 ms closes a note; a note shorter than 80 ms is dropped. */
constexpr double kMaxGapSeconds = 0.12;
constexpr double kMinLengthSeconds = 0.08;

/** A level that falls below 30 % of the note's envelope is a dip; a rise out of it above 45 % of
    the envelope and 2.5 times the dip's lowest level is a new attack on the same breath. */
constexpr float kEnvelopeDecay = 0.995f;
constexpr float kDipFraction = 0.3f;
constexpr float kRestrikeFraction = 0.45f;
constexpr float kRestrikeOverDip = 2.5f;

/** The pitch track: a weak frame may not pull the pitch up more than this per frame, a leap
    beyond kJumpSemitones is taken only on the third strong frame that agrees within a semitone. */
constexpr float kWeakRiseLimit = 0.05f;
constexpr float kWeakJumpAbove = 1.5f;
constexpr float kJumpSemitones = 4.0f;
constexpr float kJumpAgreement = 1.0f;
constexpr int kJumpConfirmFrames = 3;
constexpr double kMaxSlewSemitonesPerSecond = 45.0;
// A sudden leap is undone only in frames less confident than this.
constexpr float kGlitchConfidence = 0.75f;
constexpr int kOnsetFillFrames = 7;

/** Leading values further than this from the note's settled tail are a scoop into the note. */
constexpr double kScoopSemitones = 0.55;

constexpr int kMaxPitchPoints = 64;
constexpr int kMinCurvePoints = 4, kMaxCurvePoints = 512;
constexpr double kAttackLookbackMs = 120.0;

/** Halves away from zero, in double so that a frame period a hair above 0 cannot overflow. */
double roundAway (double x) noexcept { return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5); }

// The cap is compared in double before the cast, because converting a value too large for an int
// is undefined.
int roundedCount (double x, int cap) noexcept
{
    const double r = roundAway (x);
    return r >= (double) cap ? cap : (int) r;
}

// The level gates a take is cut with; start opens a note and hold keeps it going, each on top of
// its confidence threshold.
struct Gates
{
    float start, hold;

    // Both limits are exclusive: a pitch of exactly 20 or 120 is not usable.
    static bool pitchUsable (float pitch) noexcept { return pitch > kLowestPitch && pitch < kHighestPitch; }

    bool passesStart (const VoiceFrameIn& f) const noexcept
    {
        return f.confidence >= kStartConfidence && f.peakLevel >= start && pitchUsable (f.pitch);
    }

    bool passesHold (const VoiceFrameIn& f) const noexcept
    {
        return f.confidence >= kHoldConfidence && f.peakLevel >= hold && pitchUsable (f.pitch);
    }
};

// Frame indices, the end exclusive.
struct Segment
{
    int start, end;
};

/** Frames that no analyser can give: a non-finite field, or time running backwards. */
bool framesAreSound (const std::vector<VoiceFrameIn>& frames) noexcept
{
    // One bad frame rejects the whole take. Equal times are accepted; the caller skips them when
    // it looks for the frame period.
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto& f = frames[i];

        if (! std::isfinite (f.time) || ! std::isfinite (f.pitch) || ! std::isfinite (f.confidence)
            || ! std::isfinite (f.level) || ! std::isfinite (f.peakLevel) || ! std::isfinite (f.onset)
            || ! std::isfinite (f.openness))
            return false;

        if (i > 0 && f.time < frames[i - 1].time)
            return false;
    }

    return true;
}

// Walks the frames once. s is the open note's first frame or -1, v its last passing frame, c the
// failing frames in a row since then, and d the quietest frame of the current dip.
std::vector<Segment> findSegments (const std::vector<VoiceFrameIn>& frames, const Gates& gates, int maxGap, int minLength)
{
    std::vector<Segment> segments;
    int s = -1, d = 0, v = 0, c = 0;
    float envelope = 0.0f, dipMin = 0.0f;
    bool inDip = false;

    // Too short a note is dropped without a trace. s is left as it was, so the caller has to open
    // a new note or reset it.
    const auto closeAt = [&] (int endExclusive) {
        if (endExclusive - s >= minLength)
            segments.push_back ({ s, endExclusive });
    };

    const auto open = [&] (int i, float x) {
        s = i;
        envelope = x;
        inDip = false;
        v = i;
        c = 0;
    };

    for (int i = 0; i < (int) frames.size(); ++i)
    {
        const auto& f = frames[(size_t) i];
        // An open note is judged by the looser hold test, a new one by the start test.
        const bool passed = s >= 0 ? gates.passesHold (f) : gates.passesStart (f);

        if (passed)
        {
            const float x = f.level;

            if (s < 0)
            {
                open (i, x);
                continue;
            }

            // The envelope jumps up to a louder level at once and otherwise loses 0.5 % per
            // passing frame, so a slow fade is less likely to count as a dip than a sudden drop.
            envelope = std::max (envelope * kEnvelopeDecay, x);

            if (! inDip)
            {
                if (envelope * kDipFraction > x)
                {
                    inDip = true;
                    dipMin = x;
                    d = i;
                }

                v = i;
            }
            else
            {
                if (x < dipMin)
                {
                    dipMin = x;
                    d = i;
                }

                // With the envelope at 0.5, a dip begins below 0.15. If its lowest level is 0.1,
                // the new attack has to exceed the larger of 0.225 and 0.25. Short of that the
                // note stays in its dip, even as the level recovers a little.
                if (x > std::max (envelope * kRestrikeFraction, dipMin * kRestrikeOverDip))
                {
                    // The old note ends with its quietest frame. If that is frame 40 and the
                    // attack comes at 44, frames 41 to 43 belong to neither note.
                    closeAt (d + 1);
                    open (i, x);
                }
                else
                {
                    v = i;
                }
            }

            // Any passing frame restarts the count, so shorter gaps are bridged and stay part of
            // the note.
            c = 0;
        }
        else if (s >= 0 && ++c > maxGap)
        {
            // The gap itself is left out: the note ends after its last passing frame, not where
            // the gap was finally judged too long.
            closeAt (v + 1);
            s = -1;
            inDip = false;
        }
    }

    // A note still open when the frames run out is closed in the same way.
    if (s >= 0)
        closeAt (v + 1);

    return segments;
}

/** The scale pitch nearest to x among round(x) - 6 .. round(x) + 6, the lower one on a tie;
    round(x) when none of them is in the scale. */
int nearestScalePitch (double x, std::uint16_t mask, int root) noexcept
{
    // Clamping keeps the conversion to int defined for extreme input.
    const double clamped = std::clamp (x, -1000.0, 1000.0);
    const int n = (int) roundAway (clamped);
    int best = n;
    double bestDistance = std::numeric_limits<double>::max();

    // These 13 candidates cover all twelve pitch classes, so the fallback applies just when none
    // of the mask's low 12 bits is set. For a major scale on 60, x = 61.3 skips 61 and chooses 62,
    // at distance 0.7, over 60 at 1.3.
    for (int candidate = n - 6; candidate <= n + 6; ++candidate)
    {
        // The remainder of a negative number is negative, hence the second step: candidate 59 with
        // root 62 gives -3, then 9.
        const int pitchClass = ((candidate - root) % 12 + 12) % 12;

        if ((mask & (1u << pitchClass)) == 0)
            continue;

        const double distance = std::abs (candidate - clamped);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = candidate;
        }
    }

    return best;
}

// alpha is the share of the remaining correction made up in each frame; jumpLimit is the largest
// move, in semitones per frame, that a doubtful frame may make.
struct TrackConstants
{
    double alpha, jumpLimit;
};

// Returns one pitch per frame of the segment, 0 where no pitch was held yet. The stages build on
// each other: hold and leap filter, scale correction, median of three, glitch removal, then a flat
// onset.
std::vector<float> trackPitch (const std::vector<VoiceFrameIn>& frames, const Segment& seg, const Gates& gates,
                               const TrackConstants& k, const FramesToNotesParams& params)
{
    const int count = seg.end - seg.start;
    std::vector<float> track ((size_t) count, 0.0f);

    bool hasHeld = false;
    float held = 0.0f, candidate = 0.0f, envelope = 0.0f;
    int confirmations = 0;
    double offset = 0.0;
    bool firstCorrection = true;
    const bool correcting = params.correctionAmount > 0.001f;

    for (int j = 0; j < count; ++j)
    {
        const auto& f = frames[(size_t) (seg.start + j)];
        float p = hasHeld ? held : 0.0f;
        envelope = std::max (envelope * kEnvelopeDecay, f.level);
        // Strong means at least half of the recent peak level; the pitch of quieter frames is
        // trusted less below.
        const bool strong = f.level >= envelope * 0.5f;

        if (gates.passesHold (f))
        {
            const float y = f.pitch;

            if (! hasHeld)
            {
                hasHeld = true;
                held = p = y;
                confirmations = 0;
            }
            else if (y > held + kWeakJumpAbove && ! strong)
            {
                // A weak frame more than 1.5 semitones above the held pitch is ignored outright
                // and also cancels a leap that was being confirmed.
                p = held;
                confirmations = 0;
            }
            else if (std::abs (y - held) > kJumpSemitones)
            {
                // From a held 60, strong frames at 67.0, 67.4 and 67.2 give 60, 60 and 67.2: the
                // first sets the candidate, the second agrees, the third confirms. A weak frame in
                // between starts the count over.
                if (confirmations > 0 && strong && std::abs (y - candidate) < kJumpAgreement)
                {
                    if (++confirmations >= kJumpConfirmFrames)
                    {
                        held = p = y;
                        confirmations = 0;
                    }
                    else
                    {
                        // The candidate follows the latest frame, so agreement is measured between
                        // consecutive frames.
                        candidate = y;
                        p = held;
                    }
                }
                else
                {
                    candidate = y;
                    confirmations = strong ? 1 : 0;
                    p = held;
                }
            }
            else
            {
                // Weak frames may fall freely but rise slowly: from a held 60, a weak 60.8 gives
                // 60.05, while a weak 59.2 gives 59.2.
                held = strong ? y : std::min (held + kWeakRiseLimit, y);
                p = held;
                confirmations = 0;
            }
        }
        else
        {
            // The frame repeats the held pitch, but it breaks a run of confirming frames.
            confirmations = 0;
        }

        if (correcting && p > 0.0f)
        {
            // The correction works on the output value and leaves the held pitch alone, so it does
            // not feed back into the leap filter.
            const double delta = nearestScalePitch (p, params.scaleMask, params.scaleRoot) - (double) p;

            if (firstCorrection)
            {
                // The first voiced frame takes the full correction at once, so the note does not
                // begin by gliding into tune; later frames approach their target gradually.
                offset = delta;
                firstCorrection = false;
            }
            else
            {
                offset += k.alpha * (delta - offset);
            }

            p = (float) (p + offset * params.correctionAmount);
        }

        track[(size_t) j] = p;
    }

    if (count >= 3)
    {
        // The median reads a copy, as values already filtered in place would otherwise influence
        // their right-hand neighbours.
        const auto raw = track;

        for (int j = 1; j + 1 < count; ++j)
        {
            const float a = raw[(size_t) j - 1], b = raw[(size_t) j], c = raw[(size_t) j + 1];

            // This is the median of three: 60, 72, 61 gives max (60, min (72, 61)) = 61. It is
            // skipped beside an unvoiced 0, which would drag the result down.
            if (a > 0.0f && b > 0.0f && c > 0.0f)
                track[(size_t) j] = std::max (std::min (a, b), std::min (std::max (a, b), c));
        }
    }

    bool hasLast = false;
    float last = 0.0f;

    for (int j = 0; j < count; ++j)
    {
        float& value = track[(size_t) j];

        if (value <= 0.0f)
            continue;

        // A rejected value does not move the reference, so a run of glitches is held at the last
        // accepted pitch until a value comes close to it again or is confident enough.
        if (hasLast && std::abs (value - last) > k.jumpLimit && frames[(size_t) (seg.start + j)].confidence < kGlitchConfidence)
            value = last;
        else
        {
            last = value;
            hasLast = true;
        }
    }

    // The first values are replaced by the one after them, index 7 or the last index in a short
    // segment, so an unsettled onset plays level.
    const int fill = std::min (kOnsetFillFrames, count - 1);

    for (int j = 0; j < fill; ++j)
        track[(size_t) j] = track[(size_t) fill];

    return track;
}

/** The note's pitch past a scoop into it: the upper median of the voiced values after the
    leading ones that lie far from where the note settles. */
bool segmentPitch (const std::vector<float>& track, const std::vector<VoiceFrameIn>& frames, const Segment& seg,
                   const Gates& gates, double& pitch)
{
    // Voiced values are collected in time order from the frames that pass the hold gate; with none
    // there is no pitch and the segment makes no note.
    std::vector<float> voiced;
    voiced.reserve ((size_t) (seg.end - seg.start));

    for (int j = seg.start; j < seg.end; ++j)
        if (gates.passesHold (frames[(size_t) j]))
            voiced.push_back (track[(size_t) (j - seg.start)]);

    const int n = (int) voiced.size();

    if (n == 0)
        return false;

    int skip = 0;

    if (n >= 6)
    {
        // The last third stands for where the note settles. For n = 30 that is 10 values from
        // index 20, and at most min (27, 13) = 13 leading values may be skipped.
        std::vector<float> tail (voiced.begin() + (2 * n) / 3, voiced.end());
        // Works on a copy because nth_element reorders its range, and the skipping loop needs the
        // values in time order.
        std::nth_element (tail.begin(), tail.begin() + (std::ptrdiff_t) (tail.size() / 2), tail.end());
        const double settled = tail[tail.size() / 2];
        const int limit = std::min (n - 3, (45 * n) / 100);

        while (skip < limit && std::abs (voiced[(size_t) skip] - settled) > kScoopSemitones)
            ++skip;
    }

    // The middle of the values from skip to the end: n = 10 and skip = 3 give index 6, with three
    // values on either side.
    const auto middle = voiced.begin() + (n + skip) / 2;
    std::nth_element (voiced.begin() + skip, middle, voiced.end());
    pitch = *middle;
    return true;
}

// A half-open piece of a segment with its pitch step, before transposition.
struct SubRange
{
    int start, end, step;
};

/** A piece shorter than the shortest note a segment makes is a passing pitch (a glide through a
    step, a scoop into the note or a fall off it), not a note of its own: it joins the piece before
    it, a first piece the one after it, and neighbours on one step become one. */
std::vector<SubRange> withoutPassingPitches (const std::vector<SubRange>& ranges, int minLength)
{
    std::vector<SubRange> kept;
    kept.reserve (ranges.size());

    for (const auto& r : ranges)
    {
        if (kept.empty())
        {
            kept.push_back (r);
            continue;
        }

        auto& last = kept.back();

        // With a minimum of 8 frames, pieces of 3 frames on 60, 20 on 62, 4 on 64 and 15 on 62
        // become one piece of 42 frames on 62. The first takes over the step of the second, the
        // third is absorbed and the fourth joins as the same step. The kept pieces still cover the
        // segment without gaps.
        if (kept.size() == 1 && last.end - last.start < minLength)
            last = { last.start, r.end, r.step };
        else if (r.end - r.start < minLength || r.step == last.step)
            last.end = r.end;
        else
            kept.push_back (r);
    }

    return kept;
}

std::vector<SubRange> splitSteps (const std::vector<float>& track, const std::vector<VoiceFrameIn>& frames,
                                  const Segment& seg, double pitch, const TakeRenoteSettings& renote,
                                  const FramesToNotesParams& params, int minLength)
{
    // A mask without any of its low 12 bits would match no pitch, so rounding to semitones is used
    // then.
    const bool toScale = renote.noteSnapKey && (params.scaleMask & 0x0FFF) != 0;
    const auto splitPitch = [&] (double x) {
        return toScale ? nearestScalePitch (x, params.scaleMask, params.scaleRoot) : (int) roundAway (std::clamp (x, -1000.0, 1000.0));
    };
    const double minMove = renote.renoteCents / 100.0;

    std::vector<SubRange> ranges;
    // Starts from the segment's settled pitch rather than its first frame, so a scoop does not set
    // the opening step.
    int step = splitPitch (pitch), from = seg.start, sinceSplit = 0;
    double held = pitch;

    for (int j = seg.start; j < seg.end; ++j)
    {
        const float value = track[(size_t) (j - seg.start)];

        if (value > 0.0f)
            held = value;

        ++sinceSplit;
        bool allowed = true;

        // With a grid, a split is allowed just on a frame that crosses a grid line. For a step of
        // 0.25, times 0.49 and 0.51 fall in cells 1 and 2, so the second frame may split; a change
        // between lines waits for the next one.
        if (renote.renoteStepBeats > 0.0)
            allowed = j > seg.start
                   && std::floor (frames[(size_t) j].time / renote.renoteStepBeats)
                          != std::floor (frames[(size_t) j - 1].time / renote.renoteStepBeats);

        const int next = splitPitch (held);

        // The new step must be nearer by more than 0.2 semitones, which stops a pitch on the
        // border from switching back and forth: going from 60 to 61 the pitch has to pass 60.6. At
        // least four frames must also have been counted since the last split.
        if (allowed && next != step && sinceSplit >= 4 && std::abs (held - step) > std::abs (held - next) + 0.2
            && std::abs (held - step) >= minMove)
        {
            ranges.push_back ({ from, j, step });
            from = j;
            step = next;
            sinceSplit = 0;
        }
    }

    // The rest of the segment always forms a last piece, so the result is not empty and the caller
    // may read its front.
    ranges.push_back ({ from, seg.end, step });
    return withoutPassingPitches (ranges, minLength);
}

int velocityOf (const std::vector<VoiceFrameIn>& frames, const Segment& seg, double msPerFrame, const FramesToNotesParams& params)
{
    const double frameMs = std::max (msPerFrame, 1.0);
    const double windowFrames = std::ceil (params.velocityWindowMs / frameMs);
    // The window holds at least one frame and stays inside the segment, so the mean below has a
    // valid divisor.
    const int window = (int) std::clamp (windowFrames, 1.0, (double) std::max (1, seg.end - seg.start));

    float peak = 0.0f;
    double sum = 0.0;

    for (int j = seg.start; j < seg.start + window; ++j)
    {
        peak = std::max (peak, frames[(size_t) j].level);
        sum += frames[(size_t) j].level;
    }

    const double mix = 0.65 * peak + 0.35 * (sum / window);
    double levelPart = 0.0;

    if (mix >= 0.0001)
    {
        const double db = std::max (20.0 * std::log10 (mix), -60.0);
        // At least 1 dB, so a ceiling at or below the floor does not divide by zero or turn the
        // scale around.
        const double range = std::max ((double) params.levelCeilingDb - params.levelFloorDb, 1.0);
        // With a floor of -50 and a ceiling of -10, a mix of 0.1 is -20 dB and gives 0.75; without
        // a stronger attack the velocity is 0.75 * 102 + 25 = 101.5, cut to 101.
        levelPart = std::clamp ((db - params.levelFloorDb) / range, 0.0, 1.0);
    }

    // The attack is looked for in the frames before the segment, as many as 120 ms hold. The count
    // is limited to the frames that exist, so a segment starting at frame 0 has no attack part.
    const int lookback = (int) std::min ((double) seg.start, std::max (1.0, std::ceil (kAttackLookbackMs / frameMs)));
    float attack = 0.0f;

    for (int j = seg.start - lookback; j < seg.start; ++j)
        attack = std::max (attack, frames[(size_t) j].onset);

    // An onset above 0 counts for at least 0.35, which puts the velocity at 60 or more. The
    // stronger of level and attack decides.
    const double attackPart = attack > 0.0f ? 0.65 * attack + 0.35 : 0.0;
    const double velocity = std::trunc (std::max (levelPart, attackPart) * 102.0 + 25.0);
    return (int) std::clamp (velocity, 25.0, 127.0);
}

/** Ramer-Douglas-Peucker on the vertical distance: the points that keep the curve within the
    tolerance, first and last always. */
CurvePointList simplifyVertical (const CurvePointList& points, double tolerance)
{
    const int count = (int) points.size();

    if (count <= 2)
        return points;

    std::vector<char> keep ((size_t) count, 0);
    keep.front() = keep.back() = 1;
    // Ranges still to be examined wait in this list, so a long curve does not lead to deep
    // recursion.
    std::vector<std::pair<int, int>> ranges { { 0, count - 1 } };

    while (! ranges.empty())
    {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();

        if (hi - lo < 2)
            continue;

        const auto& a = points[(size_t) lo];
        const auto& b = points[(size_t) hi];
        const double span = b.time - a.time;
        int farthest = -1;
        double farthestDistance = -1.0;

        for (int i = lo + 1; i < hi; ++i)
        {
            const auto& p = points[(size_t) i];
            // Distance is taken in value alone, so the tolerance is in semitones whatever the
            // note's length. Ends at practically one time are compared with the first value, which
            // avoids dividing by zero.
            const double line = span <= 1.0e-9 ? a.value : a.value + (b.value - a.value) * (p.time - a.time) / span;
            const double distance = std::abs (p.value - line);

            if (distance > farthestDistance)
            {
                farthestDistance = distance;
                farthest = i;
            }
        }

        if (farthestDistance > tolerance)
        {
            keep[(size_t) farthest] = 1;
            ranges.push_back ({ farthest, hi });
            ranges.push_back ({ lo, farthest });
        }
    }

    CurvePointList kept;
    kept.reserve ((size_t) std::count (keep.begin(), keep.end(), 1));

    for (int i = 0; i < count; ++i)
        if (keep[(size_t) i] != 0)
            kept.push_back (points[(size_t) i]);

    // The cap outranks the tolerance. Points are picked evenly by index: i = 0 gives the first and
    // i = 63 the last, and with more than 64 points no index repeats.
    if (kept.size() > (size_t) kMaxPitchPoints)
    {
        CurvePointList thinned;
        const size_t last = kept.size() - 1;

        for (size_t i = 0; i < (size_t) kMaxPitchPoints; ++i)
            thinned.push_back (kept[i * last / (kMaxPitchPoints - 1)]);

        kept = std::move (thinned);
    }

    return kept;
}

// Times run 0..1 over the note and values are semitones from baseNumber, which is not transposed:
// a pitch of 60.4 on base 60 is 0.4, whatever the transposition.
CurvePointList pitchCurve (const std::vector<float>& track, const std::vector<VoiceFrameIn>& frames, const Segment& seg,
                           double t0, double length, double pitch, int baseNumber, double tolerance)
{
    CurvePointList points;
    points.reserve ((size_t) (seg.end - seg.start) + 1);
    // Unvoiced frames at the start take the note's own pitch, later ones the last voiced value.
    double held = pitch;

    for (int j = seg.start; j < seg.end; ++j)
    {
        const float value = track[(size_t) (j - seg.start)];

        if (value > 0.0f)
            held = value;

        points.emplace_back (std::clamp ((frames[(size_t) j].time - t0) / length, 0.0, 1.0), held - baseNumber);
    }

    // The last frame starts one frame period before the note's end, so its value is held up to 1.
    if (points.back().time < 1.0)
        points.emplace_back (1.0, points.back().value);

    return simplifyVertical (points, tolerance);
}

// Maps -34 dB to 0 and -8 dB to 1; a level of 0.1, or -20 dB, gives 14 / 26 = 0.54. The result can
// leave 0..1, and the caller clamps it.
double loudnessAsPressure (float level) noexcept
{
    if (! (level >= 0.0001f))
        return 0.0;

    const double db = std::max (20.0 * std::log10 ((double) level), -60.0);
    return (db + 34.0) / 26.0;
}

void writeExpressionCurves (NoteStore& store, int id, const std::vector<VoiceFrameIn>& frames, const Segment& seg,
                            double t0, double length, const VoiceCaptureSettings& settings,
                            const FramesToNotesParams& params)
{
    const int frameCount = seg.end - seg.start;
    // A density of 0 or less falls back to the general setting. At 32 points per beat a note of 2
    // beats wants 64 points, so 400 frames give a step of 400 / 64 = 6. Short segments get a step
    // of 1.
    const auto stepFor = [&] (int density) {
        const int perBeat = density > 0 ? density : settings.capturePointsPerBeat;
        const double wanted = std::ceil ((double) perBeat * length);
        const int points = (int) std::clamp (wanted, (double) kMinCurvePoints, (double) kMaxCurvePoints);
        return std::max (1, frameCount / points);
    };

    const int pressureStep = stepFor (settings.pressurePointsPerBeat);
    const int slideStep = stepFor (settings.slidePointsPerBeat);
    const int panStep = stepFor (settings.panPointsPerBeat);
    const int walk = std::max (1, std::min ({ pressureStep, slideStep, panStep }));

    CurvePointList pressure, slide, pan;
    const auto room = [&] (int step) { return (size_t) (frameCount / step) + 2; };
    pressure.reserve (room (pressureStep));
    slide.reserve (room (slideStep));
    if (params.pan)
        pan.reserve (room (panStep));
    // The supplied mapping functions may return anything, so non-finite results become 0 and the
    // rest is clamped.
    const auto unit = [] (double v) { return std::isfinite (v) ? std::clamp (v, 0.0, 1.0) : 0.0; };

    for (int j = seg.start; j < seg.end; j += walk)
    {
        const auto& f = frames[(size_t) j];
        const int offset = j - seg.start;
        const double tau = std::clamp ((f.time - t0) / length, 0.0, 1.0);

        if (offset % slideStep == 0)
            slide.emplace_back (tau, unit (params.slide ? params.slide (f) : f.openness));

        if (offset % pressureStep == 0)
            pressure.emplace_back (tau, unit (params.pressure ? params.pressure (f) : loudnessAsPressure (f.level)));

        if (params.pan && offset % panStep == 0)
            pan.emplace_back (tau, unit (params.pan (f)));
    }

    // A curve that got no point (no pan route) gets no closing copy either.
    for (auto* list : { &slide, &pressure, &pan })
        if (! list->empty())
            list->emplace_back (1.0, list->back().value);

    store.setSlidePoints (id, slide);
    store.setPressurePoints (id, pressure);

    // Without a pan route the note's pan is left untouched, whereas slide and pressure are always
    // replaced.
    if (! pan.empty())
        store.setPanPoints (id, pan);
}
} // namespace

std::vector<int> printFramesAsNotes (NoteStore& store, const VoiceCaptureSettings& settings,
                                     const std::vector<VoiceFrameIn>& frames, const FramesToNotesParams& params)
{
    const int n = (int) frames.size();

    // Too short or unsound a take returns before the store is touched, so it leaves no undo step.
    if (n < kMinFrames || ! framesAreSound (frames))
        return {};

    double dt = 0.0;

    // The first positive difference between neighbouring times serves as the frame period of the
    // whole take; frames that share one time throughout give none.
    for (int i = 1; i < n && dt <= 0.0; ++i)
        dt = frames[(size_t) i].time - frames[(size_t) i - 1].time;

    if (! (dt > 0.0))
        return {};

    const double bps = settings.tempoBpm() / 60.0;
    const double msPerFrame = dt / bps * 1000.0;
    // At 120 BPM bps is 2, so a period of 0.02 beats is 10 ms, the gap 2 * 0.12 / 0.02 = 12 frames
    // and the shortest note 8. In a very short take the minimum drops to a third of the frames,
    // but not below 2.
    const int maxGap = std::max (1, roundedCount (bps * kMaxGapSeconds / dt, n));
    const int minLength = std::max (2, std::min (n / 3, roundedCount (bps * kMinLengthSeconds / dt, n)));
    const Gates gates { params.startGate, params.holdGate };

    const auto segments = findSegments (frames, gates, maxGap, minLength);

    if (segments.empty())
        return {};

    // Placed after the check for segments, so a take without any leaves no empty undo step.
    store.pushUndo();

    // The 5 ms floor keeps the divisor above zero. With 10 ms frames and a retune time of 50 ms,
    // alpha is 1 - exp (-0.2) = 0.18, and the jump limit is 45 * 0.01 = 0.45 semitones.
    const double retune = std::max ((double) params.retuneMs, 5.0);
    const TrackConstants constants { 1.0 - std::exp (-msPerFrame / retune), kMaxSlewSemitonesPerSecond * dt / bps };
    const auto& renote = settings.renote;
    std::vector<int> made;

    for (const auto& seg : segments)
    {
        const auto track = trackPitch (frames, seg, gates, constants, params);
        double pitch = 0.0;

        if (! segmentPitch (track, frames, seg, gates, pitch))
            continue;

        const int baseNumber = (int) roundAway (std::clamp (pitch, -1000.0, 1000.0));
        const double t0 = frames[(size_t) seg.start].time;
        // The last frame lasts one period too: ten frames 0.02 beats apart make 0.2 beats, not
        // 0.18.
        const double length = dt + frames[(size_t) seg.end - 1].time - t0;

        // The length is also the divisor for curve times, so a tiny one has to be ruled out first.
        if (length < 0.01)
            continue;

        const auto toNoteNumber = [&] (int step) { return std::clamp (step + params.transposition, 0, 127); };
        std::vector<SubRange> ranges;
        int noteNumber = toNoteNumber (baseNumber);

        if (renote.split)
        {
            ranges = splitSteps (track, frames, seg, pitch, renote, params, minLength);
            noteNumber = toNoteNumber (ranges.front().step);
        }

        const int id = store.createNote (noteNumber, t0, length);
        // The returned list takes the first note of each segment; parts split off below are not
        // added.
        made.push_back (id);

        const int velocity = velocityOf (frames, seg, msPerFrame, params);
        store.setVelocity (id, velocity);

        if (ranges.size() > 1)
        {
            const auto rangeLength = [&] (const SubRange& r) {
                // Legato lengthens each part but the last by one frame period, so it overlaps the
                // start of the next.
                const double extra = renote.renoteLegato && r.end < seg.end ? dt : 0.0;
                return std::max (0.01, dt + frames[(size_t) r.end - 1].time + extra - frames[(size_t) r.start].time);
            };

            store.setLengthKeepingCurveTimes (id, rangeLength (ranges.front()));

            for (size_t k = 1; k < ranges.size(); ++k)
            {
                Note part;
                part.noteNumber = toNoteNumber (ranges[k].step);
                part.startBeat = frames[(size_t) ranges[k].start].time;
                part.lengthBeats = rangeLength (ranges[k]);
                part.velocity = velocity;
                const int partId = store.addNoteWithData (part);
                // Split-off notes play flat, and their pressure and slide are the user's to draw.
                store.setPitchPoints (partId, {});
                store.setPressurePoints (partId, {});
                store.setSlidePoints (partId, {});
            }
        }

        CurvePointList pitchPoints;

        // Flat and split notes are given an empty pitch curve.
        if (! params.flatNotes && ! renote.split)
            pitchPoints = pitchCurve (track, frames, seg, t0, length, pitch, baseNumber, settings.captureSmoothing);

        store.setPitchPoints (id, std::move (pitchPoints));
        writeExpressionCurves (store, id, frames, seg, t0, length, settings, params);
    }

    return made;
}
