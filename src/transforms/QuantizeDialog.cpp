/*
 * Draws the quantize panel by hand and turns mouse positions on it into changes of one settings
 * object. Geometry lives in unscaled design units: getLayout() supplies the rectangles, paint()
 * scales the graphics context, and mouse positions are divided by the same scale before hitAt()
 * looks them up. A pill click goes through choose() and a knob drag through mouseDrag(); both hand
 * the full settings to onChange for a preview and then repaint. Cancelling and applying are left
 * to the owner's callbacks, and a press on the bare card moves the panel.
 */
#include "transforms/QuantizeDialog.h"

#include "transforms/DialogKeys.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
constexpr float W = (float) QuantizeDialog::designWidth;
constexpr float H = (float) QuantizeDialog::designHeight;

constexpr float kRowLabelX = 16.0f;
constexpr float kStripX = 106.0f;
constexpr float kPillHeight = 24.0f;
constexpr float kStartRowY = 64.0f;
constexpr float kEndRowY = 98.0f;
constexpr float kAnchorRowY = 219.0f;
constexpr float kKnobSize = 54.0f;
constexpr float kKnobY = 142.0f;
constexpr float kStartKnobX = 106.0f;
constexpr float kEndKnobX = 238.0f;
constexpr float kKnobCaptionY = 199.0f;
/** Knobs answer a little outside their square: they are small targets. */
constexpr float kKnobGrow = 8.0f;
/** Strength per pixel dragged at scale 1: 125 pixels cover the whole range. */
constexpr float kStrengthPerPixel = 0.008f;
// Also keeps the scale away from zero, since mouse positions are divided by it.
constexpr float kMinimumScale = 0.5f;
constexpr int kTooltipDelayMs = 450;
/** The panel never leaves less than this on screen (pixels, not scaled). */

constexpr float kTrackStart = juce::MathConstants<float>::pi * 1.2f;
// JUCE measures arc angles clockwise from twelve o'clock. The track starts at 216 degrees, lower
// left, and sweeps 288 to end at 144, lower right, which leaves a 72 degree gap at the bottom.
constexpr float kTrackSweep = juce::MathConstants<float>::pi * 1.6f;

const juce::Colour kQuantizeOutline { 0xFF334155 };
const juce::Colour kQuantizeCardTop { 0xF20E1220 };
const juce::Colour kQuantizeCardBottom { 0xF2060A12 };
const juce::Colour kLabelText { 0xFFCBD5E1 };
const juce::Colour kMutedText { 0xFF94A3B8 };
const juce::Colour kPillFill { 0xFF0B1120 };
const juce::Colour kTrack { 0xFF1E293B };

// "Auto" occupies index 0, so the label of a fixed pill sits one place after its index in
// kGridOfPill.
const char* const kGridLabels[] = { "Auto", "1/4", "1/8", "1/16", "1/32" };
const char* const kTupletLabels[] = { "Str", "Trip", "Auto" };
const char* const kAnchorLabels[] = { "None", "Middle", "End" };
// Grid values count parts of a quarter note: "1/4" is 1, "1/8" is 2, "1/16" is 4 and "1/32" is 8.
// The order must match the fixed labels above, and ringedPillOf() holds the reverse mapping.
constexpr int kGridOfPill[] = { 1, 2, 4, 8 };

juce::Font pillFont (bool chosen)
{
    // The style fonts already include the UI scale and paint() scales the whole context, so
    // without removing it here the text would be scaled twice.
    return VoiceStyle::fontWithUiScaleRemoved (chosen ? VoiceStyle::juraSemiBold (12.5f) : VoiceStyle::juraMedium (12.5f));
}

/** Every pill of a strip is as wide as the strip's widest label in either weight, plus 20. */
template <size_t N>
float pillWidthOf (const char* const (&labels)[N])
{
    float widest = 0.0f;

    for (const auto* label : labels)
        for (const bool chosen : { false, true })
            widest = std::max (widest, pillFont (chosen).getStringWidthFloat (label));

    return std::ceil (widest + 20.0f);
}

// Pills touch without gaps, which lets paint() get the strip's outline from the first and last
// pill alone. A point on a shared edge belongs to the pill on the right, because a JUCE rectangle
// excludes its right edge.
template <size_t N>
void layStrip (std::array<juce::Rectangle<float>, N>& pills, float x, float y, float pillWidth)
{
    for (size_t i = 0; i < N; ++i)
        pills[i] = { x + pillWidth * (float) i, y, pillWidth, kPillHeight };
}

// Returns the index of the pill under the point, or -1 when the point misses the strip.
template <size_t N>
int indexContaining (const std::array<juce::Rectangle<float>, N>& pills, juce::Point<float> p)
{
    for (size_t i = 0; i < N; ++i)
        if (pills[i].contains (p))
            return (int) i;

    return -1;
}

// With "starts" and "1/8" this reads "Pull note starts to 1/8 gridlines".
juce::String pullText (const char* what, const juce::String& grid)
{
    return juce::String ("Pull note ") + what + " to " + grid + " gridlines";
}

juce::String autoText (const char* what)
{
    return juce::String ("One division inferred for all ") + what
           + " - the coarsest that explains them. The ringed pill shows what it picked.";
}
} // namespace

QuantizeDialog::QuantizeDialog()
{
    setWantsKeyboardFocus (true);
    // The tooltip window is made a child of the panel and asks for its text through getTooltip().
    tooltips = std::make_unique<juce::TooltipWindow> (this, kTooltipDelayMs);
    tooltips->setLookAndFeel (&tipLook);
}

QuantizeDialog::~QuantizeDialog()
{
    // Detaches the look-and-feel while both objects still exist, because a JUCE component must not
    // keep using one that has been destroyed.
    tooltips->setLookAndFeel (nullptr);
}

// A UI scale of 0.25 gives 0.5 here. Painting, hit-testing and knob drags must all use this value,
// not the raw setting, or clicks would miss what is drawn.
float QuantizeDialog::getPanelScale()
{
    return std::max (kMinimumScale, Settings::get().getUiScale());
}

// Depends on font measurements and constants only, not on the dialog's settings, so a choice or a
// drag does not move anything.
QuantizeDialog::Layout QuantizeDialog::getLayout()
{
    Layout layout;
    const float gridPill = pillWidthOf (kGridLabels);
    const float tupletPill = pillWidthOf (kTupletLabels);

    layout.close = { W - 38.0f, 10.0f, 22.0f, 22.0f };
    layStrip (layout.startPills, kStripX, kStartRowY, gridPill);
    layStrip (layout.endPills, kStripX, kEndRowY, gridPill);

    // The tuplet strip is right-aligned with a margin of 16 unless the grid strip reaches too far.
    // Then it starts 76 after that strip: 60 for its label and 16 of gap. With grid pills 50 wide
    // the strip ends at 356, the label starts at 372 and the tuplet pills at 432.
    const float tupletX = std::max (W - 16.0f - 3.0f * tupletPill, kStripX + 5.0f * gridPill + 76.0f);
    layStrip (layout.tupletPills, tupletX, kStartRowY, tupletPill);
    layout.tupletLabelX = tupletX - 60.0f;

    layout.startKnob = { kStartKnobX, kKnobY, kKnobSize, kKnobSize };
    layout.endKnob = { kEndKnobX, kKnobY, kKnobSize, kKnobSize };
    layStrip (layout.anchorPills, kStripX, kAnchorRowY, pillWidthOf (kAnchorLabels));

    layout.cancel = { W - 178.0f, H - 38.0f, 76.0f, 22.0f };
    layout.apply = { W - 94.0f, H - 38.0f, 78.0f, 22.0f };
    return layout;
}

// Expects design units, so callers divide by getPanelScale() first. The first match wins, and the
// knobs come last because their enlarged areas should not take a click from a button or a pill.
QuantizeDialog::Hit QuantizeDialog::hitAt (juce::Point<float> p)
{
    const auto layout = getLayout();

    if (layout.close.contains (p))
        return { Area::close, 0 };
    if (layout.cancel.contains (p))
        return { Area::cancel, 0 };
    if (layout.apply.contains (p))
        return { Area::apply, 0 };

    // The index of a fixed pill leaves out "Auto": a click on pill 3, "1/16", becomes startFixed
    // with index 2, and kGridOfPill[2] is 4.
    if (const int i = indexContaining (layout.startPills, p); i >= 0)
        return i == 0 ? Hit { Area::startAuto, 0 } : Hit { Area::startFixed, i - 1 };
    if (const int i = indexContaining (layout.endPills, p); i >= 0)
        return i == 0 ? Hit { Area::endAuto, 0 } : Hit { Area::endFixed, i - 1 };
    if (const int i = indexContaining (layout.tupletPills, p); i >= 0)
        return { Area::tuplet, i };
    if (const int i = indexContaining (layout.anchorPills, p); i >= 0)
        return { Area::anchor, i };

    if (layout.startKnob.expanded (kKnobGrow).contains (p))
        return { Area::startKnob, 0 };
    if (layout.endKnob.expanded (kKnobGrow).contains (p))
        return { Area::endKnob, 0 };

    return {};
}

// Gives the index among the fixed pills, so a caller that indexes a full strip adds 1 for "Auto".
// Any value other than 1, 2 or 4 falls to the last pill, "1/32".
int QuantizeDialog::ringedPillOf (int pickedGrid) noexcept
{
    switch (pickedGrid)
    {
        case 1:  return 0;
        case 2:  return 1;
        case 4:  return 2;
        default: return 3;
    }
}

juce::String QuantizeDialog::tooltipAt (juce::Point<float> p) const
{
    const auto hit = hitAt (p);

    switch (hit.area)
    {
        case Area::close:
        case Area::cancel:     return "Close and restore everything (Esc)";
        case Area::apply:      return "Commit as one undo step (Enter)";
        case Area::startAuto:  return autoText ("starts");
        case Area::endAuto:    return autoText ("ends");
        // Adding 1 skips the "Auto" label that hitAt() left out of the index.
        case Area::startFixed: return pullText ("starts", kGridLabels[hit.index + 1]);
        case Area::endFixed:   return pullText ("ends", kGridLabels[hit.index + 1]);
        case Area::tuplet:
        {
            // Indexed by the pill that was hit, so the order has to follow kTupletLabels.
            const char* const texts[] = {
                "Straight subdivisions only",
                "Triplet subdivisions only",
                "Each note picks straight or triplet. Straight is favoured - triplets only win when clearly closer."
            };
            return texts[hit.index];
        }
        case Area::anchor:
        {
            // Indexed in the order of kAnchorLabels: none, middle, end.
            const char* const texts[] = {
                "Anchor nothing: the whole note slides to the grid, keeping the length it was played with.",
                "Anchor each note's midpoint where it sits. Pull the start and the first half stretches to fit while "
                "the second half stays exactly as played - and the mirror for the end.",
                "Anchor the end wherever the END knob put it. The start still moves and the note stretches, but the "
                "end no longer rides along with it."
            };
            return texts[hit.index];
        }
        case Area::startKnob:
            return "Moves the whole note toward the grid by its start. A note that scoops into its pitch anchors on "
                   "the arrival. 100% lands exactly on the line.";
        case Area::endKnob:
            return "Additionally pulls the note's END to the END GRID above, stretching the note. Ends usually want a "
                   "finer grid than starts. Start 0 + End up = only the tails move.";
        case Area::none:
            break;
    }

    return {};
}

// The panel is one component with many areas, so the text is looked up from the current mouse
// position, converted from pixels to design units.
juce::String QuantizeDialog::getTooltip()
{
    return tooltipAt (getMouseXYRelative().toFloat() / getPanelScale());
}

// Sends the complete settings, not just the changed field; with no onChange set the dialog still
// updates itself.
void QuantizeDialog::pushPreview()
{
    if (onChange)
        onChange (settings);
}

// Picking "Auto" leaves the last fixed grid value in the settings, and picking a fixed pill turns
// auto off again. The two anchor flags are both derived from one index, so a click here cannot
// leave both set; "None" clears both. Clicking the pill that is already chosen still sends a
// preview.
void QuantizeDialog::choose (const Hit& hit)
{
    switch (hit.area)
    {
        case Area::startAuto:  settings.autoStartGrid = true; break;
        case Area::endAuto:    settings.autoEndGrid = true; break;
        case Area::startFixed: settings.autoStartGrid = false; settings.startGrid = kGridOfPill[hit.index]; break;
        case Area::endFixed:   settings.autoEndGrid = false; settings.endGrid = kGridOfPill[hit.index]; break;
        case Area::tuplet:     settings.tuplet = hit.index; break;
        case Area::anchor:
            settings.anchorMiddle = hit.index == 1;
            settings.anchorEnd = hit.index == 2;
            break;
        // These areas change no setting here, so they return before the preview and the repaint.
        case Area::none: case Area::close: case Area::cancel: case Area::apply:
        case Area::startKnob: case Area::endKnob:
            return;
    }

    pushPreview();
    repaint();
}

//==================================================================================================
void QuantizeDialog::mouseDown (const juce::MouseEvent& event)
{
    const auto hit = hitAt (event.position / getPanelScale());
    // Clears any earlier drag first, so moving the mouse after a click on a pill or button does
    // not turn a knob.
    drag = Drag::none;

    switch (hit.area)
    {
        case Area::close:
        case Area::cancel:
            juce::NullCheckedInvocation::invoke (onCancel);
            return;
        case Area::apply:
            juce::NullCheckedInvocation::invoke (onApply);
            return;
        case Area::startKnob:
        case Area::endKnob:
            // Remembers where the drag began and the strength at that moment; mouseDrag() works
            // from these two instead of adding up small steps. The position stays in screen pixels
            // and is scaled there.
            drag = hit.area == Area::startKnob ? Drag::startKnob : Drag::endKnob;
            dragStartY = event.position.y;
            dragStartValue = hit.area == Area::startKnob ? settings.startStrength : settings.endStrength;
            return;
        // Whatever is not a control acts as a handle for moving the panel.
        case Area::none:
            drag = Drag::panel;
            headerDrag.begin (*this, event);
            return;
        case Area::startAuto: case Area::startFixed: case Area::endAuto: case Area::endFixed:
        case Area::tuplet: case Area::anchor:
            choose (hit);
            return;
    }
}

void QuantizeDialog::mouseDrag (const juce::MouseEvent& event)
{
    // Moving the panel changes no setting, so it returns without sending a preview.
    if (drag == Drag::panel)
    {
        headerDrag.follow (*this, event);
        return;
    }

    if (drag != Drag::startKnob && drag != Drag::endKnob)
        return;

    // Screen y grows downwards, so dragging up raises the strength. From 0.25, moving up 50 pixels
    // at scale 1 adds 50 x 0.008 and gives 0.65; at scale 2 the same change takes 100 pixels. The
    // result is clamped but the start is not moved, so after overshooting an end the mouse must
    // come back by the same distance before the value changes.
    const float value = juce::jlimit (0.0f, 1.0f, dragStartValue + (dragStartY - event.position.y)
                                                                        / std::max (getPanelScale(), kMinimumScale)
                                                                        * kStrengthPerPixel);
    (drag == Drag::startKnob ? settings.startStrength : settings.endStrength) = value;
    // Each drag event sends a preview, so onChange may be called many times during one gesture.
    pushPreview();
    repaint();
}

// The header drag is ended on each release, whichever kind of drag was running.
void QuantizeDialog::mouseUp (const juce::MouseEvent&)
{
    drag = Drag::none;
    headerDrag.end();
}

void QuantizeDialog::mouseMove (const juce::MouseEvent& event)
{
    const bool overClose = getLayout().close.contains (event.position / getPanelScale());

    // Repaints only when the hover state flips, not on each mouse movement.
    if (overClose != closeHovered)
    {
        closeHovered = overClose;
        repaint();
    }
}

// Leaving the panel may bring no further mouseMove(), so the highlight has to be cleared here too.
void QuantizeDialog::mouseExit (const juce::MouseEvent&)
{
    if (closeHovered)
    {
        closeHovered = false;
        repaint();
    }
}

// The helper's answer is returned to JUCE, which offers a key reported as unhandled to the parent
// component.
bool QuantizeDialog::keyPressed (const juce::KeyPress& key)
{
    return answerCancelOrApplyKey (key, onCancel, onApply);
}

//==================================================================================================
void QuantizeDialog::paint (juce::Graphics& g)
{
    const auto accent = ThemeStore::get().getAccent();
    const auto layout = getLayout();
    // From here on coordinates are design units, matching the rectangles from getLayout().
    g.addTransform (juce::AffineTransform::scale (getPanelScale()));

    // The card.
    const auto card = juce::Rectangle<float> (0.0f, 0.0f, W, H).reduced (0.5f);
    g.setGradientFill (juce::ColourGradient::vertical (kQuantizeCardTop, 0.0f, kQuantizeCardBottom, H));
    g.fillRoundedRectangle (card, 10.0f);
    g.setColour (kQuantizeOutline);
    g.drawRoundedRectangle (card, 10.0f, 1.0f);
    g.setColour (juce::Colour (0x14FFFFFF));
    g.drawHorizontalLine (2, 12.0f, W - 12.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::juraSemiBold (20.0f)));
    g.drawText ("Quantize", juce::Rectangle<float> (16.0f, 10.0f, 200.0f, 24.0f), juce::Justification::centredLeft);

    // The grip: three by two dots at the top centre.
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // Columns -1, 0 and 1 place the dots 6 apart around the middle; subtracting 1.25, half a dot's
    // width, centres each on its column.
    for (int row = 0; row < 2; ++row)
        for (int column = -1; column <= 1; ++column)
            g.fillEllipse (W * 0.5f + 6.0f * (float) column - 1.25f, 7.0f + 5.0f * (float) row, 2.5f, 2.5f);

    const juce::String cross = juce::String::charToString ((juce::juce_wchar) 0x2715);
    g.setColour (juce::Colours::white.withAlpha (closeHovered ? 0.95f : 0.5f));
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::juraMedium (14.0f)), cross));
    g.drawText (cross, layout.close, juce::Justification::centred);

    g.setColour (kMutedText);
    g.setFont (VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::juraMedium (11.0f)));
    g.drawText ("Live preview on selection  |  Shift+Q opens this  |  Q repeats it",
                juce::Rectangle<float> (16.0f, 36.0f, W - 32.0f, 14.0f), juce::Justification::centredLeft);

    const auto doubleDivider = [&] (float y)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x33));
        g.drawHorizontalLine ((int) y, 16.0f, W - 16.0f);
        g.drawHorizontalLine ((int) y + 2, 16.0f, W - 16.0f);
    };

    doubleDivider (58.0f);
    doubleDivider (132.0f);

    const auto rowLabel = [&] (const char* text, float x, float y)
    {
        g.setColour (kLabelText);
        g.setFont (VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::juraMedium (13.0f)));
        g.drawText (text, juce::Rectangle<float> (x, y, 90.0f, kPillHeight), juce::Justification::centredLeft);
    };

    // chosen: filled with the accent; ringed: the grid auto picked.
    const auto strip = [&] (const auto& pills, const char* const* labels, int chosen, int ringed)
    {
        const auto whole = pills.front().getUnion (pills.back());
        g.setColour (kPillFill);
        g.fillRoundedRectangle (whole, 6.0f);

        for (size_t i = 0; i < pills.size(); ++i)
        {
            const auto pill = pills[i].reduced (1.0f);
            // The chosen pill takes precedence over the ringed one, and -1 matches no pill, which
            // is how callers ask for no ring.
            const bool isChosen = (int) i == chosen;

            if (isChosen)
            {
                g.setColour (accent);
                g.fillRoundedRectangle (pill, 5.0f);
            }
            else if ((int) i == ringed)
            {
                g.setColour (accent);
                g.drawRoundedRectangle (pill.reduced (0.75f), 5.0f, 1.5f);
            }

            g.setColour (isChosen ? juce::Colours::white : kMutedText);
            g.setFont (pillFont (isChosen));
            g.drawText (labels[i], pills[i], juce::Justification::centred);
        }

        g.setColour (kQuantizeOutline);
        g.drawRoundedRectangle (whole, 6.0f, 1.0f);
    };

    const auto gridStrip = [&] (const auto& pills, bool isAuto, int grid, int picked)
    {
        // Rounds a grid value down to the nearest pill, so one without a pill of its own still
        // lights something: 6 gives index 2, "1/16", and values below 2 give "1/4".
        const int fixedPill = grid >= 8 ? 3 : grid >= 4 ? 2 : grid >= 2 ? 1 : 0;
        // In auto mode "Auto" is filled and the picked grid is ringed: a picked 4 becomes fixed
        // index 2, then strip index 3, "1/16". With a fixed grid there is no ring.
        strip (pills, kGridLabels, isAuto ? 0 : fixedPill + 1, isAuto ? ringedPillOf (picked) + 1 : -1);
    };

    rowLabel ("START GRID", kRowLabelX, kStartRowY);
    gridStrip (layout.startPills, settings.autoStartGrid, settings.startGrid, pickedStartGrid);
    rowLabel ("END GRID", kRowLabelX, kEndRowY);
    gridStrip (layout.endPills, settings.autoEndGrid, settings.endGrid, pickedEndGrid);
    rowLabel ("TUPLET", layout.tupletLabelX, kStartRowY);
    // The clamp keeps a tuplet setting outside 0 to 2 on an existing pill.
    strip (layout.tupletPills, kTupletLabels, juce::jlimit (0, 2, settings.tuplet), -1);
    rowLabel ("ANCHOR", kRowLabelX, kAnchorRowY);
    // If both anchor flags arrive set, "Middle" is the one shown.
    strip (layout.anchorPills, kAnchorLabels, settings.anchorMiddle ? 1 : settings.anchorEnd ? 2 : 0, -1);

    const auto knob = [&] (juce::Rectangle<float> area, float value, const char* caption)
    {
        const auto centre = area.getCentre();
        // For a knob 54 wide this gives a radius of 23; the 3.5 wide stroke then reaches 24.75 and
        // stays inside the disc, whose radius is 26.
        const float radius = area.getWidth() * 0.5f - 4.0f;

        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF0E1220), area.getY(), juce::Colour (0xFF060A12),
                                                           area.getBottom()));
        g.fillEllipse (area.reduced (1.0f));
        g.setColour (kQuantizeOutline);
        g.drawEllipse (area.reduced (1.0f), 1.0f);

        juce::Path track;
        track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, kTrackStart, kTrackStart + kTrackSweep, true);
        g.setColour (kTrack);
        g.strokePath (track, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // At zero strength no lit arc is drawn, leaving the bare track.
        if (value > 0.0f)
        {
            juce::Path lit;
            // Only the sweep is multiplied by the value, so both arcs start at the same point. At
            // 0.5 the lit part covers 144 degrees and ends at 360, straight up.
            lit.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, kTrackStart, kTrackStart + kTrackSweep * value, true);
            g.setColour (accent);
            g.strokePath (lit, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::juraSemiBold (13.0f)));
        // Rounding affects the display only: 0.346 shows as 35% while the setting keeps its exact
        // value.
        g.drawText (juce::String (juce::roundToInt (value * 100.0f)) + "%", area, juce::Justification::centred);

        g.setColour (kLabelText);
        g.setFont (VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::juraMedium (11.5f)));
        g.drawText (caption, juce::Rectangle<float> (area.getX() - 10.0f, kKnobCaptionY, area.getWidth() + 20.0f, 14.0f),
                    juce::Justification::centred);
    };

    knob (layout.startKnob, settings.startStrength, "START");
    knob (layout.endKnob, settings.endStrength, "END");

    // "Cancel" and "Apply" are painted shapes, not child components; they answer because hitAt()
    // tests these same rectangles.
    g.setColour (kTrack);
    g.fillRoundedRectangle (layout.cancel, 5.0f);
    g.setColour (kQuantizeOutline);
    g.drawRoundedRectangle (layout.cancel, 5.0f, 1.0f);
    g.setColour (accent);
    g.fillRoundedRectangle (layout.apply, 5.0f);

    g.setFont (pillFont (true));
    g.setColour (kLabelText);
    g.drawText ("Cancel", layout.cancel, juce::Justification::centred);
    g.setColour (juce::Colours::white);
    g.drawText ("Apply", layout.apply, juce::Justification::centred);
}
