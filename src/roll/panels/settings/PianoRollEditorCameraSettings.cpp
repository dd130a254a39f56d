// Camera Settings: whether the note menu offers "Follow Note", how smoothly the followed view moves
// and how much it shakes. A fixed card in plain pixels; its presses and drags are in
// editing/PianoRollEditorSettingsCards.cpp, both from RollCardLayouts::cameraSettings.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/RollCardLayouts.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kVeil (0xCC0A0F1A), kCardFill (0xF0141C2E), kCardOutline (0x30FFFFFF);
const juce::Colour kGrey (0xFF64748B), kLabel (0xFFB0BEC5), kHint (0xFF94A3B8), kTrack (0xFF1E293B), kBoxOff (0xFF334155);

/** The card's fonts do not follow the UI scale: sizes are divided by it before the kit scales them. */
juce::Font unscaled (juce::Font (*face) (float), float size)
{
    // At a UI scale of 1.5 a size of 12 is asked for as 8, which the kit brings back to 12.
    // Without this the text would outgrow the card, whose measures stay fixed.
    return face (size / Settings::get().getUiScale());
}

/** "Follow Smoothness" or "Camera Shake" with its value, track, knob and end labels; top is the
    title's y. */
void drawSlider (juce::Graphics& g, float x, float top, const char* title, float value, const char* low, const char* high,
                 juce::Colour accent)
{
    g.setColour (kLabel);
    g.setFont (unscaled (VoiceStyle::juraSemiBold, 12.0f));
    g.drawText (title, juce::Rectangle<float> (x + 28.0f, top, 220.0f, 16.0f), juce::Justification::centredLeft, false);

    g.setColour (juce::Colours::white);
    g.setFont (unscaled (VoiceStyle::juraSemiBold, 10.0f));
    // Ends at x + 332, the right end of the track, so the value lines up with it.
    g.drawText (RollCardLayouts::CameraSettings::percentText (value), juce::Rectangle<float> (x + 252.0f, top + 4.0f, 80.0f, 14.0f),
                juce::Justification::centredRight, false);

    const juce::Rectangle<float> track (x + 28.0f, top + 27.0f, 304.0f, 6.0f);
    g.setColour (kTrack);
    g.fillRoundedRectangle (track, 3.0f);
    // The cast selects the overload that takes 0 to 255, where 153 is 60 % opacity; the float
    // overload expects 0 to 1.
    g.setColour (accent.withAlpha ((juce::uint8) 153));
    // Expects a value from 0 to 1, as nothing here clamps it: 0.25 fills 76 of the 304 px.
    g.fillRoundedRectangle (track.withWidth (304.0f * value), 3.0f);

    // Centred on the end of the filled part, so at 0 and at 1 half of the 16 px knob reaches past
    // the track.
    const juce::Point<float> knob (track.getX() + value * 304.0f, track.getCentreY());
    g.setColour (accent);
    g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (knob));
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (knob));

    g.setColour (kHint);
    g.setFont (unscaled (VoiceStyle::juraMedium, 9.0f));
    g.drawText (low, juce::Rectangle<float> (x + 28.0f, top + 40.0f, 100.0f, 12.0f), juce::Justification::centredLeft, false);
    g.drawText (high, juce::Rectangle<float> (x + 232.0f, top + 40.0f, 100.0f, 12.0f), juce::Justification::centredRight, false);
}
} // namespace

// Reads the settings afresh at each paint and keeps no state of its own. Only the card and the
// close button come from the layout; the check box and the sliders sit at offsets from the card
// written here, so moving one of them here does not move the area its presses test.
void PianoRollEditor::paintCameraSettings (juce::Graphics& g)
{
    const auto& settings = Settings::get();
    const auto accent = ThemeStore::get().getAccent();
    const auto layout = RollCardLayouts::cameraSettings (getLocalBounds().toFloat());
    const auto& card = layout.card;
    const float x = card.getX(), y = card.getY();

    // The veil covers the whole roll and has to come before the card, or it would dim the card as
    // well.
    g.setColour (kVeil);
    g.fillRect (getLocalBounds());
    g.setColour (kCardFill);
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (kCardOutline);
    g.drawRoundedRectangle (card, 12.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (unscaled (VoiceStyle::juraSemiBold, 18.0f));
    g.drawText ("Camera Settings", juce::Rectangle<float> (x + 28.0f, y + 22.0f, 304.0f, 24.0f), juce::Justification::centredLeft, false);
    g.setColour (kGrey);
    // Builds on the current font, which is still the title's at size 18, so the cross changes size
    // with the title.
    g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), juce::String::fromUTF8 ("\xe2\x9c\x95")));
    g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x95"), layout.close, juce::Justification::centred, false);

    const bool follow = settings.isCameraRightClickFollow();
    const juce::Rectangle<float> box (x + 28.0f, y + 62.0f, 13.0f, 13.0f);
    g.setColour (follow ? accent : kBoxOff);
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour (juce::Colour (0x25FFFFFF));
    g.drawRoundedRectangle (box, 2.5f, 0.8f);

    if (follow)
    {
        g.setColour (juce::Colours::white);
        // The size has to be set first, because the fallback on the next line starts from the
        // graphics context's current font.
        g.setFont (unscaled (VoiceStyle::juraSemiBold, 9.0f));
        g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), juce::String::fromUTF8 ("\xe2\x9c\x93")));
        g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x93"), box, juce::Justification::centred, false);
    }

    g.setColour (juce::Colours::white);
    g.setFont (unscaled (VoiceStyle::juraSemiBold, 12.0f));
    // Starts 8 px after the box, which ends at x + 41; the hint below shares this left edge.
    g.drawText ("Right-Click Follow", juce::Rectangle<float> (x + 49.0f, y + 61.0f, 283.0f, 16.0f), juce::Justification::centredLeft, false);
    g.setColour (kHint);
    g.setFont (unscaled (VoiceStyle::juraMedium, 10.0f));
    g.drawText ("Show \"Follow Note\" in right-click context menu.", juce::Rectangle<float> (x + 49.0f, y + 80.0f, 283.0f, 14.0f),
                juce::Justification::centredLeft, false);

    // A slider reaches 52 px down from its top, to the end of its end labels. This one therefore
    // ends at 162, before the next starts at 168, and that one ends at 220, above the closing line
    // at 226.
    drawSlider (g, x, y + 110.0f, "Follow Smoothness", settings.getCameraFollowSmoothing(), "Instant", "Smooth", accent);
    drawSlider (g, x, y + 168.0f, "Camera Shake", settings.getCameraShakeAmount(), "Off", "Heavy", accent);

    g.setColour (kGrey);
    g.setFont (unscaled (VoiceStyle::juraMedium, 10.0f));
    g.drawText ("Settings are saved across all sessions.", juce::Rectangle<float> (x + 28.0f, y + 226.0f, 304.0f, 14.0f),
                juce::Justification::centredLeft, false);
}
