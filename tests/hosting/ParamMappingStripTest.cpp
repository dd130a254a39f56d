/*
 * Tests the parameter mapping strip in three parts: the pure layout computation, the Learn state
 * machine and the painted result. In the Learn tests a click puts listeners on the hosted synth
 * and the effects, and each hand-driven timer tick then looks for a gesture or a value change. A
 * find, a time-out, a second click or the loss of the processor ends Learn, and listeners must
 * then be gone on both sides. Ticks replace real time, so the exact counts in these tests are part
 * of the expected behaviour.
 */
#include "hosting/LearnWatch.h"
#include "hosting/ParamMappingStrip.h"
#include "hosting/ParamMappingStripLayout.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include "support/ComponentSnapshot.h"
#include "support/EffectFixtures.h"
#include "support/HostedInstances.h"
#include "support/ProcessorDriver.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStripWidth = 1000;
constexpr int kStripHeight = 32;

TEST (MappingStripLayout, TheBoxIsAQuarterOfTheStripBetween90And180)
{
    struct Case
    {
        int width;
        float scale;
        int box;
    };

    // A quarter of the width is clamped to limits that grow with the scale. At scale 1, 200 gives
    // 50, raised to 90, and 1000 gives 250, cut to 180. At scale 2 the limits are 180 and 360, so
    // the same 250 stands.
    for (const auto c : { Case { 200, 1.0f, 90 }, Case { 500, 1.0f, 125 }, Case { 1000, 1.0f, 180 },
                          Case { 200, 2.0f, 180 }, Case { 1000, 2.0f, 250 }, Case { 2000, 2.0f, 360 } })
    {
        ParamMappingStripLayout::Input in;
        in.width = c.width;
        in.height = 32;
        in.scale = c.scale;
        in.learnWidth = 120;
        const auto b = ParamMappingStripLayout::compute (in);
        EXPECT_EQ (b.box.getWidth(), c.box) << c.width << " at " << c.scale;

        // The middle group is centred, help, box, clear and Learn a gap apart.
        const int gap = juce::roundToInt (4.0f * c.scale);
        EXPECT_EQ (b.box.getX(), b.help.getRight() + gap);
        EXPECT_EQ (b.clear.getX(), b.box.getRight() + gap);
        EXPECT_EQ (b.learn.getX(), b.clear.getRight() + gap);
        // For a centred group the left edge and the right edge add up to the strip's width; one
        // pixel is allowed for odd widths.
        EXPECT_LE (std::abs ((b.help.getX() + b.learn.getRight()) - c.width), 1) << c.width;
        EXPECT_TRUE (b.newSynth.isEmpty());
    }
}

/** The strip of a page with a synth, its captions' widths at scale 1. */
ParamMappingStripLayout::Input synthStrip (int width)
{
    ParamMappingStripLayout::Input in;
    in.width = width;
    in.height = 32;
    in.hasSynth = true;
    in.synthNameWidth = 70;
    in.newSynthWidth = 80;
    in.redockWidth = 60;
    in.resetSizeWidth = 75;
    in.spaceWidth = 90;
    return in;
}

TEST (MappingStripLayout, TheRightGroupRunsFromTheEdgeAndADetachedPageHasNoResetSize)
{
    auto in = synthStrip (1000);

    const auto docked = ParamMappingStripLayout::compute (in);
    // Worked from the right with an edge margin of 6 and gaps of 4, the left edges are 914, 850,
    // 771 and 677. The height is 32 less 4 above and below.
    EXPECT_EQ (docked.newSynth, juce::Rectangle<int> (1000 - 6 - 80, 4, 80, 24));
    EXPECT_EQ (docked.detach, juce::Rectangle<int> (docked.newSynth.getX() - 4 - 60, 4, 60, 24));
    EXPECT_EQ (docked.resetSize, juce::Rectangle<int> (docked.detach.getX() - 4 - 75, 4, 75, 24));
    EXPECT_EQ (docked.space, juce::Rectangle<int> (docked.resetSize.getX() - 4 - 90, 4, 90, 24));
    EXPECT_EQ (docked.guide, juce::Rectangle<int> (6 + 70 + 4, 4, 24, 24));

    in.detached = true;
    const auto detached = ParamMappingStripLayout::compute (in);
    EXPECT_TRUE (detached.resetSize.isEmpty());
    // The detach button keeps its place when the page is detached; the space button closes the
    // hole that the reset button leaves.
    EXPECT_EQ (detached.detach, docked.detach);
    EXPECT_EQ (detached.space.getRight(), detached.detach.getX() - 4);

    // Too narrow: squeezed to nothing, never negative.
    in.width = 100;
    const auto narrow = ParamMappingStripLayout::compute (in);
    EXPECT_EQ (narrow.newSynth.getWidth(), 80);
    // New Synth keeps its 80 pixels and starts at 14. After the gap, detach may end at 10, and the
    // left margin of 6 leaves it 4 pixels. Nothing is left for the space button.
    EXPECT_EQ (narrow.detach.getWidth(), 4);
    EXPECT_EQ (narrow.space.getWidth(), 0);
    EXPECT_GE (narrow.space.getX(), 6);

    // Borrowed controls are left where they are.
    in.learnControlsBorrowed = true;
    EXPECT_TRUE (ParamMappingStripLayout::compute (in).learn.isEmpty());
}

TEST (MappingStripLayout, TheMiddleGroupMovesLeftOfTheSynthActionsWhileThereIsRoom)
{
    // The synth page of a 908 pixel window: centred, Learn would run under "Space: Synth".
    auto in = synthStrip (908);
    in.learnWidth = 134;

    // The space button starts at 585. Box and Learn with the gaps already take 180 + 134 + 12 =
    // 326 pixels, so a group centred on 454 would reach at least 617.
    const auto b = ParamMappingStripLayout::compute (in);
    EXPECT_LE (b.learn.getRight() + 4, b.space.getX());
    EXPECT_GE (b.help.getX(), b.guide.getRight() + 4);
    // The group is shifted as a whole; Learn is not narrowed to make it fit.
    EXPECT_EQ (b.learn.getWidth(), 134);

    // Wide enough: centred as before.
    in.width = 1600;
    // Here the space button starts at 1277, far to the right of a group centred on 800.
    const auto wide = ParamMappingStripLayout::compute (in);
    EXPECT_LE (std::abs ((wide.help.getX() + wide.learn.getRight()) - in.width), 1);
}

/** A strip on a processor; FixSynth and FixFx are inserted by the tests that need them. */
class LearnStripTest : public ::testing::Test
{
protected:
    // The scale is fixed at 100 percent first because Settings is shared by the whole process and
    // the pixel values in these tests depend on it.
    void SetUp() override
    {
        Settings::get().setUiScalePercent (100);
        processor.prepareToPlay (nvtest::kRate, nvtest::kBlock);
        strip.setBounds (0, 0, kStripWidth, kStripHeight);
        strip.setProcessor (&processor);
    }

    // Detaching the processor also ends a Learn that a test left running. The scale is put back
    // for whichever test runs next.
    void TearDown() override
    {
        strip.setProcessor (nullptr);
        Settings::get().setUiScalePercent (100);
    }

    bool haveFixtures() const { return nvtest::fixSynthBundle().isNotEmpty() && nvtest::fixFxBundle().isNotEmpty(); }

    // A failed ASSERT leaves this helper but not the test that called it. Cutoff is set to 0.4
    // before Learn starts, so that value is the baseline for later moves.
    void loadSynth()
    {
        ASSERT_TRUE (nvtest::insertBundle (processor.synthHost, nvtest::fixSynthBundle()));
        cutoff = nvtest::findParameterNamed (*processor.synthHost.getHostedInstance(), "Cutoff");
        ASSERT_NE (cutoff, nullptr);
        cutoff->setValue (0.4f);
        strip.setSynthInfo ("FixSynth", {}, 0);
    }

    // Puts the effect into the slot directly, with no completion to wait for, and returns its Gain
    // at 0.5. The pointer belongs to the plug-in and is valid while that stays in the slot.
    juce::AudioProcessorParameter* loadEffect (int slot)
    {
        auto& host = processor.synthHost;
        const auto description = nvtest::describeBundle (host, nvtest::fixFxBundle());
        processor.fxChain.installSlotInstance (slot, nvtest::createFromBundle (host, description), nvtest::fixFxBundle(), {});
        auto* gain = nvtest::findParameterNamed (*processor.fxChain.slots[(size_t) slot].plugin, "Gain");
        gain->setValue (0.5f);
        return gain;
    }

    // Imitates a user's click: the toggle state flips first, then the handler runs. The flip sends
    // no notification, so the handler is called once.
    void clickLearn()
    {
        strip.learnButton.setToggleState (! strip.learnButton.getToggleState(), juce::dontSendNotification);
        strip.onLearnClicked();
    }

    // Calls the timer callback directly, which makes time a matter of counting: 30 ticks stand for
    // one second.
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            strip.timerCallback();
    }

    juce::String caption() const { return strip.learnButton.getButtonText(); }

    /** Neither side watches and no plug-in has a Learn listener. */
    void expectLearnOver()
    {
        EXPECT_FALSE (strip.learning);
        EXPECT_FALSE (processor.synthHost.learning);
        EXPECT_EQ (processor.synthHost.learnTarget, nullptr);
        EXPECT_FALSE (processor.fxChain.learning);

        for (auto* target : processor.fxChain.learnTargets)
            EXPECT_EQ (target, nullptr);
    }

    // Takes a zero-based index that must exist, as the result is dereferenced unchecked. The ids
    // in paramBox are one higher, so proxy 4 is id 5.
    const MappableParameter& proxy (int index) const { return *processor.getMappedParameter (index); }

    nvtest::TempUserFolder user;
    NorvalentoAudioProcessor processor;
    // Declared after the processor, so it is destroyed while the processor it points to still
    // exists.
    ParamMappingStrip strip;
    // Not owned: it points into the hosted synth and is null until loadSynth has run.
    juce::AudioProcessorParameter* cutoff = nullptr;
};

TEST_F (LearnStripTest, WithNothingLoadedLearnAsksForASynthForTwoSeconds)
{
    clickLearn();
    EXPECT_EQ (caption(), "Load a synth first");
    EXPECT_FALSE (strip.learnButton.getToggleState());
    EXPECT_FALSE (strip.learning);
    // The timer runs although Learn never started, because it also takes the message away again.
    EXPECT_TRUE (strip.isTimerRunning());

    // Two seconds are 60 ticks: the text is still there after 59 and gone with the next one.
    tick (59);
    EXPECT_EQ (caption(), "Load a synth first");
    tick();
    EXPECT_EQ (caption(), "Learn");
    EXPECT_FALSE (strip.isTimerRunning());
    expectLearnOver();
}

TEST_F (LearnStripTest, CountsDownTwelveSecondsThenSaysNoMoveWasSeen)
{
    if (! haveFixtures())
        GTEST_SKIP() << "this build makes no fixture bundles";

    loadSynth();
    const int mappedBefore = proxy (0).getHostedParamIndex();
    clickLearn();
    EXPECT_TRUE (strip.learning);
    EXPECT_TRUE (strip.isTimerRunning());
    EXPECT_EQ (&strip.learnButton.getLookAndFeel(), &strip.greenLook);
    EXPECT_EQ (processor.synthHost.learnTarget, processor.synthHost.getHostedInstance());

    tick();
    EXPECT_EQ (caption(), "Move a knob  12s");
    // The seconds are rounded up, so ticks 1 to 30 show 12 and tick 31 is the first to show 11.
    tick (29);
    EXPECT_EQ (caption(), "Move a knob  12s");
    tick();
    EXPECT_EQ (caption(), "Move a knob  11s");
    // This makes 31 + 329 = 360 ticks, the full twelve seconds; the time-out comes with tick 361.
    tick (329);
    EXPECT_EQ (caption(), "Move a knob  1s");
    EXPECT_TRUE (strip.learning);

    tick();
    EXPECT_EQ (caption(), "No knob move seen");
    EXPECT_EQ (&strip.learnButton.getLookAndFeel(), &strip.skyLook);
    expectLearnOver();
    // This message stays for 45 ticks, a second and a half, while the other messages stay for 60.
    tick (44);
    EXPECT_EQ (caption(), "No knob move seen");
    tick();
    EXPECT_EQ (caption(), "Learn");
    EXPECT_FALSE (strip.isTimerRunning());
    EXPECT_EQ (proxy (0).getHostedParamIndex(), mappedBefore);
}

TEST_F (LearnStripTest, ASmallSynthMoveIsBoundAtTheTimeOut)
{
    if (! haveFixtures())
        GTEST_SKIP() << "this build makes no fixture bundles";

    loadSynth();
    clickLearn();
    tick (100);
    // A step of 0.005 is too small to be bound at once but large enough for the best guess, which
    // is consulted when time runs out.
    cutoff->setValue (0.405f);
    // With the 100 ticks before it this reaches tick 361, the one that ends Learn.
    tick (261);

    EXPECT_EQ (caption(), "Bound: Cutoff");
    EXPECT_EQ (proxy (0).getHostedParamIndex(), cutoff->getParameterIndex());
    EXPECT_EQ (proxy (0).getFxSlot(), -1);
    expectLearnOver();
}

TEST_F (LearnStripTest, AMovedKnobIsBoundToTheSelectedProxyReplacingItsMapping)
{
    if (! haveFixtures())
        GTEST_SKIP() << "this build makes no fixture bundles";

    loadSynth();
    // The old mapping points to effect slot 2, so the test also sees that binding a synth knob
    // resets the slot to -1.
    processor.setParameterMapping (4, 0, "Old", 2);
    strip.paramBox.setSelectedId (5, juce::dontSendNotification);

    clickLearn();
    // The knob must rest through the warm-up; a knob that moves there can be marked as self-moving
    // and would then need a much larger jump.
    tick (LearnWatch::kWarmUpPolls + 3);
    cutoff->setValue (0.6f);
    tick();

    EXPECT_EQ (caption(), "Bound: Cutoff");
    EXPECT_EQ (proxy (4).getHostedParamIndex(), cutoff->getParameterIndex());
    EXPECT_EQ (proxy (4).getFxSlot(), -1);
    EXPECT_EQ (proxy (4).getMappedName(), "Cutoff");
    EXPECT_EQ (strip.paramBox.getSelectedId(), 5);
    EXPECT_EQ (strip.paramBox.getText(), "Cutoff");
    expectLearnOver();

    tick (59);
    EXPECT_EQ (caption(), "Bound: Cutoff");
    tick();
    EXPECT_EQ (caption(), "Learn");
    EXPECT_FALSE (strip.isTimerRunning());

    // "×" gives the entry its number back; with nothing selected it changes nothing.
    strip.clearButton.onClick();
    EXPECT_FALSE (proxy (4).isMapped());
    EXPECT_EQ (strip.paramBox.getText(), "Param 5");

    processor.setParameterMapping (6, 1, "Kept", -1);
    strip.refreshParamNames();
    strip.paramBox.setSelectedId (0, juce::dontSendNotification);
    strip.clearButton.onClick();
    EXPECT_TRUE (proxy (6).isMapped());
    EXPECT_EQ (strip.getParamNames()[6], "Kept");
}

TEST_F (LearnStripTest, ASecondClickCancelsWithoutAMapping)
{
    if (! haveFixtures())
        GTEST_SKIP() << "this build makes no fixture bundles";

    loadSynth();
    loadEffect (2);
    // Proxy 0 is emptied first, so finding it unmapped at the end proves that the cancelled Learn
    // bound nothing.
    processor.clearParameterMapping (0);
    clickLearn();
    tick (3);
    EXPECT_EQ (processor.fxChain.learnTargets[2], processor.fxChain.slots[2].plugin.get());

    clickLearn();
    EXPECT_EQ (caption(), "Learn");
    EXPECT_FALSE (strip.isTimerRunning());
    EXPECT_FALSE (proxy (0).isMapped());
    expectLearnOver();
}

TEST_F (LearnStripTest, ASynthMoveWinsOverAnEffectMoveInTheSameTick)
{
    if (! haveFixtures())
        GTEST_SKIP() << "this build makes no fixture bundles";

    loadSynth();
    auto* gain = loadEffect (0);
    clickLearn();
    tick (LearnWatch::kWarmUpPolls + 1);

    // The effect is moved first, so the synth's win cannot come from the order of the two changes.
    gain->setValue (0.9f);
    cutoff->setValue (0.9f);
    tick();
    EXPECT_EQ (caption(), "Bound: Cutoff");
    EXPECT_EQ (proxy (0).getFxSlot(), -1);
    expectLearnOver();
}

TEST_F (LearnStripTest, AnEffectGestureIsBoundUnderItsSlotLabel)
{
    if (! haveFixtures())
        GTEST_SKIP() << "this build makes no fixture bundles";

    auto* gain = loadEffect (1);
    clickLearn();
    tick();
    // A gesture without a value change is enough, and it counts after a single tick, without a
    // synth loaded.
    gain->beginChangeGesture();
    gain->endChangeGesture();
    tick();

    // The label counts slots from one, so slot index 1 reads FX2, while getFxSlot keeps the index.
    EXPECT_EQ (caption(), "Bound: FX2: Gain");
    EXPECT_EQ (proxy (0).getHostedParamIndex(), gain->getParameterIndex());
    EXPECT_EQ (proxy (0).getFxSlot(), 1);
    EXPECT_EQ (proxy (0).getMappedName(), "FX2: Gain");
    expectLearnOver();
}

TEST_F (LearnStripTest, WithNothingSelectedTheFirstFreeProxyIsTakenNotAnEffectMix)
{
    if (! haveFixtures())
        GTEST_SKIP() << "this build makes no fixture bundles";

    // Every proxy is emptied so that the first free one is known: the effect mix takes 0, which
    // leaves 1 for Learn.
    for (int i = 0; i < MappableParameter::kNumParameters; ++i)
        processor.clearParameterMapping (i);

    ASSERT_EQ (processor.mapFxMix (0, "Echo"), 0);
    loadSynth();
    strip.paramBox.setSelectedId (0, juce::dontSendNotification);
    clickLearn();
    tick (LearnWatch::kWarmUpPolls + 1);
    cutoff->setValue (0.9f);
    tick();

    EXPECT_EQ (proxy (0).getHostedParamIndex(), MappableParameter::kFxMixTarget);
    EXPECT_EQ (proxy (1).getHostedParamIndex(), cutoff->getParameterIndex());
    EXPECT_EQ (strip.paramBox.getSelectedId(), 2);
}

TEST_F (LearnStripTest, ClosingTheEditorDuringLearnEndsItOnBothSides)
{
    if (! haveFixtures())
        GTEST_SKIP() << "this build makes no fixture bundles";

    loadSynth();
    loadEffect (3);
    clickLearn();
    tick (2);
    // This is how the strip is told that its processor goes away, and it must remove the listeners
    // while the plug-ins still exist.
    strip.setProcessor (nullptr);

    EXPECT_FALSE (strip.isTimerRunning());
    expectLearnOver();

    // A gesture now reaches nobody.
    cutoff->beginChangeGesture();
    cutoff->endChangeGesture();
    EXPECT_EQ (processor.synthHost.learnedParameterIndex.load(), -1);
}

TEST_F (LearnStripTest, SynthInfoShowsTheRightControls)
{
    EXPECT_TRUE (strip.paramBox.isVisible());
    EXPECT_FALSE (strip.guideButton.isVisible());
    EXPECT_FALSE (strip.spaceButton.isVisible());

    struct Case
    {
        int tier;
        const VoiceStyleLnF::ModalBtnLF* look;
    };

    // Tiers 0 to 2 have their own colours; 3 and the out-of-range 7 both end in the grey look.
    for (const auto c : { Case { 0, &strip.lightGreenLook }, Case { 1, &strip.amberLook }, Case { 2, &strip.redLook },
                          Case { 3, &strip.greyLook }, Case { 7, &strip.greyLook } })
    {
        strip.setSynthInfo ("Synth", {}, c.tier);
        EXPECT_EQ (&strip.guideButton.getLookAndFeel(), c.look) << c.tier;
    }

    EXPECT_TRUE (strip.newSynthButton.isVisible());
    EXPECT_TRUE (strip.resetSizeButton.isVisible());
    EXPECT_EQ (strip.detachButton.getButtonText(), "Detach");
    // Kept to show that the button does not change width when its caption turns from "Detach" to
    // "Re-dock".
    const int dockedWidth = strip.detachButton.getWidth();

    strip.detached = true;
    // Called again after the field has changed, so that captions, visibility and positions follow
    // it.
    strip.setSynthInfo ("Synth", {}, 0);
    EXPECT_FALSE (strip.resetSizeButton.isVisible());
    EXPECT_EQ (strip.detachButton.getButtonText(), "Re-dock");
    EXPECT_EQ (strip.detachButton.getWidth(), dockedWidth);
    EXPECT_EQ (strip.spaceButton.getRight(), strip.detachButton.getX() - 4);

    // An empty name means no synth, and it hides the mapping controls too, although they are
    // visible on a strip that was never given any synth info.
    strip.setSynthInfo ({}, {}, 0);

    for (auto* c : std::initializer_list<juce::Component*> { &strip.paramBox, &strip.learnButton, &strip.guideButton,
                                                             &strip.spaceButton, &strip.newSynthButton })
        EXPECT_FALSE (c->isVisible());
}

TEST_F (LearnStripTest, GuideButtonPassesTheSynthsGuideOrTheDefaultOne)
{
    juce::String shownName, shownText;
    strip.onShowMpeGuide = [&] (const juce::String& name, const juce::String& text)
    {
        shownName = name;
        shownText = text;
    };

    // Empty guide text selects the default guide; just its beginning and end are compared, so the
    // tips between them may change.
    strip.setSynthInfo ("Plain", {}, 3);
    strip.guideButton.onClick();
    EXPECT_EQ (shownName, "Plain");
    EXPECT_TRUE (shownText.startsWith ("No specific MPE guide available for this synth.\n\nGeneral tips:\n"));
    EXPECT_TRUE (shownText.endsWith ("- Ensure your DAW passes MPE data to the plugin"));

    strip.setSynthInfo ("Guided", "Turn MPE on.", 0);
    strip.guideButton.onClick();
    EXPECT_EQ (shownText, "Turn MPE on.");
}

TEST_F (LearnStripTest, TheSpaceToggleSurvivesARestart)
{
    Settings::get().synthSpaceLock = false;
    strip.setSynthInfo ("Synth", {}, 0);
    strip.spaceButton.setToggleState (true, juce::dontSendNotification);
    strip.spaceButton.onClick();
    EXPECT_EQ (strip.spaceButton.getButtonText(), "Space: Roll");

    // What the next start reads from the file.
    Settings::get().synthSpaceLock = false;
    Settings::get().load();
    EXPECT_TRUE (Settings::get().synthSpaceLock);
    ParamMappingStrip next;
    EXPECT_TRUE (next.spaceButton.getToggleState());
    EXPECT_EQ (next.spaceButton.getButtonText(), "Space: Roll");

    next.spaceButton.setToggleState (false, juce::dontSendNotification);
    next.spaceButton.onClick();
    EXPECT_EQ (next.spaceButton.getButtonText(), "Space: Synth");
    Settings::get().load();
    EXPECT_FALSE (Settings::get().synthSpaceLock);
}

TEST_F (LearnStripTest, PaintsTheStripTheGlowAndTheOpenList)
{
    const auto& theme = ThemeStore::get();

    // Painting is checked at both scales, and the scale is part of the snapshot name so that the
    // second pass does not overwrite the first.
    for (const int percent : { 100, 200 })
    {
        Settings::get().setUiScalePercent (percent);
        const float s = percent / 100.0f;
        const int h = juce::roundToInt (kStripHeight * s);
        strip.setBounds (0, 0, juce::roundToInt (1200 * s), h);
        const auto tag = "_s" + juce::String (percent / 100);

        for (int tier = 0; tier < 4; ++tier)
        {
            strip.setSynthInfo ("FixSynth", {}, tier);
            auto image = nvtest::saveComponentSnapshot (strip, "param_strip_tier" + juce::String (tier) + tag);
            EXPECT_EQ (image.getPixelAt (2, h - 2), theme.getShadeColour().withAlpha (1.0f)) << tier;
            EXPECT_EQ (image.getPixelAt (strip.getWidth() / 2, 0), theme.getBorderColour().withAlpha (1.0f));
        }

        // The glow at its brightest, just outside the Learn button.
        const auto learn = strip.learnButton.getBounds();
        // The probe lies three scaled pixels left of the button, on the strip's own background,
        // where the glow is the thing that changes the colour.
        const juce::Point<int> probe (learn.getX() - juce::roundToInt (3 * s), learn.getCentreY());
        const auto plain = strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f).getPixelAt (probe.x, probe.y);
        // Set by hand so that one frame can be painted without a running Learn. It is cleared
        // again right after the snapshot, because the images that follow must not glow.
        strip.learning = true;
        strip.glowPhase = juce::MathConstants<float>::halfPi;
        auto glowing = nvtest::saveComponentSnapshot (strip, "param_strip_learning" + tag).getPixelAt (probe.x, probe.y);
        strip.learning = false;
        EXPECT_GT (glowing.getGreen(), plain.getGreen() + 40);
        EXPECT_GT (glowing.getGreen(), glowing.getRed());

        strip.learnButton.setButtonText ("Bound: Cutoff");
        nvtest::saveComponentSnapshot (strip, "param_strip_bound" + tag);
        strip.learnButton.setButtonText ("Learn");

        // The open list, drawn by the box's look: a highlighted entry is tinted.
        auto& look = strip.comboLookAndFeel;
        const int itemH = juce::roundToInt (22 * s);
        const int w = juce::roundToInt (180 * s);
        juce::Image list (juce::Image::ARGB, w, itemH * 5, true);
        {
            // The Graphics object lives in its own scope so that drawing has finished before
            // pixels are read from the image.
            juce::Graphics g (list);
            look.drawPopupMenuBackground (g, w, itemH * 5);

            // The rows differ in one property each: 0 is ticked, 1 highlighted, 2 plain, 3 a
            // separator and 4 disabled.
            for (int i = 0; i < 5; ++i)
                look.drawPopupMenuItem (g, { 0, i * itemH, w, itemH }, i == 3, i != 4, i == 1, i == 0, false,
                                        "Param " + juce::String (i + 1), {}, nullptr, nullptr);
        }

        nvtest::saveImageSnapshot (list, "param_strip_list" + tag);
        // Both probes sit at mid-height near the right edge, away from the short captions, so rows
        // 1 and 2 differ there by the highlight alone.
        const auto highlighted = list.getPixelAt (w - juce::roundToInt (12 * s), itemH + itemH / 2);
        const auto plainItem = list.getPixelAt (w - juce::roundToInt (12 * s), 2 * itemH + itemH / 2);
        EXPECT_NE (highlighted, plainItem);
        EXPECT_EQ (list.getPixelAt (0, itemH * 2), juce::Colour (0xff475569));
        EXPECT_EQ (look.getPopupMenuBorderSize(), juce::roundToInt (4 * s));
    }
}
} // namespace
