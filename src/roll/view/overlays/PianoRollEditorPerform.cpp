// The Perform tool's take, recorded on the roll's tick: while the roll plays, the mouse's height is
// sampled as a sliding pitch, sent live as pitch bend (and one expression) on channel 16, and
// stored as a note with a pitch curve each time the play position wraps. The mouse code arms the
// take, starts the preview note and ends the take on release.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/overlays/RollPerformTake.h"

#include <cmath>
#include <numeric>

namespace
{
/** The play position jumped back by more than this: the take wrapped. */
constexpr double kWrapBeats = 0.5;
/** A new sample only once the play position moved on by more than this. */
constexpr double kMinSampleStep = 0.01;
/** Shorter takes are dropped at the wrap. */
constexpr double kShortestTake = 0.05;
constexpr int kTakeVelocity = 100;

enum ExpressionMode { noExpression = 0, pressureMode = 1, slideMode = 2, panMode = 3 };
} // namespace

juce::ModifierKeys PianoRollEditor::getModifierKeys() const
{
    // The last modifiers the roll's events carried: asking the window system needs a display.
    return modifierKeysSource ? modifierKeysSource() : juce::ModifierKeys::currentModifiers;
}

bool PianoRollEditor::stepPerformRecording()
{
    if (tools.currentTool != RollToolState::performTool || ! timeline.isPlaying)
        return false;

    const auto pointer = getMousePositionInRoll();
    const auto pitchAt = [this] (float y)
    {
        return RollPerformTake::pitchUnderY (y, static_cast<float> (view.gridTop), getRowHeight(), getGeometry().scrollY);
    };
    const bool scaleLocked = scale.scaleHighlight && scale.scaleLock;
    auto& samples = perform.performSamples;

    // The start of an armed take (it waits while the mouse is off the roll).
    if (perform.performArmed && pointer.has_value())
    {
        perform.performArmed = false;
        double p = pitchAt (pointer->y);

        if (scaleLocked && ! isPitchDivisionActive() && ! getModifierKeys().isCtrlDown())
            p = snapPitchToScale (static_cast<int> (std::round (p)));

        samples.clear();
        samples.push_back ({ timeline.playheadBeat, p, perform.performExprValue });
        perform.performRecording = true;
    }

    if (! perform.performRecording)
        return false;

    const double beat = timeline.playheadBeat;

    if (! samples.empty() && samples.back().beat - kWrapBeats > beat)
    {
        storePerformTake();

        // The next take starts at once, where the mouse is now.
        double p = pointer.has_value() ? pitchAt (pointer->y) : samples.back().pitch;

        if (scaleLocked && pointer.has_value())
            p = snapPitchToScale (static_cast<int> (std::round (p)));

        samples.clear();
        samples.push_back ({ beat, p, perform.performExprValue });
    }

    if (pointer.has_value() && pointer->y >= static_cast<float> (view.gridTop) && pointer->x >= 0.0f)
    {
        const auto mods = getModifierKeys();
        double p = pitchAt (pointer->y);

        if (mods.isRightButtonDown())
            p = std::round (p);

        if (mods.isShiftDown())
            p = std::round (p);

        if (scaleLocked)
            p = snapPitchToScale (static_cast<int> (std::round (p)));

        if (samples.empty() || beat > samples.back().beat + kMinSampleStep)
        {
            samples.push_back ({ beat, p, perform.performExprValue });
            sendPerformPreview (p);
        }
    }

    repaintRoll();
    return true;
}

void PianoRollEditor::sendPerformPreview (double pitch)
{
    if (processor == nullptr || perform.performNoteNumber < 0)
        return;

    const int bend = RollPerformTake::bendValue (pitch, perform.performNoteNumber, getBendUnitsPerSemitone());
    processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (NorvalentoAudioProcessor::kPreviewChannel, bend));

    const int value = RollPerformTake::expressionValue (perform.performExprValue);

    switch (perform.performExprMode)
    {
        case pressureMode: processor->pushPreviewMidi (juce::MidiMessage::channelPressureChange (NorvalentoAudioProcessor::kPreviewChannel, value)); break;
        case slideMode:    processor->pushPreviewMidi (juce::MidiMessage::controllerEvent (NorvalentoAudioProcessor::kPreviewChannel, 74, value)); break;
        case panMode:      processor->pushPreviewMidi (juce::MidiMessage::controllerEvent (NorvalentoAudioProcessor::kPreviewChannel, 10, value)); break;
        default:           break;
    }
}

void PianoRollEditor::storePerformTake()
{
    auto& samples = perform.performSamples;

    // One tick's sample is no take, however far off the song's end lies.
    if (samples.size() < 2)
        return;

    const auto last = samples.back();

    // The wrap cut the take short of its end: the last pitch holds on to it.
    if (const auto end = RollPerformTake::takeEndBeat (getSongEndBeat(), timeline.playRangeEndBeat, last.beat))
        samples.push_back ({ *end, last.pitch, last.expression });

    buildPerformTakeNote();
}

void PianoRollEditor::buildPerformTakeNote()
{
    const auto& samples = perform.performSamples;

    if (samples.size() < 2)
        return;

    const double first = samples.front().beat;
    const double span = samples.back().beat - first;

    if (span <= kShortestTake)
        return;

    const double sum = std::accumulate (samples.begin(), samples.end(), 0.0,
                                        [] (double total, const RollPerformState::Sample& s) { return total + s.pitch; });
    const int noteNumber = juce::jlimit (0, 127, static_cast<int> (std::round (sum / static_cast<double> (samples.size()))));

    noteStore->pushUndo();

    // One publication for the whole curve: the audio thread never plays half a take.
    noteStore->beginBatch();
    const int id = noteStore->createNote (noteNumber, first, span);
    noteStore->setVelocity (id, kTakeVelocity);
    noteStore->setPitchPoints (id, RollPerformTake::takeCurve (samples, first, span, [noteNumber] (const RollPerformState::Sample& s) {
        return s.pitch - noteNumber;
    }));

    // The wheel's expression while the take ran replaces the lane's default curve: the recorded
    // values alone, with no default points beside them to jump to at either end.
    if (perform.performExprMode != noExpression)
    {
        const auto curve = RollPerformTake::takeCurve (samples, first, span, [] (const RollPerformState::Sample& s) {
            return juce::jlimit (0.0, 1.0, s.expression);
        });

        switch (perform.performExprMode)
        {
            case pressureMode: noteStore->setPressurePoints (id, curve); break;
            case slideMode:    noteStore->setSlidePoints (id, curve); break;
            case panMode:      noteStore->setPanPoints (id, curve); break;
            default:           break;
        }
    }

    noteStore->endBatch();

    finishRecordedTake (id, false, true);
    syncNoteCache();
}
