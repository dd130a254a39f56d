#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

/** The voice panel's mouse decisions as plain arithmetic: what a click, drag or wheel turn on a
    painted control changes, with no component, graphics or event in sight. The panel's handlers
    (VoiceSettingsComponentMouse.cpp, VoiceRouteMenu.cpp) hit-test and call these. */
namespace PanelMouseMaths
{
//==================================================================================================
// OUT: the capture pills

/** One output kind's two flags: kept in takes, and heard live. */
struct CapturePill
{
    bool record = false, monitor = false;
    bool operator== (const CapturePill& o) const noexcept { return record == o.record && monitor == o.monitor; }
};

/** off -> monitor only -> record only -> both -> off. */
CapturePill nextCapturePill (CapturePill pill) noexcept;

/** The engine's three suppress flags from the MONITOR row. live: voice input is on and key
    detection is not listening; trigger hits are heard whenever input runs for a preview or a
    take, key detection or not. */
struct Suppress
{
    bool notes = true, expression = true, triggers = true;
};

Suppress monitorMatrix (bool monNotes, bool monExpr, bool monTrigs, bool voiceInputOn, bool recordTakesOnPlay,
                        bool keyListening) noexcept;

//==================================================================================================
// The card strip

/** Neither card of a dragged pair gets narrower than this weight. */
constexpr float kMinCardWeight = 0.35f;
/** A double click on a divider gives the cards these weights. */
constexpr float kDefaultCardAudio = 1.75f, kDefaultCardVowel = 0.7f, kDefaultCardPitch = 1.05f;

/** The weight one pixel of the strip is worth: the sum of the three weights over the usable
    width (below 2 pixels counts as 1). */
float weightsPerPixel (float cardAudio, float cardVowel, float cardPitch, int usableWidth) noexcept;

/** The pair's weights after the divider moved dx pixels: their sum is kept, the left one stays
    within kMinCardWeight..sum - kMinCardWeight. */
std::array<float, 2> dragDivider (float startLeft, float startRight, float dx, float perPixel) noexcept;

/** The strip's extra height in pixels after the grip moved dy: within 0..2 x maxStep, maxStep
    being the strip's scaled base height. */
int dragGrip (int startExtra, int dy, int scaledBase) noexcept;

/** The editor keeps the strip's extra height unscaled, so a preset opens alike at every scale. */
int unscaledStripExtra (int extraPx, float scale) noexcept;

//==================================================================================================
// The file strip and scope

/** Audio a pixel of a middle drag on the scope moves the preview by, in seconds. */
constexpr double kScrubSecondsPerPixel = 0.015;

/** The preview position after a scrub of dx pixels: 15 ms of audio a pixel at any rate, within
    the file. No rate or no file: the position is kept. */
juce::int64 scrubPosition (juce::int64 current, float dx, double sampleRate, juce::int64 length) noexcept;

/** Shorter than this, a right drag on the strip is taken as a click, not a region. */
constexpr double kMinRegionSeconds = 0.05;

struct Region
{
    juce::int64 start = 0, end = 0;
};

/** The loop region a right drag from fraction a to b marks, in samples; none while it spans no
    more than kMinRegionSeconds, and none while the recorder has no rate yet (its rate is 0 until
    it started, and no length of audio can be known from it). */
std::optional<Region> regionFromDrag (double a, double b, juce::int64 length, double sampleRate) noexcept;

/** A right press released closer than 4 pixels to where it began is a click: it clears the
    region. */
bool isRegionClick (float pressX, float releaseX) noexcept;

struct FileView
{
    double start = 0.0, end = 1.0;
};

/** The view after a middle drag of dx pixels across a strip of that width: moved by the share of
    the view the pixels cover, kept inside 0..1 without changing its span. */
FileView panFileView (FileView view, float dx, float stripWidth) noexcept;

/** Zoom factor for a wheel turn over the file strip: in when dy > 0. */
double fileZoomFactor (float dy) noexcept;

//==================================================================================================
// Meters and displays

/** The spectrum's band 0..39 under x, or -1 outside a plot of positive size. */
int spectrumBand (float x, float y, float left, float top, float width, float height) noexcept;

/** The gate level in dB (-60..0) a handle dragged to x on the meter row shows. */
double meterDragDb (float x, int rowX, int rowWidth) noexcept;

/** A filter handle dragged to x on the Audio card: 60 Hz to 14 kHz on a log axis; handle 1 (LOW
    CUT) kept within 30..800 Hz, handle 2 (HIGH CUT) within 1..16 kHz. */
float filterDragHz (int handle, float x, int bodyX, int bodyWidth) noexcept;

/** The TUNE trace's span after a wheel turn: narrower when dy > 0, within 3..48 semitones. */
float zoomTunerSpan (float span, float dy) noexcept;

/** The route list's scroll after a wheel turn: one row, within 0..maxScroll, on a whole row. */
int scrollRouteList (int scroll, float dy, int rowHeight, int maxScroll) noexcept;

//==================================================================================================
// CAL: the vowel chips

enum class VowelChipClick
{
    ignore,          // another guided take records: it must finish and be judged first
    select,          // the vowel pass runs: pick which vowel it captures next
    selectAndStart   // pick the vowel and start the pass
};

/** anotherTakeRecording: a VOLUME or PITCH take records now. */
VowelChipClick vowelChipClick (bool anotherTakeRecording, bool vowelPassRunning) noexcept;

//==================================================================================================
// The route row menu

namespace routemenu
{
enum Item
{
    learn = 1,
    flip = 2,
    remove = 3,
    spacingFirst = 10,   // 10..14
    scopeFirst = 21,     // 21..23
    releaseFirst = 30,   // 30..35
    noiseFirst = 40      // 40, 41
};

constexpr std::array<int, 5> kSpacingsMs { 0, 30, 15, 8, 4 };
constexpr std::array<const char*, 5> kSpacingTexts { "Same as all", "Smooth shapes  33 x/sec", "Normal singing  67 x/sec",
                                                     "Hard attacks  125 x/sec", "Everything  250 x/sec" };
constexpr std::array<int, 6> kReleasesMs { 0, 1, 250, 500, 1000, 2000 };
constexpr std::array<const char*, 6> kReleaseTexts { "Hold last value", "Drop now", "Hold 250 ms, then drop",
                                                     "Hold 500 ms, then drop", "Hold 1 s, then drop", "Hold 2 s, then drop" };
constexpr std::array<const char*, 3> kScopeTexts { "Both channels", "Global (ch1)", "Per-note channel" };
constexpr std::array<const char*, 2> kNoiseTexts { "Balance - proportion of turbulence (default)",
                                                   "Amount - scaled by how loud it is" };
constexpr int kNoiseRoute = 4;

/** The CC channel choice is offered for every global controller, pan included. */
bool offersCcScope (int target) noexcept;
/** The ticked CC channel item, 21..23, for a stored scope (0 and 1 both mean both channels); a
    scope off the list (a hand-edited preset, which sends on both channels) ticks no item. */
int tickedScopeItem (int ccScope) noexcept;

/** A menu answered late acts only while row still shows the route it was opened for: rows may
    have been removed or swapped meanwhile. */
bool rowStillHolds (const std::vector<int>& slots, int row, int route) noexcept;
} // namespace routemenu
} // namespace PanelMouseMaths
