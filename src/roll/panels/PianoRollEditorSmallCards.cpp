// What the small cards do behind their buttons: the Playback Settings card's fields and their
// answer, the closing of the Set Pitch card, and the cards whose work belongs to concerns not
// built yet (the Recording settings' own panel, the Scan Audio dialog's import), which open and
// close here and count what they were asked.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/RollCardLayouts.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"

#include <cmath>
#include <optional>

namespace
{
/** The text as a number when it is one: digits with at most one point, nothing else. */
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.") || trimmed.indexOfChar ('.') != trimmed.lastIndexOfChar ('.')
        || trimmed == ".")
        return std::nullopt;

    return trimmed.getDoubleValue();
}

void removeField (juce::Component& owner, std::unique_ptr<juce::TextEditor>& field)
{
    if (field != nullptr)
        owner.removeChildComponent (field.get());

    field.reset();
}
} // namespace

void PianoRollEditor::openPlaybackSettings()
{
    const auto card = RollCardLayouts::playbackSettings (getLocalBounds().toFloat());
    panels.playbackPanelOpen = true;

    const auto makeField = [this] (std::unique_ptr<juce::TextEditor>& field, const juce::String& text,
                                   juce::Rectangle<float> area)
    {
        field = std::make_unique<juce::TextEditor>();
        field->setText (text, false);
        field->setBounds (area.toNearestInt());
        addAndMakeVisible (*field);
    };

    const double loops = timeline.loopCount;
    makeField (cards.playbackStartBarEditor, juce::String (timeline.loopStartBar), card.startBarField);
    makeField (cards.playbackLoopCountEditor, loops >= 1.0 ? juce::String (static_cast<int> (loops)) : juce::String(),
               card.loopCountField);
    repaintRoll();
}

void PianoRollEditor::closePlaybackSettings (bool apply)
{
    if (apply && cards.playbackStartBarEditor != nullptr && cards.playbackLoopCountEditor != nullptr)
    {
        // A start bar must be a bar of the song: below bar 1 the old one stays.
        if (const auto bar = parseNumber (cards.playbackStartBarEditor->getText()); bar.has_value() && *bar >= 1.0)
            timeline.loopStartBar = *bar;

        const auto loops = parseNumber (cards.playbackLoopCountEditor->getText());
        timeline.loopCount = loops.has_value() && *loops >= 1.0 ? std::floor (*loops) : 0.0;

        if (processor != nullptr)
        {
            processor->loopStartBar.store (timeline.loopStartBar);
            processor->loopCount.store (timeline.loopCount);
        }
    }

    panels.playbackPanelOpen = false;
    removeField (*this, cards.playbackStartBarEditor);
    removeField (*this, cards.playbackLoopCountEditor);
    repaintRoll();
}

void PianoRollEditor::closeSetPitchEditors()
{
    panels.setPitchPanelOpen = false;

    // Return in a field applies and closes: the field goes on a later turn, after its callback.
    removeChildAndDeleteAsync (cards.setPitchNoteEditor);
    removeChildAndDeleteAsync (cards.setPitchFrequencyEditor);
    removeChildAndDeleteAsync (cards.setPitchReferenceEditor);
    repaintRoll();
}

void PianoRollEditor::showRecordingSettings()
{
    ++commandRequests.recordingSettings;
    panels.recordingPanelOpen = true;
    repaintRoll();
}

void PianoRollEditor::hideRecordingSettings()
{
    panels.recordingPanelOpen = false;
    recordingPanel.simplifySliderDrag = -1;
    recordingPanel.recordingPanelMove = false;
    repaintRoll();
}

void PianoRollEditor::closeScanAudioDialog (bool accept)
{
    // The import behind "Scan" belongs to the audio scan; the choice is counted until it comes.
    if (accept)
        ++commandRequests.scanAccepted;

    panels.scanAudioPanelOpen = false;
    repaintRoll();
}
