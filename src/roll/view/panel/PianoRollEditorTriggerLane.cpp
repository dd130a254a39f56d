// The trigger-cue lane (paint pass step 9): a thin lane over the ruler's bottom edge with what lives
// on the timeline rather than on a pitch: the timeline marker, the ruler's range selection and the
// MIDI trigger cues with their ranges.

#include "roll/view/PianoRollEditor.h"

#include "live/TriggerCueWorkingList.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/notes/RollDashes.h"
#include "roll/view/frame/RollGlyphs.h"
#include "roll/view/panel/RollTriggerLane.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr int kLaneHeight = 6;
const juce::Colour kLaneEdge { 0x991E293B };
const juce::Colour kRulerRange { 0xFFEF4444 };
const juce::String kReturnGlyph = juce::String::fromUTF8 ("\xe2\x86\xa9");

/** A rounded badge, then its text centred in it. */
void drawBadge (juce::Graphics& g, juce::Rectangle<float> box, float corner, juce::Colour fill, juce::Colour textColour)
{
    g.setColour (fill);
    g.fillRoundedRectangle (box, corner);
    g.setColour (textColour);
}
} // namespace

RollTriggerLane::Cues PianoRollEditor::getDrawnTriggerCues() const noexcept
{
    const auto* window = dynamic_cast<const TriggerCueWorkingList*> (dialogs.triggerWindow.get());
    return RollTriggerLane::chooseCues (timeline.playbackMode, window,
                                        processor != nullptr ? &processor->triggerCues : nullptr);
}

void PianoRollEditor::paintTriggerLane (juce::Graphics& g)
{
    const auto geometry = getGeometry();
    const auto grid = geometry.getGridArea();
    const float s = Settings::get().getUiScale();
    const float width = geometry.width;
    const float left = geometry.keyboardWidth;
    const auto top = static_cast<float> (view.gridTop);
    const auto ruler = static_cast<float> (view.rulerHeight);
    const float rulerTop = top - ruler;

    // 1. The lane: the skin's header colour, except on a light theme, whose header colour is near
    // black and drew a black band under the ruler of a light window.
    const auto& themes = ThemeStore::get();
    g.setColour (themes.isCurrentSkinLight() ? themes.getBorderColour() : themes.getCurrentSkin().headerBg);
    g.fillRect (juce::Rectangle<float> (left, top - kLaneHeight, width - left, kLaneHeight));

    if (width > left)
    {
        g.setColour (kLaneEdge);
        g.fillRect (juce::Rectangle<float> (left, top - kLaneHeight, width - left, 1.0f));
    }

    const auto inColumns = [&] (float x) { return x >= left && x <= width; };
    const juce::Colour playhead (view.playheadColor);

    // 2. The timeline marker: a small downward triangle on the grid's top edge and a faint line.
    if (const float x = geometry.beatToX (tools.markerBeat); inColumns (x))
    {
        const float k = (view.playheadThickness - 1.0f) * 0.15f + 0.85f;
        juce::Path triangle;
        triangle.addTriangle (x - 4.0f * k, top - 7.0f * k, x + 4.0f * k, top - 7.0f * k, x, top);

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillPath (triangle, juce::AffineTransform::translation (1.0f, 1.0f));
        g.setColour (gestures.markerDragActive ? RollTriggerLane::lightened (playhead) : playhead);
        g.fillPath (triangle);

        const float w = std::max (view.playheadThickness * 0.5f, 1.0f);
        g.setColour (playhead.withAlpha (gestures.markerDragActive ? 0.3f : 0.1f));
        g.fillRect (juce::Rectangle<float> (x - w * 0.5f, top, w, grid.getHeight()));
    }

    const auto fillRange = [&] (float x0, float x1, juce::Colour band, juce::Colour body, juce::Colour edges)
    {
        g.setColour (band);
        g.fillRect (juce::Rectangle<float> (x0, rulerTop, x1 - x0, ruler));
        g.setColour (body);
        g.fillRect (juce::Rectangle<float> (x0, grid.getY(), x1 - x0, grid.getHeight()));
        g.setColour (edges);
        g.fillRect (juce::Rectangle<float> (x0, rulerTop, 1.0f, grid.getBottom() - rulerTop));
        g.fillRect (juce::Rectangle<float> (x1, rulerTop, 1.0f, grid.getBottom() - rulerTop));
    };

    // 3. The ruler's range selection.
    if (timeline.rulerRangeActive && timeline.rulerRangeStart < timeline.rulerRangeEnd)
    {
        const float x0 = std::max (left, geometry.beatToX (timeline.rulerRangeStart));
        const float x1 = std::min (width, geometry.beatToX (timeline.rulerRangeEnd));

        if (x1 > x0)
            fillRange (x0, x1, kRulerRange.withAlpha (0.35f), kRulerRange.withAlpha (0.06f), kRulerRange.withAlpha (0.5f));
    }

    const auto cues = getDrawnTriggerCues();
    RollTriggerLane::Inputs in;
    in.geometry = geometry;
    in.uiScale = s;

    if (cues.hasSelection())
        in.sketchEndBeat = getSketchEndBeat();

    // 4. The selected cue's range, its loop-back line and its name, in window mode.
    if (const auto range = RollTriggerLane::selectedRange (cues, in))
    {
        const auto c = range->colour;
        fillRange (range->x0, range->x1, c.withAlpha ((juce::uint8) 46), c.withAlpha ((juce::uint8) 10),
                   c.withAlpha ((juce::uint8) 153));

        if (range->loopBackX.has_value())
        {
            const float x = *range->loopBackX;
            g.setColour (c.withAlpha (0.45f));
            RollDashes::vertical (g, x, rulerTop, grid.getBottom(), 4.0f, 4.0f, 1.0f);

            const float h = std::min (ruler - 4.0f, 11.0f * s);
            const auto font = VoiceStyle::juraSemiBold (std::min ((h - 3.0f) / s, 8.0f));
            const float w = std::max (font.getStringWidthFloat (kReturnGlyph) + 6.0f * s, 14.0f * s);
            const juce::Rectangle<float> box (x - w * 0.5f, top - 1.0f - h, w, h);
            drawBadge (g, box, 2.5f, c.withAlpha (0.6f), juce::Colours::black.withAlpha (0.85f));
            RollGlyphs::draw (g, RollGlyphs::Symbol::returnArrow, box, font.getHeight());
        }

        const float h = std::min (ruler - 4.0f, 13.0f * s);
        const auto font = VoiceStyle::juraSemiBold (std::min ((h - 4.0f) / s, 9.0f));
        const float w = font.getStringWidthFloat (range->name) + 8.0f * s;
        const float middle = (range->x0 + range->x1) * 0.5f;
        const juce::Rectangle<float> box (middle - w * 0.5f, rulerTop + 2.0f, w, h);
        drawBadge (g, box, 3.0f * s, c.withAlpha ((juce::uint8) 178), juce::Colours::black.withAlpha ((juce::uint8) 217));
        g.setFont (font);
        g.drawText (range->name, box, juce::Justification::centred, false);
    }

    // 5. A diamond at every cue's start, with its number above it.
    for (const auto& marker : RollTriggerLane::markers (cues, in))
    {
        const float u = marker.halfSize;
        const float x = marker.x;
        const float cy = top - u - 1.0f;
        const float d = marker.strength;

        // Both halves in one fill: filled one after the other they would leave a darker seam
        // down the middle of a translucent diamond.
        juce::Path halves;
        halves.addTriangle (x, cy - u, x - u, cy, x, cy + u);
        halves.addTriangle (x, cy - u, x + u, cy, x, cy + u);
        g.setColour (marker.colour.withAlpha (0.9f * d));
        g.fillPath (halves);

        juce::Path outline;
        outline.startNewSubPath (x, cy - u);
        outline.lineTo (x + u, cy);
        outline.lineTo (x, cy + u);
        outline.lineTo (x - u, cy);
        outline.closeSubPath();
        g.setColour (RollTriggerLane::darkened (marker.colour).withAlpha (0.7f * d));
        g.strokePath (outline, juce::PathStrokeType (0.8f));

        if (marker.dashedLine)
        {
            g.setColour (marker.colour.withAlpha (marker.dashAlpha));
            RollDashes::vertical (g, x, top, grid.getBottom(), 5.0f, 5.0f, 1.0f);
        }

        const float diamondTop = cy - u;
        const float m = std::min (std::max (diamondTop - 1.0f - rulerTop, 8.0f), 10.0f * s);
        const auto font = VoiceStyle::juraSemiBold (std::min (m / s, 8.0f));
        const juce::String number (marker.index + 1);
        const float w = std::max (font.getStringWidthFloat (number) + 6.0f, 12.0f);
        g.setFont (font);
        g.setColour (marker.colour.withAlpha (d));
        g.drawText (number, juce::Rectangle<float> (x - w * 0.5f, diamondTop - 1.0f - m, w, m),
                    juce::Justification::centred, false);
    }
}
