#pragma once

#include "ui/foundation/KeptText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The voice panel's rotary control: a small dark knob with a value arc and its caption under
    it, the caption replaced by the current value while the pointer is over the knob or drags it.

    It turns through 270 degrees, from lower left to lower right, by a vertical drag of 180 pixels
    over the whole range. A disabled knob (or one inside a disabled parent) fades to 38 %, keeps
    its caption under the pointer and ignores double-clicks. Message thread. */
class VoiceKnob : public juce::Slider
{
public:
    static constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;
    static constexpr int fullDragPixels = 180;
    static constexpr float disabledFade = 0.38f;

    explicit VoiceKnob (const juce::String& caption);
    ~VoiceKnob() override = default;

    const juce::String& getCaption() const noexcept   { return caption; }

    /** Where the knob and its caption go in a component of the given size. */
    struct Layout
    {
        int knobSize = 0;          // the knob square's side
        int captionHeight = 0;     // the strip at the bottom
        int knobX = 0, knobY = 0;  // the square's top left
        float unit = 1.0f;         // knobSize / 36, the scale of the knob's strokes
        juce::Point<float> centre;
        float arcRadius = 0.0f;
    };

    static Layout layoutFor (int width, int height) noexcept;

    /** Where the value sits in the range, 0..1; 0 when the range is empty or reversed. */
    static float proportionOf (double value, double rangeStart, double rangeEnd) noexcept;

    /** The pointer's angle for a proportion, clockwise from twelve o'clock. */
    static float angleFor (float proportion) noexcept;

    /** Whether the value arc is drawn: not when the pointer sits at the start. */
    static bool drawsValueArc (float angle) noexcept;

    /** Hovered or dragged, and enabled. */
    bool isActive() const;

    /** The text under the knob: the value (with its suffix) while active, else the caption. */
    juce::String getShownText() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

protected:
    /** Whether the pointer is over the knob or dragging it; a test stands in for the pointer. */
    virtual bool isPointerOver() const   { return isMouseOverOrDragging(); }

private:
    const juce::Font& captionFont (float size);
    const juce::String& valueText();

    juce::String caption;

    // Kept between paints, so that painting again takes nothing from the heap: the shapes keep
    // their storage, the font and the value's text are made again only when they change.
    juce::Path body, track, valueArc;
    juce::Font font;
    float fontSize = -1.0f;
    juce::String cachedValueText, cachedSuffix;
    double cachedValue = 0.0;
    bool valueTextValid = false;
    KeptText shownLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceKnob)
};

//==============================================================================
/** A knob's help text: what it does, what its two ends mean and, when given, a tip. */
juce::String knobHelpText (const juce::String& description, const juce::String& lowest,
                           const juce::String& highest, const juce::String& tip = {});

/** Sets knobHelpText as the knob's tooltip; an empty tip adds no "TIP:" line. */
void setKnobHelp (juce::Slider& knob, const juce::String& description, const juce::String& lowest,
                  const juce::String& highest, const juce::String& tip = {});

/** One row of the knob help table; tip is null for a knob without one. */
struct KnobHelpEntry
{
    const char* knob;
    const char* description;
    const char* lowest;
    const char* highest;
    const char* tip;
};

/** The help texts the panel's first layout gives its knobs, GAIN first and HUMANIZE last. */
const std::array<KnobHelpEntry, 19>& knobHelpTable() noexcept;

/** The controls whose texts and tooltips installKnobHelp replaces; null ones are skipped. The
    knob members follow the help table's rows. */
struct KnobHelpTargets
{
    juce::Label* tuneBindLabel = nullptr;
    juce::Button* autoGainToggle = nullptr;

    juce::Slider* gain = nullptr;
    juce::Slider* averaging = nullptr;
    juce::Slider* dynamics = nullptr;
    juce::Slider* quiet = nullptr;
    juce::Slider* full = nullptr;
    juce::Slider* lowCut = nullptr;
    juce::Slider* highCut = nullptr;
    juce::Slider* noteOn = nullptr;
    juce::Slider* noteOff = nullptr;
    juce::Slider* clarity = nullptr;
    juce::Slider* breath = nullptr;
    juce::Slider* velWin = nullptr;
    juce::Slider* split = nullptr;
    juce::Slider* release = nullptr;
    juce::Slider* pitchSmooth = nullptr;
    juce::Slider* autoTune = nullptr;
    juce::Slider* retune = nullptr;
    juce::Slider* flex = nullptr;
    juce::Slider* humanize = nullptr;

    juce::Slider* octaveTranspose = nullptr;
    juce::Slider* semitoneTranspose = nullptr;
};

/** The texts the Auto-Gain toggle gets as its tooltip, and the two transpose sliders. */
extern const char* const autoGainTooltip;
extern const char* const octaveTransposeTooltip;
extern const char* const semitoneTransposeTooltip;

/** Run once by the panel's first layout, after its constructor gave the first tooltips: the
    label "Tune Bind" becomes "Bind" (no notification), the Auto-Gain toggle reads "Auto-Gain"
    with its tooltip, the knobs get the help table's texts in its order, then the two transpose
    sliders their tooltips. */
void installKnobHelp (const KnobHelpTargets& targets);
