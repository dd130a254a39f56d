/*
 * Lets a test replace what the roll asks of its subsystems and see with which arguments it asked,
 * and keeps the user's recording settings out of harm's way meanwhile. A test fills in the answers
 * first, drives the roll, then reads the records, which grow in call order and are not cleared
 * here. Polishing alone passes its work on to the real implementation.
 */
#pragma once

#include "roll/view/RollSubsystems.h"
#include "ui/foundation/Settings.h"

#include <vector>

namespace nvtest
{
/** The subsystems the roll hands notes to, recording every call. LFO detection reports
    lfosToReport; simplification changes nothing; polishing is the real one (so its effect shows);
    the tunings and the arpeggio are what the test puts here. */
struct FakeRollSubsystems : RollSubsystems
{
    // The recorder fills this with a braced list, so the fields must stay in that order: two
    // swapped doubles would still compile.
    struct Simplify
    {
        bool highSampleCapture;
        int mode;
        double gridBeats, strength, expressionStrength;
        bool lfosCaptured;
    };

    struct Arpeggiate
    {
        std::vector<Note> notes;
        double stepBeats;
        int feel;
        double gate;
        int pattern, seed;
    };

    // The note is left as it is, so a test can report LFOs that the note does not contain. The
    // statistics are optional and skipped on null.
    int detectLfos (Note&, const LfoDetectParams& params, LfoDetectStats* stats) override
    {
        detections.push_back (params);

        if (stats != nullptr)
            *stats = statsToGive;

        return lfosToReport;
    }

    void simplifyTake (Note&, bool highSampleCapture, int mode, double gridBeats, double strength,
                       double expressionStrength, bool lfosCaptured) override
    {
        simplifies.push_back ({ highSampleCapture, mode, gridBeats, strength, expressionStrength, lfosCaptured });
    }

    // Recorded before the real polishing runs, whose result is handed back unchanged.
    bool polishTake (Note& take, double gridBeats, const TakePolishSettings& settings) override
    {
        polishes.push_back (settings);
        return RollSubsystems::polishTake (take, gridBeats, settings);
    }

    std::vector<Tuning> listTunings() override
    {
        ++tuningListings;
        return tunings;
    }

    // Returns the prepared notes whatever comes in. The input is copied into the record, so later
    // edits do not alter it.
    std::vector<Note> arpeggiate (const std::vector<Note>& notes, double stepBeats, int feel, double gate, int pattern,
                                  int seed) override
    {
        arpeggiations.push_back ({ notes, stepBeats, feel, gate, pattern, seed });
        return arpeggio;
    }

    int lfosToReport = 0;
    LfoDetectStats statsToGive;
    std::vector<LfoDetectParams> detections;
    std::vector<Simplify> simplifies;
    std::vector<TakePolishSettings> polishes;
    std::vector<Tuning> tunings;
    int tuningListings = 0;
    std::vector<Arpeggiate> arpeggiations;
    std::vector<Note> arpeggio;
};

/** The recording preferences a take's clean-up reads, put back at the end of a test. */
class ScopedTakeSettings
{
public:
    ScopedTakeSettings()
        : mode (settings().recordSimplifyMode), strength (settings().recordSimplifyStrength),
          expressionStrength (settings().recordSimplifyStrengthExpr), captureLfos (settings().recordCaptureLFOs)
    {
    }

    // Also runs when a failed ASSERT leaves the test early, so changed settings do not reach the
    // next test.
    ~ScopedTakeSettings()
    {
        settings().recordSimplifyMode = mode;
        settings().recordSimplifyStrength = strength;
        settings().recordSimplifyStrengthExpr = expressionStrength;
        settings().recordCaptureLFOs = captureLfos;
    }

    // A copy would write the saved values back a second time, at its own end of life.
    ScopedTakeSettings (const ScopedTakeSettings&) = delete;
    ScopedTakeSettings& operator= (const ScopedTakeSettings&) = delete;

    static Settings& settings() { return Settings::get(); }

private:
    int mode;
    float strength, expressionStrength;
    bool captureLfos;
};
} // namespace nvtest
