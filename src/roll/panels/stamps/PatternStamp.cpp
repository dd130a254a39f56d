/*
 * Derives a stamp's summary fields from its notes and makes its creation date text; updateBounds
 * must run again whenever the notes change.
 */
#include "roll/panels/stamps/PatternStamp.h"

#include <algorithm>

void PatternStamp::updateBounds()
{
    noteCount = static_cast<juce::uint32> (notes.size());

    if (notes.empty())
    {
        totalBeats = 0.0;
        pitchSpan = 0;
        return;
    }

    // Every note is compared, since the last one in the list need not end latest.
    double end = 0.0;
    int lowest = notes.front().pitchOffset;
    int highest = lowest;

    for (const auto& note : notes)
    {
        end = std::max (end, note.beatOffset + note.lengthBeats);
        lowest = std::min (lowest, note.pitchOffset);
        highest = std::max (highest, note.pitchOffset);
    }

    totalBeats = end;
    pitchSpan = highest - lowest;
    thumbnailStale = true;
}

juce::String makeStampCreatedDate()
{
    return juce::Time::getCurrentTime().toISO8601 (true);
}
