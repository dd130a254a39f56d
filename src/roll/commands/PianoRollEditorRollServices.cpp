#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include <cmath>
#include <mutex>

// The time grid that presses and drags snap to, the bend resolution of auditions and the cards
// the input tests before their painters come.

double PianoRollEditor::snapToGridDivision (double beat) const noexcept
{
    const int divisions = getGridDivisionsPerBeat();

    // Halves go away from zero, like std::round.
    if (divisions > 0)
        return std::round (beat * divisions) / divisions;

    const double bar = getBeatsPerBar();
    return std::round (beat / bar) * bar;
}

double PianoRollEditor::snapTime (double beat, bool bypass) const noexcept
{
    if (bypass || ! timeline.timeSnapEnabled)
        return beat;

    // With a groove the grid itself is grooved: snap in straight time, then groove the result.
    const auto& groove = tools.grooveSettings;

    if (groove.isActive())
        return groove.mapBeat (snapToGridDivision (groove.unmapBeat (beat)));

    return snapToGridDivision (beat);
}

double PianoRollEditor::snapTimeNonNegative (double beat, bool bypass) const noexcept
{
    return std::max (0.0, snapTime (beat, bypass));
}

double PianoRollEditor::getBendUnitsPerSemitone() const noexcept
{
    // A range below one semitone is no range: the processor's own fallback stands in.
    constexpr int kFallbackBendRange = 48;
    const int range = processor != nullptr ? processor->mpePitchBendRange.load() : kFallbackBendRange;
    return 8192.0 / (range >= 1 ? range : kFallbackBendRange);
}

void PianoRollEditor::dismissConfirmDialog()
{
    if (dialogs.confirmDialog == nullptr)
        return;

    std::shared_ptr<juce::Component> dialog (dialogs.confirmDialog.release());
    removeChildComponent (dialog.get());

    // The card may be dismissing itself from its own button: it goes once that call returned.
    postAsync ([dialog] {});
}

juce::Rectangle<int> PianoRollEditor::getNoteDesignPanelBounds() const noexcept
{
    const float s = Settings::get().getUiScale();
    const int w = static_cast<int> (420.0f * s);
    const int h = std::min (getHeight() - 20, static_cast<int> (480.0f * s));
    return { getWidth() / 2 - w / 2, getHeight() / 2 - h / 2, w, h };
}
