/*
 * Drives the Stamp panel at two interface scales and checks its geometry, its chips and its
 * answers to mouse and wheel. Lengths are written for 100 % and multiplied by `s()`, so one set of
 * numbers serves both runs. Painting comes before reading, because `paintStampPanel` renews
 * `stampPanelRect` and the other rectangles kept in `roll.stamp`. Chips are looked up by kind and
 * value through `find`, which asks the roll for a new layout, and their centres are then used as
 * click positions. The pattern library is shared by the process, so the fixture points it at a
 * temporary folder and takes that away again.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/panels/stamps/StampPanelArea.h"
#include "support/ComponentSnapshot.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <algorithm>

// The Stamp panel as painted at 100 % and 200 %: where it sits and how far it can be dragged, a
// height that does not change with the family, the inversion chips of a six-tone chord, the
// "Include Bass in Arp" chip only with both toggles, and the wheel at the panel's edges.

namespace nvtest
{
namespace
{
using Kind = StampPanelLayout::Kind;

class StampPanelPaint : public RollEditingFixture, public ::testing::WithParamInterface<int>
{
public:
    StampPanelPaint() : scale (GetParam())
    {
        // Large enough for the panel at 200 %, which is 760 pixels wide and starts 864 from the
        // right edge.
        roll.setSize (1800, 1600);
        roll.tools.currentTool = RollToolState::stampTool;
        roll.stamp.stampFamily = 2;
        StampLibrary::getInstance().setUserFolder (home.home().getChildFile ("Stamps"));
        StampLibrary::getInstance().reload();
    }

    ~StampPanelPaint() override
    {
        // The destructor's body runs before the members are destroyed, so the library has let go
        // of the folder while `home` still exists.
        StampLibrary::getInstance().setUserFolder ({});
        StampLibrary::getInstance().reload();
    }

    float s() const { return (float) GetParam() / 100.0f; }

    juce::Image paintPanel()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        roll.paintStampPanel (g);
        return image;
    }

    // The pointer leads into the `layout` member, which the next call replaces. Copy what is
    // needed, as the tests do with `getCentre()`, before calling again. A chip that is not in the
    // layout gives null.
    const StampPanelLayout::Item* find (Kind kind, int value) const
    {
        layout = roll.getStampChordsLayout();
        for (const auto& item : layout.items)
            if (item.kind == kind && item.value == value)
                return &item;
        return nullptr;
    }

    // The scale is part of the name, so the two runs do not write over each other's snapshots.
    juce::String name (const char* what) const { return juce::String ("stamp-panel-") + what + "-" + juce::String (GetParam()); }

    ScopedUiScale scale;
    TempUserFolder home;
    mutable StampPanelLayout::Chords layout;
};
} // namespace

TEST_P (StampPanelPaint, SitsNearTheTopRightAndIsDraggedNoFurtherThanTheRollsEdge)
{
    paintPanel();
    const auto panel = roll.stamp.stampPanelRect;
    const float W = (float) roll.getWidth();
    // At 100 % the panel starts at 1800 - 432 = 1368 and leaves 52 pixels free on its right; at
    // 200 % it starts at 936 and leaves 104.
    EXPECT_FLOAT_EQ (panel.getX(), W - 432.0f * s());
    EXPECT_FLOAT_EQ (panel.getWidth(), 380.0f * s());
    EXPECT_FLOAT_EQ (panel.getY(), roll.getGridArea().getY() + 6.0f * s());

    // The grip strip drags it; far to the right it stops at the edge, and it stays in the roll.
    mouse.press (panel.getX() + 10.0f * s(), panel.getY() + 6.0f * s());
    EXPECT_TRUE (roll.stamp.stampPanelMove);
    // Far beyond both edges, so the limits decide where it lands: flush with the right edge, and
    // at y 0, which is the roll's top and not the grid's.
    mouse.drag (panel.getX() + 3000.0f, panel.getY() - 3000.0f);
    mouse.release (panel.getX() + 3000.0f, panel.getY() - 3000.0f);
    EXPECT_FALSE (roll.stamp.stampPanelMove);

    paintPanel();
    EXPECT_FLOAT_EQ (roll.stamp.stampPanelRect.getX(), W - 380.0f * s());
    EXPECT_FLOAT_EQ (roll.stamp.stampPanelRect.getY(), 0.0f);
    EXPECT_TRUE (notes().empty()) << "a panel drag places nothing";
}

TEST_P (StampPanelPaint, KeepsItsHeightWhateverTheFamily)
{
    // Gives family 6 a chord, so the loop compares seven families that all have something to show.
    roll.customChords = { { "Wide", "Custom", true, { 0, 7, 16 } } };
    roll.rebuildCustomChordTable();
    paintPanel();
    const float height = roll.stamp.stampPanelRect.getHeight();
    // Dereferenced unchecked here and in the loop, so the chip for inversion 0 has to exist for
    // every family, "Single" included.
    const float inversionRow = find (Kind::inversion, 0)->area.getY();

    for (int family = 0; family <= 6; ++family)
    {
        roll.stamp.stampFamily = family;
        // Families differ in their number of chords; 0 is an index that each of them has here.
        roll.stamp.stampChordIndex = 0;
        paintPanel();
        EXPECT_FLOAT_EQ (roll.stamp.stampPanelRect.getHeight(), height) << family;
        EXPECT_FLOAT_EQ (find (Kind::inversion, 0)->area.getY(), inversionRow) << family;
    }

    // Arp adds its rows, and Bass with it the "Include Bass in Arp" row.
    roll.stamp.stampArp = true;
    paintPanel();
    // Arp adds 104 and the extra row another 28, which makes 132, or 264 pixels at 200 %.
    EXPECT_FLOAT_EQ (roll.stamp.stampPanelRect.getHeight(), height + 104.0f * s());
    roll.stamp.stampBass = true;
    paintPanel();
    EXPECT_FLOAT_EQ (roll.stamp.stampPanelRect.getHeight(), height + 132.0f * s());
}

TEST_P (StampPanelPaint, ASixToneChordShowsFourInversionsAndTheWheelReachesTheRest)
{
    roll.stamp.stampFamily = 4;   // Extended
    const auto& chords = roll.getChordFamilyList (4);
    // Found by name, so the test does not depend on where the chord stands in its family.
    const auto maj11 = std::find_if (chords.begin(), chords.end(), [] (const auto& c) { return c.name == "Maj11"; });
    ASSERT_NE (maj11, chords.end());
    roll.stamp.stampChordIndex = (int) (maj11 - chords.begin());

    int chips = 0;
    for (const auto& item : roll.getStampChordsLayout().items)
        chips += item.kind == Kind::inversion ? 1 : 0;
    EXPECT_EQ (chips, 4);

    // Six tones give inversions 0 to 5, two more than there are chips. The sixth step stays at 5,
    // as inversions stop at the end where families wrap.
    for (const int expected : { 1, 2, 3, 4, 5, 5 })
    {
        // The point lies left of the panel at both scales, whose left edge is at 1368 or 936, so
        // the wheel works over the grid too.
        mouse.wheel (900.0f, 900.0f, 0.0f, 0.2f, RollMouseDriver::shift());
        EXPECT_EQ (roll.stamp.stampInversion, expected);
    }

    // At inversion 5 no chip is lit: each keeps the plain chip fill beside its text.
    const auto image = paintPanel();
    for (int value = 0; value < 4; ++value)
    {
        const auto* chip = find (Kind::inversion, value);
        ASSERT_NE (chip, nullptr);
        const auto pixel = image.getPixelAt ((int) (chip->area.getX() + 4.0f * s()), (int) chip->area.getCentreY());
        EXPECT_EQ (pixel.getARGB(), 0xff0f0f14u) << value;
    }

    // While inversion 1 is chosen its chip is.
    roll.stamp.stampInversion = 1;
    const auto lit = paintPanel();
    const auto* first = find (Kind::inversion, 1);
    EXPECT_NE (lit.getPixelAt ((int) (first->area.getX() + 4.0f * s()), (int) first->area.getCentreY()).getARGB(), 0xff0f0f14u);
}

TEST_P (StampPanelPaint, IncludeBassInArpExistsOnlyWithBothToggles)
{
    // Builds the layout anew on each call, so a toggle shows here without a repaint.
    const auto has = [this] { return find (Kind::bassInArp, 0) != nullptr; };

    paintPanel();
    EXPECT_FALSE (has());
    roll.stamp.stampBass = true;
    EXPECT_FALSE (has());
    roll.stamp.stampBass = false;
    roll.stamp.stampArp = true;
    EXPECT_FALSE (has());

    roll.stamp.stampBass = true;
    paintPanel();
    ASSERT_TRUE (has());
    // A copy of the centre, because it is needed again after the chip has gone from the layout.
    const auto where = find (Kind::bassInArp, 0)->area.getCentre();
    mouse.click (where.x, where.y);
    EXPECT_TRUE (roll.stamp.stampBassInArp);
    saveImageSnapshot (paintPanel(), name ("arp-with-bass"));

    // Hidden again, its place takes nothing.
    roll.stamp.stampBassInArp = false;
    roll.stamp.stampArp = false;
    paintPanel();
    mouse.click (where.x, where.y);
    EXPECT_FALSE (roll.stamp.stampBassInArp);
    EXPECT_TRUE (notes().empty());
}

TEST_P (StampPanelPaint, FamiliesWrapAndAnEmptyCustomFamilyIsChosenOnlyByClick)
{
    roll.customChords.clear();
    roll.rebuildCustomChordTable();
    roll.stamp.stampFamily = 0;
    roll.stamp.stampChordIndex = 0;

    mouse.wheel (900.0f, 900.0f, 0.0f, -0.2f, RollMouseDriver::ctrl());
    EXPECT_EQ (roll.stamp.stampFamily, 6) << "back from Single wraps to Custom";
    EXPECT_EQ (roll.stamp.stampChordIndex, 0) << "an empty Custom family keeps the index by wheel";

    roll.stamp.stampFamily = 2;
    // Starting from 1, the -1 below can only come from the click.
    roll.stamp.stampChordIndex = 1;
    paintPanel();
    const auto custom = find (Kind::family, 6)->area.getCentre();
    mouse.click (custom.x, custom.y);
    EXPECT_EQ (roll.stamp.stampFamily, 6);
    EXPECT_EQ (roll.stamp.stampChordIndex, -1) << "a click chooses the empty family: the single note";
    EXPECT_EQ (roll.getCurrentStampIntervals(), (std::vector<int> { 0 }));
}

TEST_P (StampPanelPaint, BothTabsPaint)
{
    const auto chords = paintPanel();
    saveImageSnapshot (chords, name ("chords"));
    const auto panel = roll.stamp.stampPanelRect;
    EXPECT_FALSE (roll.stamp.stampCustomChordButtonRect.isEmpty());
    EXPECT_TRUE (panel.contains (roll.stamp.stampCustomChordButtonRect));

    PatternStamp pattern;
    pattern.name = "Riff";
    pattern.notes = { StampNote {} };
    ASSERT_TRUE (StampLibrary::getInstance().saveStamp (pattern));
    // 280 of the panel's 380 units across lies in its right half, on the Patterns tab.
    const float tabY = panel.getY() + 30.0f * s();
    mouse.click (panel.getX() + 280.0f * s(), tabY);
    ASSERT_TRUE (roll.stamp.stampPatternsTab);
    const auto patterns = paintPanel();
    saveImageSnapshot (patterns, name ("patterns"));
    // The chord tab's button gives up its rectangle when the other tab is painted, so its old
    // place cannot be hit.
    EXPECT_TRUE (roll.stamp.stampCustomChordButtonRect.isEmpty());
    EXPECT_FALSE (roll.stamp.patternListBounds.isEmpty());

    // Another tool: nothing of the panel answers.
    roll.tools.currentTool = RollToolState::pencilTool;
    // Painting under another tool is what empties the rectangle; changing the tool alone is not
    // what is checked here.
    paintPanel();
    EXPECT_TRUE (roll.stamp.stampPanelRect.isEmpty());
}

// The values are percentages: `ScopedUiScale` takes them as they are, and `s()` turns them into
// 1.0 and 2.0.
INSTANTIATE_TEST_SUITE_P (Scales, StampPanelPaint, ::testing::Values (100, 200));
} // namespace nvtest
