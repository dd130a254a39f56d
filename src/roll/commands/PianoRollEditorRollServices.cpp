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
    // Without a processor the roll bends as the processor would at its default range; a range
    // outside what MPE can carry is taken at its nearest end rather than dividing by nothing.
    constexpr int kFallbackBendRange = 48;
    constexpr int kMinBendRange = 1, kMaxBendRange = 96;
    const int range = processor != nullptr ? juce::jlimit (kMinBendRange, kMaxBendRange, processor->mpePitchBendRange.load())
                                           : kFallbackBendRange;
    return 8192.0 / range;
}

bool PianoRollEditor::isExpressionPanelSettled() const noexcept
{
    return view.expressionPanelAnim == (view.expressionPanelOpen ? 1.0f : 0.0f);
}

juce::Rectangle<int> PianoRollEditor::getPlaybackModeBoxBounds() const noexcept
{
    // Not scaled: the box's buttons are laid out in fixed pixels.
    constexpr int kWidth = 280, kExpandedHeight = 100, kCollapsedHeight = 22, kBottomGap = 8;
    const int height = cards.playbackBoxExpanded ? kExpandedHeight : kCollapsedHeight;
    return { (getWidth() - kWidth) / 2, getHeight() - kBottomGap - height, kWidth, height };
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
