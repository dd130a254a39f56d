// Presses on the small cards over the roll while their tasks run: Set Pitch, Stretch MIDI to BPM,
// Playback Settings, Tuning Snap and MPE Expression Defaults, in that order. A card that is open
// takes every press that reaches it; a press outside closes it and goes no further. The work
// behind the buttons belongs to the panels (roll/panels/).

#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/panels/settings/MpeDefaultsLayout.h"
#include "roll/panels/settings/PlaybackSettingsLayout.h"
#include "roll/panels/settings/SetPitchLayout.h"
#include "roll/panels/settings/TuningSnapLayout.h"
#include "ui/foundation/Settings.h"

PianoRollEditor::PressOutcome PianoRollEditor::pressSmallToolPanels (const RollPress& press)
{
    if (panels.setPitchPanelOpen)
        return pressSetPitchPanel (press);

    if (panels.stretchPanelOpen)
        return pressStretchMidiPanel (press);

    if (panels.playbackPanelOpen)
        return pressPlaybackSettingsPanel (press);

    if (panels.tuningSnapPanelOpen)
        return pressTuningSnapPanel (press);

    if (panels.mpeDefaultsPanelOpen)
        return pressMpeDefaultsPanel (press);

    return PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressSetPitchPanel (const RollPress& press)
{
    const auto card = SetPitchLayout::make (getLocalBounds().toFloat(), Settings::get().getUiScale());
    const juce::Point<float> at (press.x, press.y);

    if (card.close.contains (at) || card.cancel.contains (at) || ! card.card.contains (at))
    {
        closeSetPitchEditors();
        return PressOutcome::handledQuietly;
    }

    if (card.apply.contains (at))
    {
        applySetPitch();
        return PressOutcome::handledQuietly;
    }

    for (const int mode : { 0, 1 })
    {
        if ((mode == 0 ? card.noteMode : card.frequencyMode).contains (at))
        {
            cards.setPitchInputMode = mode;

            // The field is shown by the next paint; it takes the keys now.
            if (auto& field = mode == 0 ? cards.setPitchNoteEditor : cards.setPitchFrequencyEditor; field != nullptr)
            {
                field->setVisible (true);

                if (field->isShowing())
                    field->grabKeyboardFocus();
            }

            return PressOutcome::handled;
        }
    }

    return PressOutcome::handledQuietly;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressPlaybackSettingsPanel (const RollPress& press)
{
    const auto card = PlaybackSettingsLayout::make (getLocalBounds().toFloat());
    const juce::Point<float> at (press.x, press.y);

    if (card.apply.contains (at))
        closePlaybackSettings (true);
    else if (card.close.contains (at) || card.cancel.contains (at) || ! card.card.contains (at))
        closePlaybackSettings (false);

    return PressOutcome::handledQuietly;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressTuningSnapPanel (const RollPress& press)
{
    const auto card = TuningSnapLayout::make (getLocalBounds().toFloat(), getTuningSnapList(), scale.pitchDivisions,
                                              panels.tuningSnapScroll);
    const juce::Point<float> at (press.x, press.y);

    if (card.close.contains (at) || ! card.card.contains (at))
    {
        closeTuningSnapPanel();
        return PressOutcome::handled;
    }

    if (card.bassRoot.contains (at) || card.scaleKeyRoot.contains (at))
    {
        Settings::get().setJiRootSource (card.bassRoot.contains (at) ? 0 : 1);
        return PressOutcome::handled;
    }

    if (card.enableRow.contains (at))
    {
        // Off keeps the chosen tuning, so on again brings it back.
        scale.tuningSnapEnabled = ! scale.tuningSnapEnabled;

        if (scale.tuningSnapEnabled)
            loadActiveTuning();

        updateKeyboardWidth();
        return PressOutcome::handled;
    }

    if (const int row = card.rowAt (at); row >= 0)
    {
        // A choice while the snap is off switches it on too; the tuning is loaded anew, so the
        // next snap uses the tuning just chosen.
        scale.activeTuningIndex = row;
        scale.tuningSnapEnabled = true;
        loadActiveTuning();
        updateKeyboardWidth();
        return PressOutcome::handled;
    }

    return PressOutcome::handledQuietly;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressMpeDefaultsPanel (const RollPress& press)
{
    const auto card = MpeDefaultsLayout::make (getLocalBounds().toFloat(), Settings::get().getUiScale());
    const juce::Point<float> at (press.x, press.y);

    if (card.close.contains (at) || ! card.card.contains (at))
    {
        panels.mpeDefaultsPanelOpen = false;
        return PressOutcome::handled;
    }

    if (card.autoMode.contains (at) || card.manualMode.contains (at))
    {
        tools.expressionDefaultsMode = card.manualMode.contains (at) ? 1 : 0;
        return PressOutcome::handled;
    }

    // In Auto the card shows the automatic values: its sliders do nothing.
    if (tools.expressionDefaultsMode != 0)
    {
        for (size_t i = 0; i < card.sliders.size(); ++i)
        {
            if (card.sliders[i].contains (at))
            {
                tools.manualExpressionDefaults[i] = RollInputMath::sliderFraction (press.x, card.sliders[i]);
                cards.mpeDefaultsDragRow = static_cast<int> (i);
                return PressOutcome::handled;
            }
        }
    }

    return PressOutcome::handledQuietly;
}
