/*
 * Paints the Stamp tool's ghost into an off-screen image on black and reads single pixels back.
 * `StampGhosts` sets the chord up directly in the roll's state, the mouse driver gives the pointer
 * its place, and `paintGhost()` runs both preview painters. A sampled pixel is then held against
 * the accent at the alpha expected there, or against plain black where no ghost may be. Positions
 * come from `xAt` and `yAt`, so the samples follow the roll's own geometry. The pointer has to
 * move before painting, since the ghost hangs on where it last was.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/StampGhostLabel.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/panels/stamps/StampPlacement.h"
#include "support/ComponentSnapshot.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/ThemeStore.h"

#include <cstdlib>

// The Stamp tool's ghosts: the label texts, the fills while hovering and while placing, the
// rows a tuning moves, and nothing over the panel or outside the grid.

namespace nvtest
{
namespace
{
class StampGhosts : public RollEditingFixture
{
public:
    StampGhosts()
    {
        roll.tools.currentTool = RollToolState::stampTool;
        roll.stamp.stampFamily = 2;
        roll.stamp.stampChordIndex = 0;
    }

    // Chord and pattern previews are painted one after the other on the same opaque black, so a
    // pixel still at 0xff000000 shows that neither of them drew there.
    juce::Image paintGhost()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        roll.paintStampPreview (g);
        roll.paintPatternStampPreview (g);
        return image;
    }

    /** The accent laid over black at an alpha, as a ghost's fill shows it. */
    static juce::Colour fillAt (float alpha)
    {
        // For an accent channel of 200 the result is about 50 at alpha 0.25 and 70 at 0.35, far
        // enough apart for `near` to tell hovering from placing.
        return juce::Colours::black.overlaidWith (ThemeStore::get().getAccent().withAlpha (alpha));
    }

    // Blending rounds, so each colour channel may be off by 2. Alpha is not compared.
    static bool near (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
            && std::abs (a.getBlue() - b.getBlue()) <= 2;
    }
};
} // namespace

TEST (StampGhostLabel, TextsWhileHoveringPlacingAndForPatterns)
{
    // The octave in the label is the note number divided by 12: 60 / 12 gives C5, and 69 is 5 * 12
    // + 9, so A5. Inversion 0 adds no text, while 1 adds "(1st Inv)".
    const auto hover = StampGhostLabel::make (false, "Triads", 60, "Major", 0, 4.0);
    EXPECT_EQ (hover.hint, "Scroll: Chord | Ctrl+Scroll: Family | Shift+Scroll: Inversion");
    EXPECT_EQ (hover.family + hover.chord, juce::String (juce::CharPointer_UTF8 ("Triads \xe2\x80\xba C5 Major | 4.00b")));

    const auto placing = StampGhostLabel::make (true, "7ths", 61, "Maj7", 1, 2.5);
    EXPECT_EQ (placing.hint, "Release to place | drag to set length");
    EXPECT_EQ (placing.chord, "C#5 Maj7 (1st Inv) | 2.50b");
    EXPECT_EQ (StampGhostLabel::make (false, "Triads", 69, "Minor", 0, 1.0).chord, "A5 Minor | 1.00b");

    EXPECT_EQ (makePatternGhostLabel ("Riff", 3), "Riff | 3 notes");
}

TEST_F (StampGhosts, FillsAtAQuarterHoveringAndMoreWhilePlacing)
{
    // The mouse at beat 1 on row 60: the root's block starts under it.
    mouse.move (xAt (1.0), yAt (60.0));
    auto image = paintGhost();
    // Five pixels in from the block's corner, clear of its edge.
    const int px = (int) xAt (1.0) + 5;
    const int py = (int) yAt (60.0) + 5;
    EXPECT_TRUE (near (image.getPixelAt (px, py), fillAt (0.25f))) << image.getPixelAt (px, py).toString();
    // "Major" is 0 4 7, so row 64 carries the third, and row 62 between the two tones has to stay
    // black.
    EXPECT_TRUE (near (image.getPixelAt (px, (int) yAt (64.0) + 5), fillAt (0.25f)));
    EXPECT_EQ (image.getPixelAt (px, (int) yAt (62.0) + 5).getARGB(), 0xff000000u) << "no tone on row 62";
    saveImageSnapshot (image, "stamp-ghost-hover");

    mouse.press (xAt (1.0), yAt (60.0));
    // From beat 1 to beat 3 the ghost is two beats long: 2.9 lies inside it and 3.2 outside, where
    // a four-beat ghost would still reach to 5.
    mouse.drag (xAt (3.0), yAt (60.0));
    image = paintGhost();
    EXPECT_TRUE (near (image.getPixelAt (px, py), fillAt (0.35f)));
    // The ghost reaches the dragged end, not the remembered four beats (the fifth's row, clear of
    // the label).
    const int fifth = (int) yAt (67.0) + 5;
    EXPECT_TRUE (near (image.getPixelAt ((int) xAt (2.9), fifth), fillAt (0.35f)));
    EXPECT_EQ (image.getPixelAt ((int) xAt (3.2), fifth).getARGB(), 0xff000000u);
    saveImageSnapshot (image, "stamp-ghost-placing");
    mouse.release (xAt (3.0), yAt (60.0));
}

TEST_F (StampGhosts, TheLabelLeavesTheChordsRowsClear)
{
    // Right of the mouse, over the third and the fifth: what a click has just placed there shows.
    mouse.move (xAt (1.0), yAt (60.0));
    const auto image = paintGhost();
    // Far enough right of the pointer that a label drawn beside it would cover these rows and
    // change the sampled colour.
    const int px = (int) xAt (1.0) + 40;

    for (const int row : { 60, 64, 67 })
        EXPECT_TRUE (near (image.getPixelAt (px, (int) yAt ((double) row) + 5), fillAt (0.25f))) << row;

    EXPECT_FALSE (near (image.getPixelAt (px, (int) yAt (58.0)), juce::Colours::black)) << "the label sits below the root";
    saveImageSnapshot (image, "stamp-ghost-label-below");
}

TEST_F (StampGhosts, TheGhostGoesWithThePointer)
{
    // A menu or a dialog takes the pointer away: no ghost stays at the place it left.
    mouse.move (xAt (1.0), yAt (60.0));
    const int px = (int) xAt (1.0) + 5, py = (int) yAt (60.0) + 5;
    // Without first proving that the ghost is there, the black pixel at the end would also pass
    // for a ghost that was not painted at all.
    ASSERT_TRUE (near (paintGhost().getPixelAt (px, py), fillAt (0.25f)));

    // The exit event carries the same position as the last move, so the ghost has to vanish
    // because of the exit itself and not because the pointer is elsewhere.
    roll.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { xAt (1.0), yAt (60.0) }, {},
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, juce::Time(), {}, juce::Time(),
                                      1, false));
    EXPECT_EQ (paintGhost().getPixelAt (px, py).getARGB(), 0xff000000u);
}

TEST_F (StampGhosts, TheHoverShowsTheLengthTheClickPlaces)
{
    // A note drawn elsewhere (a Brush stroke's) is focused: the next press takes its length.
    const int stroke = addNote (72, 0.0, 2.0);
    // The two lengths differ so that the winner shows: the focused note's 2.0 ends the ghost at
    // beat 6, while 0.875 would end it at 4.875.
    roll.selection.focusNoteId = stroke;
    roll.stamp.stampDefaultLength = 0.875;

    mouse.move (xAt (4.0), yAt (60.0));
    const auto image = paintGhost();
    const int fifth = (int) yAt (67.0) + 5;
    EXPECT_TRUE (near (image.getPixelAt ((int) xAt (5.9), fifth), fillAt (0.25f)));
    EXPECT_EQ (image.getPixelAt ((int) xAt (6.1), fifth).getARGB(), 0xff000000u);

    mouse.click (xAt (4.0), yAt (60.0));
    // Three chord tones and the stroke's own note, which is two beats long as well, so the loop
    // below can check them all alike.
    ASSERT_EQ (notes().size(), 4u);

    for (const auto& note : notes())
        EXPECT_DOUBLE_EQ (note.lengthBeats, 2.0) << note.noteNumber;
}

TEST_F (StampGhosts, ATuningMovesTheRowsByItsCents)
{
    Tuning tuning;
    tuning.name = "Test";
    tuning.numIntervals = 12;
    tuning.rootDependent = true;
    // Index 4 is the third, since 64 - 60 = 4. Fifty cents of a 100-cent row make the shift of 0.5
    // expected below.
    tuning.centOffsets = { 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0 };   // the third half a row up
    roll.scale.activeTuning = tuning;
    roll.scale.hasActiveTuning = true;
    roll.scale.tuningSnapEnabled = true;

    mouse.move (xAt (1.0), yAt (60.0));
    const auto image = paintGhost();
    const int px = (int) xAt (1.0) + 5;
    const float rowH = roll.getRowHeight();
    EXPECT_NEAR (getStampGhostTuningShift (roll, 64, 60), 0.5f, 1e-6f);
    // A quarter row above row 64's top edge belongs to row 65, which the chord leaves empty. The
    // accent shows there if the third's block has moved up.
    EXPECT_TRUE (near (image.getPixelAt (px, (int) (roll.pitchToY (64) - rowH * 0.25f)), fillAt (0.25f)))
        << "the third's block rises half a row";
    EXPECT_TRUE (near (image.getPixelAt (px, (int) (roll.pitchToY (60) + rowH * 0.5f)), fillAt (0.25f)))
        << "the root stays";
}

TEST_F (StampGhosts, NothingOverThePanelOrASuppressedPress)
{
    mouse.move (xAt (1.0), yAt (60.0));
    // The rectangle is set by hand around the pointer; `paintGhost()` does not paint the panel, so
    // it stays as set.
    roll.stamp.stampPanelRect = { xAt (0.5), yAt (61.0), 200.0f, 100.0f };
    auto image = paintGhost();
    EXPECT_EQ (image.getPixelAt ((int) xAt (1.0) + 5, (int) yAt (60.0) + 5).getARGB(), 0xff000000u);

    // With the panel's rectangle emptied again, the press flag alone is left to hold the ghost
    // back.
    roll.stamp.stampPanelRect = {};
    roll.stamp.stampPressOnNote = true;
    image = paintGhost();
    EXPECT_EQ (image.getPixelAt ((int) xAt (1.0) + 5, (int) yAt (60.0) + 5).getARGB(), 0xff000000u);
}

TEST_F (StampGhosts, APatternGhostShowsEveryNote)
{
    TempUserFolder home;
    StampLibrary::getInstance().setUserFolder (home.home().getChildFile ("Stamps"));
    StampLibrary::getInstance().reload();

    PatternStamp pattern;
    pattern.name = "Riff";
    StampNote a, b, c;
    // Offsets count from the hovered beat 1 and row 60: `b` falls on beat 2, row 63, and `c` on
    // beat 3, row 65, from where its curve climbs one row.
    b.beatOffset = 1.0;
    b.pitchOffset = 3;
    c.beatOffset = 2.0;
    c.pitchOffset = 5;
    c.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    pattern.notes = { a, b, c };
    ASSERT_TRUE (StampLibrary::getInstance().saveStamp (pattern));
    roll.stamp.stampPatternsTab = true;
    roll.stamp.stampPatternIndex = 0;

    mouse.move (xAt (1.0), yAt (60.0));
    const auto image = paintGhost();
    saveImageSnapshot (image, "stamp-ghost-pattern");
    EXPECT_TRUE (near (image.getPixelAt ((int) xAt (1.0) + 5, (int) yAt (60.0) + 5), fillAt (0.25f)));
    EXPECT_TRUE (near (image.getPixelAt ((int) xAt (2.0) + 5, (int) yAt (63.0) + 5), fillAt (0.25f)));
    // The curved note rises a row over its length: its end lies on row 66.
    EXPECT_NE (image.getPixelAt ((int) xAt (3.95), (int) yAt (66.0) + 1).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt ((int) xAt (3.95), (int) yAt (65.0) + 5).getARGB(), 0xff000000u);

    // The library is one instance shared by the whole process, so it lets go of the temporary
    // folder before `home` leaves scope.
    StampLibrary::getInstance().setUserFolder ({});
    StampLibrary::getInstance().reload();
}
} // namespace nvtest
