#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>

/** The numbers and texts of the voice panel's own painting, free of the GUI so that tests check
    them as numbers: the gate meter's scale, zones and readout, the bus status line, the file
    strip's view window, the gate a drag on the scope sets, the capture pills' states, the
    calibration overlay's rows, the TUNE tab's texts and the route rows' colours and fades.

    Every function takes whatever it is handed, NaN and infinities included, and gives finite
    geometry back: a meter without a level shows the floor, a view that makes no sense shows the
    whole file. */
namespace PanelPaintMaths
{
//==================================================================================================
// The gate meter: -60..0 dB across its bar.

constexpr float kMeterFloorDb = -60.0f;

struct MeterZone
{
    float fromDb, toDb;
    juce::uint32 colour;
};

/** Quiet to clipping, in the order they are painted. */
constexpr std::array<MeterZone, 5> kMeterZones { { { -60.0f, -40.0f, 0xFF475569 },
                                                   { -40.0f, -18.0f, 0xFF0E7490 },
                                                   { -18.0f, -6.0f, 0xFF22C55E },
                                                   { -6.0f, -3.0f, 0xFFEAB308 },
                                                   { -3.0f, 0.0f, 0xFFEF4444 } } };

constexpr std::array<float, 5> kMeterTicks { -40.0f, -24.0f, -18.0f, -12.0f, -6.0f };

/** Only the two levels a singer aims between carry a number. */
constexpr bool tickHasLabel (float db) noexcept { return db == -18.0f || db == -6.0f; }

/** A linear gain in dB, never below the meter's floor (silence, negative and NaN gains read -60). */
float levelDb (float gain) noexcept;

/** x of a level on a bar: clamp((dB + 60) / 60, 0, 1) of its width from its left edge. */
float meterX (float db, float barX, float barWidth) noexcept;

/** The level up to which a zone is lit: min(its top, the level); the zone is lit only when its
    bottom lies below that. */
float zoneLitTopDb (const MeterZone& zone, float levelDbValue) noexcept;
bool zoneLit (const MeterZone& zone, float levelDbValue) noexcept;

/** Below 1e-5 (and for NaN) the meter reads "--". */
bool hasLevelReadout (float gain) noexcept;

/** The readout's level in tenths of a dB, as the text shows it: painters rebuild the text only
    when this changes. */
int levelReadoutTenths (float gain) noexcept;

/** "--" without a level, else the level with one decimal ("-4.4", "0.0"; never "-0.0"). */
juce::String levelReadoutText (float gain);

/** Red from -3 dB, amber from -6, green from -18, blue above -40, grey below and without level. */
juce::uint32 levelReadoutColour (float gain) noexcept;

/** A gate too quiet to place on the meter (at or below -59.5 dB, or no gain) gets no marker. */
bool gateMarkerShown (float gain) noexcept;

/** A gate handle's hit area: width wide, as high as the bar, from the handle's whole pixel less
    half (the caller's scaled 6 and scaled 3, each rounded on its own). */
juce::Rectangle<int> gateHandleArea (float handleX, juce::Rectangle<float> bar, int width, int half) noexcept;

//==================================================================================================
// The voice bus status line: exactly one text, the most serious that applies.

enum class BusLine
{
    feedbackSuppressed,
    versionMismatch,
    twoReaders,
    rateMismatch,
    receiving,
    addSend
};

struct BusState
{
    bool feedbackSuppressed = false;
    bool alive = false;        // the send's counter moved lately
    bool foreignBlock = false; // the block was written by a send of another version
    bool secondReader = false; // another instance reads the same bus
    bool rateMismatch = false;
    double streamRate = 0.0; // the send's sample rate
    double hostRate = 0.0;
    int busIndex = 0;
};

BusLine chooseBusLine (const BusState& state) noexcept;
juce::String busLineText (const BusState& state);
juce::uint32 busLineColour (const BusState& state) noexcept;
/** Green while the send is heard, else amber. */
juce::uint32 busDotColour (bool alive) noexcept;

//==================================================================================================
// The file strip: the visible window of the file as fractions 0..1 of its length.

struct FileView
{
    double start = 0.0, end = 1.0;
};

/** The smallest window a zoom reaches: a few hundred columns over a long file stay readable. */
constexpr double kMinFileViewSpan = 0.002;

/** A window inside 0..1 with start < end; anything else becomes the whole file. */
FileView sanitised (FileView view) noexcept;

/** x of a fraction of the file in the strip. */
float fileFractionToX (double fraction, FileView view, float stripX, float stripWidth) noexcept;

/** The fraction of the file under x, within the view and within 0..1. */
double fileXToFraction (float x, FileView view, float stripX, float stripWidth) noexcept;

/** The view scaled by factor about the fraction under the mouse, which stays where it is; the
    span kept within 0.002..1 and the window shifted back inside the file. */
FileView zoomFileView (FileView view, double factor, float mouseX, float stripX, float stripWidth) noexcept;

/** The zoom bar along the strip's top (x and width), or an empty rectangle for a full view. */
juce::Rectangle<float> zoomBar (FileView view, juce::Rectangle<float> strip) noexcept;

/** The peaks' scale: 1 / the largest peak when it is above 0.001, else 1. */
float peakScale (float largestPeak) noexcept;

/** The file's play position or region edge as a fraction of its length (0 without a length). */
double sampleFraction (juce::int64 sample, juce::int64 length) noexcept;

//==================================================================================================
// The scope drag that sets a gate

/** The distance of y from the scope's centre line as a share of its half height less 2, kept
    within 0.00025..0.9. */
float gateFromScopeY (float y, float scopeY, float scopeHeight) noexcept;

/** The gate's NOTE ON / NOTE OFF knob value: 20 log10(level), not below -72 dB. */
float gateKnobDb (float level) noexcept;

//==================================================================================================
// Texts

/** A capture pill's state: "Both", "Monitor", "Record" or "Off". */
juce::String captureStateText (bool monitor, bool record);

/** The key chip of a detected key: root name and " major" (mode 2) or " minor" (mode 3), empty
    for anything else. */
juce::String keyChipText (int root, int mode);

/** "Listening - 3 notes heard. Press again when done." */
juce::String keyListeningText (int notesHeard);

/** The TUNE graph's span, to at most two decimals: "12 st  (scroll to zoom)", "9.6 st  ...". */
juce::String tuneZoomText (float spanSemitones);

/** The note the correction aims at, with sharps and middle C as "C4": "→ A4"; empty below 0. */
juce::String tuneTargetText (int note);

//==================================================================================================
// The calibration overlay: the rows that fit the page, from the top down. Its lengths follow the
// panel's scale like its fonts do, so that at 200 % the texts still fit their rows.

struct CalibrationOverlay
{
    juce::Rectangle<int> panel, inner;
    /** The title's room: the header less the hold squares and their text while holding. */
    juce::Rectangle<int> title;
    juce::Rectangle<int> holdText;
    float holdSquaresX = 0.0f, holdSquaresY = 0.0f;
    bool tall = false, medium = false;
    juce::Rectangle<int> hint;     // empty unless tall
    juce::Rectangle<int> levelRow; // empty unless medium
    std::array<juce::Rectangle<float>, 5> vowelBoxes {};

    // The marks inside the rows, scaled: the header's hold squares, the level row's dot, label and
    // bar, and in each vowel box the name's inset and height, its hold squares and the formants'
    // line (shown in boxes at least formantBoxHeight high).
    float holdSquare = 7.0f, holdPitch = 11.0f;
    float levelDot = 7.0f, levelLabelLeft = 11.0f, levelBarLeft = 80.0f;
    float nameInset = 4.0f, nameHeight = 12.0f;
    float vowelSquare = 6.0f, vowelPitch = 9.0f, vowelSquaresWidth = 33.0f;
    float formantTop = 13.0f, formantBoxHeight = 24.0f;
};

/** The overlay in a page at the panel's scale: inset scaled(10) from the page, its content
    scaled(10) in from the sides and scaled(6) from the top and bottom. holding: the calibrator
    holds a vowel, so the header carries the four hold squares and their text. */
CalibrationOverlay layoutCalibrationOverlay (juce::Rectangle<int> pageArea, float scale, bool holding) noexcept;

/** The level row's bar: the level in dB (floor -60) + 60 over 60, within 0..1. */
float calibrationLevelFraction (float level) noexcept;

/** A vowel column's F1 and F2 as "420 / 880" (truncated), or "--" when not captured. */
juce::String vowelFormantText (bool captured, float f1, float f2);

//==================================================================================================
// ROUTES

/** The route's colour, by route kind 0..10 (kinds outside are clamped). */
juce::uint32 routeColour (int kind) noexcept;

/** A live value for a bar: within 0..1, NaN as 0. */
float unitValue (float value) noexcept;

struct RouteFades
{
    bool top = false, bottom = false;
};

/** Fades show only on a list that scrolls: the top one once scrolled, the bottom one until the end. */
RouteFades routeFades (int scroll, int maxScroll) noexcept;
} // namespace PanelPaintMaths
