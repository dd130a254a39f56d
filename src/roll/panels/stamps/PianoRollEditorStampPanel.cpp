// The Stamp tool's floating panel: its place in the roll, its card, its tabs and the Chords tab's
// chips. The chips are drawn from the one layout the presses and the hover walk.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/stamps/PatternBrowser.h"
#include "roll/panels/stamps/StampChordEditor.h"
#include "roll/panels/stamps/StampChordFamilies.h"
#include "roll/panels/stamps/StampPanelArea.h"
#include "roll/panels/stamps/StampPanelColours.h"
#include "roll/panels/stamps/StampPanelMeasures.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace
{
// The 0xff alpha makes these opaque; the see-through tints in the tab, such as the gate's fill,
// are made with withAlpha where they are drawn.
const juce::Colour kDimText (0xff64748b);
const juce::Colour kGreen (0xff22c55e);
const juce::Colour kAmber (0xfff59e0b);
const juce::Colour kAmberText (0xfff7b443);

/** Fonts by point size before the UI scale; the style kit applies it. */
juce::Font semi (float points) { return VoiceStyle::juraSemiBold (points); }
juce::Font medium (float points) { return VoiceStyle::juraMedium (points); }

// What drawChip needs to colour one chip. The looks below are built by position, so moving a field
// changes the meaning of every brace list. A selected chip reads state and selectedText; an
// unselected one reads only plainText, which falls back to grey where a look leaves it out.
struct ChipLook
{
    juce::Colour state;
    float selectedFillAlpha = 0.2f;
    // Thickness before the UI scale; drawChip multiplies it by s.
    float selectedBorder = 1.0f;
    juce::Colour selectedText;
    juce::Colour plainText = StampPanelColours::greyText;
};

// The area arrives already scaled while points and the look's border are unscaled, so s is applied
// here to the border and corner but not to the area.
void drawChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float points, bool selected,
               const ChipLook& look, float s)
{
    const float corner = 3.0f * s;

    if (selected)
    {
        g.setColour (look.state.withAlpha (look.selectedFillAlpha));
        g.fillRoundedRectangle (area, corner);
        g.setColour (look.state);
        // A stroke is centred on its outline, so insetting by half of it keeps the outer edge on
        // the chip's edge: a 1.5 border at s = 2 is 3 pixels thick and the rectangle shrinks by
        // 1.5 on each side.
        g.drawRoundedRectangle (area.reduced (look.selectedBorder * s * 0.5f), corner, look.selectedBorder * s);
        g.setColour (look.selectedText);
        g.setFont (semi (points));
    }
    else
    {
        g.setColour (StampPanelColours::chipFill);
        g.fillRoundedRectangle (area, corner);
        g.setColour (StampPanelColours::chipBorder);
        g.drawRoundedRectangle (area.reduced (0.25f * s), corner, 0.5f * s);
        g.setColour (look.plainText);
        g.setFont (medium (points));
    }
    g.drawText (text, area, juce::Justification::centred, false);
}

void drawLabelWithHint (juce::Graphics& g, float x, float y, const juce::String& label, const juce::String& hint, float s)
{
    const auto labelFont = semi (13.0f);
    g.setColour (juce::Colours::white);
    g.setFont (labelFont);
    // The font already carries the UI scale, so this width is used as measured; multiplying it by
    // s would scale it twice and push the hint away from its label.
    const float w = labelFont.getStringWidthFloat (label);
    g.drawText (label, juce::Rectangle<float> (x, y, w + 2.0f, 16.0f * s), juce::Justification::centredLeft, false);
    g.setColour (kDimText);
    g.setFont (medium (11.0f));
    g.drawText (hint, juce::Rectangle<float> (x + w + 6.0f * s, y, 200.0f * s, 16.0f * s), juce::Justification::centredLeft,
                false);
}

/** 3 x 2 dots centred at the top of a card, the sign of a strip that drags it. */
void drawGrip (juce::Graphics& g, float centreX, float top, float s)
{
    g.setColour (juce::Colour (0x28ffffff));
    const float d = 2.5f * s;

    // The columns step from the centre and the rows step down from top: at s = 1 and centreX = 190
    // the dots' left edges fall at 180.75, 188.75 and 196.75.
    for (int i = -1; i <= 1; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (centreX + 8.0f * s * (float) i - d / 2.0f, top + 6.0f * s * (float) j, d, d);
}
// Declared ahead because paintStampPanel calls it before its definition, which reopens this same
// unnamed namespace further down.
void paintStampChordsTab (PianoRollEditor& roll, juce::Graphics& g, juce::Rectangle<float> panel);
} // namespace

//==================================================================================================
juce::Rectangle<float> getStampPanelArea (const PianoRollEditor& roll)
{
    const auto& stamp = roll.stamp;
    const float s = Settings::get().getUiScale();
    const float width = 380.0f * s;
    const float W = (float) roll.getWidth();
    const float H = (float) roll.getHeight();
    const float top = roll.getGridArea().getY();

    // The panel hangs 52 from the roll's right edge, then moves by its drag offset. At s = 1 in a
    // roll 1000 wide that is 1000 - 380 - 52 = 568, and an offset of 100 gives 668, held to 620.
    // In a roll narrower than the panel, the max with 0 keeps the upper limit from falling below
    // the lower one, and the panel sits at 0.
    const float x = juce::jlimit (0.0f, std::max (0.0f, W - width), W - width - 52.0f * s + stamp.stampPanelPosition.x);
    // Only the top 80 scaled pixels have to fit, enough for the grip and the tabs, which end at
    // 42; the rest of the panel may run past the bottom.
    const float y = juce::jlimit (0.0f, std::max (0.0f, H - 80.0f * s), top + 6.0f * s + stamp.stampPanelPosition.y);

    float height = 0.0f;

    if (! stamp.stampPatternsTab)
    {
        // Only the number of family rows is taken from this layout. Its positions walk from the
        // rectangle stored before this call, so they must not be used for the new one.
        const auto layout = roll.getStampChordsLayout();
        // The largest number of chord rows of any family, Custom included. Reserving it keeps the
        // chord rows' share of the height the same whichever family is chosen.
        int reserved = 0;
        // A measure set on the roll replaces the panel fonts, here and again for the gate slider's
        // columns; the two choices have to stay alike.
        const auto measure = roll.stampTextMeasure ? roll.stampTextMeasure
                                                   : StampPanelLayout::Measure (StampPanelLayout::measureWithPanelFonts);

        for (int family = 0; family <= ChordShape::kCustomFamilyIndex; ++family)
        {
            juce::StringArray names;
            for (const auto& chord : roll.getChordFamilyList (family))
                names.add (chord.name);
            reserved = std::max (reserved, StampPanelLayout::countChordRows (names, s, measure));
        }

        height = StampPanelLayout::chordsTabHeight (StampPanelLayout::countFamilyRows (layout), reserved, stamp.stampArp, stamp.stampBass, s);
    }
    else
    {
        const float pad = StampPanelLayout::rowGap (s);
        // The browser takes the room left below y, within limits: at s = 1, H = 800 and y = 500
        // give 342 plus the gap, while a panel high up stops at 440. The lower limit of 180 holds
        // even where the panel then passes the roll's bottom.
        height = juce::jlimit (180.0f * s, 440.0f * s, 48.0f * s + pad + (H - 6.0f * s - y));
    }

    return { x, y, width, height };
}

// Painting also keeps the panel's state current. It stores the panel's rectangle, and each path
// empties the press areas of the parts it does not draw, so none is left behind by the tab or tool
// shown before. A new press area has to be cleared on the same paths.
void PianoRollEditor::paintStampPanel (juce::Graphics& g)
{
    if (tools.currentTool != RollToolState::stampTool)
    {
        // No panel answers while another tool is chosen, and no placement outlives the tool.
        stamp.stampPanelRect = {};
        stamp.stampCustomChordButtonRect = {};
        stamp.stampGateRect = {};
        stamp.patternOpenFolderRect = {};
        stamp.patternRescanRect = {};
        stamp.patternListBounds = {};
        stamp.stampPlacement = false;
        PatternBrowser::removeSearchField (*this);

        // The name field also serves the Save as Pattern card, so it stays while that card is open
        // and otherwise goes with the tool.
        if (! panels.saveAsPatternOpen && patternNameEditor != nullptr)
            removeChildAndDeleteAsync (patternNameEditor, postAsync);
        return;
    }

    const float s = Settings::get().getUiScale();
    // The layouts walk from the stored rectangle: it is set before anything is measured.
    stamp.stampPanelRect = getStampPanelArea (*this);
    const auto panel = stamp.stampPanelRect;
    const auto accent = ThemeStore::get().getAccent();

    // An alpha of 0xf2 is 242 of 255, so what was painted beneath shows faintly through the card.
    juce::ColourGradient body (juce::Colour (0xf20e1220), 0.0f, panel.getY(), juce::Colour (0xf2060a12), 0.0f,
                               panel.getBottom(), false);
    g.setGradientFill (body);
    g.fillRoundedRectangle (panel, 3.0f * s);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (panel.reduced (0.5f * s), 3.0f * s, s);
    g.setColour (juce::Colour (0x12ffffff));
    // A highlight that stays one pixel thick at any scale, shortened by the corner radius at both
    // ends so that it does not stick out of the rounded corners.
    g.fillRect (panel.getX() + 3.0f * s, panel.getY() + 1.0f, panel.getWidth() - 6.0f * s, 1.0f);
    drawGrip (g, panel.getCentreX(), panel.getY() + 4.0f * s, s);

    // The tabs.
    const float L = StampPanelLayout::contentLeft (panel, s);
    const float W = StampPanelLayout::contentWidth (panel, s);
    // The two tabs share the width less a gap of 4: a content width of 344 at s = 1 gives 170
    // each.
    const float tabW = (W - 4.0f * s) / 2.0f;
    const ChipLook tabLook { accent, 0.2f, 1.5f, accent.brighter (0.3f) };
    drawChip (g, { L, panel.getY() + 18.0f * s, tabW, 24.0f * s }, "Chords", 13.0f, ! stamp.stampPatternsTab, tabLook, s);
    drawChip (g, { L + tabW + 4.0f * s, panel.getY() + 18.0f * s, tabW, 24.0f * s }, "Patterns", 13.0f,
              stamp.stampPatternsTab, tabLook, s);

    if (! stamp.stampPatternsTab)
    {
        stamp.patternOpenFolderRect = {};
        stamp.patternRescanRect = {};
        stamp.patternListBounds = {};
        PatternBrowser::removeSearchField (*this);
        paintStampChordsTab (*this, g, panel);

        // Painted last so that it covers the chips. The Patterns tab does not paint it, but
        // nothing here closes it, so it shows again when the Chords tab returns.
        if (stamp.customChordDraw)
            StampChordEditor::paint (*this, g);
        return;
    }

    stamp.stampCustomChordButtonRect = {};
    stamp.stampGateRect = {};

    const auto browserArea = patternBrowserArea (panel, s);
    paintPatternBrowser (g, browserArea.getX(), browserArea.getY(), browserArea.getWidth(), browserArea.getHeight());
}

namespace
{
/** The Chords tab: labels, chips from the one layout, the separator and the gate slider. */
void paintStampChordsTab (PianoRollEditor& roll, juce::Graphics& g, juce::Rectangle<float> panel)
{
    auto& stamp = roll.stamp;
    using Kind = StampPanelLayout::Kind;
    const float s = Settings::get().getUiScale();
    const float L = StampPanelLayout::contentLeft (panel, s);
    // The tabs end at 42 below the panel's top, so the content starts 4 further down plus one row
    // gap.
    const float C = panel.getY() + 46.0f * s + StampPanelLayout::rowGap (s);
    const auto accent = ThemeStore::get().getAccent();
    const auto customAccent = accent.brighter (0.15f);
    const bool customShown = stamp.stampFamily == ChordShape::kCustomFamilyIndex;
    const auto layout = roll.getStampChordsLayout();
    // The vertical places of two labels, taken from the first chip of their group. They have to be
    // found in a pass of their own, before any drawing.
    float chordLabelY = 0.0f, inversionLabelY = 0.0f;

    for (const auto& item : layout.items)
    {
        if (item.kind == Kind::chord && item.value == 0)
            chordLabelY = item.area.getY() - 18.0f * s;
        // When no chord has the index 0, as in an empty Custom family, the create chip stands in
        // for the first chord. Zero means that no height has been found yet; a first chord met
        // later still overrides this one.
        if (item.kind == Kind::createChip && chordLabelY == 0.0f)
            chordLabelY = item.area.getY() - 18.0f * s;
        if (item.kind == Kind::inversion && item.value == 0)
            inversionLabelY = item.area.getY() - 20.0f * s;
    }

    drawLabelWithHint (g, L, C, "Family", "Ctrl+Scroll", s);
    drawLabelWithHint (g, L, chordLabelY, "Chord", "Scroll", s);
    drawLabelWithHint (g, L, inversionLabelY, "Inversion", "Shift+Scroll", s);

    const ChipLook familyLook { accent, 0.2f, 1.0f, accent.brighter (0.3f) };
    const ChipLook customFamilyLook { customAccent, 0.2f, 1.0f, customAccent.brighter (0.3f) };
    // The Custom family changes the selected chip's tint and also the plain text, so its chords
    // look different even when none is selected.
    const ChipLook chordLook { customShown ? customAccent : accent, 0.25f, 1.5f, juce::Colours::white,
                               customShown ? accent.brighter (0.4f) : StampPanelColours::brightText };
    const ChipLook inversionLook { accent, 0.2f, 1.0f, accent.brighter (0.3f) };
    const ChipLook arpLook { kGreen, 0.2f, 1.5f, kGreen.brighter (0.3f) };
    const ChipLook bassLook { kAmber, 0.2f, 1.5f, kAmberText };
    const ChipLook bassInArpLook { kGreen, 0.2f, 1.0f, kGreen.brighter (0.3f) };
    const ChipLook optionLook { kGreen, 0.2f, 1.0f, kGreen };

    // Emptied before the loop because only a create chip sets it again; a layout without one
    // leaves no press area.
    stamp.stampCustomChordButtonRect = {};

    // The layout alone decides which chips exist; this loop picks their look and whether they are
    // selected. Choices compare the item's value with the stored index, while the arp, bass and
    // bass-in-arp switches read their own flag and ignore the value.
    for (const auto& item : layout.items)
    {
        switch (item.kind)
        {
            case Kind::family:
                drawChip (g, item.area, item.text, 13.0f, item.value == stamp.stampFamily,
                          item.value == ChordShape::kCustomFamilyIndex ? customFamilyLook : familyLook, s);
                break;
            case Kind::chord:
                drawChip (g, item.area, item.text, 13.0f, item.value == stamp.stampChordIndex, chordLook, s);
                break;
            case Kind::createChip:
            {
                // The area just drawn becomes the press area, so the two cannot drift apart.
                stamp.stampCustomChordButtonRect = item.area;
                g.setColour (customAccent.withAlpha (0.15f));
                g.fillRoundedRectangle (item.area, 3.0f * s);
                g.setColour (customAccent.withAlpha (0.6f));
                g.drawRoundedRectangle (item.area.reduced (0.5f * s), 3.0f * s, s);
                g.setColour (customAccent);
                g.setFont (semi (12.0f));
                g.drawText (item.text, item.area, juce::Justification::centred, false);
                break;
            }
            case Kind::inversion:
                drawChip (g, item.area, item.text, 12.0f, item.value == stamp.stampInversion, inversionLook, s);
                break;
            case Kind::arp:       drawChip (g, item.area, item.text, 12.0f, stamp.stampArp, arpLook, s); break;
            case Kind::bass:      drawChip (g, item.area, item.text, 12.0f, stamp.stampBass, bassLook, s); break;
            case Kind::bassInArp: drawChip (g, item.area, item.text, 11.0f, stamp.stampBassInArp, bassInArpLook, s); break;
            case Kind::rate:      drawChip (g, item.area, item.text, 11.0f, item.value == stamp.stampArpRate, optionLook, s); break;
            case Kind::feel:      drawChip (g, item.area, item.text, 11.0f, item.value == stamp.stampArpFeel, optionLook, s); break;
            case Kind::direction:
                drawChip (g, item.area, item.text, 11.0f, item.value == stamp.stampArpDirection, optionLook, s);
                break;
        }
    }

    // The separator under the inversions.
    g.setColour (StampPanelColours::chipBorder.withAlpha (0.5f));
    // Adding 20 undoes the label's offset and returns to the top of the first inversion chip; the
    // line lies 32 below that.
    g.fillRect (L, inversionLabelY + 20.0f * s + 32.0f * s, 344.0f * s, s);

    // Cleared before the early return, so that with the arpeggio off no slider area remains.
    stamp.stampGateRect = {};

    if (! stamp.stampArp)
        return;

    const auto measure = roll.stampTextMeasure ? roll.stampTextMeasure
                                               : StampPanelLayout::Measure (StampPanelLayout::measureWithPanelFonts);
    // The measure takes a size that is already scaled, unlike semi and medium, which take plain
    // points. The column grows with the wider of the two words and is never below 32.
    const float labelColumn = std::max (32.0f * s, std::max (measure ("Rate", 11.0f * s, false),
                                                             measure ("Gate", 11.0f * s, false)) + 6.0f * s);
    // Measured on "100%" rather than the present value, so the slider keeps its length while the
    // percentage changes.
    const float valueColumn = std::max (34.0f * s, measure ("100%", 12.0f * s, true) + 6.0f * s);
    // What the columns and gaps leave of the 344: with both columns at their least, s = 1 gives
    // 344 - 32 - 2 - 4 - 34 = 272. Wide text can shrink it to 20 but not to nothing.
    const float sliderW = std::max (20.0f * s, 344.0f * s - labelColumn - 2.0f * s - 4.0f * s - valueColumn);

    g.setFont (medium (11.0f));
    g.setColour (StampPanelColours::greyText.withAlpha (0.6f));
    g.drawText ("Rate", juce::Rectangle<float> (L, layout.rateRowY, labelColumn, 22.0f * s), juce::Justification::centredLeft,
                false);
    g.drawText ("Gate", juce::Rectangle<float> (L, layout.gateRowY, labelColumn, 22.0f * s), juce::Justification::centredLeft,
                false);

    const juce::Rectangle<float> slider (L + labelColumn + 2.0f * s, layout.gateRowY, sliderW, 22.0f * s);
    // The press area is the whole row, 22 high, although the track drawn in it is only 6 high.
    stamp.stampGateRect = slider;

    const auto track = slider.withSizeKeepingCentre (slider.getWidth(), 6.0f * s);
    g.setColour (StampPanelColours::chipFill);
    g.fillRoundedRectangle (track, 3.0f * s);
    g.setColour (StampPanelColours::chipBorder);
    g.drawRoundedRectangle (track, 3.0f * s, 0.5f * s);

    // The gate is read as a fraction from 0 to 1 and is not limited here: 0.5 on a track of 272
    // fills 136. The knob is centred on the end of the fill, so at 0 or 1 half of it hangs over
    // the track's end.
    const float filled = (float) stamp.stampArpGate * track.getWidth();
    g.setColour (kGreen.withAlpha (0.5f));
    g.fillRoundedRectangle (track.withWidth (filled), 3.0f * s);
    g.setColour (kGreen);
    g.fillEllipse (track.getX() + filled - 5.0f * s, track.getCentreY() - 5.0f * s, 10.0f * s, 10.0f * s);

    g.setFont (semi (12.0f));
    g.drawText (juce::String (juce::roundToInt (stamp.stampArpGate * 100.0)) + "%",
                juce::Rectangle<float> (slider.getRight() + 4.0f * s, layout.gateRowY, valueColumn, 22.0f * s),
                juce::Justification::centredRight, false);
}
} // namespace
