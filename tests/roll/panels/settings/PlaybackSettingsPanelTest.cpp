/*
 * Opens the playback card over a roll, types into its two editors and clicks rectangles taken from
 * the card's layout, then reads the result from the roll's timeline. Opening fills the editors
 * from loopStartBar and loopCount, and a press on Apply writes them back. The editors live only
 * while the card is open, so the tests fetch them again after each opening. A loop count of 0
 * means endless and is shown as the infinity sign.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/settings/PlaybackSettingsLayout.h"
#include "support/ComponentSnapshot.h"

#include <optional>

// The Playback Settings card: the start bar and loop count its two fields show and take.

namespace nvtest
{
class PlaybackSettingsPanel : public RollEditingFixture
{
public:
    // Answers with no position, so the machine's real pointer cannot reach the roll through this
    // source.
    PlaybackSettingsPanel() { roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); }; }

    PlaybackSettingsLayout layout() const { return PlaybackSettingsLayout::make (roll.getLocalBounds().toFloat()); }

    // The pointer is null once the card has closed, so call this and loops() only between opening
    // and closing, and keep no reference across a close.
    juce::TextEditor& bar() { return *roll.cards.playbackStartBarEditor; }
    juce::TextEditor& loops() { return *roll.cards.playbackLoopCountEditor; }

    void click (juce::Rectangle<float> r) { mouse.click (r.getCentreX(), r.getCentreY()); }

    ScopedCardSettings keep;
};

TEST_F (PlaybackSettingsPanel, TheFieldsShowTheStartBarAndTheLoopCount)
{
    struct Case
    {
        double startBar, loopCount;
        const char* barText;
        const char* loopText;
    };

    // The start bar is written with two decimals throughout. The loop count drops them when whole
    // (2.0 gives "2") and keeps two otherwise (1.5 gives "1.50").
    for (const auto& c : { Case { 3.0, 0.0, "3.00", "\xe2\x88\x9e" }, Case { 1.25, 2.0, "1.25", "2" },
                           Case { 1.0, 1.5, "1.00", "1.50" } })
    {
        roll.timeline.loopStartBar = c.startBar;
        roll.timeline.loopCount = c.loopCount;
        roll.openPlaybackSettings();
        EXPECT_EQ (bar().getName(), "bar");
        EXPECT_EQ (loops().getName(), "loop");
        EXPECT_EQ (bar().getText(), c.barText);
        EXPECT_EQ (loops().getText(), juce::String::fromUTF8 (c.loopText));

        // Applied untouched, nothing changes.
        click (layout().apply);
        EXPECT_DOUBLE_EQ (roll.timeline.loopStartBar, c.startBar);
        EXPECT_DOUBLE_EQ (roll.timeline.loopCount, c.loopCount);
    }
}

// The two fields fall back differently. A start bar that is unreadable or below 1 keeps the old
// one, so "0.5" leaves 2.0, while a loop count that is unreadable or below 1 becomes 0, so "0.9"
// loops endlessly. Reading stops at the first character that no longer fits: "1.2.3" gives 1.2.
TEST_F (PlaybackSettingsPanel, ApplyReadsTheFieldsAsFarAsTheyFormANumber)
{
    struct Case
    {
        const char* barText;
        const char* loopText;
        double startBar, loopCount;
    };

    // Starting from bar 2 and 7 passes.
    const Case cases[] = {
        { "2.25", "3", 2.25, 3.0 },   { "0.5", "1.5", 2.0, 1.5 },  { "", "", 2.0, 0.0 },
        { ".", "\xe2\x88\x9e", 2.0, 0.0 }, { "4", "0.9", 4.0, 0.0 }, { "1.2.3", "1.2.3", 1.2, 1.2 },
        { "12", " 2 ", 12.0, 2.0 },
    };

    for (const auto& c : cases)
    {
        // Set anew for each case, since the case before has applied its own values. No case
        // expects 7 passes, so a 7 left over would show that Apply did not write the loop count.
        roll.timeline.loopStartBar = 2.0;
        roll.timeline.loopCount = 7.0;
        roll.openPlaybackSettings();
        bar().setText (juce::String::fromUTF8 (c.barText));
        loops().setText (juce::String::fromUTF8 (c.loopText));
        click (layout().apply);

        EXPECT_FALSE (roll.panels.playbackPanelOpen);
        EXPECT_EQ (roll.cards.playbackStartBarEditor, nullptr);
        for (auto* child : roll.getChildren())
            EXPECT_FALSE (child->getName() == "bar" || child->getName() == "loop") << "the fields leave the roll";
        EXPECT_DOUBLE_EQ (roll.timeline.loopStartBar, c.startBar) << c.barText;
        EXPECT_DOUBLE_EQ (roll.timeline.loopCount, c.loopCount) << c.loopText;
    }

    // The start is measured in the sketch's bars: 2.25 in 4/4 starts at beat 5.
    roll.timeline.loopStartBar = 2.25;
    // Bars count from 1 and beats from 0: (2.25 - 1) * 4 = 5.
    EXPECT_DOUBLE_EQ (roll.getLoopStartBeat(), 5.0);
}

TEST_F (PlaybackSettingsPanel, OnlyApplyTakesTheTypedValues)
{
    roll.timeline.loopStartBar = 2.0;
    roll.timeline.loopCount = 3.0;

    // The last rectangle has its centre at (4, 4), outside the card, so it stands for a press on
    // the dimmed roll.
    for (const auto& closer : { layout().cancel, layout().close, juce::Rectangle<float> (2.0f, 2.0f, 4.0f, 4.0f) })
    {
        roll.openPlaybackSettings();
        bar().setText ("9");
        loops().setText ("5");
        click (closer);
        EXPECT_FALSE (roll.panels.playbackPanelOpen);
        EXPECT_DOUBLE_EQ (roll.timeline.loopStartBar, 2.0);
        EXPECT_DOUBLE_EQ (roll.timeline.loopCount, 3.0);
    }

    // Inside the card, off its buttons, a press is taken and nothing happens; keys only edit.
    roll.openPlaybackSettings();
    click (juce::Rectangle<float> (layout().card.getX() + 4.0f, layout().card.getY() + 60.0f, 4.0f, 4.0f));
    EXPECT_TRUE (roll.panels.playbackPanelOpen);
    bar().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    bar().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (roll.panels.playbackPanelOpen);
    EXPECT_TRUE (notes().empty()) << "no press reached the Pencil";
}

TEST_F (PlaybackSettingsPanel, IsDrawnWithItsFieldsOnTheirSlots)
{
    roll.timeline.loopCount = 2.0;
    // Taken before the card opens, to give the undimmed brightness of the same pixel for
    // comparison.
    const auto unveiled = roll.createComponentSnapshot (roll.getLocalBounds());
    roll.openPlaybackSettings();
    const auto image = saveComponentSnapshot (roll, "playback-settings-panel");
    const auto l = layout();

    EXPECT_EQ (l.card, juce::Rectangle<float> (263.0f, 170.0f, 320.0f, 260.0f));
    EXPECT_EQ (bar().getBounds(), l.startBarField.toNearestInt());
    EXPECT_EQ (loops().getBounds(), l.loopCountField.toNearestInt());

    // Veiled roll, a lighter card, the Apply button in the accent.
    const juce::Point<int> outside (40, 300);
    EXPECT_LT (image.getPixelAt (outside.x, outside.y).getBrightness(), unveiled.getPixelAt (outside.x, outside.y).getBrightness());
    EXPECT_LT (image.getPixelAt (outside.x, outside.y).getBrightness(), 0.3f);
    EXPECT_NE (image.getPixelAt ((int) l.card.getX() + 10, (int) l.card.getBottom() - 10), image.getPixelAt (outside.x, outside.y));
    // Both buttons are sampled 4 px below their top edge, away from the middle where a label would
    // disturb the colour.
    const auto apply = image.getPixelAt ((int) l.apply.getCentreX(), (int) l.apply.getY() + 4);
    const auto cancel = image.getPixelAt ((int) l.cancel.getCentreX(), (int) l.cancel.getY() + 4);
    EXPECT_EQ (cancel, juce::Colour (0xFF1E293B));
    EXPECT_NE (apply, cancel);
}
} // namespace nvtest
