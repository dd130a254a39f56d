#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The voice panel's geometry as plain integer arithmetic: the frame every tab shares, the seven
    page layouts and the height the window should follow. Nothing here touches a component; the
    panel measures its texts, hands the widths in and applies the rectangles that come back, so
    every placement can be checked without a window.

    Every design length L is used as round(L x scale), halves away from zero, each length rounded
    on its own: a sum of lengths is a sum of rounded lengths. */
namespace voicelayout
{
using Rect = juce::Rectangle<int>;

/** The tabs, in the order of their buttons. */
enum Tab
{
    kCal = 0,
    kInput,
    kTrack,
    kTune,
    kRoutes,
    kTrig,
    kOut,
    kNumTabs
};

constexpr int kNumRoutes = 11;
constexpr int kNumTakes = 6;
constexpr int kNumSteps = 3;
constexpr int kMaxTriggerTiles = 8;
constexpr int kRoutePitch = 26;
constexpr int kVisibleRouteRows = 6;

/** The route's name, by route index 0..10. */
const char* routeName (int route) noexcept;

/** round(length x scale), halves away from zero. */
int scaled (float scale, int length) noexcept;

/** A card's body: x + 5, y + 17 + 4, width - 10, max(0, height - 17) - 8, each length scaled and
    each result clamped at 0: the header the cards paint grows with the scale, and the body starts
    below it. */
Rect cardBody (Rect card, float scale) noexcept;
/** The top 17 of a card, inset by 5 horizontally and 1 vertically, each scaled. */
Rect cardHeaderStrip (Rect card, float scale) noexcept;

/** max(minimum, widest item + 28); the 28 is not scaled, the minimum comes in scaled. */
int comboWidth (int widestItem, int minimumScaled) noexcept;
/** max(scaled(minimum), scaled(20) + text width). */
int buttonWidth (float scale, int textWidth, int minimum) noexcept;

struct Caption
{
    Rect area;
    juce::String text;
};

//==================================================================================================
// The frame

enum class InputRow
{
    file,       // a loaded file is the input
    standalone, // the microphone through the application's own device
    plugin      // the microphone through a voice bus
};

struct FrameInput
{
    int width = 0, height = 0;
    float scale = 1.0f;
    int tab = kCal;
    InputRow inputRow = InputRow::plugin;
    float cardAudio = 1.75f, cardVowel = 0.7f, cardPitch = 1.05f;
    int stripExtraPx = 0;
    /** The width of "PRINT to notes" in its font, for the file row. */
    int printTextWidth = 0;
};

struct Frame
{
    Rect save, presetCombo;
    Rect recordPill, monitorPill, sourceSwitch;
    Rect playButton, throughButton, printButton, fileName, fileStrip;
    Rect deviceButton, busCombo, busStatusArea;
    Rect audioCard, vowelCard, pitchCard, audioBody, vowelBody, pitchBody;
    std::array<Rect, 2> cardDividers;
    Rect waveButton, freqButton, rollButton, wheelButton;
    Rect stripGrip, gateMeterRow;
    std::array<Rect, kNumTabs> tabs;
    Rect pageArea, content;
    bool status = false, takeRowShown = false;
    int bottomStripHeight = 0;
    Rect delayLabel, trashButton, takeRow;
};

Frame layoutFrame (const FrameInput& in);

//==================================================================================================
// CAL

struct CalInput
{
    float scale = 1.0f;
    bool running = false;
    int currentStep = -1;                // -1 none, 0 VOLUME, 1 PITCH, 2 VOWELS
    std::array<int, kNumSteps> currentTake {}; // the step's remembered take, within the step
    int finishedSteps = 0;
    bool deviceWarning = false;
    bool vowelTemplates = false;
    bool wideVowelHints = false;
    /** REDO shows on the current take: it holds a recording, or the vowel pass is on. */
    bool redoShown = false;
    /** Measured widths of the profile bar's and the calibrate row's button texts. */
    int saveAsText = 0, scanText = 0, resetText = 0, delText = 0, calibrateText = 0, roundTripText = 0;
};

struct CalPage
{
    Rect startButton, guidedTitleArea, deviceWarningArea;
    std::array<Rect, kNumSteps> stepCards, stepHeaders;
    std::array<Rect, kNumTakes> takeRows, takeStrips, takeReadouts, recordButtons, redoButtons;
    Rect resetAll, vowelGridArea, vowelStatusArea;
    Rect profileCombo, saveAs, scan, reset, del;
    Rect calibrate, roundTrip, roundTripStatus;
    int contentHeight = 0;
};

/** Takes per guided step: VOLUME 3, PITCH 2, VOWELS 1. */
int takesInStep (int step) noexcept;
/** The index 0..5 of a step's first take circle. */
int firstTakeOfStep (int step) noexcept;

CalPage layoutCal (Rect content, const CalInput& in);

//==================================================================================================
// INPUT

struct InputInput
{
    float scale = 1.0f;
    bool advice = false;
    bool fix = false;
};

struct InputPage
{
    Rect adviceLabel, fixButton, autoGain;
    Rect curvePad, curveCombo;
    Rect gain, lowCut, highCut, noteOn, noteOff, averaging, quiet, full, gateLink, anchorQuiet;
    std::vector<Caption> sectionHeads;
    int contentHeight = 0;
};

InputPage layoutInput (Rect content, const InputInput& in);

//==================================================================================================
// TRACK

struct TrackInput
{
    float scale = 1.0f;
    int noteEntryWidest = 0, styleWidest = 0;
};

struct TrackPage
{
    Rect trackScopeArea;
    Rect noteEntryLabel, noteEntryCombo, styleLabel, styleCombo;
    Rect clarity, breath, velWin, split, release;
    Rect holdThroughConsonants, voicelessStart;
    std::vector<Caption> sectionHeads;
    int contentHeight = 0;
};

TrackPage layoutTrack (Rect content, const TrackInput& in);

//==================================================================================================
// TUNE

struct TuneInput
{
    float scale = 1.0f;
    int presetWidest = 0, keyWidest = 0, scaleWidest = 0, bindWidest = 0;
};

struct TunePage
{
    Rect presetLabel, presetCombo, keyLabel, keyCombo, scaleCombo, detect;
    Rect bindLabel, bindCombo, learn, keepInKey;
    Rect keyResultsRow;
    std::array<Rect, 3> keyChips;
    Rect smooth, autoTune, retune, flex, humanize, low, high;
    Rect tuneGraphArea;
    std::vector<Caption> sectionHeads;
    int contentHeight = 0;
};

TunePage layoutTune (Rect content, const TuneInput& in);

//==================================================================================================
// ROUTES

struct RoutesInput
{
    float scale = 1.0f;
    std::vector<int> slots;  // route kinds in row order
    int selectedRoute = 0;
    int scroll = 0;
};

struct RoutesPage
{
    // By route kind.
    std::array<Rect, kNumRoutes> enableToggles, targetCombos, pads, smoothKnobs;
    std::array<bool, kNumRoutes> rowInView {};
    // By row position.
    std::array<Rect, kNumRoutes> sourceCombos, routeRowAreas, routeMenuBoxes, routeDirectionBoxes, routeBarAreas;
    std::array<bool, kNumRoutes> sourceShown {};
    Rect padArea, dynamicsOrVowel, lock, invert, addRoute;
    bool addRouteShown = false, selectedListed = false;
    Rect routeListArea, noRoutesArea;
    int routeListScroll = 0, routeListMaxScroll = 0;
    std::vector<Caption> sectionHeads;
    int contentHeight = 0;
};

RoutesPage layoutRoutes (Rect content, const RoutesInput& in);

//==================================================================================================
// TRIG

struct TrigInput
{
    float scale = 1.0f;
    bool active = false;
    int pads = 0;
    bool anyReject = false;
    int speedWidest = 0, typeWidest = 0, noteWidest = 0;
};

struct TrigPage
{
    Rect speedCombo, activeToggle;
    Rect triggerGridArea;
    std::array<Rect, kMaxTriggerTiles> triggerTiles;
    int slots = 0, gridRows = 0;
    Rect triggerStatusRow, deleteButton, nameEditor;
    Rect triggerInputCard, inputLabel, guard, capture, clear, triggerTakesArea, typeCombo;
    Rect triggerOutputCard, outputLabel, noteCombo, sample, velocityFromHit, cutSelf;
    Rect saveKit, loadKit, kitLabel;
    Rect triggersOffArea;
    int contentHeight = 0;
};

TrigPage layoutTrig (Rect content, const TrigInput& in);

//==================================================================================================
// OUT

struct OutInput
{
    float scale = 1.0f;
    bool plain = false;
    int pitchModeWidest = 0, timingWidest = 0, printWidest = 0;
};

struct OutPage
{
    Rect pitchModeCombo, velocityLabel, velocityCombo;
    Rect switchAtLabel, switchAtSlider, timingLabel, timingCombo, legato;
    std::array<Rect, 3> capturePills;
    Rect liveTrace, spectrogram, polish;
    Rect octaveLabel, octaveSlider, semitoneLabel, semitoneSlider;
    Rect printLabel, printCombo, fourteenBit;
    std::vector<Caption> outCards;
    int contentHeight = 0;
};

OutPage layoutOut (Rect content, const OutInput& in);

//==================================================================================================
// The height the window follows

struct HeightState
{
    int tab = -1;     // the tab the height was last chosen for
    int target = 0;   // the height last asked for, or the user's
    int pending = -1; // a larger height the content needs while the user keeps the window smaller
};

struct HeightRequest
{
    enum class Kind
    {
        none,
        setTo, // set the height to y (when it still differs by more than 2)
        growTo // grow to y (when still lower)
    };

    Kind kind = Kind::none;
    int y = 0;
};

/** The needed height: the page's content when known (with 8 for the page's top inset), else the
    lowest visible child; plus 12 for the frame's margin. The 8 and 12 are scaled like the frame's
    own insets, so a larger scale does not cut the page's last row. */
int neededHeight (float scale, int pageTop, int contentHeight, int bottomStripHeight, int lowestChildBottom) noexcept;

/** Chooses what the panel asks for after a layout pass, updating the state. */
HeightRequest chooseHeight (HeightState& state, int tab, int needed, int panelWidth, int panelHeight,
                            float scale, bool gripDragging) noexcept;
} // namespace voicelayout
