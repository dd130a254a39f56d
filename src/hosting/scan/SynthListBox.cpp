/*
 * Draws one tier's rows and turns mouse positions back into rows and guide buttons. Painting and
 * hit testing share the row geometry: paint steps down by the same pitch that rowAt divides by,
 * and it records in guideAreas where each "?" landed, which mouseUp then reads. Mouse moves keep
 * hoverRow current, and paint uses it to pick the stronger colours. The guide's colour and text
 * both derive from the scan result's notes.
 */
#include "hosting/scan/SynthListBox.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// The comparison is case-sensitive, so callers pass lowered text and words in lower case.
bool containsAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* word : words)
        if (text.contains (word))
            return true;

    return false;
}

constexpr juce::uint32 kNameColour = 0xFFE2E8F0;
constexpr juce::uint32 kHoverFill = 0xFF18283D;
// The first two hex digits are the alpha: 0x33 is 51 of 255, so the badge fill is 20 % opaque and
// lets the row show through.
constexpr juce::uint32 kAuFill = 0x336366F1;
constexpr juce::uint32 kAuText = 0xFF818CF8;
constexpr juce::uint32 kWorkInProgress = 0xFFF59E0B;
} // namespace

float SynthListBox::scale()
{
    return Settings::get().getUiScale();
}

float SynthListBox::rowPitch() const
{
    return scale() * rowHeight + 2.0f;
}

int SynthListBox::rowAt (float y) const
{
    // At scale 1 the pitch is 30: y = 31 gives 29 / 30 and row 0, y = 32 gives row 1. The 2 px gap
    // below a row therefore counts as part of that row.
    const float position = (y - 2.0f) / rowPitch();

    // Truncation toward zero would put the top margin into row 0.
    if (position < 0.0f)
        return -1;

    const int row = static_cast<int> (position);
    return row < rows.size() ? row : -1;
}

juce::Colour SynthListBox::guideColourFor (const juce::String& notes)
{
    const auto lower = notes.toLowerCase();

    // An effect is never worth loading as a synth, even when its notes also warn of a crash.
    if (lower.contains ("effect plugin"))
        return juce::Colour (0xFF38BDF8);

    // Tested before the green phrases, so notes such as "Presets ready, but may crash" turn red.
    if (containsAny (lower, { "no mpe", "not supported", "basic midi only", "crash" }))
        return juce::Colour (0xFFEF4444);

    if (containsAny (lower, { "ready", "out of the box", "mpe presets" }))
        return juce::Colour (0xFF22C55E);

    return juce::Colour (notes.isNotEmpty() ? 0xFFF59E0B : 0xFF64748B);
}

juce::String SynthListBox::guideTextFor (const ScanResult& row)
{
    // Notes win as they stand; the hint below is built from the name for a plug-in that has none.
    if (row.notes.isNotEmpty())
        return row.notes;

    return row.name + " may or may not be MPE compatible.\nPlease refer to " + row.name
         + "'s documentation for MPE setup instructions.";
}

void SynthListBox::paint (juce::Graphics& g)
{
    // Rebuilt by each paint, so a row that has gone leaves no clickable button behind.
    guideAreas.clear();

    const float s = scale();
    const float h = s * rowHeight;
    const auto nameFont = VoiceStyle::juraSemiBold (nameFontSize);
    float y = 2.0f;

    // The start at 2 and the step of h + 2 must match rowAt and rowPitch, or clicks would land on
    // a different row than the one drawn under the mouse.
    for (int i = 0; i < rows.size(); ++i, y += h + 2.0f)
    {
        const auto& row = rows.getReference (i);
        const bool hovered = i == hoverRow;

        if (hovered)
        {
            g.setColour (juce::Colour (kHoverFill));
            g.fillRoundedRectangle (2.0f, y, (float) getWidth() - 4.0f, h, 4.0f);
        }

        g.setColour (accentColour.withAlpha (hovered ? 0.9f : 0.4f));
        g.fillRoundedRectangle (4.0f, y + 4.0f, 3.0f, h - 8.0f, 1.5f);

        g.setColour (juce::Colour (kNameColour));
        g.setFont (nameFont);
        g.drawText (row.name, juce::Rectangle<float> (14.0f, y, (float) (int) ((float) getWidth() - 18.0f), h),
                    juce::Justification::centredLeft, true);

        // x moves along the row as items are placed: it starts at the end of the name and, after
        // an "AU" badge, continues from the badge's right edge, so the guide button follows
        // whichever came last.
        float x = 14.0f + nameFont.getStringWidthFloat (row.name);
        const float nameEnd = x;

        if (row.format == ScanResult::formatAu)
        {
            const juce::Rectangle<float> badge (x + 4.0f, y + (h - 14.0f * s) / 2.0f, 26.0f * s, 14.0f * s);
            g.setColour (juce::Colour (kAuFill));
            g.fillRoundedRectangle (badge, 3.0f);
            g.setColour (juce::Colour (kAuText));
            g.setFont (VoiceStyle::juraSemiBold (8.0f));
            g.drawText ("AU", badge, juce::Justification::centred, false);
            x = badge.getRight();
        }

        const auto colour = guideColourFor (row.notes);
        const float d = 18.0f * s;
        // Centred in the row: at scale 1 the row is 28 high and the circle 18, which leaves 5 px
        // above and below.
        const juce::Rectangle<float> guide (x + 6.0f, y + (h - d) / 2.0f, d, d);
        g.setColour (colour.withAlpha (hovered ? 0.7f : 0.25f));
        g.fillEllipse (guide);
        g.setColour (colour.withAlpha (hovered ? 1.0f : 0.6f));
        g.drawEllipse (guide, 1.0f);
        // The casts choose the overload that takes 0..255; 178 is about 70 % opaque.
        g.setColour (juce::Colours::white.withAlpha (hovered ? (juce::uint8) 255 : (juce::uint8) 178));
        g.setFont (VoiceStyle::juraSemiBold (12.0f));
        g.drawText ("?", guide, juce::Justification::centred, false);
        guideAreas[i] = guide;

        if (row.name.contains ("Norvalento"))
        {
            g.setColour (juce::Colour (kWorkInProgress));
            g.setFont (VoiceStyle::juraSemiBold (9.0f));
            g.drawText ("WORK IN PROGRESS",
                        juce::Rectangle<float> (nameEnd + 6.0f + d + 6.0f * s, y, (float) (int) (120.0f * s), h),
                        juce::Justification::centredLeft, true);
        }
    }
}

void SynthListBox::mouseMove (const juce::MouseEvent& e)
{
    const int r = rowAt (e.position.y);

    // Moves within one row change nothing that is drawn, so they cost no repaint.
    if (r != hoverRow)
    {
        hoverRow = r;
        repaint();
    }

    setMouseCursor (r >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Rows without notes get an empty tooltip, which also clears the one left by the row before.
    setTooltip (r >= 0 && rows.getReference (r).notes.isNotEmpty() ? "MPE Guide: " + rows.getReference (r).notes
                                                                      : juce::String());
}

void SynthListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoverRow >= 0)
    {
        hoverRow = -1;
        repaint();
    }

    setTooltip ({});
}

void SynthListBox::mouseUp (const juce::MouseEvent& e)
{
    const int r = rowAt (e.position.y);

    if (r < 0)
        return;

    const auto row = rows[r];  // a copy: the callbacks may replace the rows

    // The guide is tested before the row click, so a hit on it does not load the plug-in as well.
    // The areas come from the last paint; a row not painted yet has none and counts as a plain row
    // click.
    if (const auto found = guideAreas.find (r); found != guideAreas.end()
        && found->second.expanded (kGuideHitSlop).contains (e.position))
    {
        if (onGuideClick)
            onGuideClick (row, guideTextFor (row));

        return;
    }

    if (onRowClick)
        onRowClick (row.path, row.pluginClass);
}
