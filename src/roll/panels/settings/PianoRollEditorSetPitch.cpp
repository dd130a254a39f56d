// The Set Pitch card: sets pitch points, or whole notes, to one exact pitch typed as a note name
// with cents or as a frequency against an editable reference of A. It dims the roll; its three text
// fields are the only children, placed over the card by the painter. The opener (with the fields
// and their Return keys) is roll/commands/PianoRollEditorTuneSessions.cpp; the presses are in
// roll/editing/PianoRollEditorCards.cpp.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/RollMenuAnswers.h"
#include "roll/panels/settings/SetPitchLayout.h"
#include "roll/view/PitchText.h"
#include "transforms/lfo_groove_tuning/TuningText.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
using Rect = juce::Rectangle<float>;

/** The pitch of A above middle C, and the highest pitch a note or point may be given. */
constexpr double kReferencePitch = 69.0;
constexpr double kHighestPitch = 127.0;
/** From here on the frequency is shown with one decimal instead of two. */
constexpr double kOneDecimalFromHz = 1000.0;

const juce::Colour kBoxFill (0xFF1E293B), kBoxFillHover (0xFF2A3548);
const juce::Colour kEdge (0xFF475569), kEdgeHover (0xFF64748B);
const juce::Colour kLabel (0xFF94A3B8), kDimText (0xFF64748B), kHintText (0xFF475569);

/** Each colour channel divided by the factor, the alpha kept. */
juce::Colour divided (juce::Colour c, float factor)
{
    const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) v / factor)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

double frequencyOf (double pitch, double referenceHz)
{
    return std::pow (2.0, (pitch - kReferencePitch) / 12.0) * referenceHz;
}

/** The frequency of the pitch, with two decimals below 1000 Hz and one from there on. */
juce::String frequencyText (double pitch, double referenceHz)
{
    const double hz = frequencyOf (pitch, referenceHz);
    return juce::String (hz, hz >= kOneDecimalFromHz ? 1 : 2) + " Hz";
}

const Note* findIn (const std::vector<Note>& notes, int id) noexcept
{
    for (const auto& note : notes)
        if (note.id == id)
            return &note;

    return nullptr;
}
} // namespace


void PianoRollEditor::paintSetPitchPanel (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto layout = SetPitchLayout::make (getLocalBounds().toFloat(), s);
    const auto accent = ThemeStore::get().getAccent();
    const auto mouse = getMousePositionInRoll();
    const auto under = [&mouse] (Rect r) { return mouse.has_value() && r.contains (*mouse); };
    const auto& card = layout.card;
    const int mode = cards.setPitchInputMode;

    g.fillAll (juce::Colour (0x80000000));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xF20E1220), 0.0f, card.getY(), juce::Colour (0xF2060A12), 0.0f,
                                             card.getBottom(), false));
    g.fillRoundedRectangle (card, 10.0f * s);
    g.setColour (juce::Colour (0xFF39465E));
    g.drawRoundedRectangle (card, 10.0f * s, 1.0f);

    g.setFont (VoiceStyle::juraSemiBold (17.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Set Pitch", layout.title, juce::Justification::centredLeft, true);
    VoiceStyle::drawCloseIcon (g, layout.close, under (layout.close));

    const auto label = [&g] (const juce::String& text, Rect area)
    {
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.setColour (kLabel);
        g.drawText (text, area, juce::Justification::centredLeft, true);
    };

    // What the targets sound at now, as a note with cents and as a frequency.
    label ("CURRENT PITCH", layout.currentLabel);
    g.setColour (kBoxFill);
    g.fillRoundedRectangle (layout.currentBox, 6.0f * s);
    const double current = cards.setPitchCurrentPitch;
    const int nearest = (int) std::lround (current);
    const auto box = layout.currentBox.reduced (10.0f * s, 0.0f);
    const auto pitchText = formatPitchWithCents (nearest, current - nearest);
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (15.0f), pitchText));
    g.setColour (juce::Colours::white);
    g.drawText (pitchText, box, juce::Justification::centredLeft, true);
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.setColour (kDimText);
    g.drawText (frequencyText (current, cards.setPitchReferenceHz), box, juce::Justification::centredRight, true);

    label ("INPUT MODE", layout.modeLabel);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));

    for (const int m : { 0, 1 })
    {
        const auto area = m == 0 ? layout.noteMode : layout.frequencyMode;
        const bool chosen = m == mode, hot = under (area);
        g.setColour (chosen ? accent.withAlpha (hot ? 0.28f : 0.18f) : (hot ? kBoxFillHover : kBoxFill));
        g.fillRoundedRectangle (area, 6.0f * s);
        g.setColour (chosen ? accent : kEdge);
        g.drawRoundedRectangle (area, 6.0f * s, 1.0f);
        g.setColour (chosen ? juce::Colours::white : kLabel);
        g.drawText (m == 0 ? "Note + Cents" : "Frequency", area, juce::Justification::centred, false);
    }

    label (mode == 0 ? "TARGET PITCH" : "TARGET FREQUENCY", layout.targetLabel);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.setColour (kHintText);
    g.drawText (mode == 0 ? "e.g. G#5, C4 +40, Eb3 -20" : "e.g. 440.0, 261.63", layout.hint,
                juce::Justification::centredLeft, true);

    label ("REFERENCE PITCH (A4)", layout.referenceLabel);
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.setColour (kDimText);
    g.drawText ("Hz", layout.referenceUnit, juce::Justification::centredLeft, false);

    // The mode's own field shows; the other keeps its text, hidden.
    const auto place = [] (std::unique_ptr<juce::TextEditor>& field, Rect area, bool shown)
    {
        if (field == nullptr)
            return;

        field->setBounds (area.toNearestInt());
        field->setVisible (shown);
    };

    place (cards.setPitchNoteEditor, layout.targetField, mode == 0);
    place (cards.setPitchFrequencyEditor, layout.targetField, mode == 1);
    place (cards.setPitchReferenceEditor, layout.referenceField, true);

    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    const bool cancelHot = under (layout.cancel), applyHot = under (layout.apply);
    g.setColour (cancelHot ? kBoxFillHover : kBoxFill);
    g.fillRoundedRectangle (layout.cancel, 6.0f * s);
    g.setColour (cancelHot ? kEdgeHover : kEdge);
    g.drawRoundedRectangle (layout.cancel, 6.0f * s, 1.0f);
    g.setColour (cancelHot ? juce::Colours::white : kLabel);
    g.drawText ("Cancel", layout.cancel, juce::Justification::centred, false);

    g.setGradientFill (juce::ColourGradient (applyHot ? accent : divided (accent, 1.05f), 0.0f, layout.apply.getY(),
                                             divided (accent, applyHot ? 1.3f : 1.4f), 0.0f, layout.apply.getBottom(), false));
    g.fillRoundedRectangle (layout.apply, 6.0f * s);
    g.setColour (divided (accent, 1.55f));
    g.drawRoundedRectangle (layout.apply, 6.0f * s, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawText ("Apply", layout.apply, juce::Justification::centred, false);
}

//==================================================================================================
void PianoRollEditor::applySetPitch()
{
    auto& panel = cards;

    if (panel.setPitchReferenceEditor != nullptr)
        if (const double typed = panel.setPitchReferenceEditor->getText().trim().getDoubleValue(); typed > 0.0 && std::isfinite (typed))
            panel.setPitchReferenceHz = typed;

    double target = -1.0;

    if (panel.setPitchInputMode == 0)
    {
        if (panel.setPitchNoteEditor != nullptr)
            target = parsePitchText (panel.setPitchNoteEditor->getText());
    }
    else if (panel.setPitchInputMode == 1 && panel.setPitchFrequencyEditor != nullptr)
    {
        const double hz = panel.setPitchFrequencyEditor->getText().trim().getDoubleValue();

        if (hz > 0.0 && panel.setPitchReferenceHz > 0.0)
            target = kReferencePitch + 12.0 * std::log2 (hz / panel.setPitchReferenceHz);
    }

    // Below the lowest or above the highest MIDI pitch nothing could play it: refused alike,
    // without a change, an undo step or a message.
    if (! std::isfinite (target) || target < 0.0 || target > kHighestPitch)
        return closeSetPitchEditors();

    auto& store = *noteStore;
    store.pushUndo();

    for (const auto& [id, index] : panel.setPitchTargetPoints)
    {
        const auto notes = store.copyNotes();
        const auto* note = findIn (notes, id);

        if (note != nullptr && index >= 0 && (size_t) index < note->pitchPoints.size())
            store.movePitchPoint (id, index, note->pitchPoints[(size_t) index].time, target - note->noteNumber);
    }

    for (const int id : panel.setPitchTargetNotes)
        RollMenuAnswers::setNotePitch (store, id, target);

    scale.tuneSnapHz = panel.setPitchReferenceHz;
    syncNoteCache();
    repaintRoll();
    closeSetPitchEditors();
}

void PianoRollEditor::closeSetPitchEditors()
{
    panels.setPitchPanelOpen = false;

    // Return in a field applies and closes: the field goes on a later turn, after its callback.
    removeChildAndDeleteAsync (cards.setPitchNoteEditor, postAsync);
    removeChildAndDeleteAsync (cards.setPitchFrequencyEditor, postAsync);
    removeChildAndDeleteAsync (cards.setPitchReferenceEditor, postAsync);
    cards.setPitchTargetPoints.clear();
    cards.setPitchTargetNotes.clear();
    repaintRoll();
}
