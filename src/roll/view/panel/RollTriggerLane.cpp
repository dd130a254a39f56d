/*
 * Decides which trigger cues appear over the timeline, where and in what colours, without drawing
 * anything. chooseCues comes first: it settles on one list and mode, and markers and selectedRange
 * both read that result, so they agree on the selection. The result only points at the chosen
 * list, which must stay alive and unchanged until both have run. A marker outside the grid's
 * columns is dropped, while a range is clipped to them.
 */
#include "roll/view/panel/RollTriggerLane.h"

#include "live/TriggerCueWorkingList.h"

namespace
{
constexpr float kShade = 0.7692308f;
const juce::Colour kDisabledCue { 0xFF475569 };
constexpr float kDimmedStrength = 0.35f;

// Clamped before the cast, since converting a float outside the byte range is undefined; fractions
// are cut off.
juce::uint8 channel (float v) noexcept
{
    return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, v));
}

bool withinColumns (float x, const RollGeometry& geometry) noexcept
{
    return x >= geometry.keyboardWidth && x <= geometry.width;
}
} // namespace

juce::Colour RollTriggerLane::cueColour (int colourIndex) noexcept
{
    return juce::Colour (TriggerCue::colourArgb (colourIndex));
}

juce::Colour RollTriggerLane::lightened (juce::Colour c) noexcept
{
    // Shrinks the distance to white: 100 is 155 away, which becomes about 119.2, giving 135.
    const auto up = [] (juce::uint8 v) { return channel (255.0f - (255.0f - v) * kShade); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::Colour RollTriggerLane::darkened (juce::Colour c) noexcept
{
    const auto down = [] (juce::uint8 v) { return channel (v * kShade); };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}

RollTriggerLane::Cues RollTriggerLane::chooseCues (int playbackMode, const TriggerCueWorkingList* window,
                                                   const std::vector<TriggerCue>* processorCues) noexcept
{
    Cues cues;

    // An open window wins here even when its working list is empty. In mode 1 without a window the
    // processor's cues are used, dimmed.
    if (playbackMode == 1 && window != nullptr)
    {
        cues.list = &window->getWorkingCues();
        cues.windowMode = true;
        cues.selectedIndex = window->getSelectedCueIndex();
        return cues;
    }

    if (processorCues != nullptr && ! processorCues->empty())
        cues.list = processorCues;

    return cues;
}

juce::String RollTriggerLane::cueName (const TriggerCue& cue, int index)
{
    return cue.displayName (index);
}

std::vector<RollTriggerLane::Marker> RollTriggerLane::markers (const Cues& cues, const Inputs& in)
{
    std::vector<Marker> result;

    if (cues.list == nullptr)
        return result;

    const auto& list = *cues.list;

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& cue = list[i];

        if (! cue.enabled && ! cues.windowMode)
            continue;

        const float x = in.geometry.beatToX (cue.beat);

        if (! withinColumns (x, in.geometry))
            continue;

        Marker m;
        // The position in the full list, not among the drawn markers: with the second of three
        // cues skipped, the indices are 0 and 2.
        m.index = static_cast<int> (i);
        m.x = x;

        const bool selected = cues.hasSelection() && m.index == cues.selectedIndex;
        m.colour = cue.enabled ? cueColour (cue.colorIndex) : kDisabledCue;

        if (selected)
        {
            m.colour = lightened (m.colour);
            m.halfSize = 7.0f;
        }

        m.strength = cues.windowMode ? 1.0f : kDimmedStrength;
        m.dashedLine = ! selected;
        m.dashAlpha = cues.windowMode ? 0.15f : 0.07f;
        result.push_back (m);
    }

    return result;
}

std::optional<RollTriggerLane::SelectedRange> RollTriggerLane::selectedRange (const Cues& cues, const Inputs& in)
{
    // Also proves the list pointer and index valid for the access below.
    if (! cues.hasSelection())
        return std::nullopt;

    const auto index = cues.selectedIndex;
    const auto& cue = (*cues.list)[static_cast<size_t> (index)];
    const auto& geometry = in.geometry;
    // An end of zero or less means none: a cue at beat 4 then runs to sketchEndBeat, 16 by
    // default.
    const double end = cue.endBeat > 0.0 ? cue.endBeat : in.sketchEndBeat;
    const float x0 = std::max (geometry.keyboardWidth, geometry.beatToX (cue.beat));
    const float x1 = std::min (geometry.width, geometry.beatToX (end));

    // Catches ranges wholly off screen as well as an end at or before the start.
    if (x1 <= x0)
        return std::nullopt;

    SelectedRange range;
    range.x0 = x0;
    range.x1 = x1;
    range.colour = cueColour (cue.colorIndex);
    range.name = cueName (cue, index);

    if (cue.loopBack >= 0.0 && cue.loopBack > cue.beat)
    {
        const float x = geometry.beatToX (cue.loopBack);

        // Strict, unlike withinColumns: a line exactly on an edge is left out.
        if (x > geometry.keyboardWidth && x < geometry.width)
            range.loopBackX = x;
    }

    return range;
}
