/*
 * Feeds the chord parser a list of more than three times the allowed chords and expects exactly
 * the cap back, an empty chord reading as the single interval 0.
 */
#include "roll/panels/stamps/CustomChordFile.h"

#include <gtest/gtest.h>

TEST (CustomChordFile, AListOfMillionsOfEmptyChordsIsReadUpToTheCap)
{
    const auto text = "[" + juce::String::repeatedString ("{},", CustomChordFile::kMaxChords * 3) + "{}]";
    // The text has to stay below the size limit, or the cap on chords would not be what is tested.
    ASSERT_LT (text.getNumBytesAsUTF8(), (size_t) CustomChordFile::kMaxFileBytes);
    const auto chords = CustomChordFile::parse (text);
    ASSERT_TRUE (chords.has_value());
    EXPECT_EQ ((int) chords->size(), CustomChordFile::kMaxChords);
    EXPECT_EQ (chords->front().intervals, std::vector<int> { 0 });
}
