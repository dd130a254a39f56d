#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The header height of a detached synth page and of the synth page's own header: 32 pixels at
    the given UI scale percent (clamped to 100..200), rounded. */
int synthHeaderBarHeightAt (int scalePercent);
/** The least width of a detached synth window: 220 pixels at the scale, rounded. */
int synthHeaderMinWidthAt (int scalePercent);

/** The same at the effective UI scale of the settings. */
int synthHeaderBarHeight();
int synthHeaderMinWidth();

/** The size a top-level window takes when the UI scale moves from oldPercent to newPercent: the
    page under the header keeps its height while the header grows or shrinks, and the window is
    never narrower than the new least width. */
juce::Point<int> followUiScale (juce::Point<int> windowSize, int oldPercent, int newPercent);

/** The content of a detached synth window: a header with the RE-DOCK, PINNED/AUTO and SPACE pills
    and a caption, above the detached page. The owner wires the callbacks and gives the content;
    the content is not owned and may go first. Message thread only. */
class FloatContentHost : public juce::Component,
                         private juce::Timer
{
public:
    /** Where the three pills stand at a scale, for the pin and space states. */
    struct PillLayout
    {
        juce::Rectangle<float> redock, pin, space;
    };

    static PillLayout layoutPills (float scale, bool pinned);

    /** How often the host looks at the UI scale. */
    static constexpr int kScaleFollowMs = 250;
    /** Hovering starts this far outside a pill, to catch the pointer before it lands. */
    static constexpr float kHoverMarginPx = 2.0f;

    FloatContentHost();
    ~FloatContentHost() override;

    /** The detached page; fill lays it over the whole area under the header, else it keeps its
        size and is centred there. */
    void setContent (juce::Component* component, bool fill);
    juce::Component* getContent() const noexcept { return content.getComponent(); }
    bool isFillingContent() const noexcept { return fillContent; }

    std::function<void()> onRedock;
    /** The owner flips "detachedSynthOnTop". */
    std::function<void()> onPinToggle;
    /** Run after the host has flipped and saved the space-key setting. */
    std::function<void()> onSpaceToggled;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One look at the UI scale, as the timer takes it. */
    void followScale() { timerCallback(); }

    // Hit areas (written by paint) and the pointer's state, read by tests.
    juce::Rectangle<float> redockButton, pinButton, spaceButton;
    bool hoverRedock = false, hoverPin = false, hoverSpace = false;
    bool pressedSpace = false, pressedRedock = false, pressedPin = false;

private:
    void timerCallback() override;
    /** The pill areas for the current settings, as paint stores them. */
    void updatePillAreas();

    juce::Component::SafePointer<juce::Component> content;
    bool fillContent = false;
    int scalePercent = 100;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatContentHost)
};

/** Makes a host with no content and no callbacks. */
std::unique_ptr<FloatContentHost> createFloatContentHost();
