/*
 * Drives the panel without the roll: a fixture lends it the switch, the octave and the held keys
 * by pointer, and gathers what its callbacks report. Most tests paint first, because painting
 * reads those values and the layout setting, records the glyphs drawn and sets the button areas
 * that presses are aimed at. A press on the bar or an octave button asks for a new value through a
 * callback, and the test sets that value by hand before going on.
 */
#include "live/KeyboardMidiDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "live/ComputerKeyboard.h"
#include "roll/view/GlyphRecorder.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

// The Keyboard MIDI panel on its own: the drawn key rows of each layout, what it paints at two UI
// scales, and its presses, which reach the roll only through the callbacks.

namespace nvtest
{
namespace
{
struct KeysPanel
{
    explicit KeysPanel (int scalePercent = 100) : scale (scalePercent)
    {
        // The layout is a process-wide setting, so it starts from QWERTY here and goes back to it
        // in the destructor; otherwise one test's layout would reach the next.
        Settings::get().keyboardLayout = 0;
        const float s = (float) scalePercent / 100.0f;
        parent.setBounds (0, 0, 1400, 1000);
        parent.addAndMakeVisible (dialog);
        dialog.setBounds (100, 100, juce::roundToInt (380 * s), juce::roundToInt (420 * s));
        dialog.enabled = &on;
        dialog.octave = &octave;
        dialog.heldKeys = &held;
        dialog.onToggle = [this] (bool state) { toggles.push_back (state); };
        dialog.onClose = [this] { ++closes; };
        dialog.onOctaveChange = [this] (int n) { octaves.push_back (n); };
    }

    ~KeysPanel() { Settings::get().keyboardLayout = 0; }

    /** Paints the panel, recording its glyphs. */
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        // Each paint gets a new recorder, so its answers cover the last paint only. It is a member
        // because the tests question it after this method returns.
        recorder = std::make_unique<GlyphRecorder> (image);
        juce::Graphics g (*recorder);
        dialog.paint (g);
        return image;
    }

    void press (juce::Point<float> at)
    {
        ToolbarMouse::press (dialog, at);
        ToolbarMouse::release (dialog, at);
    }

    void press (juce::Rectangle<float> area) { press (area.getCentre()); }

    /** The middle of the cap of a white-row cell: below its name, clear of its label. */
    juce::Point<int> whiteCapPoint (int cell, bool lowerRow) const
    {
        const float s = VoiceStyle::uiScale();
        // Ten caps share the width left by two margins of 12 and nine gaps of 3, which add up to
        // 51. At 100 percent a cap is (380 - 51) / 10 = 32.9 wide, and cell 0 of the lower row
        // gives the point (39, 275). These numbers must follow the panel's own layout.
        const float kw = ((float) dialog.getWidth() - 51.0f * s) / 10.0f;
        const float y = (lowerRow ? 237.0f : 129.0f) * s;
        return { juce::roundToInt (12.0f * s + (float) cell * (kw + 3.0f * s) + kw - 6.0f * s),
                 juce::roundToInt (y + 38.0f * s) };
    }

    // Declared before the panel, so the scale is set while the panel is built and still holds when
    // it is destroyed.
    ScopedUiScale scale;
    juce::Component parent;
    KeyboardMidiDialog dialog;
    bool on = false;
    int octave = 3;
    std::map<int, int> held;
    std::vector<bool> toggles;
    std::vector<int> octaves;
    int closes = 0;
    std::unique_ptr<GlyphRecorder> recorder;
};

// Compares channel by channel and leaves alpha out. The channels are promoted to int, so a
// difference can go below zero before the absolute value is taken.
bool nearColour (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST (KeyboardMidiDialog, EveryLayoutDrawsExactlyTheKeysItPlays)
{
    for (int layout : { 0, 1, 2 })
    {
        int caps = 0;

        for (const auto& row : KeyboardMidiDialog::keyRowsFor (layout))
        {
            for (const auto& cap : row)
            {
                if (cap.semitone < 0)
                    continue;

                ++caps;
                EXPECT_EQ (cap.keyCode, (int) (unsigned char) cap.label);
                // An octave adds 12 to the note, so at octave 0 a key's note equals its semitone,
                // and what is drawn can be compared directly with what is played.
                EXPECT_EQ (ComputerKeyboard::computerKeyToNote (cap.keyCode, layout, 0), cap.semitone)
                    << "layout " << layout << ", key " << cap.label;
            }
        }

        EXPECT_EQ (caps, 34) << "both rows of 17 keys, layout " << layout;
    }

    const auto azerty = KeyboardMidiDialog::keyRowsFor (1);
    EXPECT_EQ (azerty[3][0].label, 'W');
    EXPECT_EQ (azerty[3][9].label, '!');
    EXPECT_EQ (azerty[2][8].label, 'M');
    EXPECT_EQ (KeyboardMidiDialog::keyRowsFor (2)[1][5].label, 'Z');
    EXPECT_EQ (KeyboardMidiDialog::keyRowsFor (9)[3][0].label, 'Z') << "an unknown layout draws QWERTY";

    EXPECT_EQ (KeyboardMidiDialog::noteName (60), "C4");
    EXPECT_EQ (KeyboardMidiDialog::noteName (37), "C#2");
    // 128 is the first number past the MIDI range. The product below is widened before the
    // multiplication, since it does not fit in an int.
    EXPECT_EQ (KeyboardMidiDialog::noteName (128), "");
    EXPECT_EQ (KeyboardMidiDialog::noteName ((juce::int64) 2147483647 * 12), "");
}

TEST (KeyboardMidiDialog, PaintsItsCaptionsOctaveAndLitCapsAtBothScales)
{
    struct Caption
    {
        int layout;
        const char* upper;
        const char* lower;
    };

    const Caption captions[] { { 0, "UPPER  (1-0 / Q-P)", "LOWER  (S-; / Z-/)" },
                               { 1, "UPPER  (1-0 / A-P)", "LOWER  (S-M / W-!)" },
                               { 2, "UPPER  (1-0 / Q-P)", "LOWER  (S-; / Y-/)" } };

    for (int percent : { 100, 200 })
    {
        KeysPanel panel (percent);
        const float s = (float) percent / 100.0f;

        for (const auto& c : captions)
        {
            Settings::get().keyboardLayout = c.layout;
            const auto image = panel.paint();
            const auto font = VoiceStyle::juraSemiBold (9.5f);
            EXPECT_TRUE (panel.recorder->drew (c.upper, font)) << percent << "% layout " << c.layout;
            EXPECT_TRUE (panel.recorder->drew (c.lower, font)) << percent << "% layout " << c.layout;

            if (percent == 100)
                saveImageSnapshot (image, "keyboard-midi-layout-" + juce::String (c.layout));
        }

        // The octave label names the setting, the caps their notes: Z plays 36, C2.
        Settings::get().keyboardLayout = 0;
        panel.paint();
        EXPECT_TRUE (panel.recorder->drew ("Octave: C3", VoiceStyle::juraMedium (13.0f)));
        EXPECT_TRUE (panel.recorder->drew ("C2", VoiceStyle::juraSemiBold (12.0f)));
        EXPECT_TRUE (panel.recorder->drew ("Keyboard MIDI: OFF", VoiceStyle::juraSemiBold (13.0f)));
        EXPECT_EQ (panel.dialog.toggleBounds, juce::Rectangle<float> (12 * s, 331 * s, 380 * s - 24 * s, 32 * s));
        EXPECT_EQ (panel.dialog.closeBounds, juce::Rectangle<float> (380 * s - 32 * s, 18 * s, 20 * s, 20 * s));

        // Z held: its cap lights in the accent while keyboard MIDI is on, and only then.
        const auto z = panel.whiteCapPoint (0, true);
        const auto x = panel.whiteCapPoint (1, true);
        panel.held['Z'] = 36;
        EXPECT_TRUE (nearColour (panel.paint().getPixelAt (z.x, z.y), juce::Colour (0xFF1E1E36), 16))
            << "off: a held key is not lit";

        panel.on = true;
        const auto lit = panel.paint();
        const auto zPixel = lit.getPixelAt (z.x, z.y);
        // This check and the next need each other. The unlit colour has a saturation of (0x36 -
        // 0x1E) / 0x36 = 0.44 and would pass the next one alone, while a grey cap would pass this
        // one alone.
        EXPECT_FALSE (nearColour (zPixel, juce::Colour (0xFF1E1E36), 16));
        EXPECT_GT (zPixel.getSaturation(), 0.3f) << "the accent, not the grey of a white cap";
        EXPECT_TRUE (nearColour (lit.getPixelAt (x.x, x.y), juce::Colour (0xFF1E1E36), 16)) << "X is not held";
        EXPECT_TRUE (panel.recorder->drew ("Keyboard MIDI: ON", VoiceStyle::juraSemiBold (13.0f)));

        if (percent == 200)
            saveImageSnapshot (lit, "keyboard-midi-lit-z-200");
    }
}

TEST (KeyboardMidiDialog, AnOctaveOutOfReachShowsCapsWithoutNames)
{
    KeysPanel panel;
    // The lowest cap stands for note 12 * 12 = 144, past the last MIDI note 127, so no cap has a
    // name to show.
    panel.octave = 12;
    panel.paint();
    EXPECT_TRUE (panel.recorder->drew ("Octave: C12", VoiceStyle::juraMedium (13.0f)));
    // Glyphs are recorded by number, which the faces share: these pairs appear only as cap names.
    EXPECT_FALSE (panel.recorder->drew ("C#", VoiceStyle::juraSemiBold (9.5f))) << "note 145 has no name";
    EXPECT_FALSE (panel.recorder->drew ("G#", VoiceStyle::juraSemiBold (9.5f)));
    EXPECT_TRUE (panel.recorder->drew ("Z", VoiceStyle::juraMedium (8.5f))) << "the key labels stay";

    panel.press (panel.dialog.octaveDownBounds);
    EXPECT_EQ (panel.octaves, std::vector<int> { 11 }) << "the roll clamps what the button asks";

    // One more than the largest int would overflow, so the up button must ask for nothing, and the
    // paint before it has to cope with the same octave.
    panel.octave = 2147483647;
    panel.octaves.clear();
    panel.paint();
    panel.press (panel.dialog.octaveUpBounds);
    EXPECT_TRUE (panel.octaves.empty());
}

TEST (KeyboardMidiDialog, PressesFollowTheLastPaint)
{
    KeysPanel panel;

    // Nothing painted yet: no button can be hit, and the header still drags.
    panel.press (juce::Point<float> (190.0f, 347.0f));
    // The point pressed is the middle of the on/off bar, 12 + 356 / 2 across and 331 + 32 / 2
    // down, which toggles only after a paint.
    EXPECT_TRUE (panel.toggles.empty());

    panel.paint();
    const auto& d = panel.dialog;

    // The layout tabs write and save the preference.
    panel.press (d.layoutTabBounds[1]);
    EXPECT_EQ (Settings::get().keyboardLayout, 1);
    // Read back from the settings file, so a change made only in memory would not pass.
    const auto saved = juce::JSON::parse (getSettingsFile().loadFileAsString());
    EXPECT_EQ ((int) saved.getProperty ("keyboardLayout", -1), 1);

    // The panel asks for the opposite of the switch as it stands, so the test turns it on between
    // the presses to get true, then false.
    panel.press (d.toggleBounds);
    panel.on = true;
    panel.press (d.toggleBounds);
    EXPECT_EQ (panel.toggles, (std::vector<bool> { true, false }));

    panel.dialog.enabled = nullptr;
    panel.press (d.toggleBounds);
    EXPECT_EQ (panel.toggles.back(), true) << "with no switch to read, the bar switches on";

    // The buttons stop at 0 and 8. At octave 8 the highest key plays 8 * 12 + 28 = 124; one octave
    // more would give 136, past 127. Away from an end they ask for one step: 8 gives 7, and 3
    // gives 4.
    panel.octave = 0;
    panel.press (d.octaveDownBounds);
    panel.octave = 8;
    panel.press (d.octaveUpBounds);
    EXPECT_TRUE (panel.octaves.empty()) << "the ends change nothing";
    panel.press (d.octaveDownBounds);
    panel.octave = 3;
    panel.press (d.octaveUpBounds);
    EXPECT_EQ (panel.octaves, (std::vector<int> { 7, 4 }));

    panel.press (d.closeBounds);
    EXPECT_EQ (panel.closes, 1);

    // The header drags the panel; the bar and the close button are not header.
    const auto before = panel.dialog.getPosition();
    // At y = 10 the press lies above the close button, whose top is at 18, so it lands on the
    // header.
    ToolbarMouse::press (panel.dialog, { 60.0f, 10.0f });
    EXPECT_TRUE (panel.dialog.headerDrag.isDragging());
    panel.dialog.mouseDrag (ToolbarMouse::event (panel.dialog, { 90.0f, 30.0f }, ToolbarMouse::left()));
    ToolbarMouse::release (panel.dialog, { 90.0f, 30.0f });
    EXPECT_FALSE (panel.dialog.headerDrag.isDragging());
    EXPECT_NE (panel.dialog.getPosition(), before);
    EXPECT_EQ (panel.closes, 1);
}
} // namespace nvtest
