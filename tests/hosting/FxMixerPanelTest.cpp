/*
 * Drives the FX mixer panel, its docked editor frames, the picker popup and the floating host
 * without a real window, by calling their mouse, timer and menu handlers directly. Most panel
 * tests build a MixerRig, load stub effects into the processor's chain, send gestures to the panel
 * and then read the result back from the chain or the panel's own fields. Layout rectangles are
 * read from the panel instead of being written as fixed coordinates, so they have to be up to date
 * before a gesture uses them. Loads and some closes finish later on the message loop, and those
 * tests let it run before they check. Painting is checked by sampling pixels of component
 * snapshots.
 */
#include "hosting/FxEditorFrame.h"
#include "hosting/FxFloatHost.h"
#include "hosting/FxMixerPanel.h"
#include "hosting/FxPickerPopup.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "support/EffectFixtures.h"
#include "support/HostedInstances.h"
#include "hosting/FxMixerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using nvtest::ToolbarMouse;
using nvtest::MixerRig;
using nvtest::ScopedMixerScale;

// Converts the slot's linear gain to decibels, so 1.0 reads as 0 dB and about 1.995 as 6 dB. A
// gain of zero would give minus infinity, which no tolerance check can match.
float slotDb (MixerRig& rig, int slot)
{
    return 20.0f * std::log10 (rig.processor.fxChain.slots[(size_t) slot].gain.load());
}

// The pointer jumps from start to end in a single drag event and is released there, with the same
// modifiers throughout. A handler that needs intermediate positions has to be driven step by step
// instead.
void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = ToolbarMouse::left())
{
    c.mouseDown (ToolbarMouse::event (c, from, mods));
    c.mouseDrag (ToolbarMouse::event (c, to, mods));
    c.mouseUp (ToolbarMouse::event (c, to, mods));
}

TEST (FxMixerPanel, RowsAndHeightFollowTheChainAndAScaleChangeResizesInside)
{
    MixerRig rig;
    EXPECT_EQ (rig.panel.getSlotRowCount(), 1);
    // One empty row of 44 px on top of 221 px of fixed parts gives 265.
    EXPECT_EQ (rig.panel.getPreferredHeight(), 265);
    rig.load (2);
    // Loading slot 2 alone gives four rows: the empty slots 0 and 1 keep theirs, and one free row
    // follows the last loaded slot.
    EXPECT_EQ (rig.panel.getSlotRowCount(), 4);

    // A scale change: the next tick takes the new size and pulls the panel back inside.
    rig.panel.setTopLeftPosition (1000, 700);
    Settings::get().uiScale = 200;
    rig.panel.timerCallback();
    // At 200 percent the height is 44 * 2 * 4 + 221 * 2 = 794, so the panel at (1000, 700) would
    // overrun the 1200 x 900 parent. It has to end at (540, 106), flush with the right and bottom
    // edges.
    EXPECT_EQ (rig.panel.getWidth(), 660);
    EXPECT_EQ (rig.panel.getHeight(), (int) (44 * 2 * 4 + 221 * 2));
    EXPECT_EQ (rig.panel.getPosition(), juce::Point<int> (1200 - 660, 900 - (int) (44 * 2 * 4 + 221 * 2)));
}

TEST (FxMixerPanel, AMeterAtRestAsksForNoRepaint)
{
    MixerRig rig;
    auto& feeds = rig.processor.monitoring;
    auto& panel = rig.panel;
    // Counts the ticks that still ask for a repaint; the first tick that asks for none ends the
    // loop and isn't counted. The cap of 5000 ends the test even if the meter never comes to rest.
    const auto ticksUntilRest = [&panel]
    {
        int ticks = 0;
        while (panel.stepMeter() && ticks < 5000)
            ++ticks;
        return ticks;
    };
    // Unlike the helper above, this runs a fixed number of ticks and doesn't stop at a quiet one,
    // so a repaint asked for after a pause is counted too.
    const auto repaintsOver = [&panel] (int ticks)
    {
        int asked = 0;
        for (int i = 0; i < ticks; ++i)
            asked += panel.stepMeter() ? 1 : 0;
        return asked;
    };

    EXPECT_TRUE (panel.stepMeter()) << "the first tick draws the meter";
    EXPECT_EQ (repaintsOver (300), 0) << "silence: ten seconds of ticks draw nothing new";

    // A burst: the bar falls and the peak mark fades tick by tick, then the meter rests again.
    feeds.outputPeakLeft = 0.5f;
    EXPECT_TRUE (panel.stepMeter());
    feeds.outputPeakLeft = 0.0f;
    EXPECT_GT (ticksUntilRest(), 100) << "the peak mark fades over seconds, every tick drawn";
    // The meter may rest only once the mark has faded to the threshold; resting earlier would
    // leave a stale mark on screen.
    EXPECT_LE (panel.meterPeakLeft, FxMixerPanel::kPeakMarkMin);
    EXPECT_EQ (repaintsOver (300), 0);

    // The clip light latches: drawn once, then nothing moves while it stays lit.
    feeds.outputPeakRight = 0.999f;
    EXPECT_TRUE (panel.stepMeter());
    feeds.outputPeakRight = 0.0f;
    // The count doesn't matter here. The call lets the bar and the mark fade out, so that the 300
    // ticks below start from a resting meter with only the clip light lit.
    ticksUntilRest();
    EXPECT_TRUE (panel.clipLatched);
    EXPECT_EQ (repaintsOver (300), 0);
}

TEST (FxMixerPanel, MeterSmoothsLatchesClipAndAClickClearsIt)
{
    MixerRig rig;
    auto& feeds = rig.processor.monitoring;
    feeds.outputPeakLeft = 0.5f;
    rig.panel.timerCallback();
    feeds.outputPeakLeft = 0.0f;
    rig.panel.timerCallback();
    // The bar jumps to 0.5 in the first tick and keeps 0.86 of its level in the next silent one,
    // giving 0.43.
    EXPECT_FLOAT_EQ (rig.panel.meterLevelLeft, 0.86f * 0.5f);
    // The peak mark falls far more slowly: one silent tick leaves 0.4975, and at that rate 100
    // ticks still leave about 0.30.
    EXPECT_FLOAT_EQ (rig.panel.meterPeakLeft, 0.5f * 0.995f);
    EXPECT_FALSE (rig.panel.clipLatched);

    // A peak of 0.999 is enough to latch the clip light, while the 0.5 above was not. The silent
    // tick that follows shows that the latch outlives the peak that set it.
    feeds.outputPeakRight = 0.999f;
    rig.panel.timerCallback();
    feeds.outputPeakRight = 0.0f;
    rig.panel.timerCallback();
    EXPECT_TRUE (rig.panel.clipLatched);

    // One click on the meter clears the latch and both peak marks, although only the right channel
    // clipped.
    ToolbarMouse::click (rig.panel, rig.panel.meterRect.getCentre());
    EXPECT_FALSE (rig.panel.clipLatched);
    EXPECT_EQ (rig.panel.meterPeakLeft, 0.0f);
    EXPECT_EQ (rig.panel.meterPeakRight, 0.0f);
}

TEST (FxMixerPanel, KnobFaderAndMixGesturesWithDoubleClickUnity)
{
    MixerRig rig;
    rig.load (0);
    auto& chain = rig.processor.fxChain;
    auto& p = rig.panel;

    // Instrument knob: 40 px up is +10 dB, with Shift +2.4 dB; never beyond +6.
    chain.generatorGain = juce::Decibels::decibelsToGain (-12.0f);
    const auto knob = p.instrumentKnobRect.getCentre();
    drag (p, knob, knob.translated (0, -40));
    EXPECT_NEAR (juce::Decibels::gainToDecibels (chain.generatorGain.load()), -2.0f, 1e-3);
    drag (p, knob, knob.translated (0, -40), ToolbarMouse::shiftLeft());
    EXPECT_NEAR (juce::Decibels::gainToDecibels (chain.generatorGain.load()), 0.4f, 1e-3);
    drag (p, knob, knob.translated (0, -400));
    EXPECT_NEAR (juce::Decibels::gainToDecibels (chain.generatorGain.load()), 6.0f, 1e-3);

    // Fader: a press sets the level where it lands.
    const auto fader = p.slotFaderRects[0];
    // The travel lies 1 px inside the rectangle on both sides and spans 30 dB, from -24 to +6. At
    // 0.8 of it the level is -24 + 0.8 * 30 = 0 dB. The last press lands half a pixel past the end
    // of the travel and must still give +6.
    const struct { float at; float db; } presses[] = { { fader.getX() + 1, -24.0f },
                                                      { fader.getX() + 1 + (fader.getWidth() - 2) * 0.8f, 0.0f },
                                                      { fader.getRight() - 0.5f, 6.0f } };
    for (const auto& press : presses)
    {
        ToolbarMouse::click (p, { press.at, fader.getCentreY() });
        EXPECT_NEAR (slotDb (rig, 0), press.db, 1e-3);
    }

    // Mix: the whole range over 130 px.
    chain.slots[0].mix = 0.0f;
    const auto mixKnob = p.slotKnobRects[0].getCentre();
    drag (p, mixKnob, mixKnob.translated (0, -130));
    EXPECT_FLOAT_EQ (chain.slots[0].mix.load(), 1.0f);

    // Double-clicks put exactly unity back.
    chain.slots[0].mix = 0.3f;
    chain.slots[0].gain = 0.2f;
    chain.masterGain = 0.1f;
    chain.generatorGain = 0.5f;
    for (const auto at : { mixKnob, fader.getCentre(), p.masterFaderRect.getCentre(), knob })
        p.mouseDoubleClick (ToolbarMouse::event (p, at, ToolbarMouse::left(), 2));
    EXPECT_EQ (chain.slots[0].mix.load(), 1.0f);
    EXPECT_EQ (chain.slots[0].gain.load(), 1.0f);
    EXPECT_EQ (chain.masterGain.load(), 1.0f);
    EXPECT_EQ (chain.generatorGain.load(), 1.0f);
}

TEST (FxMixerPanel, MasterFaderAtDoubleScale)
{
    MixerRig rig (200);
    auto& chain = rig.processor.fxChain;
    chain.masterGain = juce::Decibels::decibelsToGain (-6.0f);
    const auto at = rig.panel.masterFaderRect.getCentre();
    // The 50 px are physical pixels at 200 percent, and the master has to end 3 dB above the -6 dB
    // it started with.
    drag (rig.panel, at, at.translated (50, 0));
    EXPECT_NEAR (juce::Decibels::gainToDecibels (chain.masterGain.load()), -3.0f, 1e-3);
}

TEST (FxMixerPanel, RowPressReordersOnlyOntoLoadedRowsAndAMoveKeepsTheEditorShut)
{
    MixerRig rig;
    auto* first = rig.load (0, "First");
    auto* second = rig.load (1, "Second");
    auto& p = rig.panel;
    auto& chain = rig.processor.fxChain;

    // Press on row 0 away from its controls, move onto the empty row 2: nothing moves.
    const auto rowPoint = [&p] (int row) { return juce::Point<float> (p.slotRowRects[(size_t) row].getX() + 60, p.slotRowRects[(size_t) row].getCentreY()); };
    p.mouseDown (ToolbarMouse::event (p, rowPoint (0), ToolbarMouse::left()));
    p.mouseDrag (ToolbarMouse::event (p, rowPoint (2), ToolbarMouse::left()));
    EXPECT_EQ (chain.slots[0].plugin.get(), first);
    // Rows are 44 px high, so going from row 0 to row 2 covers 88 px, well past the click limit.
    // The drag itself stays active even though the empty row refused the drop.
    EXPECT_EQ (p.pressedSlot, -1);   // moved more than 10 px: the release opens nothing
    p.mouseDrag (ToolbarMouse::event (p, rowPoint (1), ToolbarMouse::left()));
    EXPECT_EQ (chain.slots[0].plugin.get(), second);
    EXPECT_EQ (chain.slots[1].plugin.get(), first);
    // The dragged slot index follows the effect to its new row. If it stayed at 0, the next drag
    // event would move the other effect.
    EXPECT_EQ (p.dragSlot, 1);
    p.mouseUp (ToolbarMouse::event (p, rowPoint (1), ToolbarMouse::left()));
    EXPECT_EQ (p.dragMode, FxMixerPanel::dragIdle);

    // A small move keeps the press a click.
    p.mouseDown (ToolbarMouse::event (p, rowPoint (0), ToolbarMouse::left()));
    // Nine pixels stay below the limit of ten, so the slot is still marked as pressed. No release
    // follows, so the test doesn't open an editor.
    p.mouseDrag (ToolbarMouse::event (p, rowPoint (0).translated (0, 9), ToolbarMouse::left()));
    EXPECT_EQ (p.pressedSlot, 0);
}

TEST (FxMixerPanel, ATallerPanelKeepsItsHeaderInsideWhenDragged)
{
    MixerRig rig;
    // The parent is made lower than the 265 px panel, so the panel can't fit whole at any
    // position.
    rig.parent.setSize (800, 200);
    // The start value of (-1, -1) can't equal the final position, whose y is 170, so a callback
    // that doesn't run makes its check fail.
    juce::Point<int> moved { -1, -1 }, ended { -1, -1 };
    rig.panel.onMove = [&moved] (juce::Point<int> at) { moved = at; };
    rig.panel.onMoveEnd = [&ended] (juce::Point<int> at) { ended = at; };
    drag (rig.panel, { 100, 10 }, { 100, 1000 });
    // A drag of 990 px down stops at 200 - 30 = 170, where the 30 px header is still inside the
    // parent and can be grabbed again. Both callbacks must report this limited position, not the
    // pointer's.
    EXPECT_EQ (rig.panel.getY(), 200 - 30);
    EXPECT_EQ (moved, rig.panel.getPosition());
    EXPECT_EQ (ended, rig.panel.getPosition());
}

TEST (FxMixerPanel, SlotMenuItemsAndTheirEnabledStates)
{
    MixerRig rig;
    rig.load (0);
    rig.load (1);
    // Collects the id and enabled state of the menu's entries in display order and skips
    // separators, so the expected lists also fix the order of the entries.
    const auto itemsOf = [&rig] (int slot)
    {
        std::vector<std::pair<int, bool>> items;
        auto menu = rig.panel.buildSlotMenu (slot);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                items.emplace_back (it.getItem().itemID, it.getItem().isEnabled);
        return items;
    };
    using Items = std::vector<std::pair<int, bool>>;
    // Item 5 moves the effect up and is disabled in the first slot; item 6 is disabled in slot 1,
    // the last loaded one, because there is no effect below it to swap with.
    EXPECT_EQ (itemsOf (0), (Items { { 1, true }, { 2, true }, { 5, false }, { 6, true }, { 7, true }, { 8, true } }));
    EXPECT_EQ (itemsOf (1), (Items { { 1, true }, { 2, true }, { 5, true }, { 6, false }, { 7, true }, { 8, true } }));

    rig.panel.applySlotMenuResult (1, 5);   // Move Up
    EXPECT_EQ (rig.processor.fxChain.slots[0].name, "Echo");
    rig.panel.applySlotMenuResult (0, 2);   // Bypass
    EXPECT_TRUE (rig.processor.fxChain.slots[0].bypass.load());
    rig.panel.applySlotMenuResult (0, 8);   // Remove
    EXPECT_EQ (rig.processor.fxChain.slots[0].plugin, nullptr);
}

TEST (FxMixerPanel, AutomatingAMixMapsOneProxyPerSlot)
{
    MixerRig rig;
    rig.load (0);
    rig.load (1);
    // With no effect name, the lane is named after the slot's number counted from one, so slot
    // index 1 becomes "FX 2 Mix".
    rig.processor.fxChain.slots[1].name = {};
    std::vector<std::pair<int, juce::String>> lanes;
    rig.panel.onAutomateMix = [&lanes] (int index, const juce::String& name) { lanes.emplace_back (index, name); };

    rig.panel.automateSlotMix (1);
    rig.panel.automateSlotMix (1);
    ASSERT_EQ (lanes.size(), 2u);
    // Automating the same mix twice must give the same proxy index and name; a new proxy on each
    // call would use up the mapped parameters.
    EXPECT_EQ (lanes[0], lanes[1]);
    EXPECT_EQ (lanes[0].second, "FX 2 Mix");

    // The first slot gets a proxy of its own rather than taking over the second slot's.
    rig.panel.automateSlotMix (0);
    ASSERT_EQ (lanes.size(), 3u);
    EXPECT_NE (lanes[2].first, lanes[0].first);
    EXPECT_EQ (lanes[2].second, "Echo Mix");
    auto* secondsProxy = rig.processor.mappedParams[(size_t) lanes[0].first];
    EXPECT_EQ (secondsProxy->getFxSlot(), 1);
}

TEST (FxMixerPanel, StatusLinesForAFailedGeneratorAndAMissingSlot)
{
    MixerRig rig;
    rig.panel.loadGeneratorFromFile ("/nowhere/NoSuch.vst3");
    // The load reports its failure through the message loop, so the test waits for the text before
    // comparing it.
    ASSERT_TRUE (nvtest::settleUntil ([&rig] { return rig.panel.statusMessage.isNotEmpty(); }));
    EXPECT_EQ (rig.panel.statusMessage, "MIDI GEN: could not load that plugin");

    // Moving the clock by 50 ms first gives this message a time of its own, so the statusTime
    // check can't pass on the stamp of the generator message.
    rig.nowMs += 50;
    rig.processor.fxChain.onSlotMissing (1, "Foo");
    ASSERT_TRUE (nvtest::settleUntil ([&rig] { return rig.panel.statusMessage.startsWith ("Slot"); }));
    EXPECT_EQ (rig.panel.statusMessage, "Slot 2: Foo not found - kept, will re-save");
    EXPECT_EQ (rig.panel.statusTime, rig.nowMs);

    // Amber text in the status line for 12 s, then gone.
    const auto amberIn = [&rig]
    {
        const auto image = rig.panel.createComponentSnapshot (rig.panel.getLocalBounds(), true, 1.0f);
        for (int y = 103; y < 115; ++y)
            for (int x = 150; x < 318; ++x)
                if (auto c = image.getPixelAt (x, y); c.getRed() > 150 && c.getGreen() > 90 && c.getBlue() < 60)
                    return true;
        return false;
    };
    // The message was stamped at the current time, so its age is 11999 ms in the first snapshot
    // and 12001 ms in the second, one on each side of the 12 s limit.
    rig.nowMs += 11999;
    EXPECT_TRUE (amberIn());
    rig.nowMs += 2;
    EXPECT_FALSE (amberIn());
}

TEST (FxMixerPanel, AnEffectThatCannotLoadSaysWhyOnTheStatusLine)
{
    MixerRig rig;
    rig.panel.loadEffectFromFile (2, nvtest::notAPluginBundle());
    ASSERT_TRUE (nvtest::settleUntil ([&rig] { return rig.panel.statusMessage.isNotEmpty(); }));
    // Slot index 2 is shown to the user as slot 3, and the slot must stay empty after the failed
    // load.
    EXPECT_EQ (rig.panel.statusMessage, "Slot 3: The plugin's library could not be loaded: it may be damaged or incomplete.");
    EXPECT_EQ (rig.processor.fxChain.slots[2].plugin, nullptr);
    nvtest::saveComponentSnapshot (rig.panel, "fx-mixer-refused-load");
}

TEST (FxMixerPanel, PaintedPanelShowsRowsStatesAndTheClipLight)
{
    for (const int percent : { 100, 200 })
    {
        MixerRig rig (percent);
        const float s = (float) percent / 100.0f;
        rig.processor.midiGenerator.installInstance (std::make_unique<nvtest::ScalingEffectStub> (1.0f, "Arp Gen"), "/stub/gen", {});
        rig.load (0, "Echo");
        rig.load (1, "Crusher");
        rig.load (2, "Wide Room");
        auto& chain = rig.processor.fxChain;
        chain.slots[1].bypass = true;
        chain.slots[2].gain = juce::Decibels::decibelsToGain (4.0f);
        chain.slots[0].mix = 0.6f;
        // The left peak of 1.0 is what latches the clip light; the timer tick below carries both
        // peaks from the processor into the meter before the snapshot is taken.
        rig.processor.monitoring.outputPeakLeft = 1.0f;
        rig.processor.monitoring.outputPeakRight = 0.2f;
        rig.panel.timerCallback();
        rig.panel.updateLayout();

        const auto image = nvtest::saveComponentSnapshot (rig.panel, "fx_mixer_panel_s" + juce::String (percent));
        const auto& p = rig.panel;
        const auto pixel = [&image] (juce::Point<float> at) { return image.getPixelAt ((int) at.x, (int) at.y); };

        // Clip light latched red; the bypassed row's dot grey, the others green.
        const auto clip = pixel ({ p.meterRect.getRight() - 6 * s, p.meterRect.getCentreY() });
        EXPECT_GT (clip.getRed(), 200);
        EXPECT_LT (clip.getGreen(), 100);
        const auto dot = [&] (int row) { return pixel ({ p.slotRowRects[(size_t) row].getX() + 11 * s, p.slotRowRects[(size_t) row].getCentreY() }); };
        EXPECT_GT (dot (0).getGreen(), 150);
        EXPECT_LT (dot (1).getGreen(), 110);
        // The fader above unity is amber between unity and its level.
        const auto f = p.slotFaderRects[2];
        // The level of +4 dB lies at (4 + 24) / 30 = 0.93 of the travel and unity at 0.8, so a
        // probe at 0.86 falls between the two.
        const auto amber = pixel ({ f.getX() + 1 + (f.getWidth() - 2) * 0.86f, f.getCentreY() });
        EXPECT_GT (amber.getRed(), 200);
        EXPECT_LT (amber.getBlue(), 80);
    }
}

TEST (FxMixerPanel, DockedFrameFollowsItsEffectAcrossAReorder)
{
    MixerRig rig;
    auto* first = rig.load (0, "First");
    rig.load (1, "Second");
    rig.panel.setTopLeftPosition (800, 400);   // a large child: frames keep clear of it
    auto editor = std::make_unique<juce::Component>();
    editor->setSize (50, 40);
    rig.panel.showSlotEditorFrame (0, std::move (editor));
    auto* frame = rig.frame (0);
    ASSERT_NE (frame, nullptr);
    // The editor and a 5 px border on each side would need a width of only 60, yet the frame is 90
    // wide: a small editor gets a larger frame and keeps its own 50 x 40 size below the 30 px
    // header.
    EXPECT_EQ (frame->getBounds(), juce::Rectangle<int> (60, 70, 90, 95));
    EXPECT_EQ (frame->editor->getBounds(), juce::Rectangle<int> (5, 30, 50, 40));
    EXPECT_EQ (frame->getParentComponent(), &rig.parent);
    nvtest::saveComponentSnapshot (*frame, "fx_editor_frame_s100");

    // After the swap the frame's MIDI pill and close act on its own effect, now in slot 1.
    rig.panel.swapSlotsWithEditors (0, 1);
    // The swap must move the existing frame object along with its effect; a new frame would lose
    // the hosted editor's state.
    ASSERT_EQ (rig.frame (1), frame);
    frame->setMidiEnabled (true);
    EXPECT_TRUE (rig.processor.fxChain.slots[1].recvMidi.load());
    EXPECT_FALSE (rig.processor.fxChain.slots[0].recvMidi.load());
    EXPECT_TRUE (frame->isMidiEnabled());

    // The message loop runs briefly before the check because the close may finish there. The local
    // frame pointer must not be used after this, since the panel has dropped the frame.
    frame->onClose();
    nvtest::settleBriefly();
    EXPECT_EQ (rig.frame (1), nullptr);
    EXPECT_EQ (rig.processor.fxChain.slots[1].plugin.get(), first);

    // Removing a slot's plug-in takes its frame with it.
    rig.panel.showSlotEditorFrame (0, std::make_unique<juce::Component>());
    ASSERT_NE (rig.frame (0), nullptr);
    rig.processor.fxChain.unloadSlot (0);
    EXPECT_EQ (rig.frame (0), nullptr);
}

TEST (FxMixerPanel, PickerRowsScrollingAndEmptyTexts)
{
    ScopedMixerScale scale (100);
    using Popup = FxMixerPanel::FxPickerPopup;
    std::vector<Popup::Entry> many;
    for (int i = 0; i < 20; ++i)
        many.push_back ({ "Effect " + juce::String (i), "/fx/" + juce::String (i), i % 3 != 0, {} });

    Popup popup (many, true);
    popup.resized();
    EXPECT_EQ (popup.getWidth(), 272);
    EXPECT_FLOAT_EQ (popup.getListArea().getHeight(), 262.0f);
    nvtest::saveComponentSnapshot (popup, "fx_picker_s100");
    popup.mouseWheelMove (ToolbarMouse::event (popup, { 50, 100 }, {}), { 0.0f, -10.0f, false, false, false });
    // Twenty rows of 24 px make 480 px in a 262 px list, so the offset ends at 480 - 262 = 218.
    // The wheel step is far larger than that, which tests the limit.
    EXPECT_EQ (popup.scrollOffset, 218);

    juce::String picked = "none";
    popup.onPick = [&picked] (const juce::String& path, const juce::String&) { picked = path; };
    // The false argument keeps the text box from sending its change message, so the handler is
    // called by hand. A new filter must also scroll back to the top, or the old offset of 218
    // could hide the matches.
    popup.searchBox.setText ("effect 1", false);   // 1, 10..19
    popup.textEditorTextChanged (popup.searchBox);
    EXPECT_EQ (popup.scrollOffset, 0);
    // Return picks the first match in the filtered list. With no match, as with "zzz" below, it
    // must not call onPick at all.
    popup.textEditorReturnKeyPressed (popup.searchBox);
    EXPECT_EQ (picked, "/fx/1");

    popup.searchBox.setText ("zzz", false);
    popup.textEditorTextChanged (popup.searchBox);
    picked = "none";
    popup.textEditorReturnKeyPressed (popup.searchBox);
    EXPECT_EQ (picked, "none");
    // An index past the end of the list does call onPick, but with an empty path, so a receiver
    // has to expect one.
    popup.pickEntry (99);
    EXPECT_EQ (picked, "");

    // Empty lists: the deep-scan hint only before a deep scan; the generator noun.
    Popup none ({}, false), scanned ({}, true), generators ({}, true);
    generators.noun = "MIDI generators";
    for (auto* shown : { &none, &scanned, &generators })
        shown->resized();
    nvtest::saveComponentSnapshot (none, "fx_picker_empty_s100");
    nvtest::saveComponentSnapshot (generators, "fx_picker_generators_s100");
    // Counts the bright pixels in a horizontal band of the popup, which tells whether a line of
    // text was drawn there without comparing the text itself.
    const auto litRows = [] (Popup& popupToPaint, int y0, int y1)
    {
        const auto image = popupToPaint.createComponentSnapshot (popupToPaint.getLocalBounds(), true, 1.0f);
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return lit;
    };
    EXPECT_GT (litRows (none, 66, 86), 0);      // "Run Deep Scan in the Synth tab"
    EXPECT_EQ (litRows (scanned, 66, 86), 0);
    EXPECT_GT (litRows (scanned, 48, 68), 0);   // "No effects found"
}
} // namespace

namespace
{
TEST (FxMixerEditorFrames, HeaderDragStaysInsideAndOnlyTheHeaderStartsIt)
{
    for (const int percent : { 100, 200 })
    {
        ScopedMixerScale scale (percent);
        const float s = (float) percent / 100.0f;
        juce::Component parent;
        parent.setSize (900, 600);
        auto editor = std::make_unique<juce::Component>();
        editor->setSize (300, 200);
        FxMixerPanel::FxEditorFrame frame ("Wide Room", std::move (editor), {}, {});
        bool midi = true;
        frame.isMidiEnabled = [&midi] { return midi; };
        frame.setMidiEnabled = [&midi] (bool on) { midi = on; };
        parent.addAndMakeVisible (frame);
        nvtest::saveComponentSnapshot (frame, "fx_editor_frame_wide_s" + juce::String (percent));

        // A press on the side border (below the header) does not drag.
        frame.mouseDown (ToolbarMouse::event (frame, { 2, 30 * s + 1 }, ToolbarMouse::left()));
        EXPECT_FALSE (frame.dragging);
        frame.mouseUp (ToolbarMouse::event (frame, { 2, 30 * s + 1 }, ToolbarMouse::left()));

        // The MIDI pill flips the flag; the header left of it drags, never past the parent.
        frame.mouseDown (ToolbarMouse::event (frame, frame.midiButton.getCentre(), ToolbarMouse::left()));
        EXPECT_FALSE (midi);
        frame.mouseDown (ToolbarMouse::event (frame, { 40, 10 }, ToolbarMouse::left()));
        ASSERT_TRUE (frame.dragging);
        frame.mouseDrag (ToolbarMouse::event (frame, { 4000, 4000 }, ToolbarMouse::left()));
        // Horizontally the whole frame stays inside the parent, but at the bottom only the header
        // has to: at 100 percent the y is 570 and at 200 percent 540.
        EXPECT_EQ (frame.getPosition(), juce::Point<int> (900 - frame.getWidth(), 600 - (int) (30 * s)));
        frame.mouseUp (ToolbarMouse::event (frame, { 0, 0 }, ToolbarMouse::left()));
    }
}

TEST (FxMixerEditorFrames, FloatingHostPillsSwitchPinAndMidi)
{
    for (const int percent : { 100, 200 })
    {
        ScopedMixerScale scale (percent);
        const float s = (float) percent / 100.0f;
        FxMixerPanel::FxFloatHost host;
        juce::Component editor;
        editor.setSize (240, 160);
        host.editor = &editor;
        host.addAndMakeVisible (editor);
        // The host is at least as wide as the editor. At 200 percent it is 440 wide, so the 240 px
        // editor is centred at x = 100; at 100 percent both are 240 and x is 0.
        host.setSize (std::max (240, (int) (220 * s)), 160 + (int) (30 * s));
        bool midi = false;
        std::vector<bool> pins;
        int redocks = 0;
        host.isMidiEnabled = [&midi] { return midi; };
        host.setMidiEnabled = [&midi] (bool on) { midi = on; };
        host.onPinChanged = [&pins] (bool pinned) { pins.push_back (pinned); };
        host.onRedock = [&redocks] { ++redocks; };
        EXPECT_EQ (editor.getPosition(), juce::Point<int> (std::max (0, (host.getWidth() - 240) / 2), (int) (30 * s)));

        nvtest::saveComponentSnapshot (host, "fx_float_host_s" + juce::String (percent));
        EXPECT_FLOAT_EQ (host.pinButton.getWidth(), 58 * s);
        host.mouseDown (ToolbarMouse::event (host, host.pinButton.getCentre(), ToolbarMouse::left()));
        // The host starts pinned, so the first press reports false, and exactly once.
        EXPECT_EQ (pins, std::vector<bool> { false });
        nvtest::saveComponentSnapshot (host, "fx_float_host_auto_s" + juce::String (percent));
        EXPECT_FLOAT_EQ (host.pinButton.getWidth(), 50 * s);
        // The pin pill shrinks from 58 to 50 units when unpinned and the MIDI pill moves up to it:
        // 68 + 50 + 4 = 122, or 244 px at 200 percent.
        EXPECT_FLOAT_EQ (host.midiButton.getX(), 68 * s + 50 * s + 4 * s);

        host.mouseDown (ToolbarMouse::event (host, host.midiButton.getCentre(), ToolbarMouse::left()));
        EXPECT_TRUE (midi);
        host.mouseDown (ToolbarMouse::event (host, host.redockButton.getCentre(), ToolbarMouse::left()));
        EXPECT_EQ (redocks, 1);
        // Locals are destroyed in reverse order, so the editor goes before the host. Clearing the
        // link first keeps the host from pointing at a destroyed component.
        host.editor = nullptr;
    }
}
} // namespace
