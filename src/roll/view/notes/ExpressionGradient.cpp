/*
 * Reduces a note's expression at one beat to a number from 0 to 1 that a colour map can look up.
 * The pitch mode divides by a range worked out beforehand over a list of notes and passed in
 * through the sources, while the CC lane mode searches for its lane on each call. Cases that
 * cannot be resolved give the middle value. The gradient is written by ExpressionGradientFill,
 * which calls back into the value function for its stops.
 */
#include "roll/view/notes/ExpressionGradient.h"

#include "model/CcLane.h"
#include "model/CurveEval.h"
#include "model/Note.h"
#include "roll/view/notes/ExpressionGradientFill.h"

#include <algorithm>

namespace
{
constexpr double kMaxMidiNote = 127.0;
constexpr double kMiddle = 0.5;
constexpr double kMinPitchRange = 0.5;
constexpr double kFallbackPitchRange = 12.0;


double ccLaneValueAt (const Note& note, double beat, const std::vector<CcLane>* lanes) noexcept
{
    if (lanes == nullptr || note.exprCcLane < 0)
        return kMiddle;

    const auto lane = std::find_if (lanes->begin(), lanes->end(),
                                    [&note] (const CcLane& l) { return l.id == note.exprCcLane; });

    if (lane == lanes->end())
        return kMiddle;

    // The first LFO with a wave colours the note wherever it lies: a colour shows what the lane
    // does, not which stretch of it is modulated.
    const CurvePointList* curve = &lane->points;

    for (const auto& lfo : lane->lfos)
    {
        if (! lfo.generatedPoints.empty())
        {
            curve = &lfo.generatedPoints;
            break;
        }
    }

    return curve->empty() ? kMiddle : evalExpressionCurve (*curve, beat);
}
} // namespace

ExpressionPitchRange computeExpressionPitchRange (NoteListView notes) noexcept
{
    // The ends start crossed so that the first note pulls both to its own pitch. With no notes
    // they stay crossed, the difference is -127, and the check below makes the range 127 to 139.
    ExpressionPitchRange range { kMaxMidiNote, 0.0 };

    for (const auto& note : notes)
    {
        range.lo = std::min (range.lo, (double) note.noteNumber);
        range.hi = std::max (range.hi, (double) note.noteNumber);

        for (const auto& p : note.pitchPoints)
        {
            range.lo = std::min (range.lo, note.noteNumber + p.value);
            range.hi = std::max (range.hi, note.noteNumber + p.value);
        }
    }

    // This also keeps the divisor of the pitch mode from being zero.
    if (range.hi - range.lo < kMinPitchRange)
        range.hi = range.lo + kFallbackPitchRange;

    return range;
}

double expressionSourceValueAt (int mode, const Note& note, double beat, const ExpressionSources& sources) noexcept
{
    double v = kMiddle;

    switch (mode)
    {
        case ExpressionColourMode::kPitch:
        {
            const double pitch = note.noteNumber + note.pitchOffsetAt (beat);
            const auto& r = sources.pitchRange;
            // With a range of 60 to 72, pitch 66 gives 6 / 12 = 0.5; over the MIDI range it gives
            // 66 / 127, about 0.52.
            v = sources.exprPitchGlobal ? pitch / kMaxMidiNote : (pitch - r.lo) / (r.hi - r.lo);
            break;
        }
        case ExpressionColourMode::kPressure: v = note.pressureAt (beat); break;
        case ExpressionColourMode::kSlide:    v = note.slideAt (beat); break;
        case ExpressionColourMode::kPan:      v = note.panAt (beat); break;
        case ExpressionColourMode::kCcLane:   v = ccLaneValueAt (note, beat, sources.ccLanes); break;
        // The velocity modes land here too and read 0.5, so ExpressionGradientFill::write handles
        // them before it samples anything.
        default: break;
    }

    // Bent pitches can lie outside 0 to 127, and a passed-in range need not cover this note, so
    // the value is held only here, after every mode.
    return juce::jlimit (0.0, 1.0, v);
}

juce::ColourGradient makeExpressionGradient (const Note& note, juce::Rectangle<float> area,
                                             const std::vector<GradientPreset>& presets,
                                             const ExpressionSources& sources)
{
    juce::ColourGradient gradient;
    ExpressionGradientFill::write (note, area, presets, sources, gradient);
    return gradient;
}
