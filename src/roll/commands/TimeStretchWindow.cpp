/*
 * Builds the window that asks for two tempos and turns its answer into a stretch of the roll's
 * selection. The texts are read back by the names "src" and "dst", so these must match between
 * building and answering.
 */
#include "roll/commands/TimeStretchWindow.h"

#include "roll/view/PianoRollEditor.h"

namespace
{
constexpr double kMinBpm = 10.0;
constexpr double kMaxBpm = 999.0;
constexpr int kStretch = 1;
constexpr int kCancel = 0;
} // namespace

std::unique_ptr<juce::AlertWindow> makeTimeStretchWindow (double tempoBpm)
{
    auto window = std::make_unique<juce::AlertWindow> (
        "Time-Stretch Selection",
        "Match a take recorded at another tempo to this timeline. Stretches from the selection's start; "
        "factor = source / target.",
        juce::MessageBoxIconType::NoIcon);

    // Both fields start with the same text, so pressing Stretch without editing gives a factor of
    // 1.
    const auto tempoText = juce::String (tempoBpm, 2);
    window->addTextEditor ("src", tempoText, "Selection's source BPM:");
    window->addTextEditor ("dst", tempoText, "Target BPM (this project):");
    window->addButton ("Stretch", kStretch);
    window->addButton ("Cancel", kCancel);
    return window;
}

std::optional<double> timeStretchFactor (const juce::String& sourceText, const juce::String& targetText)
{
    const double source = sourceText.getDoubleValue();
    const double target = targetText.getDoubleValue();

    // The limits themselves are accepted. The lower one also keeps a zero out of the division.
    if (source < kMinBpm || source > kMaxBpm || target < kMinBpm || target > kMaxBpm)
        return std::nullopt;

    // A take at 90 BPM in a project at 120 gives 90 / 120 = 0.75.
    return source / target;
}

void answerTimeStretch (juce::Component::SafePointer<PianoRollEditor> roll, juce::AlertWindow& window, int result)
{
    // The safe pointer turns null if the roll is deleted while the window is open.
    if (result != kStretch || roll == nullptr)
        return;

    if (const auto factor = timeStretchFactor (window.getTextEditorContents ("src"), window.getTextEditorContents ("dst")))
        roll->stretchSelection (*factor);
}
