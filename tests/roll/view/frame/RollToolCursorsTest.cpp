/*
 * Builds a roll on a test rig and compares the cursors, hint-line pictures and palette icons it
 * holds with expected sizes, hotspots and pixels. The roll makes them from a set of artwork, so
 * one test rebuilds them from a damaged set and looks at which members end up empty. Another
 * changes the skin and runs the roll's timer callback by hand before it looks for the recoloured
 * pencil. The path cursor is drawn without a roll and is tested on its own.
 */
#include "roll/view/RollPaintTestSupport.h"
#include "roll/view/frame/RollToolCursors.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using Kind = RollCursorState::CursorKind;
} // namespace

TEST (RollToolCursors, EveryCursorIs24PixelsWithItsHotspot)
{
    nvtest::StandaloneRollRig rig;
    const auto& c = rig.rig.roll.cursors;

    struct Case
    {
        Kind kind;
        const juce::MouseCursor& cursor;
        int x, y;
    };

    const Case cases[] { { Kind::pencil, c.pencilCursor, 2, 22 },  { Kind::point, c.pointCursor, 4, 4 },
                         { Kind::select, c.selectCursor, 3, 0 },   { Kind::cut, c.cutCursor, 2, 4 },
                         { Kind::brush, c.brushCursor, 10, 8 },    { Kind::brushAlt, c.brushCursorAlt, 10, 8 },
                         { Kind::list, c.listCursor, 3, 0 },       { Kind::blocked, c.blockedCursor, 9, 2 },
                         { Kind::hand, c.handCursor, 9, 2 },       { Kind::move, c.moveCursor, 12, 12 },
                         { Kind::resize, c.resizeCursor, 12, 12 }, { Kind::resizeColumns, c.resizeColumnsCursor, 12, 12 },
                         { Kind::resizeRows, c.resizeRowsCursor, 12, 12 } };

    for (const auto& k : cases)
    {
        // The kind doubles as the index into cursorPictures, so each row checks a picture and its
        // cursor member as a pair.
        const auto& picture = c.cursorPictures[(size_t) k.kind];
        EXPECT_EQ (picture.image.getWidth(), 24) << (int) k.kind;
        EXPECT_EQ (picture.image.getHeight(), 24) << (int) k.kind;
        EXPECT_EQ (picture.hotspot, juce::Point<int> (k.x, k.y)) << (int) k.kind;
        EXPECT_NE (k.cursor, juce::MouseCursor()) << "a made cursor, not the default, for " << (int) k.kind;
    }

    EXPECT_EQ (rig.rig.roll.getMouseCursor(), c.pencilCursor);

    // The hint line's pictures and the palette's icons are all there, but Perform has no picture.
    const int sizes[][2] { { 64, 64 }, { 64, 64 }, { 64, 64 }, { 64, 64 }, { 64, 64 }, { 49, 55 }, { 0, 0 }, { 32, 32 } };
    // The loop is bounded by toolPictures, not by the table, so a picture added there needs a row
    // in sizes too. An empty image reports 0 by 0, which is how the Perform row passes.
    for (size_t tool = 0; tool < c.toolPictures.size(); ++tool)
    {
        EXPECT_EQ (c.toolPictures[tool].getWidth(), sizes[tool][0]) << tool;
        EXPECT_EQ (c.toolPictures[tool].getHeight(), sizes[tool][1]) << tool;
    }

    for (size_t tool = 0; tool < c.toolIcons.size(); ++tool)
        EXPECT_NE (c.toolIcons[tool], nullptr) << tool;

    // A sheet of every cursor, picture and icon, for a person to look at.
    juce::Image sheet (juce::Image::ARGB, 14 * 72, 2 * 72, true);
    {
        // The Graphics lives in its own scope so that its drawing is finished before the sheet is
        // saved.
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xFF1E293B));
        // One 72-pixel column per cursor, drawn at twice its size: 12 + 48 + 12 = 72.
        for (size_t i = 0; i < c.cursorPictures.size(); ++i)
            g.drawImage (c.cursorPictures[i].image, (int) i * 72 + 12, 12, 48, 48, 0, 0, 24, 24);
        for (size_t i = 0; i < c.toolPictures.size(); ++i)
            if (c.toolPictures[i].isValid())
                g.drawImageAt (c.toolPictures[i], (int) i * 72 + 4, 76);
        // The icons share the second row with the eight tool pictures, so they start at column 8;
        // the 14 columns leave room for six.
        for (size_t i = 0; i < c.toolIcons.size(); ++i)
            c.toolIcons[i]->drawWithin (g, { (float) (8 + i) * 72 + 12, 84, 48, 48 }, juce::RectanglePlacement::centred, 1.0f);
    }
    nvtest::saveImageSnapshot (sheet, "tool_cursors_and_pictures");
}

TEST (RollToolCursors, APathCursorIsALightLineInADarkOutline)
{
    const auto picture = RollToolCursors::makePathCursor (RollToolCursors::kResizeColumnsPath);
    const auto& image = picture.image;
    // The pixel checks below mean nothing on a null image, so the test stops here if the path gave
    // none.
    ASSERT_TRUE (image.isValid());

    // Row 12 crosses both bars and both sides of the box: light on the lines (x 5 and 18), the dark
    // outline between a bar and the box (x 2 and 21), nothing inside the box.
    for (const int x : { 5, 18 })
        EXPECT_TRUE (nvtest::pixelIs (image, x, 12, RollToolCursors::kPathLine, 2));

    for (const int x : { 2, 21 })
    {
        // The outline may be partly transparent at its edge. Its alpha is checked first and then
        // set to 255, so that only the colour counts in the comparison.
        const auto outline = image.getPixelAt (x, 12);
        EXPECT_GT (outline.getAlpha(), 150) << x;
        EXPECT_TRUE (nvtest::closeTo (outline.withAlpha ((juce::uint8) 255), RollToolCursors::kPathOutline, 3)) << x;
    }

    EXPECT_EQ (image.getPixelAt (11, 12).getAlpha(), 0);
    // Text that gives no path yields a null image, which the caller has to expect.
    EXPECT_TRUE (RollToolCursors::makePathCursor ("not a path").image.isNull());
}

TEST (RollToolCursors, ACorruptPictureLeavesItsMemberEmptyAndTheRestIsBuilt)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    static const char garbage[] = "not a picture at all";
    static const char brokenIcon[] = "not an icon";
    // Starting from the good set and spoiling three entries shows that one failure does not spread
    // to its neighbours.
    auto art = ToolArtwork::embedded();
    // The size counts the closing zero byte as well: 20 characters give 21 bytes.
    art.point = { garbage, sizeof (garbage) };
    art.iconCut = { brokenIcon, sizeof (brokenIcon) };
    art.hand = {};

    // The roll already built good pictures when it was made, so this second build must also clear
    // what the first one left.
    roll.buildToolPictures (art);
    const auto& c = roll.cursors;

    // The point artwork feeds the hint-line picture and the cursor alike, so both are empty; the
    // cut icon has a source of its own.
    EXPECT_TRUE (c.toolPictures[RollToolState::pointTool].isNull());
    EXPECT_TRUE (c.cursorPictures[Kind::point].image.isNull());
    EXPECT_EQ (c.pointCursor, juce::MouseCursor()) << "the default cursor stands in";
    EXPECT_EQ (c.toolIcons[RollToolState::cutTool], nullptr);
    EXPECT_EQ (c.handCursor, juce::MouseCursor());

    EXPECT_TRUE (c.toolPictures[RollToolState::selectTool].isValid());
    EXPECT_NE (c.selectCursor, juce::MouseCursor());
    EXPECT_NE (c.toolIcons[RollToolState::brushTool], nullptr);
    EXPECT_EQ (roll.getMouseCursor(), c.pencilCursor);

    // The hand's hotspot follows its source's size, with a fallback for a source without size.
    EXPECT_EQ (RollToolCursors::handHotspot (64, 64), juce::Point<int> (9, 2));
    // Each axis follows its own side of the source: halving the width from 64 to 32 doubles x from
    // 9 to 18, while a height of 48 instead of 64 moves y from 2 to 3.
    EXPECT_EQ (RollToolCursors::handHotspot (32, 48), juce::Point<int> (18, 3));
    EXPECT_EQ (RollToolCursors::handHotspot (0, 0), juce::Point<int> (6, 2));
}

TEST (RollToolCursors, ANewSkinNoteColourRedrawsOnlyThePencil)
{
    // Declared first, so it is destroyed last, after the roll is gone.
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    auto& theme = ThemeStore::get();

    // Looks for a skin whose note colour differs from the current one. With an equal colour the
    // pencil would rightly stay as it is, and the test would prove nothing.
    int other = 0;
    while (other < theme.getSkinCount()
           && theme.getSkin (other).noteDefault == theme.getCurrentSkin().noteDefault)
        ++other;
    ASSERT_LT (other, theme.getSkinCount());

    // Copied images share their pixel data, and comparing two images asks whether they share it.
    // Equal therefore means not redrawn, even if a new drawing would look the same.
    const auto before = roll.cursors.cursorPictures;
    const auto pointCursor = roll.cursors.pointCursor;

    roll.timerCallback();
    EXPECT_EQ (roll.cursors.cursorPictures[Kind::pencil].image, before[Kind::pencil].image) << "same colour, no redraw";

    theme.setSkinIndex (other);
    roll.timerCallback();

    EXPECT_EQ (roll.cursors.cursorColour, theme.getNoteColour().getARGB());
    EXPECT_NE (roll.cursors.cursorPictures[Kind::pencil].image, before[Kind::pencil].image);
    EXPECT_EQ (roll.getMouseCursor(), roll.cursors.pencilCursor) << "the pencil in hand takes the colour";

    // Starting at point leaves out the pencil; a kind placed before point in the enum would escape
    // this check.
    for (size_t k = Kind::point; k < Kind::numCursorKinds; ++k)
        EXPECT_EQ (roll.cursors.cursorPictures[k].image, before[k].image) << k;

    EXPECT_EQ (roll.cursors.pointCursor, pointCursor);

    // The body of the pencil shows the skin's note colour.
    bool found = false;
    // One matching pixel anywhere is enough, so the pencil's shape may change without breaking the
    // test.
    const auto& image = roll.cursors.cursorPictures[Kind::pencil].image;
    for (int y = 0; y < 24 && ! found; ++y)
        for (int x = 0; x < 24 && ! found; ++x)
            found = nvtest::closeTo (image.getPixelAt (x, y), theme.getNoteColour().withAlpha (1.0f), 2);
    EXPECT_TRUE (found);
}
