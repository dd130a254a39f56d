/*
 * Turns live times, levels, pitches and gate events into the texts, rectangles, colours and
 * positions a panel draws. A readout and its change key agree because both go through the same
 * test: showsInputLevel for levels, readPitch for pitches. For the waveform, the window and column
 * count come first and the events are sorted; gateOpenAtWindowStart then works back from the
 * present state, and its result seeds computeWaveformColumns. Both of these need sorted events and
 * the same now and window.
 */
#include "voice/panel/paint/PanelReadouts.h"

#include <algorithm>
#include <cmath>

namespace panelreadouts
{
namespace
{
constexpr float kSilentLevel = 0.00001f;
constexpr float kFloorDb = -100.0f;
constexpr float kShownLevelAboveDb = -99.0f;
constexpr float kBarBottomDb = -60.0f;
/** No voice, however shifted, sits this high; anything above is a broken reading. */
constexpr float kHighestPitch = 1000.0f;
constexpr float kSampleLimit = 2.0f;

/** A tenth-unit count, NaN and negatives as 0, held where a 64-bit count cannot overflow. */
std::int64_t tenths (double value) noexcept
{
    // Negated so that NaN, which fails the comparison, leaves here too and does not reach llround.
    if (! (value > 0.0))
        return 0;

    return (std::int64_t) std::llround (std::min (value, 1.0e15) * 10.0);
}
} // namespace

//==================================================================================================
juce::String formatMinutesSeconds (double seconds)
{
    // Rounded once, before the split: rounding the seconds after it let 59.96 read "0:60.0".
    const auto total = tenths (seconds);
    const auto minutes = total / 600;
    const auto rest = total % 600;
    const auto whole = (int) (rest / 10), tenth = (int) (rest % 10);

    return juce::String (minutes) + ":" + (whole < 10 ? "0" : "") + juce::String (whole) + "." + juce::String (tenth);
}

juce::String formatMilliseconds (double milliseconds)
{
    if (std::isnan (milliseconds))
        return "-- ms";

    // The sign is kept apart because tenths counts negatives as 0: -12.46 becomes 125 tenths and
    // reads "-12.5 ms".
    const bool negative = milliseconds < 0.0;
    const auto total = tenths (std::abs (milliseconds));

    // A value that rounds to nothing loses its sign, so -0.04 does not read "-0.0 ms".
    if (total == 0)
        return "0.0 ms";

    return juce::String (negative ? "-" : "") + juce::String (total / 10) + "." + juce::String ((int) (total % 10))
           + " ms";
}

//==================================================================================================
float inputLevelDb (float frameLevel) noexcept
{
    // This limit is where the logarithm meets kFloorDb (log10 of 0.00001 is -5, times 20 is -100),
    // so the level does not jump here.
    if (! std::isfinite (frameLevel) || frameLevel <= kSilentLevel)
        return kFloorDb;

    return std::max (kFloorDb, 20.0f * std::log10 (frameLevel));
}

bool showsInputLevel (float levelDb, bool recorderRunning) noexcept
{
    return recorderRunning && std::isfinite (levelDb) && levelDb > kShownLevelAboveDb;
}

juce::String inputLevelText (float levelDb, bool recorderRunning)
{
    if (! showsInputLevel (levelDb, recorderRunning))
        return "--";

    return juce::String (juce::roundToInt (levelDb)) + " dB";
}

// Rounds as inputLevelText does: -20.4 dB gives -20 + 1000 = 980, and a hidden level gives 0.
int inputLevelTextKey (float levelDb, bool recorderRunning) noexcept
{
    // Shown levels are -99 .. +~1000 dB (a finite float's log): all keys land above 0.
    return showsInputLevel (levelDb, recorderRunning) ? juce::roundToInt (levelDb) + 1000 : 0;
}

float levelBarFraction (float levelDb) noexcept
{
    // jlimit works by comparisons, which NaN fails, so NaN would come out of it unchanged.
    if (std::isnan (levelDb))
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, (levelDb - kBarBottomDb) / -kBarBottomDb);
}

//==================================================================================================
float shownPitch (float smoothedPitch, float currentPitch) noexcept
{
    // The choice is made before the upper limit is tested: a smoothed value of 1000 or more gives
    // 0 and does not fall back to currentPitch, while a NaN one does.
    const float pitch = smoothedPitch > 0.0f ? smoothedPitch : currentPitch;
    return pitch > 0.0f && pitch < kHighestPitch ? pitch : 0.0f;
}

PitchReading readPitch (float pitch) noexcept
{
    if (! (pitch > 0.0f && pitch < kHighestPitch))
        return {};

    PitchReading r;
    r.valid = true;
    // The limit above keeps this conversion within int. 69.4 gives note 69 and 40 cents, 68.9
    // gives note 69 and -10.
    r.note = juce::roundToInt (pitch);
    r.cents = juce::roundToInt ((pitch - (float) r.note) * 100.0f);
    return r;
}

const char* pitchClassName (int pitchClass) noexcept
{
    static constexpr const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // In C++ -1 % 12 is -1, so 12 is added and the sum reduced again, giving index 11, "B".
    return names[((pitchClass % 12) + 12) % 12];
}

juce::String pitchText (float pitch)
{
    const auto r = readPitch (pitch);

    if (! r.valid)
        return "--";

    auto text = juce::String (pitchClassName (r.note)) + juce::String (r.note / 12 - 1);

    if (r.cents > 0)
        text << " +" << r.cents << "c";
    else if (r.cents < 0)
        text << " " << r.cents << "c";

    return text;
}

// Cents of -50 to 50 become 14 to 114, inside the 128 steps between two notes, so different
// readings cannot share a key: 69.4 gives 69 * 128 + 104 = 8936. No valid reading reaches 0.
int pitchTextKey (float pitch) noexcept
{
    const auto r = readPitch (pitch);
    return r.valid ? r.note * 128 + (r.cents + 64) : 0;
}

bool cardLit (Card card, int tab) noexcept
{
    switch (card)
    {
        case audioCard: return tab == 1;
        case vowelCard: return tab == 4;
        case pitchCard: return tab == 3 || tab == 6;
    }

    return false;
}

// Lays the parts out from left to right, each capped by the width still left, so at a positive
// scale a narrow card gives empty rectangles, not negative ones. At scale 1 with a card 100 wide
// and a title of 30.2, 88 remain inside the padding; the gaps take 11 and 4, the title 31 + 4, and
// the value gets 38.
CardHeaderTextAreas cardHeaderTextAreas (Rect card, float scale, float titleTextWidth) noexcept
{
    const auto sc = [scale] (int length) { return (int) std::lround ((double) scale * (double) length); };
    const int x = card.getX(), y = card.getY(), headerHeight = std::max (0, sc (17)), pad = sc (6);
    const int titleText = std::isfinite (titleTextWidth) ? (int) std::ceil (std::max (0.0f, titleTextWidth)) : 0;

    int available = std::max (0, card.getWidth() - 2 * pad), textX = x + pad;
    int gap = std::min (available, sc (11));
    available -= gap;
    textX += gap;

    const int titleWidth = std::min (available, titleText + sc (4));
    const Rect title { textX, y, titleWidth, headerHeight };
    available -= titleWidth;
    gap = std::min (available, sc (4));
    textX += titleWidth + gap;
    available -= gap;
    return { title, { textX, y, available, headerHeight } };
}

AudioBodySplit splitAudioBody (Rect body, float scale) noexcept
{
    const auto sc = [scale] (int length) { return (int) std::lround ((double) scale * (double) length); };
    // Held to one pixel so that a small scale cannot make either vanish. At scale 1 a body under
    // 36 wide gets no bar.
    const int barWidth = std::max (1, sc (5)), gap = std::max (1, sc (4));

    // A well narrower than a few bars would show nothing readable: the bar gives way first.
    if (body.getWidth() < 4 * (barWidth + gap) || body.getHeight() < 1)
        return { body, {} };

    // removeFromRight shrinks well and returns the slice, so the bar has to be cut before the gap.
    auto well = body;
    const auto bar = well.removeFromRight (barWidth);
    well.removeFromRight (gap);
    return { well, bar };
}

Rect segmentBounds (Rect bounds, int index, int count) noexcept
{
    const int n = count < 2 ? 1 : count;
    const int w = bounds.getWidth();
    const int sw = w / n;
    const int width = index == n - 1 ? w - (n - 1) * sw : sw;
    return { bounds.getX() + index * sw, bounds.getY(), std::max (0, width), bounds.getHeight() };
}

//==================================================================================================
int waveformColumns (float width) noexcept
{
    if (! (width >= 1.0f))
        return 1;

    // Limited while still a float, since converting an infinite or huge float to int is undefined.
    return (int) std::min (width, (float) kMaxWaveformColumns);
}

int waveformWindow (double sampleRate) noexcept
{
    if (! (sampleRate > 0.0))
        return kUnknownRateWindow;

    // A rate of 200000 asks for 70000 samples and gets kMaxWaveformSamples; a rate of 4 gives 1.4,
    // cut to 1, and returns 0.
    const int window = (int) std::min (0.35 * sampleRate, (double) kMaxWaveformSamples);
    return window < 2 ? 0 : window;
}

int samplesPerColumn (int window, int columns) noexcept
{
    return std::max (1, window / std::max (1, columns));
}

void sortGateEvents (GateEvent* events, int count) noexcept
{
    for (int i = 1; i < count; ++i)
    {
        const auto e = events[i];
        int j = i;

        // Strictly greater, so events with equal times keep their order.
        for (; j > 0 && events[j - 1].time > e.time; --j)
            events[j] = events[j - 1];

        events[j] = e;
    }
}

bool gateOpenAtWindowStart (const GateEvent* sorted, int count, std::int64_t now, int window, bool noteHeldNow) noexcept
{
    bool open = noteHeldNow;
    const auto start = now - window;

    // Each event inside the window replaces the answer with the state before it: closed before a
    // start, open before an end or a switch. With a start at 600 and events "ended" at 700 and
    // "started" at 900, the walk gives closed, then open.
    for (int i = count; --i >= 0;)
        if (sorted[i].time > start)
            open = sorted[i].kind != gateStarted;

    return open;
}

void computeWaveformColumns (const float* samples, int window, int columns, const GateEvent* sorted, int count,
                             std::int64_t now, bool openAtStart, float* lows, float* highs, bool* open) noexcept
{
    const int k = samplesPerColumn (window, columns);
    const auto start = now - window;
    bool gate = openAtStart;
    int next = 0;

    // These are already part of openAtStart, which gateOpenAtWindowStart cuts off at the same
    // time.
    while (next < count && sorted[next].time <= start)
        ++next;

    for (int c = 0; c < columns; ++c)
    {
        const int from = std::min (c * k, window);
        const int to = std::min ((c + 1) * k, window);
        // Starting from 0 keeps the centre line in the span: samples from 0.2 to 0.5 give 0 and
        // 0.5.
        float lo = 0.0f, hi = 0.0f;

        for (int i = from; i < to; ++i)
        {
            const float s = samples[i];

            if (! std::isfinite (s))
                continue;

            lo = std::min (lo, std::max (s, -kSampleLimit));
            hi = std::max (hi, std::min (s, kSampleLimit));
        }

        // next carries over between columns, so each event is applied once. The column stores the
        // gate as it stands at its end.
        for (; next < count && sorted[next].time <= start + to; ++next)
            gate = sorted[next].kind != gateEnded;

        lows[c] = lo;
        highs[c] = hi;
        open[c] = gate;
    }
}

juce::Colour waveformColumnColour (float peak, bool gateOpen) noexcept
{
    static const juce::Colour green (0xff22c55e), lime (0xffa3e635), yellow (0xffeab308), red (0xffef4444),
        closedGrey (0xff8a94a6);
    const float p = std::isnan (peak) ? 0.0f : peak;

    juce::Colour c;

    // Each branch maps its own stretch of peaks to 0..1, so the colours meet at 0.6 and 0.85;
    // 0.725 is halfway from lime to yellow.
    if (p < 0.6f)
        c = green.interpolatedWith (lime, std::max (0.0f, p / 0.6f));
    else if (p < 0.85f)
        c = lime.interpolatedWith (yellow, (p - 0.6f) * 4.0f);
    else
        c = yellow.interpolatedWith (red, juce::jlimit (0.0f, 1.0f, (p - 0.85f) / 0.15f));

    return gateOpen ? c : c.interpolatedWith (closedGrey, 0.55f);
}

bool gateEventX (std::int64_t age, int window, float x, float width, float& eventX) noexcept
{
    if (window < 1 || age < 0 || age > window)
        return false;

    // With x 10, width 200 and window 400, age 100 lands at 210 - 50 = 160. eventX is left
    // untouched by the return above, so it counts only when the result is true.
    eventX = x + width - (float) age * (width / (float) window);
    return std::isfinite (eventX);
}

float gateLineOffset (float level, float amplitude) noexcept
{
    const float l = level > 0.0f ? std::min (level, 1.0f) : 0.0f;
    return l * amplitude;
}

float gateDashOpacity (float px, float x, float width, bool fromLeft) noexcept
{
    const float t = (px - x) / std::max (width, 1.0f);
    const float u = fromLeft ? 1.0f - t : t;
    // Counted from the dash's solid side: at 39 % of the width u is 0.61 and the opacity 0.19 /
    // 0.38 = 0.5.
    const float v = (u - 0.42f) / 0.38f;
    return v > 0.0f ? std::min (v, 1.0f) : 0.0f;
}
} // namespace panelreadouts
