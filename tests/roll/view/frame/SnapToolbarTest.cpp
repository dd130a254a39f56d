/*
 * Checks the row of snapping items at the bottom right of the roll. SnapToolbar::items turns the
 * state of the roll and the held keys into texts and colours, which the tests compare without
 * painting; itemPositions places the row. The clickable bounds are kept in the roll's
 * expressionPanel and are filled or cleared by painting, so tests take a snapshot before reading
 * them. The fixture fixes the skin and the modifier keys, since the colours and the OFF texts
 * depend on them.
 */
#include "roll/view/panel/ExpressionPanelFixtures.h"
#include "roll/view/frame/SnapToolbar.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
/** Holds modifier keys for the length of a test, as the framework reports them. */
struct ScopedModifiers
{
    // Modifier state is one static value for the whole program, so it is saved before it is
    // overwritten. Objects may be nested: the inner one gives back the flags of the outer.
    explicit ScopedModifiers (int flags) : saved (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }

    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = saved; }

    juce::ModifierKeys saved;
};

struct SnapToolbarTest : ::testing::Test
{
    // Comes first so that it saves the settings before the roll and the skin change below, and is
    // destroyed last.
    nvtest::ScopedFrameSettings restore;
    ScopedModifiers noKeys { 0 };
    nvtest::StandaloneRollRig rig;
    // Refers into rig and must stay declared after it.
    PianoRollEditor& roll = rig.rig.roll;

    // A fixed skin gives a fixed accent and shade; the members, restore among them, are already
    // built when this runs.
    SnapToolbarTest() { ThemeStore::get().setSkinIndex (0); }

    // Copies the roll's present state into the inputs by hand, so a field added to Inputs has to
    // be filled here too before a test can depend on it. The modifiers are read at the moment of
    // the call.
    std::vector<SnapToolbar::Item> itemsNow() const
    {
        SnapToolbar::Inputs in;
        in.pitchDivisions = roll.scale.pitchDivisions;
        in.timeSnapEnabled = roll.timeline.timeSnapEnabled;
        in.pitchSnapEnabled = roll.timeline.pitchSnapEnabled;
        in.tuningSnapEnabled = roll.scale.tuningSnapEnabled;
        in.hasActiveTuning = roll.scale.hasActiveTuning;
        in.tuningName = roll.scale.activeTuning.name;
        in.scaleHighlight = roll.scale.scaleHighlight;
        in.scaleLock = roll.scale.scaleLock;
        in.modifiers = juce::ModifierKeys::currentModifiers;
        in.accent = ThemeStore::get().getAccent();
        return SnapToolbar::items (in);
    }
};

const juce::Colour kGrey { 0xFF64748B };
} // namespace

TEST_F (SnapToolbarTest, ThreeItemsWithDotsEndTenPixelsFromTheRight)
{
    for (const int percent : { 100, 200 })
    {
        nvtest::ScopedUiScale scale (percent);
        const float s = percent / 100.0f;
        const auto items = itemsNow();

        // No tuning and no scale lock are active, so only the three basic items are there.
        ASSERT_EQ (items.size(), 3u);
        EXPECT_EQ (items[0].text, "12-TET");
        EXPECT_EQ (items[1].text, "Time Snap");
        EXPECT_EQ (items[2].text, "Pitch Snap");

        for (const auto& item : items)
        {
            EXPECT_EQ (item.colour, ThemeStore::get().getAccent());
            EXPECT_FALSE (item.dim);
        }

        const auto image = nvtest::snapshotOf (roll);
        const auto& panel = roll.expressionPanel;
        // The bounds reach 4 scaled pixels past the text on the right. At 100 percent the text
        // ends at 990 and the bounds at 994; at 200 percent at 980 and 988.
        EXPECT_FLOAT_EQ (panel.pitchSnapItemBounds.getRight() - 4.0f * s, 1000.0f - 10.0f * s) << percent;
        EXPECT_FLOAT_EQ (panel.pitchSnapItemBounds.getHeight(), 24.0f * s);
        EXPECT_TRUE (panel.scaleLockItemBounds.isEmpty());

        // A dot between Time Snap and Pitch Snap, on the texts' middle line.
        const float ty = 560.0f + (40.0f - 16.0f * s) / 2.0f;
        // Goes from the bounds to the start of the text, then back over the gap and half a dot, to
        // reach the dot's middle.
        const float dotX = panel.pitchSnapItemBounds.getX() + 4.0f * s - SnapToolbar::kGap * s - SnapToolbar::kDot * s / 2.0f;
        // The row's middle is y 580 at both scales: 572 + 8 at 100 percent and 564 + 16 at 200.
        const auto dot = image.getPixelAt ((int) dotX, (int) (ty + 8.0f * s));
        // The dot is the grey at about half strength over the shade colour; the tolerance of 12
        // leaves room for its soft edge.
        const auto expected = ThemeStore::get().getShadeColour().overlaidWith (kGrey.withAlpha ((juce::uint8) 128));
        EXPECT_TRUE (nvtest::closeTo (dot, expected, 12)) << percent << ": " << dot.toDisplayString (true);
    }
}

TEST_F (SnapToolbarTest, HeldModifiersShowTheirSnappingOff)
{
    const struct
    {
        int flags;
        const char* timeText;
        const char* pitchText;
    } cases[] = {
        { juce::ModifierKeys::altModifier, "Time Snap OFF", "Pitch Snap" },
        { juce::ModifierKeys::ctrlModifier, "Time Snap", "Pitch Snap OFF" },
        { 0, "Time Snap", "Pitch Snap" },
    };

    for (const auto& c : cases)
    {
        // Lasts for one round of the loop, after which the fixture's state with no keys is back.
        ScopedModifiers held (c.flags);
        const auto items = itemsNow();
        EXPECT_EQ (items[1].text, c.timeText);
        EXPECT_EQ (items[2].text, c.pitchText);

        for (const auto* item : { &items[1], &items[2] })
        {
            const bool off = item->text.endsWith ("OFF");
            EXPECT_EQ (item->dim, off) << item->text;
            EXPECT_EQ (item->colour, off ? kGrey : ThemeStore::get().getAccent()) << item->text;
        }
    }

    // Switched off for good reads the same.
    roll.timeline.timeSnapEnabled = false;
    // No key is held any more, so OFF can come only from the setting.
    EXPECT_EQ (itemsNow()[1].text, "Time Snap OFF");
}

TEST_F (SnapToolbarTest, TuningGridAndScaleLockItems)
{
    roll.scale.pitchDivisions = 19;
    roll.scale.tuningSnapEnabled = true;
    roll.scale.hasActiveTuning = true;
    roll.scale.activeTuning.name = "Abcdefghijklmnopqrstuvwxy";   // 25 characters
    roll.scale.scaleHighlight = true;
    roll.scale.scaleLock = true;

    const auto items = itemsNow();
    // The three basic items, then the tuning's name and the scale lock.
    ASSERT_EQ (items.size(), 5u);
    // 12 divisions read as TET and 19 as EDO.
    EXPECT_EQ (items[0].text, "19-EDO");
    // The 25 characters are cut to the first 18, followed by an ellipsis.
    EXPECT_EQ (items[3].text, juce::String::charToString (0x266B) + " Abcdefghijklmnopqr" + juce::String::charToString (0x2026));
    EXPECT_EQ (items[3].colour, juce::Colour (0xFFFBBF24));
    EXPECT_EQ (items[4].text, "Scale Lock");
    EXPECT_EQ (items[4].kind, SnapToolbar::ItemKind::scaleLock);

    // Exactly 20 characters, which still fit uncut.
    EXPECT_EQ (SnapToolbar::tuningText ("Twenty characters ok"), juce::String::charToString (0x266B) + " Twenty characters ok");

    nvtest::snapshotOf (roll);
    EXPECT_FALSE (roll.expressionPanel.scaleLockItemBounds.isEmpty());
    EXPECT_LT (roll.expressionPanel.pitchSnapItemBounds.getRight(), roll.expressionPanel.scaleLockItemBounds.getX());
}

TEST_F (SnapToolbarTest, HiddenUnderPanelsAndThePerformTool)
{
    const struct
    {
        const char* name;
        std::function<void (PianoRollEditor&)> set;
    } cases[] = {
        { "Perform tool", [] (PianoRollEditor& r) { r.tools.currentTool = RollToolState::performTool; } },
        { "open expression panel", [] (PianoRollEditor& r) { r.view.expressionPanelOpen = true; } },
        { "help overlay", [] (PianoRollEditor& r) { r.panels.helpOverlayOpen = true; } },
        { "design panel", [] (PianoRollEditor& r) { r.panels.designPanelOpen = true; } },
        { "preferences", [] (PianoRollEditor& r) { r.panels.preferencesPanelOpen = true; } },
        { "camera settings", [] (PianoRollEditor& r) { r.panels.cameraPanelOpen = true; } },
        { "shortcuts", [] (PianoRollEditor& r) { r.panels.shortcutsPanelOpen = true; } },
        { "export panel", [] (PianoRollEditor& r) { r.panels.exportPanelOpen = true; } },
    };

    for (const auto& c : cases)
    {
        // A new roll for each case, so that the switch set by one case cannot hide the row in the
        // next.
        nvtest::StandaloneRollRig fresh;
        auto& r = fresh.rig.roll;
        // Turns the scale lock item on; without it, its bounds would be empty anyway and the check
        // below would say nothing.
        r.scale.scaleHighlight = true;
        r.scale.scaleLock = true;
        // Reports no mouse position, so the real pointer cannot affect the picture.
        r.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
        nvtest::snapshotOf (r);
        // The bounds must be filled first: the later checks then show that the second painting
        // cleared them.
        ASSERT_FALSE (r.expressionPanel.timeSnapItemBounds.isEmpty()) << c.name;

        c.set (r);
        nvtest::snapshotOf (r);
        EXPECT_TRUE (r.expressionPanel.timeSnapItemBounds.isEmpty()) << c.name;
        EXPECT_TRUE (r.expressionPanel.pitchSnapItemBounds.isEmpty()) << c.name;
        EXPECT_TRUE (r.expressionPanel.scaleLockItemBounds.isEmpty()) << c.name;
    }
}

TEST_F (SnapToolbarTest, ANarrowRollStartsTheRowAfterTheHeadersContent)
{
    // Ending 10 pixels from the right, the row of 180 + 2 * 16 = 212 would start at 300 - 10 - 212
    // = 78, inside the header's content. It starts at 150 instead and runs past the right edge, to
    // 362.
    const auto positions = SnapToolbar::itemPositions ({ 50.0f, 60.0f, 70.0f }, 300.0f, 150.0f, 1.0f);
    ASSERT_EQ (positions.size(), 3u);
    EXPECT_FLOAT_EQ (positions[0], 150.0f);
    EXPECT_FLOAT_EQ (positions[1], 216.0f);
    EXPECT_FLOAT_EQ (positions[2], 292.0f);

    // Wide enough, it ends 10 px from the right.
    const auto wide = SnapToolbar::itemPositions ({ 50.0f, 60.0f, 70.0f }, 1000.0f, 150.0f, 1.0f);
    // With 1000 pixels the row starts at 778, well clear of 150, so the content does not push it.
    EXPECT_FLOAT_EQ (wide[2] + 70.0f, 990.0f);

    roll.setSize (260, 600);
    nvtest::snapshotOf (roll);
    // Read after the snapshot, as the end of the content is found while painting.
    const float contentEnd = roll.expressionPanel.expressionHeaderContentEnd;
    const float first = VoiceStyle::juraSemiBold (11.0f).getStringWidthFloat ("12-TET");
    // Time Snap is the second item: 8 pixels after the content comes the first text, then the gap
    // of 16. The 4 is the margin between the bounds and their text.
    EXPECT_FLOAT_EQ (roll.expressionPanel.timeSnapItemBounds.getX() + 4.0f, contentEnd + 8.0f + first + 16.0f);
}
