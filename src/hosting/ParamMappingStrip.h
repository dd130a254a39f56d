#pragma once

#include "ui/foundation/LookAndFeels.h"
#include "ui/foundation/MenuLnF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class NorvalentoAudioProcessor;

/** The one-line strip of the synth page: the loaded synth's name with its MPE-guide button, the
    mapping group (help, the box of the 128 host parameters, clear, Learn) and the synth actions.

    Learn binds the first knob the user moves on the hosted synth or an effect to the parameter
    selected in the box (or the first free one). The timer drives the Learn watch, its countdown,
    the glow and the transient captions. Message thread. */
class ParamMappingStrip : public juce::Component,
                         public juce::Timer
{
public:
    ParamMappingStrip();
    ~ParamMappingStrip() override;

    /** The parameter box's look: a dark glass box, and the program's menu look for its list. */
    class GlassComboLF : public VoiceStyleLnF::MenuLnF
    {
    public:
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
        int getPopupMenuBorderSize() override;
    };

    /** Hooks the strip up to a processor (its names are refreshed at once); null detaches it and
        ends a Learn that runs. */
    void setProcessor (NorvalentoAudioProcessor* processorToShow);
    NorvalentoAudioProcessor* getProcessor() const noexcept { return processor; }

    /** Gives each box entry its proxy's mapped name, or "Param " and its number. */
    void refreshParamNames();

    /** The Space button shows the "synthSpaceLock" setting again (another control flipped it). */
    void refreshSpaceButton();

    /** The box's entries in order. */
    juce::StringArray getParamNames() const;

    /** The loaded synth (empty = none), its MPE setup text and its compatibility tier 0..3. */
    void setSynthInfo (const juce::String& name, const juce::String& guide, int tier);
    const juce::String& getSynthName() const noexcept { return synthName; }
    const juce::String& getSynthNote() const noexcept { return guideText; }
    int getSynthTier() const noexcept { return synthTier; }

    /** The Learn button's click, after the click has flipped its toggle. */
    void onLearnClicked();

    /** Ends Learn and binds: fxSlot -1 is the synth. */
    void finishLearn (bool ok, int parameterIndex, const juce::String& name, int fxSlot, bool timedOut);

    void resized() override;

    /** The Learn button's width for the widest caption it shows, in the font it wears now. */
    int learnCaptionWidth();
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** The text shown by the guide button when the synth has no guide of its own. */
    static juce::String defaultGuideText();

    static constexpr int kTickMs = 33;
    static constexpr int kTicksPerSecond = 30;
    static constexpr int kLearnTimeoutTicks = 360;
    static constexpr int kBoundCaptionTicks = 60;
    static constexpr int kNoMoveCaptionTicks = 45;
    static constexpr int kLoadFirstCaptionTicks = 60;
    static constexpr float kGlowStep = 0.12f;

    std::function<void (const juce::String& synthName, const juce::String& guideText)> onShowMpeGuide;
    std::function<void()> onNewSynth;
    std::function<void()> onHelp;
    std::function<void()> onDetach;
    std::function<void()> onResetSize;
    /** The Space button flipped the shared "synthSpaceLock" setting. */
    std::function<void()> onSpaceModeChanged;

    /** The synth page lives in a window of its own; set before setSynthInfo. */
    bool detached = false;

    /** The help button, box, clear button and Learn button are shown elsewhere for now. */
    bool learnControlsBorrowed = false;

    int captionTicks = 0;

    GlassComboLF comboLookAndFeel;
    VoiceStyleLnF::ModalBtnLF slateLook { juce::Colour (0xff94a3b8), false };
    VoiceStyleLnF::ModalBtnLF skyLook { juce::Colour (0xff38bdf8), true };
    VoiceStyleLnF::ModalBtnLF greenLook { juce::Colour (0xff22c55e), true };
    VoiceStyleLnF::ModalBtnLF lightGreenLook { juce::Colour (0xff4ade80), true };
    VoiceStyleLnF::ModalBtnLF amberLook { juce::Colour (0xfff59e0b), false };
    VoiceStyleLnF::ModalBtnLF redLook { juce::Colour (0xffef4444), true };
    VoiceStyleLnF::ModalBtnLF greyLook { juce::Colour (0xff64748b), false };
    VoiceStyleLnF::ModalBtnLF newSynthLook { juce::Colour (0xffef4444), true };

    NorvalentoAudioProcessor* processor = nullptr;
    juce::ComboBox paramBox;
    juce::TextButton learnButton, clearButton, helpButton, guideButton, newSynthButton, detachButton, spaceButton,
        resetSizeButton;
    juce::String synthName;
    juce::String guideText;
    float glowPhase = 0.0f;
    int learnTicks = 0;
    bool learning = false;

private:
    /** The Learn watch of one tick; false when it ended Learn. */
    bool pollLearnTick();
    int textWidth (juce::TextButton& button, const juce::String& text) const;
    void onClearClicked();
    void onGuideClicked();
    void onSpaceClicked();
    void setLearnCaption (const juce::String& text);

    int synthTier = 3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamMappingStrip)
};
