/*
 * Turns a grid of magnitudes, columns in time by bins in pitch, into note segments with pitch
 * curves, and those segments into notes. The full scan finds peaks in a column, scores them by
 * their harmonics, links the chosen pitches into tracks from column to column, then corrects,
 * splits and smooths the finished tracks. The guided scan builds one track along a given path
 * instead and shares the splitting and smoothing. ScanAnalyser computes its column counts,
 * harmonic tables and optional column weights once in its constructor, and the later steps only
 * read them. Tracks hold one pitch and one strength per column, with strength 0 where nothing was
 * heard.
 */
#include "voice/SpectralScan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/** At most this many peaks per column are scored. */
constexpr size_t kMaxScanPeaks = 24;
/** Semitones from a sub-octave to its third harmonic (the fifth above the octave). */
constexpr double kTwelfthSemitones = 19.02;
/** A track's energy an octave away must beat its own by this much to move it there. */
constexpr double kOctaveEnergyRatio = 1.6;
/** A pitch change starts where it has left its old level by this share of the split size. */
constexpr double kStepStartShare = 0.25;
/** Confidence under which a note is tinted as doubtful. */
constexpr double kWeakConfidence = 0.1;
constexpr juce::uint32 kWeakColourA = 0x80F59E0B;
constexpr juce::uint32 kWeakColourB = 0x80D97706;

/** The median of v over the window of half-width half around each index (the element at half
    the count of the sorted window). */
std::vector<double> runningMedian (const std::vector<double>& v, int half)
{
    // The window is cut off at both ends of v, so it can hold an even count there; the element
    // taken is then the upper of the two middle ones. With half 1, index 0 sees two values and
    // gets the larger.
    const auto n = (int) v.size();
    std::vector<double> out ((size_t) n);
    std::vector<double> window;
    window.reserve ((size_t) (2 * half + 1));

    for (int i = 0; i < n; ++i)
    {
        // A fresh copy for each index, because nth_element reorders the window and v has to stay
        // in column order.
        window.assign (v.begin() + std::max (0, i - half), v.begin() + std::min (n - 1, i + half) + 1);
        const auto middle = window.begin() + (std::ptrdiff_t) (window.size() / 2);
        std::nth_element (window.begin(), middle, window.end());
        out[(size_t) i] = *middle;
    }

    return out;
}

double rangeOf (const std::vector<double>& v, int from, int to)  // to exclusive
{
    // The starting values are the wrong way round so that the first element replaces both. An
    // empty range would give minus infinity, which passes as steady, so splitTrack calls this with
    // two columns or more.
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    for (int i = from; i < to; ++i)
    {
        lo = std::min (lo, v[(size_t) i]);
        hi = std::max (hi, v[(size_t) i]);
    }
    return hi - lo;
}

int velocityAt (const AudioScanSettings& s, double t)
{
    // Callers may pass t outside 0..1. With velocities 40 to 120, t = 0.5 gives 80 and t = 1.7
    // gives 120.
    t = juce::jlimit (0.0, 1.0, t);
    return (int) std::lround (s.minVelocity + (s.maxVelocity - s.minVelocity) * t);
}

/** Vertical-distance Douglas-Peucker between two marked points. */
void markCurve (const std::vector<AudioScanPoint>& p, std::vector<bool>& keep, int a, int b, double tolerance)
{
    // Neighbours have nothing between them, which ends the recursion. The caller marks a and b
    // itself, since only points strictly between them are marked here.
    if (b - a < 2)
        return;

    const double span = p[(size_t) b].time - p[(size_t) a].time;
    double worst = -1.0;
    int at = -1;

    for (int i = a + 1; i < b; ++i)
    {
        // Two ends at practically the same time have no slope to divide by, so the line is taken
        // as flat at a's value.
        const double line = std::abs (span) < 1e-12
                              ? p[(size_t) a].value
                              : p[(size_t) a].value + (p[(size_t) b].value - p[(size_t) a].value) * (p[(size_t) i].time - p[(size_t) a].time) / span;
        const double d = std::abs (p[(size_t) i].value - line);
        // The strict comparison keeps the earliest of equally distant points. Starting from -1,
        // even a distance of 0 sets the index.
        if (d > worst)
        {
            worst = d;
            at = i;
        }
    }

    // The farthest point becomes an end of both halves, so each half is shorter than the range it
    // came from and is measured against its own line.
    if (worst > tolerance)
    {
        keep[(size_t) at] = true;
        markCurve (p, keep, a, at, tolerance);
        markCurve (p, keep, at, b, tolerance);
    }
}

// Carries the tracks over one column, and has to be called for each column in order, also with no
// candidates, because that is how gaps are counted. Tracks choose first, in order of age, and each
// takes the nearest free candidate; what is left may start new tracks. Tracks that end move to
// finished if they are confirmed and long enough, and are dropped otherwise.
void advanceTracks (const ScanAnalyser& an, int column, std::vector<PitchCandidate> candidates,
                    std::vector<ScanTrack>& active, std::vector<ScanTrack>& finished)
{
    const auto& s = an.settings;
    std::vector<bool> taken (candidates.size(), false);

    for (auto& track : active)
    {
        const double last = track.pitches.back();
        // The allowed jump grows with the columns missed: at 80 cents and a gap of 2 the track
        // reaches 0.8 * 3 = 2.4 semitones. A candidate exactly at the limit is not taken.
        const double reach = s.maxJumpCents / 100.0 * (track.gap + 1);
        int best = -1;
        double bestDistance = reach;

        for (size_t i = 0; i < candidates.size(); ++i)
        {
            const double d = std::abs (candidates[i].pitch - last);
            if (! taken[i] && d < bestDistance)
            {
                bestDistance = d;
                best = (int) i;
            }
        }

        if (best < 0)
        {
            ++track.gap;
            continue;
        }

        taken[(size_t) best] = true;
        const auto& found = candidates[(size_t) best];

        // Fills the missed columns with a straight line, so that entry i stays the pitch of column
        // startColumn + i. From 60 to 63 over a gap of 2 this adds 61 and 62. Strength 0 marks
        // them as not heard.
        for (int g = 1; g <= track.gap; ++g)
        {
            track.pitches.push_back (last + (found.pitch - last) * g / (track.gap + 1));
            track.strengths.push_back (0.0f);
        }

        track.gap = 0;
        track.pitches.push_back (found.pitch);
        track.strengths.push_back (found.strength);
        // Filled columns do not count as hits; only columns with a candidate of their own bring a
        // track closer to being confirmed.
        if (++track.hits >= s.confirmColumns)
            track.confirmed = true;
    }

    // Runs backwards, so erasing an entry does not shift those still to be visited, and the older
    // tracks stay in front.
    for (int i = (int) active.size() - 1; i >= 0; --i)
    {
        auto& track = active[(size_t) i];
        if (track.gap <= an.maxGapColumns)
            continue;

        // A gap is written into the track only when the pitch returns, so the length tested here
        // ends at the last column heard.
        if (track.confirmed && (int) track.pitches.size() >= an.minNoteColumns)
            finished.push_back (std::move (track));

        active.erase (active.begin() + i);
    }

    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // Starting a track takes 1.5 times the strength that continuing one does: with a floor of
        // 0.1, a candidate of 0.12 can extend a track but not open one.
        if (taken[i] || candidates[i].strength < 1.5f * s.salienceFloor)
            continue;

        // A track still waiting in a gap counts as active too, so a distant new pitch has to wait
        // until the old track has run out.
        if (s.monophonic && ! active.empty())
            break;

        ScanTrack track;
        track.startColumn = column;
        track.pitches.push_back (candidates[i].pitch);
        track.strengths.push_back (candidates[i].strength);
        track.hits = 1;
        active.push_back (std::move (track));
    }
}

/** Moves a track by an octave when the energy there is well above its own. */
void correctOctave (const ScanAnalyser& an, ScanTrack& track)
{
    const auto& in = an.input;

    // Mean magnitude along the track's own line, shifted by offset semitones. Columns where the
    // shifted line leaves the grid are left out of the mean, and a line wholly outside gives 0.
    const auto meanAlong = [&] (double offset) {
        double sum = 0.0;
        int count = 0;
        for (size_t i = 0; i < track.pitches.size(); ++i)
        {
            const double bin = in.pitchToBin (track.pitches[i] + offset);
            if (bin < 0.0 || bin >= in.binCount)
                continue;
            sum += in.sampleLinear (track.startColumn + (int) i, bin);
            ++count;
        }
        return count > 0 ? sum / count : 0.0;
    };

    const double m0 = meanAlong (0.0);
    double best = m0, bestOffset = 0.0;

    for (const double offset : { -12.0, 12.0 })
    {
        if (const double m = meanAlong (offset); m > best)
        {
            best = m;
            bestOffset = offset;
        }
    }

    // With 0.10 along the track, an octave needs more than 0.16, and more than the peak floor, to
    // win. The whole track moves by the same amount, so its shape is kept.
    if (bestOffset != 0.0 && best > kOctaveEnergyRatio * m0 && best > an.settings.peakFloor)
        for (auto& p : track.pitches)
            p += bestOffset;
}
} // namespace

//==================================================================================================
float MagnitudeGrid::sampleLinear (int column, double bin) const noexcept
{
    // Only the column is checked here; both bins are read through at. Bin 10.25 gives three
    // quarters of bin 10 and one quarter of bin 11.
    if (magnitudes == nullptr || column < 0 || column >= columnCount)
        return 0.0f;

    // floor rather than a cast, so that the fraction stays within 0..1 for negative bins as well.
    const int i = (int) std::floor (bin);
    const auto f = (float) (bin - i);
    return (1.0f - f) * at (column, i) + f * at (column, i + 1);
}

//==================================================================================================
ScanAnalyser::ScanAnalyser (const AudioScanInput& in, const AudioScanSettings& s, bool withColumnWeights)
    : input (in), settings (s)
{
    // A span or tempo that is not positive gives columns no duration: every count is 1, never an
    // infinite value cast to int.
    const double span = in.endBeat - in.startBeat;
    // Beats per column times seconds per beat: 8 beats over 400 columns at 120 bpm is 0.02 * 0.5 =
    // 0.01 seconds. It has to be set before the counts below, which columnsFor derives from it.
    if (in.columnCount > 0 && span > 0.0 && in.tempoBpm > 0.0)
        columnSeconds = span / in.columnCount * 60.0 / in.tempoBpm;

    maxGapColumns = columnsFor (s.maxGapMs);
    minNoteColumns = columnsFor (s.minNoteMs);
    // Setting the lowest bit makes the count odd, so the median window has equal sides: 6 columns
    // become 7, three on each side of the centre.
    medianColumns = columnsFor (s.medianMs) | 1;

    for (int h = 1; h <= s.harmonics; ++h)
    {
        // Distance in bins from a fundamental to its harmonic h. At 3 bins per semitone the first
        // three are 0, 36 and about 57.06. They rise with h, which lets harmonicSalience stop at
        // the first one beyond the grid.
        harmonicOffsets.push_back (12.0 * std::log2 ((double) h) * in.binsPerSemitone);
        harmonicWeights.push_back (1.0 / std::pow ((double) h, s.harmonicPower));
    }

    // Comes last because the weights depend on minNoteColumns. Without them weightOf gives 1 for
    // each column.
    if (withColumnWeights && in.columnPeaks != nullptr && in.columnCount > 0)
        makeColumnWeights();
}

int ScanAnalyser::columnsFor (double ms) const noexcept
{
    // Written as a negation so that a NaN duration ends here too.
    if (! (columnSeconds > 0.0))
        return 1;

    // At 0.01 seconds per column, 52 ms gives 5 columns, and 3 ms rounds to 0 and is raised to 1.
    // The bound is tested on the double, before the cast to int.
    const double columns = ms * 0.001 / columnSeconds;
    if (! std::isfinite (columns) || columns > (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    return std::max (1, (int) std::lround (columns));
}

void ScanAnalyser::makeColumnWeights()
{
    // Gives each column a weight from 0 to 1 by its loudness relative to the loud parts of this
    // input, so that strengths in near silence fall under the salience floor.
    const int n = input.columnCount;
    std::vector<float> sorted (input.columnPeaks, input.columnPeaks + n);
    std::sort (sorted.begin(), sorted.end());
    // The 95th percentile instead of the maximum, so a single click does not set the scale; for
    // 200 columns it is the sorted entry 189. Columns from an eighth of it upwards get full
    // weight, and a sixteenth gives 0.5 squared, 0.25. The lower bound keeps silent input from
    // dividing by zero.
    const float p95 = sorted[(size_t) ((n - 1) * 95 / 100)];
    const double ref = std::max (1e-12, (double) p95 * 0.125);

    columnWeights.resize ((size_t) n);
    std::vector<bool> tonal ((size_t) n);

    for (int c = 0; c < n; ++c)
    {
        const double w = std::min ((double) input.columnPeaks[c] / ref, 1.0);
        columnWeights[(size_t) c] = (float) (w * w);
        // Half the flatness limit the scan itself uses, so only clearly tonal columns count, and
        // only those above 0.3 percent of the loud level.
        tonal[(size_t) c] = spectralFlatness (c) < settings.maxFlatness / 2.0 && input.columnPeaks[c] > p95 * 0.003f;
    }

    // A vote of three smooths the tonal marks, so one noisy column does not break a held note.
    auto voted = tonal;
    // Reads the unsmoothed marks, so one vote does not influence the next. The first and last
    // column have one neighbour only and keep their own mark.
    for (int c = 1; c < n - 1; ++c)
        voted[(size_t) c] = (int) tonal[(size_t) c - 1] + (int) tonal[(size_t) c] + (int) tonal[(size_t) c + 1] >= 2;

    // Long tonal runs keep at least half weight: a quiet held note is still a note.
    const int minRun = std::max (3, minNoteColumns / 2);
    for (int c = 0; c < n;)
    {
        if (! voted[(size_t) c])
        {
            ++c;
            continue;
        }

        int end = c;
        while (end < n && voted[(size_t) end])
            ++end;

        // Shorter runs keep their loudness weight. The maximum only raises: a column already at
        // 0.8 stays there.
        if (end - c >= minRun)
            for (int i = c; i < end; ++i)
                columnWeights[(size_t) i] = std::max (columnWeights[(size_t) i], 0.5f);

        c = end;
    }
}

double ScanAnalyser::spectralFlatness (int column) const noexcept
{
    // The geometric mean of the bins divided by their arithmetic mean: 1 when all are equal, near
    // 0 when a few bins stand out. Magnitudes 1 and 4 give 2 / 2.5 = 0.8. With no bins it answers
    // 1, as for noise.
    const int bins = input.binCount;
    if (bins <= 0 || input.magnitudes == nullptr)
        return 1.0;

    const float* col = input.magnitudes + (size_t) column * (size_t) bins;
    double logSum = 0.0, sum = 0.0, product = 1.0;

    // The logarithm of a product of up to 16 values (each at least 1e-9, so the product stays
    // far above the smallest double): one logarithm per 16 bins instead of one per bin, since
    // the guided scan measures every column on every drag step.
    for (int b = 0; b < bins; ++b)
    {
        const double m = std::max (1e-9, (double) col[b]);
        product *= m;
        sum += m;

        if ((b & 15) == 15)
        {
            logSum += std::log (product);
            product = 1.0;
        }
    }
    // Adds the bins after the last full group of 16. When there are none, the product is 1 and
    // adds 0.
    logSum += std::log (product);

    if (! (sum > 0.0))
        return 1.0;

    return std::exp (logSum / bins) / (sum / bins);
}

std::vector<SpectralPeak> ScanAnalyser::findPeaks (int column) const
{
    std::vector<SpectralPeak> all;
    const float* col = input.magnitudes + (size_t) column * (size_t) input.binCount;

    // The outermost bins are left out, since a peak is compared with both its neighbours.
    for (int i = 1; i < input.binCount - 1; ++i)
    {
        const float m = col[i];
        // At least the left neighbour but strictly above the right one, so a flat top counts once,
        // at its last bin.
        if (m < settings.peakFloor || m < col[i - 1] || ! (m > col[i + 1]))
            continue;

        // Places the peak between bins by a parabola through the three log magnitudes. Logs of 0,
        // 1 and 0.5 give d = -1.5 and an offset of +0.17, towards the stronger neighbour. When d
        // is almost 0 there is no clear top, and the peak stays on its bin.
        const double a = std::log (std::max (1e-9, (double) col[i - 1]));
        const double b = std::log (std::max (1e-9, (double) m));
        const double c = std::log (std::max (1e-9, (double) col[i + 1]));
        const double d = a - 2.0 * b + c;
        const double offset = std::abs (d) > 1e-12 ? juce::jlimit (-0.5, 0.5, (a - c) * 0.5 / d) : 0.0;
        all.push_back ({ i + offset, m });
    }

    std::sort (all.begin(), all.end(), [] (const auto& x, const auto& y) { return x.magnitude > y.magnitude; });

    // Strongest first, at most one per semitone.
    const auto spacing = (double) (int) input.binsPerSemitone;
    std::vector<SpectralPeak> taken;
    for (const auto& p : all)
    {
        if (taken.size() >= kMaxScanPeaks)
            break;

        // Spacing is the whole number of bins in a semitone. As the list runs from strong to weak,
        // a crowded peak gives way to a stronger one already taken.
        const bool crowded = std::any_of (taken.begin(), taken.end(),
                                          [&] (const auto& t) { return std::abs (t.bin - p.bin) < spacing; });
        if (! crowded)
            taken.push_back (p);
    }

    // Back in order of pitch. The pickers replace their best peak only by a strictly stronger one,
    // so between equals the lower pitch wins.
    std::sort (taken.begin(), taken.end(), [] (const auto& x, const auto& y) { return x.bin < y.bin; });
    return taken;
}

double ScanAnalyser::harmonicSalience (int column, double bin) const noexcept
{
    // The weighted mean magnitude at the pitch and its harmonics. Dividing by only the weights
    // that were used keeps a high pitch, whose upper harmonics lie beyond the grid, comparable
    // with a low one. Weights 1, 0.5 and 0.33 on magnitudes 0.6, 0.4 and 0 give 0.8 / 1.83, about
    // 0.44.
    double sum = 0.0, weights = 0.0;

    for (size_t h = 0; h < harmonicOffsets.size(); ++h)
    {
        const double at = bin + harmonicOffsets[h];
        if (at >= input.binCount)
            break;

        sum += harmonicWeights[h] * input.sampleLinear (column, at);
        weights += harmonicWeights[h];
    }

    return weights > 0.0 ? sum / weights : 0.0;
}

float ScanAnalyser::weightOf (int column) const noexcept
{
    return columnWeights.empty() ? 1.0f : columnWeights[(size_t) column];
}

bool ScanAnalyser::isPossibleOvertone (int column, double bin, double strength) const noexcept
{
    // Asks whether the peak could be the second harmonic of a note an octave lower. That note
    // needs enough salience relative to the peak and some energy at its own fundamental.
    const double below = bin - 12.0 * input.binsPerSemitone;
    if (below < 0.0)
        return false;

    const double half = settings.peakFloor / 2.0;
    if (! (harmonicSalience (column, below) > strength * settings.octaveRatio) || ! (input.sampleLinear (column, below) > half))
        return false;

    // The third harmonic of the lower note is not a harmonic of the peak itself, so energy there
    // speaks for the lower note. If it lies beyond the grid, the first two signs decide alone.
    const double twelfth = below + kTwelfthSemitones * input.binsPerSemitone;
    return twelfth >= input.binCount || input.sampleLinear (column, twelfth) > half;
}

std::optional<PitchCandidate> ScanAnalyser::pickMonoPitch (int column, const std::vector<SpectralPeak>& peaks) const
{
    // The strongest peak is kept separately for those that stand on their own and those that may
    // be overtones, because the two are weighed against each other afterwards.
    std::optional<std::pair<double, double>> plain, overtone;  // (bin, strength)
    const double weight = weightOf (column);

    for (const auto& p : peaks)
    {
        const double s = weight * harmonicSalience (column, p.bin);
        if (s < settings.salienceFloor)
            continue;

        auto& group = isPossibleOvertone (column, p.bin, s) ? overtone : plain;
        if (! group.has_value() || s > group->second)
            group = std::make_pair (p.bin, s);
    }

    std::optional<std::pair<double, double>> winner;
    // A possible overtone has to be more than 2.5 times as strong to win: 0.5 counts as 0.2, which
    // beats a plain 0.15 but not 0.25. When only one group has a peak, that peak is used.
    if (plain && overtone)
        winner = 0.4 * overtone->second > plain->second ? overtone : plain;
    else
        winner = plain ? plain : overtone;

    if (! winner)
        return std::nullopt;

    return PitchCandidate { input.binToPitch (winner->first), (float) winner->second };
}

std::vector<PitchCandidate> ScanAnalyser::pickPolyPitches (int column, const std::vector<SpectralPeak>& peaks) const
{
    std::vector<PitchCandidate> picked;
    std::vector<bool> taken (peaks.size(), false);
    std::vector<double> strengths (peaks.size());
    const double weight = weightOf (column);

    for (size_t i = 0; i < peaks.size(); ++i)
        strengths[i] = weight * harmonicSalience (column, peaks[i].bin);

    // The tolerance in bins: 50 cents at 3 bins per semitone is 1.5.
    const double tolerance = settings.harmonicToleranceCents / 100.0 * input.binsPerSemitone;

    // Each pass takes the strongest peak left, so the result runs from strong to weak and holds at
    // most maxVoices pitches. The strengths are not recomputed between passes; a pick only removes
    // peaks.
    for (int pass = 0; pass < settings.maxVoices; ++pass)
    {
        int best = -1;
        for (size_t i = 0; i < peaks.size(); ++i)
        {
            if (taken[i] || ! (strengths[i] > settings.salienceFloor) || (best >= 0 && ! (strengths[i] > strengths[(size_t) best])))
                continue;
            // Unlike the single-voice picker, a possible overtone is passed over even when nothing
            // else is left.
            if (isPossibleOvertone (column, peaks[i].bin, strengths[i]))
                continue;
            best = (int) i;
        }

        if (best < 0)
            break;

        const double x = peaks[(size_t) best].bin;
        picked.push_back ({ input.binToPitch (x), (float) strengths[(size_t) best] });
        taken[(size_t) best] = true;

        // The picked pitch's own harmonics are part of it, not voices of their own.
        for (size_t i = 0; i < peaks.size(); ++i)
            for (const double offset : harmonicOffsets)
                if (! taken[i] && std::abs (peaks[i].bin - (x + offset)) <= tolerance)
                    taken[i] = true;
    }

    return picked;
}

std::vector<ScanTrackPiece> ScanAnalyser::splitTrack (const ScanTrack& track) const
{
    // Cuts a track where its pitch steps from one steady level to another. The steps are sought in
    // the median-filtered copy s, while the pieces take the unfiltered pitches, which
    // segmentFromTrackPiece smooths itself.
    const auto& p = track.pitches;
    const auto n = (int) p.size();
    const auto s = runningMedian (p, medianColumns / 2);
    // a is the split size in semitones, B the longest a change may take and C how long the pitch
    // is checked on each side, both in columns. A side is steady while its range stays under 1.2
    // split sizes, which leaves room for vibrato.
    const double a = settings.splitCents / 100.0;
    const int B = columnsFor (settings.maxTransitionMs);
    const int C = columnsFor (settings.stableMs);
    const double steady = 2.0 * 0.6 * a;
    std::vector<int> splits;

    for (int i = 0; i <= n - 2;)
    {
        // Extends the window while the pitch stays within a split size of its start. With B = 5
        // and a step from 60 to 62 at column 13, the step is first seen from i = 8: j stops at 12,
        // and 5 columns are still within B.
        int j = i;
        while (j < n - 1 && std::abs (s[(size_t) j + 1] - s[(size_t) i]) < a && j - i < B)
            ++j;

        const bool step = std::abs (s[(size_t) std::min (n - 1, j + 1)] - s[(size_t) i]) >= a && j - i + 1 <= B;

        if (step)
        {
            // The change ends where the pitch stops moving: a step the tracker bridged across a
            // few columns is a ramp, and the new note's steadiness is judged after it.
            int to = std::min (n - 1, j + 1);
            while (to + 1 < n && to - i < B && std::abs (s[(size_t) to + 1] - s[(size_t) to]) >= a * kStepStartShare)
                ++to;

            // The left side ends before i and the right side starts at the end of the change, so
            // the movement itself is in neither. A side with fewer than two columns, at an end of
            // the track, counts as steady.
            const int beforeFrom = std::max (0, i - C), afterTo = std::min (n, to + C + 1);
            const bool beforeSteady = i - beforeFrom < 2 || rangeOf (s, beforeFrom, i) < steady;
            const bool afterSteady = afterTo - to < 2 || rangeOf (s, to, afterTo) < steady;

            if (beforeSteady && afterSteady)
            {
                // The window [i, j] reaches back up to a whole transition time before the step;
                // the change itself begins where the pitch first leaves its old level, so an
                // instant step is cut where it happens rather than half a window early.
                int from = i;
                while (from < j && std::abs (s[(size_t) from + 1] - s[(size_t) i]) < a * kStepStartShare)
                    ++from;

                // The middle of the change, rounded up. In the example from = 12 and to = 13 give
                // 12 + 0 + 1 = 13, the first column of the new pitch; a ramp from 10 to 13 is cut
                // at 12.
                splits.push_back (from + (to - from) / 2 + ((to - from) % 2));
                // Goes on behind the change, so the same step is not found again from a later
                // start.
                i = std::max (j, to - 1) + 1;
                continue;
            }
        }

        ++i;
    }

    if (settings.splitOnSemitone)
    {
        for (int i = 1; i < n; ++i)
        {
            // Compares the nearest semitones: 60.4 to 60.6 is a change from 60 to 61. The distance
            // of C columns from the latest split keeps a pitch wavering on the border from being
            // cut at each crossing.
            const bool changed = std::floor (s[(size_t) i - 1] + 0.5) != std::floor (s[(size_t) i] + 0.5);
            if (changed && (splits.empty() || i >= splits.back() + C))
                splits.push_back (i);
        }
    }

    std::sort (splits.begin(), splits.end());
    splits.erase (std::unique (splits.begin(), splits.end()), splits.end());

    std::vector<ScanTrackPiece> pieces;
    int from = 0;
    // The track's end acts as a final split and closes the last piece.
    splits.push_back (n);

    for (const int to : splits)
    {
        // A piece that is too short is left out rather than joined to a neighbour; the next one
        // still starts at its own split.
        if (to - from >= minNoteColumns)
        {
            ScanTrackPiece piece;
            piece.startColumn = track.startColumn + from;
            piece.pitches.assign (p.begin() + from, p.begin() + to);
            piece.strengths.assign (track.strengths.begin() + from, track.strengths.begin() + to);
            pieces.push_back (std::move (piece));
        }
        from = std::max (from, to);
    }

    // When no piece is long enough the track stays whole, so the result is never empty.
    if (pieces.empty())
        pieces.push_back ({ track.startColumn, p, track.strengths });

    return pieces;
}

AudioScanSegment ScanAnalyser::segmentFromTrackPiece (const ScanTrackPiece& piece) const
{
    const auto n = (int) piece.pitches.size();
    auto smooth = piece.pitches;

    // Up to four columns are used as they are, as the filters would blur most of so short a piece.
    if (n > 4)
    {
        // Lone outliers take the local median; then a light median and a 1-2-1 pass.
        const auto wide = runningMedian (smooth, 2);
        for (int i = 0; i < n; ++i)
            if (std::abs (smooth[(size_t) i] - wide[(size_t) i]) > 0.7)
                smooth[(size_t) i] = wide[(size_t) i];

        smooth = runningMedian (smooth, 1);
        // The pass reads this copy, because reading smooth itself would mix in values already
        // changed. 60, 60, 61 gives 60.25 in the middle; the two ends keep their values.
        const auto before = smooth;
        for (int i = 1; i < n - 1; ++i)
            smooth[(size_t) i] = 0.25 * before[(size_t) i - 1] + 0.5 * before[(size_t) i] + 0.25 * before[(size_t) i + 1];
    }

    AudioScanSegment seg;
    if (n == 0)
        return seg;

    double reference = 0.0;
    // The pitch that names the note: its first column, a column shortly after the start (or the
    // last one in a short piece), or the median of the whole piece.
    switch (settings.notePitchMode)
    {
        case 1:  reference = smooth.front(); break;
        case 2:  reference = smooth[(size_t) std::min (medianColumns, n - 1)]; break;
        default:
        {
            auto sorted = smooth;
            std::nth_element (sorted.begin(), sorted.begin() + n / 2, sorted.end());
            reference = sorted[(size_t) n / 2];
            break;
        }
    }

    // The curve is stored relative to this number, so rounding and clamping lose no pitch: 60.3
    // becomes note 60 with a point at 0.3.
    seg.noteNumber = juce::jlimit (0, 127, (int) std::lround (reference));

    const double bpc = input.beatsPerColumn();
    // The note runs from the centre of its first column to the centre of its last, matching point
    // times 0 and 1. Five columns of 0.02 beats from column 10 start at 0.21 and last 0.08. A
    // single column would have no length, so it gets one column's.
    seg.startBeat = input.startBeat + (piece.startColumn + 0.5) * bpc;
    seg.lengthBeats = std::max (bpc, input.startBeat + (piece.startColumn + n - 1 + 0.5) * bpc - seg.startBeat);

    double sum = 0.0;
    // Bridged columns add 0 but still count in n, so a note with gaps ends up less confident.
    for (const auto st : piece.strengths)
        sum += st;
    seg.confidence = sum / n;

    std::vector<AudioScanPoint> all ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        all[(size_t) i].time = n < 2 ? 0.0 : (double) i / (n - 1);
        all[(size_t) i].value = smooth[(size_t) i] - seg.noteNumber;
    }

    std::vector<bool> keep ((size_t) n, false);
    keep.front() = keep.back() = true;
    markCurve (all, keep, 0, n - 1, settings.curveToleranceCents / 100.0);

    for (int i = 0; i < n; ++i)
        if (keep[(size_t) i])
            seg.points.push_back (all[(size_t) i]);

    // Runs after the thinning and needs the full list as well, to check the curves against the
    // pitches that were dropped.
    if (settings.smoothCurves && seg.points.size() > 2)
        fitScanCurveHandles (seg.points, all, settings.curveFitCents / 100.0);

    return seg;
}

//==================================================================================================
void fitScanCurveHandles (std::vector<AudioScanPoint>& pts, const std::vector<AudioScanPoint>& unreduced, double tolerance)
{
    const auto n = (int) pts.size();
    if (n == 0)
        return;

    // The slope at each point runs from its previous to its next neighbour; the end points use
    // their single one. Values 0, 1, 3 at times 0, 0.5, 1 give slopes 2, 3 and 4.
    std::vector<double> slopes ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        const auto& before = pts[(size_t) std::max (0, k - 1)];
        const auto& after = pts[(size_t) std::min (n - 1, k + 1)];
        const double span = after.time - before.time;
        slopes[(size_t) k] = span > 1e-12 ? (after.value - before.value) / span : 0.0;
    }

    for (int k = 0; k < n; ++k)
    {
        // Handles are offsets from their point, a third of the way to the neighbour in time. With
        // the slope 3 above, the middle point's outgoing handle is 0.17 in time and 0.5 in value.
        auto& p = pts[(size_t) k];
        p.hasHandles = true;
        p.handleInX = k > 0 ? -(p.time - pts[(size_t) k - 1].time) / 3.0 : 0.0;
        p.handleInY = p.handleInX * slopes[(size_t) k];
        p.handleOutX = k < n - 1 ? (pts[(size_t) k + 1].time - p.time) / 3.0 : 0.0;
        p.handleOutY = p.handleOutX * slopes[(size_t) k];
    }

    // Checks each stretch against the unreduced points. Clearing its two facing handles does not
    // touch the neighbouring stretches, so the order of the checks does not matter.
    for (int k = 0; k + 1 < n; ++k)
    {
        auto& a = pts[(size_t) k];
        auto& b = pts[(size_t) k + 1];
        const double span = b.time - a.time;
        const double c0 = a.value, c1 = a.value + a.handleOutY, c2 = b.value + b.handleInY, c3 = b.value;
        double worst = 0.0;

        for (const auto& q : unreduced)
        {
            if (q.time < a.time || q.time > b.time)
                continue;

            // Handles at exact thirds make time run evenly along the curve, so the time fraction
            // can serve directly as the curve parameter.
            const double u = span > 1e-12 ? (q.time - a.time) / span : 0.0;
            const double v = 1.0 - u;
            const double curve = v * v * v * c0 + 3.0 * v * v * u * c1 + 3.0 * v * u * u * c2 + u * u * u * c3;
            worst = std::max (worst, std::abs (curve - q.value));
        }

        // Without these handles the stretch is the straight line the thinning was measured
        // against.
        if (worst > tolerance)
        {
            a.handleOutX = a.handleOutY = 0.0;
            b.handleInX = b.handleInY = 0.0;
        }
    }
}

//==================================================================================================
std::vector<AudioScanSegment> spectralScanToSegments (const AudioScanInput& in, const AudioScanSettings& settings,
                                                      const std::atomic<bool>* cancel,
                                                      const std::function<void (float)>& progress)
{
    // An empty grid gives no segments. A cancelled scan also returns an empty list, not the notes
    // found so far.
    if (in.magnitudes == nullptr || in.columnCount <= 0 || in.binCount <= 0)
        return {};

    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    const ScanAnalyser an (in, settings, true);

    std::vector<ScanTrack> active, finished;
    std::vector<SpectralPeak> none;

    for (int c = 0; c < in.columnCount; ++c)
    {
        if (cancelled())
            return {};
        if (progress && c % 64 == 0)
            progress (0.8f * (float) c / (float) in.columnCount);

        // Weights are squares, so 0.02 is a peak at about 14 percent of the reference, under 2
        // percent of the loud level. Such columns skip the flatness and peak search.
        const bool heard = in.columnPeaks == nullptr || an.weightOf (c) > 0.02f;
        const auto peaks = heard && an.spectralFlatness (c) <= settings.maxFlatness ? an.findPeaks (c) : none;

        std::vector<PitchCandidate> candidates;
        if (settings.monophonic)
        {
            if (const auto one = an.pickMonoPitch (c, peaks))
                candidates.push_back (*one);
        }
        else
        {
            candidates = an.pickPolyPitches (c, peaks);
        }

        // Called for silent columns too: their empty list is what lets gaps grow and tracks end.
        advanceTracks (an, c, std::move (candidates), active, finished);
    }

    // Tracks still sounding at the end of the grid pass the same test as those that ended earlier.
    for (auto& track : active)
        if (track.confirmed && (int) track.pitches.size() >= an.minNoteColumns)
            finished.push_back (std::move (track));

    std::vector<AudioScanSegment> segments;
    for (size_t t = 0; t < finished.size(); ++t)
    {
        if (cancelled())
            return {};

        auto& track = finished[t];
        // Comes before the split, so the octave is judged on the whole track and its pieces cannot
        // land in different octaves.
        correctOctave (an, track);

        for (const auto& piece : an.splitTrack (track))
        {
            // At least half of a piece has to be heard: of 10 columns, 5 or more. Otherwise it
            // consists mainly of bridged gaps.
            const auto heardColumns = std::count_if (piece.strengths.begin(), piece.strengths.end(), [] (float s) { return s > 0.0f; });
            if (2 * (size_t) heardColumns >= piece.strengths.size())
                segments.push_back (an.segmentFromTrackPiece (piece));
        }

        if (progress)
            progress (0.8f + 0.2f * (float) (t + 1) / (float) finished.size());
    }

    if (! segments.empty())
    {
        std::vector<double> confidences;
        for (const auto& s : segments)
            confidences.push_back (s.confidence);
        std::sort (confidences.begin(), confidences.end());
        const auto n = confidences.size();
        // Velocity is relative to this scan: the 5th percentile of confidence gets the lowest, the
        // 95th the highest, and values beyond are clamped. Of 10 segments these are the first and
        // the last. When all are equal, t is 0 and each gets the lowest velocity; the 1e-6 keeps
        // that division defined.
        const double lo = confidences[(size_t) ((double) n * 0.05)];
        const double hi = confidences[std::min ((size_t) ((double) n * 0.95), n - 1)];

        for (auto& s : segments)
            s.velocity = velocityAt (settings, (s.confidence - lo) / (std::max (lo + 1e-6, hi) - lo));
    }

    // Tracks finish in the order they end, so the segments have to be put in order of their start.
    std::sort (segments.begin(), segments.end(), [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });
    if (progress)
        progress (1.0f);
    return segments;
}

std::vector<AudioScanSegment> spectralScanToSegmentsNow (const AudioScanInput& in, const AudioScanSettings& settings,
                                                         std::vector<ScanCell> path, double halfWidth)
{
    // Follows one pitch line near a given path of (column, pitch) points. The path may come in any
    // order, since this sorts its own copy, but needs at least two points. halfWidth, in
    // semitones, has to be above 0 because the distance from the path is divided by it.
    if (in.magnitudes == nullptr || in.columnCount <= 0 || in.binCount <= 0 || path.size() < 2)
        return {};

    // No column weights here, so strengths are the plain salience and quiet passages are not held
    // down.
    const ScanAnalyser an (in, settings, false);

    // Stable, so points sharing a column keep the order they were given in.
    std::stable_sort (path.begin(), path.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    // Only whole columns inside the path count: one from 3.2 to 3.8 gives first 4 and last 3, and
    // nothing is returned.
    const int first = juce::jlimit (0, in.columnCount - 1, (int) std::ceil (path.front().first));
    const int last = juce::jlimit (0, in.columnCount - 1, (int) std::floor (path.back().first));
    if (last < first)
        return {};

    // The path's pitch at a column: flat beyond its ends, linear between its points. The points
    // are sorted, so the walk moves forward with the columns.
    size_t segmentIndex = 1;
    // Keeps its place between calls and only moves forward, so it has to be asked for columns in
    // rising order.
    const auto pathPitch = [&path, &segmentIndex] (double column) {
        if (column <= path.front().first)
            return path.front().second;
        if (column >= path.back().first)
            return path.back().second;

        while (segmentIndex + 1 < path.size() && path[segmentIndex].first < column)
            ++segmentIndex;

        const auto& a = path[segmentIndex - 1];
        const auto& b = path[segmentIndex];
        if (b.first - a.first < 1e-9)
            return a.second;
        return a.second + (b.second - a.second) * (column - a.first) / (b.first - a.first);
    };

    ScanTrack track;
    track.startColumn = first;
    track.confirmed = true;
    // The largest jump acts here as a soft width, not a limit. The floor is 30 percent of the full
    // scan's, as the path already says where to listen.
    const double sigma = settings.maxJumpCents / 100.0;
    const double floor = 0.3 * settings.salienceFloor;
    std::optional<double> previous;
    double previousExpected = 0.0;

    for (int c = first; c <= last; ++c)
    {
        const double expected = pathPitch (c);
        double bestScore = 0.0, pitch = 0.0;
        float strength = 0.0f;
        bool found = false;

        if (an.spectralFlatness (c) <= settings.maxFlatness)
        {
            for (const auto& p : an.findPeaks (c))
            {
                const double P = in.binToPitch (p.bin);
                if (std::abs (P - expected) > halfWidth)
                    continue;

                const double S = an.harmonicSalience (c, p.bin);
                if (S < floor)
                    continue;

                // Salience is scaled by closeness to the path: a peak on it counts fully, halfway
                // to the edge about 0.61, at the edge about 0.14. A jump of one sigma from the
                // previous column costs another factor of 0.61.
                const double off = (P - expected) / halfWidth;
                double score = std::exp (-2.0 * off * off) * S;
                if (previous)
                {
                    const double jump = (P - *previous) / sigma;
                    score *= std::exp (-0.5 * jump * jump);
                }

                if (score > bestScore)
                {
                    bestScore = score;
                    pitch = P;
                    strength = (float) S;
                    found = true;
                }
            }
        }

        // If the line was at 60.2 and the path moves from 60 to 60.5, the pitch becomes 60.7,
        // keeping its distance of 0.2. In the first column it is the path itself.
        if (! found)
        {
            // Nothing heard here: the line follows the path's shape from where it was.
            pitch = previous ? expected - (c > first ? previousExpected : expected) + *previous : expected;
            strength = 0.0f;
        }

        track.pitches.push_back (pitch);
        track.strengths.push_back (strength);
        // Guessed pitches count as previous too, so the next peak's jump is measured from where
        // the line has moved to.
        previous = pitch;
        previousExpected = expected;
    }

    std::vector<AudioScanSegment> segments;
    for (const auto& piece : an.splitTrack (track))
    {
        auto seg = an.segmentFromTrackPiece (piece);
        // Here the scale is fixed instead of relative to the other notes: a confidence of 0.25
        // gives the middle velocity, and 0.5 or more the highest.
        seg.velocity = velocityAt (settings, 2.0 * seg.confidence);
        segments.push_back (std::move (seg));
    }

    return segments;
}

std::vector<Note> audioScanSegmentsToNotes (const std::vector<AudioScanSegment>& segments, bool ghosted)
{
    std::vector<Note> notes;
    notes.reserve (segments.size());

    for (const auto& seg : segments)
    {
        Note note;
        note.noteNumber = seg.noteNumber;
        note.startBeat = seg.startBeat;
        note.lengthBeats = seg.lengthBeats;
        note.velocity = seg.velocity;
        note.ghosted = ghosted;

        // Doubtful notes stay in the result; only their colours differ.
        if (seg.confidence < kWeakConfidence)
        {
            note.hasCustomColours = true;
            note.colourA = kWeakColourA;
            note.colourB = kWeakColourB;
        }

        for (const auto& p : seg.points)
        {
            CurvePoint cp (p.time, p.value);
            // Points without handles keep what CurvePoint's constructor gives them.
            if (p.hasHandles)
            {
                cp.handleInX = p.handleInX;
                cp.handleInY = p.handleInY;
                cp.handleOutX = p.handleOutX;
                cp.handleOutY = p.handleOutY;
            }
            note.pitchPoints.push_back (cp);
        }

        note.ensurePressureDefault();
        note.ensureSlideDefault();
        note.ensurePanDefault();
        notes.push_back (std::move (note));
    }

    return notes;
}
