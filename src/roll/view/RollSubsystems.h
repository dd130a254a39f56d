#pragma once

#include "model/Note.h"
#include "transforms/lfo_groove_tuning/Tuning.h"
#include "voice/LFODetect.h"
#include "voice/TakePolish.h"

#include <vector>

/** The work of other subsystems that the roll's core hands notes to: the clean-up of recorded
    takes (voice recording), the tuning list (tunings) and the arpeggiator (transforms). The
    standard one calls them; a test gives the roll a fake that records what it was asked. */
class RollSubsystems
{
public:
    virtual ~RollSubsystems() = default;

    /** Turns steady wobble in the take's pitch curve into pitch LFOs; how many it made. The
        stats, when given, say where the search stopped. */
    virtual int detectLfos (Note& take, const LfoDetectParams& params, LfoDetectStats* stats);

    /** Thins the take's pitch and expression points (see RecordSimplify). */
    virtual void simplifyTake (Note& take, bool highSampleCapture, int mode, double gridBeats, double strength,
                               double expressionStrength, bool lfosCaptured);

    /** Tidies the take's pitch curve onto the pitch grid and the beat grid; whether it changed
        the take. */
    virtual bool polishTake (Note& take, double gridBeats, const TakePolishSettings& settings);

    /** The built-in tunings followed by the custom ones; read again on every call, so a tuning
        file added meanwhile counts. */
    virtual std::vector<Tuning> listTunings();

    /** The arpeggio of the notes (see arpeggiateNotes). */
    virtual std::vector<Note> arpeggiate (const std::vector<Note>& notes, double stepBeats, int feel, double gate,
                                          int pattern, int seed);

    /** The one that calls the subsystems themselves. */
    static RollSubsystems& standard();
};
