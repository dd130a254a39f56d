// The Stretch MIDI panel: a take transcribed while the canvas ran at the wrong tempo is re-timed
// by the ratio of the tempo it was recorded at and the one it was performed at. The editor window
// opens the panel (it makes the two tempo fields and sets the callback); the roll paints it over
// everything, places the fields on it, and ends it from its buttons. Its measures are pixels, not
// scaled by the UI scale; its fonts are the style kit's, which are.

#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/panels/settings/CardColours.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Passed from pressStretchMidiPanel to applyStretchMidi. The two stretching actions differ only in
// the flag handed to the callback, which says whether the project tempo is to change as well.
constexpr int kCancelAction = 0;
constexpr int kStretchAction = 1;
constexpr int kStretchAndSetTempoAction = 2;
constexpr int kErrorMessageMs = 4000;

// Fixed pixel sizes. The content width is the panel width less the inset on both sides, 360 - 2 *
// 24 = 312, so a change to one of the three needs the others adjusted.
constexpr float kPanelWidth = 360.0f, kPanelHeight = 300.0f;
constexpr float kInset = 24.0f, kContentWidth = 312.0f;

const juce::String& helpText()
{
    // Built on the first call and kept, so the string is not joined again at every repaint.
    static const juce::String text = juce::String ("For a take transcribed while the canvas sat at the wrong tempo. Changing the "
                                                   "BPM alone moves the audio and leaves the MIDI on the same beats - this "
                                                   "moves the MIDI instead. ")
                                     + "\"+ set BPM\"" + " also drops the project to the performed tempo, which is usually what you want.";
    return text;
}
} // namespace

// Besides drawing, this records the rectangles of the panel, the close button, the rows and the
// buttons in stretchPanel. pressStretchMidiPanel tests against those, so a press is judged by what
// was last painted, and a control moved here moves its press area too.
void PianoRollEditor::paintStretchMidiPanel (juce::Graphics& g)
{
    const auto accent = ThemeStore::get().getAccent();
    const auto mouse = getMousePositionInRoll();
    const auto under = [&mouse] (juce::Rectangle<float> r) { return mouse.has_value() && r.contains (*mouse); };

    // 1, 2. The veil and the panel.
    g.fillAll (juce::Colour (0xCC0A0F1A));
    const auto panel = juce::Rectangle<float> (kPanelWidth, kPanelHeight).withCentre (getLocalBounds().toFloat().getCentre());
    const float px = panel.getX(), py = panel.getY();
    stretchPanel.panel = panel;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xF20E1220), 0.0f, py, juce::Colour (0xF2060A12), 0.0f,
                                             panel.getBottom(), false));
    g.fillRoundedRectangle (panel, 5.0f);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (panel, 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    // A one pixel highlight along the top edge. It starts and ends 5 px in, the corner radius, so
    // that it does not stick out past the rounded corners.
    g.fillRect (juce::Rectangle<float> (px + 5.0f, py, kPanelWidth - 10.0f, 1.0f));

    // 3, 4. Title and close button.
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Stretch MIDI to BPM", juce::Rectangle<float> (px + kInset, py + 20.0f, kContentWidth, 24.0f),
                juce::Justification::centredLeft, true);

    // 318 + 24 leaves 18 px to the panel's right edge, the same distance as from the top.
    stretchPanel.closeButton = { px + 318.0f, py + 18.0f, 24.0f, 24.0f };
    const auto cross = juce::String::charToString ((juce::juce_wchar) 0x2715);
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (16.0f), cross));
    g.setColour (under (stretchPanel.closeButton) ? juce::Colours::white : juce::Colour (0xFF64748B));
    g.drawText (cross, stretchPanel.closeButton, juce::Justification::centred, false);

    // 5. What it is for.
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (juce::Colour (0xFF94A3B8));
    // Up to four lines at full glyph width, since a minimum scale of 1.0 rules out squeezing. The
    // box ends at 54 + 46 = 100, just above the first tempo row at 106.
    g.drawFittedText (helpText(), juce::Rectangle<float> (px + kInset, py + 54.0f, kContentWidth, 46.0f).toNearestInt(),
                      juce::Justification::topLeft, 4, 1.0f);

    // 6. The two tempo rows, with the fields on them.
    const auto row = [&] (float y, const char* label, std::unique_ptr<juce::TextEditor>& field, juce::Rectangle<float>& area)
    {
        g.setFont (VoiceStyle::juraSemiBold (13.0f));
        g.setColour (accent);
        g.drawText (label, juce::Rectangle<float> (px + kInset, py + y, kContentWidth, 18.0f), juce::Justification::centredLeft,
                    true);
        // The label takes 18 px and the field starts 20 px below the row's top. The second row, at
        // 164, therefore has its field from 184 to 214, clear of the note at 222.
        area = { px + kInset, py + y + 20.0f, kContentWidth, 30.0f };

        // The area is recorded even without a field. Placing the field during a paint is harmless
        // when nothing moved, because JUCE ignores bounds equal to the current ones.
        if (field != nullptr)
            field->setBounds (area.toNearestInt());
    };

    row (106.0f, "Recorded while the canvas was at (BPM)", stretchFromField, stretchPanel.fromRow);
    row (164.0f, "Actually performed at (BPM)", stretchToField, stretchPanel.toRow);

    // 7.
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.setColour (juce::Colour (0xFF64748B));
    g.drawText ("Curves inside a note keep their shape. One undo step.",
                juce::Rectangle<float> (px + kInset, py + 222.0f, kContentWidth, 14.0f), juce::Justification::centredLeft, true);

    // 8. Cancel, Stretch, Stretch and set the tempo.
    static const char* const labels[] = { "Cancel", "Stretch", "Stretch\n+ set BPM" };
    // Two gaps of 8 px come off before the division: (312 - 16) / 3 is about 98.7 px a button, so
    // the third one ends exactly at the content's right edge.
    const float buttonWidth = (kContentWidth - 16.0f) / 3.0f;
    g.setFont (VoiceStyle::juraSemiBold (12.0f));

    // The index picks the label here and the action in pressStretchMidiPanel, so the order of the
    // buttons must stay the same in both, and labels needs an entry for each button.
    for (size_t i = 0; i < stretchPanel.buttons.size(); ++i)
    {
        const juce::Rectangle<float> button (px + kInset + (float) i * (buttonWidth + 8.0f), py + 244.0f, buttonWidth, 32.0f);
        stretchPanel.buttons[i] = button;
        const bool hot = under (button);

        if (i == 0)
        {
            g.setColour (juce::Colour (hot ? 0xFF1E2939 : 0xFF141C28));
            g.fillRoundedRectangle (button, 4.0f);
            g.setColour (juce::Colour (0xFF334155));
            g.drawRoundedRectangle (button, 4.0f, 1.0f);
            g.setColour (juce::Colour (0xFF94A3B8));
        }
        else
        {
            // The two stretching buttons take their shades from the accent: the fill runs down to
            // 0.714 of it, the outline is 0.667, and the top brightens to the full accent under
            // the mouse.
            g.setGradientFill (juce::ColourGradient (hot ? accent : scaledChannels (accent, 1.0f / 1.15f), 0.0f, button.getY(),
                                                     scaledChannels (accent, 0.714f), 0.0f, button.getBottom(), false));
            g.fillRoundedRectangle (button, 4.0f);
            g.setColour (scaledChannels (accent, 0.667f));
            g.drawRoundedRectangle (button, 4.0f, 1.0f);
            g.setColour (juce::Colours::white);
        }

        // Two lines are allowed because the last label carries its own line break.
        g.drawFittedText (labels[i], button.toNearestInt(), juce::Justification::centred, 2, 1.0f);
    }
}

// The close button, Cancel and a press outside the panel all cancel. A press inside the panel that
// hits no button changes nothing, yet returns the same outcome as the others.
PianoRollEditor::PressOutcome PianoRollEditor::pressStretchMidiPanel (const RollPress& press)
{
    const juce::Point<float> at (press.x, press.y);

    if (stretchPanel.closeButton.contains (at) || stretchPanel.buttons[0].contains (at))
        applyStretchMidi (kCancelAction);
    else if (stretchPanel.buttons[1].contains (at))
        applyStretchMidi (kStretchAction);
    else if (stretchPanel.buttons[2].contains (at))
        applyStretchMidi (kStretchAndSetTempoAction);
    else if (! stretchPanel.panel.contains (at))
        applyStretchMidi (kCancelAction);

    return PressOutcome::handledQuietly;
}

// Ends the panel whatever the action. The callback does the stretching itself; here the two tempos
// are only read and checked.
void PianoRollEditor::applyStretchMidi (int action)
{
    // If a field or the callback is missing, a stretch closes the panel just as Cancel does,
    // without a message.
    if (action != kCancelAction && stretchFromField != nullptr && stretchToField != nullptr && onStretchMidiApply)
    {
        // The text has to be read before the fields are destroyed below. Blank or non-numeric text
        // reads as 0 and so fails the check that follows.
        const double fromBpm = stretchFromField->getText().getDoubleValue();
        const double toBpm = stretchToField->getText().getDoubleValue();

        // Both tempos must pass: 120 and 90 go on to the callback, while 120 and an empty field
        // give the status message. The panel closes in either case, so the user has to open it
        // again to retry.
        if (fromBpm >= 1.0 && toBpm >= 1.0)
            onStretchMidiApply (fromBpm, toBpm, action == kStretchAndSetTempoAction);
        else
            showStatusMessage ("Stretch needs two tempos above 1 BPM", kErrorMessageMs);
    }

    panels.stretchPanelOpen = false;

    // Walks over the addresses of the two owning pointers, so that the reset empties the members
    // themselves and the next paint finds them null.
    for (auto* slot : { &stretchFromField, &stretchToField })
    {
        if (*slot != nullptr)
            removeChildComponent (slot->get());

        // The field is destroyed at once, not on a later turn as in closeSetPitchEditors, so no
        // pointer to it may be used after this call.
        slot->reset();
    }

    repaintRoll();
}
