#pragma once

#include "ui/foundation/LookAndFeels.h"
#include "voice/panel/CurvePad.h"
#include "voice/panel/GlyphButton.h"
#include "voice/panel/TakeDragRow.h"
#include "voice/panel/TriggerPad.h"
#include "voice/panel/VoiceKnob.h"
#include "voice/panel/VoiceLnF.h"
#include "voice/calibration/TriggerTeaching.h"
#include "voice/panel/frame/VoicePanelLayout.h"
#include "voice/panel/paint/VoicePanelPaintKeep.h"
#include "voice/panel/VowelMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class NorvalentoAudioProcessorEditor;

/** The voice window's content: every setting of live voice to MIDI on seven tabs, built fresh
    each time the window opens and after a preset or profile replaced the settings, so that every
    control starts from the current value. It owns nothing that must outlive the window: each
    control reads its setting once and writes it back, engine and recorder settings by atomic
    exchange, the editor's voice state plainly.

    Its files: VoiceSettingsComponent.cpp (construction, the destructor, voice input), and in
    frame/ beside the plain geometry of VoicePanelLayout:
    VoiceSettingsComponentControls.cpp (each tab's controls and their bindings),
    VoiceSettingsComponentTabs.cpp (the tab switch and its helpers) and
    VoiceSettingsComponentLayout.cpp (placing the controls and the height request). Message
    thread only. */
class VoiceSettingsComponent : public juce::Component,
                               public juce::SettableTooltipClient,
                               public juce::FileDragAndDropTarget,
                               public juce::Timer
{
public:
    static constexpr int kWidth = 480, kHeight = 850;
    /** Kept between the panel and the edges of the display's user area, unscaled. */
    static constexpr int kDisplayMargin = 40;
    static constexpr int kTimerHz = 30;
    static constexpr int kNumTabs = voicelayout::kNumTabs;
    static constexpr int kNumRoutes = voicelayout::kNumRoutes;
    static constexpr int kNumTakes = voicelayout::kNumTakes;
    static constexpr int kMaxPads = 8;
    static constexpr juce::uint32 kTabTextOn = 0xffffffff, kTabTextOff = 0xff8b97a8;

    /** uiScale: the effective UI scale; userArea: the primary display's user area, when known. */
    VoiceSettingsComponent (NorvalentoAudioProcessorEditor& editor, float uiScale,
                            std::optional<juce::Rectangle<int>> userArea);
    ~VoiceSettingsComponent() override;

    /** The panel's own scale: the UI scale kept within 0.75..2.5. */
    static float panelScale (float uiScale) noexcept;
    /** 480 x 850 scaled, each at most the user area's less the scaled margin. */
    static juce::Point<int> panelSize (float uiScale, std::optional<juce::Rectangle<int>> userArea) noexcept;

    NorvalentoAudioProcessorEditor& getEditor() const noexcept { return editor; }

    //==============================================================================================
    // Tabs (VoiceSettingsComponentTabs.cpp)

    /** Shows tab 0..6 (CAL, INPUT, TRACK, TUNE, ROUTES, TRIG, OUT), cancels what the tab left
        behind, lays the panel out and repaints. */
    void selectTab (int tab);
    static void setVisibleAll (std::initializer_list<juce::Component*> components, bool visible);
    /** The TUNE tab's Key and Scale choice into the editor's tuning mode and root. */
    void applyTuneKey();
    /** The widest item text of the combo in the panel's 12-point font, + 28; at least minimum. */
    static int widestItemWidth (const juce::ComboBox& combo, int minimum);
    /** A text button's width: its text in the 11-point bold font + scaled(20); at least
        scaled(minimum). */
    int buttonWidthFor (const juce::Button& button, int minimum) const;

    int getCurrentTab() const noexcept { return currentTab; }
    static const char* tabName (int tab) noexcept;

    //==============================================================================================
    // Voice input

    /** Keeps voice input running: nothing while a take or an input runs; otherwise live voice
        through the editor when it is wanted, else the recorder on the current device. */
    void restartVoiceInput();
    /** The MIC / FILE choice: file mode hands the chain to the loaded file. */
    void setInputSource (bool file);
    /** The speaker button's glyph, colour and tooltip from the source's monitor flag. */
    void updateMonitorButton();

    //==============================================================================================
    // Layout (VoiceSettingsComponentLayout.cpp)

    void resized() override;

    //==============================================================================================
    // Painting below and above the children (paint/VoiceSettingsComponentPaint.cpp)

    /** Everything the panel draws below its controls, in a fixed order: the input row and cards,
        the page card and captions, the tab's own drawings, the bus line, grip, gate meter, file
        strip and calibration overlay, then the rules above three controls. */
    void paint (juce::Graphics& g) override;
    /** The route list's scroll fades, over the rows' controls. */
    void paintOverChildren (juce::Graphics& g) override;

    /** The gate meter's bar: `gateMeterRow` less its readout, inset by 2 and 2.5. */
    juce::Rectangle<float> meterBar() const noexcept;
    /** x of a level on the meter's bar, which spans -60..0 dB. */
    float meterX (float db) const noexcept;
    /** A gate's level on the meter: a line and a small flag to its right or left; nothing for a
        gate at or below -59.5 dB. */
    void drawGateMarker (juce::Graphics& g, float gain, juce::Colour colour, bool pointsRight);
    /** The file strip's x of a fraction of the file, and back (the latter within the view). */
    float fileFractionToX (double fraction) const noexcept;
    double fileXToFraction (float x) const noexcept;
    /** Zooms the file strip's view by factor about the fraction under mouseX. */
    void zoomFileView (double factor, float mouseX);
    /** A gate handle dragged on the scope to y: the share of the half height sets NOTE ON (or
        NOTE OFF for a drag begun right of the centre) and its knob. */
    void setGateFromScopeY (float y);
    /** A 1-pixel rule in the current colour 3 above the component, when it is shown and has a size. */
    static void drawRuleAbove (juce::Graphics& g, const juce::Component& component);

    // Set by the mouse handlers, read by the painter.
    bool gripHovered = false;
    /** 0 none, 1 the meter's NOTE ON handle is dragged, 2 its NOTE OFF handle. */
    int gateDragHandle = 0;
    /** The scope drag began right of the scope's centre: it sets NOTE OFF. */
    bool scopeDragRightHalf = false;
    int hoveredRouteRow = -1;

    // Filled by the panel's timer, read by the painter.
    /** The recorder's decaying input peak, linear. */
    float inputLevel = 0.0f;
    /** Ticks left in which the last clip still lights the meter's lamp. */
    int clipHoldTicks = 0;
    /** Ticks in a row in which a running calibration processed no frame. */
    int noInputFrames = 0;
    /** The voice bus watch: the send's counter moves, a send of another version wrote the block,
        another instance reads the bus, and the send's rate (and whether it differs from the host's). */
    bool busAlive = false, busForeignBlock = false, busSecondReader = false, busRateMismatch = false;
    double busStreamRate = 0.0;
    /** Feedback was detected and the voice's output is held. */
    bool feedbackSuppressed = false;
    /** The file strip's window as fractions of the file (start < end) and the peaks of its columns. */
    double fileViewStart = 0.0, fileViewEnd = 1.0;
    std::vector<float> filePeaks;

    /** A detected key: root 0..11 and mode 2 major or 3 minor (the scale box's ids). */
    struct KeyResult
    {
        int root = -1, mode = 0;
        float score = 0.0f;
    };
    std::array<KeyResult, 3> keyResults {};
    int keyResultCount = 0;

    /** The meter's gate handles as last painted, for the mouse. */
    juce::Rectangle<int> gateOnHandleArea, gateOffHandleArea;
    /** The texts, laid-out lines and shapes the painting keeps, so a repaint builds none anew. */
    VoicePanelPaintKeep paintKeep;

    //==============================================================================================
    // Painting the cards and the input row (paint/VoiceCardPainting.cpp)

    /** The dividers, the three cards with their headers, the Audio well and level bar, and the
        Pitch well. */
    void paintCards (juce::Graphics& g);
    /** The MIC / FILE selector and the MONITOR and RECORD switches. */
    void paintInputRow (juce::Graphics& g);
    /** One card's background and header line: the status dot, the title and the value text. */
    void paintCardHeader (juce::Graphics& g, juce::Rectangle<int> card, const juce::String& title,
                          const juce::String& value, bool lit, bool valueHighlighted);
    /** A row of equal segments with one selected, labelled in the row's font. */
    static void paintSegmentedSelector (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String* labels,
                                        int count, int selected, juce::Colour accent);
    /** The newest 0.35 s of input, one column per pixel, dimmed where the note gate was closed,
        with the gate events as markers and the two gate levels as fading lines. */
    void paintWaveform (juce::Graphics& g, juce::Rectangle<float> area);

    /** The divider under the mouse and the one being dragged: 0 or 1, -1 for none. */
    int hoveredDivider = -1, draggedDivider = -1;
    /** The Pitch card trace's centre pitch; -1 until the first voiced frame places it. */
    float pitchCardCentre = -1.0f;
    /** The trace displays add the smoothed pitch. */
    bool showSmoothedPitch = false;
    /** The header values as last shown: a text is rebuilt only when the number it shows moves,
        so the 30 Hz repaint builds no strings. A key of -1 means nothing was shown yet. */
    struct CardValueTexts
    {
        int levelKey = -1, pitchKey = -1;
        juce::String level, pitch;
    };
    CardValueTexts cardValueTexts;
    /** Reused for the waveform's event markers, so a repaint takes no new memory for them. */
    juce::Path gateMarkerPath;

    //==============================================================================================
    // Painting the spectrum, the pitch trace and the pitch wheel (paint/VoiceSpectrumPainting.cpp,
    // paint/VoicePitchPainting.cpp)

    /** Spectrum bars, filter response, cut-off markers and the hovered band's readout; records the
        area in spectrumBounds and rewrites both marker grab zones. */
    void paintSpectrum (juce::Graphics& g, juce::Rectangle<float> area);
    /** The pitch trace over the lanes of the scale: centre is the follow state (below 0: not yet
        placed), moved a little each paint towards the newest voiced column. */
    void paintPitchTrace (juce::Graphics& g, juce::Rectangle<float> area, float spanSemitones, float& centre,
                          bool noteLabels, bool smoothedTrace, bool heldOnly);
    /** The chromatic wheel: the scale's sectors, the needle eased toward the sung pitch class,
        the nearest note and its cents. */
    void paintPitchWheel (juce::Graphics& g, juce::Rectangle<float> area);

    // The displays' own state, touched only by these painters and the panel's mouse handling.
    static constexpr int kSpectrumSamples = 1024, kSpectrumBands = 40, kTraceColumns = 512;
    /** The newest input samples the spectrum shows. */
    std::array<float, kSpectrumSamples> spectrumSamples {};
    /** Each band's level in dB as the hovered readout shows it: follows the bars by 30 % a paint
        and is never reset, so the readout settles instead of flickering. */
    std::array<float, kSpectrumBands> spectrumBandDb {};
    /** The band under the mouse, 0..39; any other value means none. */
    int hoveredBand = -1;
    /** The area of the last painted spectrum, for the hover; empty while the waveform shows. */
    juce::Rectangle<float> spectrumBounds;
    /** The cut-off markers' grab zones, empty while their filter is not shown. */
    juce::Rectangle<int> lowCutMarkerBounds, highCutMarkerBounds;
    /** The raw (0) and smoothed (1) pitch of each column of the trace being painted, -1 for a gap,
        and each column's held note + 1 (0: none). */
    std::array<std::array<float, kTraceColumns>, 2> pitchColumns {};
    std::array<std::uint8_t, kTraceColumns> heldColumns {};
    /** The TUNE page trace's centre pitch (-1 until the first voiced frame) and its span in
        semitones, the page's zoom (3..48). */
    float tunerCentre = -1.0f, tunerSpan = 12.0f;
    /** The wheel needle's eased place in pitch classes 0..12; -1 while no pitch is present. */
    float wheelAngle = -1.0f;
    /** The FFT plan and window, the filter curve and the paths and lists the displays keep
        between paints, made on their first paint so that later paints take no memory. Defined
        with the painters (paint/VoiceDisplayKeep.h); shared, since a shared pointer needs no
        complete type where the panel is destroyed. */
    struct DisplayKeep;
    std::shared_ptr<DisplayKeep> displayKeep;
    int scaled (int length) const noexcept { return voicelayout::scaled (scale, length); }

    //==============================================================================================
    // The CAL page's room for its device line (guided/GuidedMeasurePanel.cpp; the layout's input
    // is filled in frame/VoiceSettingsComponentLayout.cpp)

    /** Whether the CAL page was last laid out with the device line's row. */
    bool calDeviceWarning = false;
    /** On CAL, lays the page out again when the input check starts or stops warning: the line
        gets its row, or gives it back, without waiting for a resize. */
    void followDeviceWarning();

    //==============================================================================================
    // The guided setup's measurements: what a take measures and its readout, the gates, Loudness
    // Range and trusted range from the takes, the PITCH takes' histograms and log, the vowel pass
    // with its score, the input check and the vowel grid (guided/GuidedMeasurePanel.cpp,
    // guided/GuidedVowelMeasure.cpp, guided/VowelGridPainting.cpp; the numbers GUI-free in
    // voice/calibration/GuidedMeasure.h and VowelCapture.h, the engine's shape block read through
    // voice/calibration/SequenceLockRead.h, the grid's geometry in guided/VowelGridLayout.h). The
    // walk's own takes (`recordingStep`, `takeSampleCount`, `takeLevelDb`, guidedTakeLevels ...)
    // are the flow's, above; the PITCH takes' and the vowel pass's state is guidedMeasure()
    // (guided/GuidedMeasureState.h).

    /** Take (step, take)'s level in dB: the room take's mean, any other take's peak, -90 at the
        lowest; -100 without samples. */
    float guidedTakeLevelDb (int step, int take) const;
    /** Take (step, take)'s readout: "no signal", the picked note or refusal, "room -45.0 dB" ... */
    juce::String describeGuidedTake (int step, int take) const;
    /** The summary at the right of a step card. */
    juce::String describeGuidedStep (int step) const;
    /** Applies VOLUME (0: gain trim, gates, Loudness Range, profile, knobs, banner) or PITCH (1:
        the trusted range); any other step does nothing. */
    void setGatesAndRangeFromVoice (int step);
    /** A PITCH take starts (the flow calls it): its histogram cleared, nothing picked, no refusal,
        150 ticks left, the engine's pitch extremes reset. */
    void startPitchTake (int take);
    /** One tick of a recording PITCH take: the engine's extremes taken (and reset) into the take's
        histogram, the live extreme and the ticks left; true when this tick used the last one. */
    bool collectPitchTick (int take);
    /** The stopped PITCH take: the pick, the captured range or the refusal, then the log. */
    void analyzePitchGlide (int take);
    /** Appends one record to "pitch_calib.log" (nothing when it cannot be opened). */
    void writePitchCalibLog();
    /** The vowel pass starts (counting the captures still missing) or stops; the flow's circle,
        REDO and RESET ALL call these. */
    void beginVowelPass();
    void endVowelPass();
    /** One tick of the vowel pass with the take level (linear). */
    void tickVowelCapture (float level);
    /** Capture k is held long enough: stored, rated, and the pass moves on or ends. */
    void completeVowelCapture (int k);
    /** The running sums of the current hold back to nothing (the countdown stays). */
    void resetCaptureStats();
    /** The five vowel templates from the measured captures, applied; score and verdict once all
        ten are measured. */
    void rateVowelCalibration();
    /** "OO low   F1 23%   F2 61%". */
    juce::String describeVowelCapture (int k) const;
    /** Shape registers of the profile's templates with takes and a pitch, 0..10. */
    int countCalibratedVowelPoints() const;
    /** The warning line above the step cards; empty text for none. */
    struct InputCheckLine
    {
        juce::String text;
        juce::Colour colour;
    };
    InputCheckLine checkInputDevice() const;
    /** The VOWELS step's ten circles with names and hints into grid; stores vowelCellBounds.
        Nothing off VOWELS or for an empty grid. */
    void paintVowelGrid (juce::Graphics& g, juce::Rectangle<int> grid);
    /** A click at position on the VOWELS step: true when it chose a vowel cell. */
    bool clickVowelCell (juce::Point<int> position);
    /** Jumps the pass to capture k (starting a pass when none runs). */
    void chooseVowelCapture (int k);
    /** The vowel step's summary line: "F1: 223 - 1008 Hz    F2: ..." with the score. */
    juce::String vowelSummaryLine() const;

    /** The ten vowel cells as last painted, index 2 x vowel + register, for the mouse. */
    std::array<juce::Rectangle<int>, 10> vowelCellBounds;
    /** The pitch log's file; empty for "pitch_calib.log" in the application data folder (tests
        give their own). */
    std::function<juce::File()> pitchCalibLogFile;
    struct GuidedMeasureState;
    /** The PITCH takes' and the vowel pass's state, made on first use; shared, since a shared
        pointer needs no complete type where the panel is destroyed. */
    GuidedMeasureState& guidedMeasure() const;
    mutable std::shared_ptr<GuidedMeasureState> guidedMeasureState;

    //==============================================================================================
    // The TRIG tab: its controls, the pad grid's clicks and the trigger page's painting
    // (trig/VoiceTrigControls.cpp, trig/VoiceTrigPagePainting.cpp; their rules GUI-free in
    // trig/TrigPageRules.h). The controls are declared under "5. Trigger editor" and
    // "6. Guided-setup page"; the pad actions and the bank are the pads' own block's.

    /** The pad editor in line with the selected pad, without notifications; DELETE works only
        with 2 or more pads. */
    void refreshTriggerPads();
    /** "Triggers active" was switched: on rebuilds the bank, off stops the engine's triggers at
        once; the tab is shown again either way. */
    void setTriggersActive (bool on);
    /** A press at pos on the pad grid: the add tile adds a pad, the reject tile a Reject pad and
        a pad's tile selects it. True when a tile took the press. */
    bool clickTriggerTile (juce::Point<int> pos);
    /** The reject tile: a pad named "Reject" of that type, selected, the bank rebuilt. */
    void addRejectTriggerPad();
    /** The TRIG page under its controls: the off notice, or the status box, the pad grid, the
        section cards, the capture halo and the take strip. */
    void paintTriggerTeachingPage (juce::Graphics& g);
    /** The selected pad's take cells as last painted, for the mouse; empty while not shown. */
    std::array<juce::Rectangle<int>, TriggerPad::kMaxTakes> takeCellBounds {};
    /** The off notice's two texts, laid out again only when their box moves. */
    KeptText triggersOffTitle, triggersOffText;

    //==============================================================================================
    // ROUTES: the per-route controls, the destination boxes and the rows' helpers
    // (routes/VoiceRouteControls.cpp; the GUI-free rules in routes/RouteRules.h). The row
    // callbacks are in callbacks/VoiceRouteRowCallbacks.cpp, the row menu in mouse/VoiceRouteMenu.cpp.

    /** Fills one destination box: two headings and ten items, the item of the stored code
        selected without notification (every negative code is "Pressure (Z)", a code off the
        list "CC76"), its tooltip, and a handler that stores the chosen code into target. */
    void buildRouteTargetCombo (juce::ComboBox& combo, std::atomic<int>* target);
    /** The route's description and what the row's dropdown does; the index is clamped to 0..10. */
    juce::String routeRowTooltip (int route) const;
    /** The route's on/off toggle and its engine flag; an index outside 0..9 gives PUNCH's. */
    juce::ToggleButton& routeOnButton (int route) noexcept;
    std::atomic<bool>* routeOnFlag (int route) noexcept;
    /** The selected route has a row; the selected route is JAW or TONGUE (the layout reads both). */
    bool isSelectedRouteActive() const;
    bool isSelectedRouteFormant() const noexcept;

    //==============================================================================================
    // OUT: how the voice leaves as MIDI (out/VoiceOutControls.cpp; its rules, GUI-free, in
    // out/OutControlRules.h). The controls are declared under "14. Expression and output" and
    // "16. OUT and strip controls"; buildOutControls is declared with the other tabs' builders.

    /** The "Notes" box's choice: bend policy and flat notes follow it, "Switch at" and "Timing"
        work only for plain notes, and plain notes that were free get a grid and a threshold. */
    void applyPitchMode();

    //==============================================================================================
    // The guided setup's walk: its buttons, the per-tick bookkeeping of a take and the CAL page
    // (guided/GuidedSetupFlow.cpp, guided/GuidedSetupPage.cpp; the step table, texts and
    // decisions GUI-free in voice/calibration/GuidedSetup.h). Fields declared elsewhere in this
    // class and used as the walk's: `guidedMode`, `guidedStep` (the expanded card),
    // `guidedCurrentTake` (each step's expanded take), `guidedStatusTexts` (the take readouts,
    // step * 6 + take), `takeMeasurements` (the takes' level histories, kGuidedHistory a take in
    // the same order), `capturing` (a guided take records: the mouse and the tab switch read it),
    // `captureTurnedVoiceOn` (the walk switched voice input on), `startGuidedButton`,
    // `resetCalibrationButton`, `resetAllButton`, and the circles `takeRecordButtons` /
    // `takeRedoButtons`, circle firstTakeOfStep (step) + take. The pitch take's and the vowel
    // pass's own state belong to the measurements.

    static constexpr int kGuidedTakeSlots = 6, kGuidedHistory = 110;
    /** Wires the walk's buttons and fills the walk from the profile (the CAL controls call it). */
    void buildGuidedSetupControls();
    /** The walk's state from the editor's profile: complete steps, readouts, the expanded card. */
    void syncGuidedSetupFromProfile();
    /** START GUIDED SETUP / EXIT. */
    void toggleGuidedMode();
    /** A take circle of the expanded step: starts take `take`, or stops and judges it when it
        is the one recording. */
    void toggleGuidedTake (int take);
    /** REDO of take `take` of the expanded step. */
    void redoGuidedTake (int take);
    /** "RESET ALL": a fresh vowel pass; nothing else is touched. */
    void wipeVowelTakes();
    /** Applies the expanded step when it is complete and moves on; true when it moved on. */
    bool finishGuidedSetup();
    /** RESET: every measurement cleared, the profile a fresh one, saved profiles untouched. */
    void resetCalibration();
    /** The expanded take's circle and REDO: shown, labelled and coloured. */
    void updateGuidedStepButtons();
    /** One timer tick of a recording take with the recorder's input peak (linear); true when a
        PITCH take ran out its time and was stopped in this tick (the tick ends there). */
    bool tickGuidedSetup (float level);
    /** The CAL page's header, device line, step cards and take rows. */
    void paintGuidedSetupPage (juce::Graphics& g);
    /** Voice input on for a take when it was off; off again only when a take switched it on. */
    void claimGuidedVoiceInput();
    void releaseGuidedVoiceInput();
    /** A take circle (0..5, as the layout places them) was clicked. */
    void guidedCircleClicked (int circle);
    /** Take (step, take)'s stored levels, kGuidedHistory of them, takeSampleCount filled. */
    float* guidedTakeLevels (int step, int take) noexcept;
    const float* guidedTakeLevels (int step, int take) const noexcept;
    /** Take (step, take)'s readout text. */
    juce::String& guidedTakeResult (int step, int take) noexcept;

    /** The take being recorded, -1 for none (both together). */
    int recordingStep = -1, recordingTake = -1;
    /** Per step and take: the stored level count (up to kGuidedHistory), finished with at least
        one sample, and the level in dB it stopped with (VOLUME: room, quiet, loud). */
    std::array<std::array<int, kGuidedTakeSlots>, 3> takeSampleCount {};
    std::array<std::array<bool, kGuidedTakeSlots>, 3> takeDone {};
    std::array<std::array<float, kGuidedTakeSlots>, 3> takeLevelDb {};
    /** The step was already complete when the current take started: a redo. */
    bool stepWasComplete = false;
    /** The page's texts, kept from paint to paint (guided/GuidedPageKeep.h). */
    struct GuidedPageKeep;
    std::shared_ptr<GuidedPageKeep> guidedPageKeep;

    //==============================================================================================
    // Trigger pads, kits on disk, the trigger bank and the pads' samples
    // (trig/TriggerPadActions.cpp, trig/TriggerKitFlows.cpp; GUI-free in
    // voice/calibration/TriggerKit.h, TriggerKitSamples.h and TriggerBank.h). The pad list,
    // `selectedPadIndex`, `kitLabel` and `kitChooser` are declared under "4. Trigger pads" and
    // "5. Trigger editor".

    /** The selected pad: none without pads, the first for a negative index, else the pad at
        min(index, count - 1). */
    TriggerPad* selectedTriggerPad() noexcept;
    int selectedTriggerPadIndex() const noexcept;
    /** "+ TRIGGER": with 8 pads nothing; else "Trigger <count>" on note 38, selected. */
    void addTriggerPad();
    /** "DELETE": with fewer than 2 pads nothing; else the selected pad goes, the later ones move
        down, and the bank and the sample slots from its index on follow them. */
    void deleteTriggerPad();
    /** "CLEAR": the selected pad forgets its takes (name, note, type, guard and sample stay). */
    void clearTriggerPad();
    /** The note combo's item id (note + 1) into the selected pad. */
    void setTriggerPadNote (int itemId);
    /** The type combo's item id (type + 1): a changed type takes its default guard (not for
        Auto), shows it on GUARD and rebuilds the bank; the same type again does nothing. */
    void setTriggerPadType (int itemId);
    /** The pads into the engine's trigger bank; `triggersActive` follows the switch and the pads. */
    void rebuildTriggerBank();
    /** Decodes path (at most 4 s, 1 or 2 channels) at the processor's rate into pad padIndex's
        playback slot min(padIndex, 7); the pad's samplePath is the caller's. Nothing for an index
        outside the list or a file that does not decode. */
    void loadTriggerSample (int padIndex, const juce::String& path);
    /** The same with the pad's own samplePath. */
    void loadTriggerSample (int padIndex);
    /** Slots first .. 7 in line with the pads from first on: each pad's sample again, or an empty
        slot for a pad without one (or without a pad), its voices stopped. */
    void reloadTriggerSlotsFrom (int first);
    /** The kit name ("Unsaved kit" unless currentKitFile is an existing file), without notification. */
    void updateKitLabel();
    /** A kit file replaces the pads; a file that does not read says why on a banner and changes
        nothing. */
    void loadKit (const juce::File& file);
    /** "SAVE KIT": into currentKitFile when its folder exists, else as a new kit. */
    void saveKit();
    void chooseKitFileToSave();
    /** The save chooser's answer: written as <name>.nvkit, after asking when that differs from
        the chosen name and already exists. */
    void saveKitAs (const juce::File& chosen);
    void chooseKitFileToLoad();
    /** Writes the pads to target safely; a failure says so on a banner. True when written. */
    bool writeKitTo (const juce::File& target);

    /** The open kit, empty when none. */
    juce::File currentKitFile;
    /** Shown instead of launching a kit chooser (save?, title, start file, pattern, answer);
        tests keep the answer and give it themselves. */
    std::function<void (bool, const juce::String&, const juce::File&, const juce::String&,
                        std::function<void (const juce::File&)>)> presentKitChooser;
    /** Asks before a file is replaced (title, message, answer); tests answer it themselves. */
    std::function<void (const juce::String&, const juce::String&, std::function<void (bool)>)> presentKitConfirm;
    /** The rate take audio and samples are held at: the processor's, 44100 when it has none;
        tests set their own. */
    std::function<double()> triggerSampleRateSource;

    //==============================================================================================
    // Trigger teaching and the trigger page's live diagnostics: capture arming, the takes a pad
    // learns, the GUARD measured from two fast hits, and the tick's hit flash, capture pulse and
    // last-hit readout with its hint and log (trig/TriggerTeachCapture.cpp,
    // trig/TriggerTeachTakes.cpp, trig/TriggerDiagTick.cpp; GUI-free in
    // voice/calibration/TriggerTeaching.h, TriggerDiagnostics.h and TriggerDiagnosticsLog.h).
    // `captureArmed`, `captureSwitchedVoiceOn` and the capture button are declared under
    // "6. Guided-setup page".

    /** The capture button's click: arms capture (switching voice input on when it was off) or
        disarms it (switching off what arming switched on). */
    void toggleTriggerCapture();
    void armTriggerCapture();
    /** Ends capture at once: the engine stops teaching. restoreVoice: voice input switched on for
        the capture goes off again ("Triggers active" going off passes false and leaves it). */
    void disarmTriggerCapture (bool restoreVoice = true);
    /** A take cell's click (not the right button) on take k of the selected pad: the next hit
        replaces just that take; capture is armed for it. */
    void redoTriggerTake (int take);
    /** A press on the take strip: true when a take cell of the selected pad took it. */
    bool clickTriggerTakeCell (const juce::MouseEvent& e);
    /** The capture button's glyph, colour and tooltip from `captureArmed`. */
    void updateCaptureButton();
    /** One teaching record of the engine, when there is a new one, into the selected pad. */
    void processTeachingTake();
    /** Lets the held-back take and a pending redo go once the selected pad is another one. */
    void followTeachingSelection();
    /** The recorder's recent half second, trimmed, as take take's audio. */
    void captureTakeAudio (TriggerPad& pad, int take);
    /** The GUARD knob's right-click: its one-item menu, answered by armGuardLearn. */
    void showGuardLearnMenu();
    /** A right-click on the GUARD knob (from the knob or the panel): true when it opened the menu. */
    bool clickGuardKnob (const juce::MouseEvent& e);
    /** Hooks the GUARD knob's right-click; called once, where the knob is built. */
    void listenForGuardMenu();
    /** The menu's answer: 1 starts measuring the two fastest hits. */
    void armGuardLearn (int result);
    /** The engine's GUARD measurement, when one came: the selected pad's guard and the banner. */
    void completeGuardLearn();
    /** Tick steps: the hit flash; the engine's teaching flag (and the capture button, which a
        tab switch may have disarmed); the capture pulse, the GUARD result, the last hit's readout
        and the teaching take. */
    void checkTriggerHitFlash();
    void followTeachingFlag();
    void runTriggerDiagnostics();
    /** A newer hit snapshot, when the engine has one: the readout, the hint and a log line. */
    void readLastHit();
    /** The panel goes (the destructor calls it): the engine stops teaching, and voice input
        switched on for capturing goes off again. */
    void releaseTriggerCapture();

    /** The take the next hit replaces; -1 adds a new take. */
    int replaceTakeIndex = -1;
    /** The engine's teaching record last consumed (its publication count). */
    std::uint32_t lastTeachSeq = 0;
    /** The last hit that did not match, and the pad selection it was held back for: it is let go
        when the selection changes, so it never becomes a variant of another pad. */
    triggerteaching::HeldBackTake heldBackTake;
    bool heldBackValid = false;
    int teachingPadIndex = -1, teachingPadCount = -1, teachingPadTakes = -1;
    /** The engine's hit counter seen last (-1 before the first tick), the pad that fired and the
        ticks its flash has left. */
    int lastHitCount = -1, hitFlashPad = -1, hitFlashTicks = 0;
    /** The last hit snapshot read (its publication count). */
    std::uint32_t lastHitVersion = 0;
    /** The last decided hit's figures and what to do about it (empty for nothing). */
    juce::String lastHitReadout, lastHitHint;
    /** The capture highlight's phase, radians 0..2π. */
    float capturePulsePhase = 0.0f;
    struct GuardKnobClick;
    std::shared_ptr<GuardKnobClick> guardKnobClick;
    /** SAVE KIT's right-click asks for a new kit name; the button's own click that follows it is
        then not a save. */
    struct SaveKitRightClick;
    std::shared_ptr<juce::MouseListener> saveKitRightClick;
    bool saveKitRightClicked = false;

    //==============================================================================================
    // The round-trip latency test (input/VoiceLatencyFlow.cpp, over the GUI-free state machine in
    // voice/calibration/LatencyTest.h). The button, its status line and `latencyStage` are declared
    // elsewhere in this class; the stage follows the test after every step.

    /** "Measure round-trip (beep)": keeps voice input running, then starts the test (or says that
        no input runs). */
    void startLatencyTest();
    /** One step of the test; the tick calls it while the stage is not 0. */
    void runLatencyTest();
    /** Ends the test: title in the status line and on the roll's banner with subtitle, the
        borrowed sensitivity given back. */
    void finishLatencyTest (const juce::String& title, const juce::String& subtitle);
    /** The panel goes (the destructor calls it): a running test stops and gives the sensitivity
        back unless a preset applied meanwhile set its own. A beep's note still ends on time. */
    void releaseLatencyTest();
    /** The test and its wiring to the processor, the recorder and the engine, made on the first
        start; shared, since a shared pointer needs no complete type where the panel is destroyed. */
    struct LatencyFlow;
    std::shared_ptr<LatencyFlow> latencyFlow;

    //==============================================================================================
    // Key detection, correction presets and the TUNE tab's controls (tune/VoiceTuneControls.cpp,
    // tune/VoiceKeyDetection.cpp; the rules in tune/TuneControlRules.h and, GUI-free,
    // calibration/KeyDetection.h and calibration/CorrectionPresets.h). The counts and results are
    // the fields keyListening .. keyResultCount declared elsewhere in this class.

    /** DETECT: starts listening (switching voice input on when it was off) or stops and names
        the keys; repaints. */
    void toggleKeyDetect();
    /** Ranks the keys from the counts into keyResults. */
    void detectKeyFromNotes();
    /** Result row's key ("A minor"); empty for a row outside the results. */
    juce::String formatDetectedKey (int row) const;
    /** A click on result row: the key and scale boxes select its key, notifying; nothing for a
        row outside the results. */
    void applyDetectedKey (int row);
    /** The correction preset box's choice sets the five correction knobs, notifying. */
    void applyCorrectionPreset();
    /** Clears the preset box (without notification) once a knob left the chosen preset. */
    void clearPresetIfKnobsMoved();
    /** The tick's share of tuning: the preset check on TUNE, the key counting while listening. */
    void followTuning (int tab);
    /** One listening tick with the note the engine holds (-1 none) and its raw pitch. */
    void countKeyTick (int heldNote, float rawPitch);
    /** Voice input that key detection switched on goes off again (the destructor calls it). */
    void releaseKeyDetectClaim();
    /** The held-note watch of the key counting: the note seen last tick and for how many ticks. */
    int keyLastHeldNote = -1, keyStableTicks = 0;
    /** Key detection switched voice input on and must switch it off again. */
    bool keyDetectTurnedVoiceOn = false;

    //==============================================================================================
    // The CALIBRATE card and the calibration poll (cal/VoiceCalibratePoll.cpp; its texts and the
    // watch over a run in cal/CalibrateCardText.h). The stall count is `noInputFrames` above.

    /** The tick's calibration step: counts still ticks, takes a finished profile over (applied,
        saved, named, listed) and keeps the card's texts current during a run and once after it. */
    void pollCalibration();
    /** The card's button ("CANCEL" during a run, else "CALIBRATE") and its status line: the step,
        "No input - check the mic below" after seven still ticks, or the profile's formant span. */
    void refreshCalibrateCard();
    /** low-high in whole Hz, each truncated toward zero. */
    static juce::String formatHzSpan (float low, float high);
    /** The watch and the key of the step text last shown, made on the first poll or refresh;
        shared, since a shared pointer needs no complete type where the panel is destroyed. */
    struct CalibrateCardKeep;
    std::shared_ptr<CalibrateCardKeep> calibrateCardKeep;
    CalibrateCardKeep& calibrateCard();

    //==============================================================================================
    // CAL: the profile box, the profile library's buttons and the measuring calibration's button
    // (cal/VoiceCalControls.cpp; the list's rules in cal/ProfileListRules.h, the library itself in
    // voice/calibration/VoiceProfileLibrary.h). The controls are declared under "13. Calibration".

    /** Lists the library again into savedProfileNames and fills the profile box with the typical
        voices (ids 1..5) and the library's names (100 + index); selects the current profile's
        entry and shows its name, all without notification. */
    void refreshProfileList();
    /** The profile box's choice: a library entry is loaded (a file that fails to read says so,
        and the box goes back to the current profile), a typical voice replaces the profile; then
        the knobs and the card show what it set. */
    void chooseProfile (int id);
    /** "SAVE AS": the "Save calibration" chooser in the profile folder, named after the profile. */
    void saveCalibrationProfile();
    /** The chooser's answer: the chosen name (without its folder or extension) saved into the
        library, or "Not saved" for none; a failed write says so. */
    void takeSaveCalibrationChoice (const juce::File& chosen);
    /** "DEL": deletes the selected library entry's file (a typical voice: nothing), then lists
        the library again. */
    void deleteSelectedProfile();
    /** "SCAN": lists the library again. */
    void scanProfiles();
    /** "CALIBRATE VOICE": cancels a running calibration, else starts a fresh one with voice
        input running. */
    void toggleVoiceCalibration();

    /** The open "Save calibration" chooser, until the next SAVE AS or the panel's end. */
    std::unique_ptr<juce::FileChooser> profileChooser;
    /** Shown instead of launching the chooser (title, the file it starts on, the answer); tests
        keep the answer and give it themselves. */
    std::function<void (const juce::String&, const juce::File&, std::function<void (const juce::File&)>)> presentProfileChooser;

    //==============================================================================================
    // The audio-file feed: the MIC / FILE source, drops, the chooser, the background load and the
    // pitch range a loaded file gives (input/VoiceInputSource.cpp, input/VoiceFileFeed.cpp; the
    // rules in input/FileRangeRule.h). setInputSource, updateMonitorButton and the drag-and-drop
    // overrides are declared above.

    /** Opens the audio-file chooser, replacing one still open; its answer goes to
        takeChosenAudioFile while the panel lives. */
    void openAudioFileChooser();
    /** The chooser's answer: nothing for no file or a folder, else loadInputFile. */
    void takeChosenAudioFile (const juce::File& chosen);
    /** Starts decoding an accepted audio file into the recorder in the background; other paths
        change nothing. */
    void loadInputFile (const juce::String& path);
    /** The load's answer: a loaded file becomes the chain's input and its range is scanned; a
        failure says why, the previous file staying loaded. */
    void inputFileLoaded (const juce::String& path, bool ok, const juce::String& error);
    /** Asks the recorder for the loaded file's frames; while it is busy or has none, asks again
        kRangeRetryMs later, up to attempt kRangeLastAttempt (nine requests in all). */
    void analyseFileForRange (int attempt);
    /** A trusted range taken from a file: into the engine and the profile, and said on the roll. */
    void applyFileRange (float low, float high);
    /** A drop at (x, y) on the TRIG page: true when a trigger pad took the file as its sample. */
    bool dropOnTriggerPad (const juce::String& path, int x, int y);
    static constexpr int kRangeAnalysisBlock = 256, kRangeRetryMs = 900, kRangeLastAttempt = 8;
    /** The open chooser, at most one. */
    std::unique_ptr<juce::FileChooser> audioFileChooser;

    //==============================================================================================
    // The 30 Hz tick (tick/VoiceSettingsComponentTick.cpp, over tick/VoicePanelTick.h and its
    // maths in tick/VoiceTickMaths.h)

    /** One tick: runs the panel's VoicePanelTick and hands its readouts to the fields above. */
    void runPanelTick();
    /** Rebuilds the Note Entry combo's tooltip from its selection (the tick calls it whenever the
        selection moved). */
    void refreshNoteEntryTooltip();
    /** The level meter's peak hold, linear, and the ticks since it was last raised. */
    float inputPeakHold = 0.0f;
    int peakHoldTicks = 0;
    /** The Note Entry id whose tooltip is shown; 0 before the first. */
    int noteEntryTooltipId = 0;
    /** The milliseconds the tick goes by; empty for the system's counter (tests drive their own). */
    std::function<juce::uint32()> tickMilliseconds;
    /** The tick's state and its wiring to this panel, made on the first tick; shared, since a
        shared pointer needs no complete type where the panel is destroyed. */
    struct TickBinding;
    std::shared_ptr<TickBinding> tickBinding;

    //==============================================================================================
    // Mouse handling on the painted controls, the MONITOR / RECORD output matrix and the route row
    // menu (mouse/VoiceSettingsComponentMouse.cpp, mouse/VoiceRouteMenu.cpp; their arithmetic in
    // mouse/PanelMouseMaths.h)

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The engine's suppress flags from the MONITOR row, voice input and key detection, and the
        MONITOR toggles from the row, without notification. */
    void applyMonitorMatrix();
    /** The MONITOR (monitorRow) or RECORD row's menu answered 1 Notes, 2 Expression or 3 Trigger
        hits: that flag flips; anything else changes nothing. */
    void applyMonitorMenuChoice (bool monitorRow, int result);
    /** The row's three output kinds, ticked as set, under area (panel coordinates). */
    void showOutputMatrixMenu (bool monitorRow, juce::Rectangle<int> area);
    /** The menu of the route row position row shows, at its menu zone. */
    void showRouteMenu (int row);
    /** The row menu's answer for row, opened on route: nothing unless that row still shows that
        route. */
    void applyRouteMenuChoice (int row, int route, int result);
    /** Shows menu at target (panel coordinates) and hands its result to done; presentMenu, when
        set, shows it instead (tests keep the callback and answer it themselves). */
    void openPanelMenu (const juce::PopupMenu& menu, juce::Rectangle<int> target, std::function<void (int)> done);
    std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>)> presentMenu;

    /** CAL: the step card under the mouse (never the open one), -1 none. */
    int hoveredGuidedStep = -1;
    /** 0 none, 1 the spectrum's LOW CUT marker is dragged, 2 its HIGH CUT marker. */
    int filterDragHandle = 0;
    /** Where a divider drag began (screen x) and the two weights beside it then. */
    int dividerDragStartX = 0;
    std::array<float, 2> dividerDragStartWeights {};
    /** Where a grip drag began (screen y) and the strip's extra height then. */
    int gripDragStartY = 0, gripDragStartExtra = 0;
    /** A left drag on the scope sets a gate level. */
    bool scopeGateDragging = false;
    /** The file strip's gestures: seek (left), region (right), pan (middle); and a middle drag on
        the scope scrubbing the file. */
    bool fileSeekDragging = false, fileRegionDragging = false, filePanDragging = false, fileScrubbing = false;
    float filePressX = 0.0f, filePanLastX = 0.0f, fileScrubLastX = 0.0f;
    double fileRegionAnchor = 0.0;

    //==============================================================================================
    // Control callbacks: the route rows, the route test value, the profile box and the trigger
    // sample chooser (callbacks/VoiceRouteRowCallbacks.cpp, callbacks/VoicePanelCallbacks.cpp;
    // their rules in callbacks/PanelCallbackRules.h)

    /** Every row control in line with the editor's routeSlots and the current tab. */
    void refreshRouteRows();
    /** Shows the selected route's curve pad, SMOOTH knob and extras (on ROUTES, when the route has
        a row) and hides every other route's. */
    void refreshRouteDetail();
    /** The rows' "Learn" buttons: shown for a destination a synth can learn, "Sweeping" on the
        swept route. */
    void refreshLearnButtons();
    /** Switches a route on or off; an index outside 0..9 addresses PUNCH. */
    void setRouteEnabled (int route, bool on);
    /** The route sends a global CC other than pan, which a synth's MIDI Learn can bind. */
    bool routeCanLearn (int route) const;
    /** Sends the route's destination once with value 0..1 through the message thread's live ring. */
    void sendRouteTestValue (int route, float value);
    /** Row position row's source box chose item id: the row shows that route; a row that showed
        it takes the row's old one. */
    void chooseRouteSource (int row, int id);
    /** "+ ADD ROUTE": a menu of the routes without a row; a choice (route + 1) goes to addRouteRow. */
    void showAddRouteMenu();
    void addRouteRow (int itemId);
    /** Row position row's "Learn": sweeps the row's route, or stops the sweep when it already runs. */
    void toggleRouteSweep (int row);
    /** After a profile was chosen: the name field, the gates, the loudness range and GAIN show
        what it set, without notifications. */
    void showProfileSettings();
    /** The sample button's chooser, and its answer: an existing file becomes the selected pad's
        sample path; false when nothing changed. */
    void chooseTriggerSample();
    bool takeTriggerSample (const juce::File& chosen);

    /** The UI scale each layout pass follows; the settings' by default. */
    std::function<float()> uiScaleSource;
    /** Posts a call to the message thread; tests replace it to run posted calls themselves. */
    std::function<void (std::function<void()>)> postAsync;
    /** Moves a take file to the system's trash; tests replace it so nothing leaves their folder. */
    std::function<bool (const juce::File&)> moveTakeToTrash;

    // juce::FileDragAndDropTarget: an audio file dropped on the panel becomes the voice input.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================================
    // State: public so that its owner's tests and the later parts of the panel can reach it.

    // 1. Guided setup
    int guidedStep = -1;
    std::array<juce::String, 18> guidedStatusTexts;
    std::array<int, 3> guidedCurrentTake {};

    // 2. Two action buttons
    juce::TextButton resetCalibrationButton { "RESET" }, clearTakesButton { "CLEAR" };

    // 3. Guided take circles
    std::array<juce::TextButton, kNumTakes> takeRecordButtons, takeRedoButtons;
    int selectedGuidedTake = -1;
    std::vector<float> takeMeasurements;

    // 4. Trigger pads
    std::vector<TriggerPad> triggerPads;
    int selectedPadIndex = 0;

    // 5. Trigger editor
    juce::Label kitLabel;
    juce::TextEditor padNameEditor;
    juce::ComboBox padNoteCombo;
    juce::ToggleButton velocityFromHitToggle { "Velocity from hit" };
    juce::ComboBox padTypeCombo;
    juce::ToggleButton cutSelfToggle { "Cut self" };
    juce::Label triggerInputLabel, triggerOutputLabel;
    juce::TextButton addTriggerButton { "+ TRIGGER" }, deleteTriggerButton { "DELETE" }, sampleButton { "SMP" },
        saveKitButton { "SAVE KIT" }, loadKitButton { "LOAD KIT" };
    std::unique_ptr<juce::FileChooser> sampleChooser, kitChooser;
    juce::TextButton resetAllButton { "RESET ALL" };
    VoiceKnob guardKnob { "GUARD" };
    juce::ComboBox trigWaitCombo;

    // 6. Guided-setup page
    juce::TextButton startGuidedButton { "START GUIDED SETUP" };
    bool guidedMode = false;
    juce::ToggleButton triggersActiveToggle { "Triggers active" };
    juce::TextButton captureButton;
    bool captureArmed = false;
    bool captureSwitchedVoiceOn = false;
    std::array<bool, 10> vowelCaptured {};
    std::array<float, 10> vowelCaptureValues {};
    /** The pending guided capture (take slot and pad, -1 when none) and whether it records now. */
    int pendingCaptureTake = -1, pendingCapturePad = -1;
    bool capturing = false;
    /** Voice input was off and the panel switched it on for a capture. */
    bool captureTurnedVoiceOn = false;

    // 7. Frame
    float scale = 1.0f;
    NorvalentoAudioProcessorEditor& editor;
    VoiceLnF lnf;
    juce::TooltipWindow tooltipWindow { nullptr, 500 };
    int currentTab = voicelayout::kCal;
    std::array<juce::TextButton, kNumTabs> tabButtons;

    // 8. Header cards
    voicelayout::Frame frame;
    juce::Label fixLabel;
    juce::TextButton fixButton { "FIX" };
    float clipFixDb = 0.0f;
    int clipAdviceTicks = 0;
    juce::TextButton waveButton { "WAVE" }, freqButton { "FREQ" }, rollButton { "ROLL" }, wheelButton { "WHEEL" };
    bool showSpectrum = false, showPitchWheel = false;

    // 9. Route rows
    std::array<juce::ComboBox, kNumRoutes> routeSourceCombos;
    std::array<juce::TextButton, kNumRoutes> routeLearnButtons;
    int routeSweepIndex = -1;
    float routeSweepPhase = 0.0f;
    juce::TextButton addRouteButton { "+ ADD ROUTE" };
    int selectedRoute = 0;
    int routeListScroll = 0;

    // 10. INPUT chain
    juce::ToggleButton autoGainToggle { "Auto-Gain (normalize your loudest to -1 dB)" };
    juce::Label gainLabel, lowCutLabel, highCutLabel;
    VoiceKnob gainKnob { "GAIN" }, lowCutKnob { "LOW CUT" }, highCutKnob { "HIGH CUT" };
    CurvePad inputPad;
    juce::ComboBox curvePresetCombo;
    float manualGainShadow = 0.0f;

    // 11. Detection and tuning
    juce::Label gateOnLabel, gateOffLabel, clarityLabel, breathLabel, velWindowLabel, splitLabel, releaseLabel,
        autoTuneLabel, retuneLabel, flexLabel, humanizeLabel, levelWinLabel, dynamicsLabel, hiddenCaptionLabel,
        noteEntryLabel, styleLabel, keyLabel, presetLabel, tuneBindLabel, emptySectionLabel;
    VoiceKnob noteOnKnob { "NOTE ON" }, noteOffKnob { "NOTE OFF" }, clarityKnob { "CLARITY" }, breathKnob { "BREATH" },
        velWinKnob { "VEL WIN" }, splitKnob { "SPLIT" }, releaseKnob { "RELEASE" }, autoTuneKnob { "AUTO-TUNE" },
        retuneKnob { "RETUNE" }, lowKnob { "LOW" }, highKnob { "HIGH" };
    juce::ComboBox noteEntryCombo;
    juce::Label octaveLabel, semitoneLabel;
    juce::Slider octaveSlider, semitoneSlider;
    juce::ComboBox tuneBindCombo;
    juce::TextButton tuneBindLearnButton { "Learn" };
    juce::ComboBox styleCombo;
    VoiceKnob flexKnob { "FLEX" }, humanizeKnob { "HUMANIZE" }, pitchSmoothKnob { "SMOOTH" };
    juce::ComboBox keyCombo, scaleCombo;
    juce::TextButton detectButton { "DETECT" };
    bool keyListening = false;
    std::array<double, 12> keyHistogram {};
    int keyFramesCounted = 0, keyNotesHeard = 0, keyFirstPitchClass = -1, keyLastPitchClass = -1;
    juce::ComboBox correctionPresetCombo, voicePresetCombo;
    juce::Array<juce::File> voicePresetFiles;
    juce::TextButton savePresetButton { "SAVE" };

    // 12. Route switches
    std::array<juce::ToggleButton, kNumRoutes> routeToggles;
    juce::ToggleButton invertCcToggle { "Invert CC" }, holdConsonantsToggle { "Hold notes through consonants" },
        voicelessToggle { "Voiceless sounds start notes" }, fourteenBitToggle { "14-bit CCs (MSB+LSB pairs)" };
    std::array<juce::ComboBox, kNumRoutes> routeTargetCombos;

    // 13. Calibration
    juce::TextButton calibrateButton { "CALIBRATE VOICE" };
    juce::Label profileHint;
    juce::ComboBox profileCombo;
    juce::TextEditor profileNameEditor;
    juce::TextButton saveAsButton { "SAVE AS" }, delProfileButton { "DEL" };
    juce::StringArray savedProfileNames;

    // 14. Expression and output
    juce::Label lockLabel;
    VoiceKnob lockKnob { "LOCK" };
    juce::ComboBox busCombo;
    VoiceKnob dynamicsKnob { "DYNAMICS" }, quietKnob { "QUIET" }, fullKnob { "FULL" }, averagingKnob { "AVERAGING" };
    VoiceStyleLnF::ModalBtnLF greenButtonLnF { juce::Colour (0xff4ade80), true },
        greyButtonLnF { juce::Colour (0xff94a3b8), false }, redButtonLnF { juce::Colour (0xffef4444), true };
    VoiceStyleLnF::LinkLnF linkLnF;
    juce::ToggleButton gateLinkToggle, anchorQuietToggle;
    std::array<juce::ToggleButton, 3> recordToggles, monitorToggles;
    juce::Label monitorLabel, recordLabel;
    juce::ToggleButton liveTraceToggle { "Live trace" }, polishToggle { "Polish printed notes" };
    juce::Label printDetailLabel;
    juce::ComboBox printDetailCombo;
    std::array<juce::ComboBox, kNumRoutes> routeRateCombos;
    juce::ComboBox allRoutesRateCombo;
    juce::TextEditor formantScaleEditor;

    // 15. Route widgets
    std::array<juce::Label, kNumRoutes> routeSmoothLabels;
    juce::Label sendLabel;
    juce::Slider sendSlider;
    std::array<VoiceKnob, kNumRoutes> routeSmoothKnobs { VoiceKnob ("SMOOTH"), VoiceKnob ("SMOOTH"), VoiceKnob ("SMOOTH"),
                                                         VoiceKnob ("SMOOTH"), VoiceKnob ("SMOOTH"), VoiceKnob ("SMOOTH"),
                                                         VoiceKnob ("SMOOTH"), VoiceKnob ("SMOOTH"), VoiceKnob ("SMOOTH"),
                                                         VoiceKnob ("SMOOTH"), VoiceKnob ("DECAY") };
    juce::Label vowelLabel;
    VoiceKnob vowelKnob { "VOWEL" };
    std::array<CurvePad, kNumRoutes> routePads;
    std::unique_ptr<VowelMap> routesVowelMap, cardVowelMap;

    // 16. OUT and strip controls
    juce::ToggleButton unshownNoteToggle, livePreviewToggle { "Live preview WITHOUT recording" },
        spectrogramToggle { "Record spectrogram overlay" }, flatNotesToggle { "Standard MIDI notes (no bends)" },
        recordOnPlayToggle { "Record takes on Play" }, previewPlaybackToggle { "Preview during playback" };
    juce::Label pitchModeLabel, timingLabel, velocityLabel, switchAtLabel;
    juce::ComboBox pitchModeCombo, timingCombo, velocityCombo;
    juce::Slider switchAtSlider;
    juce::ToggleButton keepInKeyToggle { "Keep notes in key" }, legatoToggle { "Legato switches (mono porta)" };
    juce::TextButton roundTripButton { "Measure round-trip (beep)" }, inputDeviceButton, trashButton { "Trash" },
        scanButton { "SCAN" }, micButton { "MIC" }, fileButton { "FILE" }, printButton { "PRINT to notes" };
    GlyphButton playButton;
    juce::Label fileNameLabel;
    GlyphButton speakerButton;
    TakeDragRow takeRow;
    juce::Label roundTripStatus, hintLabel, delayLabel, diagnosticsLabel;

    // 17. Readout buffers, sized once so the timer and painters never allocate.
    std::vector<float> waveformScratch, columnMins, columnMaxes, sampleBlock, fftBuffer, traceLow, traceHigh;
    int latencyStage = 0;
    double latencyStartMs = 0.0;
    float latencySavedSensitivity = 0.45f;
    bool latencySensitivityBorrowed = false;

    //==============================================================================================
    // Layout state

    bool firstLayoutDone = false;
    int stripExtraPx = 0;
    bool stripPinned = false;
    bool gripDragging = false;
    int contentHeight = 0;
    int bottomStripHeight = 0;
    voicelayout::HeightState height;
    std::vector<voicelayout::Caption> sectionHeads, outCards;
    /** The page rectangles the painters and mouse read. */
    voicelayout::CalPage calPage;
    voicelayout::TrackPage trackPage;
    voicelayout::TunePage tunePage;
    voicelayout::RoutesPage routesPage;
    voicelayout::TrigPage trigPage;
    voicelayout::OutPage outPage;
    juce::Rectangle<int> activeScopeArea;

    /** Every curve pad in the editor's stored order, PadDyn first. */
    std::array<CurvePad*, VoicePanelState::kNumPads> padsInStoredOrder() noexcept;
    /** Whether guided step 0..2 is complete, from the current profile. */
    float guidedStepProgress (int step) const;
    int finishedGuidedSteps() const;
    bool isStandaloneApp() const;
    bool isFileMode() const;

    void timerCallback() override;

private:
    // Construction, tab by tab (VoiceSettingsComponentControls.cpp).
    void addSectionLabel (juce::Label& label, const juce::String& text);
    void setupKnob (juce::Slider& slider, double min, double max, double step, double value,
                    const juce::String& suffix, const juce::String& tooltip);
    void addButton (juce::Button& button, const juce::String& tooltip = {});
    void addCombo (juce::ComboBox& combo, const juce::StringArray& items, int firstId, const juce::String& tooltip = {});
    void buildInputControls();
    void buildTrackControls();
    void buildTuneControls();
    void buildRouteControls();
    void buildHeaderControls();
    void buildCalControls();
    void buildTriggerControls();
    void buildExpressionControls();
    void buildOutControls();
    void buildStripControls();
    void onNoteOnChanged();
    void setQuietLevel (double db);
    void onFullChanged();
    /** Stores a loudness range in the engine and shows it on QUIET and FULL. */
    void applyLoudnessRange (double quietDb, double fullDb);
    /** The typed body size, kept within 0.25..4 (0.01 or less, or no number, is 1), stored and
        shown again with two decimals. */
    void commitFormantScaleText();
    /** The print spacing for every route at once; each route's own spacing back to "same". */
    void applyAllRoutesRate (int id);
    /** Moves the take row's take to the trash and says so on the roll. */
    void trashTake();

    // Layout helpers (VoiceSettingsComponentLayout.cpp).
    void layoutPage (juce::Rectangle<int> content);
    void requestHeight();
    std::vector<juce::Component*> pageControls();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSettingsComponent)
};
