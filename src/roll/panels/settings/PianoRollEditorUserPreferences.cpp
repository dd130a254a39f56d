// User Preferences: what a right click does, the UI scale, the trackpad speed, the view options, the
// usage ping, full screen (standalone only), the compatibility renderer and the drawn width of notes.
// Drawn from getPreferencesLayout, which the presses in editing/PianoRollEditorSettingsCards.cpp walk too.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/settings/GradientSegments.h"
#include "roll/panels/settings/PreferencesLayout.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kPreferencesVeil (0xCC0A0F1A), kCardTop (0xF20E1220), kCardBottom (0xF2060A12), kOutline (0xFF334155);
const juce::Colour kPreferencesGrey (0xFF64748B), kDescription (0xFF94A3B8), kRadioOff (0xFF475569), kPreferencesBoxOff (0xFF334155);
const juce::Colour kVersion (0xFF475569);

// Both fonts serve the measuring in getPreferencesLayout and the painting below. Changing one here
// keeps the two in step, whereas setting another font at a single draw call would let text outgrow
// its row.
juce::Font headingFont() { return VoiceStyle::juraSemiBold (12.0f); }
juce::Font descriptionFont() { return VoiceStyle::juraMedium (10.0f); }

/** The privacy page's address as the link shows it, without its scheme. */
juce::String privacyAddress()
{
    // Yields an empty string if the address has no "://", and the link would then have no width.
    return juce::String (PreferencesLayout::kPrivacyPage).fromFirstOccurrenceOf ("://", false, false);
}
} // namespace

// Computes everything anew at each call and stores nothing, so painting and presses agree as long
// as the size, scale, fonts and scroll are the same. The layout code is given font heights and the
// link's width instead of measuring text itself.
PreferencesLayout PianoRollEditor::getPreferencesLayout() const
{
    PreferencesLayout::Fonts fonts;
    fonts.title = VoiceStyle::juraSemiBold (18.0f).getHeight();
    fonts.rowTitle = headingFont().getHeight();
    fonts.small = descriptionFont().getHeight();
    fonts.version = VoiceStyle::juraMedium (9.0f).getHeight();
    fonts.linkWidth = descriptionFont().getStringWidthFloat (privacyAddress());
    // The last argument asks for the full screen row only when both callbacks exist: one to
    // switch, and one that the painter calls to learn the state.
    return PreferencesLayout::make (getLocalBounds().toFloat(), Settings::get().getUiScale(), fonts, panels.prefsScroll,
                                    callbacks.onToggleFullscreen != nullptr && callbacks.isFullscreen != nullptr);
}

void PianoRollEditor::paintUserPreferences (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const auto l = getPreferencesLayout();
    const auto& card = l.card;

    // The scroll the roll resized past the end is taken back here.
    panels.prefsScroll = l.scroll;
    // Kept beside the scroll as of this paint. Both are written before the body is painted,
    // because paintUserPreferencesBody asks for a layout of its own and has to start from the
    // corrected scroll.
    panels.prefsMaxScroll = l.maxScroll;

    g.setColour (kPreferencesVeil);
    g.fillRect (getLocalBounds());

    g.setGradientFill (juce::ColourGradient (kCardTop, 0.0f, card.getY(), kCardBottom, 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 5.0f * s);
    g.setColour (kOutline);
    g.drawRoundedRectangle (card, 5.0f * s, s);
    g.setColour (juce::Colour (0x12FFFFFF));
    // The highlight is inset by the corner radius at both ends, and unlike the one on the Stretch
    // MIDI panel it grows with the UI scale.
    g.fillRect (card.getX() + 5.0f * s, card.getY(), card.getWidth() - 10.0f * s, s);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    // The title starts 22 units in and is 88 narrower than the card, which leaves 66 units at the
    // right for the close button.
    g.drawText ("User Preferences", juce::Rectangle<float> (card.getX() + 22.0f * s, card.getY() + 18.0f * s, card.getWidth() - 88.0f * s, l.titleRow),
                juce::Justification::centredLeft, false);

    // The relative position is reported even when the mouse is outside the roll, so isMouseOver is
    // asked first; its true argument counts the child components as part of the roll.
    const bool overClose = isMouseOver (true) && l.close.contains (getMouseXYRelative().toFloat());
    g.setColour (overClose ? juce::Colours::white : kPreferencesGrey);
    g.setFont (VoiceStyle::juraSemiBold (16.0f));
    // The first setFont is needed: this line reads the font back from the context and passes it on
    // with the glyph that has to be drawn.
    g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), juce::String::fromUTF8 ("\xe2\x9c\x95")));
    g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x95"), l.close, juce::Justification::centred, false);

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (l.body.getSmallestIntegerContainer());
        // Scrolling is just a higher start: with the body at 100 and a scroll of 30 the content
        // begins at 70, and the clip hides what lies above 100. The scroll bar and the edge fades
        // come after the block, free of this clip.
        paintUserPreferencesBody (g, l.body.getY() - l.scroll, false);
    }

    // Content that fits needs neither a bar nor fades.
    if (l.maxScroll > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x15));
        g.fillRoundedRectangle (l.track, l.track.getWidth() * 0.5f);
        g.setColour (accent.withAlpha (cards.prefsThumbDragging ? 0.85f : 0.55f));
        g.fillRoundedRectangle (l.thumb, l.thumb.getWidth() * 0.5f);

        // Soft edges where more content lies beyond the body.
        const float band = std::min (l.body.getHeight() / 4.0f, 14.0f * s);

        // The half pixel of tolerance keeps a fade from lingering at either end through rounding.
        if (l.scroll < l.maxScroll - 0.5f)
        {
            const juce::Rectangle<float> bottom (l.body.getX(), l.body.getBottom() - band, l.body.getWidth(), band);
            // Both stops share one colour and differ in alpha, from 0 to 0x60, so the band darkens
            // without a change of hue and the text beneath stays visible.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x00060A12), 0.0f, bottom.getY(), juce::Colour (0x60060A12),
                                                     0.0f, bottom.getBottom(), false));
            g.fillRect (bottom);
        }

        if (l.scroll > 0.5f)
        {
            const juce::Rectangle<float> top (l.body.getX(), l.body.getY(), l.body.getWidth(), band);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x600E1220), 0.0f, top.getY(), juce::Colour (0x000E1220),
                                                     0.0f, top.getBottom(), false));
            g.fillRect (top);
        }
    }
}

// Paints the whole content with its start at top and returns its height. With measureOnly it
// returns before drawing, and neither the graphics context nor top matters.
float PianoRollEditor::paintUserPreferencesBody (juce::Graphics& g, float top, bool measureOnly)
{
    auto& settings = Settings::get();
    const float s = settings.getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    auto l = getPreferencesLayout();

    if (measureOnly)
        return l.contentHeight;

    // The layout places the body at its scroll; a caller may ask for another top.
    const float shift = top - (l.body.getY() - l.scroll);
    const auto at = [shift] (juce::Rectangle<float> r) { return r.translated (0.0f, shift); };

    paintPreferenceSection (g, at (l.rightClickHeading), "Right-Click Behavior");
    paintPreferenceOption (g, at (l.rightClickRows[0]), "Context Menu",
                           "Right-click shows menu. Right-click drag through to erase.", settings.getRightClickMode() == 0);
    paintPreferenceOption (g, at (l.rightClickRows[1]), "Quick Delete",
                           "Right-click deletes. Hold 0.5s for context menu. Drag to erase.", settings.getRightClickMode() == 1);

    paintPreferenceSection (g, at (l.uiScaleHeading), "UI Scale");
    {
        // The union of the first and last segment spans the row, so the group casts a single
        // shadow. It is drawn first, as a shadow drawn after the segments would darken them.
        const auto group = at (l.scales.front().getUnion (l.scales.back()));
        juce::Path shadow;
        shadow.addRoundedRectangle (group, 4.0f * s);
        // The blur and offset are cut to whole pixels, so both are held at 1 or more: at a scale
        // of 0.25 the radius would be 0.75 and become 0, and a JUCE drop shadow needs a radius
        // above zero.
        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x40), (int) std::max (3.0f * s, 1.0f),
                          { 0, (int) std::max (2.0f * s, 1.0f) })
            .drawForPath (g, shadow);

        // One index serves the layout and the percent table, so the table needs an entry for each
        // segment. The same font is passed twice, which keeps the weight equal whether a segment
        // is selected or not.
        for (size_t i = 0; i < l.scales.size(); ++i)
            paintPreferenceSegment (g, at (l.scales[i]), juce::String (Settings::kUiScalePercents[i]) + "%",
                                    Settings::kUiScalePercents[i] == settings.getUiScalePercent(), i == 0,
                                    i + 1 == l.scales.size(), headingFont(), headingFont());
    }

    paintPreferenceSection (g, at (l.speedHeading), "Trackpad Scroll Speed");
    {
        const float speed = settings.trackpadScrollSpeed;
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        g.drawText (juce::String (speed, 1) + "x", at (l.speedHeading), juce::Justification::centredRight, false);

        const auto track = at (l.speedTrack);
        // Maps speeds from 1 to 5 onto the track: 1 gives 0, 3 gives 0.5 and 5 gives 1. A stored
        // speed outside that range is shown at the nearer end, although the text above still
        // prints its real value.
        const float fraction = juce::jlimit (0.0f, 1.0f, (speed - 1.0f) / 4.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0E1220), 0.0f, track.getY(), juce::Colour (0xFF1A2030), 0.0f,
                                                 track.getBottom(), false));
        g.fillRoundedRectangle (track, track.getHeight() * 0.5f);

        const auto filled = track.withWidth (track.getWidth() * fraction);
        // The gradient spans the filled part alone, so the full accent is reached at the thumb
        // wherever it stands.
        g.setGradientFill (juce::ColourGradient (accent.withMultipliedBrightness (0.833f), filled.getX(), 0.0f, accent,
                                                 filled.getRight(), 0.0f, false));
        g.fillRoundedRectangle (filled, track.getHeight() * 0.5f);

        const float r = l.speedThumbRadius;
        // The thumb is centred on the end of the filled part, so at the slowest and fastest
        // settings it reaches one radius beyond the track.
        const juce::Rectangle<float> thumb (track.getX() + track.getWidth() * fraction - r, track.getCentreY() - r, 2.0f * r, 2.0f * r);
        juce::Path knob;
        knob.addEllipse (thumb);
        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x60), (int) std::max (3.0f * s, 1.0f),
                          { 0, (int) std::max (s, 1.0f) })
            .drawForPath (g, knob);
        g.setColour (accent.brighter (0.3f));
        g.fillEllipse (thumb);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
        // The dot is 0.5 r wide against the thumb's 2 r, a quarter of its diameter.
        g.fillEllipse (thumb.withSizeKeepingCentre (0.5f * r, 0.5f * r));

        const auto labels = at (l.speedLabels);
        // Held at 24 px or more so that the words still have room at small scales. Both labels get
        // the same width, one from each end of the line.
        const float labelWidth = std::max (40.0f * s, 24.0f);
        g.setColour (kPreferencesGrey);
        g.setFont (descriptionFont());
        g.drawText ("Slow", labels.withWidth (labelWidth), juce::Justification::centredLeft, false);
        g.drawText ("Fast", labels.withTrimmedLeft (labels.getWidth() - labelWidth), juce::Justification::centredRight, false);
    }

    // The empty braces stand for the suffix, which paintPreferenceCheckRow leaves out when it is
    // empty; it treats the description the same way.
    paintPreferenceCheckRow (g, at (l.autoExpand.row), "Auto-Expand Timeline", {},
                             "Automatically resize timeline when notes are placed or deleted.", settings.isAutoExpandTimeline());
    paintPreferenceCheckRow (g, at (l.hideGhosts.row), "Hide Ghosts During Playback", {},
                             "Hide ghosted notes from view while transport is playing.", settings.isHideGhostsDuringPlayback());
    paintPreferenceCheckRow (g, at (l.viewBeforeBarOne.row), "View Before Bar 1", {},
                             "Let the view scroll a little before the song starts, so bar 1 can sit mid-screen.",
                             settings.viewBeforeBarOne);
    // No description is passed because the explanation has a line of its own in the layout, drawn
    // next.
    paintPreferenceCheckRow (g, at (l.usageData.row), "Share Basic Usage Data", {}, {}, settings.usageTelemetryEnabled.load());

    g.setColour (kDescription);
    g.setFont (descriptionFont());
    g.drawText ("Optional: random app ID, version, OS, and DAW name.", at (l.usageNote), juce::Justification::centredLeft, false);

    {
        const auto link = at (l.privacyLink);
        g.setColour (accent);
        // Still uses the description font set above, the one the link's width was measured with.
        // Two extra pixels keep rounding from dropping the last letter, while the underline keeps
        // the measured width.
        g.drawText (privacyAddress(), link.withWidth (link.getWidth() + 2.0f), juce::Justification::centredLeft, false);
        g.fillRect (link.getX(), link.getBottom() - 1.0f, link.getWidth(), 1.0f);
    }

    // An empty row stands for no full screen support. The check also guards the call to
    // callbacks.isFullscreen, so the layout has to leave the row empty whenever
    // getPreferencesLayout passes false.
    if (! l.fullscreen.row.isEmpty())
        paintPreferenceCheckRow (g, at (l.fullscreen.row), "Fullscreen", "(F11)",
                                 "Borderless full-screen view. Press F11 or Esc to exit.", callbacks.isFullscreen());

    paintPreferenceCheckRow (g, at (l.renderer.row), "Compatibility renderer (GDI)", {},
                             "Leave OFF. Only enable if you see stutter or visual glitches.", settings.isUseSoftwareRenderer());

    paintPreferenceSection (g, at (l.assignWidthHeading), "Assign Width");
    {
        // The position in this list is the value compared with getAssignWidthSrc, so the order is
        // part of the setting's meaning and the layout may not have more segments than there are
        // names.
        static const char* const names[] { "Off", "Pressure", "Slide", "Pan" };

        for (size_t i = 0; i < l.assignWidth.size(); ++i)
            paintPreferenceSegment (g, at (l.assignWidth[i]), names[i], settings.getAssignWidthSrc() == (int) i, i == 0,
                                    i + 1 == l.assignWidth.size(), VoiceStyle::juraSemiBold (11.0f), VoiceStyle::juraMedium (11.0f));
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x18));
    g.fillRect (at (l.divider));
    g.setColour (kVersion);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.drawText (PreferencesLayout::versionText(), at (l.version), juce::Justification::centredLeft, false);

    // The same value that measureOnly returns, so the height does not depend on whether anything
    // was painted.
    return l.contentHeight;
}

void PianoRollEditor::paintPreferenceSection (juce::Graphics& g, juce::Rectangle<float> line, const juce::String& heading)
{
    g.setColour (ThemeStore::get().getAccent());
    g.setFont (headingFont());
    g.drawText (heading, line, juce::Justification::centredLeft, false);
}

// The title takes one line at the top of the row and the description all the height left below it,
// so the row has to be taller than the title font for the description to show.
void PianoRollEditor::paintPreferenceOption (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& title,
                                             const juce::String& description, bool selected)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const auto titleFont = headingFont();
    // The ring follows the font but never falls below 7 scaled units. With a title 20 px high at
    // scale 1 it is 9.2, which stays inside the title line because 0.46 is less than half.
    const float radius = std::max (0.46f * titleFont.getHeight(), 7.0f * s);
    // One radius in from the left, so the ring touches the row's left edge, and level with the
    // middle of the title rather than of the whole row.
    const juce::Point<float> centre (row.getX() + radius, row.getY() + titleFont.getHeight() * 0.5f);

    g.setColour (selected ? accent : kRadioOff);
    g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), std::max (s, 1.0f));

    if (selected)
        g.fillEllipse (juce::Rectangle<float> (1.14f * radius, 1.14f * radius).withCentre (centre));

    // The ring's diameter plus a gap: a radius of 9.2 at scale 1 puts the text 26.4 px into the
    // row. Title and description share this left edge.
    const float textLeft = row.getX() + 2.0f * radius + 8.0f * s;
    g.setColour (juce::Colours::white);
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<float> (textLeft, row.getY(), row.getRight() - textLeft, titleFont.getHeight()),
                juce::Justification::centredLeft, false);
    g.setColour (kDescription);
    g.setFont (descriptionFont());
    g.drawText (description, juce::Rectangle<float> (textLeft, row.getY() + titleFont.getHeight(), row.getRight() - textLeft,
                                                     row.getBottom() - row.getY() - titleFont.getHeight()),
                juce::Justification::centredLeft, true);
}

// first and last tell which ends are rounded, so a row of segments reads as one control; a lone
// segment would pass true for both.
void PianoRollEditor::paintPreferenceSegment (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                                              bool selected, bool first, bool last, const juce::Font& selectedFont,
                                              const juce::Font& font)
{
    const float s = Settings::get().getUiScale();
    GradientSegments::paint (g, GradientSegments::roundedEndsPath (area, 4.0f * s, first, last), area, selected,
                             ThemeStore::get().getAccent(), false);

    // Skipped for the first segment, so a group of four gets three dividers.
    if (! first)
        GradientSegments::paintDivider (g, area);

    g.setColour (GradientSegments::labelColour (selected));
    g.setFont (selected ? selectedFont : font);
    g.drawText (label, area, juce::Justification::centred, false);
}

void PianoRollEditor::paintPreferenceCheckRow (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& title,
                                               const juce::String& suffix, const juce::String& description, bool on)
{
    const float s = Settings::get().getUiScale();
    const auto titleFont = headingFont();
    // The box follows the title font, with 13 scaled units as its minimum.
    const float box = std::max (0.85f * titleFont.getHeight(), 13.0f * s);
    // Centred on the title line: a title of 20 px with a box of 17 moves it down by 1.5. When the
    // minimum makes the box taller than the title, the offset turns negative and the box starts
    // above the row.
    paintPreferenceCheckbox (g, { row.getX(), row.getY() + (titleFont.getHeight() - box) * 0.5f, box, box }, on);

    const float textLeft = row.getX() + box + 8.0f * s;
    const juce::Rectangle<float> titleLine (textLeft, row.getY(), row.getRight() - textLeft, titleFont.getHeight());
    g.setColour (juce::Colours::white);
    g.setFont (titleFont);
    g.drawText (title, titleLine, juce::Justification::centredLeft, false);

    if (suffix.isNotEmpty())
    {
        g.setColour (kDescription);
        g.setFont (VoiceStyle::juraMedium (11.0f));
        // Placed behind the title by its measured width, so titleFont must be the font the title
        // was drawn with.
        g.drawText (suffix, titleLine.withTrimmedLeft (titleFont.getStringWidthFloat (title) + 5.0f * s),
                    juce::Justification::centredLeft, false);
    }

    if (description.isNotEmpty())
    {
        g.setColour (kDescription);
        g.setFont (descriptionFont());
        // Begins where the title line ends and takes the rest of the row, with an ellipsis if the
        // text is too long.
        g.drawText (description, titleLine.translated (0.0f, titleFont.getHeight()).withHeight (row.getBottom() - titleLine.getBottom()),
                    juce::Justification::centredLeft, true);
    }
}

// Draws the state it is given and nothing more; the setting is read by the caller, so a press
// shows after the next repaint.
void PianoRollEditor::paintPreferenceCheckbox (juce::Graphics& g, juce::Rectangle<float> box, bool on)
{
    const float s = Settings::get().getUiScale();
    g.setColour (on ? ThemeStore::get().getAccent() : kPreferencesBoxOff);
    g.fillRoundedRectangle (box, 2.5f * s);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x25));
    g.drawRoundedRectangle (box, 2.5f * s, 1.0f);

    if (on)
    {
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::juraSemiBold (9.0f));
        // As with the close button, the font has to be set before it is read back here for the
        // glyph.
        g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), juce::String::fromUTF8 ("\xe2\x9c\x93")));
        g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x93"), box, juce::Justification::centred, false);
    }
}
