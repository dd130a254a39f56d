#include "voice/SpectralScan.h"

#include <algorithm>
#include <cmath>

namespace
{
/** One column's pitch: the fractional MIDI pitch and its strength 0..1; strength 0 for none. */
struct ColumnPitch
{
    double pitch = 0.0;
    float strength = 0.0f;
};

/** The strongest bin of a column within [loBin, hiBin] whose magnitude reaches the floor. */
ColumnPitch strongestBin (const AudioScanInput& in, int column, int loBin, int hiBin, float floor)
{
    ColumnPitch best;
    loBin = std::max (0, loBin);
    hiBin = std::min (in.binCount - 1, hiBin);
    const float* col = in.magnitudes + (size_t) column * (size_t) in.binCount;

    for (int b = loBin; b <= hiBin; ++b)
    {
        if (col[b] >= floor && col[b] > best.strength)
        {
            best.strength = col[b];
            best.pitch = in.binToPitch (b);
        }
    }
    return best;
}

/** A run of found columns [first, first + pitches.size()) as a segment: its note number is the
    median pitch rounded; points keep every change of more than a twentieth of a semitone. */
AudioScanSegment segmentFromRun (const AudioScanInput& in, int firstColumn, const std::vector<double>& pitches,
                                 const std::vector<float>& strengths)
{
    AudioScanSegment seg;
    const auto n = (int) pitches.size();
    const double bpc = in.beatsPerColumn();

    auto sorted = pitches;
    std::sort (sorted.begin(), sorted.end());
    seg.noteNumber = juce::jlimit (0, 127, (int) std::lround (sorted[(size_t) n / 2]));
    seg.startBeat = in.startBeat + (firstColumn + 0.5) * bpc;
    seg.lengthBeats = std::max (bpc, in.startBeat + (firstColumn + n - 1 + 0.5) * bpc - seg.startBeat);

    double sum = 0.0;
    for (auto s : strengths)
        sum += s;
    seg.confidence = n > 0 ? sum / n : 0.0;

    constexpr double kPointStepSemitones = 0.05;
    for (int i = 0; i < n; ++i)
    {
        const double value = pitches[(size_t) i] - seg.noteNumber;
        const bool last = i == n - 1;
        if (i == 0 || last || std::abs (value - seg.points.back().value) > kPointStepSemitones)
        {
            AudioScanPoint p;
            p.time = n > 1 ? (double) i / (n - 1) : 0.0;
            p.value = value;
            seg.points.push_back (p);
        }
    }
    return seg;
}

int velocityFor (const AudioScanSettings& settings, double t)
{
    t = juce::jlimit (0.0, 1.0, t);
    return (int) std::lround (settings.minVelocity + (settings.maxVelocity - settings.minVelocity) * t);
}
} // namespace

float AudioScanInput::sampleLinear (int column, double bin) const noexcept
{
    if (magnitudes == nullptr || column < 0 || column >= columnCount)
        return 0.0f;

    const auto at = [this, column] (int b) {
        return b >= 0 && b < binCount ? magnitudes[(size_t) column * (size_t) binCount + (size_t) b] : 0.0f;
    };
    const int i = (int) std::floor (bin);
    const auto f = (float) (bin - i);
    return (1.0f - f) * at (i) + f * at (i + 1);
}

std::vector<AudioScanSegment> spectralScanToSegments (const AudioScanInput& in, const AudioScanSettings& settings,
                                                      const std::atomic<bool>* cancel,
                                                      const std::function<void (float)>& progress)
{
    std::vector<AudioScanSegment> segments;
    if (in.magnitudes == nullptr || in.columnCount <= 0 || in.binCount <= 0)
        return segments;

    const double bpc = in.beatsPerColumn();
    int runStart = -1;
    int runSemitone = -1;
    std::vector<double> pitches;
    std::vector<float> strengths;

    const auto closeRun = [&] {
        if (runStart >= 0 && (double) pitches.size() * bpc >= settings.minSegmentBeats)
            segments.push_back (segmentFromRun (in, runStart, pitches, strengths));
        runStart = -1;
        pitches.clear();
        strengths.clear();
    };

    for (int c = 0; c < in.columnCount; ++c)
    {
        if (cancel != nullptr && cancel->load())
            return {};
        if (progress && c % 64 == 0)
            progress (0.8f * (float) c / (float) in.columnCount);

        const auto found = strongestBin (in, c, 0, in.binCount - 1, settings.peakFloor);
        const int semitone = (int) std::lround (found.pitch);

        if (found.strength <= 0.0f || (runStart >= 0 && semitone != runSemitone))
            closeRun();

        if (found.strength > 0.0f)
        {
            if (runStart < 0)
            {
                runStart = c;
                runSemitone = semitone;
            }
            pitches.push_back (found.pitch);
            strengths.push_back (found.strength);
        }
    }
    closeRun();

    if (cancel != nullptr && cancel->load())
        return {};

    if (! segments.empty())
    {
        std::vector<double> confidences;
        for (auto& s : segments)
            confidences.push_back (s.confidence);
        std::sort (confidences.begin(), confidences.end());
        const auto n = confidences.size();
        const double lo = confidences[n * 5 / 100];
        const double hi = confidences[std::min (n * 95 / 100, n - 1)];
        for (auto& s : segments)
            s.velocity = velocityFor (settings, (s.confidence - lo) / (std::max (lo + 1e-6, hi) - lo));
    }

    std::sort (segments.begin(), segments.end(),
               [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });
    if (progress)
        progress (1.0f);
    return segments;
}

std::vector<AudioScanSegment> spectralScanToSegmentsNow (const AudioScanInput& in, const AudioScanSettings& settings,
                                                         std::vector<ScanCell> path, double halfWidth)
{
    std::vector<AudioScanSegment> segments;
    if (in.magnitudes == nullptr || in.columnCount <= 0 || in.binCount <= 0 || path.size() < 2)
        return segments;

    std::stable_sort (path.begin(), path.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    const int first = juce::jlimit (0, in.columnCount - 1, (int) std::ceil (path.front().first));
    const int last = juce::jlimit (0, in.columnCount - 1, (int) std::floor (path.back().first));
    if (last < first)
        return segments;

    // The path's pitch at a column: flat beyond its ends, linear between its points.
    const auto pathPitch = [&path] (double column) {
        if (column <= path.front().first)
            return path.front().second;
        if (column >= path.back().first)
            return path.back().second;
        for (size_t i = 1; i < path.size(); ++i)
        {
            const auto& a = path[i - 1];
            const auto& b = path[i];
            if (column <= b.first)
            {
                if (b.first - a.first < 1e-9)
                    return a.second;
                return a.second + (b.second - a.second) * (column - a.first) / (b.first - a.first);
            }
        }
        return path.back().second;
    };

    const float floor = 0.3f * settings.salienceFloor;
    int runStart = -1;
    std::vector<double> pitches;
    std::vector<float> strengths;

    const auto closeRun = [&] {
        if (runStart >= 0 && ! pitches.empty())
        {
            auto seg = segmentFromRun (in, runStart, pitches, strengths);
            seg.velocity = velocityFor (settings, 2.0 * seg.confidence);
            segments.push_back (std::move (seg));
        }
        runStart = -1;
        pitches.clear();
        strengths.clear();
    };

    for (int c = first; c <= last; ++c)
    {
        const double expected = pathPitch (c);
        const auto lo = (int) std::ceil (in.pitchToBin (expected - halfWidth));
        const auto hi = (int) std::floor (in.pitchToBin (expected + halfWidth));
        const auto found = strongestBin (in, c, lo, hi, floor);

        if (found.strength <= 0.0f)
        {
            closeRun();
            continue;
        }
        if (runStart < 0)
            runStart = c;
        pitches.push_back (found.pitch);
        strengths.push_back (found.strength);
    }
    closeRun();
    return segments;
}

std::vector<Note> audioScanSegmentsToNotes (const std::vector<AudioScanSegment>& segments, bool ghosted)
{
    constexpr double kWeakConfidence = 0.1;
    constexpr juce::uint32 kWeakColourA = 0x80F59E0B;
    constexpr juce::uint32 kWeakColourB = 0x80D97706;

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

        if (seg.confidence < kWeakConfidence)
        {
            note.hasCustomColours = true;
            note.colourA = kWeakColourA;
            note.colourB = kWeakColourB;
        }

        for (const auto& p : seg.points)
        {
            CurvePoint cp (p.time, p.value);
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
