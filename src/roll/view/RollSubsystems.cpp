/*
 * Forwards each request to the matching free function, so that the roll depends on a replaceable
 * object instead of on those functions. Results and in-place changes to a take pass straight
 * through; only the tuning list is assembled here.
 */
#include "roll/view/RollSubsystems.h"

#include "transforms/Arpeggiator.h"
#include "transforms/lfo_groove_tuning/TuningLists.h"
#include "voice/RecordSimplify.h"

int RollSubsystems::detectLfos (Note& take, const LfoDetectParams& params, LfoDetectStats* stats)
{
    return LFODetect::run (take, params, stats);
}

void RollSubsystems::simplifyTake (Note& take, bool highSampleCapture, int mode, double gridBeats, double strength,
                                   double expressionStrength, bool lfosCaptured)
{
    RecordSimplify (take, highSampleCapture, mode, gridBeats, strength, expressionStrength, lfosCaptured);
}

bool RollSubsystems::polishTake (Note& take, double gridBeats, const TakePolishSettings& settings)
{
    return TakePolish (take, gridBeats, settings);
}

std::vector<Tuning> RollSubsystems::listTunings()
{
    auto tunings = buildPresetTunings();
    auto custom = loadCustomTunings();
    // Appending keeps each built-in tuning's index the same however many custom ones are loaded.
    tunings.insert (tunings.end(), custom.begin(), custom.end());
    return tunings;
}

std::vector<Note> RollSubsystems::arpeggiate (const std::vector<Note>& notes, double stepBeats, int feel, double gate,
                                              int pattern, int seed)
{
    return arpeggiateNotes (notes, stepBeats, feel, gate, pattern, seed);
}

RollSubsystems& RollSubsystems::standard()
{
    // Built on the first call and shared by every later caller.
    static RollSubsystems subsystems;
    return subsystems;
}
