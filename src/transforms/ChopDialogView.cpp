/*
 * Computes every control's place in resized, keeps the rectangles of the hand-drawn parts in
 * members, and lets painting and the mouse handlers read those same rectangles. A change of mode
 * or UI scale therefore needs a new resized call before the next paint or click, or both work on
 * old positions. Mouse handlers turn a point into an index with indexIn, where -1 means nothing
 * was hit, and pass presses on to the choose methods. The hovered indexes are kept only so that
 * paint can highlight them.
 */
#include "transforms/ChopDialog.h"

#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

// The Chop dialog's layout, painting and mouse handling.

namespace
{
const juce::Colour kCardTop { 0xF20E1220 };
const juce::Colour kCardBottom { 0xF2060A12 };
const juce::Colour kOutline { 0xFF334155 };
const juce::Colour kSubtitle { 0xFF64748B };
const juce::Colour kMuted { 0xFF94A3B8 };
const juce::Colour kDisabledLabel { 0xFF3A4152 };
const juce::Colour kHint { 0xFF4ADE80 };
const juce::Colour kRule { 0x3322C55E };
const juce::Colour kSegmentTop { 0xFF1E2433 };
const juce::Colour kSegmentBottom { 0xFF121722 };
const juce::Colour kSegmentDivider { 0xFF0B0F18 };

// Design pixels (times the UI scale).
constexpr int kMargin = 12;
constexpr int kRowHeight = 32;
constexpr int kCaptionWidth = 80;
constexpr int kValueWidth = 50;
constexpr int kSliderRightInset = 66;
constexpr int kDivideCaptionWidth = 88;
constexpr int kSegmentHeight = 22;
constexpr int kModifierWidth = 44;
constexpr int kModifierGap = 10;
constexpr int kReadoutHeight = 14;
constexpr int kTabHeight = 24;
constexpr int kEditorHeight = 96;
constexpr int kButtonHeight = 36;
constexpr int kButtonWidth = 100;
constexpr int kFollowWidth = 120;
constexpr int kButtonGap = 6;
// The mode toggle's halves keep their size at every scale.
constexpr int kModeHalfWidth = 80;
constexpr int kModeHalfHeight = 28;

// Truncates to whole pixels: 54 units at a scale of 1.25 give 67, not 67.5. Sums of scaled parts
// can thus fall a pixel or so short of the scaled sum.
int scaled (float s, int units) noexcept
{
    return (int) ((float) units * s);
}

// An empty rectangle stands for a control the current mode does not have, and is never hit.
bool inside (const juce::Rectangle<int>& r, juce::Point<int> p) noexcept
{
    return ! r.isEmpty() && r.contains (p);
}

// The first area holding the point wins. The -1 for a miss is also what the hovered members use
// for "none", so results can be compared with them directly.
template <typename Areas>
int indexIn (const Areas& areas, juce::Point<int> p) noexcept
{
    for (size_t i = 0; i < areas.size(); ++i)
        if (inside (areas[i], p))
            return (int) i;

    return -1;
}

/** Where the second rule lies for a mode, before the scale. */
int secondRuleFor (int mode) noexcept
{
    // In Rhythm mode the list ends at 102 + 90 = 192 and the rate row fills 196 to 228, so the
    // rule goes to 232. In Slices mode the slices row fills 160 to 192, which puts it at 196.
    return mode == 1 ? 232 : 196;
}

// Looks the key up on each call, so a changed binding shows at the next repaint. With the letter C
// it reads "Quick Apply: C   Settings: Ctrl+C".
juce::String hintText()
{
    const auto key = KeyBindings::get().getKeyLetter (KeyBindings::chop).toUpperCase();
    return "Quick Apply: " + key + "   Settings: Ctrl+" + key;
}
} // namespace

// Gives 420 units for Slices and 456 for Rhythm, so 525 and 570 pixels at a scale of 1.25. The
// terms mirror the vertical steps in resized: a change to a row there needs the same change here,
// or the button row no longer fits the dialog.
int ChopDialog::heightForMode (int forMode, float s) noexcept
{
    // Second rule, gap row, tabs, editors, the button row and the margin under it.
    const int units = secondRuleFor (forMode) + 6 + kRowHeight + 6 + kTabHeight + kEditorHeight + 12 + kButtonHeight + 12;
    return scaled (s, units);
}

//==================================================================================================
void ChopDialog::resized()
{
    const float s = Settings::get().getUiScale();
    const int W = getWidth();
    const int m = scaled (s, kMargin);
    const bool rhythmMode = mode == 1;

    const int wantedHeight = heightForMode (mode, s);

    // The width is taken as it comes, but the height follows from mode and scale alone. The nested
    // call made by setSize does the whole layout, so this one must stop rather than repeat it.
    if (getHeight() != wantedHeight)
    {
        // Comes back here once at the new height.
        setSize (W, wantedHeight);
        return;
    }

    for (auto* caption : { &slicesCaption, &gapCaption })
        caption->setFont (VoiceStyle::juraMedium (15.0f));
    for (auto* value : { &slicesValue, &gapValue })
        value->setFont (VoiceStyle::juraMedium (13.0f));
    for (auto* label : { &rateCaption, &rateValue })
        label->setFont (VoiceStyle::juraMedium (11.0f));

    contentTop = scaled (s, 54);
    modeAreas[0] = { m, contentTop + scaled (s, 2), kModeHalfWidth, kModeHalfHeight };
    // Moved by the unscaled width, because the halves must touch for paintSegments to draw them as
    // one strip.
    modeAreas[1] = modeAreas[0].translated (kModeHalfWidth, 0);

    const int smallButtonWidth = scaled (s, 48), smallButtonHeight = scaled (s, 22);
    openButton.setBounds (W - m - smallButtonWidth, scaled (s, 70), smallButtonWidth, smallButtonHeight);
    // Placed from the open button's left edge, so that button's bounds have to be set first.
    scanButton.setBounds (openButton.getX() - scaled (s, 4) - smallButtonWidth, scaled (s, 70), smallButtonWidth, smallButtonHeight);

    // A negative position means no rule, and paint skips it. The third is filled in once the
    // editors' bottom edge is known; the last stays -1.
    separatorPositions = { scaled (s, 96), scaled (s, secondRuleFor (mode)), -1, -1 };

    // Caption and value have fixed widths and the slider takes what is left. At scale 1 and a
    // width of 400, the caption covers 12 to 92, the slider 92 to 334 and the value 338 to 388.
    const auto layRow = [&] (int y, juce::Label& caption, juce::Slider& slider, juce::Label& value)
    {
        const int h = scaled (s, kRowHeight);
        caption.setBounds (m, y, scaled (s, kCaptionWidth), h);
        const int sliderLeft = scaled (s, kMargin + kCaptionWidth);
        slider.setBounds (sliderLeft, y, W - scaled (s, kSliderRightInset) - sliderLeft, h);
        value.setBounds (W - m - scaled (s, kValueWidth), y, scaled (s, kValueWidth), h);
    };

    // The list keeps its place while hidden, so its rows are sized before the mode shows them.
    rhythmViewport.setBounds (m, scaled (s, 102), W - 2 * m, scaled (s, 90));

    if (rhythmMode)
    {
        layRow (scaled (s, 196), rateCaption, rateSlider, rateValue);
        // Emptied so that the rectangles of an earlier Slices layout do not outlive the mode; both
        // inside and paintSegments treat empty ones as absent.
        noteValueAreas = {};
        modifierAreas = {};
    }
    else
    {
        divideRowTop = scaled (s, 102);
        layRow (scaled (s, 160), slicesCaption, slicesSlider, slicesValue);

        const int segmentHeight = scaled (s, kSegmentHeight);
        const int modifierWidth = scaled (s, kModifierWidth);
        // The modifiers are anchored to the right margin at a fixed width, and the four note
        // values share the space that remains to their left.
        const int modifiersLeft = W - m - 3 * modifierWidth;
        const int valuesLeft = m + scaled (s, kDivideCaptionWidth);
        const int valuesRight = modifiersLeft - scaled (s, kModifierGap);

        for (int i = 0; i < 4; ++i)
        {
            // Both edges are computed from the full span, multiplying before dividing, so rounding
            // leaves no gaps. A span of 190 gives edges at 0, 47, 95, 142 and 190, and the last
            // segment ends exactly at valuesRight.
            const int x0 = valuesLeft + (valuesRight - valuesLeft) * i / 4;
            const int x1 = valuesLeft + (valuesRight - valuesLeft) * (i + 1) / 4;
            noteValueAreas[(size_t) i] = { x0, divideRowTop, x1 - x0, segmentHeight };
        }

        for (int i = 0; i < 3; ++i)
            modifierAreas[(size_t) i] = { modifiersLeft + i * modifierWidth, divideRowTop, modifierWidth, segmentHeight };
    }

    // Everything from here down hangs on the second rule, so it all shifts by the same amount when
    // the mode changes.
    const int gapRowTop = separatorPositions[1] + scaled (s, 6);
    layRow (gapRowTop, gapCaption, gapSlider, gapValue);

    const int tabsTop = gapRowTop + scaled (s, kRowHeight) + scaled (s, 6);
    const int tabWidth = (W - 2 * m) / 3;
    for (int i = 0; i < 3; ++i)
    {
        const int x = m + i * tabWidth;
        // The last tab absorbs the remainder of the division: at a width of 400 and a margin of
        // 12, the tabs are 125, 125 and 126 wide.
        const int w = i == 2 ? W - m - x : tabWidth;
        tabAreas[(size_t) i] = { x, tabsTop, w, scaled (s, kTabHeight) };
    }

    const int editorsTop = tabsTop + scaled (s, kTabHeight);
    // All three canvases get the same rectangle, so changing which one is seen needs no new
    // layout.
    for (auto* canvas : { &speedCanvas, &gapCanvas, &velocityCanvas })
        canvas->setBounds (m, editorsTop, W - 2 * m, scaled (s, kEditorHeight));

    const int editorsBottom = editorsTop + scaled (s, kEditorHeight);
    separatorPositions[2] = editorsBottom + scaled (s, 6);

    const int buttonsTop = editorsBottom + scaled (s, 12);
    const int buttonHeight = scaled (s, kButtonHeight), buttonWidth = scaled (s, kButtonWidth);
    followCurveButton.setBounds (m, buttonsTop, scaled (s, kFollowWidth), buttonHeight);
    // The right-hand group is built from the right edge inwards. Each button is placed from the
    // one to its right, so the order cancel, bake, save matters.
    cancelButton.setBounds (W - m - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    bakeButton.setBounds (cancelButton.getX() - scaled (s, kButtonGap) - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    saveButton.setBounds (bakeButton.getX() - scaled (s, kButtonGap) - buttonWidth, buttonsTop, buttonWidth, buttonHeight);

    layoutRhythmList();
}

//==================================================================================================
void ChopDialog::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    const int mode0 = indexIn (modeAreas, p);
    const int value0 = mode == 1 ? -1 : indexIn (noteValueAreas, p);
    const int modifier0 = mode == 1 ? -1 : indexIn (modifierAreas, p);

    if (mode0 != hoveredMode || value0 != hoveredNoteValue || modifier0 != hoveredModifier)
    {
        hoveredMode = mode0;
        hoveredNoteValue = value0;
        hoveredModifier = modifier0;
        repaint();
    }
}

// Tries the targets in a fixed order and stops at the first that takes the press: header, curve
// tabs, mode halves, then the two strips that exist only in Slices mode.
void ChopDialog::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    // Clears any drag still marked as running, because mouseDrag calls follow for every drag,
    // including one that starts outside the header.
    headerDrag.end();

    if (event.position.y < kHeaderDragHeight)
    {
        headerDrag.begin (*this, event);
        return;
    }

    // Index 0 is a valid tab, so the test is against -1 and not for a nonzero value.
    if (const int tab = indexIn (tabAreas, p); tab >= 0)
        return chooseCurveTab (tab);

    if (const int half = indexIn (modeAreas, p); half >= 0)
        return chooseMode (half);

    if (mode == 1)
        return;

    if (const int modifier = indexIn (modifierAreas, p); modifier >= 0)
        return chooseModifier (modifier);

    if (const int value = indexIn (noteValueAreas, p); value >= 0)
        chooseNoteValue (value);
}

void ChopDialog::mouseDrag (const juce::MouseEvent& event)
{
    headerDrag.follow (*this, event);
}

void ChopDialog::mouseUp (const juce::MouseEvent&)
{
    headerDrag.end();
}

//==================================================================================================
void ChopDialog::paintSegments (juce::Graphics& g, const std::vector<juce::Rectangle<int>>& segments,
                                const juce::StringArray& labels, int selected, int hovered,
                                const std::vector<bool>& enabled) const
{
    if (segments.empty() || segments.front().isEmpty())
        return;

    const auto accent = ThemeStore::get().getAccent();
    const float corner = 4.0f;
    // First and last are enough to span the strip because the segments adjoin in one row.
    const auto whole = segments.front().getUnion (segments.back()).toFloat();

    // Only the strip's outer corners are curved: the strip is clipped to one rounded shape.
    juce::Path outline;
    outline.addRoundedRectangle (whole, corner);
    {
        // The clip has to end with this block: the outline stroked afterwards is centred on the
        // path, and the clip would cut away its outer half.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);

        for (size_t i = 0; i < segments.size(); ++i)
        {
            const auto r = segments[i].toFloat();
            // A disabled segment gets neither the selected nor the hover look, even when its index
            // matches.
            const bool on = (int) i == selected && enabled[i];
            const bool over = (int) i == hovered && enabled[i];

            if (on)
                g.setGradientFill (juce::ColourGradient::vertical (accent.darker (0.1f), r.getY(), accent.darker (0.4f), r.getBottom()));
            else
                g.setGradientFill (juce::ColourGradient::vertical (over ? kSegmentTop.brighter (0.25f) : kSegmentTop, r.getY(),
                                                                    over ? kSegmentBottom.brighter (0.25f) : kSegmentBottom, r.getBottom()));
            g.fillRect (r);

            // Each divider lies on a segment's left edge, so the first has none and the strip's
            // outer edge stays free.
            if (i > 0)
            {
                g.setColour (kSegmentDivider);
                g.fillRect (r.getX(), r.getY(), 1.0f, r.getHeight());
            }

            const auto font = on ? VoiceStyle::juraSemiBold (12.0f) : VoiceStyle::juraMedium (12.0f);
            g.setFont (font);
            // The dark copy one pixel lower must be drawn first, as it is the shadow behind the
            // label.
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawText (labels[(int) i], r.translated (0.0f, 1.0f), juce::Justification::centred);
            g.setColour (! enabled[i] ? kDisabledLabel : on ? juce::Colours::white : kMuted);
            g.drawText (labels[(int) i], r, juce::Justification::centred);
        }
    }

    g.setColour (kOutline);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void ChopDialog::paint (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto& skin = ThemeStore::get().getCurrentSkin();
    const float W = (float) getWidth();
    const auto panel = getLocalBounds().toFloat();

    g.setGradientFill (juce::ColourGradient::vertical (kCardTop, 0.0f, kCardBottom, panel.getBottom()));
    g.fillRoundedRectangle (panel, 5.0f);
    g.setColour (kOutline);
    g.drawRoundedRectangle (panel.reduced (0.5f), 5.0f, 1.0f);

    const auto titleFont = VoiceStyle::juraSemiBold (20.0f);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText ("Chop Generator", juce::Rectangle<float> (12.0f * s, 3.0f * s, W, 26.0f * s), juce::Justification::centredLeft);

    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (kSubtitle);
    // The hint begins 12 units after the measured end of the title, so it moves with the font. Its
    // width stops 50 units short of the right edge, which keeps it off the grip at W - 32 when the
    // scale is 1.
    const float hintX = 12.0f * s + titleFont.getStringWidthFloat ("Chop Generator") + 12.0f * s;
    g.drawText (hintText(), juce::Rectangle<float> (hintX, 3.0f * s, W - hintX - 50.0f * s, 26.0f * s), juce::Justification::centredLeft);

    // The grip: six dots at the header's right.
    g.setColour (juce::Colour (0x40FFFFFF));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillRect (W - 32.0f + (float) column * 6.0f, 12.0f + (float) row * 6.0f, 3.0f, 3.0f);

    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.setColour (kHint);
    g.drawText ("Click: add  |  Right: del  |  Shift: snap", juce::Rectangle<float> (12.0f * s, 30.0f * s, W - 24.0f * s, 16.0f * s),
                juce::Justification::centredLeft);

    paintSegments (g, { modeAreas[0], modeAreas[1] }, { "Slices", "Rhythm" }, mode, hoveredMode, { true, true });

    g.setColour (kRule);
    for (const int y : separatorPositions)
    {
        if (y < 0)
            continue;

        // Each rule is a pair of one-pixel lines with a one-pixel gap, at y and y + 2.
        g.fillRect (12.0f * s, (float) y, W - 24.0f * s, 1.0f);
        g.fillRect (12.0f * s, (float) y + 2.0f, W - 24.0f * s, 1.0f);
    }

    // Only the Slices branch of resized sets divideRowTop, so a value that is not positive means
    // the row has not been laid out yet.
    if (mode != 1 && divideRowTop > 0)
    {
        g.setFont (VoiceStyle::juraMedium (11.0f));
        g.setColour (kSubtitle);
        g.drawText ("DIVIDE INTO", juce::Rectangle<int> (scaled (s, kMargin), divideRowTop, scaled (s, kDivideCaptionWidth), scaled (s, kSegmentHeight)),
                    juce::Justification::centredLeft);

        // Asked afresh on each paint, so the strip follows the dialog's state without a cached
        // copy.
        std::vector<bool> enabled;
        for (int i = 0; i < 4; ++i)
            enabled.push_back (isNoteValueEnabled (i));

        paintSegments (g, { noteValueAreas.begin(), noteValueAreas.end() },
                       juce::StringArray (noteValueNames.data(), (int) noteValueNames.size()), selectedNoteValue(), hoveredNoteValue, enabled);
        paintSegments (g, { modifierAreas.begin(), modifierAreas.end() },
                       juce::StringArray (modifierNames.data(), (int) modifierNames.size()), noteValueModifier, hoveredModifier,
                       { true, true, true });

        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.setColour (kSubtitle);
        // The readout fills 130 to 144 units, between the segments, which end at 124, and the
        // slices row at 160.
        g.drawText (timingReadout(),
                    juce::Rectangle<int> (noteValueAreas[0].getX(), divideRowTop + scaled (s, kSegmentHeight) + scaled (s, 6),
                                          getWidth() - scaled (s, kMargin) - noteValueAreas[0].getX(), scaled (s, kReadoutHeight)),
                    juce::Justification::centredLeft);
    }

    const std::array<juce::Colour, 3> tabColours { skin.accent, skin.accent2, skin.playColor };
    for (int i = 0; i < 3; ++i)
    {
        // Trimmed by a pixel on each side to show a gap between tabs. The stored areas keep their
        // full width, so a press in the gap still picks a tab.
        const auto r = tabAreas[(size_t) i].toFloat().reduced (1.0f, 0.0f);
        const bool on = i == curveTab;
        g.setColour (on ? tabColours[(size_t) i] : juce::Colour (0xFF161B26));
        g.fillRoundedRectangle (r, 3.0f);
        g.setFont (on ? VoiceStyle::juraSemiBold (12.0f) : VoiceStyle::juraMedium (12.0f));
        g.setColour (on ? juce::Colours::white : kMuted);
        g.drawText (curveTabNames[(size_t) i], r, juce::Justification::centred);
    }
}
