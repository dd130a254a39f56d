/*
 * Turns rings of audio samples, play-head positions and drag rectangles into lengths, paths,
 * segments, dots and bounds. Nothing is kept between calls: what must survive a tick, such as the
 * trigger's scratch, the dots and the last polled beat, is passed in by the caller and changed in
 * place. For the wave, a pitch or a tempo gives a length, the trigger turns it into a start, and
 * the trace and the RMS take both. For the phase views, one PhaseWindow feeds the peak, the flat
 * path and the 3-D segments. Ring reads go through ringAt, so positions may be negative or run
 * past the end.
 */
#include "editor/OscilloscopeMaths.h"

#include <algorithm>
#include <cmath>

namespace OscilloscopeMaths
{
namespace
{
const juce::Colour kAmber { 0xfffbbf24 };
const juce::Colour kRed { 0xffef4444 };

constexpr float kFollowDecay = 0.96f;
constexpr float kFollowDropOutHz = 15.0f;
constexpr double kMinSnapTempo = 30.0;
// Search length for a caller that has a pitch but passes a period of 0; without a pitch the
// trigger returns before it searches.
constexpr int kUnpitchedSearchSamples = 256;
constexpr float kTriggerCornerFactor = 1.5f;
// Serves twice: as the level below which rmsDecibels reports its floor, and as the smallest peak
// phasePeak returns.
constexpr float kSilencePeak = 0.0001f;
// The square of 0.01, so the distance test needs no square root.
constexpr float kMinPathStepSquared = 0.0001f;
constexpr double kPhaseWindowSeconds = 0.03;
// Negative because points in front of the camera have negative depth; anything above this is too
// near or behind.
constexpr float kNearPlane = -0.1f;
constexpr float kMinSegmentAlpha = 0.03f;
constexpr float kSlowThresholdMs = 8.0f;
constexpr double kExpectedPaintGapMs = 40.0;

// Floor and ceiling without a library call: the trails rasteriser takes several per segment row.
inline int floorToInt (float x) noexcept
{
    // The cast rounds towards zero, which is one too high for negative fractions: -1.25 becomes
    // -1, and since -1.25 < -1 the result is -2. The value must fit an int.
    const auto truncated = (int) x;
    return truncated - (x < (float) truncated ? 1 : 0);
}

inline int ceilToInt (float x) noexcept
{
    const auto truncated = (int) x;
    return truncated + (x > (float) truncated ? 1 : 0);
}
} // namespace

float wrapFractionalPosition (float position) noexcept
{
    // fmod keeps the sign of its argument, so -1 stays -1 and needs the ring size added to become
    // 16383. A tiny negative value can round up to exactly 16384, which ringAt maps back to 0.
    const float wrapped = std::fmod (position, (float) kRingSize);
    return wrapped < 0.0f ? wrapped + (float) kRingSize : wrapped;
}

//==================================================================================================
// Wave

float followPitchStep (float followHz, float soundingHz) noexcept
{
    // Falling from 440 Hz, the pitch takes 76 silent ticks to get below 20 Hz, where pitchWindow
    // stops using it, and 83 to reach zero. Once zero it stays there until a new pitch sounds.
    const float next = soundingHz > kMinPitchHz ? soundingHz : followHz * kFollowDecay;
    return next < kFollowDropOutHz ? 0.0f : next;
}

double snapDivisionBeats (int division) noexcept
{
    // A beat is a quarter note and a bar is four of them. The order must match the labels below,
    // since both tables are read with the same index; an index out of range takes the nearest end.
    static constexpr double beats[kNumSnapDivisions] = { 0.25, 0.5, 1.0, 2.0, 4.0 };
    return beats[juce::jlimit (0, kNumSnapDivisions - 1, division)];
}

juce::String snapDivisionLabel (int division)
{
    static const char* const labels[kNumSnapDivisions] = { "1/16", "1/8", "1/4", "1/2", "1 bar" };
    return labels[juce::jlimit (0, kNumSnapDivisions - 1, division)];
}

float snapWindowLength (double tempoBpm, int division, double sampleRate) noexcept
{
    // At 120 BPM and 48 kHz, 1/16 gives 0.5 * 0.25 * 48000 = 6000 samples, while 1/8 would give
    // 12000 and is cut to 8192. The tempo floor also keeps a zero or negative tempo out of the
    // division.
    const double samples = 60.0 / std::max (tempoBpm, kMinSnapTempo) * snapDivisionBeats (division) * sampleRate;
    return (float) juce::jlimit ((double) kMinWindowSamples, (double) kMaxWindowSamples, samples);
}

PitchWindow pitchWindow (float pitchHz, double sampleRate) noexcept
{
    if (pitchHz <= kMinPitchHz || sampleRate <= 0.0)
        return {};

    PitchWindow window;
    // Rounded down to whole samples: 440 Hz at 48 kHz gives 109, and so a window of 327.
    window.period = (int) (sampleRate / pitchHz);
    // At 192 kHz a 50 Hz tone has a period of 3840: three would need 11520 samples, so two are
    // shown, 7680. A still longer period can pass the limit even with two, and the clamp then cuts
    // the window short of whole periods.
    const int periods = 3 * window.period <= kMaxWindowSamples ? 3 : 2;
    window.length = (float) juce::jlimit (kMinWindowSamples, kMaxWindowSamples, periods * window.period);
    return window;
}

// Low-passes one search region just before the latest possible start, then walks it from new to
// old and returns the first rising crossing found, with its fraction. Choosing the latest crossing
// keeps the picture as recent as a stable start allows.
float triggerWindowStart (const float* ring, int writeIndex, float windowLength, int period, float pitchHz,
                          double sampleRate, std::vector<float>& b)
{
    const int length = (int) windowLength;
    const int newest = writeIndex - 1;
    // Latest start at which the window still ends at the newest sample; the search only looks at
    // or before it. It may be negative here and is wrapped on return.
    const int untriggered = newest - length;

    if (pitchHz <= kMinPitchHz || sampleRate <= 0.0)
        return (float) wrapPosition (untriggered);

    // The search region and the window together must fit in the ring: reaching further back would
    // wrap round onto the newest samples and lock to a crossing that is not in the past at all.
    const int search = std::min (period > 0 ? period : kUnpitchedSearchSamples, kRingSize - 1 - length);

    // Fewer than three filtered values are not searched. This happens with a period of one sample,
    // or with a window that nearly fills the ring.
    if (search + 1 < 3)
        return (float) wrapPosition (untriggered);

    // Entry i of the scratch stands for ring position first + i, so the last entry, i = search,
    // falls on the untriggered start.
    const int first = newest - search - length;

    // A one-pole low-pass at 1.5 times the pitch keeps harmonics from adding crossings.
    const float dt = 1.0f / (float) sampleRate;
    // The usual RC smoothing factor, dt / (RC + dt) with RC = 1 / (2 pi * corner). For 440 Hz at
    // 48 kHz the corner is 660 Hz and the factor about 0.08.
    const float a = dt / (1.0f / (pitchHz * kTriggerCornerFactor * juce::MathConstants<float>::twoPi) + dt);

    // Old contents need no clearing, because the passes below write each entry before the search
    // reads it.
    if ((int) b.size() != search + 1)
        b.resize ((size_t) search + 1);

    // Started cold on the region's first sample, the filter's settling would move the crossing by
    // up to a tenth of a period from tick to tick and the trace would jitter. One period of
    // warm-up before the region settles it, as far as the ring holds samples for it.
    const int warmUp = std::min (search, kRingSize - 1 - length - search);
    // The warm-up length cannot be negative, since the search was already limited to what the ring
    // holds beside the window. At zero the loop below does nothing and the filter starts on the
    // region's first sample.
    float settled = ringAt (ring, first - warmUp);

    for (int i = 1; i <= warmUp; ++i)
        settled += (ringAt (ring, first - warmUp + i) - settled) * a;

    b[0] = settled;

    for (int i = 1; i <= search; ++i)
        b[(size_t) i] = b[(size_t) i - 1] + (ringAt (ring, first + i) - b[(size_t) i - 1]) * a;

    for (int i = search; i >= 1; --i)
    {
        const float before = b[(size_t) i - 1], after = b[(size_t) i];

        // One side includes zero and the other does not, so the divisor is above zero and the
        // fraction stays below one. With -0.1 before and 0.3 after, the crossing lies 0.1 / 0.4 =
        // 0.25 of a sample past the earlier position.
        if (before <= 0.0f && after > 0.0f)
            return (float) wrapPosition (first + i - 1) + (-before) / (after - before);
    }

    // Reached on silence or a constant level, where the filtered wave never rises through zero.
    return (float) wrapPosition (untriggered);
}

float windowRms (const float* ring, float start, float length) noexcept
{
    // At least one sample, so the mean never divides by zero.
    const int count = std::max (1, (int) length);
    const int base = (int) start;
    double sum = 0.0;

    for (int k = 0; k < count; ++k)
    {
        const double v = ringAt (ring, base + k);
        sum += v * v;
    }

    return (float) std::sqrt (sum / count);
}

float rmsDecibels (float rms) noexcept
{
    // 20 * log10 (0.0001) is -80, so the floor joins the curve without a jump, and log10 never
    // sees zero.
    return rms > kSilencePeak ? 20.0f * std::log10 (rms) : -80.0f;
}

juce::Colour waveTraceColour (float rms, juce::Colour accent) noexcept
{
    // Both branches give pure amber at 0.25, so the colour moves without a step. An RMS of 0.125
    // is halfway from the accent to amber, and 0.375 halfway from amber to red.
    if (rms < 0.25f)
        return accent.interpolatedWith (kAmber, rms * 4.0f);

    return kAmber.interpolatedWith (kRed, std::min (1.0f, (rms - 0.25f) * 4.0f));
}

void buildWaveTrace (juce::Path& path, const float* ring, juce::Rectangle<float> area, float start, float length)
{
    path.clear();
    const int columns = (int) area.getWidth();

    // The path is already cleared, so too short a window or too narrow an area leaves an empty
    // trace and not the previous one.
    if (length < 2.0f || columns <= 1)
        return;

    const float centre = area.getY() + area.getHeight() * 0.5f;
    const float amplitude = area.getHeight() * 0.45f;
    const float perColumn = length / (float) columns;
    bool first = true;

    const auto addPoint = [&] (float x, float value)
    {
        // Screen y grows downwards, so positive samples are subtracted from the centre.
        const float y = centre - amplitude * value;

        if (first)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);

        first = false;
    };

    for (int i = 0; i < columns; ++i)
    {
        const float x = area.getX() + (float) i;

        if (perColumn > 1.0f)
        {
            // Each column ends where the next begins, so no sample between them is lost. With 8192
            // samples on 400 columns and a start of 0, a column spans 20.48 samples: column 1
            // reads 20 to 39 and column 2 reads 40 to 60.
            const int from = (int) (start + (float) i * perColumn);
            const int to = std::max (from + 1, (int) (start + (float) (i + 1) * perColumn));
            // The range starts inverted, so the first sample within full scale sets both ends.
            float lo = 1.0f, hi = -1.0f;

            for (int j = from; j < to; ++j)
            {
                const float v = ringAt (ring, j);
                lo = std::min (lo, v);
                hi = std::max (hi, v);
            }

            // The two points share one x and draw a vertical stroke; the line then runs on to the
            // next column's high point.
            addPoint (x, hi);
            addPoint (x, lo);
        }
        else
        {
            // Zoomed in, several columns share a pair of samples. A position of 10.25 mixes three
            // quarters of sample 10 with one quarter of sample 11.
            const float p = start + (float) i * perColumn;
            const int j = (int) std::floor (p);
            const float v0 = ringAt (ring, j), v1 = ringAt (ring, j + 1);
            addPoint (x, v0 + (v1 - v0) * (p - (float) j));
        }
    }
}

juce::String midiNoteName (int midiNote)
{
    static const char* const names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // A negative note would give a negative remainder and index outside the table, so it is named
    // as note 0, "C0".
    const int note = std::max (0, midiNote);
    return juce::String (names[note % 12]) + juce::String (note / 12);
}

//==================================================================================================
// XY and XYZ

PhaseWindow phaseWindow (double sampleRate, float offsetMs, int writeIndex) noexcept
{
    PhaseWindow window;
    // Without a sample rate the length stays 0, and the loops over the window then do nothing.
    window.leftStart = writeIndex;

    if (sampleRate <= 0.0)
        return window;

    // At 48 kHz this is 1440 samples. An offset of 5 ms adds 240, so the left window starts 1680
    // before the write index and the right one's last sample is writeIndex - 1.
    window.length = std::min ((int) (sampleRate * kPhaseWindowSeconds), kMaxWindowSamples);
    // A negative offset counts as none; the right channel is never read earlier than the left.
    window.offset = std::max (0, (int) ((float) sampleRate * offsetMs * 0.001f));
    // Taken `offset` samples earlier, so the right channel's window ends on the newest sample
    // instead of running on into the oldest samples of the ring.
    window.leftStart = writeIndex - window.length - window.offset;
    return window;
}

float phasePeak (const float* left, const float* right, const PhaseWindow& window) noexcept
{
    // The floor makes the result fit to divide by, even when both channels are silent.
    float peak = kSilencePeak;

    for (int k = 0; k < window.length; ++k)
        peak = std::max ({ peak, std::abs (window.right (right, k)), std::abs (window.left (left, k)) });

    return peak;
}

void buildXyPath (juce::Path& path, const float* left, const float* right, const PhaseWindow& window, float gain)
{
    path.clear();
    float lastX = 0.0f, lastY = 0.0f;

    for (int k = 0; k < window.length; ++k)
    {
        const float x = gain * window.right (right, k);
        // The left channel is negated so that positive values point up on screen.
        const float y = -gain * window.left (left, k);

        if (k == 0)
        {
            path.startNewSubPath (x, y);
        }
        else
        {
            const float dx = x - lastX, dy = y - lastY;

            // The distance is measured after gain, from the last point kept and not from the
            // previous sample. A slow drift therefore adds up until it passes the limit, where
            // comparing neighbours could drop the whole movement.
            if (dx * dx + dy * dy < kMinPathStepSquared)
                continue;

            path.lineTo (x, y);
        }

        lastX = x;
        lastY = y;
    }
}

ProjectedPoint projectXyzPoint (float x, float y, float z, const XyzCamera& camera) noexcept
{
    const float cosYaw = std::cos (camera.yaw), sinYaw = std::sin (camera.yaw);
    const float cosPitch = std::cos (camera.pitch), sinPitch = std::sin (camera.pitch);

    // Yaw mixes x and z first, and pitch then tilts the result together with y. gizmoAxisEnd
    // repeats this rotation, so a change of order or sign here has to be made there too, or the
    // axes stop matching the curve.
    const float z1 = z * cosYaw - x * sinYaw;
    const float x1 = z * sinYaw + x * cosYaw;
    const float depth = z1 * cosPitch + y * sinPitch - camera.distance;

    // Also keeps the division below away from zero and from positive depths, which would mirror
    // the point.
    if (depth > kNearPlane)
        return {};

    // With no rotation and a distance of 2.5, a point at z = 0 is scaled by 0.4, and one at z = 1
    // by 1 / 1.5, about 0.67.
    const float perspective = -1.0f / depth;
    return { true, x1 * perspective, (y * cosPitch - z1 * sinPitch) * perspective, depth };
}

void buildXyzSegments (std::vector<XyzSegment>& segments, const float* left, const float* right,
                       const PhaseWindow& window, float peak, float depth, const XyzCamera& camera)
{
    segments.clear();
    const int n = window.length;

    if (n < 2)
        return;

    const auto pointAt = [&] (int j)
    {
        // Sample 0 lies at z = 0, and the last one a single step short of -depth.
        const float z = -((float) j / (float) n) * depth;
        return projectXyzPoint (window.right (right, j) / peak, -window.left (left, j) / peak, z, camera);
    };

    // Each point is projected once and then serves as the start of the next segment.
    auto previous = pointAt (0);

    for (int k = 0; k < n - 1; ++k)
    {
        const auto next = pointAt (k + 1);

        // A segment with one end too near the camera is left out whole; it is not clipped.
        if (previous.visible && next.visible)
        {
            // Grows from 0 at the oldest sample, so alpha starts at 1 there, is 0.75 halfway, and
            // is held at 0.03 near the newest.
            const float age = (float) k / (float) n;
            segments.push_back ({ previous.x, previous.y, next.x, next.y,
                                  std::max (kMinSegmentAlpha, 1.0f - age * age),
                                  (previous.depth + next.depth) * 0.5f });
        }

        previous = next;
    }

    // Farthest first, so nearer segments are drawn over them.
    std::sort (segments.begin(), segments.end(),
               [] (const XyzSegment& a, const XyzSegment& b) { return a.depth < b.depth; });
}

// Works in the line's own axes: for each row it solves which pixels can be touched, then steps
// along them, multiplying the overlap along the line by the overlap across it. The image has to be
// ARGB, because its bytes are addressed as juce::PixelARGB.
void blendTrailLine (juce::Image::BitmapData& pixels, juce::Point<float> a, juce::Point<float> b, float thickness,
                     juce::PixelARGB colour) noexcept
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt (dx * dx + dy * dy);

    // With butt ends a line of no length covers nothing.
    if (length < 1.0e-6f)
        return;

    constexpr float kFlat = 1.0e-6f;
    const float ux = dx / length, uy = dy / length;
    // The zeros are placeholders that are never used: a flat direction takes the other branch in
    // the row loop.
    const float inverseUx = std::abs (ux) > kFlat ? 1.0f / ux : 0.0f;
    const float inverseUy = std::abs (uy) > kFlat ? 1.0f / uy : 0.0f;
    const float halfWidth = thickness * 0.5f;
    const juce::uint32 sourceAlpha = colour.getAlpha();

    // A faint, short segment whose best-covered pixel would not gain one step of alpha changes
    // nothing at all: old, faint glow segments end here.
    const auto mostCover = (juce::uint32) (std::min (1.0f, length) * std::min (1.0f, thickness) * 256.0f);

    // With thickness 1 and length 0.1 the best cover is 25 of 256. At alpha 8 the product is 200
    // and the segment is dropped; at alpha 20 it is 500 and is drawn.
    if (mostCover * sourceAlpha < 256)
        return;

    // Pixels whose centres lie further than half a pixel beyond the line's rectangle get nothing.
    const float reach = halfWidth + 0.5f;
    // The box is cut to the image, so a line wholly outside leaves an empty range and no pixel is
    // addressed.
    const int left = std::max (0, floorToInt (std::min (a.x, b.x) - reach));
    const int right = std::min (pixels.width - 1, ceilToInt (std::max (a.x, b.x) + reach));
    const int top = std::max (0, floorToInt (std::min (a.y, b.y) - reach));
    const int bottom = std::min (pixels.height - 1, ceilToInt (std::max (a.y, b.y) + reach));

    for (int y = top; y <= bottom; ++y)
    {
        const float py = (float) y + 0.5f - a.y;

        // On this row, the pixels whose centres lie within half a pixel of the rectangle along
        // and across the line: a wide line's box is mostly empty, and the loop skips that.
        float first = -1.0e9f, last = 1.0e9f;

        if (std::abs (ux) > kFlat)
        {
            // Solves along = px * ux + py * uy for px at both limits. A negative ux swaps the two
            // answers, hence the min and max.
            const float p0 = (-0.5f - py * uy) * inverseUx, p1 = (length + 0.5f - py * uy) * inverseUx;
            first = std::max (first, std::min (p0, p1));
            last = std::min (last, std::max (p0, p1));
        }
        else if (py * uy <= -0.5f || py * uy >= length + 0.5f)
        {
            continue;
        }

        if (std::abs (uy) > kFlat)
        {
            // The same for the distance across, py * ux - px * uy, between -reach and reach; the
            // row keeps the overlap of both ranges.
            const float p0 = (py * ux + reach) * inverseUy, p1 = (py * ux - reach) * inverseUy;
            first = std::max (first, std::min (p0, p1));
            last = std::min (last, std::max (p0, p1));
        }
        else if (std::abs (py * ux) >= reach)
        {
            continue;
        }

        // Past this test both limits lie within the starting range of 1e9 either way, which an int
        // can hold.
        if (first >= last)
            continue;

        // Converts offsets between pixel centres and the line's start back to columns. Rounding
        // outwards may add a pixel at either end, which the cover test below rejects.
        const int from = std::max (left, floorToInt (first + a.x - 0.5f));
        const int to = std::min (right, ceilToInt (last + a.x - 0.5f));
        auto* pixel = pixels.getLinePointer (y) + from * pixels.pixelStride;

        // Along and across change by a constant step from one pixel to the next.
        const float px0 = (float) from + 0.5f - a.x;
        float along = px0 * ux + py * uy;
        float across = py * ux - px0 * uy;

        for (int x = from; x <= to; ++x, pixel += pixels.pixelStride, along += ux, across -= uy)
        {
            // The overlap of a one-pixel interval with the line's extent. For a length of 0.2 and
            // along = 0.1 it is 0.2, so short segments tint a pixel in proportion to their length.
            const float alongCover = std::min (along + 0.5f, length) - std::max (along - 0.5f, 0.0f);
            const float acrossCover = std::min (across + 0.5f, halfWidth) - std::max (across - 0.5f, -halfWidth);

            if (alongCover <= 0.0f || acrossCover <= 0.0f)
                continue;

            const auto extra = (juce::uint32) (std::min (1.0f, alongCover) * std::min (1.0f, acrossCover) * 256.0f);

            // Below one step of alpha the blend would leave the pixel as it is.
            if (extra * sourceAlpha >= 256)
                reinterpret_cast<juce::PixelARGB*> (pixel)->blend (colour, extra);
        }
    }
}

juce::Point<float> gizmoAxisEnd (juce::Point<float> origin, float arm, float ax, float ay, float az,
                                 const XyzCamera& camera) noexcept
{
    const float cosYaw = std::cos (camera.yaw), sinYaw = std::sin (camera.yaw);
    // With zero pitch a positive ay points down the screen, as y does in the projected curve.
    return { origin.x + arm * (az * sinYaw + ax * cosYaw),
             origin.y + arm * (std::cos (camera.pitch) * ay - (az * cosYaw - ax * sinYaw) * std::sin (camera.pitch)) };
}

//==================================================================================================
// Groove

void stepGrooveDots (std::vector<GrooveDot>& dots, double& lastPolledBeat, std::optional<double> playheadBeat,
                     const OnsetsBetween& onsetsBetween, double nowMs, float fadeSeconds)
{
    // Without a play head nothing is collected and the last polled beat stays as it was, but the
    // dots below go on fading.
    if (playheadBeat.has_value() && onsetsBetween)
    {
        const double now = *playheadBeat;
        double from = lastPolledBeat;

        // The first poll, or the play head jumped back (a loop): start just before it.
        if (from < 0.0 || now < from)
        {
            // From beat 3.98 back to 0.01 the query runs from -0.01 to 0.01. A negative last beat
            // stands for "not polled yet", so the first poll takes this branch as well.
            from = now - kGrooveLookBackBeats;
            lastPolledBeat = from;
        }

        // A play head that stands still asks for nothing, so its onsets are not added again each
        // tick.
        if (now > from)
        {
            for (const auto& onset : onsetsBetween (from, now))
            {
                const double angle = onset.phaseInBeat * juce::MathConstants<double>::twoPi;
                // Sine and cosine are stored once here, so grooveDotLook needs no trigonometry.
                dots.push_back ({ (float) std::sin (angle), (float) std::cos (angle), (float) onset.velocity, nowMs });
            }

            lastPolledBeat = now;
        }
    }

    const double lifeMs = (double) fadeSeconds * 1000.0;
    dots.erase (std::remove_if (dots.begin(), dots.end(),
                                [nowMs, lifeMs] (const GrooveDot& dot) { return nowMs - dot.timeMs > lifeMs; }),
                dots.end());

    // New dots are appended, so the oldest are at the front: of 200, the first 40 go.
    if ((int) dots.size() > kMaxGrooveDots)
        dots.erase (dots.begin(), dots.end() - kMaxGrooveDots);
}

GrooveDotLook grooveDotLook (const GrooveDot& dot, juce::Point<float> c, float clockRadius, float s, double nowMs,
                             float fadeSeconds) noexcept
{
    // Runs from 1 when the dot is stamped to 0 at the end of the fade: 500 ms into a 2 s fade it
    // is 0.75, which dims the dot to 0.5625 of its starting alpha.
    const auto life = (float) (1.0 - (nowMs - dot.timeMs) / ((double) fadeSeconds * 1000.0));

    if (life <= 0.0f)
        return {};

    const float v = dot.velocity;
    // Velocity 1 reaches the rim, 0.5 lies at 0.61 of the radius and 0 at 0.22, so quiet notes
    // stay clear of the centre.
    const float distance = (0.78f * v + 0.22f) * clockRadius;
    return { true,
             { c.x + distance * dot.sinPhase, c.y + distance * dot.cosPhase },
             (8.0f * v + 4.0f) * s,
             (0.7f * v + 0.3f) * life * life };
}

//==================================================================================================
// The window

juce::Rectangle<int> openingBounds (juce::Rectangle<float> grid, int windowsOpen, float s) noexcept
{
    // A grid 1000 wide at scale 1 gives the full 420; one 300 wide gives 260, leaving 20 on each
    // side.
    const int width = std::min ((int) grid.getWidth() - (int) (40.0f * s), (int) (420.0f * s));
    const int height = (int) (220.0f * s);
    const int offset = (int) (26.0f * s) * windowsOpen;
    const int x = offset + (int) (grid.getWidth() * 0.5f + grid.getX()) - width / 2;
    const int y = offset + (int) grid.getY() + (int) (30.0f * s);
    return { x, y, width, height };
}

juce::Rectangle<int> resizedBounds (juce::Rectangle<int> start, juce::Point<int> delta, int parentWidth,
                                    int parentHeight, float s) noexcept
{
    // The size is settled first because the position limits depend on it.
    const int width = std::max ((int) (200.0f * s), start.getWidth() + delta.x);
    const int height = std::max ((int) (120.0f * s), start.getHeight() + delta.y);
    // The inner max keeps the upper limit from falling below the lower one when the window is
    // wider than the parent. A window at 700 that grows to 400 wide in a parent of 1000 slides
    // back to 600.
    const int x = juce::jlimit (0, std::max (0, parentWidth - width), start.getX());
    const int y = juce::jlimit (0, std::max (0, parentHeight - height), start.getY());
    return { x, y, std::min (width, parentWidth), std::min (height, parentHeight) };
}

juce::Rectangle<int> movedBounds (juce::Rectangle<int> bounds, juce::Point<int> topLeft, int parentWidth,
                                  int parentHeight) noexcept
{
    const int x = juce::jlimit (0, std::max (0, parentWidth - bounds.getWidth()), topLeft.x);
    const int y = juce::jlimit (0, std::max (0, parentHeight - bounds.getHeight()), topLeft.y);
    // A window larger than its parent has been placed at 0 by the clamps above and is cut to the
    // parent's size here.
    return { x, y, std::min (bounds.getWidth(), parentWidth), std::min (bounds.getHeight(), parentHeight) };
}

juce::Rectangle<float> pickerBounds (juce::Rectangle<float> swatch, float windowWidth, float s) noexcept
{
    const float width = 160.0f * s, height = 130.0f * s;
    // 80 is half the panel's width, which centres it under the swatch. The right edge is checked
    // afterwards and wins when the window is too narrow for both margins.
    float x = std::max (4.0f * s, swatch.getCentreX() - 80.0f * s);

    if (x + width > windowWidth - 4.0f * s)
        x = windowWidth - width - 4.0f * s;

    return { x, swatch.getBottom() + 4.0f * s, width, height };
}

juce::String slowTimingText (const TimingPeaks& p)
{
    // Only the part of the paint gap beyond the expected 40 ms counts: a gap of 47 ms is within
    // limits, one of 49 is not. Block, UI tick and roll times are printed but never trigger the
    // line.
    const double worst = std::max ({ p.paintGapMs - kExpectedPaintGapMs, p.paintMs, p.timerMs });

    if (worst <= kSlowThresholdMs)
        return {};

    const auto one = [] (double value) { return juce::String (value, 1); };
    return "SLOW tmr " + one (p.timerMs) + "  pnt " + one (p.paintMs) + "  gap " + juce::String (juce::roundToInt (p.paintGapMs))
         + "  blk " + one (p.blockMs) + "  ui " + one (p.uiTickMs) + "  roll " + one (p.rollPaintMs) + "ms";
}
} // namespace OscilloscopeMaths
