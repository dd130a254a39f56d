/*
 * Computes positions, drag results, meter values and labels for the mixer panel, its docked frames
 * and its picker. Each function works from its arguments alone and keeps no state, so callers hold
 * the drag starts, meter sides and scroll offsets. Pixel sizes are constants for scale 1
 * multiplied by the scale, and several are cut to whole pixels. The two functions that work within
 * an area shift their input to the area's origin, use the plain version and shift the result back.
 */
#include "hosting/FxMixerGeometry.h"

#include "voice/DecibelFloor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FxMixerGeometry
{
namespace
{
constexpr float kRowPitch = 44.0f;
// Tied to the offsets in computeLayout(): with n rows the meter ends at 189 + 44n, which leaves 32
// below it. Change them together.
constexpr float kFixedHeight = 221.0f;
constexpr float kFirstRowTop = 117.0f;
// Pixel rates are for scale 1; the drag functions divide by the scale so a gesture feels the same
// at any size.
constexpr float kKnobDbPerPixel = 0.25f, kKnobFineDbPerPixel = 0.06f;
constexpr float kMasterDbPerPixel = 0.12f, kMasterFineDbPerPixel = 0.03f;
constexpr float kMixRangePixels = 130.0f;
// The two shares add up to 1, so a steady input leaves the level where it is.
constexpr float kLevelRiseShare = 0.14f, kLevelKeepShare = 0.86f;
constexpr float kPeakDecay = 0.995f;
constexpr int kObstacleMinWidth = 160, kObstacleMinHeight = 120;
} // namespace

// Counts from the highest loaded slot, so gaps below it still show. Nothing loaded gives 1 row,
// slot index 0 gives 2, index 2 alone gives 4, and index 3 would give 5 but is capped at 4.
int slotRowCount (const std::array<bool, kNumSlots>& loaded) noexcept
{
    int highest = -1;
    for (int i = 0; i < kNumSlots; ++i)
        if (loaded[(size_t) i])
            highest = i;
    return std::min (kNumSlots, highest + 2);
}

int preferredHeight (float scale, int rows) noexcept
{
    return (int) (kRowPitch * scale * (float) rows + kFixedHeight * scale);
}

// Rectangles are relative to the panel's top-left corner. With 2 rows at scale 1 the rows start at
// y 117 and 161, masterTop is 209 and the meter spans 253 to 277, within a preferred height of
// 309. Pass the same row count here as to preferredHeight(). The loop stops at kNumSlots but
// masterTop does not, so rows must not exceed it.
Layout computeLayout (float width, float scale, int rows) noexcept
{
    Layout l;
    const float s = scale, W = width;
    l.scale = s;
    l.pad = 12.0f * s;
    const float pad = l.pad, R = W - 2.0f * pad;
    l.closeRect = { W - 30 * s, 5 * s, 20 * s, 20 * s };
    l.generatorRowRect = { pad, 35 * s, R, 26 * s };
    l.generatorBypassRect = { W - pad - 62 * s, 39 * s, 34 * s, 18 * s };
    l.generatorRemoveRect = { W - pad - 22 * s, 40 * s, 16 * s, 16 * s };
    l.instrumentRowRect = { pad, 67 * s, R, 30 * s };
    l.instrumentKnobRect = { W - pad - 24 * s, 73 * s, 18 * s, 18 * s };
    l.instrumentNameRect = { pad, 67 * s, std::max (0.0f, R - 74 * s), 30 * s };

    for (int i = 0; i < kNumSlots && i < rows; ++i)
    {
        const float y = kFirstRowTop * s + kRowPitch * s * (float) i;
        // The middle line of the 38-pixel row, from which its controls are placed.
        const float c = y + 19 * s;
        l.slotRowRects[(size_t) i] = { pad, y, R, 38 * s };
        l.slotRemoveRects[(size_t) i] = { W - pad - 22 * s, c - 8 * s, 16 * s, 16 * s };
        l.slotFaderRects[(size_t) i] = { W - pad - 86 * s, c - 7 * s, 54 * s, 7 * s };
        l.slotKnobRects[(size_t) i] = { W - pad - 124 * s, c - 15 * s, 24 * s, 24 * s };
    }

    l.masterTop = kFirstRowTop * s + kRowPitch * s * (float) rows + 4 * s;
    l.masterFaderRect = { pad + 62 * s, l.masterTop + 12 * s, R - 62 * s, 22 * s };
    l.meterRect = { pad, l.masterTop + 44 * s, R, 24 * s };
    return l;
}

float faderDb (float gain) noexcept
{
    return gainToDecibelsFloor (gain, kMasterFloorDb);
}

// 0 dB lands at 24 / 30 = 0.8, the value of kUnityPosition. Levels outside the range stick to its
// ends.
float rangePosition (float db) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (db - kRangeLowDb) / kRangeSpanDb);
}

float meterPosition (float db) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (db - kMasterFloorDb) / kMeterSpanDb);
}

// At -100 dB or below the result is exactly 0, so silence is not a tiny leftover gain.
float gainFromDb (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}

// Works from the values at the start of the drag, not from the last event, so rounding does not
// build up. At scale 2, 40 pixels upward add 40 * 0.25 / 2 = 5 dB, or 1.2 dB in fine mode. The
// scale must not be 0.
float knobDragDb (float startDb, float startY, float y, bool fine, float scale) noexcept
{
    const float k = fine ? kKnobFineDbPerPixel : kKnobDbPerPixel;
    return juce::jlimit (kRangeLowDb, kRangeHighDb, startDb + (startY - y) * k / scale);
}

// Rightward raises the level. At scale 1 the full 30 dB takes 250 pixels, or 1000 in fine mode.
float masterDragDb (float startDb, float startX, float x, bool fine, float scale) noexcept
{
    const float k = fine ? kMasterFineDbPerPixel : kMasterDbPerPixel;
    return juce::jlimit (kRangeLowDb, kRangeHighDb, startDb + (x - startX) * k / scale);
}

float mixDrag (float startMix, float startY, float y, float scale) noexcept
{
    return juce::jlimit (0.0f, 1.0f, startMix + (startY - y) / (kMixRangePixels * scale));
}

float faderGainFromX (float x, float faderX, float faderWidth) noexcept
{
    // Leaves one pixel free at each end, so the width must be above 2. On a 54-pixel fader, x at
    // 27 gives 26 / 52 = 0.5, then -9 dB and a gain of about 0.355. The left end means -24 dB, not
    // silence.
    const float n = juce::jlimit (0.0f, 1.0f, (x - faderX - 1.0f) / (faderWidth - 2.0f));
    return gainFromDb (kRangeSpanDb * n + kRangeLowDb);
}

juce::String masterReadout (float gain)
{
    const float db = faderDb (gain);
    return (db >= 0.0f ? "+" : "") + juce::String (db, 1) + " dB";
}

// Level and peak are compared separately with the new value. After a peak of 1, silence gives
// levels 0.86 then 0.74, while the held peak needs about 138 steps to halve. The fall is per call,
// so changing the timer rate changes its speed.
MeterSide meterStep (MeterSide side, float newPeak) noexcept
{
    side.level = newPeak > side.level ? newPeak : kLevelRiseShare * newPeak + kLevelKeepShare * side.level;
    side.peak = newPeak > side.peak ? newPeak : side.peak * kPeakDecay;
    return side;
}

juce::Point<int> panelDragPosition (juce::Point<int> wanted, juce::Point<int> panelSize, juce::Point<int> parentSize,
                                    float scale) noexcept
{
    const int x = wanted.x < 0 ? 0 : std::min (wanted.x, std::max (0, parentSize.x - panelSize.x));
    // A 700-pixel panel in a 600-pixel parent may go down to y 570 at scale 1, while a 400-pixel
    // one stops at 200.
    const int limitY = panelSize.y > parentSize.y ? std::max (0, parentSize.y - (int) (kHeaderHeight * scale))
                                                  : std::max (0, parentSize.y - panelSize.y);
    const int y = wanted.y < 0 ? 0 : std::min (wanted.y, limitY);
    return { x, y };
}

// Has no exception for tall panels, unlike panelDragPosition(): one taller than its parent goes
// back to y 0.
juce::Point<int> keepPanelInside (juce::Point<int> p, juce::Point<int> size, juce::Point<int> parent) noexcept
{
    return { p.x < 0 ? 0 : std::min (p.x, std::max (0, parent.x - size.x)),
             p.y < 0 ? 0 : std::min (p.y, std::max (0, parent.y - size.y)) };
}

juce::String mixLaneName (const juce::String& slotName, int slot)
{
    return (slotName.isNotEmpty() ? slotName : "FX " + juce::String (slot + 1)) + " Mix";
}

juce::String instrumentLabel (bool hostedLoaded, const juce::String& hostedName, bool sampler, bool builtIn)
{
    if (hostedLoaded)
        return hostedName;
    if (sampler)
        return "Sampler";
    return builtIn ? juce::String ("Built-in Synth") : juce::String();
}

// Slots count from 0 in code and from 1 in the text: slot 1 without a name reads "Slot 2: effect
// not found - kept, will re-save".
juce::String missingSlotMessage (int slot, const juce::String& name)
{
    return "Slot " + juce::String (slot + 1) + ": " + (name.isNotEmpty() ? name : juce::String ("effect"))
         + " not found - kept, will re-save";
}

// A 400 x 300 editor at scale 1 gets a 410 x 335 frame and sits at (5, 30). The frame never
// shrinks below room for 80 x 60, but editorBounds keeps the editor's real size.
FrameLayout frameAroundEditor (juce::Point<int> editorSize, bool hasEditor, float scale) noexcept
{
    const int border = (int) (5.0f * scale), header = (int) (kHeaderHeight * scale);
    const int w = hasEditor ? std::max (80, editorSize.x) : 200;
    const int h = hasEditor ? std::max (60, editorSize.y) : 120;
    FrameLayout f;
    f.frameSize = { w + 2 * border, border + h + header };
    f.editorBounds = { border, header, editorSize.x, editorSize.y };
    return f;
}

// Tries the candidates in order and returns the first with no overlap. The cascade spot for slot 2
// at scale 1 is (120, 130) if it fits. Leave the frame's own bounds out of children, or they count
// as an obstacle.
juce::Point<int> placeFrame (int slot, juce::Point<int> parentSize, juce::Point<int> frameSize,
                             const std::vector<juce::Rectangle<int>>& children, float scale)
{
    const int pw = parentSize.x, ph = parentSize.y, fw = frameSize.x, fh = frameSize.y;
    const int m = (int) (16.0f * scale), hh = (int) (kHeaderHeight * scale);
    const int maxX = std::max (0, pw - m - fw), maxY = std::max (0, ph - m - fh);

    const juce::Point<int> candidates[] = {
        { std::min (slot * hh + (int) (60.0f * scale), maxX), std::min (slot * hh + (int) (70.0f * scale), maxY) },
        { m, m },
        { maxX, m },
        { m, maxY },
        { maxX, maxY },
        { std::max (m, pw / 2 - fw / 2), m },
        { m, std::max (m, ph / 2 - fh / 2) },
        { maxX, std::max (m, ph / 2 - fh / 2) },
    };

    juce::Point<int> best = candidates[0];
    auto bestOverlap = std::numeric_limits<std::int64_t>::max();
    for (const auto& c : candidates)
    {
        const juce::Rectangle<int> area { c.x, c.y, fw, fh };
        std::int64_t overlap = 0;
        for (const auto& child : children)
        {
            // A child short in either direction is no obstacle, so small controls do not push
            // frames away. These limits are not scaled.
            if (child.getWidth() < kObstacleMinWidth || child.getHeight() < kObstacleMinHeight)
                continue;
            const auto cut = area.getIntersection (child);
            // Summed per child, so a spot covered by two children counts twice. The 64-bit product
            // keeps large areas from overflowing.
            overlap += (std::int64_t) cut.getWidth() * (std::int64_t) cut.getHeight();
        }
        if (overlap == 0)
            return c;
        // The strict comparison lets the earlier candidate win a tie.
        if (overlap < bestOverlap)
        {
            bestOverlap = overlap;
            best = c;
        }
    }
    return best;
}

// The full width stays inside when it fits, but the body may hang below the bottom edge whatever
// its height. A 600-pixel parent allows y up to 570 at scale 1.
juce::Point<int> frameDragPosition (juce::Point<int> wanted, juce::Point<int> frameSize, juce::Point<int> parentSize,
                                    float scale) noexcept
{
    return { juce::jlimit (0, std::max (0, parentSize.x - frameSize.x), wanted.x),
             juce::jlimit (0, std::max (0, parentSize.y - (int) (kHeaderHeight * scale)), wanted.y) };
}

// With the area at (100, 40), a child at (150, 90) becomes (50, 50), and a chosen spot of (16, 16)
// returns as (116, 56). The children must be in the same parent coordinates as the area.
juce::Point<int> placeFrameIn (int slot, juce::Rectangle<int> area, juce::Point<int> frameSize,
                               const std::vector<juce::Rectangle<int>>& children, float scale)
{
    std::vector<juce::Rectangle<int>> inArea;
    inArea.reserve (children.size());

    for (const auto& child : children)
        inArea.push_back (child - area.getPosition());

    return placeFrame (slot, { area.getWidth(), area.getHeight() }, frameSize, inArea, scale) + area.getPosition();
}

juce::Point<int> frameDragPositionIn (juce::Point<int> wanted, juce::Point<int> frameSize, juce::Rectangle<int> area,
                                      float scale) noexcept
{
    return frameDragPosition (wanted - area.getPosition(), frameSize, { area.getWidth(), area.getHeight() }, scale)
         + area.getPosition();
}

float pinPillWidth (bool pinned, float scale) noexcept
{
    return (pinned ? 58.0f : 50.0f) * scale;
}

// Returns indices into entries, so the result is out of date once that list changes. An empty
// query matches each entry. With an uncategorised "Reverb", then categorised "Delay" and
// "Reverse", the query " Rev" gives 2, 0.
std::vector<int> filterPicker (const std::vector<PickerEntry>& entries, const juce::String& query)
{
    const auto q = query.trim().toLowerCase();
    std::vector<int> shown;
    shown.reserve (entries.size());
    for (const bool categorisedPass : { true, false })
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].categorised == categorisedPass
                && (q.isEmpty() || entries[i].name.toLowerCase().contains (q)))
                shown.push_back ((int) i);
    return shown;
}

// Keeps 40 scaled pixels above the list and 46 below. At scale 1 a height of 400 leaves 314, and a
// very short picker gets an empty list.
juce::Rectangle<float> pickerListArea (float width, float height, float scale) noexcept
{
    const float top = 40.0f * scale;
    return { 0.0f, top, width, std::max (0.0f, height - 40.0f * scale - 6.0f * scale - top) };
}

// The row height is cut to whole pixels before multiplying: 26 at scale 1.1, so 20 rows take 520
// and a 314-pixel list scrolls by 206. Code that draws or hit-tests rows needs the same cut
// height, or the last row will not line up.
int pickerMaxScroll (int rows, float scale, float listHeight) noexcept
{
    return std::max (0, rows * (int) (24.0f * scale) - (int) listHeight);
}
} // namespace FxMixerGeometry
