#pragma once

#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nvtest
{
/** A recorded take whose intended pitch is known: 8 beats from beat 4 that scoop into a hold on
    the note, slide up two semitones into a hold that gains a vibrato, slide down to a hold a
    semitone under the note, and slide up to a last hold with a wider vibrato. Every pitch sample
    is off by up to 0.02 semitone of jitter; the expression curves move slowly with a little
    jitter of their own. The take carries the recorded-take mark. */
struct SungTake
{
    Note note;
    /** The intended pitch (without jitter) at each pitch point's time. */
    std::vector<double> truth;

    static constexpr double kStartBeat = 4.0;
    static constexpr double kLengthBeats = 8.0;
    static constexpr double kPitchJitter = 0.02;
    /** 5.5 Hz at 120 BPM. */
    static constexpr double kVibratoCyclesPerBeat = 2.75;

    /** The intended pitch at a beat of the take (0..8), in semitones from the note. */
    static double pitchAt (double beat)
    {
        const auto eased = [] (double x) { x = std::clamp (x, 0.0, 1.0); return x * x * (3.0 - 2.0 * x); };
        const auto vibrato = [] (double b, double from, double depth)
        {
            if (b < from)
                return 0.0;
            const double fadeIn = std::min (1.0, (b - from) / 0.5);
            return depth * fadeIn * std::sin (juce::MathConstants<double>::twoPi * kVibratoCyclesPerBeat * (b - from));
        };

        if (beat < 0.12) return -0.4 + 0.4 * eased (beat / 0.12);
        if (beat < 1.5)  return 0.0;
        if (beat < 1.9)  return 2.0 * eased ((beat - 1.5) / 0.4);
        if (beat < 3.5)  return 2.0 + vibrato (beat, 2.4, 0.3);
        if (beat < 3.9)  return 2.0 - 3.0 * eased ((beat - 3.5) / 0.4);
        if (beat < 5.5)  return -1.0;
        if (beat < 5.8)  return -1.0 + 2.0 * eased ((beat - 5.5) / 0.3);
        return 1.0 + vibrato (beat, 6.4, 0.4);
    }

    static SungTake make (int pitchPoints, int expressionPoints, int seed)
    {
        SungTake take;
        juce::Random random (seed);
        const auto jitter = [&random] (double size) { return (random.nextDouble() * 2.0 - 1.0) * size; };

        take.note.startBeat = kStartBeat;
        take.note.lengthBeats = kLengthBeats;
        take.note.recordedExpression = true;

        for (int i = 0; i < pitchPoints; ++i)
        {
            const double t = (double) i / (pitchPoints - 1);
            take.truth.push_back (pitchAt (t * kLengthBeats));
            take.note.pitchPoints.emplace_back (t, take.truth.back() + jitter (kPitchJitter));
        }

        const double twoPi = juce::MathConstants<double>::twoPi;

        for (int i = 0; i < expressionPoints; ++i)
        {
            const double t = (double) i / (expressionPoints - 1);
            const auto in01 = [] (double v) { return std::clamp (v, 0.0, 1.0); };
            take.note.pressurePoints.emplace_back (t, in01 (0.55 - 0.3 * std::cos (twoPi * t) + jitter (0.01)));
            take.note.slidePoints.emplace_back (t, in01 (0.5 + 0.3 * std::sin (twoPi * 1.5 * t) + jitter (0.01)));
            take.note.panPoints.emplace_back (t, in01 (0.5 + jitter (0.005)));
        }

        return take;
    }
};
} // namespace nvtest
