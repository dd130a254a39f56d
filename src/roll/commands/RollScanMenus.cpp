#include "roll/commands/RollScanMenus.h"

#include "roll/view/PianoRollEditor.h"
#include "voice/AudioScan.h"

#include <cmath>

namespace
{
constexpr int kOffsetMessageMs = 4000;
} // namespace

void RollScanMenus::showAudioOffsetBox (PianoRollEditor& roll)
{
    const double current = roll.audioScan != nullptr ? roll.audioScan->offsetBeats : 0.0;

    roll.promptForText ({ "Set Audio Offset", "Enter the start offset in beats.\n0 = no offset.", "offset", "Beats",
                          juce::String (current, 2) },
                        [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)] (bool ok, juce::String text)
                        {
                            if (auto* alive = safe.getComponent(); ok && alive != nullptr)
                                applyAudioOffsetText (*alive, text);
                        });
}

bool RollScanMenus::applyAudioOffsetText (PianoRollEditor& roll, const juce::String& text)
{
    auto* scan = roll.audioScan;

    if (scan == nullptr)
        return false;

    // Text without a number reads 0 (no offset); "1e999" reads as infinity, which no import can
    // start from.
    const double beats = text.trim().getDoubleValue();

    if (! std::isfinite (beats))
    {
        roll.showStatusMessage ("The offset must be a finite number of beats", kOffsetMessageMs);
        return false;
    }

    scan->offsetBeats = beats;

    // The stored audio again, from the new start, when its file is still there.
    const auto request = scan->getImportRequest();

    if (request.path.isNotEmpty() && juce::File::isAbsolutePath (request.path) && juce::File (request.path).existsAsFile())
        scan->startImport (request.path, request.tempoBpm, beats);

    roll.startTick (PianoRollEditor::kTickIntervalMs);
    roll.repaintRoll();
    return true;
}
