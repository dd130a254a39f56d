#pragma once

#include "editor/GrooveOnset.h"
#include "editor/OscilloscopeMaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class NorvalentoAudioProcessor;

/** A visualizer of the plug-in's own output: a floating panel inside the piano roll that the user
    moves, resizes, strips down to a bare overlay or locks so that clicks reach the roll under it.
    Four displays, chosen by tabs: Wave (a pitch-locked trace), XY (left against right), XYZ (the
    same as a rotatable 3-D curve) and Groove (where in the beat the sketch's notes start).

    The roll opens, places and closes windows and gives each its callbacks; the processor feeds
    the sample rings while at least one is open. Every 33 ms the tick copies the rings and
    prepares the current display, and paint draws it. Nothing of a window is saved: each starts
    from the defaults below. Message thread only.

    The member functions live in files by concern: the tick and its display steps
    (Oscilloscope.cpp), the frame, strip and picker painting (OscilloscopePaint.cpp), the four
    displays' drawing (OscilloscopeDisplays.cpp) and the mouse (OscilloscopeMouse.cpp). */
class Oscilloscope : public juce::Component,
                     public juce::Timer
{
public:
    enum class DisplayMode { wave = 0, xy = 1, xyz = 2, groove = 3 };
    enum class PitchSource { follow = 0, midi = 1, snap = 2, free = 3 };

    struct FocusedNote
    {
        int noteId = -1;
        int midiNote = -1;
    };

    static constexpr int kTickIntervalMs = 33;
    static constexpr int kRingSize = OscilloscopeMaths::kRingSize;
    static constexpr int kNumXySliders = 3;
    static constexpr int kNumXyzSliders = 4;
    static constexpr int kFreeWindowSamples = 4096;

    explicit Oscilloscope (NorvalentoAudioProcessor* processor);
    ~Oscilloscope() override;

    //==============================================================================================
    // Set by the owner right after construction; each may stay empty.

    /** The frequency of a note at the play head, pitch curve included; 0 once it is gone. */
    std::function<float (int noteId)> getNoteFrequency;
    /** Asks the owner to close and delete this window (later, never inside this call). */
    std::function<void()> onClose;
    /** The note starts after fromBeat and at or before toBeat. */
    std::function<std::vector<GrooveOnset> (double fromBeat, double toBeat)> getOnsetsBetween;
    std::function<double()> getPlayheadBeat;
    /** The roll's focused note, else its first selected note, else {-1, -1}. */
    std::function<FocusedNote()> getFocusedNote;

    void setLockedNoteId (int noteId) noexcept          { wave.lockedNoteId = noteId; }
    void setLockedNoteFrequency (float hz) noexcept     { wave.lockedNoteHz = hz; }
    void setSampleRate (double rate) noexcept           { snapshot.sampleRate = rate; }
    /** The Snap tempo: the one at opening, kept while the window is open. */
    void setTempo (double bpm) noexcept                 { wave.tempoBpm = bpm; }

    /** The owner's mark that the window is in its list and ticking. */
    void setActive (bool shouldBeActive) noexcept       { active = shouldBeActive; }
    bool isActive() const noexcept                      { return active; }

    //==============================================================================================
    // Display maths over the window's copies.

    /** Follow: the followed pitch; MIDI: the tracked pitch when above 20 Hz, else the locked
        note's; 0 for Snap and Free. */
    float getDisplayPitchHz() const noexcept;

    /** RMS of the left copy over a window. */
    float windowRms (float start, float length) const noexcept;

    /** The info row's two texts for the current display: what the window locks to or shows on
        the left, its level (or a hint) on the right. Groove's row is its FADE slider instead. */
    juce::String infoLeftText() const;
    juce::String infoRightText() const;

    /** What the LEARN button says: the locked note's name, else "LEARN". */
    juce::String learnButtonText() const;

    /** Sets XY slider index 0..2 (Offset, Persist, Glow) from a position 0..1. */
    void setXYParam (int index, float position) noexcept;

    /** Sets XYZ slider index 0..3 (Depth, Persist, Glow, Spin) from a position 0..1. */
    void setXYZParam (int index, float position) noexcept;

    //==============================================================================================
    // Drawing of the displays and their slider rows; the area is the display area, or the whole
    // window while the controls are hidden.

    void drawWaveTrace (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float start, float length);
    void drawXY (juce::Graphics& g, juce::Rectangle<float> area);
    void drawXYZ (juce::Graphics& g, juce::Rectangle<float> area);
    void drawGroove (juce::Graphics& g, juce::Rectangle<float> area);
    void drawXYControls (juce::Graphics& g, float x, float y, float width);
    void drawXYZControls (juce::Graphics& g, float x, float y, float width);

    //==============================================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** The context menu: "Lock"/"Unlock", "Hide Controls"/"Show Controls", "Close". */
    juce::PopupMenu buildContextMenu() const;
    /** Applies a context-menu choice (0 does nothing). */
    void handleMenuResult (int result);

    enum MenuItem { lockItem = 1, hideControlsItem = 2, closeItem = 3 };

    /** Shows the context menu at a screen position and reports the choice; the default shows it
        asynchronously. Tests replace it. */
    std::function<void (juce::PopupMenu, juce::Point<int> screenPosition, std::function<void (int)> onResult)>
        launchMenu;

    /** Milliseconds, for the tick's and paint's timing, the Groove dots' ages and the LEARN pulse;
        the high-resolution counter unless a test drives it. */
    std::function<double()> clock;

    //==============================================================================================
    // State, grouped by concern (defaults are a new window's).

    struct ViewState
    {
        DisplayMode displayMode = DisplayMode::wave;
        /** Overlay mode: no frame, strip or background, only the display. */
        bool controlsHidden = false;
        /** Click-through: presses, drags and releases go to the roll. */
        bool locked = false;
        bool pickerOpen = false;
    };

    struct WaveState
    {
        PitchSource pitchSource = PitchSource::follow;
        /** Follow the highest ("High") or the lowest ("Low") sounding note. */
        bool followHigh = false;
        /** 0..4: "1/16", "1/8", "1/4", "1/2", "1 bar". */
        int snapDivision = 2;
        int lockedNoteId = -1;
        int lockedMidiNote = -1;
        float lockedNoteHz = 0.0f;
        /** The last pitch above 20 Hz the tick saw. */
        float trackedHz = 0.0f;
        float followHz = 0.0f;
        bool learnArmed = false;
        double tempoBpm = 120.0;
        /** Fractional ring position of the window's first sample. */
        float windowStart = 0.0f;
        float windowLength = 4096.0f;
        std::vector<float> triggerBuffer;
        juce::Path tracePath;
    };

    struct PhaseState
    {
        float xyOffsetMs = 0.0f;
        float persist = 0.92f;
        float glow = 1.5f;
        float xyGain = 1.0f;
        float depth = 1.5f;
        float spin = 0.0f;
        float orbitPitch = 0.35f;
        float orbitYaw = 0.0f;
        float cameraDistance = 2.5f;
        juce::Path xyPath;
        std::vector<OscilloscopeMaths::XyzSegment> xyzSegments;
        /** The fading trails of XY and XYZ; made on demand, dropped on a mode or colour change. */
        juce::Image persistImage;
    };

    struct GrooveState
    {
        float fadeSeconds = 1.2f;
        std::vector<OscilloscopeMaths::GrooveDot> grooveDots;
        double lastPolledBeat = -1.0;
    };

    struct ColourState
    {
        juce::Colour customColour { 0x00000000 };
        bool hasCustomColour = false;
        juce::Colour traceColour { 0xff4ade80 };
        float pickerHue = 0.33f;
        float pickerSaturation = 0.8f;
        float pickerBrightness = 0.85f;
    };

    struct TimingState
    {
        double timerPeakMs = 0.0;
        double paintPeakMs = 0.0;
        double paintGapPeakMs = 0.0;
        double lastPaintMs = 0.0;
    };

    /** The copies of the processor's rings that one tick works on. */
    struct SnapshotState
    {
        std::array<float, kRingSize> leftCopy {};
        std::array<float, kRingSize> rightCopy {};
        int copyWriteIndex = 0;
        double sampleRate = 44100.0;
    };

    /** Written by paint, read by the mouse: a rectangle that is empty was not drawn. */
    struct Layout
    {
        std::array<juce::Rectangle<float>, 4> tabs;
        juce::Rectangle<float> closeButton, hideButton, swatch, learnButton;
        std::array<juce::Rectangle<float>, 4> sourceButtons;
        std::array<juce::Rectangle<float>, OscilloscopeMaths::kNumSnapDivisions> snapButtons;
        std::array<juce::Rectangle<float>, 2> lowHighButtons;
        std::array<juce::Rectangle<float>, kNumXySliders> xySliders;
        std::array<juce::Rectangle<float>, kNumXyzSliders> xyzSliders;
        juce::Rectangle<float> fadeSlider, displayArea, resizeGrip;
        juce::Rectangle<float> pickerPanel, pickerSquare, pickerStrip, pickerReset;
    };

    struct DragState
    {
        int activeXySlider = -1;
        int activeXyzSlider = -1;
        bool moving = false, resizing = false, orbiting = false;
        bool pickerSquare = false, pickerStrip = false, fading = false;
        juce::Point<float> downPosition;
        juce::Point<int> downScreenPosition;
        juce::Rectangle<int> downBounds;
        float downYaw = 0.0f, downPitch = 0.0f;
    };

    ViewState view;
    WaveState wave;
    PhaseState phase;
    GrooveState groove;
    ColourState colours;
    TimingState timing;
    SnapshotState snapshot;
    Layout layout;
    DragState drag;

private:
    // The tick's steps (Oscilloscope.cpp).
    void takeSnapshot() noexcept;
    void stepWave() noexcept;
    void stepXY();
    void stepXYZ();
    void stepGroove();
    juce::Colour chosenTraceColour() const noexcept;
    double nowMs() const;

    // Painting (OscilloscopePaint.cpp).
    void paintOverlayMode (juce::Graphics& g);
    void paintWithControls (juce::Graphics& g);
    void paintTabs (juce::Graphics& g, float titleRight);
    void paintWindowButtons (juce::Graphics& g);
    void paintWaveControls (juce::Graphics& g);
    void paintDisplay (juce::Graphics& g, juce::Rectangle<float> area, bool withGridAndInfo);
    void paintInfoRow (juce::Graphics& g, juce::Rectangle<float> row);
    void paintGrooveInfo (juce::Graphics& g, juce::Rectangle<float> row);
    void paintSlowLine (juce::Graphics& g, juce::Rectangle<float> row);
    void paintResizeGrip (juce::Graphics& g);
    void paintPicker (juce::Graphics& g);
    juce::Image& pickerSquareImage (int width, int height);

    // Displays (OscilloscopeDisplays.cpp).
    void drawWaveGrid (juce::Graphics& g, juce::Rectangle<float> area);
    juce::Image& persistImageFor (int width, int height);
    void drawSliderRow (juce::Graphics& g, float x, float y, float width, bool xyz);

    // Mouse (OscilloscopeMouse.cpp).
    void forwardToRoll (const juce::MouseEvent& e, void (juce::Component::*handler) (const juce::MouseEvent&));
    bool pressWithControlsHidden (juce::Point<float> p);
    bool pressPicker (juce::Point<float> p);
    bool pressModeControls (juce::Point<float> p);
    void startMoveOrResize (juce::Point<float> p, const juce::MouseEvent& e);
    void setControlsHidden (bool hidden);
    void setPickerFromSquare (juce::Point<float> p);
    void setPickerFromStrip (juce::Point<float> p);
    void applyPickerColour();
    void setFadeFromMouse (float x) noexcept;
    void showContextMenu (const juce::MouseEvent& e);

    NorvalentoAudioProcessor* processor;
    bool active = false;
    juce::Image pickerImage;
    float pickerImageHue = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Oscilloscope)
};
