#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPressRoutes.h"
#include "roll/panels/stamps/StampPlacement.h"
#include "roll/view/frame/RollTopStrip.h"
#include "ui/foundation/Settings.h"

#include <cmath>

// The areas a press reaches after the in-canvas panels and the EXPRESSION panel: the middle
// button anywhere, ghost painting, the tool buttons, the ruler and the key column. A press left
// of the grid or above it never reaches the tools. The key column previews notes on channel 16:
// one note sounds at a time, so a glissando down the keys ends each note before the next.

namespace
{
constexpr juce::uint8 kKeyPreviewVelocity = 100;
constexpr int kCentredWheel = 8192;
constexpr float kMenuDragCancelPx = 4.0f;
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressLowerAreas (const RollPress& press)
{
    for (auto step : { &PianoRollEditor::pressMiddleButton, &PianoRollEditor::pressGhostPaint,
                       &PianoRollEditor::pressToolButtons })
        if (const auto outcome = (this->*step) (press); outcome != PressOutcome::passed)
            return outcome;

    const bool leftOfGrid = press.x < static_cast<float> (view.keyboardWidth);
    const bool aboveGrid = press.y < static_cast<float> (view.gridTop);

    if (leftOfGrid || aboveGrid)
    {
        if (! leftOfGrid && press.y >= static_cast<float> (view.barStripHeight))
            return pressRuler (press);

        if (leftOfGrid && ! aboveGrid)
            return pressKeyboardColumn (press);

        // The corner left of the ruler and the empty top strip take the press without effect.
        return PressOutcome::handledQuietly;
    }

    // Double clicks on the grid have their own handler; their second press does nothing here.
    if (press.clicks >= 2 && ! pencilDrawsExpression (tools, press))
        return PressOutcome::handledQuietly;

    return PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressToolButtons (const RollPress& press)
{
    const float s = Settings::get().getUiScale();

    for (int i = 0; i < RollTopStrip::kNumToolButtons; ++i)
    {
        const auto b = RollTopStrip::toolButtonBounds (getWidth(), view.barStripHeight, s, i);

        // The buttons' right and bottom edges belong to them.
        if (press.x >= b.getX() && press.x <= b.getRight() && press.y >= b.getY() && press.y <= b.getBottom())
        {
            tools.currentTool = i;
            cancelStampPlacement (*this);
            setMouseCursor (getToolCursor());
            return PressOutcome::handled;
        }
    }

    return PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressKeyboardColumn (const RollPress& press)
{
    if (isOnKeyboardEdge (press.x, press.y) && ! press.right())
    {
        if (press.clicks >= 2)
        {
            // Back to the width the labels need.
            Settings::get().setPianoKeyUserWidth (0);
            updateKeyboardWidth();
            return PressOutcome::handled;
        }

        smallDrags.keyboardWidthDragActive = true;
        setEditGesture (15);
        return PressOutcome::handledQuietly;
    }

    const int row = yToPitch (press.y);

    if (press.right())
    {
        if (row >= 0 && row <= 127)
            openCustomNoteSettings (row, press.x, press.y);

        return PressOutcome::handledQuietly;
    }

    if (processor == nullptr || row < 0 || row > 127)
        return PressOutcome::handledQuietly;

    sendKeyPreview (row);
    return PressOutcome::handled;
}

void PianoRollEditor::sendKeyPreview (int row)
{
    auto& sounding = keyNotes.keyPreviewNote;

    if (sounding >= 0 && sounding != row)
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (NorvalentoAudioProcessor::kPreviewChannel, sounding, static_cast<juce::uint8> (0)));

    sounding = row;
    processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (NorvalentoAudioProcessor::kPreviewChannel, kCentredWheel));
    processor->pushPreviewMidi (juce::MidiMessage::noteOn (NorvalentoAudioProcessor::kPreviewChannel, row, kKeyPreviewVelocity));
}

bool PianoRollEditor::dragAroundGrid (const RollPress& press)
{
    // A point menu, or a note menu of the "Context Menu" mode, is not for a drag; a held note
    // menu still opens or erases.
    if (std::abs (press.x - noteGestures.pressX) > kMenuDragCancelPx || std::abs (press.y - noteGestures.pressY) > kMenuDragCancelPx)
    {
        aroundGrid.pointMenuPending = false;
        aroundGrid.heldPointMenuPending = false;

        if (! noteMenuRequest.openedByHold && ! noteMenuRequest.open)
            noteMenuRequest = {};
    }

    if (dragRuler (press) || dragViewPan (press) || dragGhostPaint (press) || dragRightErase (press))
        return true;

    if (keyNotes.keyPreviewNote < 0)
        return false;

    if (processor != nullptr && press.x < static_cast<float> (view.keyboardWidth))
    {
        const int row = yToPitch (press.y);

        // Staying on one row sends nothing.
        if (row >= 0 && row <= 127 && row != keyNotes.keyPreviewNote)
        {
            sendKeyPreview (row);
            repaintRoll();
        }
    }

    return true;
}
