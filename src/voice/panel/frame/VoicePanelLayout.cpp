/*
 * Computes the rectangles of the voice panel from sizes, text widths and flags, without touching a
 * component. layoutFrame cuts the panel into its fixed rows and a content area, and a layout
 * function per tab cuts such an area into that page's controls. They work by shrinking a rectangle
 * from its edges, so the order of the cuts is the layout and late cuts are the ones squeezed when
 * room runs out. Each page also reports a contentHeight, which neededHeight turns into a panel
 * height and chooseHeight compares with the present one. Only chooseHeight remembers anything
 * between calls, in a HeightState that its caller holds.
 */
#include "voice/panel/frame/VoicePanelLayout.h"

#include <cmath>

namespace voicelayout
{
namespace
{
// The position in this list is the route index, so JAW at 2 and TONGUE at 3 must stay in step with
// kJaw and kTongue below. A list longer than kNumRoutes does not compile; a shorter one does, and
// leaves null pointers at its end.
constexpr std::array<const char*, kNumRoutes> kRouteNames {
    "LOUD", "OPEN", "JAW", "TONGUE", "NOISE", "PITCH", "GROWL", "RESO", "BEND", "CLIP", "PUNCH"
};

/** Binds the scale once, so a page reads like its design lengths. */
struct Scaler
{
    float scale;
    int operator() (int length) const noexcept { return scaled (scale, length); }
};

constexpr int kJaw = 2, kTongue = 3;
} // namespace

// Clamps instead of failing: -1 reads as LOUD and an index past the end as the last name.
const char* routeName (int route) noexcept
{
    return kRouteNames[(size_t) juce::jlimit (0, kNumRoutes - 1, route)];
}

// Each length is rounded on its own, so a sum of scaled parts can differ from the scaled sum: at
// scale 1.1 two gaps of 4 give 4 + 4 = 8, while one gap of 8 gives 9. A height total matches its
// cuts to the pixel only if it adds the same terms.
int scaled (float scale, int length) noexcept
{
    // std::lround rounds halves away from zero; the product in double keeps 0.5 exact.
    return (int) std::lround ((double) scale * (double) length);
}

// At scale 1 a card of 200 by 110 gives a body 190 wide and 110 - 17 - 8 = 85 high, starting 21
// below the card's top. The jmax calls stop at zero, so a tiny card yields an empty body rather
// than a negative size.
Rect cardBody (Rect card, float scale) noexcept
{
    const int inset = scaled (scale, 5), header = scaled (scale, 17), gap = scaled (scale, 4);
    return { card.getX() + inset, card.getY() + header + gap, juce::jmax (0, card.getWidth() - 2 * inset),
             juce::jmax (0, juce::jmax (0, card.getHeight() - header) - 2 * gap) };
}

// The height is limited to the card's before the inset, so a card shorter than its header does not
// get buttons below its bottom edge.
Rect cardHeaderStrip (Rect card, float scale) noexcept
{
    return card.withHeight (juce::jmin (scaled (scale, 17), card.getHeight()))
        .reduced (scaled (scale, 5), scaled (scale, 1));
}

// The minimum comes in already scaled, unlike in buttonWidth, and the 28 is plain pixels at any
// scale. With a minimum of 110, a widest item of 100 gives 128 and one of 60 gives 110.
int comboWidth (int widestItem, int minimumScaled) noexcept
{
    return juce::jmax (minimumScaled, widestItem + 28);
}

// Scales the minimum itself, so callers pass the design length. At scale 1 a minimum of 84 holds
// for texts up to 64 wide, and a text of 70 gives 90.
int buttonWidth (float scale, int textWidth, int minimum) noexcept
{
    return juce::jmax (scaled (scale, minimum), scaled (scale, 20) + textWidth);
}

//==================================================================================================
// The frame

Frame layoutFrame (const FrameInput& in)
{
    // The rows are cut top to bottom from one shrinking rectangle r. JUCE's removeFrom calls hand
    // out at most what is left, so in a panel that is too short the later rows come out flat
    // instead of overlapping the earlier ones.
    const Scaler sc { in.scale };
    Frame f;
    auto r = Rect (0, 0, juce::jmax (0, in.width), juce::jmax (0, in.height)).reduced (sc (12));

    // Header: SAVE on the right, the preset list beside it.
    auto header = r.removeFromTop (sc (22));
    f.save = header.removeFromRight (sc (50)).reduced (0, sc (1));
    header.removeFromRight (sc (4));
    f.presetCombo = header.reduced (0, sc (1));

    // Source row: the painted switch on the left, the two pills on the right.
    r.removeFromTop (sc (4));
    auto source = r.removeFromTop (sc (22));
    // Both pills are cut before the switch, so in a narrow panel the switch is what loses width.
    f.recordPill = source.removeFromRight (sc (74));
    source.removeFromRight (sc (6));
    f.monitorPill = source.removeFromRight (sc (92));
    source.removeFromRight (sc (10));
    f.sourceSwitch = source.removeFromLeft (sc (64));

    // Input row, by what feeds the chain.
    r.removeFromTop (sc (4));
    auto input = r.removeFromTop (sc (20));

    // One case runs, so the rectangles of the other input kinds keep their defaults.
    switch (in.inputRow)
    {
        case InputRow::file:
        {
            // Both ends are cut first and fileStrip gets the middle. At scale 1, with the print
            // button at its minimum of 84, the fixed parts and gaps take 268 of the row's width.
            f.playButton = input.removeFromLeft (sc (26));
            input.removeFromLeft (sc (4));
            f.throughButton = input.removeFromLeft (sc (26));
            input.removeFromLeft (sc (6));
            f.fileName = input.removeFromRight (sc (112));
            input.removeFromRight (sc (5));
            // The print sits with the file it prints, so the file row reads "strip, PRINT, name".
            f.printButton = input.removeFromRight (buttonWidth (in.scale, in.printTextWidth, 84));
            input.removeFromRight (sc (5));
            f.fileStrip = input.reduced (0, sc (3));
            break;
        }
        case InputRow::standalone:
            f.deviceButton = input;
            break;
        case InputRow::plugin:
            f.busCombo = input.removeFromLeft (sc (96)).reduced (0, sc (1));
            input.removeFromLeft (sc (8));
            f.busStatusArea = input;
            break;
    }

    r.removeFromTop (sc (4));
    r.removeFromTop (sc (4));

    // The card strip: the cards share the usable width by their weights, truncated.
    auto strip = r.removeFromTop (in.stripExtraPx + sc (110));
    const int gap = sc (8);
    const int usable = juce::jmax (0, strip.getWidth() - 2 * gap);
    auto weights = std::array<float, 3> { in.cardAudio, in.cardVowel, in.cardPitch };

    // A weight that is zero, negative, infinite or NaN counts as 1, which keeps the divisor below
    // above zero. For example 0, 2 and NaN become 1, 2 and 1, so the cards get a quarter, a half
    // and a quarter.
    for (auto& w : weights)
        if (! std::isfinite (w) || w <= 0.0f)
            w = 1.0f;

    const float sum = weights[0] + weights[1] + weights[2];
    // The pitch card takes whatever the two truncated widths leave, so no pixel is lost. With
    // equal weights, a strip of 300 and gaps of 8, usable is 284 and the cards get 94, 94 and 96.
    f.audioCard = strip.removeFromLeft ((int) (weights[0] / sum * (float) usable));
    f.cardDividers[0] = strip.removeFromLeft (gap);
    f.vowelCard = strip.removeFromLeft ((int) (weights[1] / sum * (float) usable));
    f.cardDividers[1] = strip.removeFromLeft (gap);
    f.pitchCard = strip;
    f.audioBody = cardBody (f.audioCard, in.scale);
    f.vowelBody = cardBody (f.vowelCard, in.scale);
    f.pitchBody = cardBody (f.pitchCard, in.scale);

    // The strip is a copy, so cutting buttons from it leaves audioCard whole. Cutting from the
    // right puts freqButton at the edge and waveButton to its left.
    auto audioHead = cardHeaderStrip (f.audioCard, in.scale);
    f.freqButton = audioHead.removeFromRight (sc (34));
    audioHead.removeFromRight (sc (3));
    f.waveButton = audioHead.removeFromRight (sc (36));

    auto pitchHead = cardHeaderStrip (f.pitchCard, in.scale);
    f.wheelButton = pitchHead.removeFromRight (sc (38));
    pitchHead.removeFromRight (sc (3));
    f.rollButton = pitchHead.removeFromRight (sc (32));

    r.removeFromTop (sc (3));
    f.stripGrip = r.removeFromTop (sc (9));
    r.removeFromTop (sc (3));
    f.gateMeterRow = r.removeFromTop (sc (14));
    r.removeFromTop (sc (6));

    // Tabs share the row; the remainder pixels go to the later tabs.
    auto tabRow = r.removeFromTop (sc (26));

    for (int i = 0; i < kNumTabs; ++i)
    {
        // Dividing what is left by the tabs still to place spreads the rounding. A width of 100
        // over three tabs gives 33, then 67 / 2 = 33, and the last one takes the remaining 34.
        auto cell = i == kNumTabs - 1 ? tabRow : tabRow.removeFromLeft (tabRow.getWidth() / (kNumTabs - i));
        f.tabs[(size_t) i] = cell.reduced (sc (2), 0);
    }

    // The selected tab reaches into the page below it.
    if (in.tab >= 0 && in.tab < kNumTabs)
    {
        auto& selected = f.tabs[(size_t) in.tab];
        // The gap under the tabs is sc (4), so this height bridges it and overlaps pageArea by 3
        // plain pixels. The tab row has already been cut from r, so the page itself does not move.
        selected.setHeight (selected.getHeight() + sc (4) + 3);
    }

    r.removeFromTop (sc (4));
    f.pageArea = r;
    f.content = f.pageArea.reduced (sc (10), sc (8));

    // Bottom strip: the delay readout and, on INPUT, the take row.
    f.status = in.tab == kCal || in.tab == kInput || in.tab == kTrack || in.tab == kTrig;
    f.takeRowShown = in.tab == kInput;
    // At scale 1 this is 40 on INPUT, 16 on CAL, TRACK and TRIG, and 0 on other tabs. neededHeight
    // adds a bottom strip to the page's height, so the sum must match the cuts made from bottom
    // below.
    f.bottomStripHeight = (f.status ? sc (16) : 0) + (f.takeRowShown ? sc (22) + sc (2) : 0);

    if (f.bottomStripHeight > 0)
    {
        auto bottom = f.content.removeFromBottom (f.bottomStripHeight);

        if (f.status)
            f.delayLabel = bottom.removeFromTop (sc (16));

        if (f.takeRowShown)
        {
            bottom.removeFromTop (sc (2));
            auto row = bottom.removeFromTop (sc (22));
            f.trashButton = row.removeFromRight (sc (62));
            row.removeFromRight (sc (4));
            f.takeRow = row;
        }
    }

    // This gap comes off on each tab, with or without a bottom strip; layoutOut counts it as the
    // sc (6) in its contentHeight.
    f.content.removeFromBottom (sc (6));
    return f;
}

//==================================================================================================
// CAL

int takesInStep (int step) noexcept
{
    // Steps 0, 1 and 2 hold three, two and one takes; another step number holds none.
    return step == 0 ? 3 : step == 1 ? 2 : step == 2 ? 1 : 0;
}

// Gives the place of a step's first take in the flat arrays such as takeRows: step 0 uses 0 to 2,
// step 1 uses 3 and 4, step 2 uses 5. These are running sums of takesInStep, so the two functions
// must change together.
int firstTakeOfStep (int step) noexcept
{
    return step <= 0 ? 0 : step == 1 ? 3 : 5;
}

// Works in two passes. The row heights of the open step's card are listed first, because the
// card's total height is needed before the cards can be stacked; then the same list is cut from
// the finished card. The other steps are closed cards, 30 high at scale 1.
CalPage layoutCal (Rect content, const CalInput& in)
{
    const Scaler sc { in.scale };
    CalPage p;
    auto c = content;
    const bool allFinished = in.finishedSteps >= kNumSteps;
    // An out-of-range step becomes -1, which matches no index in the card loop, so no card opens.
    const int step = in.currentStep >= 0 && in.currentStep < kNumSteps ? in.currentStep : -1;

    // While running, the start button shares a row with the guided title; before that it is
    // centred and at most 230 wide at scale 1. Once the steps are finished and nothing runs, it
    // gets no rectangle and the cards move up.
    if (in.running)
    {
        auto row = c.removeFromTop (sc (24));
        p.startButton = row.removeFromRight (sc (70));
        row.removeFromRight (sc (8));
        p.guidedTitleArea = row;
        c.removeFromTop (sc (8));
    }
    else if (! allFinished)
    {
        auto row = c.removeFromTop (sc (28));
        p.startButton = row.withSizeKeepingCentre (juce::jmin (row.getWidth(), sc (230)), row.getHeight());
        c.removeFromTop (sc (8));
    }

    if (in.deviceWarning)
    {
        p.deviceWarningArea = c.removeFromTop (sc (15));
        c.removeFromTop (sc (5));
    }

    c.removeFromTop (sc (2));

    // The expanded card's rows, top to bottom.
    std::vector<int> rows;
    // These are positions in rows, with -1 for a row the step lacks. The optional status row
    // shifts what follows it: in step 2 the grid sits at 2, or at 4 with vowel templates.
    int vowelStatusRow = -1, vowelGridRow = -1, firstTakeRow = 0;

    if (step >= 0)
    {
        rows.push_back (sc (18));
        rows.push_back (sc (6));

        if (step == 2)
        {
            if (in.vowelTemplates)
            {
                vowelStatusRow = (int) rows.size();
                rows.push_back (sc (14));
                rows.push_back (sc (4));
            }

            vowelGridRow = (int) rows.size();
            rows.push_back (sc (in.wideVowelHints ? 62 : 52));
            rows.push_back (sc (6));
        }

        firstTakeRow = (int) rows.size();
        const int takes = takesInStep (step);
        // A take number outside the step is pulled into it, so the open step has exactly one open
        // take. The second pass repeats this clamp and must pick the same take, or the controls
        // would land in a closed row.
        const int current = juce::jlimit (0, takes - 1, in.currentTake[(size_t) step]);

        // A gap goes before each take but the first, so take t lies at firstTakeRow + 2 * t. At
        // scale 1, step 0 with its second take open lists 18, 6, 26, 4, 100, 4 and 26; that is
        // 184, and the two margins of 7 make the card 198 high.
        for (int t = 0; t < takes; ++t)
        {
            if (t > 0)
                rows.push_back (sc (4));

            rows.push_back (t == current ? sc (100) : sc (26));
        }
    }

    int expanded = 2 * sc (7);

    for (auto h : rows)
        expanded += h;

    for (int i = 0; i < kNumSteps; ++i)
    {
        p.stepCards[(size_t) i] = c.removeFromTop (i == step ? expanded : sc (30));
        c.removeFromTop (sc (4));
        // Covers the top margin of 7 and the title row of 18, so open and closed cards have the
        // same header height, 25 at scale 1, unless the card itself was cut shorter.
        p.stepHeaders[(size_t) i] = p.stepCards[(size_t) i].withHeight (
            juce::jmin (p.stepCards[(size_t) i].getHeight(), sc (18) + sc (7)));
    }

    if (step >= 0)
    {
        auto inner = p.stepCards[(size_t) step].reduced (sc (10), sc (7));
        std::vector<Rect> cut;

        // Pushes a rectangle for each height, even a flat one when the card was clipped, so the
        // positions recorded in rows stay valid in cut.
        for (auto h : rows)
            cut.push_back (inner.removeFromTop (h));

        if (vowelGridRow >= 0)
            p.vowelGridArea = cut[(size_t) vowelGridRow];

        if (vowelStatusRow >= 0)
            p.vowelStatusArea = cut[(size_t) vowelStatusRow];

        const int takes = takesInStep (step);
        const int current = juce::jlimit (0, takes - 1, in.currentTake[(size_t) step]);

        for (int t = 0; t < takes; ++t)
        {
            const auto take = (size_t) (firstTakeOfStep (step) + t);
            const auto row = cut[(size_t) (firstTakeRow + 2 * t)];
            p.takeRows[take] = row;

            if (t != current)
                continue;

            // Closed takes have only their row. Here the controls are cut from both ends and
            // takeStrips keeps the middle, so resetAll, which belongs to step 2, and the redo
            // button each narrow the strip when present.
            auto takeInner = row.reduced (sc (11), sc (8));
            auto controls = takeInner.removeFromBottom (juce::jmin (takeInner.getHeight(), sc (26)));
            p.recordButtons[take] = controls.removeFromLeft (sc (30));
            controls.removeFromLeft (sc (8));

            if (step == 2)
            {
                p.resetAll = controls.removeFromRight (sc (64));
                controls.removeFromRight (sc (6));
            }

            if (in.redoShown)
            {
                p.redoButtons[take] = controls.removeFromRight (sc (58));
                controls.removeFromRight (sc (8));
            }

            p.takeReadouts[take] = controls.removeFromRight (sc (86));
            controls.removeFromRight (sc (6));
            p.takeStrips[take] = controls;
        }
    }

    // Profile bar: the profile list and its buttons, centred as one group; DEL sits with the
    // buttons that act on the chosen profile.
    c.removeFromTop (sc (8));
    auto bar = c.removeFromTop (sc (24));
    const int saveAsW = buttonWidth (in.scale, in.saveAsText, 48);
    const int scanW = buttonWidth (in.scale, in.scanText, 46);
    const int resetW = buttonWidth (in.scale, in.resetText, 50);
    const int delW = buttonWidth (in.scale, in.delText, 40);
    const int group = sc (150) + sc (6) + saveAsW + sc (4) + scanW + sc (4) + resetW + sc (4) + delW;
    // With short texts the group is 352 wide at scale 1. In a narrower bar it shrinks to the bar,
    // and because the cuts run from left to right, del is the first to lose its width.
    auto groupArea = bar.withSizeKeepingCentre (juce::jmin (group, bar.getWidth()), bar.getHeight());
    p.profileCombo = groupArea.removeFromLeft (sc (150));
    groupArea.removeFromLeft (sc (6));
    p.saveAs = groupArea.removeFromLeft (saveAsW);
    groupArea.removeFromLeft (sc (4));
    p.scan = groupArea.removeFromLeft (scanW);
    groupArea.removeFromLeft (sc (4));
    p.reset = groupArea.removeFromLeft (resetW);
    groupArea.removeFromLeft (sc (4));
    p.del = groupArea.removeFromLeft (delW);

    // Under the bar: measuring the voice and measuring the round trip, with the latter's result.
    c.removeFromTop (sc (8));
    auto measure = c.removeFromTop (sc (24));
    p.calibrate = measure.removeFromLeft (buttonWidth (in.scale, in.calibrateText, 110));
    measure.removeFromLeft (sc (6));
    p.roundTrip = measure.removeFromLeft (buttonWidth (in.scale, in.roundTripText, 150));
    measure.removeFromLeft (sc (6));
    p.roundTripStatus = measure;

    // This sum has to follow the cuts above by hand. At scale 1, idle with steps still to do, no
    // card open and no warning, it is 222 while the cuts end at 204. The surplus of 18 leaves room
    // for the 8 of bottom inset and the 6 of gap that layoutFrame takes off the content.
    p.contentHeight = (in.deviceWarning ? sc (15) + sc (5) : 0) + (step >= 0 ? expanded : 0) + sc (2) + sc (24)
                      + sc (8) + sc (18) + (step >= 0 ? 2 : 3) * sc (30) + 3 * sc (4)
                      + (in.running ? sc (24) + sc (8) : allFinished ? 0 : sc (28) + sc (8))
                      + sc (8) + sc (24);
    return p;
}

//==================================================================================================
// INPUT

namespace
{
struct KnobSectionSizes
{
    // These are already scaled pixels. The section height is the caption, the gap under it and the
    // knob together, without the toggle line that knobSection adds when asked.
    int section, knob, width, gap;
};

/** A captioned row of up to three knobs at the top of area, with an optional link toggle between
    the first two and an optional toggle under the first. */
void knobSection (Rect& area, const Scaler& sc, const KnobSectionSizes& z, const juce::String& title,
                  std::array<Rect*, 3> knobs, Rect* link, Rect* below, std::vector<Caption>& heads)
{
    // The section grows by the toggle line only when a toggle goes under the first knob, and is
    // limited to what the column still has.
    const int stripHeight = juce::jmin (z.section + (below != nullptr ? sc (15) : 0), area.getHeight());
    auto strip = area.removeFromTop (stripHeight);
    heads.push_back ({ strip.removeFromTop (juce::jmin (strip.getHeight(), sc (11))), title });
    strip.removeFromTop (sc (3));
    const int knobHeight = juce::jmin (strip.getHeight(), z.knob);
    const int knobTop = strip.getY();

    int count = 0;

    for (auto* k : knobs)
        count += k != nullptr ? 1 : 0;

    int x = strip.getX();

    // A row with a missing second or third knob is centred; a full row starts at the left edge. In
    // a column of 188, two knobs of 60 with a gap of 4 use 124, so the first starts 32 in.
    if (knobs[1] == nullptr || knobs[2] == nullptr)
        x += (strip.getWidth() - z.width * count - z.gap * (count - 1)) / 2;

    for (auto* k : knobs)
    {
        if (k == nullptr)
            continue;

        // In a column that is too narrow the knob is trimmed at the right edge, down to zero
        // width. x still advances by the nominal width, so trimming one knob does not move the
        // next.
        const int w = juce::jlimit (0, z.width, strip.getRight() - x);
        *k = { x, knobTop, w, knobHeight };
        x += z.width + z.gap;
    }

    const int toggle = sc (15);

    if (link != nullptr && knobs[0] != nullptr)
    {
        // Centred on the gap between the first two knobs, using the nominal width so that a
        // trimmed knob does not shift it. At scale 1 the centre lies 62 right of the first knob's
        // edge and 36 / 2 = 18 below its top. The toggle is 15 wide and the gap 4, so it overlaps
        // both knobs.
        const int centreX = knobs[0]->getX() + z.width + z.gap / 2;
        const int centreY = knobTop + juce::jmax (12, juce::jmin (juce::roundToInt ((float) z.knob * 36.0f / 50.0f), z.width)) / 2;
        *link = Rect (toggle, toggle).withCentre ({ centreX, centreY });
    }

    if (below != nullptr && knobs[0] != nullptr)
    {
        // What remains under the knobs is the toggle line reserved at the top of this function.
        // Taking the centre from the first knob keeps the toggle below it even when the row was
        // centred.
        const auto under = strip.withTrimmedTop (knobHeight);
        *below = Rect (toggle, toggle).withCentre ({ knobs[0]->getCentreX(), under.getCentreY() });
    }

    area.removeFromTop (sc (8));
}
} // namespace

InputPage layoutInput (Rect content, const InputInput& in)
{
    const Scaler sc { in.scale };
    InputPage p;
    auto c = content;

    if (in.advice)
    {
        auto row = c.removeFromTop (sc (22));

        if (in.fix)
        {
            p.fixButton = row.removeFromRight (sc (50));
            row.removeFromRight (sc (6));
        }

        p.adviceLabel = row;
        c.removeFromTop (sc (6));
    }

    c.removeFromTop (sc (8));

    const KnobSectionSizes z { sc (11) + sc (50) + sc (3), sc (50), sc (60), sc (4) };
    // The taller of the knob column and the curve decides. At scale 1 that is 16 + 15 + 3 * 64 =
    // 223 against 6 + 252 + 22 = 280, so the curve wins.
    const int blockHeight = juce::jmax (2 * sc (8) + sc (15) + 3 * z.section, sc (6) + sc (252) + sc (22));
    auto block = c.removeFromTop (blockHeight);
    auto right = block.removeFromRight (3 * sc (60) + 2 * sc (4));
    block.removeFromRight (sc (12));

    // The pad stays square. At scale 1 it reaches 252 on a page at least 452 wide; on a narrower
    // one the width limits it, and curveCombo follows its bottom edge upwards.
    const int side = juce::jmax (0, juce::jmin (block.getWidth(), blockHeight - sc (6) - sc (22)));
    p.curvePad = { block.getX(), block.getY(), side, side };
    p.curveCombo = { block.getX(), p.curvePad.getBottom() + sc (6), side, sc (22) };

    knobSection (right, sc, z, "Input", { &p.gain, &p.lowCut, &p.highCut }, nullptr, nullptr, p.sectionHeads);
    knobSection (right, sc, z, "Note Gate", { &p.noteOn, &p.noteOff, &p.averaging }, &p.gateLink, nullptr, p.sectionHeads);
    knobSection (right, sc, z, "Loudness Range", { &p.quiet, &p.full, nullptr }, nullptr, &p.anchorQuiet, p.sectionHeads);

    // The advice row is left out of the condition on purpose of a steady height: at scale 1 the
    // total is 338 either way, and the cuts end at 316 with the row and 288 without it.
    p.contentHeight = sc (40) + sc (10) + sc (8) + blockHeight;
    return p;
}

//==================================================================================================
// TRACK

namespace
{
/** Knobs side by side under one caption in a shared pair of rows. */
void knobGroup (Rect& titleRow, Rect& knobRow, const Scaler& sc, const juce::String& title,
                std::initializer_list<Rect*> knobs, std::vector<Caption>& heads)
{
    const int n = (int) knobs.size();
    // Caption and knobs are cut from two rows by the same widths, which keeps a caption above its
    // group; both rows must start at the same x. At scale 1 three knobs take 3 * 52 + 2 * 4 = 164,
    // and the next group starts 20 further on.
    const int width = n * sc (52) + (n - 1) * sc (4);
    heads.push_back ({ titleRow.removeFromLeft (width), title });
    auto row = knobRow.removeFromLeft (width);
    bool first = true;

    // Unlike in knobSection, a null entry is not skipped, so the list must hold real rectangles.
    for (auto* k : knobs)
    {
        if (! first)
            row.removeFromLeft (sc (4));

        *k = row.removeFromLeft (sc (52));
        first = false;
    }

    titleRow.removeFromLeft (sc (20));
    knobRow.removeFromLeft (sc (20));
}
} // namespace

TrackPage layoutTrack (Rect content, const TrackInput& in)
{
    const Scaler sc { in.scale };
    TrackPage p;
    auto c = content;

    p.trackScopeArea = c.removeFromTop (sc (132));
    c.removeFromTop (sc (8));

    auto entry = c.removeFromTop (sc (24));
    p.noteEntryLabel = entry.removeFromLeft (sc (72));
    p.noteEntryCombo = entry.removeFromLeft (comboWidth (in.noteEntryWidest, sc (190))).reduced (0, sc (2));
    c.removeFromTop (sc (6));

    auto style = c.removeFromTop (sc (26));
    p.styleLabel = style.removeFromLeft (sc (88));
    p.styleCombo = style.removeFromLeft (comboWidth (in.styleWidest, sc (110))).reduced (0, sc (2));
    c.removeFromTop (sc (6));

    auto titleRow = c.removeFromTop (sc (11));
    c.removeFromTop (sc (4));
    auto knobRow = c.removeFromTop (sc (50));
    knobGroup (titleRow, knobRow, sc, "Detect", { &p.clarity, &p.breath }, p.sectionHeads);
    knobGroup (titleRow, knobRow, sc, "Note", { &p.velWin, &p.split, &p.release }, p.sectionHeads);

    c.removeFromTop (sc (10));
    auto toggles = c.removeFromTop (sc (22));
    // The right toggle takes the odd pixel: at scale 1 a width of 301 gives 145 on the left and
    // 146 on the right.
    p.holdThroughConsonants = toggles.removeFromLeft ((toggles.getWidth() - sc (10)) / 2);
    toggles.removeFromLeft (sc (10));
    p.voicelessStart = toggles;

    // The terms are grouped by size rather than by row, so a changed row has to be found here too.
    // At scale 1 the sum is 323 and the cuts end at 299.
    p.contentHeight = sc (132) + sc (50) + 3 * sc (24) + sc (22) + sc (11) + sc (10) + 2 * sc (8) + sc (6) + sc (4);
    return p;
}

//==================================================================================================
// TUNE

TunePage layoutTune (Rect content, const TuneInput& in)
{
    const Scaler sc { in.scale };
    TunePage p;
    auto c = content;

    auto presetRow = c.removeFromTop (sc (24));
    p.presetLabel = presetRow.removeFromLeft (sc (44));
    p.presetCombo = presetRow.removeFromLeft (comboWidth (in.presetWidest, sc (150))).reduced (0, sc (2));
    c.removeFromTop (sc (6));

    auto keyRow = c.removeFromTop (sc (24));
    p.keyLabel = keyRow.removeFromLeft (sc (30));
    p.keyCombo = keyRow.removeFromLeft (comboWidth (in.keyWidest, sc (50))).reduced (0, sc (2));
    keyRow.removeFromLeft (sc (4));
    p.scaleCombo = keyRow.removeFromLeft (comboWidth (in.scaleWidest, sc (84))).reduced (0, sc (2));
    keyRow.removeFromLeft (sc (8));
    p.detect = keyRow.removeFromLeft (sc (76)).reduced (0, sc (2));
    c.removeFromTop (sc (6));

    auto bindRow = c.removeFromTop (sc (24));
    p.bindLabel = bindRow.removeFromLeft (sc (32));
    p.bindCombo = bindRow.removeFromLeft (comboWidth (in.bindWidest, sc (100))).reduced (0, sc (2));
    bindRow.removeFromLeft (sc (4));
    p.learn = bindRow.removeFromLeft (sc (58)).reduced (0, sc (2));
    bindRow.removeFromLeft (sc (12));
    p.keepInKey = bindRow;

    c.removeFromTop (sc (4));
    p.keyResultsRow = c.removeFromTop (sc (20));
    const auto chipsArea = p.keyResultsRow.withTrimmedLeft (sc (44));
    // A third of the area less a gap: 300 gives chips of 96 at scale 1. Below that the minimum of
    // 60 takes over. The chips are placed by formula, not cut, so the row does not clip them.
    const int chip = juce::jmax (sc (60), chipsArea.getWidth() / 3 - sc (4));

    for (int j = 0; j < 3; ++j)
        p.keyChips[(size_t) j] = { chipsArea.getX() + j * (chip + sc (4)), chipsArea.getY(), chip, chipsArea.getHeight() };

    // One band of seven knobs, centred even when the page is narrower than it, so a narrow page
    // cuts both ends equally rather than losing the range knobs.
    c.removeFromTop (sc (8));
    auto captionRow = c.removeFromTop (sc (11));
    const int correctionWidth = 5 * sc (52) + 4 * sc (6);
    const int rangeWidth = 2 * sc (52) + sc (6);
    // Must equal the two group widths plus the space between them: 284 + 20 + 110 = 414 at scale
    // 1. On a page 400 wide the band then starts 7 left of the page's edge.
    const int band = 7 * sc (52) + sc (20) + 5 * sc (6);
    const int bandX = captionRow.getX() + (captionRow.getWidth() - band) / 2;
    p.sectionHeads.push_back ({ { bandX, captionRow.getY(), correctionWidth, captionRow.getHeight() }, "Correction" });
    p.sectionHeads.push_back ({ { bandX + correctionWidth + sc (20), captionRow.getY(), rangeWidth, captionRow.getHeight() }, "Range" });

    c.removeFromTop (sc (3));
    auto knobRow = c.removeFromTop (sc (50));
    int x = bandX;

    for (auto* k : { &p.smooth, &p.autoTune, &p.retune, &p.flex, &p.humanize })
    {
        *k = { x, knobRow.getY(), sc (52), knobRow.getHeight() };
        x += sc (52) + sc (6);
    }

    // The loop has already stepped over one knob gap, so only the rest of the group space is
    // added. At scale 1 that is 5 * 58 + 14 = 304 from bandX, exactly where the Range caption
    // starts.
    x += sc (20) - sc (6);
    p.low = { x, knobRow.getY(), sc (52), knobRow.getHeight() };
    x += sc (52) + sc (6);
    p.high = { x, knobRow.getY(), sc (52), knobRow.getHeight() };

    c.removeFromTop (sc (8));
    // The graph takes what is left, so extra window height goes to it. At scale 1 the rows above
    // use 188 of the 344 reported below.
    p.tuneGraphArea = c;

    p.contentHeight = sc (240) + sc (50) + sc (24) + sc (11) + sc (8) + sc (8) + sc (3);
    return p;
}

//==================================================================================================
// ROUTES

RoutesPage layoutRoutes (Rect content, const RoutesInput& in)
{
    const Scaler sc { in.scale };
    RoutesPage p;
    auto c = content;
    // Slots beyond kNumRoutes are ignored, which bounds the row index used for the page's arrays.
    const int n = juce::jmin (kNumRoutes, (int) in.slots.size());
    const int pitch = sc (kRoutePitch);
    const int selected = juce::jlimit (0, kNumRoutes - 1, in.selectedRoute);

    for (int i = 0; i < n; ++i)
        p.selectedListed = p.selectedListed || in.slots[(size_t) i] == selected;

    if (n == 0)
    {
        p.noRoutesArea = c.removeFromTop (sc (44));
    }
    else
    {
        auto block = c.removeFromTop (sc (126));
        auto knobs = block.removeFromRight (2 * sc (52) + sc (8));
        block.removeFromRight (sc (10));
        p.padArea = block;
        // The routes share one pad rectangle, and one cell for their smoothing knobs below,
        // because refreshRouteDetail shows those of the selected route alone.
        p.pads.fill (block);

        if (p.selectedListed)
        {
            p.sectionHeads.push_back ({ knobs.removeFromTop (sc (11)), routeName (selected) });
            knobs.removeFromTop (sc (3));
        }

        auto knobRow = knobs.removeFromTop (sc (50));
        p.smoothKnobs.fill (knobRow.removeFromLeft (sc (52)));
        knobRow.removeFromLeft (sc (8));
        // One cell serves two uses: refreshRouteDetail shows the dynamics for LOUD and the vowel
        // pull for JAW and TONGUE, so the two do not appear together.
        p.dynamicsOrVowel = knobRow.removeFromLeft (sc (52));

        if (selected == kJaw || selected == kTongue)
        {
            knobs.removeFromTop (sc (6));
            p.lock = knobs.removeFromTop (sc (50)).removeFromLeft (sc (52));
        }

        // For a listed JAW or TONGUE the column is used up here: 11 + 3 + 50 + 6 + 50 + 6 = 126 at
        // scale 1, so invert gets no height. refreshRouteDetail shows the inversion for NOISE,
        // which has no lock knob and therefore has the room.
        knobs.removeFromTop (sc (6));
        p.invert = knobs.removeFromTop (sc (20));
        c.removeFromTop (sc (8));

        // At most six rows show; a longer list scrolls by whole rows.
        const int h = pitch * (n > kVisibleRouteRows ? kVisibleRouteRows : n);
        // The inner jmax keeps the remainder from dividing by zero when a tiny scale rounds the
        // pitch to 0.
        p.routeListArea = c.removeFromTop (juce::jmax (pitch, h - h % juce::jmax (1, pitch)));
        // Measured against the height the list really got, so a page that cuts the list short lets
        // it scroll further.
        p.routeListMaxScroll = juce::jmax (0, n * pitch - p.routeListArea.getHeight());
        p.routeListScroll = juce::jlimit (0, p.routeListMaxScroll, in.scroll);
        // Snaps down to a whole row. With a pitch of 28, for instance, a scroll of 40 becomes 28
        // and the list starts at its second row.
        p.routeListScroll -= p.routeListScroll % juce::jmax (1, pitch);

        for (int i = 0; i < n; ++i)
        {
            // Two indices are in play. Toggles and target combos belong to a route and are stored
            // at kind; source combos, menu boxes and bars belong to a row and are stored at i.
            // refreshRouteRows uses the same split, so mixing them up would put a control on
            // another route's row. If a route were listed twice, the later visible row would get
            // its toggle.
            const auto kind = (size_t) juce::jlimit (0, kNumRoutes - 1, in.slots[(size_t) i]);
            const auto row = Rect (p.routeListArea.getX(), p.routeListArea.getY() - p.routeListScroll + i * pitch,
                                   p.routeListArea.getWidth(), sc (24));
            // A row showing one pixel or less counts as out of view. It keeps default rectangles,
            // and its flags are not set here.
            const bool inView = row.getBottom() > p.routeListArea.getY() + 1 && row.getY() < p.routeListArea.getBottom() - 1;

            if (! inView)
                continue;

            p.rowInView[kind] = true;
            p.sourceShown[(size_t) i] = true;
            p.routeRowAreas[(size_t) i] = row;
            auto inner = row.reduced (sc (4), sc (1));
            p.routeMenuBoxes[(size_t) i] = inner.removeFromRight (sc (16));
            inner.removeFromRight (sc (4));
            inner.removeFromLeft (sc (3)); // the route's colour stripe
            p.enableToggles[kind] = inner.removeFromLeft (sc (22));
            p.sourceCombos[(size_t) i] = inner.removeFromLeft (sc (96)).reduced (0, sc (1));
            inner.removeFromLeft (sc (4));
            // Holds back 40 for what follows. At scale 1 the gaps and the direction box use 27 of
            // that, so a tight row still leaves 13 for the bar.
            p.targetCombos[kind] = inner.removeFromLeft (juce::jmin (sc (126), inner.getWidth() - sc (40))).reduced (0, sc (1));
            inner.removeFromLeft (sc (4));
            p.routeDirectionBoxes[(size_t) i] = inner.removeFromLeft (sc (20)).reduced (0, sc (3));
            inner.removeFromLeft (sc (3));
            p.routeBarAreas[(size_t) i] = inner.reduced (0, sc (7));
        }
    }

    auto buttons = c.removeFromTop (sc (20));
    p.addRoute = buttons.removeFromLeft (juce::jmin (buttons.getWidth(), sc (120)));
    p.addRouteShown = n < kNumRoutes;
    c.removeFromTop (sc (4));

    // Rows past kVisibleRouteRows add nothing, because the list scrolls instead of growing. At
    // scale 1 the part beside the list is 185, of which the cuts use 158.
    p.contentHeight = n == 0 ? sc (8) + sc (44) + sc (3) + 2 * sc (20)
                             : 2 * sc (20) + sc (126) + juce::jmin (n, kVisibleRouteRows) * pitch + 2 * sc (8) + sc (3);
    return p;
}

//==================================================================================================
// TRIG

TrigPage layoutTrig (Rect content, const TrigInput& in)
{
    const Scaler sc { in.scale };
    TrigPage p;
    auto c = content;

    auto top = c.removeFromTop (sc (22));
    p.speedCombo = top.removeFromRight (comboWidth (in.speedWidest, sc (140)));
    p.activeToggle = top;
    c.removeFromTop (sc (8));

    // With triggers off, just the top row and the message area are placed, and the other
    // rectangles keep their defaults. The height is 22 + 8 + 84 + 12 = 126 at scale 1.
    if (! in.active)
    {
        p.triggersOffArea = c.removeFromTop (sc (84));
        p.contentHeight = sc (22) + sc (8) + sc (84) + sc (12);
        return p;
    }

    // One tile per pad, one to add a pad and one to teach a Reject while none exists.
    p.slots = juce::jmin (kMaxTriggerTiles, juce::jmax (0, in.pads) + (in.anyReject ? 0 : 1) + 1);
    // Rounds up to whole rows of four: three pads and no Reject make 3 + 1 + 1 = 5 slots, hence
    // two rows.
    p.gridRows = juce::jmax (1, (p.slots + 3) / 4);
    p.triggerGridArea = c.removeFromTop (p.gridRows * sc (52) + (p.gridRows - 1) * sc (6));
    const int tile = (p.triggerGridArea.getWidth() - 3 * sc (6)) / 4;

    // Whole rows are filled, so five slots still set eight rectangles, and slots tells how many of
    // them count. The limit of two rows keeps the index at 7 or below.
    for (int row = 0; row < juce::jmin (2, p.gridRows); ++row)
        for (int j = 0; j < 4; ++j)
            p.triggerTiles[(size_t) (row * 4 + j)] = { p.triggerGridArea.getX() + j * (tile + sc (6)),
                                                       p.triggerGridArea.getY() + row * (sc (52) + sc (6)), tile, sc (52) };

    p.triggerStatusRow = c.removeFromTop (sc (26));
    c.removeFromTop (sc (6));
    auto nameRow = c.removeFromTop (sc (26));
    p.deleteButton = nameRow.removeFromRight (sc (58));
    nameRow.removeFromRight (sc (6));
    p.nameEditor = nameRow;
    c.removeFromTop (sc (6));

    // Has to cover the cuts inside: 2 + 14 + 2 + 30 + 4 + 26 = 78 at scale 1, plus 6 left free at
    // the bottom, gives 84. The output card is built the same way, 66 plus 6.
    p.triggerInputCard = c.removeFromTop (sc (30) + sc (26) + sc (18) + sc (6) + sc (4));
    {
        auto inside = p.triggerInputCard.reduced (sc (6), 0);
        inside.removeFromTop (sc (2));
        p.inputLabel = inside.removeFromTop (sc (14));
        inside.removeFromTop (sc (2));
        auto row = inside.removeFromTop (sc (30));
        const auto guardCell = row.removeFromRight (sc (52));
        // The knob is taller than its row. At scale 1 it starts 2 above the row and ends 48 below
        // the row's top, which is 14 into the type row that begins at 34.
        p.guard = { guardCell.getX(), guardCell.getY() - sc (2), guardCell.getWidth(), sc (50) };
        row.removeFromRight (sc (10));
        p.capture = row.removeFromLeft (sc (34));
        row.removeFromLeft (sc (8));
        p.clear = row.removeFromRight (sc (52));
        row.removeFromRight (sc (8));
        p.triggerTakesArea = row;
        inside.removeFromTop (sc (4));
        auto typeRow = inside.removeFromTop (sc (26));
        // Keeps the type combo clear of the guard knob, which hangs down into this row; the width
        // matches the knob's cell and its gap above.
        typeRow.removeFromRight (sc (52) + sc (10));
        const int typeWidth = juce::jmin (typeRow.getWidth(), comboWidth (in.typeWidest, sc (96)));
        // withWidth keeps the left edge, so the centring acts only on the height: a combo of 22 in
        // a row of 26 at scale 1.
        p.typeCombo = typeRow.withWidth (typeWidth).withSizeKeepingCentre (typeWidth, sc (22));
    }

    c.removeFromTop (sc (6));
    p.triggerOutputCard = c.removeFromTop (sc (24) + sc (20) + sc (18) + sc (6) + sc (4));
    {
        auto inside = p.triggerOutputCard.reduced (sc (6), 0);
        inside.removeFromTop (sc (2));
        p.outputLabel = inside.removeFromTop (sc (14));
        inside.removeFromTop (sc (2));
        auto row = inside.removeFromTop (sc (24));
        p.noteCombo = row.removeFromLeft (comboWidth (in.noteWidest, sc (120)));
        row.removeFromLeft (sc (4));
        p.sample = row;
        inside.removeFromTop (sc (4));
        auto toggles = inside.removeFromTop (sc (20));
        p.velocityFromHit = toggles.removeFromLeft (sc (126));
        toggles.removeFromLeft (sc (4));
        p.cutSelf = toggles.removeFromLeft (sc (84));
    }

    c.removeFromTop (sc (8));
    auto kitRow = c.removeFromTop (sc (22));
    p.saveKit = kitRow.removeFromLeft (sc (74));
    kitRow.removeFromLeft (sc (4));
    p.loadKit = kitRow.removeFromLeft (sc (74));
    kitRow.removeFromLeft (sc (8));
    p.kitLabel = kitRow;

    const int rows = p.gridRows;
    // Only the grid makes this vary. At scale 1 one row of tiles gives 308 + 52 = 360, and a
    // further row adds 58.
    p.contentHeight = sc (30) + sc (26) + sc (26) + (sc (26) + sc (24) + sc (22) + sc (20) + sc (18)) + sc (18)
                      + sc (10) + sc (8) + 5 * sc (6) + sc (4) + sc (4) + (rows - 1) * sc (6) + rows * sc (52)
                      + sc (12) + sc (22) + sc (8);
    return p;
}

//==================================================================================================
// OUT

namespace
{
// Cuts a card off the top of area, records it with its title for painting, and returns the body
// below the title line. The height passed in must include that line of 15 and any bottom margin,
// since the body is whatever remains.
Rect outCard (Rect& area, const Scaler& sc, int height, const juce::String& title, std::vector<Caption>& cards)
{
    auto card = area.removeFromTop (juce::jmin (height, area.getHeight()));
    cards.push_back ({ card, title });
    area.removeFromTop (sc (6));
    return card.reduced (sc (7), 0).withTrimmedTop (sc (15));
}

void labelledRow (Rect& body, const Scaler& sc, Rect& label, Rect& control)
{
    auto row = body.removeFromTop (sc (26));
    label = row.removeFromLeft (juce::jmin (row.getWidth(), sc (70)));
    control = row;
}
} // namespace

OutPage layoutOut (Rect content, const OutInput& in)
{
    const Scaler sc { in.scale };
    OutPage p;
    auto c = content;

    // Worked out before the card is cut and reused in the page's total. At scale 1 it is 77, and
    // the rows for plain notes add 54 to make 131. A row added below must be added here, or its
    // control is clipped by the card.
    const int notesHeight = sc (26) + sc (26) + sc (4) + (in.plain ? sc (26) + sc (22) + sc (4) + sc (2) : 0) + sc (6) + sc (15);
    auto notes = outCard (c, sc, notesHeight, "NOTES", p.outCards);
    p.pitchModeCombo = notes.removeFromTop (sc (26)).removeFromLeft (comboWidth (in.pitchModeWidest, sc (190)));
    notes.removeFromTop (sc (4));
    auto velocity = notes.removeFromTop (sc (26));
    p.velocityLabel = velocity.removeFromLeft (sc (70));
    p.velocityCombo = velocity;

    if (in.plain)
    {
        notes.removeFromTop (sc (4));
        auto timing = notes.removeFromTop (sc (26));
        p.switchAtLabel = timing.removeFromLeft (sc (70));
        p.timingCombo = timing.removeFromRight (comboWidth (in.timingWidest, sc (120)));
        p.timingLabel = timing.removeFromRight (sc (54));
        p.switchAtSlider = timing.withTrimmedRight (sc (8));
        notes.removeFromTop (sc (2));
        p.legato = notes.removeFromTop (sc (22));
    }

    const int captureHeight = sc (24) + sc (20) + sc (20) + sc (4) + sc (4) + sc (6) + sc (15);
    auto capture = outCard (c, sc, captureHeight, "CAPTURE", p.outCards);
    auto pills = capture.removeFromTop (sc (24));
    // An equal third after two gaps, but at least 70 at scale 1. On a row of 200 the first two
    // pills get 70 and the last one the 52 that remain.
    const int pill = juce::jmax (sc (70), (pills.getWidth() - sc (8)) / 3);

    for (auto& r : p.capturePills)
    {
        r = pills.removeFromLeft (pill);
        pills.removeFromLeft (sc (4));
    }

    capture.removeFromTop (sc (4));
    auto traceRow = capture.removeFromTop (sc (20));
    p.liveTrace = traceRow.removeFromLeft ((traceRow.getWidth() - sc (8)) / 2);
    traceRow.removeFromLeft (sc (8));
    p.spectrogram = traceRow;
    capture.removeFromTop (sc (4));
    p.polish = capture.removeFromTop (sc (20));

    const int transposeHeight = sc (6) + sc (26) + sc (26) + sc (15);
    auto transpose = outCard (c, sc, transposeHeight, "TRANSPOSE", p.outCards);
    labelledRow (transpose, sc, p.octaveLabel, p.octaveSlider);
    labelledRow (transpose, sc, p.semitoneLabel, p.semitoneSlider);

    const int detailHeight = sc (26) + sc (22) + sc (4) + sc (6) + sc (15);
    auto detail = outCard (c, sc, detailHeight, "DETAIL", p.outCards);
    auto printRow = detail.removeFromTop (sc (26));
    p.printLabel = printRow.removeFromLeft (sc (70));
    p.printCombo = printRow.removeFromLeft (comboWidth (in.printWidest, sc (150)));
    detail.removeFromTop (sc (4));
    p.fourteenBit = detail.removeFromTop (sc (22));

    // The four cards with the gaps between them (334, or 388 with the plain-notes rows), counted
    // from the cards themselves, and the content's bottom inset and the gap above the bottom
    // strip, which the height request leaves to the page (348 / 402). The figure this replaces
    // (320 / 374) left out the CAPTURE card's two skips and bottom margin as well as those 14, so
    // the window cut the DETAIL card and its 14-bit toggle short.
    const int cards = notesHeight + captureHeight + transposeHeight + detailHeight + 3 * sc (6);
    p.contentHeight = cards + sc (8) + sc (6);
    return p;
}

//==================================================================================================
// Height

int neededHeight (float scale, int pageTop, int contentHeight, int bottomStripHeight, int lowestChildBottom) noexcept
{
    // The last 12 is the panel margin that layoutFrame takes off, and the 8 is the inset above the
    // content. With pageTop 300, a content height of 348 and no bottom strip, the result at scale
    // 1 is 668. A page that reports no height falls back to its lowest child.
    const int y = contentHeight > 0 ? pageTop + contentHeight + bottomStripHeight + scaled (scale, 8) : lowestChildBottom;
    return y + scaled (scale, 12);
}

// Compares the height the content needs with the panel's and returns at most one request per call.
// In state, target is the height last asked for or accepted from the user, and pending is a
// content height that the window did not follow and that is not asked for again.
HeightRequest chooseHeight (HeightState& state, int tab, int needed, int panelWidth, int panelHeight, float scale,
                            bool gripDragging) noexcept
{
    // Leaves state untouched, so a tab change seen while the panel is too small is still treated
    // as new on a later call.
    if (panelWidth <= scaled (scale, 200) || needed <= scaled (scale, 320))
        return {};

    // A new tab (or a new scale) fits the window to its content, shorter or taller.
    if (tab != state.tab || state.target <= 0)
    {
        // The tab and target are stored even if no request follows, so the next call on this tab
        // goes on to the checks below.
        state.tab = tab;
        state.target = needed;
        state.pending = -1;

        // A difference of up to two pixels is left alone.
        if (std::abs (needed - panelHeight) > 2)
            return { HeightRequest::Kind::setTo, needed };

        return {};
    }

    // Content that grew on the same tab enlarges the window, once per new height.
    if (needed > state.target + scaled (scale, 2) && needed != state.pending)
    {
        // Setting the target at once stops the same growth from being requested on the next call,
        // before or after the window has followed.
        state.target = needed;
        return { HeightRequest::Kind::growTo, needed };
    }

    // A height far from the one asked for is the user's: keep it, and remember what the content
    // would need.
    if (! gripDragging && std::abs (state.target - panelHeight) > scaled (scale, 4))
    {
        state.target = panelHeight;

        // Example at scale 1: the window is 600 and the content grows to 650, so growTo 650 is
        // returned. If the window stays at 600, the next call sets target to 600 and pending to
        // 650, and later calls with 650 ask for nothing. A need of 660 would ask again, and a tab
        // change clears pending.
        if (panelHeight < needed)
            state.pending = needed;
    }

    return {};
}
} // namespace voicelayout
