/*
 * Binds parameters of the hosted synth or effects to the processor's numbered proxies, by
 * hand-moved knobs. A click on Learn starts a watch on both the synth host and the effect chain;
 * the timer polls them until a move, a time-out or a second click leads to finishLearn(), which
 * stores the mapping. The same timer then counts down the short messages on the Learn button, so
 * `learning` and captionTicks decide what a tick does. The rest keeps names, button states and
 * layout in step with the synth shown.
 */
#include "hosting/ParamMappingStrip.h"

#include "hosting/FxChainLearn.h"
#include "hosting/ParamMappingStripLayout.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;
const char* const kLearnText = "Learn";
const char* const kMoveKnobText = "Move a knob";
const char* const kLoadFirstText = "Load a synth first";
const char* const kNoMoveText = "No knob move seen";
const char* const kSpaceRollText = "Space: Roll";
const char* const kSpaceSynthText = "Space: Synth";
} // namespace

ParamMappingStrip::ParamMappingStrip()
{
    paramBox.setTextWhenNothingSelected ("Select Parameter");

    // Item ids are the proxy index plus one, because a ComboBox uses 0 for no selection: proxy 0
    // is id 1.
    for (int i = 0; i < MappableParameter::kNumParameters; ++i)
        paramBox.addItem ("Param " + juce::String (i + 1), i + 1);

    paramBox.setSelectedId (1, juce::dontSendNotification);
    paramBox.setScrollWheelEnabled (true);
    paramBox.setLookAndFeel (&comboLookAndFeel);
    // Selections made by this class pass dontSendNotification, so they do not come back through
    // this handler.
    paramBox.onChange = [this] { refreshParamNames(); };

    const auto setUp = [] (juce::TextButton& button, const juce::String& text, juce::LookAndFeel& look)
    {
        button.setButtonText (text);
        button.setLookAndFeel (&look);
    };

    setUp (learnButton, kLearnText, skyLook);
    setUp (clearButton, juce::String::fromUTF8 ("\xc3\x97"), slateLook);
    setUp (helpButton, "?", slateLook);
    setUp (guideButton, "?", greyLook);
    setUp (newSynthButton, "New Synth", newSynthLook);
    setUp (detachButton, "Detach", slateLook);
    setUp (spaceButton, kSpaceSynthText, lightGreenLook);
    setUp (resetSizeButton, "Reset Size", slateLook);

    learnButton.setClickingTogglesState (true);
    spaceButton.setClickingTogglesState (true);
    // Takes the toggle state and caption from the settings, replacing the caption given above.
    refreshSpaceButton();
    spaceButton.setTooltip ("Space Lock: spacebar toggles Norvalento playback while the synth window has focus "
                            "(the synth still sees the key)");

    learnButton.onClick = [this] { onLearnClicked(); };
    clearButton.onClick = [this] { onClearClicked(); };
    helpButton.onClick = [this] { if (onHelp) onHelp(); };
    guideButton.onClick = [this] { onGuideClicked(); };
    newSynthButton.onClick = [this] { if (onNewSynth) onNewSynth(); };
    detachButton.onClick = [this] { if (onDetach) onDetach(); };
    spaceButton.onClick = [this] { onSpaceClicked(); };
    resetSizeButton.onClick = [this] { if (onResetSize) onResetSize(); };

    addAndMakeVisible (paramBox);
    addAndMakeVisible (learnButton);
    addAndMakeVisible (clearButton);
    addAndMakeVisible (helpButton);
    // These start hidden; setSynthInfo() shows them when there is a synth name.
    addChildComponent (guideButton);
    addChildComponent (newSynthButton);
    addChildComponent (detachButton);
    addChildComponent (resetSizeButton);
    addChildComponent (spaceButton);
}

ParamMappingStrip::~ParamMappingStrip()
{
    stopTimer();
    // The components do not own their looks, so they must let go of them before the looks are
    // destroyed.
    paramBox.setLookAndFeel (nullptr);

    for (auto* button : { &learnButton, &clearButton, &helpButton, &guideButton, &newSynthButton, &detachButton,
                          &spaceButton, &resetSizeButton })
        button->setLookAndFeel (nullptr);
}

//==================================================================================================
void ParamMappingStrip::setProcessor (NorvalentoAudioProcessor* processorToShow)
{
    if (processorToShow == nullptr && learning)
    {
        // The editor is going: no listener may stay on a plug-in, and neither side may keep
        // watching for a strip that is no longer there.
        stopTimer();
        learning = false;

        // Still the old processor at this point: its watches have to be ended before the pointer
        // is replaced. Whatever guess the synth host offers is dropped.
        if (processor != nullptr)
        {
            juce::String ignored;
            processor->synthHost.endLearn (ignored);
            processor->fxChain.endLearn();
        }
    }

    processor = processorToShow;

    if (processor != nullptr)
        refreshParamNames();
}

void ParamMappingStrip::refreshParamNames()
{
    if (processor == nullptr)
        return;

    // Read first: the box reports no selection once the shown text differs from its entry's.
    const int selected = paramBox.getSelectedId();

    for (int i = 0; i < MappableParameter::kNumParameters; ++i)
    {
        const auto* parameter = processor->getMappedParameter (i);

        if (parameter == nullptr)
            continue;

        const auto mappedName = parameter->getMappedName();
        // A proxy with a negative hosted index keeps its number even if it has a mapped name. For
        // example, proxy 2 mapped to "Cutoff" shows that name under id 3, and unmapped it shows
        // "Param 3".
        const bool named = parameter->getHostedParamIndex() >= 0 && mappedName.isNotEmpty();
        paramBox.changeItemText (i + 1, named ? mappedName : "Param " + juce::String (i + 1));
    }

    // Selecting again makes the shown text follow a renamed entry.
    if (selected != 0)
    {
        paramBox.setSelectedId (0, juce::dontSendNotification);
        paramBox.setSelectedId (selected, juce::dontSendNotification);
    }

    paramBox.repaint();
}

juce::StringArray ParamMappingStrip::getParamNames() const
{
    juce::StringArray names;

    for (int i = 0; i < paramBox.getNumItems(); ++i)
        names.add (paramBox.getItemText (i));

    return names;
}

// An empty name means that no synth is loaded and hides the controls. Tiers 0, 1 and 2 colour the
// guide button green, amber and red; other values give grey.
void ParamMappingStrip::setSynthInfo (const juce::String& name, const juce::String& guide, int tier)
{
    synthName = name;
    guideText = guide;
    synthTier = tier;

    auto& tierLook = tier == 0 ? lightGreenLook : tier == 1 ? amberLook : tier == 2 ? redLook : greyLook;
    guideButton.setLookAndFeel (&tierLook);

    const bool hasSynth = name.isNotEmpty();

    for (auto* component : std::initializer_list<juce::Component*> { &guideButton, &newSynthButton, &detachButton,
                                                                      &paramBox, &learnButton, &clearButton, &helpButton })
        component->setVisible (hasSynth);

    detachButton.setButtonText (detached ? "Re-dock" : "Detach");
    spaceButton.setVisible (hasSynth);
    resetSizeButton.setVisible (hasSynth && ! detached);
    // Called directly because a new name or a change of docking alters the layout even when the
    // strip keeps its size.
    resized();
    repaint();
}

int ParamMappingStrip::learnCaptionWidth()
{
    // The widest of the fixed captions. The countdown is measured at its longest, with two digits,
    // so the layout does not shift as the seconds run down.
    return juce::jmax (textWidth (learnButton, kNoMoveText), textWidth (learnButton, kLoadFirstText),
                       textWidth (learnButton, "Move a knob  12s"));
}

//==================================================================================================
int ParamMappingStrip::textWidth (juce::TextButton& button, const juce::String& text) const
{
    const float s = VoiceStyle::uiScale();
    const int bh = juce::jmax (0, getHeight() - 2 * ParamMappingStripLayout::rnd (4.0f * s));
    juce::Font font;

    // The text has to be measured in the font of the button's current look. A modal look carries
    // its own size for the bold font; other looks are asked for theirs.
    if (auto* modal = dynamic_cast<VoiceStyleLnF::ModalBtnLF*> (&button.getLookAndFeel()))
        font = VoiceStyle::juraBold (modal->getFontSize());
    else
        font = button.getLookAndFeel().getTextButtonFont (button, bh);

    return juce::roundToInt (font.getStringWidthFloat (text)) + ParamMappingStripLayout::textPadding (s);
}

void ParamMappingStrip::resized()
{
    const float s = VoiceStyle::uiScale();
    detachButton.setButtonText (detached ? "Re-dock" : "Detach");

    ParamMappingStripLayout::Input in;
    in.width = getWidth();
    in.height = getHeight();
    in.scale = s;
    in.hasSynth = synthName.isNotEmpty();
    in.detached = detached;
    in.learnControlsBorrowed = learnControlsBorrowed;
    in.synthNameWidth = (int) (VoiceStyle::juraSemiBold (15.0f).getStringWidthFloat (synthName) + 10.0f * s);
    in.newSynthWidth = textWidth (newSynthButton, "New Synth");
    in.redockWidth = textWidth (detachButton, "Re-dock");
    in.resetSizeWidth = textWidth (resetSizeButton, "Reset Size");
    // Measured with one fixed caption, whichever is showing, so the space mode has no effect on
    // the layout.
    in.spaceWidth = textWidth (spaceButton, kSpaceSynthText);
    in.learnWidth = learnCaptionWidth();

    const auto bounds = ParamMappingStripLayout::compute (in);
    newSynthButton.setBounds (bounds.newSynth);
    detachButton.setBounds (bounds.detach);
    resetSizeButton.setBounds (bounds.resetSize);
    spaceButton.setBounds (bounds.space);
    guideButton.setBounds (bounds.guide);

    // While these four controls are borrowed, their bounds are left as they are.
    if (! learnControlsBorrowed)
    {
        helpButton.setBounds (bounds.help);
        paramBox.setBounds (bounds.box);
        clearButton.setBounds (bounds.clear);
        learnButton.setBounds (bounds.learn);
    }
}

//==================================================================================================
void ParamMappingStrip::onClearClicked()
{
    if (processor == nullptr)
        return;

    // With nothing selected the id is 0 and the processor ignores proxy -1.
    processor->clearParameterMapping (paramBox.getSelectedId() - 1);
    refreshParamNames();
}

juce::String ParamMappingStrip::defaultGuideText()
{
    return "No specific MPE guide available for this synth.\n"
           "\n"
           "General tips:\n"
           "- Enable MPE mode in the synth's settings\n"
           "- Set MPE pitch bend range to 48 semitones\n"
           "- Ensure your DAW passes MPE data to the plugin";
}

void ParamMappingStrip::onGuideClicked()
{
    if (onShowMpeGuide)
        onShowMpeGuide (synthName, guideText.isNotEmpty() ? guideText : defaultGuideText());
}

void ParamMappingStrip::onSpaceClicked()
{
    // The click has already flipped the toggle, so this is the new state. It is stored first, as
    // refreshSpaceButton() reads the settings and not the button.
    const bool on = spaceButton.getToggleState();
    auto& settings = Settings::get();
    settings.synthSpaceLock = on;
    settings.save();
    refreshSpaceButton();

    if (onSpaceModeChanged)
        onSpaceModeChanged();
}

void ParamMappingStrip::refreshSpaceButton()
{
    const bool on = Settings::get().isSynthSpaceLock();
    spaceButton.setToggleState (on, juce::dontSendNotification);
    spaceButton.setButtonText (on ? kSpaceRollText : kSpaceSynthText);
}

void ParamMappingStrip::setLearnCaption (const juce::String& text)
{
    learnButton.setButtonText (text);
}

//==================================================================================================
void ParamMappingStrip::onLearnClicked()
{
    if (processor == nullptr)
        return;

    // The toggle has already flipped, so off means that the user stopped Learn. Passing false for
    // timedOut ends both watches without binding a guess.
    if (! learnButton.getToggleState())
    {
        finishLearn (false, -1, {}, -1, false);
        return;
    }

    auto& host = processor->synthHost;
    auto& chain = processor->fxChain;

    // With nothing to listen to, `learning` stays false and the timer runs only to take the
    // message away again.
    if (! host.isPluginLoaded() && ! FxChainLearn::anySlotLoaded (chain))
    {
        learnButton.setToggleState (false, juce::dontSendNotification);
        setLearnCaption (kLoadFirstText);
        captionTicks = kLoadFirstCaptionTicks;
        startTimer (kTickMs);
        return;
    }

    // Both sides watch at once, since it is not known yet whether a synth or an effect knob will
    // move.
    host.beginLearn();
    FxChainLearn::begin (chain);

    learning = true;
    learnTicks = 0;
    glowPhase = 0.0f;
    setLearnCaption (kMoveKnobText);
    learnButton.setLookAndFeel (&greenLook);
    startTimer (kTickMs);
}

// One step of the watch; returns false once it has ended in finishLearn(). The caller must make
// sure that there is a processor.
bool ParamMappingStrip::pollLearnTick()
{
    auto& host = processor->synthHost;
    auto& chain = processor->fxChain;
    juce::String name;

    // The synth is asked first, so its knob wins over an effect's moved in the same tick.
    const int index = host.pollLearn (name);

    if (index >= 0)
    {
        // finishLearn() ends the watches only when nothing was caught, so the side that did not
        // see the move is ended here, and likewise for the synth below.
        chain.endLearn();
        finishLearn (true, index, name, -1, false);
        return false;
    }

    if (chain.learning)
    {
        FxChainLearn::Caught caught;

        if (FxChainLearn::poll (chain, caught))
        {
            juce::String ignored;
            host.endLearn (ignored);
            finishLearn (true, caught.parameter, FxChainLearn::labelFor (caught.slot, caught.name), caught.slot, false);
            return false;
        }
    }

    // The caption changes once a second: it starts at 12s and after three seconds reads 9s.
    if (learnTicks % kTicksPerSecond == 0)
        setLearnCaption (juce::String (kMoveKnobText) + "  " + juce::String (12 - learnTicks / kTicksPerSecond) + "s");

    // Counted after polling, so a move on the last tick is still bound.
    if (++learnTicks > kLearnTimeoutTicks)
    {
        finishLearn (false, -1, {}, -1, true);
        return false;
    }

    return true;
}

// The common end of a caught move, a cancel and a time-out. A slot of -1 means that the parameter
// belongs to the synth.
void ParamMappingStrip::finishLearn (bool ok, int parameterIndex, const juce::String& name, int fxSlot, bool timedOut)
{
    // Stopped in each case, and started again below only if a message has to be shown for a while.
    stopTimer();
    learning = false;

    int index = parameterIndex;
    juce::String boundName = name;
    int slot = fxSlot;

    if (! ok && processor != nullptr)
    {
        juce::String guessName;
        // Both watches are still running on this path. The guess is asked for even on a cancel,
        // but is then dropped.
        const int guess = processor->synthHost.endLearn (guessName);
        processor->fxChain.endLearn();

        // At the time-out a synth knob that moved a little is still taken.
        if (timedOut && guess >= 0)
        {
            ok = true;
            index = guess;
            boundName = guessName;
            slot = -1;
        }
    }

    const bool bound = ok && index >= 0 && processor != nullptr;

    if (bound)
    {
        // The mapping goes to the selected proxy, even one that is already mapped. With no
        // selection the id is 0, which gives -1 and starts the search for a free one.
        int proxy = paramBox.getSelectedId() - 1;

        if (proxy < 0)
        {
            // The first free proxy: one driving an effect's mix (-2) is not free.
            proxy = 0;

            // If no proxy is free, the 0 set above stands and the first one is used.
            for (int i = 0; i < MappableParameter::kNumParameters; ++i)
            {
                const auto* parameter = processor->getMappedParameter (i);

                if (parameter != nullptr && parameter->getHostedParamIndex() == MappableParameter::kUnmapped)
                {
                    proxy = i;
                    break;
                }
            }
        }

        processor->setParameterMapping (proxy, index, boundName, slot);
        refreshParamNames();
        // Needed when nothing was selected before, as refreshParamNames() only restores an
        // existing selection. Coming after the refresh, it shows the new name.
        paramBox.setSelectedId (proxy + 1, juce::dontSendNotification);
    }

    // Sent without notification, so that switching the button off is not taken for a click that
    // cancels Learn.
    learnButton.setToggleState (false, juce::dontSendNotification);
    setLearnCaption (kLearnText);
    learnButton.setLookAndFeel (&skyLook);

    if (bound)
    {
        setLearnCaption ("Bound: " + boundName);
        // The countdown has to be set along with the timer; timerCallback() puts the normal
        // caption back when it reaches 0.
        captionTicks = kBoundCaptionTicks;
        startTimer (kTickMs);
    }
    else if (timedOut)
    {
        setLearnCaption (kNoMoveText);
        captionTicks = kNoMoveCaptionTicks;
        startTimer (kTickMs);
    }

    repaint();
}

void ParamMappingStrip::timerCallback()
{
    glowPhase += kGlowStep;

    // Wraps after a full turn, so the phase stays small however long the timer runs.
    if (glowPhase > kTwoPi)
        glowPhase -= kTwoPi;

    // Returns once the watch has ended: finishLearn() has repainted already, and a message it has
    // just put up should not lose its first tick.
    if (learning && processor != nullptr && ! pollLearnTick())
        return;

    // Testing `learning` keeps a countdown left over from an earlier message from overwriting the
    // caption of a running Learn or stopping its timer.
    if (! learning && captionTicks > 0 && --captionTicks == 0)
    {
        setLearnCaption (kLearnText);
        stopTimer();
    }

    repaint();
}
