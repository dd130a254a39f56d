// The mixer page's mouse: presses in hit order, the gain, mix and move gestures, double-click
// resets and hover.

#include "hosting/FxMixerPanel.h"

#include "hosting/GenFloatWindow.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/DecibelFloor.h"

namespace
{
// Moves the top up by the given amount and adds twice that to the height, so the centre stays put:
// y 10, height 6, grown by 3 gives y 7, height 12. The left and right edges are unchanged.
juce::Rectangle<float> grownVertically (juce::Rectangle<float> r, float by)
{
    return r.withY (r.getY() - by).withHeight (r.getHeight() + 2 * by);
}
} // namespace

// Tests the regions in a fixed order and returns at the first hit, so an earlier region wins where
// two overlap. A press that begins a gesture records its mode and start values here; mouseDrag
// applies them and mouseUp ends the gesture.
void FxMixerPanel::mouseDown (const juce::MouseEvent& e)
{
    updateLayout();
    const auto p = e.position;
    const float s = scale;
    auto& chain = processor->fxChain;
    auto& gen = processor->midiGenerator;
    dragMode = dragIdle;
    pressedSlot = -1;

    // Comes before the header test, which accepts the whole strip by height alone and would
    // otherwise take a press on the part of the button inside it.
    if (closeRect.contains (p))
    {
        if (onClose)
            onClose();
        return;
    }
    if (p.y < FxMixerGeometry::kHeaderHeight * s)
    {
        dragMode = dragPanel;
        dragStartPosition = e.getPosition();
        return;
    }
    // Without a generator the two buttons are not tested, so a press there falls through to the
    // row and opens the picker.
    if (gen.name.isNotEmpty())
    {
        if (generatorRemoveRect.contains (p))
        {
            // The window goes before the plugin is unloaded: JUCE requires an editor to be deleted
            // before its processor.
            generatorWindow.reset();
            gen.unloadPlugin();
            repaint();
            return;
        }
        if (generatorBypassRect.contains (p))
        {
            gen.bypass.exchange (! gen.bypass.load());
            repaint();
            return;
        }
    }
    if (generatorRowRect.contains (p))
    {
        if (gen.name.isNotEmpty())
            openGeneratorEditor();
        else
            openGeneratorPicker();
        return;
    }
    if (instrumentKnobRect.expanded (3 * s).contains (p))
    {
        dragMode = dragInstrumentGain;
        // The gain drag is relative. The press records the pointer and the current level, so
        // touching the knob does not change the sound.
        dragStartY = p.y;
        dragStartDb = gainToDecibelsFloor (chain.generatorGain.load(), FxMixerGeometry::kKnobFloorDb);
        return;
    }
    if (instrumentNameRect.contains (p))
    {
        if (onInstrumentClick)
            onInstrumentClick();
        return;
    }

    for (int i = 0; i < FxMixerGeometry::kNumSlots; ++i)
    {
        const auto row = slotRowRects[(size_t) i];
        if (! row.contains (p))
            continue;

        const bool popup = e.mods.isPopupMenu();
        if (! slotLoaded (i))
        {
            // A popup click on an empty row does nothing, but the press still ends here.
            if (! popup)
                openEffectPicker (i);
            return;
        }
        const auto knob = slotKnobRects[(size_t) i].expanded (3 * s);
        // Handled before the row's controls, so a popup click on the cross or the fader opens a
        // menu instead of removing the effect or changing its gain.
        if (popup)
        {
            if (knob.contains (p))
                showAutomationMenu (i);
            else
                showSlotMenu (i);
            return;
        }
        auto& slot = chain.slots[(size_t) i];
        if (slotRemoveRects[(size_t) i].contains (p))
        {
            chain.unloadSlot (i);
            processor->updateLatency();
            repaint();
        }
        else if (knob.contains (p))
        {
            dragMode = dragSlotMix;
            dragSlot = i;
            dragStartY = p.y;
            dragStartMix = slot.mix.load();
        }
        else if (grownVertically (slotFaderRects[(size_t) i], 3 * s).contains (p))
        {
            dragMode = dragSlotGain;
            // Must be set before the call below, which reads dragSlot. Unlike the mix knob, this
            // fader is absolute: the gain jumps to the pressed position at once.
            dragSlot = i;
            setSlotGainFromX (p.x);
        }
        else if (p.x < row.getX() + 18 * s)
        {
            // The leftmost 18 scaled pixels of the row, around the status dot, toggle bypass. At a
            // scale of 2 that is 36 pixels.
            slot.bypass.exchange (! slot.bypass.load());
            processor->updateLatency();
            repaint();
        }
        else
        {
            dragMode = dragSlotRow;
            dragSlot = i;
            // Marks the press as a possible click. If it is still set on release, mouseUp opens
            // the slot's editor.
            pressedSlot = i;
            dragStartY = p.y;
        }
        return;
    }

    if (masterFaderRect.contains (p))
    {
        dragMode = dragMasterGain;
        dragStartX = p.x;
        dragStartDb = gainToDecibelsFloor (chain.masterGain.load(), FxMixerGeometry::kMasterFloorDb);
        return;
    }
    if (meterRect.contains (p))
    {
        clipLatched = false;
        meterPeakLeft = meterPeakRight = 0.0f;
        repaint();
    }
}

// The value gestures break out to the shared repaint at the end, while moving the panel and the
// idle mode return before it.
void FxMixerPanel::mouseDrag (const juce::MouseEvent& e)
{
    updateLayout();
    const auto p = e.position;
    const float s = scale;
    // Shift reaches the instrument and master gain drags; the mix and slot gain drags do not use
    // it.
    const bool fine = e.mods.isShiftDown();
    auto& chain = processor->fxChain;

    switch (dragMode)
    {
        case dragInstrumentGain:
            chain.generatorGain.store (FxMixerGeometry::gainFromDb (FxMixerGeometry::knobDragDb (dragStartDb, dragStartY, p.y, fine, s)));
            break;
        case dragPanel:
        {
            auto* parent = getParentComponent();
            if (parent == nullptr)
                return;
            // Event positions are relative to the panel, which moves under the pointer, so the
            // offset is just what remains to be moved. Grabbed at x 10 and now at 15, a panel at
            // 100 goes to 105; the pointer is then back at 10 and the offset is zero.
            const auto wanted = getPosition() + (e.getPosition() - dragStartPosition);
            // Within the part of the window that leaves the window's own controls free.
            const auto area = frameAreaIn (*parent);
            // The helper works from the area's own origin, so that origin is subtracted first and
            // added back afterwards. With the area starting at y 40, a wanted y of 100 goes in as
            // 60.
            const auto place = FxMixerGeometry::panelDragPosition (wanted - area.getPosition(), { getWidth(), getHeight() },
                                                                   { area.getWidth(), area.getHeight() }, s)
                             + area.getPosition();
            setTopLeftPosition (place);
            if (onMove)
                onMove (place);
            return;
        }
        case dragMasterGain:
            chain.masterGain.store (FxMixerGeometry::gainFromDb (FxMixerGeometry::masterDragDb (dragStartDb, dragStartX, p.x, fine, s)));
            break;
        case dragSlotMix:
            if (slotLoaded (dragSlot))
                chain.slots[(size_t) dragSlot].mix.store (FxMixerGeometry::mixDrag (dragStartMix, dragStartY, p.y, s));
            break;
        case dragSlotGain:
            setSlotGainFromX (p.x);
            break;
        case dragSlotRow:
        {
            // Past 10 scaled pixels the press stops counting as a click. The mark is not restored
            // when the pointer comes back, so a returned row does not open its editor.
            if (std::abs (p.y - dragStartY) > 10 * s)
                pressedSlot = -1;
            for (int i = 0; i < FxMixerGeometry::kNumSlots; ++i)
            {
                if (i == dragSlot || ! slotRowRects[(size_t) i].contains (p))
                    continue;
                // Only a loaded neighbour trades places: an empty row is not a place to drop into.
                if (slotLoaded (i) && dragSlot >= 0)
                {
                    swapSlotsWithEditors (dragSlot, i);
                    // Follows the effect to its new row. Otherwise the next drag event over this
                    // row would swap the two back.
                    dragSlot = i;
                }
                break;
            }
            break;
        }
        default:
            return;
    }
    repaint();
}

// Shared by the press and the drag. It depends on dragSlot being set and leaves an empty slot's
// gain alone.
void FxMixerPanel::setSlotGainFromX (float x)
{
    if (! slotLoaded (dragSlot))
        return;
    const auto f = slotFaderRects[(size_t) dragSlot];
    processor->fxChain.slots[(size_t) dragSlot].gain.store (FxMixerGeometry::faderGainFromX (x, f.getX(), f.getWidth()));
    repaint();
}

void FxMixerPanel::mouseUp (const juce::MouseEvent&)
{
    // The editor opens on release, so a row can be dragged without opening it. These checks read
    // the drag state and must come before it is cleared below.
    if (dragMode == dragSlotRow && pressedSlot >= 0)
        openSlotEditor (pressedSlot);
    if (dragMode == dragPanel && onMoveEnd)
        onMoveEnd (getPosition());
    dragMode = dragIdle;
    dragSlot = pressedSlot = -1;
    repaint();
}

// JUCE also delivers the ordinary presses of a double-click, so on a slot fader mouseDown first
// sets the gain from the pointer and the reset here then replaces it.
void FxMixerPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    updateLayout();
    const auto p = e.position;
    const float s = scale;
    auto& chain = processor->fxChain;

    auto reset = [this] (std::atomic<float>& value)
    {
        // One is unity for a gain and 100 % for a mix, so a single reset serves both kinds of
        // value.
        value.store (1.0f);
        repaint();
    };

    if (masterFaderRect.contains (p))
        return reset (chain.masterGain);
    if (instrumentKnobRect.expanded (3 * s).contains (p))
        return reset (chain.generatorGain);
    for (int i = 0; i < FxMixerGeometry::kNumSlots; ++i)
    {
        if (! slotLoaded (i))
            continue;
        if (slotKnobRects[(size_t) i].expanded (3 * s).contains (p))
            return reset (chain.slots[(size_t) i].mix);
        if (grownVertically (slotFaderRects[(size_t) i], 3 * s).contains (p))
            return reset (chain.slots[(size_t) i].gain);
    }
}

void FxMixerPanel::mouseMove (const juce::MouseEvent& e)
{
    updateLayout();
    const auto p = e.position;
    int target = hoverNone, row = -1;
    if (closeRect.contains (p))
        target = hoverClose;
    else if (p.y < FxMixerGeometry::kHeaderHeight * scale)
        target = hoverHeader;
    else if (generatorRowRect.contains (p) || instrumentNameRect.contains (p))
        target = hoverInstrument;
    else if (masterFaderRect.contains (p))
        target = hoverMaster;
    else
        for (int i = 0; i < FxMixerGeometry::kNumSlots; ++i)
            if (slotRowRects[(size_t) i].contains (p))
            {
                target = hoverSlotRow;
                row = i;
            }

    // The row is compared too, because moving from one slot row to another leaves the target
    // unchanged.
    if (target != hoverTarget || row != hoverRow)
    {
        hoverTarget = target;
        hoverRow = row;
        // Relies on the order of the hover values: those from hoverClose upwards get the hand.
        // Keep this in mind when adding one.
        setMouseCursor (target >= hoverClose ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void FxMixerPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverTarget != hoverNone)
    {
        hoverTarget = hoverNone;
        hoverRow = -1;
        repaint();
    }
}
