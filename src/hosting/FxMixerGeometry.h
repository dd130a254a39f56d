#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

/** The mixer page's arithmetic as plain functions: where its parts sit, what a gesture does to a
    level, how the meter falls back, where an editor frame goes and which picker rows show. The
    panel and its windows call these, so tests can check every number without a display. */
namespace FxMixerGeometry
{
constexpr int kNumSlots = 4;
constexpr float kHeaderHeight = 30.0f;
constexpr float kKnobFloorDb = -24.0f;
constexpr float kMasterFloorDb = -60.0f;
constexpr float kRangeLowDb = -24.0f;
constexpr float kRangeHighDb = 6.0f;
constexpr float kRangeSpanDb = 30.0f;
constexpr float kUnityPosition = 0.8f;
constexpr float kMeterSpanDb = 66.0f;
constexpr float kClipPeak = 0.999f;

/** Every rectangle the panel paints and hit-tests. Rows that are not shown stay empty. */
struct Layout
{
    float scale = 1.0f;
    float pad = 12.0f;
    float masterTop = 0.0f;
    juce::Rectangle<float> closeRect, masterFaderRect, meterRect, instrumentRowRect, instrumentKnobRect,
        instrumentNameRect, generatorRowRect, generatorBypassRect, generatorRemoveRect;
    std::array<juce::Rectangle<float>, kNumSlots> slotRowRects, slotKnobRects, slotFaderRects, slotRemoveRects;
};

/** Rows shown: every slot up to the last loaded one and one empty row for adding, at most four. */
int slotRowCount (const std::array<bool, kNumSlots>& loaded) noexcept;

/** 44·s per row plus 221·s for the header, generator, instrument, label and master parts. */
int preferredHeight (float scale, int rows) noexcept;

Layout computeLayout (float width, float scale, int rows) noexcept;

/** max (−60, 20·log10 gain); −60 for silence. */
float faderDb (float gain) noexcept;

/** Where a level in dB sits on the −24..+6 range, 0..1. */
float rangePosition (float db) noexcept;

/** Where a level in dB sits on the meter's −60..+6 range, 0..1. */
float meterPosition (float db) noexcept;

float gainFromDb (float db) noexcept;

/** The instrument knob after a vertical drag of (startY − y) pixels. */
float knobDragDb (float startDb, float startY, float y, bool fine, float scale) noexcept;

/** The master fader after a horizontal drag of (x − startX) pixels. */
float masterDragDb (float startDb, float startX, float x, bool fine, float scale) noexcept;

/** A slot's mix after a vertical drag: the whole range over 130·s pixels. */
float mixDrag (float startMix, float startY, float y, float scale) noexcept;

/** A slot's gain for a mouse x over its fader (x and width of the fader). */
float faderGainFromX (float x, float faderX, float faderWidth) noexcept;

/** "+" for levels at or above 0 dB, one decimal, " dB". */
juce::String masterReadout (float gain);

/** One meter side after a timer tick: a rise is taken at once, a fall is smoothed, the held
    peak decays slowly. */
struct MeterSide
{
    float level = 0.0f;
    float peak = 0.0f;
};
MeterSide meterStep (MeterSide side, float newPeak) noexcept;

/** A new top-left corner for a dragged panel: inside the parent, and when the panel is taller
    than its parent only its header need stay inside. */
juce::Point<int> panelDragPosition (juce::Point<int> wanted, juce::Point<int> panelSize, juce::Point<int> parentSize,
                                    float scale) noexcept;

/** The timer's keep-inside rule for a panel that was resized. */
juce::Point<int> keepPanelInside (juce::Point<int> position, juce::Point<int> panelSize,
                                  juce::Point<int> parentSize) noexcept;

/** The label of a slot's mix lane: the slot's name, or "FX " and its number, then " Mix". */
juce::String mixLaneName (const juce::String& slotName, int slot);

/** The instrument row's name: a hosted plug-in, else the sampler, else the built-in synth; empty
    when none plays (the row then offers to add one). */
juce::String instrumentLabel (bool hostedLoaded, const juce::String& hostedName, bool sampler, bool builtIn);

/** The status line of a restored slot whose file is missing. */
juce::String missingSlotMessage (int slot, const juce::String& name);

//==================================================================================================
// Docked editor frames.

struct FrameLayout
{
    juce::Rectangle<int> editorBounds;   // inside the frame
    juce::Point<int> frameSize;
};

/** A frame around an editor of the given size (none: 200 × 120 stands in). */
FrameLayout frameAroundEditor (juce::Point<int> editorSize, bool hasEditor, float scale) noexcept;

/** Where a new frame of the given size goes in the parent: a cascade by slot index, then the
    corners and edge middles, the first one clear of the large children or the least covered. */
juce::Point<int> placeFrame (int slot, juce::Point<int> parentSize, juce::Point<int> frameSize,
                             const std::vector<juce::Rectangle<int>>& children, float scale);

/** A dragged frame's top-left: its header stays inside the parent. */
juce::Point<int> frameDragPosition (juce::Point<int> wanted, juce::Point<int> frameSize, juce::Point<int> parentSize,
                                    float scale) noexcept;

/** placeFrame and frameDragPosition within an area of the parent (the part of the window a frame
    may cover, which leaves the window's own controls free); positions in the parent's pixels. */
juce::Point<int> placeFrameIn (int slot, juce::Rectangle<int> area, juce::Point<int> frameSize,
                               const std::vector<juce::Rectangle<int>>& children, float scale);
juce::Point<int> frameDragPositionIn (juce::Point<int> wanted, juce::Point<int> frameSize, juce::Rectangle<int> area,
                                      float scale) noexcept;

/** The floating host's pill widths: the pin pill shrinks to its "AUTO" text when not pinned. */
float pinPillWidth (bool pinned, float scale) noexcept;

//==================================================================================================
// The picker.

struct PickerEntry
{
    juce::String name;
    juce::String path;
    bool categorised = true;
    juce::String pluginClass;  // the class within the bundle; empty: the bundle's first effect
};

/** Indices of the entries that match the query (trimmed, lower case, substring of the name),
    the categorised ones first, each group in stored order. */
std::vector<int> filterPicker (const std::vector<PickerEntry>& entries, const juce::String& query);

/** The picker's list area for its size. */
juce::Rectangle<float> pickerListArea (float width, float height, float scale) noexcept;

/** The furthest the list scrolls. */
int pickerMaxScroll (int rows, float scale, float listHeight) noexcept;
} // namespace FxMixerGeometry
