#pragma once

#include "instruments/panels/SynthPage.h"
#include "ui/foundation/FileChoosers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class BuiltInSampler;
class SamplerSample;

/** Everything the built-in sampler page draws and does, in design units on its 960 x 600 canvas.
    The component (BuiltInSamplerPanel) forwards its paint, mouse, wheel, key and file-drop calls
    here.

    Painting reads the sampler and its current sample and records the hit areas the mouse code
    tests (the buttons, the waveform box and its five handles, one entry per knob and per
    selector): all hit tests use the last paint's geometry. The mouse code changes the sampler
    through its setters and region operations and asks for a repaint. Message thread only. */
class SamplerPage
{
public:
    static constexpr float kWidth = 960.0f;
    static constexpr float kHeight = 600.0f;
    /** Below this component width nothing at all is painted. */
    static constexpr int kMinimumPaintWidth = 100;
    /** The wheel never zooms the waveform closer than this many frames. */
    static constexpr int kMinimumViewFrames = 256;
    /** A knob drag applies once the pointer moved this far, in design units. */
    static constexpr float kDragStep = 2.0f;
    /** Design units per wheel unit. */
    static constexpr float kWheelUnits = 40.0f;
    /** The ENVELOPE and FILTER cards. */
    static constexpr float kEnvelopeCardX = 10.0f, kFilterCardX = 483.0f, kCardY = 234.0f;
    static constexpr float kCardWidth = 467.0f, kCardHeight = 360.0f;

    enum Control
    {
        loopControl = 2, octaveControl = 3, semiControl = 4, levelControl = 5, interpControl = 6,
        attackControl = 10, holdControl = 11, decayControl = 12, sustainControl = 13, releaseControl = 14,
        powerControl = 20, typeControl = 21, cutoffControl = 22, resonanceControl = 23, mixControl = 24
    };

    enum Handle { noHandle = 0, playStartHandle = 1, playEndHandle = 2, loopStartHandle = 3, loopEndHandle = 4, crossfadeHandle = 5 };

    enum MenuItem { initialiseSamplerItem = 1 };

    struct SelectorHit
    {
        juce::Rectangle<float> area;
        juce::String label, valueText;
        juce::Colour colour;
        int id = -1;
    };

    struct KnobHit
    {
        juce::Rectangle<float> area;
        int id = -1;
    };

    using Canvas = SynthPage::Canvas;
    using MenuShower = std::function<void (const juce::PopupMenu&, juce::PopupMenu::Options, std::function<void (int)>)>;
    using ChooserLauncher = std::function<void (DescribedFileChooser&, std::function<void (const juce::File&)>)>;

    explicit SamplerPage (juce::Component& owner);
    ~SamplerPage();

    void setSource (BuiltInSampler* newSampler) noexcept { sampler = newSampler; }
    BuiltInSampler* getSource() const noexcept { return sampler; }

    /** Called by the SYNTH pill. */
    std::function<void()> onShowSynth;
    /** Hands the space bar on to the editor window when the space lock is on; returns its answer. */
    std::function<bool (const juce::KeyPress&)> forwardSpace;
    /** Opens a popup menu and answers once with the chosen id or 0; asynchronous by default. */
    MenuShower showMenu;
    /** Launches the "Load Sample" chooser and answers once with the file or nothing; the
        framework's asynchronous dialog by default. */
    ChooserLauncher launchChooser;

    //==============================================================================================
    void paint (juce::Graphics& g, int width, int height);

    /** Mouse positions in component pixels. */
    void mouseMove (juce::Point<float> position);
    void mouseDown (juce::Point<float> position);
    void mouseDrag (juce::Point<float> position, bool shift);
    void mouseUp();
    void mouseWheel (juce::Point<float> position, float deltaY);
    bool keyPressed (const juce::KeyPress& key);

    static bool hasSampleExtension (const juce::String& path);
    bool isInterestedInFileDrag (const juce::StringArray& files) const;
    void fileDragEnter();
    void fileDragExit();
    void filesDropped (const juce::StringArray& files);

    /** A knob drag or wheel step of d design units (positive upward) on a control. */
    void applyControlDelta (int id, float d);

    /** Menu answers: the gear's "Initialize sampler", and the ROOT menu's note + 1. */
    void performGearItem (int id);
    void performRootItem (int id);
    /** The ROOT menu: octaves 0..10, the current root ticked. */
    static juce::PopupMenu buildRootMenu (int currentRoot);

    /** Loads a file chosen or dropped; a file that does not load leaves the sampler as it was and
        says so on the page. */
    void loadFile (const juce::File& file);
    /** The failure text the page shows, "" after a good load. */
    const juce::String& getLoadError() const noexcept { return loadError; }

    //==============================================================================================
    static Canvas fitCanvas (float width, float height) noexcept;
    juce::Point<float> toDesign (juce::Point<float> position) const noexcept;
    juce::Point<float> toComponent (juce::Point<float> design) const noexcept;
    const Canvas& getCanvas() const noexcept { return canvas; }

    // Hit areas of the last paint, in design units.
    static juce::Rectangle<float> getLoadButton() noexcept   { return { 12.0f, 9.0f, 55.0f, 24.0f }; }
    static juce::Rectangle<float> getWaveArea() noexcept     { return { 10.0f, 44.0f, 940.0f, 100.0f }; }
    static juce::Rectangle<float> getRootBox() noexcept      { return { 281.0f, 174.0f, 68.0f, 40.0f }; }
    static juce::Rectangle<float> getSynthPill() noexcept    { return { 738.0f, 9.0f, 88.0f, 24.0f }; }
    static juce::Rectangle<float> getSamplerPill() noexcept  { return { 826.0f, 9.0f, 88.0f, 24.0f }; }
    static juce::Rectangle<float> getGearButton() noexcept   { return { 922.0f, 10.0f, 22.0f, 22.0f }; }
    juce::Rectangle<float> getFilterPowerArea() const noexcept { return filterPowerArea; }
    juce::Rectangle<float> getHandleArea (int handle) const noexcept;
    const std::vector<SelectorHit>& getSelectorHits() const noexcept { return selectorHits; }
    const std::vector<KnobHit>& getKnobHits() const noexcept { return knobHits; }
    /** The centre of a knob's or selector's hit area; (-1, -1) when the last paint had none. */
    juce::Point<float> controlCentre (int id) const noexcept;

    int getViewStart() const noexcept { return viewStart; }
    int getViewEnd() const noexcept { return viewEnd; }
    int getActiveControl() const noexcept { return activeControl; }
    int getHandleDrag() const noexcept { return handleDrag; }
    bool isPanning() const noexcept { return panning; }
    bool isFileDragOver() const noexcept { return fileDragOver; }
    const DescribedFileChooser* getChooser() const noexcept { return chooser.get(); }
    /** How many times the waveform overview was computed from the sample (a cached one is not). */
    int getOverviewScans() const noexcept { return overviewScans; }

    //==============================================================================================
    // The painters, in design units.
    void drawSectionCard (juce::Graphics& g, float x, float y, float w, float h, juce::Colour accent, const juce::String& title);
    void drawSelector (juce::Graphics& g, float x, float y, float w, float h, const juce::String& label,
                       const juce::String& valueText, juce::Colour colour, int id);
    void drawKnob (juce::Graphics& g, float centreX, float topY, const juce::String& label, const juce::String& valueText,
                   double normValue, juce::Colour colour);
    void drawWaveform (juce::Graphics& g, juce::Rectangle<float> area, const SamplerSample& sample);
    void drawFilterCurve (juce::Graphics& g, float x, float y, float w, float h);

    // Value texts of the knobs.
    static juce::String levelText (double decibels);
    static juce::String cutoffText (double hz);
    static juce::String filterTypeName (int type);
    static juce::String loopModeName (int mode);
    /** The envelope display's stretches (attack, hold, decay, sustain, release) across its 281.95
        units: an attack or hold of nothing has no stretch, every other one at least 4 before all
        are scaled to fill the width. */
    static std::array<float, 5> envelopeWidths (double attack, double hold, double decay, double release) noexcept;
    static constexpr float kEnvelopeWidth = 281.95f;
    /** A stage narrower than this writes no letter under it. */
    static constexpr float kLetterMinWidth = 2.0f;
    /** The filter display's response in dB at frequency f, clamped to -24..18. */
    static float filterResponseDb (int type, double cutoff, double resonance, double frequency) noexcept;

private:
    /** The first channel's min and max per column, for one sample, view and width. Reading a long
        sample on every 50 ms repaint froze the editor; the picture only changes with these. */
    struct Overview
    {
        const void* sample = nullptr;
        const float* data = nullptr;
        int length = 0, viewStart = 0, viewEnd = 0, columns = 0;
        std::vector<float> minima, maxima;
    };

    void repaint();
    void paintHeader (juce::Graphics& g);
    void paintSampleRow (juce::Graphics& g);
    void paintEnvelope (juce::Graphics& g);
    void paintFilter (juce::Graphics& g);
    void paintKnobWithHit (juce::Graphics& g, float centreX, float topY, int id, const juce::String& label,
                           const juce::String& valueText, double normValue, juce::Colour colour);
    const Overview& overviewFor (const SamplerSample& sample, int start, int end, int columns);

    void openChooser();
    void showGearMenu (juce::Point<float> position);
    void showRootMenu();
    void clickSelector (int id);
    const SamplerSample* sample() const noexcept;
    /** The sample's frame count and the view's end and length; false without a sample. */
    bool currentView (int& frames, int& end, int& visible) const noexcept;
    int framePosition (float designX) const noexcept;

    juce::Component& owner;
    BuiltInSampler* sampler = nullptr;
    Canvas canvas;
    juce::Image background;
    bool backgroundHasCards = false;
    void fillCardBody (juce::Graphics& g, float x, float y, float w, float h);
    juce::Point<float> hoverPos { -100.0f, -100.0f };

    juce::Rectangle<float> filterPowerArea;
    std::array<juce::Rectangle<float>, 5> handleAreas {};
    std::vector<SelectorHit> selectorHits;
    std::vector<KnobHit> knobHits;

    int activeControl = -1;
    float dragRefY = 0.0f;
    bool fileDragOver = false;
    int handleDrag = noHandle;
    FileChooserPtr chooser;
    int viewStart = 0, viewEnd = 0;
    bool panning = false;
    float panStartX = 0.0f;
    int panStartView = 0;

    juce::String loadError;
    Overview overview;
    int overviewScans = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SamplerPage)
    JUCE_DECLARE_NON_COPYABLE (SamplerPage)
};
