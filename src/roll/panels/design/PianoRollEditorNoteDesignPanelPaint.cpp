// The Note Design panel's painting, on the layout its presses and drags map the pointer through:
// the card and its header, the tabs, the picker, the scrolling tab content and the footer.

#include "roll/panels/design/NoteDesignPanelInput.h"

#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/theme/DesignPanelTexts.h"

#include "model/NoteStore.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <tuple>

namespace
{
struct NamedPair { const char* name; juce::uint32 top, bottom; };
// The colours and their order match the table the presses use. The index of a painted chip is the
// index the press looks up, so the two tables must change together.
constexpr NamedPair kPresets[6] { { "Green", 0xFF4ADE80, 0xFF16A34A }, { "Blue", 0xFF60A5FA, 0xFF1D4ED8 },
                                  { "Purple", 0xFFA78BFA, 0xFF7C3AED }, { "Amber", 0xFFFBBF24, 0xFFD97706 },
                                  { "Red", 0xFFF87171, 0xFFDC2626 }, { "Cyan", 0xFF67E8F9, 0xFF0891B2 } };
// Point swatch k is drawn from this table but set from the one in the press code, so both need the
// same order.
constexpr juce::uint32 kPointSwatchColours[8] { 0xFFFBBF24, 0xFFEF4444, 0xFF22C55E, 0xFF60A5FA,
                                                0xFFA78BFA, 0xFF67E8F9, 0xFFF472B6, 0xFFF1F5F9 };
// Names and codes are read with the same button index: the third button is labelled "Press" and is
// lit for code 4. The press writes its codes in this order too.
const char* const kSourceNames[6] { "Vel", "Pitch", "Press", "Slide", "Pan", "CC" };
constexpr int kSourceCodes[6] { 1, 3, 4, 5, 6, 7 };

// The first byte is the alpha: 0xCC is 204 of 255, or 80 %, so the roll stays faintly visible
// behind the panel.
const juce::Colour kVeil { 0xCC0A0F1A };
const juce::Colour kCardTop { 0xF20E1220 }, kCardBottom { 0xF2060A12 };
const juce::Colour kOutline { 0xFF334155 };
const juce::Colour kBright { 0xFFE2E8F0 }, kSecondary { 0xFF94A3B8 }, kDim { 0xFF64748B };
const juce::Colour kChipFill { 0xFF1E293B }, kChipOutline { 0xFF475569 };
constexpr auto kLeft = juce::Justification::centredLeft;
constexpr auto kCentred = juce::Justification::centred;

// The bytes are wrapped as UTF-8 explicitly, because a juce::String made from a plain char pointer
// expects ASCII.
juce::String crossGlyph() { return juce::String (juce::CharPointer_UTF8 ("\xc3\x97")); }

/** A chip of the panel: the chosen one in the accent at 25 %, the others plain. */
void chip (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool chosen, float fontSize = 11.0f)
{
    // Controls that do not apply may come with an empty rectangle. Returning here lets the callers
    // draw a chip without asking first.
    if (r.isEmpty())
        return;

    const auto accent = ThemeStore::get().getAccent();
    g.setColour (chosen ? accent.withAlpha (0.25f) : kChipFill);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (chosen ? accent : kChipOutline);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (chosen ? juce::Colours::white : kSecondary);
    g.setFont (chosen ? VoiceStyle::juraSemiBold (fontSize) : VoiceStyle::juraMedium (fontSize));
    g.drawText (text, r, kCentred, true);
}

/** The selected segment of the source buttons: the accent's vertical gradient, white label. */
void accentChip (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool chosen)
{
    // The unselected look is left to chip, with the same font size as the selected label, so the
    // text does not change size when the choice moves.
    if (! chosen)
    {
        chip (g, r, text, false, 10.0f);
        return;
    }

    const auto accent = ThemeStore::get().getAccent();
    // The factors are 1/1.1 at the top and 1/1.4 at the bottom, with 1/1.5 for the outline below.
    // An accent of brightness 0.99 therefore runs from 0.9 to about 0.71, with an edge of 0.66.
    g.setGradientFill (juce::ColourGradient (accent.withMultipliedBrightness (0.9090909f), 0.0f, r.getY(),
                                             accent.withMultipliedBrightness (0.71428573f), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (accent.withMultipliedBrightness (0.6666667f));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    g.drawText (text, r, kCentred, true);
}

void gradientBar (juce::Graphics& g, juce::Rectangle<float> r, const std::vector<GradientStop>& stops, float corner = 3.0f)
{
    // front() and back() below need at least one stop, so an empty list draws nothing.
    if (stops.empty() || r.isEmpty())
        return;

    // The ends take the first and last stop's colours, so the bar stays flat outside the stops.
    // With the first stop at 0.2, the leftmost fifth is all in its colour. This counts on the
    // stops being sorted by position.
    juce::ColourGradient fill (juce::Colour (stops.front().colour), r.getX(), 0.0f, juce::Colour (stops.back().colour), r.getRight(), 0.0f, false);

    // JUCE expects a proportion between 0 and 1, so each position is clamped before it is added.
    for (const auto& stop : stops)
        fill.addColour (juce::jlimit (0.0, 1.0, (double) stop.position), juce::Colour (stop.colour));

    g.setGradientFill (fill);
    g.fillRoundedRectangle (r, corner);
}

// Callers show a solid design by passing the same colour twice, so no separate fill is needed for
// it.
void verticalPair (juce::Graphics& g, juce::Rectangle<float> r, juce::uint32 top, juce::uint32 bottom, float corner)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (top), 0.0f, r.getY(), juce::Colour (bottom), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);
}

void sectionCaption (juce::Graphics& g, const juce::String& text, float x, float y, float w)
{
    g.setColour (kSecondary);
    g.setFont (VoiceStyle::sairaSemiBold (11.0f));
    g.drawText (text, juce::Rectangle<float> (x, y, w, 16.0f), kLeft, true);
}

// The row is placed from the confirm button alone: the field runs from left to 6 pixels before the
// button and is 2 pixels taller at the top and bottom. With left at 20 and the button at 300 the
// field is 274 wide.
void nameEntryRow (juce::Graphics& g, juce::Rectangle<float> confirm, float left, const juce::String& typed, const juce::String& placeholder)
{
    const auto accent = ThemeStore::get().getAccent();
    const juce::Rectangle<float> field (left, confirm.getY() - 2.0f, confirm.getX() - left - 6.0f, confirm.getHeight() + 4.0f);
    g.setColour (kChipFill);
    g.fillRoundedRectangle (field, 3.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (field, 3.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraMedium (10.0f));
    // While nothing is typed, the placeholder shows the name that confirming would give. The
    // underscore stands for the text cursor and is drawn only, never part of the name.
    g.drawText ((typed.isEmpty() ? placeholder : typed) + "_", field.withTrimmedLeft (6.0f), kLeft, true);
    g.setColour (accent.withAlpha (0.3f));
    g.fillRoundedRectangle (confirm, 3.0f);
    g.setColour (accent);
    g.setFont (VoiceStyle::juraSemiBold (9.5f));
    g.drawText ("OK", confirm, kCentred, false);
}

void deleteGlyph (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colour (0x44EF4444));
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (juce::Colour (0xFFEF4444));
    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    g.drawText (crossGlyph(), r, kCentred, false);
}

// Marks the preset that matches the working design, and then lists the saved designs below it. The
// name row and the empty notice depend on whether a name is being typed.
void paintColourTab (juce::Graphics& g, const NoteDesignPanelLayout& l, PianoRollEditor& roll)
{
    const auto& edit = roll.noteDesignEdit;
    const auto accent = ThemeStore::get().getAccent();
    // In Solid mode the lower colour counts as the upper one. Every preset has two different
    // colours, so a solid design never lights one up, even if its top colour matches.
    const auto bottom = edit.gradientMode ? edit.colourB : edit.colourA;

    for (size_t k = 0; k < l.palette.size(); ++k)
    {
        const auto r = l.palette[k];
        const bool current = kPresets[k].top == edit.colourA && kPresets[k].bottom == bottom;
        g.setColour (current ? accent.withAlpha (0.2f) : juce::Colour (0xFF0F0F14));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (current ? accent : juce::Colour (0xFF252530));
        g.drawRoundedRectangle (r, 5.0f, current ? 1.5f : 1.0f);
        g.setColour (current ? juce::Colours::white : kBright);
        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        g.drawText (kPresets[k].name, r.withHeight (18.0f).withTrimmedLeft (8.0f), kLeft, true);
        // The bar starts 21 pixels down, below the 18 pixel label, and is inset by 8 on each side.
        // A tile 100 wide gets a bar of 84.
        const auto bar = juce::Rectangle<float> (r.getX() + 8.0f, r.getY() + 21.0f, r.getWidth() - 16.0f, 8.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (kPresets[k].top), bar.getX(), 0.0f, juce::Colour (kPresets[k].bottom),
                                                 bar.getRight(), 0.0f, false));
        g.fillRoundedRectangle (bar, 2.0f);
    }

    sectionCaption (g, "Saved Designs", l.left, l.designSaveButton.getY(), 200.0f);
    chip (g, l.designSaveButton, "+ Save", roll.textEntry.designNameEntry, 9.5f);

    if (roll.textEntry.designNameEntry)
        nameEntryRow (g, l.designConfirmButton, l.left, roll.textEntry.designNameText,
                      "Design " + juce::String (roll.tools.savedDesigns.size() + 1));

    if (l.savedDesignRows.empty())
    {
        g.setColour (juce::Colour (0xFF4A5568));
        g.setFont (VoiceStyle::juraMedium (10.0f));
        // While the name row is open the notice moves from 4 to 28 pixels below the button, to
        // make room for the row.
        const float y = l.designSaveButton.getBottom() + (roll.textEntry.designNameEntry ? 28.0f : 4.0f);
        g.drawText ("No saved designs", juce::Rectangle<float> (l.left, y, l.innerWidth, 16.0f), kLeft, false);
    }

    // Both lists limit the loop, since the row rectangles and the saved designs are indexed
    // together.
    for (size_t k = 0; k < l.savedDesignRows.size() && k < roll.tools.savedDesigns.size(); ++k)
    {
        const auto& saved = roll.tools.savedDesigns[k];
        const auto row = l.savedDesignRows[k];
        g.setColour (juce::Colour (0xFF141C2A));
        g.fillRoundedRectangle (row, 4.0f);
        // The preview is a strip 24 pixels wide less 3 on every side. The name starts at 32, clear
        // of it, and stops 28 before the right edge to leave space for the delete box.
        verticalPair (g, row.withWidth (24.0f).reduced (3.0f), saved.colourA, saved.gradient != 0 ? saved.colourB : saved.colourA, 3.0f);
        g.setColour (kBright);
        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.drawText (saved.name, row.withTrimmedLeft (32.0f).withTrimmedRight (28.0f), kLeft, true);
        deleteGlyph (g, l.savedDesignDeletes[k]);
    }
}

// Shows the edited note's own width and point colour. Without a note it falls back to the look of
// one that follows the global width and has no point colour.
void paintStyleTab (juce::Graphics& g, const NoteDesignPanelLayout& l, PianoRollEditor& roll, const Note* note)
{
    const auto accent = ThemeStore::get().getAccent();
    const float ownWidth = note != nullptr ? note->lineWidth : -1.0f;
    // Any negative width means the note has none of its own. The slider then shows the roll's
    // factor, so the knob stands at the width actually in use while the caption says "Global".
    const bool global = ownWidth < 0.0f;
    const float width = global ? roll.view.noteWidthFactor : ownWidth;
    const float fraction = DesignPanelTexts::noteThicknessFraction (width);
    const auto slider = l.lineWidthSlider;

    g.setColour (kBright);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText ("Line Thickness", juce::Rectangle<float> (l.left, slider.getY() - 14.0f, 200.0f, 14.0f), kLeft, false);
    g.setColour (accent);
    g.drawText (global ? juce::String ("Global") : DesignPanelTexts::formatPercent (ownWidth),
                juce::Rectangle<float> (l.left, slider.getY() - 14.0f, l.innerWidth, 14.0f), juce::Justification::centredRight, false);

    // The visible track is only 4 pixels high, centred in the slider's rectangle. The press tests
    // the whole rectangle, which is easier to hit.
    const auto track = slider.withSizeKeepingCentre (slider.getWidth(), 4.0f);
    g.setColour (juce::Colour (0x33FFFFFF));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.fillRoundedRectangle (track.withWidth (track.getWidth() * fraction), 2.0f);
    g.setColour (accent);
    // The knob is centred on the end of the filled part. A slider starting at 20 and 200 wide puts
    // it at 70 for a fraction of 0.25.
    g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ slider.getX() + slider.getWidth() * fraction, slider.getCentreY() }));

    chip (g, l.lineWidthSwitch, global ? "Global" : "Custom", global);

    const bool ownPoint = note != nullptr && note->hasPointColour;
    g.setColour (kBright);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText ("Point Color", juce::Rectangle<float> (l.left, l.pointAutoButton.getY(), 150.0f, l.pointAutoButton.getHeight()), kLeft, false);
    // Exactly one of the two chips is lit, since both read the same flag in opposite senses.
    chip (g, l.pointAutoButton, "Auto", ! ownPoint);
    chip (g, l.pointCustomButton, "Custom", ownPoint);

    for (size_t k = 0; k < l.pointSwatches.size(); ++k)
    {
        g.setColour (juce::Colour (kPointSwatchColours[k]));
        g.fillRoundedRectangle (l.pointSwatches[k], 4.0f);

        if (note != nullptr && note->pointColour == kPointSwatchColours[k])
        {
            g.setColour (juce::Colours::white);
            g.drawRoundedRectangle (l.pointSwatches[k], 4.0f, 1.5f);
        }
    }
}

// Draws the controls for which the layout gives a rectangle. The source, mapping, lane and stop
// parts each come with an empty rectangle or an empty list when they do not apply.
void paintExpressionTab (juce::Graphics& g, const NoteDesignPanelLayout& l, PianoRollEditor& roll, const Note* note)
{
    // Without a note the code is 0, which lights "Off".
    const int code = note != nullptr ? note->exprColourMode : 0;
    const auto& panel = roll.floatingPanels.noteDesign;

    g.setColour (kBright);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText ("Expression Color", juce::Rectangle<float> (l.left, l.exprOffButton.getY(), 180.0f, l.exprOffButton.getHeight()), kLeft, false);
    chip (g, l.exprOffButton, "Off", code == 0, 10.0f);
    chip (g, l.exprOnButton, "On", code != 0, 10.0f);

    // A note has one code and the codes in the table all differ, so at most one source is lit.
    // Code 0 lights none.
    for (size_t k = 0; k < l.mappingButtons.size(); ++k)
        accentChip (g, l.mappingButtons[k], kSourceNames[k], code == kSourceCodes[k]);

    // The empty rectangle is the sign that this row is not shown. The caption has to be skipped
    // with it, as only the chips check for themselves.
    if (! l.relativeButton.isEmpty())
    {
        g.setColour (kSecondary);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText ("Mapping:", juce::Rectangle<float> (l.left, l.relativeButton.getY(), 100.0f, 16.0f), kLeft, false);
        chip (g, l.relativeButton, "Relative", ! roll.tools.exprPitchGlobal, 9.0f);
        chip (g, l.globalButton, "Global", roll.tools.exprPitchGlobal, 9.0f);
    }

    if (! l.ccLaneRow.isEmpty() && note != nullptr)
    {
        // With lanes present but none matching the note's, the row says "(none)". With no lanes at
        // all the name stays blank. A lane found by id replaces either text.
        juce::String laneName = roll.ccLaneCache.empty() ? juce::String() : juce::String ("(none)");

        for (const auto& lane : roll.ccLaneCache)
            if (lane.id == note->exprCcLane)
                laneName = lane.name;

        g.setColour (kChipFill);
        g.fillRoundedRectangle (l.ccLaneRow, 3.0f);
        g.setColour (kBright);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText ("CC Lane: " + laneName, l.ccLaneRow.withTrimmedLeft (6.0f), kLeft, true);
    }

    if (! l.presetButtons.empty())
        sectionCaption (g, "Gradient Presets", l.left, l.presetButtons.front().getY() - 17.0f, 200.0f);

    for (size_t k = 0; k < l.presetButtons.size() && k < roll.design.gradientPresets.size(); ++k)
    {
        const auto r = l.presetButtons[k];
        gradientBar (g, r, roll.design.gradientPresets[k].stops, 4.0f);
        g.setColour (juce::Colours::white);
        const auto& name = roll.design.gradientPresets[k].name;
        // The font is chosen for each name, so a preset name with characters missing from the main
        // face can still be drawn.
        g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (8.5f), name));
        g.drawText (name, r, kCentred, true);

        // The outline marks the preset a note refers to by index. It is left out when the note has
        // stops of its own, because those are what is shown then.
        if (note != nullptr && note->gradientStops.empty() && note->exprGradient == (int) k)
            g.drawRoundedRectangle (r, 4.0f, 1.5f);
    }

    // The same stops that layoutFor turned into handles, so handle k takes the colour of stop k.
    const auto stops = NoteDesignPanelInput::shownStops (roll);

    if (! l.stopBar.isEmpty())
    {
        g.setColour (juce::Colour (0x44EF4444));
        g.fillRoundedRectangle (l.resetStopsButton, 3.0f);
        g.setColour (juce::Colour (0xFFEF4444));
        g.setFont (VoiceStyle::juraSemiBold (9.0f));
        g.drawText ("Reset", l.resetStopsButton, kCentred, false);

        // The bar is drawn before the handles, so they stay visible where they meet it.
        gradientBar (g, l.stopBar, stops, 4.0f);

        for (size_t k = 0; k < l.stopHandles.size() && k < stops.size(); ++k)
        {
            const auto h = l.stopHandles[k];
            juce::Path handle;
            // The tip is at the top centre and the base lies along the bottom, so the handle
            // points upwards at its place on the bar.
            handle.addTriangle (h.getCentreX(), h.getY(), h.getX(), h.getBottom(), h.getRight(), h.getBottom());
            g.setColour (juce::Colour (stops[k].colour));
            g.fillPath (handle);
            // With a selection of -1 no handle matches and all get the thin dim outline.
            const bool selected = (int) k == panel.selectedStopIndex;
            g.setColour (selected ? juce::Colours::white : kDim);
            g.strokePath (handle, juce::PathStrokeType (selected ? 1.5f : 0.8f));
        }

        g.setColour (kDim);
        g.setFont (VoiceStyle::juraMedium (9.0f));
        // The hint sits 16 pixels below the bar, leaving the space between for the handles. It
        // names what the press code does: a press on the bar adds a stop, a right press on a
        // handle deletes it, and the picker recolours the selected one.
        g.drawText ("Click bar: add  |  Right-click: del  |  Select + HSV: recolor",
                    juce::Rectangle<float> (l.left, l.stopBar.getBottom() + 16.0f, l.innerWidth, 14.0f), kLeft, true);
    }

    if (! l.gradientSaveButton.isEmpty())
    {
        sectionCaption (g, "Saved Gradients", l.left, l.gradientSaveButton.getY() - 1.0f, 200.0f);
        chip (g, l.gradientSaveButton, "+ Save", roll.textEntry.gradientNameEntry, 8.5f);
    }

    if (roll.textEntry.gradientNameEntry && ! l.gradientConfirmButton.isEmpty())
        nameEntryRow (g, l.gradientConfirmButton, l.left, roll.textEntry.gradientNameText,
                      "Gradient " + juce::String (roll.tools.savedExprGradients.size() + 1));

    for (size_t k = 0; k < l.savedGradientRows.size() && k < roll.tools.savedExprGradients.size(); ++k)
    {
        const auto row = l.savedGradientRows[k];
        // The preview takes the first 60 pixels of the row and the name begins at 68. The 20
        // pixels trimmed from the right keep long names off the delete box.
        gradientBar (g, row.withWidth (60.0f).reduced (0.0f, 2.0f), roll.tools.savedExprGradients[k].stops);
        g.setColour (kBright);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText (roll.tools.savedExprGradients[k].name, row.withTrimmedLeft (68.0f).withTrimmedRight (20.0f), kLeft, true);
        deleteGlyph (g, l.savedGradientDeletes[k]);
    }
}
} // namespace

// Draws from back to front: veil, card, header, tabs, picker, the clipped tab content and the
// footer. It reads the state and changes none of it, and takes its rectangles from layoutFor, as
// the presses do.
void NoteDesignPanelInput::paint (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto accent = ThemeStore::get().getAccent();
    const float s = Settings::get().getUiScale();
    const auto l = layoutFor (roll);
    const auto& edit = roll.noteDesignEdit;
    const auto& panel = roll.floatingPanels.noteDesign;
    const auto* note = roll.findCachedNote (edit.targetNoteId);
    // The line under the title changes to say that the picker now colours a stop. The index alone
    // is not enough, as it has meaning only on the Expression tab.
    const bool stopSelected = panel.designTab == 2 && panel.selectedStopIndex >= 0;

    g.setColour (kVeil);
    // The veil covers the whole roll and not just the card. A press anywhere on it outside the
    // card closes the panel.
    g.fillRect (roll.getLocalBounds());

    // 1. The card.
    g.setGradientFill (juce::ColourGradient (kCardTop, 0.0f, l.panel.getY(), kCardBottom, 0.0f, l.panel.getBottom(), false));
    g.fillRoundedRectangle (l.panel, 5.0f);
    g.setColour (kOutline);
    g.drawRoundedRectangle (l.panel.reduced (0.5f), 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.fillRect (l.panel.getX() + 5.0f, l.panel.getY() + 1.0f, l.panel.getWidth() - 10.0f, 1.0f);

    // 2. Header and the Default chip.
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    // The size of the text boxes follows the interface scale: at 1.5 the title's box is 330 by 39.
    // The font heights are passed unscaled.
    g.drawText ("Note Design", juce::Rectangle<float> (l.left, l.top, 220.0f * s, 26.0f * s), kLeft, false);
    g.setColour (kSecondary);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText (stopSelected ? "Editing expression gradient stop color" : "Set note color, gradient, and style",
                juce::Rectangle<float> (l.left, l.top + 27.0f * s, l.innerWidth, 16.0f * s), kLeft, true);

    // The chip shows the tools' setting and not the note's mark, so picking a colour turns it off
    // at once, before anything is applied.
    const bool defaultOn = roll.tools.autoColor;
    g.setColour (defaultOn ? accent.withAlpha (0.2f) : kChipFill);
    g.fillRoundedRectangle (l.defaultSwitch, 4.0f);
    g.setColour (defaultOn ? accent : kChipOutline);
    g.drawRoundedRectangle (l.defaultSwitch, 4.0f, 1.0f);
    g.setColour (defaultOn ? accent : kSecondary);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText (defaultOn ? "Default ON" : "Default", l.defaultSwitch, kCentred, false);

    // 3. Tabs.
    const auto tabBar = l.tabs.front().getUnion (l.tabs.back()).expanded (2.0f, 0.0f);
    // The plate behind the tabs spans from the first to the last, widened by 2 pixels at each
    // side. It must be drawn before them, or it would cover the labels.
    g.setColour (juce::Colour (0xFF0A0E18));
    g.fillRoundedRectangle (tabBar, 4.0f);
    g.setColour (kOutline);
    g.drawRoundedRectangle (tabBar, 4.0f, 1.0f);
    const char* const tabs[] { "Color", "Style", "Expression" };

    for (size_t i = 0; i < 3; ++i)
    {
        const auto r = l.tabs[i];
        // The same index the press stores: 0, 1 and 2 from left to right. The current tab has a
        // larger, heavier label as well as the fill.
        const bool current = panel.designTab == (int) i;

        if (current)
        {
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.55f), 0.0f, r.getY(), accent.withAlpha (0.2f), 0.0f, r.getBottom(), false));
            g.fillRoundedRectangle (r.reduced (0.0f, 2.0f), 3.0f);
        }

        g.setColour (current ? juce::Colours::white : kSecondary);
        g.setFont (current ? VoiceStyle::juraSemiBold (13.0f) : VoiceStyle::juraMedium (12.0f));
        g.drawText (tabs[i], r, kCentred, false);
    }

    // 4. The picker: the square (saturation across, brightness down) and the hue strip.
    const auto hue = juce::Colour::fromHSV (roll.design.pickerHue, 1.0f, 1.0f, 1.0f);
    // The square is built in two layers. This one runs from white at the left to the pure hue at
    // the right, and the next fades from clear to black going down. Together they show every
    // saturation and brightness of the hue, so the order of the layers must stay.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, l.square.getX(), 0.0f, hue, l.square.getRight(), 0.0f, false));
    g.fillRect (l.square);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, l.square.getY(), juce::Colours::black, 0.0f,
                                             l.square.getBottom(), false));
    g.fillRect (l.square);
    g.setColour (juce::Colours::white);
    // Brightness grows upwards while y grows downwards, hence the 1 minus. On a square 100 high a
    // brightness of 0.75 puts the ring 25 below the top.
    g.drawEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ l.square.getX() + roll.design.pickerSaturation * l.square.getWidth(),
                                                                      l.square.getY() + (1.0f - roll.design.pickerBrightness) * l.square.getHeight() }), 2.0f);

    // Hue is a circle, so both ends of the strip are the same red.
    juce::ColourGradient hues (juce::Colour::fromHSV (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, l.hueStrip.getY(),
                               juce::Colour::fromHSV (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, l.hueStrip.getBottom(), false);

    // Five inner colours at sixths of the height split the strip evenly. The primary and secondary
    // hues fall exactly on them, and blending straight from red to red would show no other hue.
    for (int k = 1; k < 6; ++k)
        hues.addColour (k / 6.0, juce::Colour::fromHSV (k / 6.0f, 1.0f, 1.0f, 1.0f));

    g.setGradientFill (hues);
    g.fillRect (l.hueStrip);
    g.setColour (juce::Colours::white);
    // The mark is 2 pixels thick and starts 1 above the hue's position, so it is centred on it. It
    // sticks out 2 pixels at each side of the strip.
    g.fillRect (l.hueStrip.getX() - 2.0f, l.hueStrip.getY() + roll.design.pickerHue * l.hueStrip.getHeight() - 1.0f, l.hueStrip.getWidth() + 4.0f, 2.0f);

    // The working design, its hex, the Solid / Gradient pair, Top / Bottom and the quick chips.
    const float x1 = l.solidButton.getX(), columnWidth = l.gradientButton.getRight() - x1;
    // Solid shows one flat colour in the preview, although colourB may still hold another for a
    // later return to Gradient.
    const auto bottom = edit.gradientMode ? edit.colourB : edit.colourA;
    verticalPair (g, { x1, l.square.getY(), columnWidth, 36.0f }, edit.colourA, bottom, 4.0f);
    const auto edited = edit.gradientMode && edit.editedColour == 1 ? edit.colourB : edit.colourA;
    g.setColour (juce::Colour (0xFFCBD5E1));
    g.setFont (VoiceStyle::juraMedium (11.0f));
    // The alpha is left out of the text, so 0xFF4ADE80 reads "#4ADE80". It is the colour being
    // edited, which in gradient mode may be the lower one.
    g.drawText ("#" + juce::Colour (edited).toDisplayString (false).toUpperCase(),
                juce::Rectangle<float> (x1, l.square.getY() + 36.0f, columnWidth, 14.0f), kLeft, false);

    chip (g, l.solidButton, "Solid", ! edit.gradientMode);
    chip (g, l.gradientButton, "Gradient", edit.gradientMode);

    // One loop draws both buttons from a tuple of rectangle, colour and whether it is chosen.
    // Empty rectangles are passed over.
    for (const auto& [r, colour, chosen] : { std::tuple { l.topButton, edit.colourA, edit.editedColour == 0 },
                                             std::tuple { l.bottomButton, edit.colourB, edit.editedColour == 1 } })
    {
        if (r.isEmpty())
            continue;

        g.setColour (juce::Colour (colour));
        g.fillRoundedRectangle (r, 4.0f);
        // The label contrasts with the button's own colour: black above half brightness, white
        // otherwise. 0xFF16A34A has its largest channel at 163 of 255, about 0.64, and so gets
        // black.
        g.setColour ((juce::Colour (colour).getBrightness() > 0.5f ? juce::Colours::black : juce::Colours::white).withAlpha (0.8f));
        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        g.drawText (r == l.topButton ? "Top" : "Bottom", r, kCentred, false);

        if (chosen)
        {
            g.setColour (juce::Colours::white);
            g.drawRoundedRectangle (r, 4.0f, 2.0f);
        }
    }

    for (size_t k = 0; k < l.swatches.size(); ++k)
    {
        verticalPair (g, l.swatches[k], kPresets[k].top, kPresets[k].bottom, 3.0f);

        // Both colours must match the working design for the white outline, by the same rule as
        // the presets on the Color tab.
        if (kPresets[k].top == edit.colourA && kPresets[k].bottom == bottom)
        {
            g.setColour (juce::Colours::white);
            g.drawRoundedRectangle (l.swatches[k], 3.0f, 1.5f);
        }
    }

    // 5. The rule above the scrolling part.
    const float ruleY = l.contentBand.getY() - 2.0f;
    g.setColour (accent.withAlpha (0.2f));
    g.fillRect (l.left, ruleY - 2.0f, l.innerWidth, 1.0f);
    g.fillRect (l.left, ruleY, l.innerWidth, 1.0f);

    // 6. The tab's content, clipped to its band.
    {
        // The clip lasts to the end of this block. Without it, the saved state would not come back
        // and the footer below would be cut off by the band.
        juce::Graphics::ScopedSaveState clip (g);
        // A clip region is in whole pixels, so the band is rounded first.
        g.reduceClipRegion (l.contentBand.toNearestInt());

        // The order and the default case match the press code, so the tab that is drawn is also
        // the one that answers.
        switch (panel.designTab)
        {
            case 0:  paintColourTab (g, l, roll); break;
            case 1:  paintStyleTab (g, l, roll, note); break;
            default: paintExpressionTab (g, l, roll, note); break;
        }

        // A dark fade at the top edge hints that there is more content above. It comes after the
        // content, to lie over it, and only once the tab has been scrolled.
        if (roll.panels.noteDesignScroll > 0.0f)
        {
            const auto fade = l.contentBand.withHeight (20.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xE00F172A), 0.0f, fade.getY(), juce::Colours::transparentBlack, 0.0f,
                                                     fade.getBottom(), false));
            g.fillRect (fade);
        }
    }

    // 7. Footer.
    g.setColour (kChipFill);
    g.fillRoundedRectangle (l.cancelButton, 5.0f);
    g.setColour (kOutline);
    g.drawRoundedRectangle (l.cancelButton, 5.0f, 1.0f);
    g.setColour (kSecondary);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText ("Cancel", l.cancelButton, kCentred, false);

    // Apply wears the accent, unlike the plain Cancel. Neither button has a disabled look, so both
    // are drawn the same whatever has been edited.
    g.setColour (accent.withAlpha (0.25f));
    g.fillRoundedRectangle (l.applyButton, 5.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (l.applyButton, 5.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawText ("Apply", l.applyButton, kCentred, false);
}

void PianoRollEditor::paintNoteDesignPanel (juce::Graphics& g)
{
    NoteDesignPanelInput::paint (*this, g);
}
