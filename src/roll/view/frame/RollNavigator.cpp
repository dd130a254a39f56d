/*
 * Computes what the miniature of the roll shows and where things lie on it, without keeping state
 * between calls. The pitch range, optionally widened for the floating panel, fixes the rows that
 * viewWindow scales against, and it is also part of the key that decides whether a cached picture
 * still holds. Callers own what must survive from call to call: the sampling cursor, the key and
 * time of the last drawing, and the cue list that the marks point into.
 */
#include "roll/view/frame/RollNavigator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kRangeMargin = 3;
constexpr int kPanelMargin = 2;
constexpr float kPanelRightGap = 52.0f;
} // namespace

RollNavigator::PitchRange RollNavigator::pitchRange (NoteListView notes, float scrollY, float zoomY) noexcept
{
    // Rows count down from pitch 127, hence the subtractions. With scrollY 50 and zoomY 4, rows 50
    // to 82 are in view, which are pitches 77 to 45, and the result is 43..79.
    if (notes.empty())
        return { std::max (0, 125 - static_cast<int> (scrollY + 128.0f / zoomY)),
                 std::min (127, 129 - static_cast<int> (scrollY)) };

    // Starting inverted lets the check below recognise that no note was counted.
    int low = 127;
    int high = 0;

    for (const auto& note : notes)
    {
        if (note.ghosted)
            continue;

        // Starting both at 0 keeps the note's own row in the range: note 60 with a curve from 0.5
        // to 2.3 reaches rows 60 to 63.
        double lowest = 0.0;
        double highest = 0.0;
        const auto include = [&] (const CurvePointList& points)
        {
            for (const auto& p : points)
            {
                lowest = std::min (lowest, p.value);
                highest = std::max (highest, p.value);
            }
        };

        include (note.pitchPoints);
        for (const auto& lfo : note.pitchLfos)
            include (lfo.generatedPoints);

        // The bounds are clamped to the rows before the conversion, so wild curve values stay
        // within int.
        const double bottom = juce::jlimit (-1000.0, 1000.0, note.noteNumber + std::floor (lowest));
        const double top = juce::jlimit (-1000.0, 1000.0, note.noteNumber + std::ceil (highest));
        low = std::min (low, static_cast<int> (bottom));
        high = std::max (high, static_cast<int> (top));
    }

    low = std::max (0, low);
    high = std::min (127, high);

    // Only reached when no unghosted note was seen, as one such note already brings low down to
    // high or below.
    if (low > high)
        return {};

    return { std::max (0, low - kRangeMargin), std::min (127, high + kRangeMargin) };
}

RollNavigator::PitchRange RollNavigator::widenedForPanel (PitchRange range) noexcept
{
    return { std::max (0, range.low - kPanelMargin), std::min (127, range.high + kPanelMargin) };
}

double RollNavigator::straightLineValue (const CurvePointList& points, double t, size_t& cursor) noexcept
{
    if (points.empty())
        return 0.0;

    // A cursor left over from a longer curve must not index past this one.
    cursor = std::min (cursor, points.size() - 1);

    // Needs points sorted by time and a t that does not fall between calls, because the cursor
    // never walks back. Of several points at one time, the last wins.
    while (cursor + 1 < points.size() && points[cursor + 1].time <= t)
        ++cursor;

    const auto& a = points[cursor];

    // Past the last point the curve holds its value.
    if (cursor + 1 >= points.size())
        return a.value;

    const auto& b = points[cursor + 1];
    const double span = b.time - a.time;

    // Holds the value before the first point too, and avoids dividing by a span of almost nothing.
    if (span < 1e-9 || t <= a.time)
        return a.value;

    // Between (time 1, value 0) and (time 3, value 4), t = 1.5 gives 0 + 4 * 0.5 / 2 = 1.
    return a.value + (b.value - a.value) * (t - a.time) / span;
}

std::optional<juce::Rectangle<float>> RollNavigator::viewWindow (const WindowInputs& in) noexcept
{
    const double beats = in.toBeat - in.fromBeat;
    const int rows = in.range.rows();

    if (beats < 0.01 || rows < 1)
        return std::nullopt;

    const auto& area = in.area;
    const auto p = static_cast<float> (area.getWidth() / beats);
    const float r = area.getHeight() / static_cast<float> (rows);
    // 64 visible beats at zoom 2 leave 32 in view.
    const float visibleBeats = static_cast<float> (in.visibleBeats) / in.zoomX;

    juce::Rectangle<float> window (area.getX() + (in.scrollX - static_cast<float> (in.fromBeat)) * p, area.getY(),
                                   visibleBeats * p, area.getHeight());

    // scrollY is a row counted from pitch 127, while the miniature's top row is range.high. With
    // high 80 the top is row 47, so scrollY 55 puts the frame 8 rows down.
    if (in.floating)
        window = window.withY (area.getY() + (in.scrollY - static_cast<float> (127 - in.range.high)) * r)
                     .withHeight ((128.0f / in.zoomY) * r);

    const auto clipped = window.getIntersection (area);

    if (clipped.getWidth() < 1.0f || clipped.getHeight() < 1.0f)
        return juce::Rectangle<float>();

    return clipped;
}

bool RollNavigator::pictureNeedsRedraw (bool hasPicture, const PictureKey& drawn, juce::uint32 drawnAtMs,
                                        const PictureKey& now, juce::uint32 nowMs) noexcept
{
    if (! hasPicture || drawn.width != now.width || drawn.height != now.height || ! (drawn.range == now.range)
        || drawn.beats != now.beats || drawn.accent != now.accent)
        return true;

    // A change held back here is not lost: the drawn key keeps its old version until the next
    // drawing, so a later call reports it. Across the counter's wrap, 4294967280 to 240 counts as
    // 256 ms.
    return drawn.noteVersion != now.noteVersion && static_cast<juce::uint32> (nowMs - drawnAtMs) >= kPictureThrottleMs;
}

juce::Rectangle<float> RollNavigator::keepPanelInside (juce::Rectangle<float> panel, float rollWidth, float rollHeight,
                                                       float uiScale) noexcept
{
    // The lower bound is applied last, so a panel too wide for the roll stands at 0 instead of a
    // negative x: 400 - 380 - 52 = -32 becomes 0.
    const float x = std::max (0.0f, std::min (panel.getX(), rollWidth - panel.getWidth() - kPanelRightGap * uiScale));
    const float y = std::max (0.0f, std::min (panel.getY(), rollHeight - panel.getHeight()));
    return panel.withPosition (x, y);
}

std::vector<RollNavigator::CueMark> RollNavigator::cueMarks (const std::vector<TriggerCue>* cues,
                                                            juce::Rectangle<float> area, int timelineBeats)
{
    std::vector<CueMark> marks;

    if (cues == nullptr || timelineBeats <= 0)
        return marks;

    const auto beats = static_cast<double> (timelineBeats);

    for (const auto& cue : *cues)
    {
        if (! cue.enabled || cue.beat < 0.0 || cue.beat > beats)
            continue;

        const float x = area.getX() + static_cast<float> (cue.beat / beats) * area.getWidth();

        // The mark points into the caller's list, so it is valid only as long as that list is
        // neither changed nor destroyed.
        if (x >= area.getX() && x <= area.getRight())
            marks.push_back ({ &cue, x });
    }

    return marks;
}

float RollNavigator::markAngle (bool playing, double playheadBeat) noexcept
{
    if (! playing)
        return 0.0f;

    // A quarter turn per beat; the beat is wrapped first so that long sessions keep float precision.
    const double turns = std::fmod (playheadBeat, 4.0) * 0.25;
    // Beat 5 wraps to 1, a quarter turn, about 1.571 radians.
    return static_cast<float> (turns * juce::MathConstants<double>::twoPi);
}
