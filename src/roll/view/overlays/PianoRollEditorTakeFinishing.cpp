// A recorded take cleaned before it stays in the sketch: its wobble captured as LFOs, its points
// thinned and its curve levelled onto the pitch grid.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/view/RollSubsystems.h"
#include "ui/foundation/Settings.h"

namespace
{
/** Takes are thinned and polished against a quarter-beat grid. */
constexpr double kTakeGridBeats = 0.25;
/** High-sample capture belongs to the recorder's own takes: a take finished on the roll is thinned
    at the chosen strengths whatever that switch says. */
constexpr bool kTakeHighSampleCapture = false;
constexpr float kFullStrength = 0.999f;
/** A drawn take's points within this share of a grid step of a level go onto it; a voice keeps
    its intonation. */
constexpr double kDrawnSnapFraction = 0.35;
} // namespace

int PianoRollEditor::finishRecordedTake (int id, bool voiceTake, bool detectLfos)
{
    const Note* stored = noteStore->findNote (id);

    if (stored == nullptr)
        return 0;

    Note take = *stored;
    take.recordedExpression = true;

    auto& services = getSubsystems();
    const auto& settings = Settings::get();
    int captured = 0;

    if (detectLfos && settings.isRecordCaptureLfos())
        captured = services.detectLfos (take, voiceTake ? LfoDetectParams::strict() : LfoDetectParams::lenient(),
                                        nullptr);

    const int mode = settings.getRecordSimplifyMode();
    const float strength = settings.getRecordSimplifyStrength();
    services.simplifyTake (take, kTakeHighSampleCapture, mode, kTakeGridBeats, strength,
                           settings.getRecordSimplifyStrengthExpr(), captured > 0);

    if (mode == 0 && strength >= kFullStrength)
    {
        TakePolishSettings polish;
        polish.snapFraction = voiceTake ? 0.0 : kDrawnSnapFraction;
        polish.pitchStep = getPitchStepSemitones();
        services.polishTake (take, kTakeGridBeats, polish);
    }

    noteStore->replaceNote (id, take);

    if (captured > 0)
        reanchorNoteLfos (id);

    return std::max (0, captured);
}
