#include "roll/panels/stamps/PatternStamp.h"

#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

// A stamp's thumbnail shows its notes as bars, or ribbons along their pitch curves, in the theme's
// accent on a dark ground, higher pitches higher up; it is drawn once and kept until the stamp
// changes.

namespace nvtest
{
namespace
{
constexpr juce::uint32 kGround = 0xFF0D1117;

StampNote noteAt (double beat, int pitch, double length, CurvePointList curve = {})
{
    StampNote note;
    note.beatOffset = beat;
    note.pitchOffset = pitch;
    note.lengthBeats = length;
    note.pitchPoints = std::move (curve);
    return note;
}

PatternStamp stampOf (std::vector<StampNote> notes)
{
    PatternStamp stamp;
    stamp.notes = std::move (notes);
    stamp.updateBounds();
    return stamp;
}

bool isGround (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB() == kGround;
}

/** Close to the accent: the bar's fill, away from its antialiased edges. */
bool isAccent (const juce::Image& image, int x, int y)
{
    const auto pixel = image.getPixelAt (x, y);
    const auto accent = ThemeStore::get().getAccent();
    return std::abs (pixel.getRed() - accent.getRed()) < 60 && std::abs (pixel.getGreen() - accent.getGreen()) < 60
        && std::abs (pixel.getBlue() - accent.getBlue()) < 60;
}
} // namespace

TEST (PatternStampThumbnail, ANoteIsABarOnTheGroundAndAVeryShortPhraseIsDrawnAsOneBeat)
{
    auto single = stampOf ({ noteAt (0.0, 0, 1.0) });
    single.renderThumbnail (160, 68);
    ASSERT_NE (single.thumbnail, nullptr);
    const auto& image = *single.thumbnail;
    EXPECT_EQ (image.getWidth(), 160);
    EXPECT_EQ (image.getHeight(), 68);
    EXPECT_FALSE (single.thumbnailStale);

    // One pitch: a bar over the whole width, centred in height, half of it high.
    EXPECT_TRUE (isGround (image, 0, 0));
    EXPECT_TRUE (isGround (image, 80, 5));
    EXPECT_TRUE (isAccent (image, 80, 34));
    EXPECT_TRUE (isAccent (image, 10, 34));
    EXPECT_TRUE (isGround (image, 80, 62));

    // 0.005 beats is drawn as one beat long: the note, as long as the phrase, takes the least
    // width of 2 pixels from x = 3.
    auto tiny = stampOf ({ noteAt (0.0, 0, 0.005) });
    ASSERT_DOUBLE_EQ (tiny.totalBeats, 0.005);
    tiny.renderThumbnail (160, 68);
    ASSERT_NE (tiny.thumbnail, nullptr);
    EXPECT_TRUE (isAccent (*tiny.thumbnail, 4, 34));
    EXPECT_TRUE (isGround (*tiny.thumbnail, 8, 34));
    EXPECT_TRUE (isGround (*tiny.thumbnail, 80, 34));
}

TEST (PatternStampThumbnail, HigherNotesAreDrawnHigherAndNoNotesMeanNoImage)
{
    auto stamp = stampOf ({ noteAt (0.0, 0, 1.0), noteAt (1.0, 12, 1.0) });
    stamp.renderThumbnail (160, 68);
    ASSERT_NE (stamp.thumbnail, nullptr);

    const auto& image = *stamp.thumbnail;
    // The low note in the left half, near the bottom; the high one in the right half, near the top.
    EXPECT_TRUE (isAccent (image, 40, 62));
    EXPECT_TRUE (isGround (image, 40, 6));
    EXPECT_TRUE (isAccent (image, 120, 6));
    EXPECT_TRUE (isGround (image, 120, 62));

    // Copies share the image; a change makes the stamp stale again.
    const auto copy = stamp;
    EXPECT_EQ (copy.thumbnail, stamp.thumbnail);
    stamp.notes.push_back (noteAt (2.0, 5, 1.0));
    stamp.updateBounds();
    EXPECT_TRUE (stamp.thumbnailStale);

    // Without notes the old image goes too, and nothing is left to draw.
    stamp.notes.clear();
    stamp.updateBounds();
    stamp.renderThumbnail (160, 68);
    EXPECT_EQ (stamp.thumbnail, nullptr);
    EXPECT_FALSE (stamp.thumbnailStale);
}

TEST (PatternStampThumbnail, ThreeStampsAsAPersonSeesThem)
{
    CurvePointList bend { CurvePoint (0.0, 0.0), CurvePoint (0.5, 3.0), CurvePoint (1.0, -2.0) };
    CurvePointList scoop { CurvePoint (0.0, -2.0), CurvePoint (0.3, 0.0) };

    std::vector<PatternStamp> stamps {
        stampOf ({ noteAt (0.0, 0, 1.0), noteAt (0.0, 4, 1.0), noteAt (0.0, 7, 1.0), noteAt (1.5, 12, 0.5) }),
        stampOf ({ noteAt (0.0, 0, 2.0, bend), noteAt (2.0, 5, 1.0, scoop), noteAt (3.0, 3, 0.25) }),
        stampOf ({ noteAt (0.0, 0, 0.25), noteAt (0.5, 2, 0.25), noteAt (1.0, 4, 0.25), noteAt (1.5, 7, 0.25), noteAt (2.0, 9, 0.25),
                   noteAt (2.5, 12, 0.25) }),
    };

    juce::Image sheet (juce::Image::ARGB, 3 * 170, 78, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);

    for (size_t i = 0; i < stamps.size(); ++i)
    {
        stamps[i].renderThumbnail (160, 68);
        ASSERT_NE (stamps[i].thumbnail, nullptr);
        g.drawImageAt (*stamps[i].thumbnail, 5 + 170 * (int) i, 5);
    }

    saveImageSnapshot (sheet, "stamp-thumbnails");

    // The curved note's ribbon rises above the row its note starts on.
    EXPECT_TRUE (isAccent (*stamps[1].thumbnail, 42, 26));
    EXPECT_TRUE (isGround (*stamps[1].thumbnail, 42, 45));
}
} // namespace nvtest
