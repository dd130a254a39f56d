/*
 * Cleans one recorded note in place and reports what was done. The order matters: the optional
 * copy is taken while the note is still as recorded, LFO capture reads the curve before
 * simplification thins it, and the polish works on the simplified points. The number of captured
 * LFOs also feeds the simplify step, so detection has to come first.
 */
#include "voice/takes/TakeDrainChain.h"

#include "voice/RecordSimplify.h"
#include "voice/TakePolish.h"

TakeDrainResult TakeDrainChain::clean (Note& note, const TakeDrainSettings& settings,
                                       const std::function<void (const juce::String&)>& breadcrumb)
{
    // The breadcrumb may be empty, and calling an empty std::function throws, so every message
    // goes through this check.
    const auto say = [&] (const juce::String& text) { if (breadcrumb) breadcrumb (text); };
    const bool expressive = note.recordedExpression;
    TakeDrainResult result;

    if (settings.keepTakeOriginal && expressive)
    {
        // Must be copied before LFODetect and RecordSimplify touch the note, or the ghost would
        // show the cleaned curve.
        auto original = note;
        original.recordedExpression = false;
        original.pitchLfos.clear();
        original.ghosted = true;
        original.hasCustomColours = true;
        original.colourA = kOriginalColourA;
        original.colourB = kOriginalColourB;
        original.hasPointColour = true;
        original.pointColour = kOriginalColourA;
        original.lineWidth = kOriginalLineWidth;
        result.original = std::move (original);
    }

    say ("drain: note pts=" + juce::String ((int) note.pitchPoints.size()) + " pressure="
         + juce::String ((int) note.pressurePoints.size()) + " slide=" + juce::String ((int) note.slidePoints.size())
         + " len=" + juce::String (note.lengthBeats, 2));

    if (expressive && settings.captureLfos)
    {
        say ("  -> LFODetect::run");
        result.lfosCaptured = LFODetect::run (note, kLfoParams);
        say ("  <- LFODetect ok, captured=" + juce::String (result.lfosCaptured));
    }

    say ("  -> RecordSimplify");
    RecordSimplify (note, settings.highSampleCapture, settings.simplifyMode, kGridBeats, settings.simplifyStrength,
                    settings.simplifyStrengthExpr, result.lfosCaptured > 0);
    say ("  <- RecordSimplify ok pts=" + juce::String ((int) note.pitchPoints.size()));

    // Needs mode 0 and a strength of at least 0.999, so 1.0 polishes while 0.75 leaves the
    // simplified curve alone.
    if (expressive && settings.simplifyMode == 0 && settings.simplifyStrength >= kPolishStrength)
    {
        TakePolishSettings polish;
        polish.pitchStep = settings.pitchStepSemitones;

        if (settings.preserveFineTuning)
            polish.snapFraction = kFineTuningSnapFraction;

        say ("  -> TakePolish");
        TakePolish (note, kGridBeats, polish);
        say ("  <- TakePolish ok");
        result.polished = true;
    }

    return result;
}
