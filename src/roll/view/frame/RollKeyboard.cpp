/*
 * Works out what a piano keyboard column shows, row by row, as data for a painter. The playhead
 * and any trigger voices become playing positions, and the notes under those positions become a
 * set of sounding pitches. Planning a row reads such sets from its inputs and stacks fills: the
 * key itself first, then translucent tints, with a label and marker set last. The fills rely on
 * being painted in the order they are added, since later ones cover or tint earlier ones. The
 * tuning helpers find a root pitch class and name a pitch's ratio to it.
 */
#include "roll/view/frame/RollKeyboard.h"

#include "model/JustRatio.h"
#include "roll/view/RollScale.h"

#include <algorithm>
#include <cmath>

namespace
{
using RollScale::positiveModulo;

// A realistic keyboard: ivory keys, black keys over 74 % of the column, thin dark edges and a faint
// light line at each key's top.
const juce::Colour kWhiteKey { 0xFFEDF0F4 };
const juce::Colour kBlackKey { 0xFF1B2027 };
const juce::Colour kBlackKeyEdge { 0x33000000 };
const juce::Colour kKeyEdge { 0x2E000000 };
const juce::Colour kBlackKeyShine { 0x12FFFFFF };
const juce::Colour kWhiteKeyShine { 0x26FFFFFF };
constexpr float kBlackKeyFraction = 0.74f;

const juce::Colour kKeyAmber { 0xFFFBBF24 };
const juce::Colour kTuningRootOnLight { 0xFFB45309 };
const juce::Colour kTuningLabelOnLight { 0xD91E293B };
const juce::Colour kPlainLabelOnLight { 0xFF555555 };
const juce::Colour kPlainLabelOnDark { 0xFFB0BEC5 };

/** The label colour of a row, by the first rule that applies. */
juce::Colour labelColour (const RollKeyboard::Inputs& in, int pitch, bool lightKey)
{
    const int pitchClass = positiveModulo (pitch, 12);

    if (in.tuningRootMode && pitchClass == in.tuningRoot)
        return lightKey ? kTuningRootOnLight : kKeyAmber;

    // Tuning root mode ends here for the other pitches, so the scale highlight has no effect on
    // label colours while it is on.
    if (in.tuningRootMode)
        return lightKey ? kTuningLabelOnLight : juce::Colours::white.withAlpha ((juce::uint8) 0xE6);

    if (! in.scaleHighlight)
        return lightKey ? kPlainLabelOnLight : kPlainLabelOnDark;

    if (RollScale::isPitchInScale (pitch, in.scaleRoot, in.scaleMode))
        return lightKey ? in.accent.darker (0.3f) : in.accent;

    // The grey follows the theme's background rather than the key: dark on a bright theme, light
    // on a dark one.
    const auto outOfScale = in.backgroundLightened.getBrightness() > 0.5f ? juce::Colour (42, 42, 42)
                                                                          : juce::Colour (176, 190, 197);
    return outOfScale.withAlpha (0.32f);
}
} // namespace

// Each active voice that has started gives one position, measured in the section it plays. With
// offsetBeats 8, loopLength 4, loopBack 1 and startBeat 10, playhead 12 gives 10; playhead 15 is 5
// beats in, past the first pass, and gives 8 + 1 + fmod (1, 3) = 10.
std::vector<double> RollKeyboard::playPositions (double playheadBeat, bool polyphonicTriggers,
                                                 const std::vector<TriggerVoice>& voices)
{
    if (! polyphonicTriggers)
        return { playheadBeat };

    std::vector<double> positions;

    for (const auto& voice : voices)
    {
        if (! voice.active)
            continue;

        const double d = playheadBeat - voice.startBeat;

        if (d < 0.0)
            continue;

        const double length = voice.loopLength;

        // A length of zero or less means no looping: the voice runs straight on, and the fmod
        // below is kept from a zero span.
        if (length <= 0.0 || d < length)
        {
            positions.push_back (voice.offsetBeats + d);
            continue;
        }

        // After the first pass the voice loops from its loop-back point to the end; a loop-back
        // at or past the end loops the whole section.
        double from = voice.loopBack;
        double span = length - voice.loopBack;

        // With loopBack and length both 4, 5 beats in lands on beat 1 of the section.
        if (span <= 0.0)
        {
            from = 0.0;
            span = length;
        }

        positions.push_back (voice.offsetBeats + from + std::fmod (d - length, span));
    }

    return positions;
}

RollKeyboard::PitchSet RollKeyboard::soundingPitches (NoteListView notes, const std::vector<double>& positions)
{
    PitchSet sounding;

    for (const auto& note : notes)
    {
        // The range checks must come before the lookup, as the note number is the index into the
        // set. A pitch already found needs no second search.
        if (note.ghosted || note.noteNumber < 0 || note.noteNumber > 127 || sounding.test ((size_t) note.noteNumber))
            continue;

        // The end is exclusive: a note from beat 1 to 2 sounds at 1 but not at 2, where a
        // following note takes over.
        for (const double g : positions)
            if (note.startBeat <= g && g < note.getEndBeat())
            {
                sounding.set ((size_t) note.noteNumber);
                break;
            }
    }

    return sounding;
}

int RollKeyboard::tuningRootPitchClass (NoteListView notes, int focusNoteId,
                                        const NoteIdSet& selectedNoteIds)
{
    // A focus note takes precedence over the selection. If its id is not among the notes the
    // answer is 0, without falling back to the selected notes.
    if (focusNoteId >= 0)
    {
        for (const auto& note : notes)
            if (note.id == focusNoteId)
                return positiveModulo (note.noteNumber, 12);

        return 0;
    }

    // -1 stands for no selected note found yet. The lowest selected note decides: 64 gives pitch
    // class 4.
    int lowest = -1;

    for (const auto& note : notes)
        if (selectedNoteIds.count (note.id) > 0 && (lowest < 0 || note.noteNumber < lowest))
            lowest = note.noteNumber;

    return lowest < 0 ? 0 : positiveModulo (lowest, 12);
}

juce::String RollKeyboard::tuningRatioLabel (int pitch, int rootPitchClass, const Tuning& tuning)
{
    const int steps = tuning.numIntervals;

    // A tuning without steps has no degree to name.
    if (tuning.centOffsets.empty() || steps <= 0)
        return {};

    const int q = positiveModulo (pitch - rootPitchClass, steps);
    // Listed steps count 100 cents each plus their own offset: step 7 with an offset of 2 gives
    // 702. Steps beyond the list fall on an equal division of 1200 cents, so step 11 of 19 gives
    // about 694.7.
    const double cents = q < static_cast<int> (tuning.centOffsets.size())
                             ? q * 100.0 + tuning.centOffsets[(size_t) q]
                             : q * 1200.0 / steps;
    return justRatioLabel (cents);
}

std::pair<int, int> RollKeyboard::rowRange (const Inputs& in) noexcept
{
    // Row 0 is pitch 127 and row 127 is pitch 0. A scrollY of 55 at zoomY 4 gives rows 55 to 88,
    // the extra one covering a row cut by the lower edge. zoomY must be above 0.
    return { std::max (0, static_cast<int> (in.scrollY)),
             std::min (127, static_cast<int> (in.scrollY + 128.0f / in.zoomY) + 1) };
}

RollKeyboard::Row RollKeyboard::planRow (const Inputs& in, int rowIndex, const juce::String& name,
                                         const CustomNoteSetting* keyLabel)
{
    Row row;
    row.pitch = 127 - rowIndex;

    const float K = in.keyboardWidth;
    const float rowH = in.getRowHeight();
    const float E = in.gridTop + rowH * (static_cast<float> (rowIndex) - in.scrollY);

    // A row outside the view returns with just its pitch set, so callers have to check visible
    // before using the rest.
    if (E + rowH < in.gridTop || E > in.height)
        return row;

    row.visible = true;

    const int pitch = row.pitch;
    const int pitchClass = positiveModulo (pitch, 12);
    const bool black = RollScale::isBlackKey (pitch);

    // Keys are filled on whole pixels so neighbouring rows neither overlap nor leave seams.
    const float yT = std::max (E, in.gridTop);
    const auto y0 = static_cast<float> (std::floor (std::max (E, in.gridTop)));
    // Both edges are floored, so a row from 100.6 to 121.1 fills 100 to 121 and the next starts at
    // 121. The minimum height of 1 keeps very thin rows from disappearing.
    const auto y1 = static_cast<float> (std::floor (std::max (E + rowH, in.gridTop)));
    const float h = std::max (1.0f, y1 - y0);
    const float k = kBlackKeyFraction * K;
    // A column of 80 px gives 59.2, cut to 59 so that the black key's right edge falls on a pixel
    // boundary.
    const auto kWhole = static_cast<float> (static_cast<int> (k));

    auto& fills = row.fills;
    juce::Colour keyColour;

    if (in.realisticKeys)
    {
        keyColour = black ? kBlackKey : kWhiteKey;
        // White goes under black keys too, because the black fill leaves the right part of the
        // column uncovered.
        fills.add ({ { 0.0f, y0, K, h }, kWhiteKey });

        if (black)
        {
            fills.add ({ { 0.0f, y0, kWhole, h }, kBlackKey });
            fills.add ({ { kWhole - 1.0f, y0, 1.0f, h }, kBlackKeyEdge });
        }

        // Below 4 px the one-pixel lines would take up much of the key, so they are left out.
        if (rowH >= 4.0f)
        {
            const float bottom = y0 + h - 1.0f;

            if (black)
            {
                fills.add ({ { 0.0f, bottom, k, 1.0f }, kKeyEdge });
                // Right of a black key, the line at half height is where the two white keys on
                // either side meet.
                fills.add ({ { k, y0 + std::floor (h / 2.0f), K - k, 1.0f }, kKeyEdge });
            }
            else
            {
                // With a black key below, the white key continues to the right of it, so its edge
                // stops at the black key's width. D (62) lies above a black key and gets the short
                // line; F (65) lies above E and gets the full one.
                fills.add ({ { 0.0f, bottom, RollScale::isBlackKey (pitch - 1) ? k : K, 1.0f }, kKeyEdge });
            }

            // The same holds at the top: a white key below a black one continues upwards on the
            // right, so the shine covers only the left part.
            const bool besideBlack = black || RollScale::isBlackKey (pitch + 1);
            fills.add ({ { 0.0f, yT + 1.0f, besideBlack ? k : K, 1.0f }, black ? kBlackKeyShine : kWhiteKeyShine });
        }
    }
    else
    {
        keyColour = black ? in.backgroundDarkened : in.backgroundLightened;
        fills.add ({ { 0.0f, y0, K, h }, keyColour });
    }

    const juce::Rectangle<float> wholeRow { 0.0f, yT, K, rowH };
    const juce::Rectangle<float> strip { K - 3.0f, yT, 3.0f, rowH };

    const auto light = [&] (juce::Colour rowColour, juce::Colour stripColour) {
        fills.add ({ wholeRow, rowColour });
        fills.add ({ strip, stripColour });
    };

    // The root gets a stronger tint than the other scale notes, 0.16 against 0.06.
    if (in.scaleHighlight && RollScale::isPitchInScale (pitch, in.scaleRoot, in.scaleMode))
        fills.add ({ wholeRow, pitchClass == in.scaleRoot ? in.accent.brighter (0.35f).withAlpha (0.16f)
                                                                : in.accent.withAlpha (0.06f) });

    const auto index = (size_t) pitch;

    // The tests from here on are independent: a pitch in several sets collects one tint for each,
    // with the tuning root on top.
    if (in.auditioned.test (index))
        light (in.accent.withAlpha (0.45f), in.accent.withAlpha (0.7f));

    if (in.sounding.test (index))
        light (in.accent.withAlpha ((juce::uint8) 0x59), in.accent.withAlpha ((juce::uint8) 0x99));

    if (in.stampPreview.test (index))
        light (in.accent.withAlpha ((juce::uint8) 0x66), in.accent.withAlpha ((juce::uint8) 0xA6));

    if (in.midiInput.test (index))
        light (in.accent.withAlpha ((juce::uint8) 0x80), in.accent.withAlpha ((juce::uint8) 0xCC));

    if (in.tuningRootMode && pitchClass == in.tuningRoot)
        light (kKeyAmber.withAlpha ((juce::uint8) 0x4C), kKeyAmber.withAlpha ((juce::uint8) 0xA6));

    // Small rows keep only the C labels (and the user's own), so the column stays readable.
    if (pitchClass != 0 && rowH < 14.0f && keyLabel == nullptr)
        return row;

    // Plain keys take theme colours, so their brightness decides the label's contrast instead of
    // the key being black or white.
    const bool lightKey = in.realisticKeys ? ! black : keyColour.getBrightness() > 0.45f;
    const float maxSize = in.tuningRootMode ? 12.0f : 13.0f;
    // Labels on realistic black keys stay within the black part: a column of 80 px gives 59 - 4 =
    // 55, otherwise 76.
    const int width = (black && in.realisticKeys) ? static_cast<int> (k) - 4 : static_cast<int> (K) - 4;

    RowLabel label;
    label.text = name;
    label.colour = labelColour (in, pitch, lightKey);
    // Dividing by the interface scale keeps the scaled text within its row: a 20 px row at scale 2
    // gives 9.5.
    label.fontSize = std::min ((rowH - 1.0f) / in.uiScale, maxSize);
    label.box = { 2, static_cast<int> (yT), std::max (12, width), static_cast<int> (rowH) };
    row.label = label;

    // The marker ends 3 px before the right edge, exactly where the highlight strip begins, so the
    // two don't overlap.
    if (keyLabel != nullptr && keyLabel->autoColour)
        row.marker = Fill { { K - 8.0f, yT + 2.0f, 5.0f, 5.0f }, juce::Colour (keyLabel->colour) };

    return row;
}
