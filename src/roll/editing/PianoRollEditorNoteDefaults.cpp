/*
 * Keeps the current gesture kind and the processor's flag in step, dresses newly created notes,
 * and turns a place on a note into a pitch-wheel value. Gestures start through setEditGesture and
 * end through clearEditGesture, and both write the flag through one helper. The note-dressing
 * methods write straight to the note store by id; pushing the undo step beforehand and syncing the
 * note cache afterwards is left to the caller. The design goes on before the row colour, since
 * both set the same custom colours and the later call wins.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/ThemeStore.h"

#include <cmath>

// The edit-gesture kind with its processor mirror, what a drawn note receives besides its pitch
// and place (expression curves, design colours, row colour), and the bend a point sounds with.

bool PianoRollEditor::setEditGesture (int kind)
{
    gestures.editGestureKind = kind;

    // A box selection may scroll the view at the edges; its release puts the view back, unless
    // the view follows playback and moves on its own.
    if (kind == 12)
    {
        noteGestures.boxSavedScrollX = view.scrollX;
        noteGestures.boxSavedScrollY = view.scrollY;
        noteGestures.boxRestoreView = tools.followMode == 0;
    }

    // Starting a gesture of any other kind lowers the flag, so one left raised by an earlier
    // gesture does not linger.
    const bool resizeOrMove = kind == 3 || kind == 4;
    setProcessorGestureFlag (resizeOrMove);
    return resizeOrMove;
}

void PianoRollEditor::clearEditGesture()
{
    gestures.editGestureKind = 0;
    setProcessorGestureFlag (false);
}

void PianoRollEditor::setProcessorGestureFlag (bool value)
{
    // Without a processor the gesture kind still changes; only the mirror is skipped.
    if (processor != nullptr)
        processor->processorGestureFlag.store (value);
}

void PianoRollEditor::applyExpressionDefaultsToNote (int noteId)
{
    const auto& defaults = tools.activeExpressionDefaults();

    // Two equal points at the note's ends hold the value over its whole length.
    const auto flat = [] (double value)
    {
        return CurvePointList { CurvePoint (0.0, value), CurvePoint (1.0, value) };
    };

    noteStore->setPressurePoints (noteId, flat (defaults[0]));
    noteStore->setSlidePoints (noteId, flat (defaults[1]));
    noteStore->setPanPoints (noteId, flat (defaults[2]));
}

std::pair<juce::uint32, juce::uint32> PianoRollEditor::getDefaultDesignColours()
{
    // The second colour is the theme's note colour darkened to 20/23.
    const auto c = ThemeStore::get().getCurrentSkin().noteDefault;
    const auto darken = [] (juce::uint8 channel)
    {
        // The cast drops the fraction: a channel of 255 gives 221.74 and becomes 221.
        return static_cast<juce::uint8> (static_cast<float> (channel) * 0.86956525f);
    };

    return { c.getARGB(), juce::Colour (darken (c.getRed()), darken (c.getGreen()), darken (c.getBlue()), c.getAlpha()).getARGB() };
}

void PianoRollEditor::applyNoteDesign (int noteId)
{
    if (! design.noteDesignEnabled)
    {
        const auto [a, b] = getDefaultDesignColours();
        noteStore->setCustomColours (noteId, a, b);
        noteStore->setDesignDefault (noteId, true);
        return;
    }

    noteStore->setCustomColours (noteId, design.designColourA, design.designColourB);
    noteStore->setDesignDefault (noteId, true);

    // A negative width means the design sets none, so the note keeps its own.
    if (design.designLineWidth >= 0.0f)
        noteStore->setLineWidth (noteId, design.designLineWidth);

    if (design.designPointColourSet)
        noteStore->setPointColour (noteId, design.designPointColour);

    noteStore->setExprColouring (noteId, design.designExprColour, design.designExprGradient);
    noteStore->setGradientStops (noteId, design.designGradientStops);

    if (design.designExprCcLane >= 0)
        noteStore->setExprCcLane (noteId, design.designExprCcLane);
}

void PianoRollEditor::colourNoteFromLane (int noteId, int row)
{
    const auto label = scale.keyLabels.find (row);

    if (label != scale.keyLabels.end() && label->second.autoColour)
        noteStore->setCustomColours (noteId, label->second.colour, label->second.colour);
}

int PianoRollEditor::previewBendForPoint (const Note& note, double t) const noexcept
{
    double value = note.microPitch;

    if (! note.pitchPoints.empty())
        value += evalPitchCurve (note.pitchPoints, juce::jlimit (0.0, 1.0, t));

    // The lower limit of 1 also keeps the division below from dividing by zero.
    int range = processor != nullptr ? processor->mpePitchBendRange.load() : 48;
    range = juce::jlimit (1, 96, range);

    // 8192 is the centre, no bend. With a range of 48, a value of 2 gives 341 + 8192 = 8533; a
    // value of 48 would reach 16384 and is held at 16383.
    return juce::jlimit (0, 16383, static_cast<int> (std::round (8192.0 / range * value)) + 8192);
}
