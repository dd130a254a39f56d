/*
 * Builds the pitch point badges in two passes: collect picks the points, words their texts and
 * merges equal ones, then layout measures and places the result. Each badge points into the note
 * list, and layout reads the note again through that pointer, so the notes must stay in place
 * between the two calls. Layout compares a badge only with the one placed just before it, which
 * relies on collect keeping a note's badges next to each other.
 */
#include "roll/view/overlays/RollPointBadges.h"

#include "model/CurveEval.h"
#include "roll/editing/RollLfoGeometry.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace RollPointBadges
{
namespace
{
/** A point this close to an LFO's range counts as under it. */
constexpr double kLfoRangeTolerance = 0.000001;

// An LFO without generated points covers nothing. The tolerance includes both ends, so a point at
// exactly 0.5 is under an LFO that ends there.
bool isUnderRenderedLfo (const Note& note, double time) noexcept
{
    return std::any_of (note.pitchLfos.begin(), note.pitchLfos.end(), [time] (const CurveLfo& lfo)
    {
        return ! lfo.generatedPoints.empty() && lfo.startT - kLfoRangeTolerance <= time
            && time <= lfo.endT + kLfoRangeTolerance;
    });
}

// During a drag, both the grabbed point of the focused note and the selected points of any note
// qualify. The highlight is separate and concerns at most two indices of the long-pressed note.
bool getsBadge (const Inputs& in, const Note& note, int index) noexcept
{
    const bool dragged = in.pointDragActive
                      && ((index == in.dragPointIndex && note.id == in.focusNoteId)
                          || (in.selectedPoints != nullptr && in.selectedPoints->contains (note.id, index)));
    const bool highlighted = in.pointHighlightActive && note.id == in.longPressNoteId
                          && (index == in.pointHighlightA || index == in.pointHighlightB);
    return dragged || highlighted;
}

/** Whether any point of the note can get a badge: the cheap test before the note's frame. */
bool mayGetBadges (const Inputs& in, const Note& note) noexcept
{
    const bool dragged = in.pointDragActive
                      && (note.id == in.focusNoteId
                          || (in.selectedPoints != nullptr && in.selectedPoints->containsNote (note.id)));
    return dragged || (in.pointHighlightActive && note.id == in.longPressNoteId);
}

bool overlapsWithArea (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept
{
    // Touching edges do not count.
    return a.getWidth() > 0.0f && a.getHeight() > 0.0f && b.getWidth() > 0.0f && b.getHeight() > 0.0f
        && a.getX() < b.getRight() && b.getX() < a.getRight() && a.getY() < b.getBottom() && b.getY() < a.getBottom();
}
} // namespace

juce::Font nameFont()  { return VoiceStyle::juraSemiBold (16.0f); }
juce::Font valueFont() { return VoiceStyle::juraMedium (13.0f); }

juce::String valueText (double semitones)
{
    // A negative number brings its own minus sign, so only the plus has to be added; zero gets one
    // too.
    return (semitones >= 0.0 ? "+" : "") + juce::String (semitones, 1) + "st";
}

std::vector<Badge> collect (const Inputs& in, NoteListView notes)
{
    std::vector<Badge> badges;

    // Only a dragged or highlighted point gets a badge: without either, no note is walked.
    if (in.pitchPointsHidden || (in.selectedPoints != nullptr && in.selectedPoints->size() >= 3)
        || ! (in.pointDragActive || in.pointHighlightActive))
        return badges;

    const auto grid = in.geometry.getGridArea();

    for (const auto& note : notes)
    {
        // These tests need no geometry and run before the frame is built. mayGetBadges only says
        // that some point might qualify; getsBadge decides for each one below.
        if (note.ghosted || note.pitchPoints.empty() || note.id == in.lfoHoverNoteId || note.id == in.lfoEditNoteId
            || ! mayGetBadges (in, note))
            continue;

        const auto frame = RollLfoGeometry::NoteFrame::of (in.geometry, note);

        if (frame.noteX > grid.getRight() || frame.noteX + frame.noteW < grid.getX())
            continue;

        // The search for an equal text starts here, so two notes with the same text keep separate
        // badges.
        const size_t firstOfNote = badges.size();

        for (int i = 0; i < static_cast<int> (note.pitchPoints.size()); ++i)
        {
            const auto& point = note.pitchPoints[(size_t) i];

            if (! getsBadge (in, note, i) || isUnderRenderedLfo (note, point.time))
                continue;

            // The automatic end point shows what the curve does there, not its stored value.
            const double value = point.isOrigin ? evalPitchCurve (note.pitchPoints, point.time) : point.value;
            const float x = frame.xAt (point.time);
            const float y = frame.yAt (value);
            // The name is that of the nearest whole pitch while the text keeps the real offset:
            // note 60 with a value of 1.6 is labelled as 62 with "+1.6st". The clamp keeps
            // pitchLabel within 0..127.
            const int nearest = juce::jlimit (0, 127, static_cast<int> (std::round (note.noteNumber + value)));

            Badge badge;
            badge.note = &note;
            badge.x = x;
            badge.y = y;
            badge.name = in.pitchLabel ? in.pitchLabel (nearest) : juce::String (nearest);
            badge.valueText = valueText (value);
            badge.text = badge.name + "  " + badge.valueText;

            // The text holds one decimal, so points at 2.01 and 2.04 merge.
            const auto same = std::find_if (badges.begin() + (std::ptrdiff_t) firstOfNote, badges.end(),
                                            [&badge] (const Badge& b) { return b.text == badge.text; });

            if (same == badges.end())
            {
                badges.push_back (std::move (badge));
                continue;
            }

            // A running mean, which needs the old count and so must come before the increment: 100
            // and 140 give 120, and a third point at 180 gives (240 + 180) / 3 = 140.
            same->x = (same->x * static_cast<float> (same->count) + x) / static_cast<float> (same->count + 1);
            same->y = std::min (same->y, y);
            ++same->count;
        }
    }

    return badges;
}

std::vector<PlacedBadge> layout (const Inputs& in, const std::vector<Badge>& badges)
{
    const float s = in.uiScale;
    const auto names = nameFont();
    std::vector<PlacedBadge> placed;
    placed.reserve (badges.size());

    for (const auto& badge : badges)
    {
        PlacedBadge p;
        p.badge = badge;
        p.nameWidth = names.getStringWidthFloat (badge.name + "  ");

        // The box is sized with the name font for the whole text, plus 7s of padding on each side.
        const float w = names.getStringWidthFloat (badge.text) + 14.0f * s;
        const float h = 26.0f * s;
        const float x = std::max (in.geometry.keyboardWidth + 4.0f * s, badge.x - w * 0.5f);
        // At scale 1, a 10 px dot centred at 200 puts the box at 158..184, 11 px above the dot's
        // top edge at 195.
        float y = badge.y - in.pitchPointSize * 0.5f - 26.0f * s - 11.0f * s;

        if (badge.count >= 2)
            y -= 9.0f * s;

        // A badge over an LFO's wave floats above the wave's top instead of covering it.
        const auto& note = *badge.note;
        const auto frame = RollLfoGeometry::NoteFrame::of (in.geometry, note);
        float waveTop = std::numeric_limits<float>::max();

        for (const auto& lfo : note.pitchLfos)
        {
            if (lfo.generatedPoints.empty())
                continue;

            // Waves that end more than 10 px to either side of the box do not affect it.
            if (frame.xAt (lfo.endT) + 10.0f < x || frame.xAt (lfo.startT) - 10.0f > x + w)
                continue;

            // The whole wave counts, even parts that are not beneath the box, so its highest point
            // sets the lift.
            for (const auto& point : lfo.generatedPoints)
                waveTop = std::min (waveTop, frame.yAt (point.value));
        }

        // waveTop keeps its huge start value when no wave was met, and y then stays as it is.
        // Otherwise the minimum can only raise the badge, until its bottom is at least 14s above
        // the wave.
        if (waveTop < 1e8f)
            y = std::min (y, waveTop - 26.0f * s - 14.0f * s);

        p.box = { x, y, w, h };

        // This must run before the push, while placed.back() is still the previous badge. Badges
        // of different notes may overlap without fading.
        if (! placed.empty() && placed.back().badge.note == badge.note && overlapsWithArea (p.box, placed.back().box))
            p.fade = 0.35f;

        placed.push_back (std::move (p));
    }

    return placed;
}
} // namespace RollPointBadges
