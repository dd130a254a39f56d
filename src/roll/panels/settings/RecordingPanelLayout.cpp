/*
 * Places the recording sheet in the roll, then its header and status card from the top, two
 * columns of rows below them, and the Done button and status text from the bottom edge. Each
 * column is a cursor that moves down with every row, so the order of calls is the order on screen.
 * The lower column end gives neededHeight, which is only reported: the panel's own height comes
 * from storedHeight or the default. Parts that are not laid out stay empty, and the hit tests
 * depend on that.
 */
#include "roll/panels/settings/RecordingPanelLayout.h"

#include <algorithm>

namespace
{
using Rect = juce::Rectangle<float>;

constexpr float kWidth = 736.0f, kFirstHeight = 760.0f;
constexpr float kRecordingInset = 24.0f, kColumnGap = 28.0f;
constexpr float kRecordingRollMargin = 4.0f;
/** The band at the top that moves the sheet, in pixels whatever the scale. */
constexpr float kTitleBarPx = 46.0f;

/** The sheet's place along one side: centred, moved by the offset, kept 4 px inside. */
float placeAlong (float rollSize, float size, float offset) noexcept
{
    // The result is relative to the roll's origin. For a roll of 1000 and a size of 736, an offset
    // of 200 gives 332, held to 260; an offset of -200 gives 4. A sheet larger than the roll also
    // gets 4 and overhangs at the far end.
    const float at = (rollSize - size) / 2.0f + offset;
    return at < kRecordingRollMargin ? kRecordingRollMargin : std::min (at, std::max (kRecordingRollMargin, rollSize - size - kRecordingRollMargin));
}

/** One column of rows, laid out from the top down as the sheet's row widgets advance. */
class Column
{
public:
    // Left, top and width arrive already scaled; uiScale applies only to the measures inside the
    // rows.
    Column (float left, float top, float columnWidth, float uiScale) : x (left), y (top), w (columnWidth), s (uiScale) {}

    float bottom() const noexcept { return y; }

    RecordingPanelLayout::Section section()
    {
        // The second value is a y 2 units under the title's rectangle; the next row starts 9 units
        // below that.
        RecordingPanelLayout::Section sec { { x, y, w, 16.0f * s }, y + 18.0f * s };
        y += 27.0f * s;
        return sec;
    }

    template <size_t N>
    std::array<Rect, N> segments()
    {
        std::array<Rect, N> row;
        // The segments touch and are not rounded: a 330 column split in four gives 82.5 each.
        const float each = w / static_cast<float> (N);

        for (size_t i = 0; i < N; ++i)
            row[i] = { x + static_cast<float> (i) * each, y, each, 30.0f * s };

        y += 30.0f * s + 13.0f * s;
        return row;
    }

    /** A hint under a choice: it starts 6 px above where the choice left off. */
    Rect hint()
    {
        // A choice leaves 13 units below its segments, so starting 6 higher puts the hint 7 under
        // them. The advance of 13 then leaves 6 units after the hint.
        const Rect r (x, y - 6.0f * s, w, 13.0f * s);
        y += 7.0f * s + 6.0f * s;
        return r;
    }

    // Height and advance are separate so that the caller sets the gap that follows.
    Rect line (float height, float advance)
    {
        const Rect r (x, y, w, height);
        y += advance;
        return r;
    }

    RecordingPanelLayout::Toggle toggle (bool withCaption)
    {
        RecordingPanelLayout::Toggle t;
        t.card = { x, y, w, 30.0f * s };
        t.box = Rect (15.0f * s, 15.0f * s).withPosition (x + 10.0f * s, t.card.getCentreY() - 7.5f * s);
        t.label = { x + 34.0f * s, y, w - 44.0f * s, 30.0f * s };

        if (withCaption)
            t.caption = { x, t.card.getBottom() + 2.0f * s, w, 12.0f * s };

        // A row without a caption moves on by 36 units, one with a caption by 52.
        y += 30.0f * s + (withCaption ? 16.0f * s : 0.0f) + 6.0f * s;
        return t;
    }

    RecordingPanelLayout::Slider slider()
    {
        RecordingPanelLayout::Slider sl;
        const float top = y + 6.0f * s;
        sl.name = { x, top, 92.0f * s, 16.0f * s };
        sl.track = { x + 96.0f * s, top, w - 96.0f * s, 16.0f * s };
        // The bar is the thin strip centred in the 16-high track: 5 above, 6 for the bar, 5 below.
        sl.bar = { sl.track.getX(), top + 5.0f * s, sl.track.getWidth(), 6.0f * s };
        sl.caption = { sl.track.getX(), top + 19.0f * s, sl.track.getWidth(), 12.0f * s };
        y += 41.0f * s;
        return sl;
    }

    /** "Record timing offset" with "-", its value and "+" at the right, and its caption. */
    void offsetRow (RecordingPanelLayout& l)
    {
        // Built from the right edge leftwards, so the label gets what is left. In a 330 column at
        // scale 1, plus starts at 304, the value at 216 and minus at 186, leaving the label 178.
        l.offsetPlus = { x + w - 26.0f * s, y, 26.0f * s, 28.0f * s };
        l.offsetValue = { l.offsetPlus.getX() - 4.0f * s - 84.0f * s, y, 84.0f * s, 28.0f * s };
        l.offsetMinus = { l.offsetValue.getX() - 4.0f * s - 26.0f * s, y, 26.0f * s, 28.0f * s };
        l.offsetLabel = { x, y, l.offsetMinus.getX() - x - 8.0f * s, 28.0f * s };
        l.offsetCaption = { x, y + 32.0f * s, w, 12.0f * s };
        y += 28.0f * s + 4.0f * s + 12.0f * s + 10.0f * s;
    }

    /** The "Record raw and simplified" card: 40 high, its caption inside. */
    RecordingPanelLayout::Toggle rawCard()
    {
        RecordingPanelLayout::Toggle t;
        t.card = { x, y, w, 40.0f * s };
        t.box = Rect (15.0f * s, 15.0f * s).withPosition (x + 10.0f * s, t.card.getCentreY() - 7.5f * s);
        t.label = { x + 34.0f * s, y + 4.0f * s, w - 44.0f * s, 16.0f * s };
        t.caption = { x + 34.0f * s, y + 21.0f * s, w - 44.0f * s, 14.0f * s };
        y += 40.0f * s + 6.0f * s;
        return t;
    }

private:
    float x, y, w, s;
};
} // namespace

RecordingPanelLayout RecordingPanelLayout::make (Rect roll, float uiScale, juce::Point<float> dragOffset, float storedHeight,
                                                 Shown shown)
{
    const float s = uiScale;
    RecordingPanelLayout l;
    l.scale = s;

    const float width = kWidth * s;
    // A stored height is used as it is, in pixels and without scaling; 1 or less means none is set
    // and the scaled default applies.
    const float height = storedHeight > 1.0f ? storedHeight : kFirstHeight * s;
    l.panel = { roll.getX() + placeAlong (roll.getWidth(), width, dragOffset.x),
                roll.getY() + placeAlong (roll.getHeight(), height, dragOffset.y), width, height };
    const auto& p = l.panel;

    l.titleBar = p.withHeight (std::min (kTitleBarPx, p.getHeight()));
    const float contentX = p.getX() + kRecordingInset * s;
    const float contentWidth = width - 2.0f * kRecordingInset * s;
    l.redDot = Rect (16.0f * s, 16.0f * s).withCentre ({ contentX + 8.0f * s, p.getY() + 28.0f * s });
    l.title = { contentX + 24.0f * s, p.getY() + 16.0f * s, 300.0f * s, 24.0f * s };
    l.close = { p.getRight() - 42.0f * s, p.getY() + 16.0f * s, 24.0f * s, 24.0f * s };

    l.statusCard = { contentX, p.getY() + 62.0f * s, contentWidth, 44.0f * s };
    const auto& card = l.statusCard;
    l.statusDot = Rect (9.0f * s, 9.0f * s).withCentre ({ card.getX() + 13.0f * s, card.getCentreY() });
    // The 140 taken off covers the 26 on the left, the 108 that the button and its margin use, and
    // a gap of 6.
    l.statusLine1 = { card.getX() + 26.0f * s, card.getY() + 5.0f * s, card.getWidth() - 140.0f * s, 16.0f * s };
    l.statusLine2 = { card.getX() + 26.0f * s, card.getY() + 23.0f * s, card.getWidth() - 140.0f * s, 13.0f * s };
    l.midiSettings = Rect (100.0f * s, 24.0f * s).withPosition (card.getRight() - 8.0f * s - 100.0f * s,
                                                                 card.getCentreY() - 12.0f * s);

    // At scale 1 this is (688 - 28) / 2 = 330.
    const float columnWidth = (contentWidth - kColumnGap * s) / 2.0f;
    const float columnsTop = card.getBottom() + 18.0f * s;

    Column left (contentX, columnsTop, columnWidth, s);
    l.expressionSection = left.section();
    l.expression = left.segments<4>();
    l.bendSection = left.section();
    l.bendRanges = left.segments<4>();
    l.bendHint = left.hint();
    l.captureSection = left.section();
    l.capture = left.segments<2>();
    l.captureHint = left.hint();

    Column right (contentX + columnWidth + kColumnGap * s, columnsTop, columnWidth, s);
    l.simplifySection = right.section();

    // At a high sample rate two lines of text replace the modes, hint and sliders, whose
    // rectangles stay empty and cannot be hit.
    if (shown.highSample)
    {
        l.bypassLine1 = right.line (14.0f * s, 18.0f * s);
        l.bypassLine2 = right.line (14.0f * s, 14.0f * s + 12.0f * s);
    }
    else
    {
        l.simplifyModes = right.segments<3>();
        l.simplifyHint = right.hint();

        // Out-of-range modes count as the nearest valid one: 5 hides the sliders like 2, and -3
        // shows them like 0.
        if (std::clamp (shown.simplifyMode, 0, 2) != 2)
        {
            l.pitchSimplify = right.slider();
            l.exprSimplify = right.slider();
        }
    }

    l.lfoSection = right.section();
    l.lfoCapture = right.toggle (true);
    l.fineTuning = right.toggle (true);
    right.offsetRow (l);
    l.countInSection = right.section();
    l.countIn = right.toggle (false);
    l.keepRaw = right.rawCard();

    l.done = { p.getRight() - 24.0f * s - 96.0f * s, p.getBottom() - 24.0f * s - 36.0f * s, 96.0f * s, 36.0f * s };
    const float rightX = contentX + columnWidth + kColumnGap * s;
    // Fills the space between the right column's left edge and the Done button, less 12 units: 616
    // - 12 - 382 = 222 at scale 1 when the panel starts at 0. The floor of 0 prevents a negative
    // width.
    l.statusText = { rightX, p.getBottom() - 48.0f * s, std::max (0.0f, l.done.getX() - 12.0f * s - rightX), 16.0f * s };

    const float contentEnd = std::max (left.bottom(), right.bottom());
    // The 72 units below the content hold the Done button (36), its bottom margin (24) and a gap
    // of 12. The limits keep the result between 200 and 1500 units.
    l.neededHeight = std::clamp (72.0f * s + (contentEnd - p.getY()), 200.0f * s, 1500.0f * s);
    return l;
}

Rect RecordingPanelLayout::sliderHitArea (const Slider& slider) noexcept
{
    // The empty check must come before the expansion: an empty track grown by 2 and 5 would become
    // a 4 x 10 area at the origin and catch presses for a hidden slider. The padding is in pixels,
    // whatever the scale.
    return slider.track.isEmpty() ? Rect() : slider.track.expanded (2.0f, 5.0f);
}

bool RecordingPanelLayout::isControlAt (juce::Point<float> p) const noexcept
{
    const auto any = [p] (const auto& areas) { return std::any_of (areas.begin(), areas.end(), [p] (const Rect& r) { return r.contains (p); }); };

    // Empty rectangles contain no point, so controls left out of the layout need no check of their
    // own. The title bar is not listed, so a point on its bare area is not on a control.
    for (const auto& r : { close, done, midiSettings, lfoCapture.card, fineTuning.card, countIn.card, keepRaw.card, offsetMinus,
                           offsetPlus, sliderHitArea (pitchSimplify), sliderHitArea (exprSimplify) })
        if (r.contains (p))
            return true;

    return any (expression) || any (bendRanges) || any (capture) || any (simplifyModes);
}
