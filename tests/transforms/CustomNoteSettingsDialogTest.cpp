/*
 * Tests the note settings dialog through a harness that plays the part of its owner. Presses go to
 * the areas the dialog reports, and its callbacks collect results, cancels and Auto Color switches
 * for the tests to compare. The dialog does not resize itself when the switch changes: the owner
 * does that in the callback. Because the areas depend on size and state, the harness paints the
 * dialog again after each press before anything else reads them.
 */
#include "transforms/CustomNoteSettingsDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <vector>

// The note settings panel of one pitch: what Apply, Clear and Cancel hand over, and the swatches
// that only exist while Auto Color is on.

namespace nvtest
{
namespace
{
struct NoteSettingsPanel
{
    NoteSettingsPanel (int scalePercent, const juce::String& name, bool autoColour, juce::uint32 colour)
        : scale (scalePercent), dialog (60, "C5", name, autoColour, colour)
    {
        parent.setBounds (0, 0, 1000, 900);
        parent.addAndMakeVisible (dialog);
        // The width is scaled here by hand, while scaledHeight already includes the UI scale and
        // so needs the scale member to be in force first.
        dialog.setBounds (50, 50, juce::roundToInt (300 * scalePercent / 100.0f),
                          CustomNoteSettingsDialog::scaledHeight (autoColour));
        dialog.onApply = [this] (const NoteSettingsResult& r) { results.push_back (r); };
        dialog.onCancel = [this] (const juce::MouseEvent&) { ++cancels; };
        // Takes the owner's duty of giving the dialog the height for the new state, so that the
        // swatches have room when they appear.
        dialog.onAutoColourToggled = [this] (bool on)
        {
            toggles.push_back (on);
            dialog.setSize (dialog.getWidth(), CustomNoteSettingsDialog::scaledHeight (on));
        };
        layOut();
    }

    // Painting off screen brings the areas from getAreas up to date without a window. Most callers
    // ignore the returned image.
    juce::Image layOut()
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paint (g);
        return image;
    }

    /** The panel as shown, its name field included. */
    juce::Image snapshot()
    {
        layOut();
        return dialog.createComponentSnapshot (dialog.getLocalBounds());
    }

    // The area is taken by value, since the press and the repaint can replace the areas it was
    // read from.
    void press (juce::Rectangle<float> area)
    {
        ToolbarMouse::press (dialog, area.getCentre());
        layOut();
    }

    ScopedUiScale scale;
    juce::Component parent;
    CustomNoteSettingsDialog dialog;
    std::vector<NoteSettingsResult> results;
    std::vector<bool> toggles;
    int cancels = 0;
};
} // namespace

TEST (CustomNoteSettingsDialog, ApplyTrimsTheNameAndClearHandsOverTheDefaults)
{
    NoteSettingsPanel panel (100, "Kick", false, 0xFF3B82F6);
    EXPECT_EQ (panel.dialog.subtitleText(), "C5  (MIDI 60)");
    EXPECT_EQ (panel.dialog.getNameField().getText(), "Kick");
    EXPECT_EQ (panel.dialog.colour, 0xFF22C55Eu) << "the given colour only counts with Auto Color on";
    EXPECT_EQ (panel.dialog.nameFieldTop, 72);
    // The field keeps a margin of 16 on both sides: 300 - 2 * 16 = 268.
    EXPECT_EQ (panel.dialog.getNameField().getBounds(), juce::Rectangle<int> (16, 72, 268, 24));

    panel.dialog.getNameField().setText ("   ");
    panel.press (panel.dialog.getAreas().apply);
    panel.press (panel.dialog.getAreas().clear);
    panel.press (panel.dialog.getAreas().cancel);

    // Three presses but two results: Cancel goes to its own callback and hands over no settings.
    ASSERT_EQ (panel.results.size(), 2u);
    EXPECT_EQ (panel.results[0].name, "") << "blanks are no name";
    EXPECT_FALSE (panel.results[0].clear);

    const auto& cleared = panel.results[1];
    EXPECT_EQ (cleared.name, "");
    EXPECT_FALSE (cleared.autoColour);
    EXPECT_EQ (cleared.colour, 0xFF22C55Eu);
    // The flag is what tells Clear apart from Apply with a blank name, which also hands over an
    // empty name.
    EXPECT_TRUE (cleared.clear);
    EXPECT_EQ (panel.cancels, 1);
}

TEST (CustomNoteSettingsDialog, AutoColorGrowsThePanelAndShowsTheSwatches)
{
    for (const int percent : { 100, 200 })
    {
        NoteSettingsPanel panel (percent, "", false, 0);
        auto& d = panel.dialog;
        EXPECT_TRUE (d.getAreas().swatches.empty());
        // The panel is 190 high with Auto Color off and 260 with it on, so the swatches add 70, or
        // 140 at 200 %.
        EXPECT_EQ (d.getHeight(), 190 * percent / 100);
        saveImageSnapshot (panel.snapshot(), "note_settings_off_s" + juce::String (percent / 100));

        panel.press (d.getAreas().autoColourSwitch);
        EXPECT_EQ (panel.toggles, std::vector<bool> { true });
        EXPECT_EQ (d.getHeight(), 260 * percent / 100);
        ASSERT_EQ (d.getAreas().swatches.size(), 12u);
        EXPECT_EQ (d.colour, 0xFF22C55Eu) << "green is ticked at first";
        saveImageSnapshot (panel.snapshot(), "note_settings_on_s" + juce::String (percent / 100));

        // The last of the 12 swatches, which also shows that the whole set is laid out and can be
        // pressed.
        panel.press (d.getAreas().swatches[11]);
        EXPECT_EQ (d.colour, 0xFFE11D48u);
        panel.press (d.getAreas().apply);
        ASSERT_EQ (panel.results.size(), 1u);
        EXPECT_TRUE (panel.results[0].autoColour);
        EXPECT_EQ (panel.results[0].colour, 0xFFE11D48u);

        // Off again: the swatches are gone.
        panel.press (d.getAreas().autoColourSwitch);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments; the one-element list above does not need them.
        EXPECT_EQ (panel.toggles, (std::vector<bool> { true, false }));
        EXPECT_EQ (d.getHeight(), 190 * percent / 100);
        EXPECT_TRUE (d.getAreas().swatches.empty());
    }
}

TEST (CustomNoteSettingsDialog, AGivenColourIsTheOneTickedWithAutoColorOn)
{
    NoteSettingsPanel panel (100, "Snare", true, 0xFF8B5CF6);
    // The counterpart of the first test, where Auto Color was off and the given colour gave way to
    // the default green.
    EXPECT_EQ (panel.dialog.colour, 0xFF8B5CF6u);
    EXPECT_EQ (panel.dialog.getAreas().swatches.size(), 12u);
}
} // namespace nvtest
