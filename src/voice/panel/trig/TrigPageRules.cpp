/*
 * Turns pad, take and sample values into what the trigger page shows: tile kinds, combo ids,
 * texts, rectangles and take marks. The functions keep no state between calls, so they can be
 * called in any order. The longest path is in takeMarks, which clips its row counts through
 * rowCount, compares rows with cosine and turns the scores into a quality and a confused flag per
 * take. Positions come back as float rectangles, and cellBounds rounds one to whole pixels.
 */
#include "voice/panel/trig/TrigPageRules.h"

#include "voice/panel/TriggerPad.h"
#include "voice/panel/tune/TuneControlRules.h"

#include <cmath>

namespace trigpagerules
{
namespace
{
// Only types strictly between these two get their name shown in autoItemText.
constexpr int kAuto = 0, kReject = 5;
/** Takes whose self-similarities spread no wider than this all count as equally good. */
constexpr double kFlatSpread = 0.02;
/** A take counts as confused when another pad's take beats its own best by this much, and is at
    least this similar in absolute terms. */
constexpr double kConfusedLead = 0.05, kConfusedFloor = 0.65;
// takeStrip multiplies only the count width by the scale; cell height and inset stay in plain
// pixels.
constexpr float kCountWidth = 52.0f, kCellHeight = 8.0f, kCellInset = 2.0f;
constexpr float kBarInset = 7.0f, kBarBand = 10.0f, kBarLift = 6.0f;

// Clipping to kTakes keeps every later index inside the fixed arrays of TakeMarks, and a null row
// pointer counts as no takes.
int rowCount (PadTakes takes) noexcept
{
    return takes.rows == nullptr ? 0 : juce::jlimit (0, kTakes, takes.count);
}
} // namespace

// With 7 pads, index 7 is the add tile and the reject tile would be index 8, which is past the
// grid, so it is not shown. With 8 pads there is no add tile either.
Tile tileKind (int index, int padCount, bool anyReject) noexcept
{
    const int pads = juce::jlimit (0, kMaxPads, padCount);

    if (index < 0 || index >= kMaxPads)
        return Tile::none;

    if (index < pads)
        return Tile::pad;

    if (index == pads)
        return Tile::add;

    if (index == pads + 1 && ! anyReject)
        return Tile::reject;

    return Tile::none;
}

int trigWaitFromId (int id) noexcept
{
    return id <= 0 ? 1 : juce::jmin (3, id);
}

int noteItemId (int note) noexcept
{
    return note + 1;
}

// Id 0, a combo box with nothing chosen, comes out as note -1, so the caller has to handle it.
int noteFromItemId (int id) noexcept
{
    return id - 1;
}

juce::String noteItemText (int note)
{
    return padNoteName (note) + "   " + juce::String (note);
}

juce::String padNoteName (int note)
{
    return tunerules::rangeNoteName (note);
}

// A classification of Reject reads as plain "Auto", the same as no classification.
juce::String autoItemText (int classifiedType)
{
    if (classifiedType <= kAuto || classifiedType >= kReject)
        return "Auto";

    return "Auto (" + getTriggerTypeName (classifiedType) + ")";
}

juce::String sampleButtonText (bool sampleLoaded, const juce::String& samplePath)
{
    if (sampleLoaded && samplePath.isNotEmpty())
    {
        // juce::File expects an absolute path, so a relative one is swapped for an empty string,
        // which gives a file that does not exist and leads to the hint.
        const juce::File file (juce::File::isAbsolutePath (samplePath) ? samplePath : juce::String());

        if (file.existsAsFile())
            return file.getFileName();
    }

    return "SMP - drop or click to load";
}

juce::String teachingTitle (const juce::String& padName, int takeCount)
{
    // Shows the take being waited for, one past those stored: 0 stored reads 1/12, and 12 stored
    // stays at 12/12.
    return "TEACHING " + padName + "  -  take " + juce::String (juce::jmin (juce::jmax (0, takeCount) + 1, kTakes)) + "/"
           + juce::String (kTakes);
}

juce::String teachingHint (bool rejectPad)
{
    return rejectPad ? "Make NOISES - typing, breath, clicks. Every take counts."
                     : "Vary each take a little - volume, brightness, length. Same sound.";
}

TakeStrip takeStrip (juce::Rectangle<float> strip, float scale) noexcept
{
    TakeStrip s;

    if (strip.isEmpty())
        return s;

    // A strip narrower than the label gives it all its width; the pitch is then 0 and the cells
    // have no width. At scale 1, a 412 px strip leaves 360 px, so a pitch of 30 and cells 26 px
    // wide.
    const float labelWidth = juce::jmin (strip.getWidth(), kCountWidth * scale);
    s.label = strip.withWidth (labelWidth);
    const float pitch = (strip.getWidth() - labelWidth) / (float) kTakes;
    const float top = strip.getCentreY() - kCellHeight / 2.0f;

    for (int i = 0; i < kTakes; ++i)
        s.cells[(size_t) i] = { strip.getX() + labelWidth + (float) i * pitch + kCellInset, top,
                                juce::jmax (pitch - 2.0f * kCellInset, 0.0f), kCellHeight };

    return s;
}

juce::Rectangle<int> cellBounds (juce::Rectangle<float> cell) noexcept
{
    // Rounding the edges rather than the width covers every pixel the cell touches: 10.4 to 15.6
    // becomes 10 to 16, width 6.
    const int left = (int) std::floor (cell.getX()), top = (int) std::floor (cell.getY());
    const int right = (int) std::ceil (cell.getRight()), bottom = (int) std::ceil (cell.getBottom());
    return { left, top, right - left, bottom - top };
}

double cosine (const Features& a, const Features& b) noexcept
{
    double dot = 0.0, aa = 0.0, bb = 0.0;

    for (size_t d = 0; d < a.size(); ++d)
    {
        dot += (double) a[d] * (double) b[d];
        aa += (double) a[d] * (double) a[d];
        bb += (double) b[d] * (double) b[d];
    }

    // The floor under the divisor makes an all-zero row score 0 instead of dividing by zero.
    return dot / juce::jmax (std::sqrt (aa) * std::sqrt (bb), 1.0e-9);
}

TakeMarks takeMarks (PadTakes own, const PadTakes* others, int otherCount) noexcept
{
    TakeMarks marks;
    marks.quality.fill (1.0f);
    const int n = rowCount (own);

    if (n == 0)
        return marks;

    // Each take's closest sibling; a single take has none and scores 0, which the quality rule
    // then treats as full.
    std::array<double, kTakes> self {};

    if (n >= 2)
        for (int i = 0; i < n; ++i)
        {
            double best = -1.0;

            for (int j = 0; j < n; ++j)
                if (j != i)
                    best = juce::jmax (best, cosine (own.rows[i], own.rows[j]));

            self[(size_t) i] = best;
        }

    double low = self[0], high = self[0];

    for (int i = 1; i < n; ++i)
    {
        low = juce::jmin (low, self[(size_t) i]);
        high = juce::jmax (high, self[(size_t) i]);
    }

    // Two takes are each other's closest sibling and score the same, so they are flat too. This
    // test also keeps the division below away from a zero spread.
    const bool flat = n < 2 || high - low <= kFlatSpread;

    for (int i = 0; i < n; ++i)
    {
        const auto s = self[(size_t) i];
        // Quality is relative to this pad only: best scores of 0.90, 0.90, 0.85 and 0.80 give 1,
        // 1, 0.5 and 0.
        marks.quality[(size_t) i] = flat ? 1.0f : (float) juce::jlimit (0.0, 1.0, (s - low) / (high - low));

        // Starts at the lowest cosine, so without other takes the floor cannot be reached and
        // nothing is confused.
        double cross = -1.0;

        for (int p = 0; p < otherCount && others != nullptr; ++p)
            for (int j = 0; j < rowCount (others[p]); ++j)
                cross = juce::jmax (cross, cosine (own.rows[i], others[p].rows[j]));

        // An own best of 0.80 needs a foreign match of 0.85, while 0.50 needs 0.65 because the
        // floor is higher. A single take scores 0, so the floor alone decides.
        marks.confused[(size_t) i] = cross >= juce::jmax (s + kConfusedLead, kConfusedFloor);
    }

    return marks;
}

// The value is not clipped, so above 1 the bar outgrows its band. At scale 1, a 110 px card gives
// a pitch of 2 and bars 1.5 px wide; value 0.5 is 5 px high, centred 11 px above the bottom.
juce::Rectangle<float> sampleBar (juce::Rectangle<float> card, float scale, int index, float value) noexcept
{
    const float inner = card.getWidth() - 2.0f * kBarInset * scale;
    const float pitch = inner / (float) kOverviewBars;
    const float width = juce::jmax (1.0f, pitch - 0.5f);
    const float height = juce::jmax (1.0f, value * kBarBand * scale);
    const float bandCentre = card.getBottom() - kBarLift * scale - kBarBand * scale / 2.0f;
    return { card.getX() + kBarInset * scale + (float) index * pitch, bandCentre - height / 2.0f, width, height };
}
} // namespace trigpagerules
