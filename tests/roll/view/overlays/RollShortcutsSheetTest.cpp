/*
 * Checks the shortcuts sheet at two levels: the plain functions that turn key bindings into rows,
 * filter them and size the scrollbar, and the sheet painted inside a whole roll. Painting also
 * works out the layout: it limits the scroll and fills in the rectangles of the scrollbar and
 * buttons, so a test sets the sheet's fields, takes a snapshot and only then reads the results.
 * The key bindings are one object shared by the whole process, so the tests that use them hold a
 * guard that resets them before and after.
 */
#include "roll/view/RollPaintTestSupport.h"
#include "roll/view/overlays/RollShortcutRows.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/KeyBindings.h"

#include <gtest/gtest.h>

namespace
{
// Resetting at the start drops what an earlier test left behind; resetting in the destructor also
// covers a test that a failed ASSERT ends early.
struct ScopedDefaultBindings
{
    ScopedDefaultBindings() { KeyBindings::get().resetToDefaults(); }
    ~ScopedDefaultBindings() { KeyBindings::get().resetToDefaults(); }
};

/** Pixels in an area of an image that pass a test. */
template <typename Test>
int countPixels (const juce::Image& image, juce::Rectangle<int> area, Test test)
{
    // The test gets the position as well as the colour, so a caller can compare with the same
    // pixel of a second image.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y), x, y) ? 1 : 0;
    return count;
}

bool isRed (juce::Colour c, int, int)
{
    return c.getRed() > 150 && c.getGreen() < 120;
}

int countShown (int category, const juce::String& search)
{
    return (int) RollShortcutRows::filterRows (RollShortcutRows::buildRows (KeyBindings::get()), category, search).size();
}
} // namespace

TEST (RollShortcutsSheet, RowsByCategoryAndSearch)
{
    ScopedDefaultBindings defaults;
    const auto rows = RollShortcutRows::buildRows (KeyBindings::get());
    ASSERT_EQ (rows.size(), 86u);

    // Category 0 is the whole list: 11 + 28 + 20 + 9 + 6 + 8 + 4 = 86. A new shortcut therefore
    // changes its category's number, the first number and the row count above, and can shift the
    // row indices used below.
    const int perCategory[] { 86, 11, 28, 20, 9, 6, 8, 4 };
    for (int c = 0; c < RollShortcutRows::numCategories; ++c)
        EXPECT_EQ (countShown (c, {}), perCategory[c]) << RollShortcutRows::categoryLabel (c);

    const auto undo = RollShortcutRows::filterRows (rows, 0, "UnDo");
    ASSERT_EQ (undo.size(), 1u);
    EXPECT_EQ (undo[0].description, "Undo");
    EXPECT_EQ (countShown (0, "nothing like this"), 0);
    EXPECT_EQ (countShown (RollShortcutRows::playback, "space"), 1) << "the search is within the category";

    // The lanes' rows say what a press there does: a drag moves the point it adds, one point at a
    // time, and the right button deletes the point under it.
    const auto lanes = RollShortcutRows::filterRows (rows, RollShortcutRows::expression, "point");
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[0].key + ": " + lanes[0].description, "LClick+Drag: Add a point and drag it");
    EXPECT_EQ (lanes[1].key + ": " + lanes[1].description, "RClick point: Delete expression point");

    // Key texts follow the bindings.
    EXPECT_EQ (rows[0].key, "V/M");
    EXPECT_EQ (rows[1].key, "P");
    EXPECT_EQ (rows[49].key, "J (Point)");
    // Rows hold finished texts, so the list has to be built again to show a new key. Only the
    // first half of V/M belongs to the pencil, and a lower-case q is shown as Q.
    KeyBindings::get().setKey (KeyBindings::toolPencil, 'q');
    EXPECT_EQ (RollShortcutRows::buildRows (KeyBindings::get())[0].key, "Q/M");
}

TEST (RollShortcutsSheet, TheScrollbarKeepsItsThumbLongAndTheScrollInRange)
{
    for (const float s : { 1.0f, 2.0f })
    {
        // Much more content than view: the thumb would be tiny, it stays 28s.
        const auto bar = RollShortcutRows::computeScrollbar (500.0f, 100.0f, 200.0f, 20000.0f, 99999.0f, s);
        // The longest scroll is content less view, 20000 - 200 = 19800, and the request for 99999
        // is cut to that. In proportion the thumb would be 200 * 200 / 20000 = 2 px.
        EXPECT_FLOAT_EQ (bar.maxScroll, 19800.0f);
        EXPECT_FLOAT_EQ (bar.scroll, 19800.0f);
        EXPECT_FLOAT_EQ (bar.thumb.getHeight(), 28.0f * s);
        EXPECT_FLOAT_EQ (bar.thumb.getBottom(), 300.0f) << "scrolled to the end, the thumb sits at the bottom";
        EXPECT_FLOAT_EQ (bar.track.getWidth(), 8.0f * s);
    }

    // A quarter of the content is in view, so the thumb would be 25 px and is raised to 28. That
    // leaves 72 px of travel, and a scroll of 150 out of 300 puts the thumb at 36.
    const auto half = RollShortcutRows::computeScrollbar (0.0f, 0.0f, 100.0f, 400.0f, 150.0f, 1.0f);
    EXPECT_FLOAT_EQ (half.thumb.getHeight(), 25.0f + 3.0f) << "at least 28";
    EXPECT_FLOAT_EQ (half.thumb.getY(), 150.0f / 300.0f * 72.0f);

    // Content of 60 fits a view of 100, so the scroll of 40 falls to 0 and no bar is laid out.
    const auto none = RollShortcutRows::computeScrollbar (0.0f, 0.0f, 100.0f, 60.0f, 40.0f, 1.0f);
    EXPECT_FLOAT_EQ (none.scroll, 0.0f);
    EXPECT_TRUE (none.track.isEmpty());
    EXPECT_TRUE (none.thumb.isEmpty());
}

TEST (RollShortcutsSheet, TheListView)
{
    nvtest::ScopedFrameSettings restore;
    ScopedDefaultBindings defaults;
    nvtest::StandaloneRollRig rigs;
    auto& roll = rigs.rig.roll;
    roll.panels.shortcutsPanelOpen = true;
    auto& sheet = roll.shortcuts;

    sheet.shortcutsScroll = 500.0f;
    nvtest::saveComponentSnapshot (roll, "shortcuts_list");
    EXPECT_GT (sheet.shortcutsMaxScroll, 0.0f);
    // 500 survives the paint because it is within the longest scroll; only a value beyond that
    // would be cut.
    EXPECT_FLOAT_EQ (sheet.shortcutsScroll, 500.0f);
    EXPECT_FALSE (sheet.shortcutsThumbRect.isEmpty());
    EXPECT_GE (sheet.shortcutsThumbRect.getHeight(), 28.0f);
    EXPECT_FALSE (sheet.customizeButtonRect.isEmpty());

    // A search that matches nothing: no scrollbar, scroll 0, "0 commands".
    sheet.shortcutsSearch = "nothing like this";
    const auto empty = nvtest::snapshotOf (roll);
    EXPECT_FLOAT_EQ (sheet.shortcutsScroll, 0.0f);
    EXPECT_FLOAT_EQ (sheet.shortcutsMaxScroll, 0.0f);
    EXPECT_TRUE (sheet.shortcutsTrackRect.isEmpty());
    EXPECT_TRUE (sheet.shortcutsThumbRect.isEmpty());

    sheet.shortcutsSearch = "UnDo";
    const auto one = nvtest::saveComponentSnapshot (roll, "shortcuts_list_search");

    // The counter's text differs between "0 commands" and "1 commands"; the rows' band differs too.
    const float s = 1.0f;
    // With 40 px kept free the panel is 780 x 560, from (110, 20) to (890, 580), and the counter's
    // box is 120 x 20 at (750, 530). These numbers repeat the sheet's layout and must change with
    // it.
    const float w = std::min (780.0f * s, 1000.0f - 40.0f), h = std::min (720.0f * s, 600.0f - 40.0f);
    const auto panel = juce::Rectangle<float> (w, h).withCentre ({ 500.0f, 300.0f });
    const auto counter = juce::Rectangle<float> (panel.getRight() - 140.0f, panel.getBottom() - 50.0f, 120.0f, 20.0f).toNearestInt();
    EXPECT_GT (countPixels (empty, counter, [&one] (juce::Colour c, int x, int y) { return c != one.getPixelAt (x, y); }), 0);
}

TEST (RollShortcutsSheet, TheCustomizeViews)
{
    nvtest::ScopedFrameSettings restore;
    ScopedDefaultBindings defaults;
    nvtest::StandaloneRollRig rigs;
    auto& roll = rigs.rig.roll;
    roll.panels.shortcutsPanelOpen = true;
    auto& sheet = roll.shortcuts;
    sheet.shortcutsCustomizing = true;

    // Keys: Perform has no key ("none"); the first row is being captured.
    sheet.capturingKey = true;
    sheet.captureActionId = KeyBindings::toolPencil;
    const auto keys = nvtest::saveComponentSnapshot (roll, "shortcuts_customize_keys");
    EXPECT_FALSE (KeyBindings::get().hasKey (KeyBindings::toolPerform));
    EXPECT_FALSE (sheet.doneButtonRect.isEmpty());
    EXPECT_FALSE (sheet.resetDefaultsRect.isEmpty());

    // The "none" box of Perform (row 2) is filled in a red tint.
    const float w = 780.0f, h = 560.0f;
    const auto panel = juce::Rectangle<float> (w, h).withCentre ({ 500.0f, 300.0f });
    // The action's id doubles as its row number: row 2 starts at 20 + 106 + 2 * 38 = 202, and the
    // probe lands at (143, 212), 3 px inside the box's corner.
    const float rowTop = panel.getY() + 106.0f + 38.0f * KeyBindings::toolPerform;
    const auto noneBox = juce::Point<int> ((int) panel.getX() + 20 + 10 + 3, (int) rowTop + 7 + 3);
    const auto tint = keys.getPixelAt (noneBox.x, noneBox.y);
    EXPECT_GT (tint.getRed(), tint.getBlue() + 20) << tint.toDisplayString (true);

    // Modifiers with a conflict: Done drawn disabled, the status line in red.
    auto& bindings = KeyBindings::get();
    bindings.setGestureModifier (1, bindings.getGesture (0).modifier);
    ASSERT_TRUE (bindings.hasAnyGestureConflict());
    sheet.customizeTab = 1;
    sheet.capturingKey = false;
    const auto conflict = nvtest::saveComponentSnapshot (roll, "shortcuts_customize_modifiers_conflict");
    EXPECT_TRUE (sheet.shortcutsThumbRect.isEmpty());
    EXPECT_FLOAT_EQ (sheet.shortcutsMaxScroll, 0.0f);

    // Taken before the bindings change, so both images are probed at the same point, which lies
    // off the button's centre.
    const auto done = sheet.doneButtonRect.toNearestInt();
    const auto disabled = conflict.getPixelAt (done.getCentreX() - 25, done.getCentreY() - 8);

    bindings.resetToDefaults();
    const auto clean = nvtest::snapshotOf (roll);
    const auto enabled = clean.getPixelAt (done.getCentreX() - 25, done.getCentreY() - 8);
    EXPECT_LT (disabled.getBrightness(), 0.2f) << disabled.toDisplayString (true);
    EXPECT_GT (enabled.getBrightness(), disabled.getBrightness() + 0.1f) << "the accent once the conflict is gone";

    // The status line: red text only with the conflict.
    const auto status = juce::Rectangle<int> ((int) panel.getX() + 20, (int) (panel.getBottom() - 50.0f), 300, 36);
    EXPECT_GT (countPixels (conflict, status, isRed), 20) << "Resolve modifier conflicts to continue";
    // Nothing else in this strip may be red, or the count above would not prove that the message
    // was drawn.
    EXPECT_EQ (countPixels (clean, status, isRed), 0);
}
