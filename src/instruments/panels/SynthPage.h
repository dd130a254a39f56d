#pragma once

#include "instruments/SynthModRoute.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class BuiltInSynth;

/** Everything the built-in synth page draws and does, in design units on its 960 x 756 canvas.
    The component (BuiltInSynthPanel) forwards its paint, mouse, key and timer calls here.

    Painting reads the synth's parameters, routes and published voice state, and records the hit
    areas the mouse code tests (knob centres, ring handles, grips, pads, the filter switch and
    selector, the release handle): all hit tests use the last paint's geometry. The mouse code
    changes the synth through its setters and route operations and asks for a repaint.
    Message thread only. */
class SynthPage
{
public:
    static constexpr float kWidth = 960.0f;
    static constexpr float kHeight = 756.0f;
    /** Below this component width nothing at all is painted. */
    static constexpr int kMinimumPaintWidth = 100;
    static constexpr int kMaxKnobs = 24;
    /** The help box appears once more than this many milliseconds passed over one target. */
    static constexpr double kHelpDelayMs = 449.0;
    static constexpr float kKnobSearchRadius = 30.0f;
    static constexpr float kHandleRadius = 8.0f;
    static constexpr float kReleaseHandleRadius = 9.0f;

    enum Knob
    {
        waveKnob, octaveKnob, semiKnob, levelKnob, phaseKnob, randKnob,
        voicesKnob, detuneKnob, blendKnob, widthKnob,
        attackKnob, holdKnob, decayKnob, sustainKnob, releaseKnob,
        cutoffKnob, resonanceKnob, driveKnob, mixKnob,
        macro1Knob, macro2Knob, macro3Knob, macro4Knob,
        glideKnob
    };

    /** Hover targets other than knobs (knobs use their ids). */
    enum OtherTarget
    {
        filterToggleTarget = 100, filterTypeTarget, velocityPadTarget, pressurePadTarget, slidePadTarget, panPadTarget
    };

    enum Pad { noPad = -1, pressurePad = 0, slidePad = 1, panPad = 2, velocityPad = 3 };

    enum MenuItem
    {
        initialisePatchItem = 1,
        resetPadsItem = 2,
        firstTuningItem = 100,
        firstModulateByItem = 100,
        nudgeDownItem = 120,
        nudgeUpItem = 121,
        firstAssignItem = 200,
        firstRouteItem = 1000,
        informationItem = 9000
    };

    enum RouteAction
    {
        removeRoute = 1, toggleBipolar = 2, invertDepth = 3, depth25 = 4, depth50 = 5, depth100 = 6, toggleEnabled = 7
    };

    struct RingHandle
    {
        float x = 0.0f, y = 0.0f;
        int route = -1, source = -1;
    };

    /** Where a page's design units land in its component: a uniform scale and the offsets that
        centre the scaled design. Shared by the synth and sampler pages. */
    struct Canvas
    {
        float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;

        /** A design of designWidth x designHeight scaled to fit width x height whole, centred. */
        static Canvas fit (float designWidth, float designHeight, float width, float height) noexcept;
        juce::Point<float> toDesign (juce::Point<float> position) const noexcept;
        juce::Point<float> toComponent (juce::Point<float> design) const noexcept;
    };

    struct HelpText
    {
        juce::String title, description;
    };

    explicit SynthPage (juce::Component& owner);
    ~SynthPage();

    void setSource (BuiltInSynth* synth) noexcept
    {
        source = synth;
        paintRoutesVersion = kUnreadRoutes;
        shownWhole = false;
    }
    BuiltInSynth* getSource() const noexcept { return source; }

    /** Called by the SAMPLER pill. */
    std::function<void()> onShowSampler;
    /** Milliseconds for the help delay; the wall clock unless a test drives it. */
    std::function<double()> clock;
    /** Hands the space bar on to the editor window when the space lock is on; returns its answer.
        The page's component forwards it there by default. */
    std::function<bool (const juce::KeyPress&)> forwardSpace;

    //==============================================================================================
    void paint (juce::Graphics& g, int width, int height);

    /** Mouse positions in component pixels; "right" is the popup button. */
    void mouseMove (juce::Point<float> position);
    void mouseExit();
    void mouseDown (juce::Point<float> position, bool right);
    void mouseDrag (juce::Point<float> position);
    void mouseUp (juce::Point<float> position);
    void mouseDoubleClick (juce::Point<float> position);
    bool keyPressed (const juce::KeyPress& key);

    /** The timer's test: voices sound or a hover help waits. */
    bool wantsTimedRepaint() const noexcept;

    /** What one timer tick repaints, in component pixels (the component's bounds given), and
        nothing when nothing moves. While voices sound: only the parts that move with them (the
        envelope and filter displays, the pads, the knobs whose rings carry a per-voice source's
        live dots), once more after the last voice ends to take their marks away; while a hover
        help waits: its box. A parameter or route that changed without the page's knowing it
        (automation, a lane drawing a macro, a loaded patch) repaints the whole page once. */
    juce::RectangleList<int> takeTimedRepaintArea (juce::Rectangle<int> bounds);

    //==============================================================================================
    static Canvas fitCanvas (float width, float height) noexcept;
    juce::Point<float> toDesign (juce::Point<float> position) const noexcept;
    juce::Point<float> toComponent (juce::Point<float> design) const noexcept;
    const Canvas& getCanvas() const noexcept { return canvas; }

    // Hit areas of the last paint, in design units.
    int getNumKnobs() const noexcept { return numKnobs; }
    juce::Point<float> getKnobCentre (int id) const noexcept { return knobCentres[(size_t) juce::jlimit (0, kMaxKnobs - 1, id)]; }
    const std::vector<RingHandle>& getRingHandles() const noexcept { return ringHandles; }
    /** The route list the last paint drew. */
    const std::vector<SynthModRoute>& getPaintedRoutes() const noexcept { return paintRoutes; }
    juce::Rectangle<float> getMacroGrip (int index) const noexcept { return macroGrips[(size_t) juce::jlimit (0, 3, index)]; }
    juce::Rectangle<float> getPad (int pad) const noexcept { return pads[(size_t) juce::jlimit (0, 3, pad)]; }
    /** The grip of the pressure, slide or velocity pad (the pan pad has none). */
    juce::Rectangle<float> getPadGrip (int pad) const noexcept { return padGrips[(size_t) juce::jlimit (0, 3, pad)]; }
    juce::Rectangle<float> getFilterToggle() const noexcept { return filterToggle; }
    juce::Rectangle<float> getFilterSelector() const noexcept { return filterSelector; }
    juce::Point<float> getReleaseHandle() const noexcept { return releaseHandle; }
    static juce::Rectangle<float> getSynthPill() noexcept   { return { 740.0f, 9.0f, 88.0f, 24.0f }; }
    static juce::Rectangle<float> getSamplerPill() noexcept { return { 828.0f, 9.0f, 88.0f, 24.0f }; }
    static juce::Rectangle<float> getGearButton() noexcept  { return { 924.0f, 10.0f, 22.0f, 22.0f }; }

    /** The registered knob nearest to the point among those closer than 30 units, else -1. */
    int knobAt (juce::Point<float> design) const noexcept;
    int getHoverTarget() const noexcept { return hover.target; }
    int getHoveredSource() const noexcept { return hover.source; }
    int getDraggedKnob() const noexcept { return knobDrag.knob; }
    int getDepthDragRoute() const noexcept { return depthDrag.route; }
    int getGripDragSource() const noexcept { return gripDrag.source; }
    int getPadDrag() const noexcept { return padDrag.pad; }
    bool isDraggingReleaseCurve() const noexcept { return releaseDrag; }

    /** The modulation target a knob stands for, -1 for none. */
    static int targetOfKnob (int knob) noexcept;
    static HelpText helpFor (int target);

    //==============================================================================================
    // Menu answers, by item id. Each does nothing without a synth.
    void performGearItem (int id);
    void performModulateBy (int target, int id);
    void performAssignTo (int source, int id);
    /** A route item (1000 + 10 r + k). The menu was built for the route with this source and
        target at index r: when the list changed under the open menu and index r holds another
        route (or none), the answer is dropped rather than applied to the wrong route. */
    void performRouteItem (int id, int source, int target);

    /** Wraps a menu answer: it runs only while the page still exists, has a synth, and the menu
        was not dismissed (result 0); then the page repaints. */
    std::function<void (int)> menuAnswer (std::function<void (SynthPage&, int)> action);

private:
    struct KnobDrag
    {
        int knob = -1;
        float lastY = 0.0f, startY = 0.0f;
        int startWave = 0, startOctave = 0, startSemitones = 0, startUnison = 1;
    };

    struct DepthDrag
    {
        int route = -1;
        juce::Point<float> press;
        double startDepth = 0.0;
    };

    struct GripDrag
    {
        int source = -1;
        juce::Point<float> point;
    };

    struct PadDrag
    {
        int pad = noPad;
        bool endHandle = false;
    };

    struct Hover
    {
        int target = -1;
        double enteredMs = 0.0;
        int source = -1;
        juce::Point<float> pointer { -1000.0f, -1000.0f };
        bool overGear = false;
    };

    double now() const;
    void repaint();
    void clearHover();
    int routeCount() const;

    // Frame (SynthPage.cpp)
    void paintHeader (juce::Graphics& g);
    void paintGear (juce::Graphics& g);
    void paintCard (juce::Graphics& g, juce::Rectangle<float> card, const juce::String& title, juce::Colour accent,
                    int section);
    void paintFooter (juce::Graphics& g);
    void paintKnob (juce::Graphics& g, float centreX, float rowY, const juce::String& label,
                    const juce::String& valueText, double position);
    /** Draws a knob's rings (only their handles' hit areas when the clip misses them). */
    void paintRings (juce::Graphics& g, int knob, juce::Point<float> centre, float theta, bool drawn);
    void paintAssignmentOverlay (juce::Graphics& g);
    void paintHelp (juce::Graphics& g);
    void paintGrip (juce::Graphics& g, juce::Rectangle<float> grip, bool hot, juce::Colour hotFill);

    // Sections (SynthPageSections.cpp); each returns its contents' height.
    float paintOscillator (juce::Graphics& g, float x, float w, float y);
    float paintUnison (juce::Graphics& g, float x, float w, float y);
    float paintEnvelope (juce::Graphics& g, float x, float w, float y);
    void paintEnvelopeGraph (juce::Graphics& g, juce::Rectangle<float> box);
    float paintFilter (juce::Graphics& g, float x, float w, float y);
    void paintFilterResponse (juce::Graphics& g, juce::Rectangle<float> area, bool on, double drive);
    float paintModulation (juce::Graphics& g, float x, float w, float y);
    void paintPad (juce::Graphics& g, int pad, juce::Rectangle<float> area, float y0);

    // Gestures (SynthPageMouse.cpp)
    void applyPadDrag (juce::Point<float> design);
    void applyKnobDrag (juce::Point<float> design);
    void resetKnob (int knob);
    bool pressRing (int knob, juce::Point<float> design);
    int handleAt (juce::Point<float> design) const;

    // Menus (SynthPageMenus.cpp)
    void showGearMenu();
    void showKnobMenu (int knob);
    void showAssignMenu (int source);
    void showRouteMenu (int route);
    void addRouteItems (juce::PopupMenu& menu, int route);
    void showInformationMenu();
    void showMenu (juce::PopupMenu& menu, std::function<void (SynthPage&, int)> action);

    juce::Component& owner;
    BuiltInSynth* source = nullptr;
    /** The page's still layer at the component's size: the background gradient and, when a synth
        is shown, everything that depends only on the size and the UI scale (card bodies, frames
        and titles, the header's badge and pills, the display boxes, the pads' frames and names,
        the filter selector's box, the knobs' bodies at rest and their tracks). Drawing these anew
        each frame cost most of a repaint. Nothing of the live layer lies under any of them, so
        drawing them first keeps the picture. */
    juce::Image background;
    bool backgroundHasCards = false;
    float backgroundUiScale = 0.0f;
    /** While the still layer is painted: the painters draw only their still parts, and knobs are
        not registered as hit areas. */
    bool paintingStill = false;
    juce::AffineTransform stillTransform;
    /** Under each knob's body, the still layer's pixels before the body was drawn (component
        pixels, from the origin beside it); the hot knobs of a frame are put back from them. */
    std::array<juce::Image, kMaxKnobs> knobPatches;
    std::array<juce::Point<int>, kMaxKnobs> knobPatchOrigins {};
    int stillKnobs = 0;
    std::bitset<kMaxKnobs> restoredKnobs;
    bool isKnobHot (int id, juce::Point<float> centre) const noexcept;
    void paintCardBodies (juce::Graphics& g);
    void paintCards (juce::Graphics& g);
    Canvas canvas;

    /** Which parts of the canvas this paint's clip reaches, probed per cell in component pixels
        before the canvas transform: past it the framework answers only for the bounding box of
        the clip, which for the timer's scattered live regions is nearly the whole page. A painter
        outside the clip keeps its hit areas but draws nothing, so a live repaint costs what it
        shows. */
    static constexpr float kClipCell = 24.0f;
    static constexpr int kClipColumns = 40, kClipRows = 32;
    std::bitset<(size_t) (kClipColumns * kClipRows)> clipCells;
    bool wholeCanvasInClip = true;
    void probeClip (const juce::Graphics& g);
    bool inClip (juce::Rectangle<float> design) const noexcept;
    /** For a part whose drawing stays inside `design`: whether the clip reaches it, and in a
        partial repaint the clip narrowed to it until `part` ends. The framework builds every
        shape's coverage over the bounds of the whole clip and then cuts away what the clip's
        rectangles leave out, which for the timer's scattered regions costs more than the shape:
        narrowed, each shape costs what it covers. */
    bool enterPart (juce::Graphics& g, juce::Rectangle<float> design, std::optional<juce::Graphics::ScopedSaveState>& part) const;

    /** What the page last showed whole, for the timer to notice changes made behind its back. */
    static constexpr int kShownValues = 35;
    using ShownValues = std::array<double, kShownValues>;
    ShownValues readShownValues() const noexcept;
    void noteWholeRepaint();
    ShownValues wholeValues {};
    std::uint64_t wholeRoutesVersion = ~std::uint64_t { 0 };
    bool shownWhole = false;
    std::vector<SynthModRoute> routeProbe;
    bool liveLastTick = false;
    bool helpShown = false;
    juce::Rectangle<float> envelopeDisplay, filterDisplay;
    juce::RectangleList<int> liveArea() const;
    juce::Rectangle<int> toComponentPixels (juce::Rectangle<float> design) const noexcept;

    std::array<juce::Point<float>, kMaxKnobs> knobCentres {};
    int numKnobs = 0;
    juce::Colour knobAccent { 0xFF22C55E };
    std::vector<RingHandle> ringHandles;
    std::array<juce::Rectangle<float>, 4> macroGrips {};
    std::array<juce::Rectangle<float>, 4> pads {};
    std::array<juce::Rectangle<float>, 4> padGrips {};
    juce::Rectangle<float> filterToggle, filterSelector, releaseSegment;
    juce::Point<float> releaseHandle { -100.0f, -100.0f };
    /** The route list as this paint read it, so one frame draws one consistent list. It is read
        again only when the synth's route version moved: steady painting neither copies nor
        allocates it. */
    std::vector<SynthModRoute> paintRoutes;
    static constexpr std::uint64_t kUnreadRoutes = ~std::uint64_t { 0 };
    std::uint64_t paintRoutesVersion = kUnreadRoutes;

    KnobDrag knobDrag;
    DepthDrag depthDrag;
    GripDrag gripDrag;
    PadDrag padDrag;
    bool releaseDrag = false;
    Hover hover;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SynthPage)
    JUCE_DECLARE_NON_COPYABLE (SynthPage)
};
