#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The "MIDI Settings" panel: one card over the whole editor window with the hardware MIDI
    inputs and their live activity, the DAW-input switch, the hardware MIDI output with its
    thinning rate and passthrough, the two routing switches, the output mode and the bend ranges.

    It paints everything itself and hit-tests the rectangles it recorded while painting. It never
    touches the processor: every action edits one of its own copies and raises a callback, or
    raises a callback with the port concerned. The owner fills the copies and the port state and
    applies the callbacks. Message thread only. */
class RoutingDialog : public juce::Component,
                      private juce::Timer
{
public:
    static constexpr int kRefreshIntervalMs = 100;
    static constexpr int kMaxVisibleInputs = 4;
    /** A newly plugged-in input's row is outlined in the accent for this long. */
    static constexpr juce::uint32 kFlashMs = 2600;
    static constexpr int kMinWheelRange = 1;
    static constexpr int kMaxWheelRange = 96;
    static constexpr std::array<int, 5> kThinningRates { 0, 32, 64, 128, 256 };

    RoutingDialog();
    ~RoutingDialog() override;

    //==============================================================================================
    // Settings copies: filled by the owner each time the dialog is shown, pushed back through
    // onSettingsChanged.
    bool midiOutputEnabled = true;
    bool internalAudioEnabled = true;
    int mpePitchBendRange = 48;
    int mpeManagerBendRange = 2;
    bool mpeWheelEnabled = false;
    int midiOutputMode = 0; // 0 MPE, 1 pitch wheel
    int monoBendRange = 12;

    //==============================================================================================
    // Port state: written by the owner's refresh, read by the painter.
    juce::StringArray inputNames;
    juce::StringArray enabledInputs;
    juce::StringArray inputsInUseElsewhere;
    juce::Array<int> noteIdleMs;   // parallel to inputNames, -1 = never or unknown
    juce::Array<int> signalIdleMs; // parallel to inputNames, -1 = never or unknown
    int flashRow = -1;
    juce::uint32 flashStartMs = 0;
    juce::StringArray outputNames;
    juce::String outputName;
    bool outputOpenFailed = false;
    int outputRate = 0;
    bool passthrough = false;
    bool echoBlocked = false;
    bool showHostInputRow = true;
    bool hostInputMuted = false;
    bool hostSuspended = false;

    //==============================================================================================
    // View state.
    int scrollOffset = 0;
    int visibleRows = 0;
    float panelHeight = 0.0f;
    int editTarget = -1; // the wheel-range editor's target; -1 while it is closed
    juce::String editText;

    //==============================================================================================
    std::function<void (const juce::String& name, bool enable)> onInputToggled;
    std::function<void (const juce::String& name)> onOutputChosen;
    std::function<void (bool)> onPassthroughChanged;
    std::function<void (int)> onOutputRateChanged;
    std::function<void()> onHostInputToggled;
    std::function<void()> onSettingsChanged;
    std::function<void()> onClose;
    std::function<void()> onRefresh;

    /** The millisecond counter the row flash and the caret read; tests fix it. */
    std::function<juce::uint32()> nowMs = [] { return juce::Time::getMillisecondCounter(); };

    /** Shows the output menu over the row (asynchronously); tests replace it and answer with an
        item number as the menu would. */
    std::function<void (juce::PopupMenu, juce::Rectangle<int> screenArea, std::function<void (int)>)> showOutputMenu;

    //==============================================================================================
    /** The rectangles the last paint recorded; an empty one is not painted and can't be hit. */
    struct HitAreas
    {
        juce::Rectangle<float> panel, close, done, inputList, output, globalWheelSwitch;
        std::array<juce::Rectangle<float>, kMaxVisibleInputs> inputRows {};
        std::array<juce::Rectangle<float>, 5> thinningChips {};
        std::array<juce::Rectangle<float>, 4> switchRows {}; // MIDI Output, Internal Audio, DAW input, Passthrough
        std::array<juce::Rectangle<float>, 2> modeCards {};
        std::array<std::array<juce::Rectangle<float>, 5>, 3> chipRows {}; // per edit target; [4] is "Custom"
        juce::Rectangle<float> editorBox, editorCancel, editorApply;
    };

    const HitAreas& getHitAreas() const noexcept { return hits; }

    /** The status text the row of input n shows. */
    juce::String inputStatusText (int n) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Bend-range chip rows and the typed wheel-range editor. */
    void openWheelRangeEditor (bool mpe, bool global);
    void commitWheelRangeText();

private:
    void timerCallback() override;

    float paintSectionHeading (juce::Graphics& g, float left, float y, float w, const juce::String& text, bool first);
    void paintSwitchRow (juce::Graphics& g, float x, float y, float width, const juce::String& label,
                         const juce::String& description, bool on, int index, juce::Point<float> mouse);
    float paintInputList (juce::Graphics& g, float left, float y, float w, juce::Point<float> mouse);
    float paintOutputBlock (juce::Graphics& g, float left, float y, float w, juce::Point<float> mouse);
    float paintModeAndBendRanges (juce::Graphics& g, float left, float y, float w);
    void paintDoneButton (juce::Graphics& g, juce::Point<float> mouse);
    void paintBendRangeChips (juce::Graphics& g, float x, float y, juce::Colour colour, bool mpe, bool global);
    void paintWheelRangeEditor (juce::Graphics& g, juce::Colour accent);

    juce::Point<float> mousePositionForPaint() const;
    float scale() const;
    void openOutputMenu();
    bool handleBendRangeClick (juce::Point<float> p);
    void handleWheelRangeEditorClick (juce::Point<float> p);
    bool handleWheelRangeEditorKey (const juce::KeyPress& key);
    int& wheelRangeField (int target);

    HitAreas hits;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingDialog)
};
