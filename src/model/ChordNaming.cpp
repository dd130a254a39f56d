#include "model/ChordNaming.h"

#include <cmath>

namespace
{
constexpr int kPitchClasses = 12;

// Keys below this share of the weight say nothing useful and are left out of the readout.
constexpr float kMinShownKeyScore = 20.0f;
// Scores closer than this count as equal when ranking keys.
constexpr float kKeyScoreTieWindow = 0.01f;
constexpr size_t kMaxKeysReturned = 3;

const char* const kNoteNames[kPitchClasses] = { "C", "C#", "D", "D#", "E", "F",
                                                "F#", "G", "G#", "A", "A#", "B" };

struct KeyMode
{
    const char* name;
    int degrees[7];
};

const KeyMode kKeyModes[] = {
    { "maj", { 0, 2, 4, 5, 7, 9, 11 } },  // major
    { "min", { 0, 2, 3, 5, 7, 8, 10 } },  // natural minor
};

const std::vector<ChordQuality>& chordQualities()
{
    // Built on first use; the language guarantees one construction even when two threads race.
    static const std::vector<ChordQuality> table {
        { "maj", { 4, 7 }, 10 },
        { "min", { 3, 7 }, 10 },
        { "dim", { 3, 6 }, 8 },
        { "aug", { 4, 8 }, 8 },
        { "sus2", { 2, 7 }, 7 },
        { "sus4", { 5, 7 }, 7 },
        { "maj7", { 4, 7, 11 }, 12 },
        { "7", { 4, 7, 10 }, 12 },
        { "min7", { 3, 7, 10 }, 12 },
        { "dim7", { 3, 6, 9 }, 11 },
        { "m7b5", { 3, 6, 10 }, 11 },
        { "minMaj7", { 3, 7, 11 }, 11 },
        { "aug7", { 4, 8, 10 }, 11 },
        { "maj9", { 4, 7, 11, 14 }, 14 },
        { "9", { 4, 7, 10, 14 }, 14 },
        { "min9", { 3, 7, 10, 14 }, 14 },
        { "add9", { 4, 7, 14 }, 13 },
        { "madd9", { 3, 7, 14 }, 13 },
        { "6", { 4, 7, 9 }, 11 },
        { "min6", { 3, 7, 9 }, 11 },
        { "5", { 7 }, 3 },
    };
    return table;
}

/** Pitch class of a rounded pitch held in a double, so that a wild curve value can neither
    overflow an int nor index outside the table. */
int pitchClassOfRounded (double roundedPitch) noexcept
{
    double pc = std::fmod (roundedPitch, (double) kPitchClasses);
    if (pc < 0.0)
        pc += kPitchClasses;
    return juce::jlimit (0, kPitchClasses - 1, (int) pc);
}

/** Ordering of key candidates: clearly higher score first, then the heavier tonic, then major. */
bool ranksBefore (const KeyCandidate& a, const KeyCandidate& b, const std::array<int, 12>& weights) noexcept
{
    if (std::abs (a.score - b.score) > kKeyScoreTieWindow)
        return a.score > b.score;

    if (weights[(size_t) a.root] != weights[(size_t) b.root])
        return weights[(size_t) a.root] > weights[(size_t) b.root];

    return a.mode < b.mode;
}
} // namespace

int pitchClassOf (int pitch) noexcept
{
    return ((pitch % kPitchClasses) + kPitchClasses) % kPitchClasses;
}

juce::String noteNameForPitchClass (int pitchClass)
{
    return kNoteNames[pitchClassOf (pitchClass)];
}

juce::String chordNameForPitches (const std::set<int>& pitchClasses)
{
    std::set<int> classes;
    for (int p : pitchClasses)
        classes.insert (pitchClassOf (p));

    if (classes.empty())
        return {};

    if (classes.size() == 1)
        return noteNameForPitchClass (*classes.begin());

    const ChordQuality* bestQuality = nullptr;
    int bestRoot = 0;
    int bestPriority = -1;
    int bestFit = -1;

    for (int root : classes)
    {
        bool present[kPitchClasses] = {};
        int intervalCount = 0;

        for (int p : classes)
        {
            if (p == root)
                continue;
            present[(p - root + kPitchClasses) % kPitchClasses] = true;
            ++intervalCount;
        }

        for (const auto& quality : chordQualities())
        {
            bool matches = true;
            for (int interval : quality.intervals)
                matches = matches && present[interval % kPitchClasses];

            if (! matches)
                continue;

            // Rewards naming more of what sounds, and leaving less of it unexplained.
            const int fit = 4 * (int) quality.intervals.size() - intervalCount;

            if (quality.priority > bestPriority || (quality.priority == bestPriority && fit > bestFit))
            {
                bestQuality = &quality;
                bestRoot = root;
                bestPriority = quality.priority;
                bestFit = fit;
            }
        }
    }

    if (bestQuality != nullptr)
        return noteNameForPitchClass (bestRoot) + bestQuality->name;

    juce::StringArray names;
    for (int p : classes)
        names.add (noteNameForPitchClass (p));
    return names.joinIntoString (" ");
}

std::vector<KeyCandidate> rankKeysForPitchClasses (const std::array<int, 12>& weights)
{
    juce::int64 total = 0;
    for (int w : weights)
        total += w;

    if (total == 0)
        return {};

    std::vector<KeyCandidate> candidates;
    candidates.reserve (2 * kPitchClasses);

    for (int root = 0; root < kPitchClasses; ++root)
    {
        for (int mode : { KeyCandidate::kMajor, KeyCandidate::kMinor })
        {
            float inScale = 0.0f;
            for (int degree : kKeyModes[mode].degrees)
                inScale += (float) weights[(size_t) ((root + degree) % kPitchClasses)];

            KeyCandidate key;
            key.root = root;
            key.mode = mode;
            key.score = inScale / (float) total * 100.0f;
            key.name = noteNameForPitchClass (root) + " " + kKeyModes[mode].name;
            candidates.push_back (std::move (key));
        }
    }

    // The tie window makes this ordering intransitive, which std::sort is not allowed to meet
    // (it may run off the end of the range). An insertion sort of 24 entries is cheap, always
    // stays in bounds and keeps equal candidates in root-then-mode order.
    for (size_t i = 1; i < candidates.size(); ++i)
    {
        for (size_t j = i; j > 0 && ranksBefore (candidates[j], candidates[j - 1], weights); --j)
            std::swap (candidates[j], candidates[j - 1]);
    }

    if (candidates.size() > kMaxKeysReturned)
        candidates.resize (kMaxKeysReturned);

    return candidates;
}

juce::String chordAndKeyReadout (NoteListView notes, double beat)
{
    std::set<int> sounding;
    std::array<int, 12> weights {};

    for (const auto& note : notes)
    {
        if (note.ghosted)
            continue;

        if (note.startBeat <= beat && beat < note.getSoundingEndBeat())
        {
            // pitchOffsetAt reads 0 for a note too short to carry a curve; microPitch is a
            // tuning detail and does not change the chord's name.
            const double pitch = std::round ((double) note.noteNumber + note.pitchOffsetAt (beat));
            if (std::isfinite (pitch))
                sounding.insert (pitchClassOfRounded (pitch));
        }

        if (note.getEndBeat() > 0.0 && note.startBeat < beat)
        {
            if (note.pitchPoints.empty())
            {
                ++weights[(size_t) pitchClassOf (note.noteNumber)];
                continue;
            }

            // Each pitch point already passed counts as a pitch heard, so a gliding note votes
            // for every step it has visited.
            for (const auto& point : note.pitchPoints)
            {
                if (note.startBeat + note.lengthBeats * point.time > beat)
                    continue;

                const double pitch = (double) note.noteNumber + std::round (point.value);
                if (std::isfinite (pitch))
                    ++weights[(size_t) pitchClassOfRounded (pitch)];
            }
        }
    }

    return formatChordAndKeyReadout (chordNameForPitches (sounding), rankKeysForPitchClasses (weights));
}

juce::String formatChordAndKeyReadout (const juce::String& chordName, const std::vector<KeyCandidate>& keys)
{
    juce::String text;

    if (chordName.isNotEmpty())
        text << "Chord: " << chordName;

    bool firstKey = true;
    for (const auto& key : keys)
    {
        if (key.score < kMinShownKeyScore)
            continue;

        if (firstKey)
            text << (text.isNotEmpty() ? "  |  " : "") << "Key: ";
        else
            text << "  ";

        // Whole percent, truncated: 85.9 reads 85.
        text << key.name << " " << (int) key.score << "%";
        firstKey = false;
    }

    return text;
}
