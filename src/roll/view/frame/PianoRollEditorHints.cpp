// The queries the editor window's tick makes on every tick: the status line's hint with its
// picture, the chord and key at the play head, the play head's x, and the overlay picture's
// animation step; and the scale-degree label of the keyboard column.

#include "roll/view/PianoRollEditor.h"

#include "model/ChordNaming.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/StampChordFamilies.h"
#include "roll/view/RollScale.h"
#include "roll/view/frame/RollToolHints.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

void PianoRollEditor::getToolHintText (juce::String& text, const juce::Image*& icon)
{
    icon = nullptr;
    const auto pictureOf = [this] (int index) { return &cursors.toolPictures[(size_t) index]; };

    // 1. A timed hint, until its time has passed; then it is cleared and the next check runs.
    if (notices.statusMessage.isNotEmpty())
    {
        if (RollToolHints::isTimedHintShowing (clocks.getMillisecondCounter(), notices.statusMessageUntilMs))
        {
            text = notices.statusMessage;
            return;
        }

        notices.statusMessage.clear();
    }

    // 2, 3. What lies under the mouse.
    if (hints.hoverHintText.isNotEmpty())
    {
        text = hints.hoverHintText;
        return;
    }

    if (hints.toolHoverHintText.isNotEmpty())
    {
        text = hints.toolHoverHintText;
        icon = pictureOf (RollToolHints::pictureForToolHover (tools.currentTool));
        return;
    }

    // 4. Notes held on the MIDI input.
    if (processor != nullptr
        && (processor->heldInputNotes[0].load() != 0 || processor->heldInputNotes[1].load() != 0))
    {
        const auto notice = RollToolHints::midiInputNotice (processor->playbackMode.load(),
                                                            processor->midiTakeRecorder.recordMidiNotes.load());

        if (notice.isNotEmpty())
        {
            text = notice;
            return;
        }
    }

    // 5. The current tool's line.
    RollToolHints::ToolLineInputs in;
    in.tool = tools.currentTool;
    in.rightClickMode = Settings::get().getRightClickMode();

    if (const int action = RollToolHints::keyActionForTool (in.tool); action >= 0)
        in.key = KeyBindings::get().getKeyLetter (action);

    if (in.tool == RollToolState::stampTool)
    {
        in.stampFamily = getChordFamilyName (stamp.stampChordType);
        in.stampChord = getCurrentStampChord().name;
    }

    in.performRecording = perform.performRecording;
    in.performExprMode = perform.performExprMode;
    in.performExprValue = perform.performExprValue;

    text = RollToolHints::toolLine (in);
    icon = pictureOf (RollToolHints::pictureForToolLine (in.tool));
}

juce::String PianoRollEditor::getChordAndKeyText() const
{
    if (! timeline.isPlaying)
        return {};

    return chordAndKeyReadout (noteCache, timeline.playheadBeat);
}

int PianoRollEditor::beatToXInt (double beat) const noexcept
{
    return RollToolHints::beatToXInt (beat, getWidth(), view.keyboardWidth, view.visibleBeats, view.zoomX,
                                      view.scrollX);
}

juce::String PianoRollEditor::getScaleDegreeLabel (int pitch) const
{
    return RollScale::getScaleDegreeLabel (pitch, scale.scaleRoot, getScaleMask());
}

void PianoRollEditor::advanceAnimationFrame()
{
    if (RollToolHints::stepOverlayAnimation (image, clocks.getMillisecondCounter()))
        repaintRoll();
}
