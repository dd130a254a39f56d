// The queries the editor window's tick makes on every tick: the status line's hint with its
// picture, the chord and key at the play head, the play head's x, and the overlay picture's
// animation step; and the scale-degree label of the keyboard column.

#include "roll/view/PianoRollEditor.h"

#include "model/ChordNaming.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/stamps/StampChordFamilies.h"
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

    // 5. The current tool's line. The tick asks for it every 33 ms: it is built again only when
    //    what it says changed, so an idle window builds no text. (A memo of a plain function of
    //    these values, so every roll may share it; the Stamp's line, built from its chord, is
    //    built every time.)
    struct LastToolLine
    {
        bool valid = false;
        int tool = 0, rightClickMode = 0, keyCode = 0, performExprMode = 0;
        bool performRecording = false;
        double performExprValue = 0.0;
        juce::String text;
    };

    static LastToolLine last;
    const int action = RollToolHints::keyActionForTool (tools.currentTool);
    const int keyCode = action >= 0 ? KeyBindings::get().getBinding (action).key : 0;
    const int rightClickMode = Settings::get().getRightClickMode();

    if (last.valid && tools.currentTool != RollToolState::stampTool && last.tool == tools.currentTool
        && last.rightClickMode == rightClickMode && last.keyCode == keyCode
        && last.performRecording == perform.performRecording && last.performExprMode == perform.performExprMode
        && last.performExprValue == perform.performExprValue)
    {
        text = last.text;
        icon = pictureOf (RollToolHints::pictureForToolLine (tools.currentTool));
        return;
    }

    RollToolHints::ToolLineInputs in;
    in.tool = tools.currentTool;
    in.rightClickMode = rightClickMode;

    if (action >= 0)
        in.key = KeyBindings::get().getKeyLetter (action);

    if (in.tool == RollToolState::stampTool)
    {
        in.stampFamily = getChordFamilyName (stamp.stampFamily);
        in.stampChord = getCurrentStampChord().name;
    }

    in.performRecording = perform.performRecording;
    in.performExprMode = perform.performExprMode;
    in.performExprValue = perform.performExprValue;

    text = RollToolHints::toolLine (in);
    icon = pictureOf (RollToolHints::pictureForToolLine (in.tool));
    last = { true, in.tool, rightClickMode, keyCode, in.performExprMode, in.performRecording, in.performExprValue, text };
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
