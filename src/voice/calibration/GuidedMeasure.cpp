/*
 * Turns raw level and pitch readings into the settings of a guided calibration, and into the text
 * that reports them. Levels go through appendLevel into a trace, takeLevelDb reduces each trace to
 * one figure, and computeGates derives gain and gates from the room, quiet and loud figures. Pitch
 * runs through a PitchTakes that the caller owns: startPitchTake, then addPitchSpan and
 * countPitchTick per tick, then analyzePitchGlide, which needs both sides picked before it sets a
 * range. The rest formats results, appends the pitch log and checks the input device.
 */
#include "voice/calibration/GuidedMeasure.h"

#include <algorithm>
#include <cmath>

namespace guidedmeasure
{
namespace
{
constexpr float kSmallestLevel = 0.000001f;
/** Loud lands here through the gain trim: headroom above the loudest take for a louder night. */
constexpr float kLoudTargetDb = -6.0f;
constexpr float kGainLowestDb = -12.0f, kGainHighestDb = 48.0f;
/** A trim smaller than this is noise in the measurement, not worth moving the knob for. */
constexpr float kGainTrimToleranceDb = 0.5f;
constexpr float kGateUnderQuietDb = 8.0f, kGateAboveRoomDb = 10.0f;
constexpr float kOffAboveRoomPeakDb = 3.0f, kOffAboveRoomDb = 4.0f, kOffUnderOnDb = 6.0f, kOffGapDb = 2.0f;
constexpr float kRangeUnderQuietDb = 3.0f;
constexpr int kFewestPitchCounts = 7, kSteadyMass = 15, kLowestThreshold = 3, kThresholdDivisor = 6;
/** The walk towards a take's extreme stops at the fourth empty note in a row: a gap that wide is
    a different gesture, not the end of the same held note. */
constexpr int kEmptyNotesEndingWalk = 4;
/** Picks this close are the same note sung twice. */
constexpr int kSmallestSpan = 2;
constexpr float kTrustedBelow = 3.0f, kTrustedAbove = 5.0f;
const char* const kLineEnd = "\r\n";

float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

//==================================================================================================
juce::String noteName (int note)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const int n = juce::jlimit (0, kNotes - 1, note);
    return juce::String (names[n % 12]) + juce::String (n / 12);
}

int noteFrequency (int note)
{
    return juce::roundToInt (440.0 * std::pow (2.0, (note - 69) / 12.0));
}

float levelToDb (float level) noexcept
{
    // Infinity is treated as silence, not as a loud level, so a broken sample cannot raise a
    // take's reading.
    const float x = std::isfinite (level) ? std::max (level, kSmallestLevel) : kSmallestLevel;
    return std::max (20.0f * std::log10 (x), kLevelFloorDb);
}

void appendLevel (float* levels, int& count, float level) noexcept
{
    count = juce::jlimit (0, kTraceLength, count);

    if (count < kTraceLength)
    {
        levels[count++] = level;
        return;
    }

    std::copy (levels + 1, levels + kTraceLength, levels);
    levels[kTraceLength - 1] = level;
}

float largestLevel (const float* levels, int count) noexcept
{
    float largest = 0.0f;

    for (int i = 0; i < count; ++i)
        largest = std::max (largest, finiteOrZero (levels[i]));

    return largest;
}

float takeLevelDb (const float* levels, int count, bool roomTake) noexcept
{
    // -100 lies below the -90 floor of levelToDb, so a take without samples stays distinguishable
    // from a silent one.
    if (count <= 0 || levels == nullptr)
        return kNoSamplesDb;

    count = std::min (count, kTraceLength);

    if (! roomTake)
        return levelToDb (largestLevel (levels, count));

    double sum = 0.0;

    for (int i = 0; i < count; ++i)
        sum += finiteOrZero (levels[i]);

    // The mean is taken over linear levels and converted afterwards: 0.01 and 0.03 average to
    // 0.02, about -34 dB, where averaging the dB values would give about -35.2.
    return levelToDb ((float) (sum / count));
}

juce::String describeLevelTake (int take, const float* levels, int count)
{
    if (count <= 0)
        return "no signal";

    const float db = takeLevelDb (levels, count, take == 0);
    const char* what = take == 0 ? "room " : (take == 1 ? "quiet " : "loud ");
    return juce::String (what) + juce::String (db, 1) + " dB";
}

//==================================================================================================
float trimmedGainDb (float gainDb, float loudDb) noexcept
{
    // loudDb was measured with gainDb already applied, so only the distance to the target is
    // added: loud at -20 with a gain of 5 gives 19.
    return juce::jlimit (kGainLowestDb, kGainHighestDb, kLoudTargetDb - loudDb + gainDb);
}

float gateFromDb (float db) noexcept
{
    return db <= kNoSamplesDb ? 0.0f : std::pow (10.0f, db / 20.0f);
}

bool levelsUsable (const GateInputs& in) noexcept
{
    return std::isfinite (in.roomDb) && std::isfinite (in.quietDb) && std::isfinite (in.loudDb)
           && std::isfinite (in.roomPeakLevel) && in.quietDb > kLevelFloorDb && in.loudDb > kLevelFloorDb;
}

// Does no validity check of its own, so levelsUsable has to pass first, or a NaN level would flow
// into the gates.
GateResult computeGates (const GateInputs& in) noexcept
{
    GateResult r;
    r.roomDb = in.roomDb;
    r.quietDb = in.quietDb;
    r.loudDb = in.loudDb;
    r.newGainDb = in.gainDb;

    if (in.gainEnabled)
    {
        const float target = trimmedGainDb (in.gainDb, in.loudDb);
        // Taken after the limits, so the levels below move by what the knob can really give: loud
        // at -70 with gain 0 wants 64, gets 48, and then reads -22.
        const float shift = target - in.gainDb;

        if (std::abs (shift) > kGainTrimToleranceDb)
        {
            r.gainMoved = true;
            r.newGainDb = target;
            r.roomDb += shift;
            r.quietDb += shift;
            r.loudDb += shift;
        }
    }

    // With quiet at -40 and room at -60 this gives -48, clear of the -50 limit, and stays. With
    // room at -55 the limit is -45, so the midpoint -47.5 is taken.
    r.onDb = r.quietDb - kGateUnderQuietDb;

    // A quiet voice close to the room's noise: halfway between them keeps the room out and the
    // voice in, where 8 dB under the voice would open on the room.
    if (r.onDb < r.roomDb + kGateAboveRoomDb)
        r.onDb = (r.quietDb + r.roomDb) / 2.0f;

    const float roomPeakDb = levelToDb (in.roomPeakLevel);

    // Unless both gates share one value, the outer min has the last word: however high the three
    // candidates go, note-off ends at least 2 dB under note-on. With note-on at -48 and a highest
    // candidate of -47, it becomes -50.
    if (in.gateSame)
        r.offDb = r.onDb;
    else
        r.offDb = std::min (std::max ({ roomPeakDb + kOffAboveRoomPeakDb, r.roomDb + kOffAboveRoomDb, r.onDb - kOffUnderOnDb }),
                            r.onDb - kOffGapDb);

    r.gateOn = gateFromDb (r.onDb);
    r.gateOff = gateFromDb (r.offDb);
    r.floorDb = in.anchorQuiet ? r.onDb : r.quietDb - kRangeUnderQuietDb;
    return r;
}

juce::String gatesBannerText (const GateResult& r)
{
    // Halves away from zero: a gate at -42.5 dB reads -43, the side it really opens on.
    const auto whole = [] (float db) { return juce::String ((int) std::lround (db)); };
    return "Note starts at " + whole (r.onDb) + " dB, stops at " + whole (r.offDb) + " dB. Expression spans "
           + whole (r.floorDb) + " to 0 dB.";
}

//==================================================================================================
int pitchSide (int take) noexcept
{
    return take >= 1 ? 1 : 0;
}

// Leaves the captured range as it was; analyzePitchGlide rewrites it once both sides have a pick.
void startPitchTake (PitchTakes& p, int take) noexcept
{
    const int side = pitchSide (take);
    p.pitchRefusal.clear();
    p.pitchFrameTotal = 0;
    p.pitchHistogram[(size_t) side].fill (0);
    p.pickedNote[(size_t) side] = -1;
    p.pitchTicksLeft = kPitchTakeTicks;
    p.livePitchExtreme = 0.0f;
}

void addPitchSpan (PitchTakes& p, int take, float lowest, float highest) noexcept
{
    if (! (std::isfinite (lowest) && std::isfinite (highest) && lowest > 0.0f && highest > 0.0f))
        return;

    const float lo = std::min (lowest, highest), hi = std::max (lowest, highest);
    const int side = pitchSide (take);
    const int first = juce::jlimit (0, kNotes - 1, juce::roundToInt (lo));
    const int last = juce::jlimit (0, kNotes - 1, juce::roundToInt (hi));
    auto& bins = p.pitchHistogram[(size_t) side];

    // A tick spanning 59.6 to 62.2 adds one to notes 60, 61 and 62, so histogram totals count
    // notes crossed, not ticks.
    for (int n = first; n <= last; ++n)
        ++bins[(size_t) n];

    p.livePitchExtreme = side == 1 ? hi : lo;
}

bool countPitchTick (PitchTakes& p) noexcept
{
    // At zero it stays there and returns false, so true comes once per take, on the step from 1 to
    // 0.
    if (p.pitchTicksLeft <= 0)
        return false;

    return --p.pitchTicksLeft == 0;
}

void analyzePitchGlide (PitchTakes& p, int take)
{
    const int side = pitchSide (take);
    const auto& h = p.pitchHistogram[(size_t) side];

    p.pitchFrameTotal = 0;

    for (auto count : h)
        p.pitchFrameTotal += count;

    // Cleared before the checks, so an early return leaves this side unpicked and an older pick
    // cannot pair up with a refused take.
    p.pickedNote[(size_t) side] = -1;
    p.pitchRefusal.clear();

    if (p.pitchFrameTotal <= kFewestPitchCounts)
    {
        p.pitchRefusal = "no pitch heard - sing during the countdown";
        return;
    }

    // The strict comparison keeps the lowest of equally full notes, on both sides.
    int best = 0;

    for (int n = 1; n < kNotes; ++n)
        if (h[(size_t) n] > h[(size_t) best])
            best = n;

    // A voice wavering around a semitone border spreads one hold over neighbouring notes, so they
    // count too: 6 with 5 and 4 beside it makes 15, just enough.
    const int most = h[(size_t) best];
    const int mass = most + (best >= 1 ? h[(size_t) best - 1] : 0) + (best < kNotes - 1 ? h[(size_t) best + 1] : 0);

    if (mass < kSteadyMass)
    {
        p.pitchRefusal = side == 0 ? "hold the low note steadier" : "hold the high note steadier";
        return;
    }

    // The user was told to push towards the extreme: a note beyond the fullest one that still
    // held a fair share of it was reached and held, so it is the real end of the range.
    const int threshold = std::max (kLowestThreshold, most / kThresholdDivisor);
    // Say the low take is fullest at 60 with 30 counts, so the threshold is 5. Note 59 with 6
    // becomes the pick, 58 with 2 is stepped over, 57 with 5 becomes the pick, and four empty
    // notes from 56 to 53 end the walk.
    const int direction = side == 0 ? -1 : 1;
    int emptyRun = 0;

    for (int n = best + direction; n >= 0 && n < kNotes; n += direction)
    {
        const int count = h[(size_t) n];

        if (count >= threshold)
        {
            best = n;
            emptyRun = 0;
        }
        else if (count > 0)
        {
            // Too weak to be picked, yet still part of the gesture, so the walk goes on with a
            // fresh gap count.
            emptyRun = 0;
        }
        else if (++emptyRun >= kEmptyNotesEndingWalk)
        {
            break;
        }
    }

    p.pickedNote[(size_t) side] = best;

    if (p.pickedNote[0] < 0 || p.pickedNote[1] < 0)
        return;

    // Sorted because the LOWEST take may have landed above the HIGHEST one; that still makes a
    // range.
    const int lo = std::min (p.pickedNote[0], p.pickedNote[1]);
    const int hi = std::max (p.pickedNote[0], p.pickedNote[1]);

    // A distance of 2 semitones is refused, 3 is accepted.
    if (hi - lo > kSmallestSpan)
    {
        p.capturedPitchLo = (float) lo;
        p.capturedPitchHi = (float) hi;
    }
    else
    {
        p.pitchRefusal = "both notes were the same - redo the high one";
        p.capturedPitchLo = p.capturedPitchHi = 0.0f;
    }
}

juce::String describePitchTake (const PitchTakes& p, int take)
{
    // One refusal serves both takes and comes first, since after two equal notes a pick exists as
    // well.
    if (p.pitchRefusal.isNotEmpty())
        return p.pitchRefusal;

    const int note = p.pickedNote[(size_t) pitchSide (take)];

    if (note < 0)
        return "not captured";

    return noteName (note) + "   " + juce::String (noteFrequency (note)) + " Hz";
}

juce::String describePitchRange (float lo, float hi)
{
    if (! (lo < hi))
        return {};

    const int l = juce::roundToInt (lo), h = juce::roundToInt (hi);
    return juce::String (noteFrequency (l)) + "-" + juce::String (noteFrequency (h)) + " Hz   " + noteName (l) + "-"
           + noteName (h) + "   " + juce::String (h - l) + " st";
}

TrustedRange trustedRangeFrom (float capturedLo, float capturedHi) noexcept
{
    return { capturedLo - kTrustedBelow, capturedHi + kTrustedAbove };
}

juce::String rangeBannerText (const TrustedRange& r)
{
    return "Notes outside " + noteName ((int) r.lo) + " to " + noteName ((int) r.hi)
           + " are now treated as octave errors rather than notes.";
}

juce::String pitchCalibLogRecord (const PitchTakes& p, juce::int64 millisSince1970)
{
    juce::String s;
    s << kLineEnd << "--- glide " << millisSince1970 << "   ticks=" << 0 << "   frames=" << p.pitchFrameTotal
      << "   picked=" << juce::String (p.capturedPitchLo, 1) << ".." << juce::String (p.capturedPitchHi, 1) << kLineEnd;

    if (p.pitchRefusal.isNotEmpty())
        s << "  REFUSED: " << p.pitchRefusal << kLineEnd;

    s << "  seq:" << kLineEnd;

    for (int side = 0; side < 2; ++side)
    {
        const auto& h = p.pitchHistogram[(size_t) side];

        if (std::all_of (h.begin(), h.end(), [] (int c) { return c == 0; }))
            continue;

        s << (side == 0 ? "  [LOW]" : "  [HIGH]") << kLineEnd;

        for (int n = 0; n < kNotes; ++n)
            if (h[(size_t) n] != 0)
                s << "    " << noteName (n) << " (" << noteFrequency (n) << " Hz)  " << h[(size_t) n] << kLineEnd;
    }

    return s;
}

bool appendToLog (const juce::File& file, const juce::String& text)
{
    if (file == juce::File())
        return false;

    // The result is not looked at: if the folder cannot be made, opening the stream fails and is
    // reported.
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    // A stream on an existing file starts at its end: the log grows record by record.
    out.writeText (text, false, false, nullptr);
    // Text can still sit in the stream's buffer; flushing first lets the status include a failed
    // disk write.
    out.flush();
    return out.getStatus().wasOk();
}

//==================================================================================================
juce::String platformLowLatencyType()
{
    // Made once: the voice panel's tick asks for it thirty times a second.
#if JUCE_WINDOWS
    static const juce::String type ("ASIO");
#elif JUCE_LINUX || JUCE_BSD
    static const juce::String type ("JACK");
#else
    static const juce::String type ("CoreAudio");
#endif
    return type;
}

InputCheck checkInputDevice (const InputCheckInputs& in)
{
    // The checks run in order and the first hit wins, so a loaded file hides device and bus
    // problems alike.
    if (in.fileMode)
        return { "Measuring the loaded FILE, not your mic - the room step needs your room. Switch to MIC above.", kCheckWarning };

    if (in.standalone)
    {
        if (! in.deviceOpen)
            return { "No input device. Choose your mic with the button above before measuring.", kCheckError };

        if (in.deviceType == in.lowLatencyType)
            return {};

        const auto name = in.setupInputName.isNotEmpty() ? in.setupInputName : in.deviceName;
        const bool vowelSound = juce::String ("AEIOU").containsChar (in.lowLatencyType[0]);
        return { "Measuring " + name + ". " + (vowelSound ? "An " : "A ") + in.lowLatencyType
                     + " device gives the lowest delay - change it above.",
                 kCheckWarning };
    }

    if (in.busAlive)
        return {};

    const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 7, in.busIndex)));
    return { "No audio yet - put Norvalento Audio Send on your mic track and set it to bus " + letter + ".", kCheckError };
}
} // namespace guidedmeasure
