// The capture lanes panel under the REC ARMED chip: what a MIDI take captures (the notes, the
// four MPE dimensions, the CC lanes), each row a check box, and buttons that add and arm a lane
// for a common controller. Drawn from CaptureLanes; the painter stores the hit list its presses
// test (roll/editing/PianoRollEditorEarlyOverlays.cpp).

#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/settings/CaptureLanes.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
using Rect = juce::Rectangle<float>;

const juce::Colour kTop (0xF20E1220), kBottom (0xF2060A12), kPanelOutline (0xFF334155), kQuiet (0xFF64748B);
const juce::Colour kCheckBoxFill (0x14FFFFFF), kBoxOutlineOff (0xFF64748B), kBoxOutlineDead (0xFF3D4757);
const juce::Colour kLabelOff (0xFF94A3B8), kLabelDead (0xFF6B7686), kCloseHot (0xFFEF4444), kButtonOutline (0xFF475569);

// Has three looks: ticked in the accent, empty with a grey outline, and dead with a darker
// outline. A row that is armed but not clickable gets the dead look without a tick, so the arm
// does not show while it cannot be changed.
void paintCheckBox (juce::Graphics& g, Rect box, bool armed, bool clickable, juce::Colour accent, float s)
{
    const float radius = 2.5f;
    g.setColour (armed && clickable ? accent.withAlpha (0.25f) : kCheckBoxFill);
    g.fillRoundedRectangle (box, radius);
    g.setColour (armed && clickable ? accent : clickable ? kBoxOutlineOff : kBoxOutlineDead);
    g.drawRoundedRectangle (box, radius, 1.0f);

    if (armed && clickable)
    {
        juce::Path tick;
        // Maps fractions of the box to pixels so that the tick grows with it: in a 12 px box at
        // the origin it runs from (2.88, 6.24) over (5.28, 8.64) to (9.36, 3.36).
        const auto at = [&box] (float fx, float fy) { return juce::Point<float> (box.getX() + fx * box.getWidth(), box.getY() + fy * box.getHeight()); };
        tick.startNewSubPath (at (0.24f, 0.52f));
        tick.lineTo (at (0.44f, 0.72f));
        tick.lineTo (at (0.78f, 0.28f));
        g.setColour (accent);
        g.strokePath (tick, juce::PathStrokeType (1.7f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace

// Takes a snapshot of the arm flags, turns it into rows and suggestions, lays them out by their
// counts and draws them. The hit areas are stored along the way, so a press is tested against the
// panel as it was last painted.
void PianoRollEditor::paintCaptureLanesPanel (juce::Graphics& g)
{
    auto& hits = capturePanel;
    // The items are appended further down, so the list has to start empty; otherwise areas from
    // earlier paints would stay and still answer.
    hits.clearHitAreas();

    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const auto* recorder = processor != nullptr ? &processor->midiTakeRecorder : nullptr;

    CaptureLanes::Arms arms;

    // The flags go in by position: the notes first, then pitch, pressure, slide and pan. Without a
    // recorder the arms keep their default values.
    if (recorder != nullptr)
        arms = { recorder->recordingCommitEnabled.load(),
                 { recorder->recordPitch.load(), recorder->recordPressure.load(), recorder->recordSlide.load(), recorder->recordPan.load() } };

    // Without a processor the panel is drawn as for MPE output; only a mono bend output turns this
    // off.
    const bool mpe = processor == nullptr || ! processor->isMonoBendOutput();
    const auto rows = CaptureLanes::rows (arms, mpe, ccLaneCache, tools.armedLanes);
    const auto suggestions = CaptureLanes::suggestions (ccLaneCache);
    // Gets the sizes of the two lists just built, and the loops below use one index for a list and
    // its rectangles. Neither list may change between here and there.
    const auto l = CaptureLanes::layout (tick.recArmedBadgeBounds, (float) getWidth(), (float) view.keyboardWidth, rows.size(),
                                         suggestions.size(), s);
    const auto mouse = getMousePositionInRoll();

    const auto& p = l.panel;
    g.setGradientFill (juce::ColourGradient (kTop, 0.0f, p.getY(), kBottom, 0.0f, p.getBottom(), false));
    g.fillRoundedRectangle (p, 6.0f);
    g.setColour (kPanelOutline);
    g.drawRoundedRectangle (p, 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText ("Armed for recording", l.title, juce::Justification::centredLeft, false);

    // The mouse position is optional, so it is tested before it is read; without one the cross
    // stays grey.
    const bool closeHot = mouse.has_value() && l.close.contains (*mouse);
    const auto cross = l.close.reduced (3.5f * s);
    g.setColour (closeHot ? kCloseHot : kQuiet);
    g.drawLine ({ cross.getTopLeft(), cross.getBottomRight() }, 1.4f);
    g.drawLine ({ cross.getTopRight(), cross.getBottomLeft() }, 1.4f);

    hits.capturePanelRect = p;
    // Stores the full rectangle, not the reduced one the cross is drawn in, so the target is
    // larger than the mark.
    hits.captureCloseRect = l.close;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto& area = l.rows[i];

        // A header takes up a row of the layout but gets no box and no hit area, so a press on it
        // finds no item.
        if (row.header)
        {
            g.setColour (kQuiet);
            g.setFont (VoiceStyle::juraSemiBold (9.0f));
            g.drawText (row.label, area, juce::Justification::centredLeft, false);
            continue;
        }

        const auto box = Rect (12.0f * s, 12.0f * s).withPosition (area.getX() + (row.indented ? 14.0f * s : 0.0f),
                                                                    area.getCentreY() - 6.0f * s);
        paintCheckBox (g, box, row.armed, row.clickable, accent, s);

        g.setFont (VoiceStyle::juraMedium (11.0f));
        g.setColour (! row.clickable ? kLabelDead : row.armed ? juce::Colours::white : kLabelOff);
        g.drawText (row.label, area.withLeft (box.getRight() + 7.0f * s), juce::Justification::centredLeft, true);

        if (row.caption.isNotEmpty())
        {
            g.setColour (kQuiet);
            g.setFont (VoiceStyle::juraMedium (9.0f));
            g.drawText (row.caption, area, juce::Justification::centredRight, false);
        }

        // The area spans the panel less 6 s on either side, whatever the row's indent, so a press
        // beside the box or on the caption counts too. Rows that are not clickable are left out.
        if (row.clickable)
            hits.captureItems.push_back ({ Rect (p.getX() + 6.0f * s, area.getY(), p.getWidth() - 12.0f * s, area.getHeight()),
                                           (int) row.kind, row.index });
    }

    if (! suggestions.empty())
    {
        g.setColour (kQuiet);
        g.setFont (VoiceStyle::juraSemiBold (9.0f));
        g.drawText ("ADD + ARM A LANE", l.addCaption, juce::Justification::centredLeft, false);

        for (size_t i = 0; i < suggestions.size(); ++i)
        {
            const auto& button = l.buttons[i];
            g.setColour (kCheckBoxFill);
            g.fillRoundedRectangle (button, 3.0f);
            g.setColour (kButtonOutline);
            g.drawRoundedRectangle (button, 3.0f, 1.0f);
            g.setColour (accent.withAlpha ((juce::uint8) 0xE6));
            g.setFont (VoiceStyle::juraSemiBold (10.0f));
            g.drawText ("+ " + suggestions[i].name, button, juce::Justification::centred, false);
            // The buttons share the list with the rows. The kind tells them apart, and the third
            // value is then a controller number instead of a row's index.
            hits.captureItems.push_back ({ button, (int) CaptureLanes::suggestion, suggestions[i].controller });
        }
    }

    g.setColour (kQuiet);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.drawText ("Right-click the chip: capture + reduction settings", l.footer, juce::Justification::centredLeft, false);
}
